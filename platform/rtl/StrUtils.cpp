/*
 * Small string helpers: quoting text in single quotes, and UTF-8 encoding into an array of exactly
 * the right size. Utf8Length sizes each UTF-16 unit, and Utf8Exact uses it twice, once to count
 * the bytes and once to write them.
 */
#include "platform/rtl/StrUtils.h"

QString QuotedStr(const QString& s) {
    QString out = s;
    // Each quote is doubled before the outer quotes are added, so it reads as one literal quote.
    out.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}

namespace {

// How a UTF-16 unit at text[i] is written: the bytes it takes (4 for a surrogate pair,
// which also takes the next unit; 1 for a lone surrogate, written '?').
int Utf8Length(const char16_t* text, qsizetype i, qsizetype n) {
    const char16_t c = text[i];
    if (c < 0x80) return 1;
    if (c < 0x800) return 2;
    if (!QChar::isSurrogate(c)) return 3;
    // Only a high surrogate followed by a low one counts as a pair; any other surrogate is written
    // as one '?'.
    if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(text[i + 1])) return 4;
    return 1;
}

}  // namespace

QByteArray Utf8Exact(QStringView text) {
    const char16_t* in = text.utf16();
    const qsizetype n = text.size();
    qsizetype size = 0;
    // The first pass sums the byte lengths so the array is allocated exactly once; both passes use
    // Utf8Length, so their sizes always agree.
    for (qsizetype i = 0; i < n;) {
        const int length = Utf8Length(in, i, n);
        size += length;
        i += length == 4 ? 2 : 1;
    }
    // Leaving the bytes uninitialized is fine because the second pass writes each of them.
    QByteArray out(size, Qt::Uninitialized);
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    for (qsizetype i = 0; i < n;) {
        const char32_t c = in[i];
        switch (Utf8Length(in, i, n)) {
        case 1:
            *o++ = QChar::isSurrogate(c) ? '?' : static_cast<unsigned char>(c);
            ++i;
            break;
        case 2:
            *o++ = static_cast<unsigned char>(0xC0 | (c >> 6));
            *o++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
            ++i;
            break;
        case 3:
            *o++ = static_cast<unsigned char>(0xE0 | (c >> 12));
            *o++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            *o++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
            ++i;
            break;
        default: {
            // This branch is reached only when Utf8Length found a valid pair, so in[i + 1] exists.
            const char32_t u = QChar::surrogateToUcs4(in[i], in[i + 1]);
            *o++ = static_cast<unsigned char>(0xF0 | (u >> 18));
            *o++ = static_cast<unsigned char>(0x80 | ((u >> 12) & 0x3F));
            *o++ = static_cast<unsigned char>(0x80 | ((u >> 6) & 0x3F));
            *o++ = static_cast<unsigned char>(0x80 | (u & 0x3F));
            i += 2;
        }
        }
    }
    return out;
}
