#pragma once
// Column headers with the filter row under them: one editor per shown column whose text
// filters the rows. A header dragged onto the group-by box groups by its column.
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>

#include <vector>

class TcxGridDBTableView;
class TcxGridDBColumn;

namespace corvanta::grid {

inline constexpr const char* columnMimeType = "application/x-corvanta-grid-column";

class FilterHeader : public QHeaderView {
    Q_OBJECT
public:
    FilterHeader(TcxGridDBTableView* view, QWidget* parent);
    ~FilterHeader() override;

    QSize sizeHint() const override;
    void applyOptions();
    void applyStyles();
    // Makes one editor per shown column (when the columns changed) and places them.
    void syncEditors();
    void placeEditors();
    QLineEdit* editor(const TcxGridDBColumn* column) const;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int captionHeight() const;
    int filterHeight() const;
    void applyEditor(QLineEdit* editor);

    struct Editor {
        const TcxGridDBColumn* column;
        QPointer<QLineEdit> edit;
    };
    TcxGridDBTableView* view_;
    std::vector<Editor> editors_;
    int pressedSection_ = -1;
    QPoint pressPos_;
};

}  // namespace corvanta::grid
