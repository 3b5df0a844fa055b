#pragma once
// Styles of a grid table view: a repository of named styles and a style sheet that says
// which style paints which part of a view. A value a style leaves unset falls back to the
// view's more general style (content for the row parts), then to the built-in look.
#include <QColor>
#include <QFont>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class TcxStyle {
public:
    explicit TcxStyle(QString name = {}) : Name(std::move(name)) {}

    QString Name;
    std::optional<QColor> Color;      // background
    std::optional<QColor> TextColor;
    std::optional<QString> FontName;
    std::optional<int> FontSize;      // points
    std::optional<bool> FontBold;

    // Sets the three font values at once.
    void SetFont(const QString& name, int pointSize, bool bold) {
        FontName = name;
        FontSize = pointSize;
        FontBold = bold;
    }
};

// Owns styles; the pointers it hands out stay valid for its lifetime.
class TcxStyleRepository {
public:
    TcxStyleRepository() = default;
    TcxStyleRepository(const TcxStyleRepository&) = delete;
    TcxStyleRepository& operator=(const TcxStyleRepository&) = delete;

    QString Name;

    TcxStyle* CreateStyle(const QString& name) {
        styles_.push_back(std::make_unique<TcxStyle>(name));
        return styles_.back().get();
    }
    int Count() const { return static_cast<int>(styles_.size()); }
    TcxStyle* Items(int index) const { return styles_.at(index).get(); }
    TcxStyle* Find(const QString& name) const {
        for (const auto& s : styles_)
            if (s->Name == name) return s.get();
        return nullptr;
    }

private:
    std::vector<std::unique_ptr<TcxStyle>> styles_;
};

// Which style paints which part of a table view; nullptr leaves the part to its fallback.
struct TcxGridTableViewStyles {
    TcxStyle* Background = nullptr;   // area without rows
    TcxStyle* Content = nullptr;      // cells; the fallback of every row part
    TcxStyle* ContentEven = nullptr;  // rows 0, 2, 4, ... as shown
    TcxStyle* ContentOdd = nullptr;
    TcxStyle* FilterBox = nullptr;    // filter row and the filter bar
    TcxStyle* IncSearch = nullptr;    // text matched by incremental search
    TcxStyle* Footer = nullptr;       // footer and group footer sums
    TcxStyle* Group = nullptr;        // group rows
    TcxStyle* GroupByBox = nullptr;
    TcxStyle* Header = nullptr;       // column headers
    TcxStyle* Inactive = nullptr;     // selection while the grid has no focus
    TcxStyle* Indicator = nullptr;    // row indicator
    TcxStyle* Preview = nullptr;      // preview rows
    TcxStyle* Selection = nullptr;    // selected rows while the grid has focus
};

class TcxGridTableViewStyleSheet {
public:
    TcxGridTableViewStyleSheet() = default;
    TcxGridTableViewStyleSheet(const TcxGridTableViewStyleSheet&) = delete;
    TcxGridTableViewStyleSheet& operator=(const TcxGridTableViewStyleSheet&) = delete;

    QString Name;
    QString Caption;
    TcxGridTableViewStyles Styles;
};
