/*
 * Posts one SOAP envelope over HTTP. The options of the web node become the request's timeouts,
 * certificate checking, Content-Type and SOAPAction header. The transfer itself is left to the
 * network layer, and its errors come back as ESOAPError.
 */
#include "platform/soap/HTTPRIO.h"

#include "platform/net/ENetError.h"
#include "platform/net/HttpTransfer.h"
#include "platform/soap/ESOAPError.h"

corvanta::soap::HttpReply THTTPRIO::Post(const QByteArray& envelope, const QString& soapAction) const {
    // A blank URL is refused before the call gate is entered.
    if (URL.trimmed().isEmpty()) throw ESOAPError(QStringLiteral("The SOAP caller has no URL"));
    // The lambda builds the error raised when the gate refuses a second call. The hold is kept for
    // the whole call, including the wait inside perform.
    const auto hold = callGate_.enter([this] {
        return ESOAPError(QStringLiteral("The SOAP caller for %1 is busy with another call")
                              .arg(corvanta::net::urlForMessages(URL)));
    });
    // The options are copied once so that every header decision uses the same set.
    const TSOAPInvokeOptions options = HTTPWebNode.InvokeOptions;

    corvanta::net::HttpRequestSpec spec;
    spec.method = "POST";
    spec.url = URL;
    spec.body = envelope;
    spec.connectTimeoutMs = HTTPWebNode.ConnectTimeout;
    spec.receiveTimeoutMs = HTTPWebNode.ReceiveTimeout;
    spec.verifyCertificates = !options.testFlag(soIgnoreInvalidCerts);
    spec.headers.append({QStringLiteral("Content-Type"), HTTPWebNode.UseUTF8InHeader
                                                             ? QStringLiteral("text/xml; charset=utf-8")
                                                             : QStringLiteral("text/xml")});
    if (!options.testFlag(soNoSOAPActionHeader)) {
        const bool bare = soapAction.isEmpty() && options.testFlag(soNoValueForEmptySOAPAction);
        // The action is sent in double quotes, or with no value when it is empty and
        // soNoValueForEmptySOAPAction is set.
        spec.headers.append({QStringLiteral("SOAPAction"), bare ? QString() : '"' + soapAction + '"'});
    }

    corvanta::net::ByteSink sink;
    try {
        const corvanta::net::HttpReplyHead head = corvanta::net::perform(spec, sink);
        // Any status is returned, including error statuses; a caller judges the answer by its
        // statusCode.
        return {head.statusCode, head.statusText, std::move(sink.bytes())};
    } catch (const ENetError& e) {
        // Network errors are turned into ESOAPError so that callers handle a single error type.
        throw ESOAPError(e.Message());
    }
}
