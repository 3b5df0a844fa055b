/*
 * Builds header values as bytes. Short printable ASCII without "=?" goes out as it is; anything
 * else becomes base64 encoded words in the message's charset, cut into pieces that never split a
 * UTF-8 sequence and joined by CRLF-blank folds. Address headers put a quoted or encoded display
 * name before each addr-spec, and attachment names use a quoted filename or RFC 2231
 * percent-encoding.
 */
#include "platform/mail/MailHeaders.h"

#include <algorithm>

namespace corvanta::mail {
namespace {

// Longest value sent as is; longer ones are encoded so that they can be folded.
constexpr qsizetype kMaxPlainLength = 200;
// 42 bytes -> 56 base64 characters: every encoded word stays within RFC 2047's 75 characters.
constexpr qsizetype kBytesPerWord = 42;
// CRLF followed by a blank continues the header on the next line, so folded encoded words stay one
// header.
const QByteArray kFold = QByteArrayLiteral("\r\n ");

bool isPrintableAscii(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e) return false;
    return true;
}

bool isAtext(QChar c) {
    const char16_t u = c.unicode();
    if ((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9')) return true;
    return QStringView(u"!#$%&'*+-/=?^_`{|}~").contains(c);
}

// Splits encoded bytes into pieces that do not cut a UTF-8 sequence apart.
std::vector<QByteArray> splitForWords(const QByteArray& bytes, bool utf8) {
    std::vector<QByteArray> pieces;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = std::min(start + kBytesPerWord, bytes.size());
        // Backs end up over UTF-8 continuation bytes so each piece starts on a lead byte; with a
        // three-byte character at offsets 41 to 43, end moves from 42 to 41 and that character
        // opens the next piece. The end > start + 1 guard keeps at least one byte per piece, so
        // the loop always advances.
        if (utf8)
            while (end < bytes.size() && end > start + 1 && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80)
                --end;
        pieces.push_back(bytes.mid(start, end - start));
        start = end;
    }
    return pieces;
}

QByteArray encodedWords(const QString& text, TextCharset charset) {
    QByteArray out;
    for (const QByteArray& piece : splitForWords(charset.encode(text), charset.utf8)) {
        if (!out.isEmpty()) out += kFold;
        out += "=?" + charset.name() + "?B?" + piece.toBase64() + "?=";
    }
    return out;
}

QByteArray displayPhrase(const QString& name, TextCharset charset) {
    if (!isPrintableAscii(name) || name.contains(QStringLiteral("=?")) || name.size() > kMaxPlainLength)
        return encodedWords(name, charset);
    // Names made only of atext and blanks need no quoting; other names are quoted with a backslash
    // before " and \, and the cast to char keeps each character because the name passed the
    // printable-ASCII check.
    if (std::all_of(name.begin(), name.end(), [](QChar c) { return c == u' ' || isAtext(c); }))
        return name.toLatin1();
    QByteArray quoted = "\"";
    for (const QChar c : name) {
        if (c == u'"' || c == u'\\') quoted += '\\';
        quoted += static_cast<char>(c.unicode());
    }
    return quoted + "\"";
}

}  // namespace

QByteArray encodeUnstructured(const QString& text, TextCharset charset) {
    if (isPrintableAscii(text) && !text.contains(QStringLiteral("=?")) && text.size() <= kMaxPlainLength)
        return text.toLatin1();
    return encodedWords(text, charset);
}

QByteArray formatAddressHeader(const std::vector<MailAddress>& addresses, TextCharset charset) {
    QByteArray out;
    for (const MailAddress& a : addresses) {
        if (!out.isEmpty()) out += "," + kFold;
        // The addr-spec was checked to hold no blank, control character or bracket.
        const QByteArray spec = a.address.toUtf8();
        out += a.displayName.isEmpty() ? spec : displayPhrase(a.displayName, charset) + " <" + spec + ">";
    }
    return out;
}

QByteArray attachmentDisposition(const QString& name) {
    if (isPrintableAscii(name) && !name.contains(u'"') && !name.contains(u'\\') && name.size() <= kMaxPlainLength)
        return "attachment; filename=\"" + name.toLatin1() + "\"";
    // RFC 2231: every byte outside attr-char percent-encoded.
    return "attachment; filename*=UTF-8''" + name.toUtf8().toPercentEncoding("!#$&+^`|");
}

}  // namespace corvanta::mail
