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
    // The text under the column (empty when it has no sum); a sum split by currency has one
    // line per currency, and the row is as high as its most lines.
    QString text(int visibleColumn) const;
    // The text as painted, each line elided where the column is narrower than it.
    QString shownText(int visibleColumn) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect cellRect(int visibleColumn) const;

    TcxGridDBTableView* view_;
    GridTable* table_;
};

}  // namespace corvanta::grid
