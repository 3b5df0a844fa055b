/*
 * Draws the caption strip of a horizontal header and keeps a line editor under each shown column
 * whose text the view uses as that column's filter. The caption is font height plus 8 when the
 * view's headers are on, and the filter strip is one line editor high when its filter row is
 * visible; sizeHint adds the two. syncEditors rebuilds the editors only when the shown columns
 * change, and placeEditors moves them over their sections on every resize or geometry change. A
 * left press inside a caption, away from its edges, can become a drag of that column when the
 * group-by box is shown.
 */
#include "platform/grid/FilterHeader.h"

#include "platform/grid/TableView.h"
#include "platform/vcl/Guard.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

namespace corvanta::grid {

// Non-clickable sections give a press no section click of its own; the two connections keep the
// editors over their sections as widths and geometry change.
FilterHeader::FilterHeader(TcxGridDBTableView* view, QWidget* parent) : QHeaderView(Qt::Horizontal, parent), view_(view) {
    setSectionsClickable(false);
    setHighlightSections(false);
    setSectionResizeMode(QHeaderView::Interactive);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(this, &QHeaderView::sectionResized, this, [this] { placeEditors(); });
    connect(this, &QHeaderView::geometriesChanged, this, [this] { placeEditors(); });
}

int FilterHeader::captionHeight() const {
    return view_->OptionsView()->Header() ? fontMetrics().height() + 8 : 0;
}

int FilterHeader::filterHeight() const {
    // A throwaway line editor gives the strip its height, so the editors placed in it get their
    // default height.
    return view_->FilterRow()->Visible() ? QLineEdit().sizeHint().height() : 0;
}

QSize FilterHeader::sizeHint() const {
    QSize s = QHeaderView::sizeHint();
    s.setHeight(captionHeight() + filterHeight());
    return s;
}

void FilterHeader::applyOptions() {
    syncEditors();
    updateGeometry();
    emit geometriesChanged();  // the table makes room for the new height
    placeEditors();
}

void FilterHeader::applyEditor(QLineEdit* edit) {
    const PartLook& look = view_->look(ViewPart::FilterBox);
    QPalette pal = edit->palette();
    if (look.background) pal.setColor(QPalette::Base, *look.background);
    if (look.text) pal.setColor(QPalette::Text, *look.text);
    edit->setPalette(pal);
    edit->setFont(look.font);
}

void FilterHeader::applyStyles() {
    for (auto& e : editors_)
        if (e.edit) applyEditor(e.edit);
    viewport()->update();
}

QLineEdit* FilterHeader::editor(const TcxGridDBColumn* column) const {
    for (const auto& e : editors_)
        if (e.column == column) return e.edit;
    return nullptr;
}

// An editor that has the focus reports "editing finished" while the widgets are torn down,
// when this header and its view are already half destroyed: it must reach nothing by then.
FilterHeader::~FilterHeader() {
    for (auto& e : editors_)
        if (e.edit) e.edit->disconnect(this);
}

void FilterHeader::syncEditors() {
    std::vector<const TcxGridDBColumn*> wanted;
    if (view_->FilterRow()->Visible())
        for (int i = 0; i < view_->VisibleColumnCount(); ++i) wanted.push_back(view_->VisibleColumns(i));
    // The same columns in the same order, each with a live editor, keep their editors and any text
    // being typed; otherwise every editor is deleted and rebuilt from the view's filter texts.
    bool same = wanted.size() == editors_.size();
    for (size_t i = 0; same && i < wanted.size(); ++i) same = editors_[i].column == wanted[i] && editors_[i].edit;
    if (same) return;
    for (auto& e : editors_) delete e.edit.data();
    editors_.clear();
    for (const TcxGridDBColumn* column : wanted) {
        auto* edit = new QLineEdit(viewport());
        edit->setFrame(false);
        edit->setText(view_->FilterText(column));
        applyEditor(edit);
        // Each commit runs the view's SetFilterText inside callGuarded, with the column and editor
        // captured for that editor alone.
        auto apply = [this, column, edit] {
            callGuarded([&] { view_->SetFilterText(column, edit->text()); });
        };
        // With immediate apply each keystroke filters; otherwise only editingFinished (Return or
        // losing the focus) does.
        connect(edit, &QLineEdit::textChanged, this, [this, apply] {
            if (view_->FilterRow()->ApplyChanges() == fracImmediately) apply();
        });
        connect(edit, &QLineEdit::editingFinished, this, apply);
        edit->show();
        editors_.push_back({column, edit});
    }
}

void FilterHeader::placeEditors() {
    const int top = captionHeight();
    const int height = filterHeight();
    for (int i = 0; i < static_cast<int>(editors_.size()); ++i) {
        QLineEdit* edit = editors_[static_cast<size_t>(i)].edit;
        if (!edit) continue;
        // Editors are matched to sections by position; one past the header's section count has no
        // section to sit over and stays hidden until the header catches up.
        if (i >= count()) {
            edit->hide();
            continue;
        }
        // Inset by a pixel each side so the section lines stay visible: a section at 100 that is
        // 80 wide gets an editor from 101, 78 wide.
        edit->setGeometry(sectionViewportPosition(i) + 1, top, sectionSize(i) - 2, height);
        edit->show();
    }
}

void FilterHeader::resizeEvent(QResizeEvent* event) {
    QHeaderView::resizeEvent(event);
    placeEditors();
}

void FilterHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    const int caption = captionHeight();
    // With headers off nothing is painted and the filter strip fills the header.
    if (caption == 0) return;
    const PartLook& look = view_->look(ViewPart::Header);
    const QRect r(rect.left(), rect.top(), rect.width(), caption);
    painter->save();
    painter->fillRect(r, look.background.value_or(palette().color(QPalette::Button)));
    painter->setPen(palette().color(QPalette::Mid));
    painter->drawLine(r.topRight(), r.bottomRight());
    painter->drawLine(r.bottomLeft(), r.bottomRight());
    painter->setPen(look.text.value_or(palette().color(QPalette::ButtonText)));
    painter->setFont(look.font);
    const QString text = model() ? model()->headerData(logicalIndex, Qt::Horizontal).toString() : QString();
    // Half the padding each side of the text, and the whole padding taken off the width before
    // eliding.
    constexpr int side = headerCaptionPadding / 2;
    painter->drawText(r.adjusted(side, 0, -side, 0), Qt::AlignLeft | Qt::AlignVCenter,
                      painter->fontMetrics().elidedText(text, Qt::ElideRight, r.width() - headerCaptionPadding));
    painter->restore();
}

