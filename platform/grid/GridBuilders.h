#pragma once
// Grids put together the way forms declare them: one level showing one data-aware table view,
// columns named after their view and field.
//
//   TcxGridDBTableView* view = corvanta::addTableView(grid, "cxGrid1DBTableView1", styles);
//   view->BeginUpdate();
//   corvanta::showNavigatorAndFilterRow(view);
//   view->DataController()->SetDataSource(&dsouCustomers);
//   corvanta::addColumn(view, "name", 200, "Customer");  // named cxGrid1DBTableView1name
//   view->EndUpdate();
#include "platform/grid/Grid.h"

#include <QString>

namespace corvanta {

// A new table view named `name`, shown by a new level of the grid, in the given styles.
TcxGridDBTableView* addTableView(TcxGrid* grid, const QString& name, TcxGridTableViewStyleSheet* styles);

// The navigator with its information panel, and the filter row applied while typing.
void showNavigatorAndFilterRow(TcxGridDBTableView* view);

// A column on `field`, named after the view and the field; width 0 keeps the default width,
// a null caption the field name.
TcxGridDBColumn* addColumn(TcxGridDBTableView* view, const QString& field, int width = 0,
                           const QString& caption = QString());

// The width a data cell of the view needs to show this text whole, in the view's content font
// with the cell's margins: for sizing a column to the widest value it must show.
int cellWidthFor(const TcxGridDBTableView* view, const QString& text);

}  // namespace corvanta
