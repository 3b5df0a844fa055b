#pragma once
// The HTTP caller: posts SOAP 1.1 messages to URL and hands out invokable interfaces that
// call through it (rio.As<SomeInterface>()). The converter and invoke options are plain
// sets that callers may replace or clear before a call.
#include "platform/wait/CallGate.h"

#include <QByteArray>
#include <QFlags>
#include <QString>

#include <memory>

// Messages are always written document/literal in UTF-8. Of these options only soDocument
// and soSOAP12 change what a call does (the style a call requires); the others are kept
// as set.
enum TSOAPConvertOption {
    soSendMultiRefObj = 0x001,
    soTryAllSchema = 0x002,
    soRootRefNodesToBody = 0x004,
    soDocument = 0x008,
    soCacheMimeResponse = 0x010,
    soUTF8EncodeXML = 0x020,
    soLiteralParams = 0x040,
    soSOAP12 = 0x080,
};
Q_DECLARE_FLAGS(TSOAPConvertOptions, TSOAPConvertOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TSOAPConvertOptions)

enum TSOAPInvokeOption {
    soNoValueForEmptySOAPAction = 0x01,  // an empty action gives "SOAPAction:" with no value, not ""
    soIgnoreInvalidCerts = 0x02,         // server certificates are not checked
    soNoSOAPActionHeader = 0x04,         // no SOAPAction header at all
    soAutoCheckAccessPointViaUDDI = 0x08,  // kept for callers; there is no UDDI lookup
    soPickFirstClientCertificate = 0x10,   // kept for callers; no client certificate is sent
};
Q_DECLARE_FLAGS(TSOAPInvokeOptions, TSOAPInvokeOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TSOAPInvokeOptions)

namespace corvanta::soap {

struct SoapConverter {
    TSOAPConvertOptions Options = TSOAPConvertOptions(soSendMultiRefObj) | soTryAllSchema | soRootRefNodesToBody |
                                  soCacheMimeResponse | soUTF8EncodeXML;
};

struct HttpWebNode {
    TSOAPInvokeOptions InvokeOptions = TSOAPInvokeOptions(soIgnoreInvalidCerts) | soAutoCheckAccessPointViaUDDI;
    int ConnectTimeout = 0;  // milliseconds; 0: libcurl's own limit
    int ReceiveTimeout = 0;  // milliseconds without a byte of the answer; 0: no limit
    bool UseUTF8InHeader = true;  // Content-Type "text/xml; charset=utf-8" (else "text/xml")
};

struct HttpReply {
    int statusCode = 0;
    QString statusText;
    QByteArray body;
};

}  // namespace corvanta::soap

class THTTPRIO {
public:
    QString URL;
    corvanta::soap::SoapConverter Converter;
    corvanta::soap::HttpWebNode HTTPWebNode;

    // The interface T (registered in InvRegistry() under T::IID) calling through this
    // caller; the caller must outlive it. Sets the converter to the interface's style.
    template <class T>
    std::unique_ptr<T> As() {
        return std::make_unique<T>(*this);
    }

    // Posts one SOAP message with the given action and returns the answer whatever its
    // status. Raises ESOAPError with libcurl's text when no answer comes. A message posted
    // while another one waits on this caller (from an event handled during that wait) is
    // refused with ESOAPError "The SOAP caller for <URL> is busy with another call".
    corvanta::soap::HttpReply Post(const QByteArray& envelope, const QString& soapAction) const;

private:
    mutable corvanta::CallGate callGate_;
};
