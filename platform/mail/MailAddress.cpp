/*
 * Parses a user-typed address list. splitTopLevel cuts the text at commas and semicolons that lie
 * outside double quotes and angle brackets. parseOne then trims each piece, separates an optional
 * display name from the addr-spec in angle brackets, unquotes the name and checks both parts.
 * Blank pieces are dropped, and the first unusable piece aborts the whole list with an EScError
 * that quotes that entry.
 */
#include "platform/mail/MailAddress.h"

#include "platform/mail/EScError.h"

#include <QStringList>

namespace corvanta::mail {
namespace {

QStringList splitTopLevel(const QString& text) {
    QStringList items;
    QString current;
    bool inQuotes = false;
    bool inAngle = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Inside quotes a backslash and the character after it are copied as a pair, so an escaped
        // quote does not end the quoted part.
        if (inQuotes && c == u'\\' && i + 1 < text.size()) {
            current += c;
            current += text[++i];
            continue;
        }
        // A quote inside angle brackets is plain text; for example "Pop, Ana" <a@b>, c@d gives two
        // items because the first comma is quoted.
        if (c == u'"' && !inAngle) inQuotes = !inQuotes;
        else if (c == u'<' && !inQuotes) inAngle = true;
        else if (c == u'>' && !inQuotes) inAngle = false;
        else if ((c == u',' || c == u';') && !inQuotes && !inAngle) {
            items << current;
            current.clear();
            continue;
        }
        current += c;
    }
    items << current;
    return items;
}

QString unquote(const QString& phrase) {
    if (phrase.size() < 2 || !phrase.startsWith(u'"') || !phrase.endsWith(u'"')) return phrase;
    QString out;
    const QString inner = phrase.mid(1, phrase.size() - 2);
    for (qsizetype i = 0; i < inner.size(); ++i) {
        // Drops each escaping backslash and keeps the character after it; a lone trailing
        // backslash is kept as it is.
        if (inner[i] == u'\\' && i + 1 < inner.size()) ++i;
        out += inner[i];
    }
    return out;
}

// An addr-spec must stay one token in "MAIL FROM:<...>" and "RCPT TO:<...>".
bool isUsableAddrSpec(const QString& a) {
    if (a.isEmpty() || !a.contains(u'@')) return false;
    for (const QChar c : a) {
        const char16_t u = c.unicode();
        if (u <= 0x20 || u == 0x7f || u == u'<' || u == u'>' || u == u',' || u == u';' || u == u'"' ||
            u == u'\\' || u == u'(' || u == u')' || u == u'[' || u == u']')
            return false;
    }
    return true;
}

// A display name is one line; unquoted it holds none of the characters that delimit addresses.
bool isUsableDisplayName(const QString& raw, const QString& name) {
    // A quoted name may hold the address delimiters; only control characters are refused for it.
    const bool quoted = raw.startsWith(u'"');
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7f) return false;
        if (!quoted && QStringView(u"@:<>\"\\[]").contains(c)) return false;
    }
    return true;
}

[[noreturn]] void invalid(const QString& entry) {
    throw EScError(QStringLiteral("Invalid e-mail address: %1").arg(entry.simplified()));
}

MailAddress parseOne(const QString& entry) {
    const QString trimmed = entry.trimmed();
    MailAddress result;
    const qsizetype open = trimmed.lastIndexOf(u'<');  // an addr-spec holds no "<", a quoted name may
    if (open < 0) {
        result.address = trimmed;
    } else {
        const qsizetype close = trimmed.indexOf(u'>', open);
        // The closing bracket must be the last character, so trailing text such as "<a@b> x" is
        // rejected.
        if (close < 0 || close != trimmed.size() - 1) invalid(entry);
        const QString rawName = trimmed.left(open).trimmed();
        result.displayName = unquote(rawName);
        if (!isUsableDisplayName(rawName, result.displayName)) invalid(entry);
        result.address = trimmed.mid(open + 1, close - open - 1).trimmed();
    }
    if (!isUsableAddrSpec(result.address)) invalid(entry);
    return result;
}

}  // namespace

std::vector<MailAddress> parseAddressList(const QString& text) {
    std::vector<MailAddress> list;
    for (const QString& item : splitTopLevel(text)) {
        if (item.trimmed().isEmpty()) continue;
        list.push_back(parseOne(item));
    }
    return list;
}

}  // namespace corvanta::mail
