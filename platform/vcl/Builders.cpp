/*
 * Creates labels, buttons and panels with new under their parent widget, sets their look and
 * places them. The caller keeps the returned pointer.
 */
#include "platform/vcl/Builders.h"

namespace corvanta {

TLabel* makeLabel(QWidget* parent, const QString& caption, int left, int top, const LabelStyle& style) {
    auto* label = new TLabel(parent);
    // Only the style fields that differ from their defaults are applied, so the rest stays
    // inherited from the parent.
    if (style.bold) label->setBold(true);
    if (style.underline) label->setUnderline(true);
    if (style.color.isValid()) label->setFontColor(style.color);
    if (style.pointSize > 0) label->setFontPointSize(style.pointSize);
    label->SetCaption(caption);
    // The label's current width and height are passed back, so SetBounds changes only the
    // position.
    label->SetBounds(left, top, label->Width(), label->Height());
    return label;
}

TButton* makeButton(QWidget* parent, const QString& caption, int left, int top, int width, int height) {
    auto* button = new TButton(parent);
    button->SetCaption(caption);
    button->SetBounds(left, top, width, height);
    return button;
}

TPanel* makePanel(QWidget* parent, TAlign align, int size) {
    auto* panel = new TPanel(parent);
    // The size touches only the axis the alignment does not stretch; alClient and alNone panels
    // keep their default size.
    if (align == alTop || align == alBottom)
        panel->SetHeight(size);
    else if (align == alLeft || align == alRight)
        panel->SetWidth(size);
    // The size is set while the panel is still unaligned, so the alignment starts from that height
    // or width.
    panel->SetAlign(align);
    return panel;
}

}  // namespace corvanta
