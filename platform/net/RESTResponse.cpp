/*
 * Clears a response and fills in its text as the body arrives. TextBodySink picks a decoder in
 * begin and decodes each chunk straight into the response's content in append.
 */
#include "platform/net/RESTResponse.h"

#include "platform/net/ENetError.h"
#include "platform/net/TextBodySink.h"

void TRESTResponse::Clear() {
    statusCode_ = 0;
    statusText_.clear();
    content_.clear();
}

namespace corvanta::net {

void TextBodySink::begin(const HttpReplyHead& head) {
    const QByteArray charset = charsetOf(head.contentType);
    decoder_.emplace(charset.isEmpty() ? QByteArray("UTF-8") : charset);
    if (!decoder_->isValid())
        throw ENetError(QStringLiteral("The reply is in the unknown character set \"%1\"").arg(QString::fromLatin1(charset)));
    response_.content_.clear();
    // Room for the whole text up front: growing a large text would copy it.
    if (head.contentLength > 0) response_.content_.reserve(decoder_->requiredSpace(head.contentLength) + 64);
}

void TextBodySink::append(const char* data, std::size_t size) {
    QString& text = response_.content_;
    const qsizetype used = text.size();
    // The text is grown by the decoder's upper bound, decoded into that space, and then cut to
    // what was written; the decoder carries a multi-byte character split across chunks into the
    // next call.
    text.resize(used + decoder_->requiredSpace(static_cast<qsizetype>(size)));
    QChar* end = decoder_->appendToBuffer(text.data() + used, QByteArrayView(data, static_cast<qsizetype>(size)));
    text.resize(end - text.constData());
}

}  // namespace corvanta::net
