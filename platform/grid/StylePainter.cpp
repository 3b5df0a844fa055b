/*
 * Resolves the colours and font of one ViewPart from a style sheet. The part's own style is read
 * first; the row parts then fall back to the Content style. Each colour and each font attribute
 * (family, size, bold) is taken from the first style that sets it, and the font starts from a base
 * font. elideLines cuts each line of a text separately to a pixel width.
 */
#include "platform/grid/StylePainter.h"

#include <QStringList>

#include <algorithm>

namespace corvanta::grid {

namespace {

// The part names the sheet field to read. Any value outside the enumerators gives no style.
TcxStyle* styleOf(const TcxGridTableViewStyles& s, ViewPart part) {
    switch (part) {
    case ViewPart::Background: return s.Background;
    case ViewPart::Content: return s.Content;
    case ViewPart::ContentEven: return s.ContentEven;
    case ViewPart::ContentOdd: return s.ContentOdd;
    case ViewPart::FilterBox: return s.FilterBox;
    case ViewPart::IncSearch: return s.IncSearch;
    case ViewPart::Footer: return s.Footer;
    case ViewPart::Group: return s.Group;
    case ViewPart::GroupByBox: return s.GroupByBox;
    case ViewPart::Header: return s.Header;
    case ViewPart::Inactive: return s.Inactive;
    case ViewPart::Indicator: return s.Indicator;
    case ViewPart::Preview: return s.Preview;
    case ViewPart::Selection: return s.Selection;
    }
    return nullptr;
}

// Parts drawn over the cells: what they leave unset comes from the content style.
bool isRowPart(ViewPart part) {
    switch (part) {
    case ViewPart::ContentEven:
    case ViewPart::ContentOdd:
    case ViewPart::IncSearch:
    case ViewPart::Inactive:
    case ViewPart::Preview:
    case ViewPart::Selection:
        return true;
    default:
        return false;
    }
}

void take(PartLook& look, const TcxStyle* style) {
    if (!style) return;
    // Only unset values are filled, so the style read first wins.
    if (!look.background && style->Color) look.background = style->Color;
    if (!look.text && style->TextColor) look.text = style->TextColor;
}

// The flags persist across both calls, so the second style fills only what the first left. For
// example, own size 10 plus Content size 12 and bold gives size 10, bold.
void takeFont(QFont& font, const TcxStyle* style, bool& name, bool& size, bool& bold) {
    if (!style) return;
    if (!name && style->FontName) {
        font.setFamily(*style->FontName);
        name = true;
    }
    // A zero or negative size counts as unset and can still come from the fallback.
    if (!size && style->FontSize && *style->FontSize > 0) {
        font.setPointSize(*style->FontSize);
        size = true;
    }
    if (!bold && style->FontBold) {
        // An explicit false is applied too and also counts as set.
        font.setBold(*style->FontBold);
        bold = true;
    }
}

}  // namespace

QString elideLines(const QFontMetrics& metrics, QString text, int width) {
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));  // as item views hand multi-line text over
    QStringList lines = text.split(QLatin1Char('\n'));
    // A negative width is clamped to 0.
    for (QString& line : lines) line = metrics.elidedText(line, Qt::ElideRight, std::max(0, width));
    return lines.join(QLatin1Char('\n'));
}

PartLook resolvePart(const TcxGridTableViewStyleSheet* sheet, ViewPart part, const QFont& base) {
    PartLook look;
    look.font = base;
    if (!sheet) return look;
    const TcxStyle* own = styleOf(sheet->Styles, part);
    // Other parts get no fallback, so a Header without its own colour keeps the widget's look.
    const TcxStyle* general = isRowPart(part) ? sheet->Styles.Content : nullptr;
    take(look, own);
    take(look, general);
    bool name = false, size = false, bold = false;
    takeFont(look.font, own, name, size, bold);
    takeFont(look.font, general, name, size, bold);
    return look;
}

}  // namespace corvanta::grid
