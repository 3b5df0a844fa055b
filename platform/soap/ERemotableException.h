#pragma once
// A SOAP fault returned by the server: the message is the fault text. A service's own fault
// class derives from it and publishes the properties of its fault detail.
#include "platform/soap/ESOAPError.h"
#include "platform/soap/Published.h"

class ERemotableException : public ESOAPError, public corvanta::soap::Published {
public:
    explicit ERemotableException(const QString& message, const QString& faultCode = {},
                                 const QString& faultActor = {});

    const QString& FaultCode() const { return faultCode_; }
    const QString& FaultActor() const { return faultActor_; }
    void SetFaultCode(const QString& code) { faultCode_ = code; }
    void SetFaultActor(const QString& actor) { faultActor_ = actor; }

    static corvanta::soap::PropertyList PublishedProperties() { return {}; }

private:
    QString faultCode_;
    QString faultActor_;
};
