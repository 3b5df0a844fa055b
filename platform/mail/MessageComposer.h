#pragma once
// Turns a TScMailMessage into what the SMTP transfer needs: the envelope (sender and every
// recipient, blind copies included) and the MIME content (headers, text body, file parts).
#include "platform/mail/MailHeaders.h"
#include "platform/mail/TScMailMessage.h"

#include <QByteArray>

#include <vector>

namespace corvanta::mail {

struct ComposedAttachment {
    QByteArray path;         // in the file system's encoding
    QByteArray disposition;  // Content-Disposition value
    QByteArray contentType;  // by the file's extension
};

struct ComposedMessage {
    QByteArray mailFrom;                 // "<addr>", or "<>" without a sender
    std::vector<QByteArray> recipients;  // "<addr>", To, CC and Bcc without repeats
    std::vector<QByteArray> headers;     // "Name: value" lines of the top-level part
    QByteArray body;                     // text lines joined by CRLF, in `bodyType`'s charset
    QByteArray bodyType;
    std::vector<ComposedAttachment> attachments;
};

// The media type of an attachment by its file's extension (case ignored): the workbooks and
// reports the program sends, and application/octet-stream for anything else.
QByteArray attachmentContentType(const QString& fileName);

// Throws EScError for an unusable address, a message without recipients or an attachment
// that is not a readable file.
ComposedMessage composeMessage(const TScMailMessage& message, TextCharset charset);

}  // namespace corvanta::mail
