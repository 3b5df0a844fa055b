#pragma once
// The model the table widget shows: the view's rows (group rows, data rows, group footers)
// by its visible columns. Cell values of data rows come from the dataset model.
#include <QAbstractTableModel>

class TcxGridDBTableView;

namespace corvanta::grid {

// Extra roles for the painting delegate.
enum GridRole {
    RowKindRole = Qt::UserRole + 1,  // int: RowRef::Kind
    RowLevelRole,                    // int: group depth
    ExpandedRole,                    // bool: group rows
};

class GridRowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridRowsModel(TcxGridDBTableView* view, QObject* parent = nullptr);

    // Announces new rows (a reset: views drop selection and focus, the controller restores them).
    void beginRows() { beginResetModel(); }
    void endRows() { endResetModel(); }
    void styleChanged();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QVariant dataCell(int record, int column, int row, int role) const;
    QVariant groupCell(int group, int column, int role, bool footer) const;
    QVariant look(int part, int role) const;

    TcxGridDBTableView* view_;
};

}  // namespace corvanta::grid
