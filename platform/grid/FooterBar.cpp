/*
 * Paints a strip under a table whose cells line up with the table's header sections and show each
 * visible column's summary text, right-aligned and elided to the cell. Its height follows the most
 * lines any column's text has; it repaints when a section is resized or the table scrolls
 * sideways.
 */
#include "platform/grid/FooterBar.h"

#include "platform/grid/FilterHeader.h"
#include "platform/grid/GridTable.h"
#include "platform/grid/TableView.h"

#include <QPainter>

#include <algorithm>
#include <QScrollBar>

namespace corvanta::grid {

FooterBar::FooterBar(TcxGridDBTableView* view, GridTable* table, QWidget* parent)
    : QWidget(parent), view_(view), table_(table) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(table->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { update(); });
    connect(table->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { update(); });
}

QSize FooterBar::sizeHint() const {
    const QFontMetrics fm(view_->look(ViewPart::Footer).font);
    qsizetype lines = 1;
    // Texts with no newline and with two newlines give three lines, so the bar is three footer
    // font heights plus 8.
    for (int c = 0; c < view_->VisibleColumnCount(); ++c) lines = std::max(lines, text(c).count(QLatin1Char('\n')) + 1);
    return {100, static_cast<int>(lines) * fm.height() + 8};
}

QString FooterBar::text(int visibleColumn) const {
    if (visibleColumn < 0 || visibleColumn >= view_->VisibleColumnCount()) return {};
    return view_->DataController()->Summary()->FooterText(view_->VisibleColumns(visibleColumn));
}

QRect FooterBar::cellRect(int visibleColumn) const {
    const QHeaderView* header = table_->horizontalHeader();
    // Section positions are relative to the table's viewport; adding its left edge and the table's
    // x, less this bar's x, moves them into this bar's coordinates.
    const int origin = table_->viewport()->geometry().left() + table_->x() - x();
    return {origin + header->sectionViewportPosition(visibleColumn), 0, header->sectionSize(visibleColumn), height()};
}

QString FooterBar::shownText(int visibleColumn) const {
    // The same 3 and 4 pixel insets the paint uses, so the elided text fits the room it is drawn
    // in.
    const QRect room = cellRect(visibleColumn).adjusted(3, 0, -4, 0);
    return elideLines(QFontMetrics(view_->look(ViewPart::Footer).font), text(visibleColumn), room.width());
}

void FooterBar::paintEvent(QPaintEvent*) {
    const PartLook& look = view_->look(ViewPart::Footer);
    QPainter p(this);
    p.fillRect(rect(), look.background.value_or(palette().color(QPalette::Window)));
    p.setFont(look.font);
    const QColor textColor = look.text.value_or(palette().color(QPalette::WindowText));
    const QHeaderView* header = table_->horizontalHeader();
    // Columns the header has no section for yet are not painted.
    for (int c = 0; c < view_->VisibleColumnCount() && c < header->count(); ++c) {
        const QRect cell = cellRect(c);
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(cell.topRight(), cell.bottomRight());
        const QString t = shownText(c);
        if (t.isEmpty()) continue;
        p.setPen(textColor);
        p.drawText(cell.adjusted(3, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter, t);
    }
}

}  // namespace corvanta::grid
