/*
 * Presents the data controller's flat row list as a table of the view's visible columns. data
 * looks up the RowRef of the row and answers the delegate's kind and level roles for every row.
 * For other roles it hands records to dataCell and group rows and footers to groupCell. Colours
 * and fonts come from the view's look for each part, and data rows alternate between the even and
 * odd parts. The model keeps no copy of the rows, so each call reads the controller's current
 * list.
 */
#include "platform/grid/GridRowsModel.h"

#include "platform/grid/TableView.h"

#include <QBrush>

namespace corvanta::grid {

GridRowsModel::GridRowsModel(TcxGridDBTableView* view, QObject* parent) : QAbstractTableModel(parent), view_(view) {}

void GridRowsModel::styleChanged() {
    // Marks every cell as changed so views repaint with the new looks. An empty model emits
    // nothing, since index(-1, ...) would be invalid.
    if (rowCount() > 0 && columnCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int GridRowsModel::rowCount(const QModelIndex& parent) const {
    // A flat table: any valid parent has no children.
    return parent.isValid() ? 0 : view_->DataController()->RowCount();
}

int GridRowsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : view_->VisibleColumnCount();
}

Qt::ItemFlags GridRowsModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    const auto& ref = view_->DataController()->rows()[static_cast<size_t>(index.row())];
    // Footer rows can be neither selected nor enabled; group and data rows can be both.
    if (ref.kind == RowRef::GroupFooter) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

QVariant GridRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && section >= 0 && section < view_->VisibleColumnCount()) {
        if (role == Qt::DisplayRole) return view_->VisibleColumns(section)->Caption();
        return {};
    }
    // Row headers show no numbers.
    if (orientation == Qt::Vertical && role == Qt::DisplayRole) return QString();
    return QAbstractTableModel::headerData(section, orientation, role);
}

QVariant GridRowsModel::look(int part, int role) const {
    // part is a ViewPart value passed as int. A look without a background or text colour returns
    // an invalid QVariant, which leaves the style's default.
    const PartLook& l = view_->look(static_cast<ViewPart>(part));
    switch (role) {
    case Qt::BackgroundRole: return l.background ? QVariant(QBrush(*l.background)) : QVariant();
    case Qt::ForegroundRole: return l.text ? QVariant(QBrush(*l.text)) : QVariant();
    case Qt::FontRole: return l.font;
    default: return {};
    }
}

QVariant GridRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const auto& rows = view_->DataController()->rows();
    // A row past the current list returns nothing.
    if (index.row() >= static_cast<int>(rows.size())) return {};
    const RowRef& ref = rows[static_cast<size_t>(index.row())];
    if (role == RowKindRole) return static_cast<int>(ref.kind);
    if (role == RowLevelRole) return static_cast<int>(ref.level);
    switch (ref.kind) {
    case RowRef::Data: return dataCell(ref.index, index.column(), index.row(), role);
    case RowRef::Group: return groupCell(ref.index, index.column(), role, false);
    case RowRef::GroupFooter: return groupCell(ref.index, index.column(), role, true);
    }
    return {};
}

QVariant GridRowsModel::dataCell(int record, int column, int row, int role) const {
    const TcxGridDBColumn* col = view_->VisibleColumns(column);
    const TcxGridDBDataController* dc = view_->DataController();
    const int field = dc->fieldOf(col);
    const TFieldType type = dc->model()->fieldType(field);
    switch (role) {
    case Qt::DisplayRole:
        // Boolean fields show only as a check box, so their DisplayRole is empty.
        if (type == ftBoolean) return {};
        return field < 0 ? QString() : dc->model()->text(record, field);
    case Qt::EditRole:
        return field < 0 ? QVariant() : dc->model()->value(record, field);
    case Qt::CheckStateRole:
        if (type != ftBoolean || field < 0) return {};
        return dc->model()->value(record, field).toBool() ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole: {
        // An alignment set on the column wins. Otherwise the numeric field types align right and
        // all others left, each centred vertically.
        if (auto a = col->HorzAlignment()) return QVariant::fromValue(*a | Qt::AlignVCenter);
        const bool number = type == ftSmallint || type == ftInteger || type == ftLargeint || type == ftFloat;
        return QVariant::fromValue((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    case Qt::BackgroundRole:
    case Qt::ForegroundRole:
    case Qt::FontRole:
        // Even and odd come from the display row, not the record, so group and footer rows count
        // toward the striping.
        return look(static_cast<int>(row % 2 == 0 ? ViewPart::ContentEven : ViewPart::ContentOdd), role);
    default:
        return {};
    }
}

QVariant GridRowsModel::groupCell(int group, int column, int role, bool footer) const {
    const TcxGridDBDataController* dc = view_->DataController();
    switch (role) {
    case Qt::DisplayRole:
        // A group row shows its text in column 0 only. A footer asks the summary for that group's
        // text under each column.
        if (!footer) return column == 0 ? dc->groupText(group) : QString();
        return dc->Summary()->GroupFooterText(group, view_->VisibleColumns(column));
    case ExpandedRole:
        return dc->isExpanded(group);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue((footer ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    case Qt::BackgroundRole:
    case Qt::ForegroundRole:
    case Qt::FontRole:
        return look(static_cast<int>(footer ? ViewPart::Footer : ViewPart::Group), role);
    default:
        return {};
    }
}

}  // namespace corvanta::grid
