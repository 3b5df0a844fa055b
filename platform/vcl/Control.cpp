/*
 * Adds Delphi-style layout to Qt widgets through ControlState: edge alignment, right and bottom
 * anchors, and a numbered tab order among sibling controls. realignChildren lays out one
 * container's children and is called again whenever an alignment, bound or visibility changes.
 * rebuildTabChain turns the tab numbers of a whole window into Qt's focus chain.
 */
#include "platform/vcl/Control.h"

#include <QFont>
#include <QPalette>

#include <algorithm>
#include <vector>

namespace corvanta {

namespace {

// Only direct, non-window children that are ControlState objects, in the parent's child order;
// plain Qt widgets are left out.
std::vector<ControlState*> childControls(const QWidget* container) {
    std::vector<ControlState*> controls;
    for (QObject* child : container->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || widget->isWindow()) continue;
        if (auto* control = dynamic_cast<ControlState*>(widget)) controls.push_back(control);
    }
    return controls;
}

// Geometry changes of hidden widgets send no resize event until they are shown, so the children
// of a moved container are placed here straight away.
void place(QWidget* widget, const QRect& rect) {
    // Laying out the children afterwards carries a move down through nested aligned containers.
    if (widget->geometry() != rect) widget->setGeometry(rect);
    realignChildren(widget);
}

}  // namespace

// A new control's tab number is the count of sibling controls already under the parent: the first
// gets 0, the third gets 2.
ControlState::ControlState(QWidget* self) : self_(self) {
    if (QWidget* parent = self->parentWidget()) {
        int siblings = 0;
        for (ControlState* sibling : childControls(parent))
            if (sibling != this) ++siblings;
        tabOrder_ = siblings;
    }
}

// ownSize_ holds the size the control wants on its unstretched axes. A top panel 73 high that
// turns alLeft keeps 73 as its height and takes its stored width.
void ControlState::setAlign(TAlign align) {
    if (align_ == align) return;
    // Keep what the old alignment left to the control itself; the rest was stretched.
    const QSize now = self_->size();
    switch (align_) {
    case alNone: ownSize_ = now; break;
    case alTop:
    case alBottom: ownSize_.setHeight(now.height()); break;
    case alLeft:
    case alRight: ownSize_.setWidth(now.width()); break;
    case alClient: break;
    }
    align_ = align;
    // Only the axis the new alignment does not stretch is set here; the parent's realignment sets
    // the other.
    if (align == alTop || align == alBottom) self_->resize(now.width(), ownSize_.height());
    if (align == alLeft || align == alRight) self_->resize(ownSize_.width(), now.height());
    // The siblings are laid out again, because this control now takes a different share of the
    // parent.
    if (QWidget* parent = self_->parentWidget()) realignChildren(parent);
}

void ControlState::setAnchors(TAnchors anchors) {
    anchors_ = anchors;
    rememberAnchorGaps();
}

// Negative sizes are clamped to 0 and become the control's own size for later alignment changes.
void ControlState::setBounds(int left, int top, int width, int height) {
    ownSize_ = QSize(std::max(0, width), std::max(0, height));
    place(self_, QRect(left, top, ownSize_.width(), ownSize_.height()));
    rememberAnchorGaps();
    // An aligned control is put back in its slot, so the position given here holds only for
    // unaligned controls.
    if (align_ != alNone)
        if (QWidget* parent = self_->parentWidget()) realignChildren(parent);
}

// Gaps are measured against the current parent size. For a parent 400 wide and a control at x 300,
// width 80, rightGap_ is 20.
void ControlState::rememberAnchorGaps() {
    const QWidget* parent = self_->parentWidget();
    if (!parent || self_->isWindow()) return;
    const QRect g = self_->geometry();
    rightGap_ = parent->width() - (g.x() + g.width());
    bottomGap_ = parent->height() - (g.y() + g.height());
}

// For a child control, isHidden means hidden explicitly, so a control on a form not yet shown
// still counts as visible and takes its place in the layout.
bool ControlState::visible() const {
    return self_->isWindow() ? self_->isVisible() : !self_->isHidden();
}

void ControlState::setVisible(bool visible) {
    if (self_->isWindow()) {
        self_->setVisible(visible);
        return;
    }
    // Showing a control that is already shown does not lay its parent out again.
    if (this->visible() == visible) return;
    self_->setVisible(visible);
    if (align_ != alNone)
        if (QWidget* parent = self_->parentWidget()) realignChildren(parent);
}

// WA_ForceDisabled is set only by disabling this widget itself, so a control under a disabled
// parent still reports enabled.
bool ControlState::enabled() const { return !self_->testAttribute(Qt::WA_ForceDisabled); }

void ControlState::setEnabled(bool enabled) { self_->setEnabled(enabled); }

// Siblings are sorted by tab number, this control is taken out and put back at the clamped
// position, and all are renumbered from 0. With A0 B1 C2, C set to 0 gives C0 A1 B2; 99 puts it
// last.
void ControlState::setTabOrder(int order) {
    QWidget* parent = self_->parentWidget();
    if (!parent || self_->isWindow()) return;
    std::vector<ControlState*> siblings = childControls(parent);
    std::stable_sort(siblings.begin(), siblings.end(),
                     [](const ControlState* a, const ControlState* b) { return a->tabOrder_ < b->tabOrder_; });
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    const int at = std::clamp(order, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + at, this);
    for (int i = 0; i < static_cast<int>(siblings.size()); ++i) siblings[i]->tabOrder_ = i;
    // The whole window's chain is rebuilt, because nested containers put their controls into one
    // focus order.
    rebuildTabChain(self_->window());
}

