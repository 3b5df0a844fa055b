/*
 * Implements the scrolling table of a grid view. A delegate leaves data cells to the base painter
 * and paints group rows and group footers itself. A vertical header draws the focused-row arrow. A
 * QTableView subclass wires headers, model and delegate together. The table reads options, looks,
 * rows and summaries from the view and its data controller. applyStyles and rowsReset both end in
 * restoreWidths, which sets restoringWidths_ so the header's resize signal is not stored as a user
 * width. Keys, clicks and double-clicks on group rows go to toggleGroup, which changes expansion
 * through the data controller inside callGuarded.
 */
#include "platform/grid/GridTable.h"

#include "platform/grid/FilterHeader.h"
#include "platform/grid/GridRowsModel.h"
#include "platform/grid/TableView.h"
#include "platform/vcl/Guard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace corvanta::grid {

// ---- delegate ---------------------------------------------------------------------------

void CellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // Data rows get their text elided by initStyleOption and are painted by the base class. Group
    // rows and group footers are painted by hand below.
    const int kind = index.data(RowKindRole).toInt();
    if (kind == RowRef::Data) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    painter->save();
    // Only group rows show the highlight; a selected group footer keeps its normal colours.
    const bool selected = (option.state & QStyle::State_Selected) && kind == RowRef::Group;
    // The colour group follows focus, so the Active and Inactive colours that applyStyles sets
    // apply in turn.
    const QPalette::ColorGroup cg = (option.state & QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
    // initStyleOption fills the background brush from the model's background data; without one the
    // palette's Base colour is used.
    QColor back = opt.backgroundBrush.style() != Qt::NoBrush ? opt.backgroundBrush.color() : option.palette.color(cg, QPalette::Base);
    QColor text = index.data(Qt::ForegroundRole).isValid() ? index.data(Qt::ForegroundRole).value<QBrush>().color()
                                                          : option.palette.color(cg, QPalette::Text);
    if (selected) {
        back = option.palette.color(cg, QPalette::Highlight);
        text = option.palette.color(cg, QPalette::HighlightedText);
    }
    painter->fillRect(option.rect, back);
    painter->setFont(opt.font);
    painter->setPen(text);
    if (kind == RowRef::Group) {
        const int level = index.data(RowLevelRole).toInt();
        // The indent grows by indentStep per level: level 2 starts the sign 4 + 32 = 36 px from
        // the cell's left.
        QRect r = option.rect.adjusted(4 + level * indentStep, 0, 0, 0);
        // A 9×9 box, centred vertically. mousePressEvent computes the same left edge to hit-test
        // it.
        const QRect sign(r.left(), r.center().y() - 4, 9, 9);
        painter->drawRect(sign);
        painter->drawLine(sign.left() + 2, sign.center().y(), sign.right() - 2, sign.center().y());
        // The vertical stroke only shows on a collapsed group, turning the minus into a plus.
        if (!index.data(ExpandedRole).toBool())
            painter->drawLine(sign.center().x(), sign.top() + 2, sign.center().x(), sign.bottom() - 2);
        r.setLeft(sign.right() + 6);
        painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, opt.text);
    } else {
        // A separator line in the Mid colour across the top of the group footer.
        painter->setPen(option.palette.color(QPalette::Mid));
        painter->drawLine(option.rect.topLeft(), option.rect.topRight());
        painter->setPen(text);
        const QRect room = option.rect.adjusted(footerTextMargin, 0, -footerTextMargin, 0);
        // The text is right-aligned inside footerTextMargin on both sides. It can hold several
        // lines, one per currency, which fit because rowsReset made the row taller.
        painter->drawText(room, Qt::AlignRight | Qt::AlignVCenter, elideLines(QFontMetrics(opt.font), opt.text, room.width()));
    }
    painter->restore();
}

void CellDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    // No rectangle: asked for the size the text wants (fitting a column to its contents), which
    // must be measured on the whole text.
    if (index.data(RowKindRole).toInt() != RowRef::Data || option->text.isEmpty() || !option->rect.isValid()) return;
    // The style elides too, but only where it lays the text out; doing it here gives the text
    // that is painted, for every cell the same way.
    const QWidget* widget = option->widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    // The margin is taken off both sides of the style's text rectangle, so the elided text fits in
    // the room the style leaves.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect room = style->subElementRect(QStyle::SE_ItemViewItemText, option, widget).adjusted(margin, 0, -margin, 0);
    option->text = elideLines(QFontMetrics(option->font), option->text, room.width());
}

