#include "platform/grid/GridBuilders.h"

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
    if (!caption.isNull()) column->SetCaption(caption);
    if (width > 0) column->SetWidth(width);
    return column;
}

}  // namespace corvanta
