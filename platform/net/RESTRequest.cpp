/*
 * Builds an HttpRequestSpec from a TRESTRequest and its client, runs it through perform with a
 * TextBodySink that decodes into the response, and then stores the status. Execute holds the
 * client's call gate for the whole exchange.
 */
#include "platform/net/RESTRequest.h"

#include "platform/net/ENetError.h"
#include "platform/net/HttpTransfer.h"
#include "platform/net/TextBodySink.h"
#include "platform/rtl/ReplyQuote.h"

#include <algorithm>

namespace {

using corvanta::net::RequestParam;

// Only form fields are joined, with no encoding: fields a=1 and b=x y give "a=1&b=x y", and no
// fields give an empty body.
QByteArray formBody(const QList<RequestParam>& params) {
    QByteArray body;
    for (const RequestParam& p : params) {
        if (p.kind != RequestParam::Kind::FormField) continue;
        if (!body.isEmpty()) body += '&';
        body += p.name.toUtf8() + '=' + p.value.toUtf8();
    }
    return body;
}

bool hasFormFields(const QList<RequestParam>& params) {
    for (const RequestParam& p : params)
        if (p.kind == RequestParam::Kind::FormField) return true;
    return false;
}

}  // namespace

QString TRESTRequest::FullURL() const {
    QString base = Client ? Client->BaseURL : QString();
    QString resource = Resource;
    if (base.endsWith('/')) base.chop(1);
    if (resource.startsWith('/')) resource.remove(0, 1);
    return resource.isEmpty() ? base : base + '/' + resource;
}

void TRESTRequest::Execute() {
    if (!Client || !Response) throw ENetError(QStringLiteral("The REST request has no client or no response"));
    // The lambda supplies the error that is raised when another request already holds the gate.
    const auto hold = Client->callGate().enter([this] {
        return ENetError(QStringLiteral("The REST client for %1 is busy with another request")
                             .arg(corvanta::net::urlForMessages(Client->BaseURL)));
    });
    const QList<RequestParam>& params = Params.items();

    corvanta::net::HttpRequestSpec spec;
    spec.url = FullURL();
    spec.connectTimeoutMs = Client->ConnectTimeout;
    spec.receiveTimeoutMs = Client->ReadTimeout;
    for (const RequestParam& p : params)
        if (p.kind == RequestParam::Kind::Header) spec.headers.append({p.name, p.value});
    if (Method == rmPOST) {
        spec.method = "POST";
        const bool typeGiven = std::any_of(spec.headers.begin(), spec.headers.end(), [](const auto& h) {
            return h.name.compare(QStringLiteral("Content-Type"), Qt::CaseInsensitive) == 0;
        });
        // A Content-Type given as a header, in any letter case, is kept; otherwise the form type
        // is added.
        if (!typeGiven)
            spec.headers.append({QStringLiteral("Content-Type"), QStringLiteral("application/x-www-form-urlencoded")});
        spec.body = formBody(params);
    } else if (hasFormFields(params)) {
        throw ENetError(QStringLiteral("Form fields are sent only with POST"));
    }

    Response->Clear();
    corvanta::net::TextBodySink sink(*Response);
    const corvanta::net::HttpReplyHead head = corvanta::net::perform(spec, sink);
    // The status is stored before the 500 check, so a caller that catches that error still finds
    // the code and reason in the response.
    Response->statusCode_ = head.statusCode;
    Response->statusText_ = head.statusText;
    if (head.statusCode >= 500)
        throw ENetError(QStringLiteral("The server failed the request: %1 %2").arg(head.statusCode).arg(corvanta::QuoteReply(head.statusText)));
}