// Data rows get their text already elided by initStyleOption. Group footers are elided here
// against the same width paint uses, the rect minus two margins. Group row text comes back as it
// is.
QString CellDelegate::shownText(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    if (index.data(RowKindRole).toInt() != RowRef::GroupFooter) return opt.text;
    return elideLines(QFontMetrics(opt.font), opt.text, option.rect.width() - 2 * footerTextMargin);
}

// ---- indicator --------------------------------------------------------------------------

IndicatorHeader::IndicatorHeader(TcxGridDBTableView* view, QWidget* parent) : QHeaderView(Qt::Vertical, parent), view_(view) {
    // Fixed, unclickable sections with no highlight: the header only shows the indicator.
    setSectionResizeMode(QHeaderView::Fixed);
    setSectionsClickable(false);
    setHighlightSections(false);
}

QSize IndicatorHeader::sizeHint() const {
    QSize s = QHeaderView::sizeHint();
    // The width is always 14 px, whatever the base hint.
    s.setWidth(14);
    return s;
}

void IndicatorHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    // Paints the Indicator look's background, falling back to the Button colour, draws right and
    // bottom borders, and draws the arrow only at the controller's focused row.
    const PartLook& look = view_->look(ViewPart::Indicator);
    painter->save();
    painter->fillRect(rect, look.background.value_or(palette().color(QPalette::Button)));
    painter->setPen(palette().color(QPalette::Mid));
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    if (logicalIndex == view_->Controller()->FocusedRowIndex()) {
        const QPointF c = QRectF(rect).center();
        QPainterPath arrow;
        // A right-pointing triangle 5 px wide and 8 px tall, centred in the section.
        arrow.moveTo(c.x() - 2.5, c.y() - 4);
        arrow.lineTo(c.x() + 2.5, c.y());
        arrow.lineTo(c.x() - 2.5, c.y() + 4);
        arrow.closeSubpath();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->fillPath(arrow, look.text.value_or(palette().color(QPalette::ButtonText)));
    }
    painter->restore();
}

// ---- table ------------------------------------------------------------------------------

GridTable::GridTable(TcxGridDBTableView* view, GridRowsModel* model, QWidget* parent)
    : QTableView(parent), view_(view), model_(model) {
    header_ = new FilterHeader(view, this);
    setHorizontalHeader(header_);
    indicator_ = new IndicatorHeader(view, this);
    setVerticalHeader(indicator_);
    setModel(model);
    setItemDelegate(new CellDelegate(view, this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setShowGrid(true);
    setTabKeyNavigation(false);
    // Rows are the font height plus 6. The same value is the minimum, so rows cannot be made
    // lower.
    const int rowHeight = fontMetrics().height() + 6;
    indicator_->setDefaultSectionSize(rowHeight);
    indicator_->setMinimumSectionSize(rowHeight);
    // A drag on a header section is stored as the column's user width. It is ignored while
    // restoreWidths resizes sections, and for sections beyond the visible columns.
    connect(header_, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        if (restoringWidths_ || logical >= view_->VisibleColumnCount()) return;
        view_->VisibleColumns(logical)->setWidthByUser(size);
    });
    applyOptions();
}

void GridTable::applyOptions() {
    // MultiSelect gives extended selection; otherwise one row at a time.
    setSelectionMode(view_->OptionsSelection()->MultiSelect() ? QAbstractItemView::ExtendedSelection
                                                               : QAbstractItemView::SingleSelection);
    indicator_->setVisible(view_->OptionsView()->Indicator());
    // The filter row lives in this header, so the header shows when either the header or the
    // filter row is on.
    header_->setVisible(view_->OptionsView()->Header() || view_->FilterRow()->Visible());
    header_->applyOptions();
}

void GridTable::applyStyles() {
    QPalette pal = palette();
    const PartLook& background = view_->look(ViewPart::Background);
    const PartLook& content = view_->look(ViewPart::Content);
    const PartLook& selection = view_->look(ViewPart::Selection);
    const PartLook& inactive = view_->look(ViewPart::Inactive);
    // Only values a look sets are written. Anything it leaves unset keeps the palette's current
    // colour.
    if (background.background) pal.setColor(QPalette::Base, *background.background);
    if (content.text) pal.setColor(QPalette::Text, *content.text);
    // The Active group takes the Selection look and the Inactive group the Inactive look.
    // Highlighted text falls back to the content text colour.
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        const PartLook& sel = group == QPalette::Active ? selection : inactive;
        if (sel.background) pal.setColor(group, QPalette::Highlight, *sel.background);
        if (sel.text)
            pal.setColor(group, QPalette::HighlightedText, *sel.text);
        else if (content.text)
            pal.setColor(group, QPalette::HighlightedText, *content.text);
    }
    setPalette(pal);
    setFont(content.font);
    header_->applyStyles();
    restoreWidths();  // captions may need other widths in the new header font
    indicator_->viewport()->update();
    viewport()->update();
}

