#include "platform/grid/GridColumn.h"

#include "platform/grid/FilterHeader.h"
#include "platform/grid/TableView.h"

#include <QFontMetrics>

#include <algorithm>

void TcxGridDBColumn::SetFieldName(const QString& name) {
    if (fieldName_ == name) return;
    fieldName_ = name;
    view_->columnChanged(this, true);
}

TField* TcxGridDBColumn::Field() const {
    TDataSet* ds = view_->DataController()->DataSet();
    return ds && !fieldName_.isEmpty() ? ds->FindField(fieldName_) : nullptr;
}

void TcxGridDBColumn::SetCaption(const QString& caption) {
    caption_ = caption.isNull() ? QString(QLatin1String("")) : caption;
    view_->columnChanged(this, false);
}

void TcxGridDBColumn::SetWidth(int width) {
    if (width < 0 || (width_ == width && !userSized_)) return;
    width_ = width;
    userSized_ = false;
    view_->columnChanged(this, false);
}

void TcxGridDBColumn::setWidthByUser(int width) {
    if (width < 0 || (width_ == width && userSized_)) return;
    width_ = width;
    userSized_ = true;
    view_->columnChanged(this, false);
}

int TcxGridDBColumn::shownWidth() const {
    if (userSized_) return width_;
    const QFontMetrics metrics(view_->look(corvanta::grid::ViewPart::Header).font);
    return std::max(width_, metrics.horizontalAdvance(Caption()) + corvanta::grid::headerCaptionPadding);
}

void TcxGridDBColumn::SetVisible(bool visible) {
    if (visible_ == visible) return;
    visible_ = visible;
    view_->columnChanged(this, true);
}

void TcxGridDBColumn::SetGroupIndex(int index) {
    view_->groupIndexChanged(this, index < 0 ? -1 : index);
}

void TcxGridDBColumn::SetHorzAlignment(Qt::Alignment alignment) {
    alignment_ = alignment & Qt::AlignHorizontal_Mask;
    view_->columnChanged(this, false);
}
