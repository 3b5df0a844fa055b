/*
 * A bar with one tool button per TcxNavigatorButton and an information label. press turns a button
 * into a controller move or a dataset call, then refresh works out again which buttons are enabled
 * and rewrites "Record n of m". applyOptions shows or hides each button and the panel from the
 * view's navigator options, then refreshes. bookmark_ is shared by the save and goto buttons; it
 * starts at -1, so goto stays disabled until a bookmark is saved.
 */
#include "platform/grid/Navigator.h"

#include "platform/grid/TableView.h"
#include "platform/vcl/Guard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace corvanta::grid {

namespace {
// Glyph and tooltip of one button.
struct ButtonText {
    const char* glyph;
    const char* hint;
};
// Indexed by the TcxNavigatorButton value, so the entries must stay in the enum's order.
constexpr std::array<ButtonText, nbButtonCount> buttonTexts{{
    {"|\u25c0", "First record"},
    {"\u25c0\u25c0", "Prior page"},
    {"\u25c0", "Prior record"},
    {"\u25b6", "Next record"},
    {"\u25b6\u25b6", "Next page"},
    {"\u25b6|", "Last record"},
    {"+", "Insert record"},
    {"+|", "Append record"},
    {"\u2212", "Delete record"},
    {"\u270e", "Edit record"},
    {"\u2713", "Post edit"},
    {"\u2717", "Cancel edit"},
    {"\u21bb", "Refresh records"},
    {"\u2691", "Save bookmark"},
    {"\u21b5", "Goto bookmark"},
    {"\u25bd", "Filter row"},
}};
}  // namespace

