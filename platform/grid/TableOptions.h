#pragma once
// The settings of a table view, grouped as the view offers them (OptionsView, FilterRow,
// Navigator, ...). Each setter takes effect at once.
#include <array>
#include <functional>

enum TcxGridGroupFootersMode { gfInvisible, gfVisibleWhenExpanded, gfAlwaysVisible };

// When the filter row's text filters the rows: at every keystroke, or when the editor is left.
enum TcxGridFilterRowApplyChangesMode { fracOnCellExit, fracImmediately };

enum TcxNavigatorButton {
    nbFirst, nbPriorPage, nbPrior, nbNext, nbNextPage, nbLast,
    nbInsert, nbAppend, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh,
    nbSaveBookmark, nbGotoBookmark, nbFilter,
    nbButtonCount
};

namespace corvanta::grid {
// Base of the option groups: tells the view that something changed.
class OptionGroup {
public:
    explicit OptionGroup(std::function<void()> changed) : changed_(std::move(changed)) {}
    OptionGroup(const OptionGroup&) = delete;
    OptionGroup& operator=(const OptionGroup&) = delete;

protected:
    template <class T>
    void set(T& member, T value) {
        if (member == value) return;
        member = value;
        if (changed_) changed_();
    }

private:
    std::function<void()> changed_;
};
}  // namespace corvanta::grid

class TcxGridTableOptionsView : public corvanta::grid::OptionGroup {
public:
    using OptionGroup::OptionGroup;
    bool GroupByBox() const { return groupByBox_; }
    void SetGroupByBox(bool v) { set(groupByBox_, v); }
    bool Header() const { return header_; }
    void SetHeader(bool v) { set(header_, v); }
    bool Footer() const { return footer_; }  // the footer row with the column sums
    void SetFooter(bool v) { set(footer_, v); }
    bool Indicator() const { return indicator_; }  // the row indicator on the left
    void SetIndicator(bool v) { set(indicator_, v); }
    TcxGridGroupFootersMode GroupFooters() const { return groupFooters_; }
    void SetGroupFooters(TcxGridGroupFootersMode v) { set(groupFooters_, v); }
    // The columns fill the view's width: those that are auto-width sizable (and not sized by
    // the user) share what the others leave, in proportion to their widths, down to their
    // caption's width; only below that does the view scroll sideways.
    bool ColumnAutoWidth() const { return columnAutoWidth_; }
    void SetColumnAutoWidth(bool v) { set(columnAutoWidth_, v); }

private:
    bool groupByBox_ = true;
    bool columnAutoWidth_ = false;
    bool header_ = true;
    bool footer_ = false;
    bool indicator_ = false;
    TcxGridGroupFootersMode groupFooters_ = gfInvisible;
};

class TcxGridTableOptionsSelection : public corvanta::grid::OptionGroup {
public:
    using OptionGroup::OptionGroup;
    // Several rows at once, picked with Ctrl and Shift.
    bool MultiSelect() const { return multiSelect_; }
    void SetMultiSelect(bool v) { set(multiSelect_, v); }

private:
    bool multiSelect_ = false;
};

class TcxGridTableOptionsBehavior : public corvanta::grid::OptionGroup {
public:
    using OptionGroup::OptionGroup;
    // Enter moves the focus to the next cell (and on to the next row).
    bool GoToNextCellOnEnter() const { return goToNextCellOnEnter_; }
    void SetGoToNextCellOnEnter(bool v) { set(goToNextCellOnEnter_, v); }

private:
    bool goToNextCellOnEnter_ = false;
};

class TcxGridFilterRow : public corvanta::grid::OptionGroup {
public:
    using OptionGroup::OptionGroup;
    bool Visible() const { return visible_; }
    void SetVisible(bool v) { set(visible_, v); }
    TcxGridFilterRowApplyChangesMode ApplyChanges() const { return applyChanges_; }
    void SetApplyChanges(TcxGridFilterRowApplyChangesMode v) { set(applyChanges_, v); }

private:
    bool visible_ = false;
    TcxGridFilterRowApplyChangesMode applyChanges_ = fracOnCellExit;
};

class TcxGridViewNavigator : public corvanta::grid::OptionGroup {
public:
    explicit TcxGridViewNavigator(std::function<void()> changed) : OptionGroup(std::move(changed)) {
        buttons_.fill(true);
        buttons_[nbAppend] = false;
    }
    bool Visible() const { return visible_; }
    void SetVisible(bool v) { set(visible_, v); }
    // The panel with "Record n of m".
    bool InfoPanelVisible() const { return infoPanel_; }
    void SetInfoPanelVisible(bool v) { set(infoPanel_, v); }
    bool ButtonVisible(TcxNavigatorButton b) const { return buttons_.at(b); }
    void SetButtonVisible(TcxNavigatorButton b, bool v) { set(buttons_.at(b), v); }

private:
    bool visible_ = false;
    bool infoPanel_ = false;
    std::array<bool, nbButtonCount> buttons_{};
};
