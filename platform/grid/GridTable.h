#pragma once
// The scrolling part of a table view: a QTableView over the view's rows, with the row
// indicator on the left, group rows spanning the width with their expand sign, Enter moving
// to the next cell, and the style sheet's colours.
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableView>

#include <vector>

class TcxGridDBTableView;

namespace corvanta::grid {

class GridRowsModel;
class FilterHeader;

// Paints group rows (indent, expand sign, text across the row) and group footers (a sum split
// by currency on one line per currency). Text wider than its cell ends in an elision mark.
class CellDelegate : public QStyledItemDelegate {
public:
    explicit CellDelegate(TcxGridDBTableView* view, QObject* parent) : QStyledItemDelegate(parent), view_(view) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The text as painted in the cell that `option` describes (its rect), elided where it is cut.
    QString shownText(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    static constexpr int indentStep = 16;
    static constexpr int footerTextMargin = 3;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    TcxGridDBTableView* view_;
};

// The row indicator: an arrow at the focused row.
class IndicatorHeader : public QHeaderView {
public:
    explicit IndicatorHeader(TcxGridDBTableView* view, QWidget* parent);
    QSize sizeHint() const override;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    TcxGridDBTableView* view_;
};

class GridTable : public QTableView {
    Q_OBJECT
public:
    GridTable(TcxGridDBTableView* view, GridRowsModel* model, QWidget* parent);

    FilterHeader* filterHeader() const { return header_; }
    IndicatorHeader* indicator() const { return indicator_; }
    void applyOptions();
    void applyStyles();
    // After the rows changed: group rows span the width again, column widths come back.
    void rowsReset();
    void restoreWidths();
    // The text as painted in a cell (data row or group footer), elided where it is cut.
    QString shownText(int row, int column) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    bool isGroupRow(int row) const;
    // The widths the columns are shown with: their own, or with ColumnAutoWidth, fitted to the
    // viewport's width.
    std::vector<int> columnWidths() const;
    void toggleGroup(int row, bool expand);
    void moveToNextCell();

    TcxGridDBTableView* view_;
    GridRowsModel* model_;
    FilterHeader* header_;
    IndicatorHeader* indicator_;
    bool restoringWidths_ = false;
    std::vector<int> tallRows_;  // group footer rows made higher for a sum split by currency
};

}  // namespace corvanta::grid
