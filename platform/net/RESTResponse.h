#pragma once
// The reply to a REST request: status line and the body as text, decoded by the charset
// the reply declares (UTF-8 when it declares none).
#include <QString>

namespace corvanta::net {
class TextBodySink;
}

class TRESTResponse {
public:
    int StatusCode() const { return statusCode_; }
    const QString& StatusText() const { return statusText_; }
    const QString& Content() const { return content_; }

    // Forgets the previous reply.
    void Clear();

private:
    friend class TRESTRequest;
    friend class corvanta::net::TextBodySink;
    int statusCode_ = 0;
    QString statusText_;
    QString content_;
};
