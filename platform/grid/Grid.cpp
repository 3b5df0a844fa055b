/*
 * Holds the grid's views and levels, and lays out in the grid the site widget of the first level's
 * view, swapping it whenever a level's view changes.
 */
#include "platform/grid/Grid.h"

#include "platform/grid/TableSite.h"

#include <QVBoxLayout>

void TcxGridLevel::SetGridView(TcxGridDBTableView* view) {
    view_ = view;
    grid_->levelChanged();
}

TcxGrid::TcxGrid(QWidget* parent) : Control<QWidget>(parent) {
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
}

TcxGrid::~TcxGrid() {
    // Views first: they let go of their datasets before their widgets go away.
    for (TcxGridDBTableView* view : views_) delete view;
    views_.clear();
}

TcxGridDBTableView* TcxGrid::CreateView() {
    auto* view = new TcxGridDBTableView(this);
    views_.push_back(view);
    return view;
}

TcxGridLevel* TcxGrid::AddLevel() {
    levels_.push_back(std::make_unique<TcxGridLevel>(this));
    return levels_.back().get();
}

TcxGridDBTableView* TcxGrid::ActiveView() const { return levels_.empty() ? nullptr : levels_.front()->GridView(); }

// Only the first level decides, so a change to another level's view leaves the shown site as it
// is; an old site is hidden and taken out of the layout, not deleted.
void TcxGrid::levelChanged() {
    TcxGridDBTableView* view = ActiveView();
    QWidget* site = view ? view->site() : nullptr;
    if (site == shown_) return;
    if (shown_) {
        layout_->removeWidget(shown_);
        shown_->hide();
    }
    shown_ = site;
    if (shown_) {
        layout_->addWidget(shown_);
        shown_->show();
    }
}
