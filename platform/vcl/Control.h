#pragma once
// Common ground of every visual control: placement (position, size, alignment, anchors), visibility,
// enabled state, tab order and simple font settings, on top of any Qt widget class.
#include <QColor>
#include <QWidget>

// How a control is placed in its parent: stacked against an edge, filling what is left, or free.
// Controls aligned to the same edge stack in the order they were created (or aligned).
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

// Edges of the parent that a free (alNone) control keeps its distance to when the parent resizes.
// Left + right stretches the control's width, top + bottom its height.
enum TAnchorKind : unsigned { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = unsigned;

// Result of a modal showing; a button's ModalResult is given to its form when it is clicked.
using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;
constexpr TModalResult mrClose = 8;

namespace corvanta {

// The placement data of one control and the operations on it; shared by every Control<Base>.
// Containers (forms, panels, or any widget) place their children through realignChildren().
class ControlState {
public:
    explicit ControlState(QWidget* self);
    virtual ~ControlState() = default;
    ControlState(const ControlState&) = delete;
    ControlState& operator=(const ControlState&) = delete;

    QWidget* widget() const { return self_; }
    TAlign align() const { return align_; }
    TAnchors anchors() const { return anchors_; }
    int tabOrder() const { return tabOrder_; }

    void setAlign(TAlign align);
    void setAnchors(TAnchors anchors);
    void setBounds(int left, int top, int width, int height);
    bool visible() const;
    void setVisible(bool visible);
    bool enabled() const;
    void setEnabled(bool enabled);
    void setTabOrder(int order);

    void setBold(bool bold);
    void setUnderline(bool underline);
    void setFontColor(const QColor& color);
    void setFontPointSize(qreal points);
    void setFontFamily(const QString& family);

private:
    friend void realignChildren(QWidget* container);
    void rememberAnchorGaps();

    QWidget* self_;
    TAlign align_ = alNone;
    // The size the control was given, apart from what alignment stretched: a control that
    // moves to another edge takes back its own height (top, bottom) or width (left, right).
    QSize ownSize_;
    TAnchors anchors_ = akLeft | akTop;
    int rightGap_ = 0;   // distance to the parent's right edge, for akRight
    int bottomGap_ = 0;  // distance to the parent's bottom edge, for akBottom
    int tabOrder_ = 0;
};

// Places the children of a container: aligned ones stack against the edges of its contents
// rectangle (top, bottom, left, right, then client), anchored ones keep their edge distances.
void realignChildren(QWidget* container);

// Sets the keyboard focus chain of a window from the tab orders of its controls, container by
// container; returns the first control that can take the focus (nullptr when none).
QWidget* rebuildTabChain(QWidget* window);

// A Qt widget class made into a control: Control<QPushButton>, Control<QFrame>, ...
// Every widget stays a full Qt widget; the PascalCase members are the control's properties.
template <class Base>
class Control : public Base, public ControlState {
public:
    explicit Control(QWidget* parent = nullptr) : Base(parent), ControlState(this) {}

    int Left() const { return this->x(); }
    int Top() const { return this->y(); }
    int Width() const { return this->width(); }
    int Height() const { return this->height(); }
    void SetLeft(int v) { setBounds(v, Top(), Width(), Height()); }
    void SetTop(int v) { setBounds(Left(), v, Width(), Height()); }
    void SetWidth(int v) { setBounds(Left(), Top(), v, Height()); }
    void SetHeight(int v) { setBounds(Left(), Top(), Width(), v); }
    void SetBounds(int left, int top, int width, int height) { setBounds(left, top, width, height); }

    TAlign Align() const { return align(); }
    void SetAlign(TAlign a) { setAlign(a); }
    TAnchors Anchors() const { return anchors(); }
    void SetAnchors(TAnchors a) { setAnchors(a); }

    // The control's own flag: true for a control on a hidden form unless it was hidden itself.
    bool Visible() const { return visible(); }
    void SetVisible(bool v) { setVisible(v); }
    bool Enabled() const { return enabled(); }
    void SetEnabled(bool v) { setEnabled(v); }

    // Position among the tab stops of the same parent; setting it moves the others along.
    int TabOrder() const { return tabOrder(); }
    void SetTabOrder(int order) { setTabOrder(order); }
};

}  // namespace corvanta
