#pragma once
// Header values that cannot break out of their header line: anything beyond plain printable
// ASCII (non-ASCII letters, CR, LF and other control characters) goes out as RFC 2047 encoded
// words, so a value never adds a header line of its own.
#include "platform/mail/MailAddress.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace corvanta::mail {

// The character set of a message's texts: UTF-8, or ISO-8859-1 for clients that ask for no UTF-8.
struct TextCharset {
    bool utf8 = true;
    QByteArray name() const { return utf8 ? QByteArrayLiteral("UTF-8") : QByteArrayLiteral("ISO-8859-1"); }
    QByteArray encode(const QString& text) const { return utf8 ? text.toUtf8() : text.toLatin1(); }
};

// An unstructured header value (Subject): as is when it is short printable ASCII, else encoded words.
QByteArray encodeUnstructured(const QString& text, TextCharset charset);

// An address header value ("From", "To", "Cc"): display names quoted or encoded, addresses folded
// one per line.
QByteArray formatAddressHeader(const std::vector<MailAddress>& addresses, TextCharset charset);

// The Content-Disposition value of a file attachment shown under `name` (RFC 2231 when needed).
QByteArray attachmentDisposition(const QString& name);

}  // namespace corvanta::mail
