#pragma once
// Turns a style sheet entry into concrete colours and fonts for one part of a view.
#include "platform/grid/GridStyles.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QString>

#include <optional>

namespace corvanta::grid {

enum class ViewPart {
    Background, Content, ContentEven, ContentOdd, FilterBox, IncSearch, Footer,
    Group, GroupByBox, Header, Inactive, Indicator, Preview, Selection,
};

// The values a part ends up with; unset ones leave the widget's own look.
struct PartLook {
    std::optional<QColor> background;
    std::optional<QColor> text;
    QFont font;
};

// Room left and right of a header caption, together.
inline constexpr int headerCaptionPadding = 8;

// The text as painted into `width` pixels: each line (split at line feeds and line separators,
// joined with line feeds) that is wider ends in an elision mark, so that a cut number never
// reads as a smaller one.
QString elideLines(const QFontMetrics& metrics, QString text, int width);

// The part's style, with unset values taken from Content for the row parts; the font
// starts from base. A null sheet gives the base font and no colours.
PartLook resolvePart(const TcxGridTableViewStyleSheet* sheet, ViewPart part, const QFont& base);

}  // namespace corvanta::grid
