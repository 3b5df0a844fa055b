#pragma once
// The rows a table view shows, in display order: group rows, data rows and group footers,
// built from the records that pass the filter, grouped by the grouping columns.
#include <QString>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <vector>

namespace corvanta::grid {

struct RowRef {
    enum Kind : std::uint8_t { Data, Group, GroupFooter };
    Kind kind = Data;
    std::uint8_t level = 0;  // group depth; data rows are one deeper than their innermost group
    int index = -1;          // record index for data rows, group index otherwise
};

struct GroupNode {
    int level = 0;
    int parent = -1;
    int begin = 0;  // range in GroupLayout::ordered()
    int end = 0;
    QVariant key;
    QString keyText;
    QString path;  // the key texts from the outermost group down: identifies the group across rebuilds
    std::vector<int> children;
};

// Orders and groups records. Group values compare with NULL first, numbers by value,
// texts without regard to case (then with it), dates by date; records with equal group
// values keep their dataset order.
class GroupLayout {
public:
    using KeyOf = std::function<QVariant(int record, int level)>;
    using TextOf = std::function<QString(int record, int level)>;

    void build(std::vector<int> records, int levels, const KeyOf& keyOf, const TextOf& textOf);

    int levels() const { return levels_; }
    const std::vector<int>& ordered() const { return ordered_; }
    const std::vector<GroupNode>& nodes() const { return nodes_; }
    const std::vector<int>& topNodes() const { return top_; }

    // The rows to show: a group's contents only when expanded(group) holds, its footer
    // when footer(group, expanded) holds.
    std::vector<RowRef> flatten(const std::function<bool(int group)>& expanded,
                                const std::function<bool(int group, bool expanded)>& footer) const;

private:
    void split(int parent, int level, int begin, int end, const std::vector<std::vector<QVariant>>& keys,
               const std::vector<int>& position, const TextOf& textOf, std::vector<int>& into);

    int levels_ = 0;
    std::vector<int> ordered_;
    std::vector<GroupNode> nodes_;
    std::vector<int> top_;
};

int compareGroupValues(const QVariant& a, const QVariant& b);

}  // namespace corvanta::grid
