/*
 * Setters of a grid column that store a new value and report it to the view through the links,
 * marking field name and visibility as layout changes, since they change what the rows show, while
 * caption, width, auto-width and alignment only ask for a repaint.
 */
#include "platform/grid/GridColumn.h"

#include "platform/grid/DataSetModel.h"
#include "platform/grid/StylePainter.h"

#include <QFontMetrics>

#include <algorithm>

void TcxGridDBColumn::SetFieldName(const QString& name) {
    if (fieldName_ == name) return;
    fieldName_ = name;
    links_->changed(this, true);
}

TField* TcxGridDBColumn::Field() const {
    TDataSet* ds = links_->data->dataSet();
    return ds && !fieldName_.isEmpty() ? ds->FindField(fieldName_) : nullptr;
}

void TcxGridDBColumn::SetCaption(const QString& caption) {
    // A null caption is stored as empty, so once set Caption() no longer falls back to the field
    // name.
    caption_ = caption.isNull() ? QString(QLatin1String("")) : caption;
    links_->changed(this, false);
}

void TcxGridDBColumn::SetWidth(int width) {
    // The same width is still taken when the user had sized the column, clearing userSized_ so
    // shownWidth widens to the caption again.
    if (width < 0 || (width_ == width && !userSized_)) return;
    width_ = width;
    userSized_ = false;
    links_->changed(this, false);
}

void TcxGridDBColumn::setWidthByUser(int width) {
    if (width < 0 || (width_ == width && userSized_)) return;
    width_ = width;
    userSized_ = true;
    links_->changed(this, false);
}

int TcxGridDBColumn::captionWidth() const {
    const QFontMetrics metrics(links_->header->font);
    return metrics.horizontalAdvance(Caption()) + corvanta::grid::headerCaptionPadding;
}

int TcxGridDBColumn::shownWidth() const {
    if (userSized_) return width_;
    // Width 64 with a caption needing 90 including padding is shown 90 wide.
    return std::max(width_, captionWidth());
}

void TcxGridDBColumn::SetAutoWidthSizable(bool sizable) {
    if (autoWidthSizable_ == sizable) return;
    autoWidthSizable_ = sizable;
    links_->changed(this, false);
}

void TcxGridDBColumn::SetVisible(bool visible) {
    if (visible_ == visible) return;
    visible_ = visible;
    links_->changed(this, true);
}

void TcxGridDBColumn::SetGroupIndex(int index) {
    // Any negative index becomes -1; the view moves the other grouping columns.
    links_->regroup(this, index < 0 ? -1 : index);
}

void TcxGridDBColumn::SetHorzAlignment(Qt::Alignment alignment) {
    alignment_ = alignment & Qt::AlignHorizontal_Mask;
    links_->changed(this, false);
}
