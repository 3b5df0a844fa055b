#pragma once
// A column of a data-aware table view: a field of the view's dataset with its caption,
// width, visibility, grouping position and horizontal alignment.
#include "platform/data/DB.h"

#include <QString>
#include <Qt>

#include <functional>
#include <optional>

class TcxGridDBColumn;
class TcxGridDBTableView;

namespace corvanta::grid {
class DataSetModel;
struct PartLook;

// What a column receives from the view that makes it, so that it never reaches into the view.
struct ColumnLinks {
    const DataSetModel* data = nullptr;  // the view's dataset, for Field()
    const PartLook* header = nullptr;    // the header's look, for the caption's width
    // Every change goes to the view; layout: the rows must be worked out again, not only repainted.
    std::function<void(TcxGridDBColumn* column, bool layout)> changed;
    // Moves the column to a grouping position (-1: out of the grouping) among all the view's columns.
    std::function<void(TcxGridDBColumn* column, int index)> regroup;
};
}  // namespace corvanta::grid

class TcxGridDBColumn {
public:
    // The links are the view's and outlive the column.
    TcxGridDBColumn(const corvanta::grid::ColumnLinks* links, int index) : links_(links), index_(index) {}
    TcxGridDBColumn(const TcxGridDBColumn&) = delete;
    TcxGridDBColumn& operator=(const TcxGridDBColumn&) = delete;

    QString Name;  // component name (cxGrid1DBTableView1id)

    int Index() const { return index_; }  // position among the view's columns

    const QString& FieldName() const { return fieldName_; }
    void SetFieldName(const QString& name);
    // The field in the dataset's current field list, or nullptr (closed, or no such field).
    TField* Field() const;

    // The header text; the field name while no caption was set.
    QString Caption() const { return caption_.isNull() ? fieldName_ : caption_; }
    void SetCaption(const QString& caption);

    int Width() const { return width_; }  // pixels
    void SetWidth(int width);
    // The width the user dragged the column to: kept even when narrower than the caption.
    void setWidthByUser(int width);
    // The width the column is shown with: Width(), widened to the whole header caption in the
    // view's header font unless the user sized the column.
    int shownWidth() const;

    // With the view's ColumnAutoWidth: whether the column gives or takes width so that the
    // columns fill the view (true), or keeps its own (amounts that must show whole).
    bool AutoWidthSizable() const { return autoWidthSizable_; }
    void SetAutoWidthSizable(bool sizable);
    bool userSized() const { return userSized_; }
    // The narrowest an auto-width column gets: its whole caption.
    int captionWidth() const;

    // A hidden column is neither shown nor exported; grouping by it still works.
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);

    // Position among the grouping columns (0 = outermost), -1 when the view is not grouped
    // by this column. Setting a position moves the other grouping columns along.
    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int index);

    // Left, right or centre; by default numbers right and everything else left.
    std::optional<Qt::Alignment> HorzAlignment() const { return alignment_; }
    void SetHorzAlignment(Qt::Alignment alignment);

private:
    friend class TcxGridDBTableView;  // sets the grouping positions of all columns at once
    const corvanta::grid::ColumnLinks* links_;
    int index_;
    QString fieldName_;
    QString caption_;
    int width_ = 64;
    bool userSized_ = false;
    bool autoWidthSizable_ = true;
    bool visible_ = true;
    int groupIndex_ = -1;
    std::optional<Qt::Alignment> alignment_;
};
