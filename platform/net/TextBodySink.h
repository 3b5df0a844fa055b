#pragma once
// Decodes a reply body into a response's text while it arrives, so a large body is held
// once (as text) and never also as bytes.
#include "platform/net/HttpTransfer.h"
#include "platform/net/RESTResponse.h"

#include <QStringDecoder>

#include <optional>

namespace corvanta::net {

class TextBodySink : public HttpBodySink {
public:
    explicit TextBodySink(TRESTResponse& response) : response_(response) {}
    void begin(const HttpReplyHead& head) override;
    void append(const char* data, std::size_t size) override;

private:
    TRESTResponse& response_;
    std::optional<QStringDecoder> decoder_;
};

}  // namespace corvanta::net
