/*
 * Builds grids the usual way: each view on a new level, the navigator with an immediate filter
 * row, columns named after view and field, and a width estimate for cell text.
 */
#include "platform/grid/GridBuilders.h"

#include <QApplication>
#include <QFontMetrics>
#include <QStyle>

namespace corvanta {

TcxGridDBTableView* addTableView(TcxGrid* grid, const QString& name, TcxGridTableViewStyleSheet* styles) {
    TcxGridDBTableView* view = grid->CreateView();
    view->Name = name;
    grid->AddLevel()->SetGridView(view);
    view->SetStyleSheet(styles);
    return view;
}

void showNavigatorAndFilterRow(TcxGridDBTableView* view) {
    view->Navigator()->SetVisible(true);
    view->Navigator()->SetInfoPanelVisible(true);
    view->FilterRow()->SetVisible(true);
    view->FilterRow()->SetApplyChanges(fracImmediately);
}

TcxGridDBColumn* addColumn(TcxGridDBTableView* view, const QString& field, int width, const QString& caption) {
    TcxGridDBColumn* column = view->CreateColumn();
    column->Name = view->Name + field;
    column->SetFieldName(field);
    // A null caption is not passed on, since SetCaption would store it as empty and lose the
    // field-name fallback.
    if (!caption.isNull()) column->SetCaption(caption);
    if (width > 0) column->SetWidth(width);
    return column;
}

int cellWidthFor(const TcxGridDBTableView* view, const QString& text) {
    // As the cell lays its text out: a margin each side of the text, and the grid line.
    const int margin = QApplication::style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1;
    const QFontMetrics metrics(view->look(corvanta::grid::ViewPart::Content).font);
    // With a style margin of 2, margin is 3, and text 50 pixels wide needs 50 + 6 + 2 = 58.
    return metrics.horizontalAdvance(text) + 2 * margin + 2;
}

}  // namespace corvanta
