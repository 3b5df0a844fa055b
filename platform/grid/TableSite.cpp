/*
 * Builds a table view's widget: the group-by box, table, footer and navigator stacked in a
 * vertical layout. All of them share one rows model. The view calls it to apply options and
 * styles, to bracket a rows change (beginRows, then endRows) and to repaint after a focus move.
 */
#include "platform/grid/TableSite.h"

#include "platform/grid/FilterHeader.h"
#include "platform/grid/FooterBar.h"
#include "platform/grid/GridRowsModel.h"
#include "platform/grid/GridTable.h"
#include "platform/grid/GroupByBox.h"
#include "platform/grid/Navigator.h"
#include "platform/grid/TableView.h"

#include <QVBoxLayout>

namespace corvanta::grid {

TableSite::TableSite(TcxGridDBTableView* view, QWidget* parent) : QWidget(parent), view_(view) {
    model_ = new GridRowsModel(view, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    groupByBox_ = new GroupByBox(view, this);
    // The table is created before the footer, which is given the table.
    table_ = new GridTable(view, model_, this);
    footer_ = new FooterBar(view, table_, this);
    navigator_ = new NavigatorBar(view, this);
    layout->addWidget(groupByBox_);
    // Stretch 1 gives the table all spare height; the other parts keep their own size.
    layout->addWidget(table_, 1);
    layout->addWidget(footer_);
    layout->addWidget(navigator_);
    view->Controller()->attach(table_);
    // Any selection change or model reset makes the controller drop its cached selection.
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [view] { view->Controller()->invalidateSelection(); });
    connect(model_, &QAbstractItemModel::modelReset, this, [view] { view->Controller()->invalidateSelection(); });
}

void TableSite::applyOptions() {
    groupByBox_->setVisible(view_->OptionsView()->GroupByBox());
    // Rebuilt even when hidden, so the buttons match the grouping once the box is shown.
    groupByBox_->rebuild();
    footer_->setVisible(view_->OptionsView()->Footer());
    navigator_->setVisible(view_->Navigator()->Visible());
    navigator_->applyOptions();
    table_->applyOptions();
}

void TableSite::applyStyles() {
    table_->applyStyles();
    groupByBox_->applyStyles();
    navigator_->applyStyles();
    footer_->updateGeometry();
    footer_->update();
    model_->styleChanged();
}

void TableSite::beginRows() { model_->beginRows(); }

void TableSite::endRows() {
    // The model finishes its reset before the table reacts to the new rows.
    model_->endRows();
    table_->rowsReset();
    // Adjusts the footer's height to the new sums.
    footer_->updateGeometry();  // a sum split by currency needs a line per currency
    footer_->update();
}

void TableSite::refreshFocus() {
    navigator_->refresh();
    footer_->update();
    // Repaints the row indicator so it marks the new focused row.
    table_->verticalHeader()->viewport()->update();
}

}  // namespace corvanta::grid
