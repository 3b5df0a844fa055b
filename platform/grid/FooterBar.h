#pragma once
// The footer row under a table view: each column's summary text, aligned with its column.
#include <QWidget>

class TcxGridDBTableView;

namespace corvanta::grid {

class GridTable;

class FooterBar : public QWidget {
public:
    FooterBar(TcxGridDBTableView* view, GridTable* table, QWidget* parent);
    QSize sizeHint() const override;
    // The text under the column (empty when it has no sum).
    QString text(int visibleColumn) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TcxGridDBTableView* view_;
    GridTable* table_;
};

}  // namespace corvanta::grid
