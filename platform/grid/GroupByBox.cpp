/*
 * Shows the view's grouping columns as a row of buttons, in grouping order, followed by a hint
 * label and a stretch. Dropping a column header adds that column as the last grouping column, and
 * clicking a button takes its column out of the grouping. Both go through the column's
 * SetGroupIndex. rebuild recreates the buttons from the data controller's groupingColumns, and
 * applyStyles takes the colours and font from the view's GroupByBox look.
 */
#include "platform/grid/GroupByBox.h"

#include "platform/grid/FilterHeader.h"
#include "platform/grid/TableView.h"
#include "platform/vcl/Guard.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QToolButton>

namespace corvanta::grid {

// The hint and the trailing stretch are the two fixed layout items that rebuild keeps. Buttons are
// always inserted in front of them.
GroupByBox::GroupByBox(TcxGridDBTableView* view, QWidget* parent) : QWidget(parent), view_(view) {
    setAcceptDrops(true);
    setAutoFillBackground(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    layout_ = new QHBoxLayout(this);
    layout_->setContentsMargins(6, 4, 6, 4);
    layout_->setSpacing(4);
    hint_ = new QLabel(QStringLiteral("Drag a column header here to group by that column"), this);
    layout_->addWidget(hint_);
    layout_->addStretch(1);
}

void GroupByBox::rebuild() {
    // Buttons sit at the front of the layout, so taking item 0 until two items remain removes only
    // buttons. For example, three buttons make five items, and three are removed.
    while (layout_->count() > 2) {
        QLayoutItem* item = layout_->takeAt(0);
        if (item->widget() && item->widget() != hint_) {
            // Hiding first makes the button vanish at once, even though deletion waits for the
            // event loop.
            item->widget()->hide();
            item->widget()->deleteLater();  // its own click may be running
        }
        delete item;
    }
    const auto columns = view_->DataController()->groupingColumns();
    hint_->setVisible(columns.empty());
    int at = 0;
    for (TcxGridDBColumn* column : columns) {
        auto* button = new QToolButton(this);
        button->setText(column->Caption() + QStringLiteral("  \u00d7"));
        button->setToolTip(QStringLiteral("Remove grouping"));
        connect(button, &QToolButton::clicked, this, [column] { callGuarded([&] { column->SetGroupIndex(-1); }); });
        // at counts up from 0, so the buttons keep the order of groupingColumns, ahead of the
        // hint.
        layout_->insertWidget(at++, button);
        button->show();
    }
    applyStyles();
}

void GroupByBox::applyStyles() {
    const PartLook& look = view_->look(ViewPart::GroupByBox);
    QPalette pal = palette();
    if (look.background) pal.setColor(QPalette::Window, *look.background);
    if (look.text) pal.setColor(QPalette::WindowText, *look.text);
    setPalette(pal);
    setFont(look.font);
}

void GroupByBox::dragEnterEvent(QDragEnterEvent* event) {
    // Drags without a column payload are not accepted, so they never reach dropEvent.
    if (event->mimeData()->hasFormat(columnMimeType)) event->acceptProposedAction();
}

void GroupByBox::dropEvent(QDropEvent* event) {
    bool ok = false;
    // The payload is a column index as text. A non-number or an index outside 0..ColumnCount-1 is
    // ignored without accepting the drop.
    const int index = event->mimeData()->data(columnMimeType).toInt(&ok);
    if (!ok || index < 0 || index >= view_->ColumnCount()) return;
    event->acceptProposedAction();
    TcxGridDBColumn* column = view_->Columns(index);
    // The new group index is the current number of grouping columns, so the column goes last. With
    // two grouping columns, at is 2 and the dropped column becomes the third.
    const int at = static_cast<int>(view_->DataController()->groupingColumns().size());
    callGuarded([&] { column->SetGroupIndex(at); });
}

}  // namespace corvanta::grid
