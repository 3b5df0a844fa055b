/*
 * Turns a TScMailMessage into a ComposedMessage. The address texts are parsed, then the envelope
 * sender and the deduplicated recipients from To, CC and Bcc are formed. After that the Date,
 * Message-ID, From, To, Cc and Subject headers are built, and the body lines are normalised to
 * CRLF in the chosen charset. Attachment files are only checked for readability here; their paths,
 * dispositions and types are passed on for the transfer.
 */
#include "platform/mail/MessageComposer.h"

#include "platform/mail/EScError.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QUuid>

namespace corvanta::mail {
namespace {

QByteArray envelopeAddress(const MailAddress& a) { return "<" + a.address.toUtf8() + ">"; }

QByteArray messageId(const std::vector<MailAddress>& from) {
    QString domain = QStringLiteral("localhost");
    // The Message-ID domain is the part after the sender's last @; with no sender it stays
    // localhost.
    if (!from.empty()) domain = from.front().address.section(u'@', -1);
    return "<" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + "@" + domain.toUtf8() + ">";
}

QByteArray bodyText(const QStringList& lines, TextCharset charset) {
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList normalised;
    // Each entry is split at any CRLF, CR or LF, so an entry holding "a\nb" becomes two lines and
    // no bare CR or LF reaches the body.
    for (const QString& line : lines) normalised << line.split(lineBreak);
    return charset.encode(normalised.join(QStringLiteral("\r\n")));
}

ComposedAttachment attachmentFor(const TScAttachment& a) {
    const QFileInfo info(a.FileName);
    if (!info.isFile() || !info.isReadable())
        throw EScError(QStringLiteral("Cannot read the attachment file %1").arg(a.FileName));
    return {QFile::encodeName(a.FileName), attachmentDisposition(a.Name), attachmentContentType(a.FileName)};
}

}  // namespace

QByteArray attachmentContentType(const QString& fileName) {
    const QString extension = QFileInfo(fileName).suffix().toLower();
    if (extension == u"xlsx") return QByteArrayLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
    if (extension == u"pdf") return QByteArrayLiteral("application/pdf");
    return QByteArrayLiteral("application/octet-stream");
}

ComposedMessage composeMessage(const TScMailMessage& message, TextCharset charset) {
    const std::vector<MailAddress> from = parseAddressList(message.From);
    if (from.size() > 1) throw EScError(QStringLiteral("A message has one sender: %1").arg(message.From));
    const std::vector<MailAddress> to = parseAddressList(message.ToAddress);
    const std::vector<MailAddress> cc = parseAddressList(message.CC);
    const std::vector<MailAddress> bcc = parseAddressList(message.Bcc);

    ComposedMessage out;
    // Without a From address the envelope sender is the null path <>, and no From header is
    // written.
    out.mailFrom = from.empty() ? QByteArrayLiteral("<>") : envelopeAddress(from.front());
    QSet<QString> seen;
    // Recipients are deduplicated case-insensitively in the order To, CC, Bcc, and the first
    // spelling seen is kept, so Ana@x in To and ana@x in Bcc give one envelope entry.
    for (const auto* list : {&to, &cc, &bcc})
        for (const MailAddress& a : *list)
            if (!seen.contains(a.address.toLower())) {
                seen.insert(a.address.toLower());
                out.recipients.push_back(envelopeAddress(a));
            }
    if (out.recipients.empty()) throw EScError(QStringLiteral("The message has no recipient"));

    out.headers.push_back("Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1());
    out.headers.push_back("Message-ID: " + messageId(from));
    if (!from.empty()) out.headers.push_back("From: " + formatAddressHeader(from, charset));
    if (!to.empty()) out.headers.push_back("To: " + formatAddressHeader(to, charset));
    if (!cc.empty()) out.headers.push_back("Cc: " + formatAddressHeader(cc, charset));
    out.headers.push_back("Subject: " + encodeUnstructured(message.Subject, charset));

    out.body = bodyText(message.Body, charset);
    out.bodyType = "text/plain; charset=" + charset.name();
    for (const TScAttachment& a : message.Attachments) out.attachments.push_back(attachmentFor(a));
    return out;
}

}  // namespace corvanta::mail