void GridTable::rowsReset() {
    // Row positions change with a rebuild, so old spans are dropped before the new ones are set.
    clearSpans();
    const int columns = model_->columnCount();
    const auto& rows = view_->DataController()->rows();
    const TcxDataSummary* summary = view_->DataController()->Summary();
    const int lineHeight = QFontMetrics(view_->look(ViewPart::Footer).font).height();
    // Rows made tall last time go back to the default height, as far as they still exist.
    for (int r : tallRows_)
        if (r < static_cast<int>(rows.size())) setRowHeight(r, indicator_->defaultSectionSize());
    tallRows_.clear();
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const RowRef& ref = rows[static_cast<size_t>(r)];
        // A group row spans every column when there is more than one.
        if (ref.kind == RowRef::Group && columns > 1) setSpan(r, 0, 1, columns);
        if (ref.kind != RowRef::GroupFooter) continue;
        // A sum split by currency has a line per currency: the row grows to show them all.
        qsizetype lines = 1;
        for (int c = 0; c < columns; ++c)
            lines = std::max(lines, summary->GroupFooterText(ref.index, view_->VisibleColumns(c)).count(QLatin1Char('\n')) + 1);
        if (lines == 1) continue;
        setRowHeight(r, static_cast<int>(lines) * lineHeight + 6);
        tallRows_.push_back(r);
    }
    restoreWidths();
}

QString GridTable::shownText(int row, int column) const {
    const QModelIndex index = model_->index(row, column);
    if (!index.isValid()) return {};
    QStyleOptionViewItem option;
    // Builds the style option the view itself would use, with the cell's on-screen rect, so the
    // delegate elides exactly as it paints.
    initViewItemOption(&option);
    option.rect = visualRect(index);
    return static_cast<const CellDelegate*>(itemDelegate())->shownText(option, index);
}

std::vector<int> GridTable::columnWidths() const {
    // Columns that are not AutoWidthSizable, or that the user sized, are fixed. The rest are
    // flexible, and only the flexible ones are stretched.
    const int count = std::min(view_->VisibleColumnCount(), header_->count());
    std::vector<int> widths;
    int fixed = 0;
    int flexible = 0;
    for (int c = 0; c < count; ++c) {
        const TcxGridDBColumn* column = view_->VisibleColumns(c);
        widths.push_back(column->shownWidth());
        (column->AutoWidthSizable() && !column->userSized() ? flexible : fixed) += widths.back();
    }
    if (!view_->OptionsView()->ColumnAutoWidth() || flexible == 0) return widths;
    // What the fixed columns leave goes to the others in proportion to their widths; none gets
    // narrower than its caption (then the view scrolls sideways).
    const int room = std::max(0, viewport()->width() - fixed);
    int given = 0;
    int lastFlexible = -1;
    for (int c = 0; c < count; ++c) {
        const TcxGridDBColumn* column = view_->VisibleColumns(c);
        if (!column->AutoWidthSizable() || column->userSized()) continue;
        // Computed in long long, so width × room cannot overflow. Example: viewport 500, one fixed
        // column of 100, flexible widths 100 and 200. The room is 400 and the shares are 133 and
        // 266.
        const int share = static_cast<int>(static_cast<long long>(widths[static_cast<size_t>(c)]) * room / flexible);
        widths[static_cast<size_t>(c)] = std::max(share, column->captionWidth());
        given += widths[static_cast<size_t>(c)];
        lastFlexible = c;
    }
    // In the example 399 < 400, so the last flexible column gets 1 more and becomes 267. When
    // captions pushed the shares up, given can exceed room and nothing is taken back.
    if (lastFlexible >= 0 && given < room) widths[static_cast<size_t>(lastFlexible)] += room - given;  // rounding
    return widths;
}

void GridTable::restoreWidths() {
    // Keeps the sectionResized handler from storing these widths as user widths. The header then
    // places its editors for the new section sizes.
    restoringWidths_ = true;
    const std::vector<int> widths = columnWidths();
    for (int c = 0; c < static_cast<int>(widths.size()); ++c) header_->resizeSection(c, widths[static_cast<size_t>(c)]);
    restoringWidths_ = false;
    header_->placeEditors();
}

