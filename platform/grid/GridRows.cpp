/*
 * Orders records by their group values, builds a tree of groups over that order, and flattens the
 * tree into display rows. build reads every key once and stable-sorts record positions by the
 * keys, level by level. split then walks the sorted range recursively and starts a new node
 * wherever the key at its level changes, so each node covers a contiguous range of ordered_.
 * flatten visits the top nodes depth first and asks the caller's callbacks whether each group is
 * open and whether it gets a footer.
 */
#include "platform/grid/GridRows.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <numeric>

namespace corvanta::grid {

namespace {

bool isNumber(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

template <class T>
int cmp(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

// NULL or invalid sorts before every value and equals another NULL. Two numbers compare as doubles
// when either is a Double, else as long long, so 3 sorts before 10. Dates, date-times and Booleans
// of the same type compare natively, false before true. Everything else, mixed types included,
// compares as text, first ignoring case and then with it, so "apple" and "Apple" stay apart but
// sort next to each other.
int compareGroupValues(const QVariant& a, const QVariant& b) {
    const bool an = !a.isValid() || a.isNull();
    const bool bn = !b.isValid() || b.isNull();
    if (an || bn) return an == bn ? 0 : (an ? -1 : 1);
    if (isNumber(a) && isNumber(b)) {
        if (a.typeId() == QMetaType::Double || b.typeId() == QMetaType::Double)
            return cmp(a.toDouble(), b.toDouble());
        return cmp(a.toLongLong(), b.toLongLong());
    }
    if (a.typeId() == QMetaType::QDate && b.typeId() == QMetaType::QDate) return cmp(a.toDate(), b.toDate());
    if (a.typeId() == QMetaType::QDateTime && b.typeId() == QMetaType::QDateTime)
        return cmp(a.toDateTime(), b.toDateTime());
    if (a.typeId() == QMetaType::Bool && b.typeId() == QMetaType::Bool) return cmp(a.toBool(), b.toBool());
    const QString as = a.toString();
    const QString bs = b.toString();
    const int ci = as.compare(bs, Qt::CaseInsensitive);
    if (ci != 0) return ci < 0 ? -1 : 1;
    const int cs = as.compare(bs, Qt::CaseSensitive);
    return cs < 0 ? -1 : (cs > 0 ? 1 : 0);
}

void GroupLayout::build(std::vector<int> records, int levels, const KeyOf& keyOf, const TextOf& textOf) {
    // A zero or negative level count leaves ordered_ in the given record order, with no nodes.
    levels_ = std::max(0, levels);
    nodes_.clear();
    top_.clear();
    if (levels_ == 0) {
        ordered_ = std::move(records);
        return;
    }
    // Keys by position in `records`, read once.
    std::vector<std::vector<QVariant>> keys(static_cast<size_t>(levels_), std::vector<QVariant>(records.size()));
    for (int l = 0; l < levels_; ++l)
        for (size_t i = 0; i < records.size(); ++i) keys[l][i] = keyOf(records[i], l);

    std::vector<int> order(records.size());
    std::iota(order.begin(), order.end(), 0);
    // stable_sort keeps records with equal keys in their input order.
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
        for (int l = 0; l < levels_; ++l) {
            const int c = compareGroupValues(keys[l][x], keys[l][y]);
            if (c != 0) return c < 0;
        }
        return false;
    });
    ordered_.resize(records.size());
    for (size_t i = 0; i < order.size(); ++i) ordered_[i] = records[order[i]];
    split(-1, 0, 0, static_cast<int>(order.size()), keys, order, textOf, top_);
}

void GroupLayout::split(int parent, int level, int begin, int end, const std::vector<std::vector<QVariant>>& keys,
                        const std::vector<int>& position, const TextOf& textOf, std::vector<int>& into) {
    int start = begin;
    while (start < end) {
        const QVariant& key = keys[level][position[start]];
        int stop = start + 1;
        while (stop < end && compareGroupValues(keys[level][position[stop]], key) == 0) ++stop;
        GroupNode node;
        node.level = level;
        node.parent = parent;
        node.begin = start;
        node.end = stop;
        node.key = key;
        // The key text comes from the group's first record, so values that compare equal but
        // display differently, such as 2 and 2.0, show the first record's text.
        node.keyText = textOf(ordered_[start], level);
        // The path prefixes the parent's path, so alike keys under different parents get different
        // paths.
        node.path = (parent >= 0 ? nodes_[parent].path : QString()) + QChar(0x1f) + node.keyText;
        const int id = static_cast<int>(nodes_.size());
        nodes_.push_back(std::move(node));
        into.push_back(id);
        if (level + 1 < levels_) {
            std::vector<int> children;
            // Child groups split the same range [start, stop) at the next level.
            split(id, level + 1, start, stop, keys, position, textOf, children);
            nodes_[id].children = std::move(children);
        }
        start = stop;
    }
}

// With no levels, every record is a level-0 data row. Otherwise the group row comes first. If the
// group is open, its records follow at data depth (innermost groups) or its child groups do. The
// footer comes after the contents, so a closed group with a footer shows as its group row plus
// footer.
std::vector<RowRef> GroupLayout::flatten(const std::function<bool(int group)>& expanded,
                                         const std::function<bool(int group, bool expanded)>& footer) const {
    std::vector<RowRef> rows;
    const auto dataLevel = static_cast<std::uint8_t>(levels_);
    if (levels_ == 0) {
        rows.reserve(ordered_.size());
        for (int r : ordered_) rows.push_back({RowRef::Data, 0, r});
        return rows;
    }
    std::function<void(int)> emitNode = [&](int id) {
        const GroupNode& n = nodes_[id];
        rows.push_back({RowRef::Group, static_cast<std::uint8_t>(n.level), id});
        const bool open = expanded(id);
        if (open) {
            if (n.children.empty()) {
                for (int i = n.begin; i < n.end; ++i) rows.push_back({RowRef::Data, dataLevel, ordered_[i]});
            } else {
                for (int c : n.children) emitNode(c);
            }
        }
        if (footer(id, open)) rows.push_back({RowRef::GroupFooter, static_cast<std::uint8_t>(n.level), id});
    };
    for (int id : top_) emitNode(id);
    return rows;
}

}  // namespace corvanta::grid