NavigatorBar::NavigatorBar(TcxGridDBTableView* view, QWidget* parent) : QWidget(parent), view_(view) {
    setAutoFillBackground(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(1);
    for (int b = 0; b < nbButtonCount; ++b) {
        auto* button = new QToolButton(this);
        button->setText(QString::fromUtf8(buttonTexts[static_cast<size_t>(b)].glyph));
        button->setToolTip(QString::fromUtf8(buttonTexts[static_cast<size_t>(b)].hint));
        button->setAutoRaise(true);
        // b is captured by value, so each button presses its own enum value.
        connect(button, &QToolButton::clicked, this, [this, b] { callGuarded([&] { press(static_cast<TcxNavigatorButton>(b)); }); });
        layout->addWidget(button);
        buttons_[static_cast<size_t>(b)] = button;
    }
    info_ = new QLabel(this);
    info_->setContentsMargins(8, 0, 8, 0);
    layout->addWidget(info_);
    layout->addStretch(1);
    // Runs last because it needs every button and the label, and it also calls refresh.
    applyOptions();
}

void NavigatorBar::applyOptions() {
    const TcxGridViewNavigator* nav = view_->Navigator();
    for (int b = 0; b < nbButtonCount; ++b)
        buttons_[static_cast<size_t>(b)]->setVisible(nav->ButtonVisible(static_cast<TcxNavigatorButton>(b)));
    info_->setVisible(nav->InfoPanelVisible());
    refresh();
}

void NavigatorBar::applyStyles() {
    const PartLook& look = view_->look(ViewPart::Background);
    QPalette pal = palette();
    if (look.background) pal.setColor(QPalette::Window, *look.background);
    setPalette(pal);
}

QString NavigatorBar::infoText() const {
    const TcxGridDBDataController* dc = view_->DataController();
    // m counts the filtered records.
    const int total = dc->FilteredRecordCount();
    int position = 0;
    // Controller() has only a non-const overload, hence the cast in this const method.
    const int focused = const_cast<TcxGridDBTableView*>(view_)->Controller()->FocusedRowIndex();
    if (focused >= 0) {
        // The focused record's place among the data rows, counting records in collapsed groups.
        const TcxGridRowInfo info = dc->GetRowInfo(focused);
        // A focused group row, or no focus, leaves position 0, giving "Record 0 of m".
        if (info.Kind == rkData) {
            const auto& ordered = dc->layout().ordered();
            // The position is the record's 1-based place in the layout's order. If it is third
            // there, the text is "Record 3 of m".
            for (size_t i = 0; i < ordered.size(); ++i)
                if (ordered[i] == info.RecordIndex) {
                    position = static_cast<int>(i) + 1;
                    break;
                }
        }
    }
    return QStringLiteral("Record %1 of %2").arg(position).arg(total);
}

QString NavigatorBar::shownInfoText() const { return info_->text(); }

void NavigatorBar::refresh() {
    // isVisibleTo checks the label's own visibility within the bar, so a hidden panel is not
    // recomputed.
    if (info_->isVisibleTo(this)) info_->setText(infoText());
    TDataSet* ds = view_->DataController()->DataSet();
    const bool active = ds && ds->Active();
    const bool browsing = active && ds->State() == dsBrowse;
    // Any state of an active dataset other than browsing counts as editing, which enables Post and
    // Cancel.
    const bool editing = active && !browsing;
    // A read-only dataset (a query with nothing to write to) offers no changes at all.
    const bool changeable = browsing && ds->CanModify();
    const bool rows = view_->DataController()->RowCount() > 0;
    // The six move buttons only need at least one row in the data controller.
    for (auto b : {nbFirst, nbPriorPage, nbPrior, nbNext, nbNextPage, nbLast}) buttons_[b]->setEnabled(rows);
    buttons_[nbInsert]->setEnabled(changeable);
    buttons_[nbAppend]->setEnabled(changeable);
    buttons_[nbDelete]->setEnabled(false);  // the dataset layer deletes nothing
    buttons_[nbEdit]->setEnabled(changeable && ds->RecordCount() > 0);
    buttons_[nbPost]->setEnabled(editing);
    buttons_[nbCancel]->setEnabled(editing);
    buttons_[nbRefresh]->setEnabled(browsing);
    buttons_[nbSaveBookmark]->setEnabled(active && ds->RecordCount() > 0);
    // Goto needs a saved bookmark that still lies within the dataset's record count.
    buttons_[nbGotoBookmark]->setEnabled(active && bookmark_ >= 0 && bookmark_ < ds->RecordCount());
    buttons_[nbFilter]->setEnabled(true);
}

void NavigatorBar::press(TcxNavigatorButton b) {
    TcxGridTableController* c = view_->Controller();
    TDataSet* ds = view_->DataController()->DataSet();
    switch (b) {
    case nbFirst: c->GoToFirst(); break;
    case nbPriorPage: c->GoToPrevPage(); break;
    case nbPrior: c->GoToPrev(); break;
    case nbNext: c->GoToNext(); break;
    case nbNextPage: c->GoToNextPage(); break;
    case nbLast: c->GoToLast(); break;
    case nbInsert:
    case nbAppend:
        // Insert and Append both append.
        if (ds) ds->Append();
        break;
    case nbDelete: break;
    case nbEdit:
        if (ds) ds->Edit();
        break;
    case nbPost:
        if (ds) ds->Post();
        break;
    case nbCancel:
        if (ds) ds->Cancel();
        break;
    case nbRefresh:
        if (ds) ds->Refresh();
        break;
    case nbSaveBookmark:
        // The bookmark is the dataset's current row number.
        if (ds) bookmark_ = ds->CurrentRow();
        break;
    case nbGotoBookmark:
        // The bookmark is handed to the data controller as a record index, with no range check
        // here; refresh disables the button when it is out of range.
        view_->DataController()->ChangeFocusedRecordIndex(bookmark_);
        break;
    case nbFilter:
        // Toggling goes through the filter row option, whose setter notifies the view.
        view_->FilterRow()->SetVisible(!view_->FilterRow()->Visible());
        break;
    case nbButtonCount: break;
    }
    // Every press can change focus or dataset state, so the enabled states and the panel are
    // worked out again.
    refresh();
}

}  // namespace corvanta::grid
