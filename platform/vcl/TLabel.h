#pragma once
// A caption. It sizes itself to its text; one anchored right (not left) keeps its right edge.
#include "platform/vcl/Control.h"

#include <QLabel>

#include <functional>

class TLabel : public corvanta::Control<QLabel> {
public:
    explicit TLabel(QWidget* parent);

    QString Caption() const { return text(); }
    void SetCaption(const QString& caption);

    // The pointing-hand cursor over the label (for labels that act as links).
    void setHandCursor(bool on);

    std::function<void()> OnClick;  // guarded; a press and release inside the label

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fitToText();
    bool pressed_ = false;
};
