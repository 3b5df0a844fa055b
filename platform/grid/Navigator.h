#pragma once
// The navigator bar under a table view: buttons that move the focus and edit the dataset,
// and the information panel "Record n of m".
#include <QWidget>

#include <array>

#include "platform/grid/TableOptions.h"

class TcxGridDBTableView;
class QLabel;
class QToolButton;

namespace corvanta::grid {

class NavigatorBar : public QWidget {
public:
    NavigatorBar(TcxGridDBTableView* view, QWidget* parent);
    void applyOptions();
    void applyStyles();
    // Enables the buttons and writes the information panel for the current focus.
    void refresh();
    QString infoText() const;
    QString shownInfoText() const;  // what the information panel shows now
    QToolButton* button(TcxNavigatorButton b) const { return buttons_.at(b); }

private:
    void press(TcxNavigatorButton b);

    TcxGridDBTableView* view_;
    std::array<QToolButton*, nbButtonCount> buttons_{};
    QLabel* info_;
    int bookmark_ = -1;
};

}  // namespace corvanta::grid
