/*
 * Exposes a dataset as a flat Qt table model. setDataSet resets the model and subscribes to the
 * dataset's events. handle turns each event into Qt's reset, insert, remove or dataChanged signals
 * and updates the cached row and column counts. It then forwards the event through onEvent. Cells
 * give their display text for DisplayRole and their raw value for EditRole.
 */
#include "platform/grid/DataSetModel.h"

namespace corvanta::grid {

DataSetModel::DataSetModel(QObject* parent) : QAbstractTableModel(parent) {}

DataSetModel::~DataSetModel() { detach(); }

void DataSetModel::detach() {
    subscription_.reset();
    dataSet_ = nullptr;
}

void DataSetModel::setDataSet(TDataSet* dataSet) {
    // Setting the same dataset again does nothing; otherwise the old subscription is dropped
    // before the new one is made, inside a single reset.
    if (dataSet == dataSet_) return;
    beginResetModel();
    detach();
    dataSet_ = dataSet;
    if (dataSet_) subscription_ = dataSet_->Subscribe([this](const TDataSetEvent& e) { handle(e); });
    rows_ = dataSet_ ? dataSet_->RecordCount() : 0;
    columns_ = dataSet_ ? dataSet_->FieldCount() : 0;
    endResetModel();
}

void DataSetModel::handle(const TDataSetEvent& event) {
    switch (event.kind) {
    case TDataSetEvent::Opened:
    case TDataSetEvent::Closed:
    case TDataSetEvent::Refreshed:
        beginResetModel();
        rows_ = dataSet_->RecordCount();
        columns_ = dataSet_->FieldCount();
        endResetModel();
        break;
    case TDataSetEvent::RecordInserted:
        // Each insert or removal is one row at event.row, and the count is read again between the
        // begin and end calls.
        beginInsertRows({}, event.row, event.row);
        rows_ = dataSet_->RecordCount();
        endInsertRows();
        break;
    case TDataSetEvent::RecordRemoved:
        beginRemoveRows({}, event.row, event.row);
        rows_ = dataSet_->RecordCount();
        endRemoveRows();
        break;
    case TDataSetEvent::RecordChanged:
        // Rows out of range are ignored. A field of -1 marks the whole row: with 5 columns, cells
        // 0 to 4 change.
        if (event.row >= 0 && event.row < rows_ && columns_ > 0) {
            const int first = event.field >= 0 ? event.field : 0;
            const int last = event.field >= 0 ? event.field : columns_ - 1;
            emit dataChanged(index(event.row, first), index(event.row, last));
        }
        break;
    case TDataSetEvent::Destroying:
        beginResetModel();
        dataSet_ = nullptr;  // the subscription goes with it
        rows_ = columns_ = 0;
        endResetModel();
        break;
    case TDataSetEvent::Scrolled:
    case TDataSetEvent::StateChanged:
        break;
    }
    // onEvent runs after the model's own signals, so a listener that rebuilds already sees the new
    // counts.
    if (onEvent) onEvent(event);
}

int DataSetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int DataSetModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns_; }

QVariant DataSetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole) return text(index.row(), index.column());
    if (role == Qt::EditRole) return value(index.row(), index.column());
    return {};
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Non-display roles, vertical headers, a missing dataset and sections past the field count
    // fall back to the base class.
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || !dataSet_ || section >= dataSet_->FieldCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    return dataSet_->Fields(section).FieldName();
}

QVariant DataSetModel::value(int record, int field) const {
    return dataSet_ ? dataSet_->RowValue(record, field) : QVariant();
}

QString DataSetModel::text(int record, int field) const {
    return dataSet_ ? dataSet_->RowText(record, field) : QString();
}

TFieldType DataSetModel::fieldType(int field) const {
    if (!dataSet_ || field < 0 || field >= dataSet_->FieldCount()) return ftUnknown;
    return dataSet_->Fields(field).DataType();
}

int DataSetModel::fieldIndex(const QString& name) const {
    // An empty name gives -1 without a lookup.
    if (!dataSet_ || name.isEmpty()) return -1;
    TField* f = dataSet_->FindField(name);
    return f ? f->Index() : -1;
}

}  // namespace corvanta::grid