bool GridTable::viewportEvent(QEvent* event) {
    const bool handled = QTableView::viewportEvent(event);
    // The room changes with the window and with the vertical scroll bar coming and going.
    if (event->type() == QEvent::Resize && view_->OptionsView()->ColumnAutoWidth() && !restoringWidths_) restoreWidths();
    return handled;
}

bool GridTable::isGroupRow(int row) const {
    const auto& rows = view_->DataController()->rows();
    return row >= 0 && row < static_cast<int>(rows.size()) && rows[static_cast<size_t>(row)].kind == RowRef::Group;
}

void GridTable::toggleGroup(int row, bool expand) {
    callGuarded([&] {
        // The row index goes to ChangeExpanding as it is, inside callGuarded.
        view_->DataController()->Groups()->ChangeExpanding(row, expand);
    });
}

void GridTable::moveToNextCell() {
    const QModelIndex current = currentIndex();
    const int columns = model_->columnCount();
    if (!current.isValid() || columns == 0) return;
    // On a data row short of the last column, the current cell moves right with NoUpdate, so the
    // selection stays the same.
    if (!isGroupRow(current.row()) && current.column() + 1 < columns) {
        selectionModel()->setCurrentIndex(model_->index(current.row(), current.column() + 1), QItemSelectionModel::NoUpdate);
        return;
    }
    const auto& rows = view_->DataController()->rows();
    // Otherwise the first column of the next row that is not a group footer becomes current, with
    // selection, and is scrolled into view. When no such row exists, nothing happens.
    for (int r = current.row() + 1; r < static_cast<int>(rows.size()); ++r) {
        if (rows[static_cast<size_t>(r)].kind == RowRef::GroupFooter) continue;
        setCurrentIndex(model_->index(r, 0));
        scrollTo(model_->index(r, 0));
        return;
    }
}

void GridTable::keyPressEvent(QKeyEvent* event) {
    const int row = currentIndex().row();
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Checked before the group keys, so with GoToNextCellOnEnter on, Enter on a group row moves on
    // instead of toggling. With no current index the row is -1 and isGroupRow is false.
    if (enter && view_->OptionsBehavior()->GoToNextCellOnEnter() && event->modifiers() == Qt::NoModifier) {
        moveToNextCell();
        return;
    }
    if (isGroupRow(row)) {
        // On a group row, Plus and Right expand, Minus and Left collapse, and Enter toggles. Other
        // keys go to the base class.
        switch (event->key()) {
        case Qt::Key_Plus:
        case Qt::Key_Right:
            toggleGroup(row, true);
            return;
        case Qt::Key_Minus:
        case Qt::Key_Left:
            toggleGroup(row, false);
            return;
        default:
            break;
        }
        if (enter) {
            toggleGroup(row, !view_->DataController()->GetRowInfo(row).Expanded);
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

void GridTable::mousePressEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && isGroupRow(index.row()) && event->button() == Qt::LeftButton) {
        const int level = view_->DataController()->GetRowInfo(index.row()).Level;
        const QRect cell = visualRect(index);
        const int signLeft = cell.left() + 4 + level * CellDelegate::indentStep;
        const int x = event->position().toPoint().x();
        // The hit zone runs from 2 px left of the sign to 3 px past its 9 px box. The base handler
        // runs first, so the row becomes current before it is toggled.
        if (x >= signLeft - 2 && x <= signLeft + 12) {
            const int row = index.row();
            QTableView::mousePressEvent(event);
            toggleGroup(row, !view_->DataController()->GetRowInfo(row).Expanded);
            return;
        }
    }
    QTableView::mousePressEvent(event);
}

void GridTable::mouseDoubleClickEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    // A double-click anywhere on a group row toggles it, and the base handler never sees it.
    if (index.isValid() && isGroupRow(index.row())) {
        toggleGroup(index.row(), !view_->DataController()->GetRowInfo(index.row()).Expanded);
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

void GridTable::focusInEvent(QFocusEvent* event) {
    QTableView::focusInEvent(event);
    // The highlight uses separate Active and Inactive colours, so the rows are repainted when
    // focus comes or goes.
    viewport()->update();
}

void GridTable::focusOutEvent(QFocusEvent* event) {
    QTableView::focusOutEvent(event);
    viewport()->update();
}

void GridTable::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    indicator_->viewport()->update();
    // The indicator is repainted for the arrow. The controller hears only of row changes, not of
    // moves within a row, except when there was no previous cell.
    if (current.row() != previous.row() || !previous.isValid()) view_->Controller()->onCurrentRowChanged(current.row());
}

}  // namespace corvanta::grid