void FilterHeader::mousePressEvent(QMouseEvent* event) {
    pressedSection_ = -1;
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton && pos.y() < captionHeight()) {
        const int logical = logicalIndexAt(pos);
        if (logical >= 0) {
            const int left = sectionViewportPosition(logical);
            const int right = left + sectionSize(logical);
            // Presses within 5 pixels of a section edge are left to the base header for resizing
            // and never start a drag.
            const bool onEdge = pos.x() - left < 5 || right - pos.x() < 5;
            if (!onEdge) {
                pressedSection_ = logical;
                pressPos_ = pos;
            }
        }
    }
    QHeaderView::mousePressEvent(event);
}

void FilterHeader::mouseMoveEvent(QMouseEvent* event) {
    // The section index is used as the position among visible columns; the drag carries that
    // column's Index among all columns under columnMimeType.
    if (pressedSection_ >= 0 && view_->OptionsView()->GroupByBox() &&
        (event->position().toPoint() - pressPos_).manhattanLength() >= QApplication::startDragDistance()) {
        const int column = view_->VisibleColumns(pressedSection_)->Index();
        pressedSection_ = -1;
        auto* mime = new QMimeData;
        mime->setData(columnMimeType, QByteArray::number(column));
        auto* drag = new QDrag(this);
        drag->setMimeData(mime);
        // exec runs until the drop ends, and the move is not passed on to the base header.
        drag->exec(Qt::MoveAction);
        return;
    }
    QHeaderView::mouseMoveEvent(event);
}

void FilterHeader::mouseReleaseEvent(QMouseEvent* event) {
    // Clearing the press here stops a later move without a press from starting a drag.
    pressedSection_ = -1;
    QHeaderView::mouseReleaseEvent(event);
}

}  // namespace corvanta::grid
