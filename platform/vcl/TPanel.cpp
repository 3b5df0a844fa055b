/*
 * A frame container that realigns its children when it is resized or its frame changes, since the
 * frame narrows the contents area the children fill.
 */
#include "platform/vcl/TPanel.h"

TPanel::TPanel(QWidget* parent) : corvanta::Control<QFrame>(parent) { setFrameVisible(true); }

void TPanel::setFrameVisible(bool visible) {
    setFrameStyle(visible ? (QFrame::Panel | QFrame::Raised) : QFrame::NoFrame);
    setLineWidth(1);
    corvanta::realignChildren(this);
}

void TPanel::resizeEvent(QResizeEvent* event) {
    corvanta::Control<QFrame>::resizeEvent(event);
    corvanta::realignChildren(this);
}
