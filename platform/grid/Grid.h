#pragma once
// The data grid control: it owns its views and shows the view of its first level.
//
//   auto* grid = new TcxGrid(panel);
//   TcxGridDBTableView* view = grid->CreateView();
//   grid->AddLevel()->SetGridView(view);
//   view->DataController()->SetDataSource(&dsouCustomers);
//   TcxGridDBColumn* c = view->CreateColumn();
//   c->SetFieldName("name"); c->SetCaption("Customer"); c->SetWidth(200);
#include "platform/grid/TableView.h"
#include "platform/vcl/Control.h"

#include <QWidget>

#include <memory>
#include <vector>

class QVBoxLayout;

class TcxGridLevel {
public:
    explicit TcxGridLevel(TcxGrid* grid) : grid_(grid) {}
    TcxGridLevel(const TcxGridLevel&) = delete;
    TcxGridLevel& operator=(const TcxGridLevel&) = delete;

    QString Name;
    TcxGridDBTableView* GridView() const { return view_; }
    void SetGridView(TcxGridDBTableView* view);

private:
    TcxGrid* grid_;
    TcxGridDBTableView* view_ = nullptr;
};

class TcxGrid : public corvanta::Control<QWidget> {
public:
    explicit TcxGrid(QWidget* parent = nullptr);
    ~TcxGrid() override;

    // A data-aware table view owned by the grid; a level shows it.
    TcxGridDBTableView* CreateView();
    int ViewCount() const { return static_cast<int>(views_.size()); }
    TcxGridDBTableView* Views(int index) const { return views_.at(index); }

    TcxGridLevel* AddLevel();
    int LevelCount() const { return static_cast<int>(levels_.size()); }
    TcxGridLevel* Levels(int index) const { return levels_.at(index).get(); }

    // The view on screen: the first level's.
    TcxGridDBTableView* ActiveView() const;

    void levelChanged();

private:
    QVBoxLayout* layout_;
    std::vector<TcxGridDBTableView*> views_;  // QObject children of the grid
    std::vector<std::unique_ptr<TcxGridLevel>> levels_;
    QWidget* shown_ = nullptr;
};