void ControlState::setBold(bool bold) {
    QFont font = self_->font();
    font.setBold(bold);
    self_->setFont(font);
}

void ControlState::setUnderline(bool underline) {
    QFont font = self_->font();
    font.setUnderline(underline);
    self_->setFont(font);
}

// Three roles are set so that labels (WindowText), buttons (ButtonText) and edit fields (Text) all
// take the colour.
void ControlState::setFontColor(const QColor& color) {
    QPalette palette = self_->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::ButtonText, color);
    palette.setColor(QPalette::Text, color);
    self_->setPalette(palette);
}

void ControlState::setFontPointSize(qreal points) {
    QFont font = self_->font();
    font.setPointSizeF(points);
    self_->setFont(font);
}

void ControlState::setFontFamily(const QString& family) {
    QFont font = self_->font();
    font.setFamily(family);
    self_->setFont(font);
}

// Aligned controls are placed by kind: all top controls first, then bottom, left, right and
// client, each taking room from the area left. In a 400x300 area, a top panel 73 high leaves a
// client control 400x227.
void realignChildren(QWidget* container) {
    const std::vector<ControlState*> controls = childControls(container);
    if (controls.empty()) return;

    const QRect area = container->contentsRect();
    int left = area.x();
    int top = area.y();
    int right = area.x() + area.width();
    int bottom = area.y() + area.height();
    for (TAlign kind : {alTop, alBottom, alLeft, alRight, alClient}) {
        for (ControlState* control : controls) {
            // Hidden controls are skipped and take no room.
            if (control->align() != kind || !control->visible()) continue;
            QWidget* w = control->widget();
            // Clamped at 0, so controls that are too large for the area give later ones an empty
            // slot, not a negative one.
            const int width = std::max(0, right - left);
            const int height = std::max(0, bottom - top);
            switch (kind) {
            case alTop:
                place(w, QRect(left, top, width, w->height()));
                top += w->height();
                break;
            case alBottom:
                place(w, QRect(left, bottom - w->height(), width, w->height()));
                bottom -= w->height();
                break;
            case alLeft:
                place(w, QRect(left, top, w->width(), height));
                left += w->width();
                break;
            case alRight:
                place(w, QRect(right - w->width(), top, w->width(), height));
                right -= w->width();
                break;
            case alClient:
                place(w, QRect(left, top, width, height));
                break;
            case alNone:
                break;
            }
        }
    }

    // The anchor pass applies only to unaligned controls anchored right or bottom; left and top
    // anchors alone need no change.
    for (ControlState* control : controls) {
        const TAnchors anchors = control->anchors();
        if (control->align() != alNone || !(anchors & (akRight | akBottom))) continue;
        QRect g = control->widget()->geometry();
        if (anchors & akRight) {
            // The gap stored by rememberAnchorGaps stays constant. If the parent grows from 400 to
            // 500 with gap 20, the edge moves from 380 to 480, and the control is stretched when
            // also anchored left, moved otherwise.
            const int edge = container->width() - control->rightGap_;
            if (anchors & akLeft)
                g.setWidth(std::max(0, edge - g.x()));
            else
                g.moveLeft(edge - g.width());
        }
        if (anchors & akBottom) {
            const int edge = container->height() - control->bottomGap_;
            if (anchors & akTop)
                g.setHeight(std::max(0, edge - g.y()));
            else
                g.moveTop(edge - g.height());
        }
        place(control->widget(), g);
    }
}

namespace {

// Children are visited in tab order, depth first. A widget that takes Tab focus is a stop and is
// not entered; any other widget is searched for stops inside it.
void collectTabStops(QWidget* container, std::vector<QWidget*>& stops) {
    struct Entry {
        QWidget* widget;
        int order;
    };
    std::vector<Entry> entries;
    int index = 0;
    for (QObject* child : container->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || widget->isWindow()) continue;
        const auto* control = dynamic_cast<ControlState*>(widget);
        // Plain Qt widgets keep their creation order, after the controls.
        entries.push_back({widget, control ? control->tabOrder() : (1 << 20) + index});
        ++index;
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.order < b.order; });
    for (const Entry& entry : entries) {
        if (entry.widget->focusPolicy() & Qt::TabFocus)
            stops.push_back(entry.widget);
        else
            collectTabStops(entry.widget, stops);
    }
}

}  // namespace

// Links the stops one after another into Qt's chain. It returns the first stop that is visible and
// enabled within the window, or nullptr when there is none.
QWidget* rebuildTabChain(QWidget* window) {
    std::vector<QWidget*> stops;
    collectTabStops(window, stops);
    for (size_t i = 1; i < stops.size(); ++i) QWidget::setTabOrder(stops[i - 1], stops[i]);
    for (QWidget* stop : stops)
        if (stop->isVisibleTo(window) && stop->isEnabledTo(window)) return stop;
    return nullptr;
}

}  // namespace corvanta
