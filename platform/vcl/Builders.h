#pragma once
// Controls made, styled and placed in one call, as a form's constructor makes most of them:
//
//   Label3 = corvanta::makeLabel(this, "Data inceput", 8, 44);
//   Title = corvanta::makeLabel(this, "Preluare", 8, 8, {.bold = true, .color = clMaroon});
//   Button1 = corvanta::makeButton(this, "Salveaza", 16, 520, 100, 28);
//   Top = corvanta::makePanel(this, alTop, 73);
#include "platform/vcl/TButton.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPanel.h"

#include <QColor>
#include <QString>

// The colour the VCL calls clMaroon.
inline constexpr QColor clMaroon(0x80, 0x00, 0x00);

namespace corvanta {

// How a label's text looks beyond the form's font.
struct LabelStyle {
    bool bold = false;
    bool underline = false;
    QColor color{};       // invalid: the form's text colour
    qreal pointSize = 0;  // 0: the form's size
};

// A label at (left, top), sized to its caption.
TLabel* makeLabel(QWidget* parent, const QString& caption, int left, int top, const LabelStyle& style = {});

// A button with its caption, at (left, top), of the given size.
TButton* makeButton(QWidget* parent, const QString& caption, int left, int top, int width, int height = 25);

// A panel aligned to an edge of its parent, `size` high (top, bottom) or wide (left, right); an
// alClient panel fills what the others leave and takes no size.
TPanel* makePanel(QWidget* parent, TAlign align, int size = 0);

}  // namespace corvanta
