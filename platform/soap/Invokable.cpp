/*
 * Runs calls of a registered interface through a THTTPRIO. The constructor copies the interface's
 * registered style into the caller's converter options. InvokeForText looks up the method, refuses
 * any style other than document SOAP 1.1 in UTF-8, writes the request, posts it and reads the
 * result element. InvokeForBytes decodes that result from base64.
 */
#include "platform/soap/Invokable.h"

#include "platform/soap/ESOAPError.h"
#include "platform/soap/InvokeRegistry.h"
#include "platform/soap/SoapMessage.h"

namespace {

// The interface is looked up again on each use, so a re-registered interface takes effect.
const corvanta::soap::InterfaceInfo& registered(const QString& iid) {
    const corvanta::soap::InterfaceInfo* info = InvRegistry().find(iid);
    if (!info) throw ESOAPError(QStringLiteral("The interface %1 is not registered").arg(iid));
    return *info;
}

void setFlag(TSOAPConvertOptions& options, TSOAPConvertOption option, bool on) { options.setFlag(option, on); }

}  // namespace

// Each of the three style flags is set or cleared to match the registration, overwriting the
// caller's own choice.
IInvokable::IInvokable(THTTPRIO& rio, const char* iid) : rio_(rio), iid_(QString::fromLatin1(iid)) {
    const TIntfInvokeOptions style = registered(iid_).options;
    setFlag(rio_.Converter.Options, soDocument, style.testFlag(ioDocument));
    setFlag(rio_.Converter.Options, soLiteralParams, style.testFlag(ioLiteral));
    setFlag(rio_.Converter.Options, soSOAP12, style.testFlag(ioSOAP12));
}

// The checks run before anything is written or sent, so an unsupported call raises an error
// without reaching the network.
QString IInvokable::InvokeForText(const QString& method, const QList<corvanta::soap::Argument>& args) {
    const corvanta::soap::InterfaceInfo& iface = registered(iid_);
    const corvanta::soap::MethodInfo* info = iface.method(method);
    if (!info) throw ESOAPError(QStringLiteral("The method %1 of %2 is not registered").arg(method, iface.name));
    // Only document-style SOAP 1.1 in UTF-8 is spoken.
    const TSOAPConvertOptions options = rio_.Converter.Options;
    // The options are read at call time, so changes made to Converter after construction count
    // here.
    if (!options.testFlag(soDocument) || options.testFlag(soSOAP12))
        throw ESOAPError(QStringLiteral("Only document-style SOAP 1.1 calls are supported"));
    // An empty encoding is accepted as UTF-8.
    if (!iface.encoding.isEmpty() && iface.encoding.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) != 0)
        throw ESOAPError(QStringLiteral("The encoding %1 is not supported").arg(iface.encoding));

    const QByteArray request = corvanta::soap::writeRequest(iface, *info, args);
    return corvanta::soap::readResult(rio_.Post(request, iface.soapAction), *info);
}

QByteArray IInvokable::InvokeForBytes(const QString& method, const QList<corvanta::soap::Argument>& args) {
    QByteArray base64 = InvokeForText(method, args).toLatin1();
    // Whitespace is removed because base64 text in XML may be wrapped over lines.
    base64.removeIf([](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
    // With AbortOnBase64DecodingErrors, any character outside base64 makes the result false, not
    // partial.
    auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) throw ESOAPError(QStringLiteral("The result of %1 is not base64 data").arg(method));
    return std::move(decoded.decoded);
}
