#pragma once
// A container with an optional raised frame; usually aligned (alTop, alClient, ...).
#include "platform/vcl/Control.h"

#include <QFrame>

class TPanel : public corvanta::Control<QFrame> {
public:
    explicit TPanel(QWidget* parent);

    // The raised one-pixel frame; panels that should look flat hide it.
    void setFrameVisible(bool visible);

protected:
    void resizeEvent(QResizeEvent* event) override;
};
