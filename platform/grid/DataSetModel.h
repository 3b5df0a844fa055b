#pragma once
// A table model over a dataset: one row per record, one column per field. Values are read
// from the dataset's rows on demand (TDataSet::RowValue / RowText); nothing is copied.
#include "platform/data/DB.h"

#include <QAbstractTableModel>

#include <functional>

namespace corvanta::grid {

class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataSetModel(QObject* parent = nullptr);
    ~DataSetModel() override;

    // Follows this dataset from now on (nullptr: none). The dataset is not owned.
    void setDataSet(TDataSet* dataSet);
    TDataSet* dataSet() const { return dataSet_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    // DisplayRole: the field's display text; EditRole: the value (invalid for NULL).
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    QVariant value(int record, int field) const;
    QString text(int record, int field) const;
    TFieldType fieldType(int field) const;
    int fieldIndex(const QString& name) const;  // -1 when the dataset has no such field

    // Called after the model has taken a dataset event into account (rows reset, inserted,
    // changed); the grid's data controller rebuilds its rows from here.
    std::function<void(const TDataSetEvent&)> onEvent;

private:
    void handle(const TDataSetEvent& event);
    void detach();

    TDataSet* dataSet_ = nullptr;
    corvanta::data::Subscription subscription_;
    int rows_ = 0;     // row count as last announced to views
    int columns_ = 0;
};

}  // namespace corvanta::grid
