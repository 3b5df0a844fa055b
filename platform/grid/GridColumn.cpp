#include "platform/grid/GridColumn.h"

#include "platform/grid/TableView.h"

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
    if (width_ == width || width < 0) return;
    width_ = width;
    view_->columnChanged(this, false);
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
