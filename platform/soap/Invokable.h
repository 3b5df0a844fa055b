#pragma once
// Base of the client side of an invokable interface. A derived interface class declares
// static IID and Name, takes THTTPRIO& in its constructor, and implements each method as
// one Invoke... call with the method's registered name and its arguments in order; the
// registry says how each goes on the wire.
#include "platform/soap/HTTPRIO.h"
#include "platform/soap/Remotable.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <variant>

namespace corvanta::soap {

// One argument of a call: a text, or a remotable object written with its stored properties.
class Argument {
public:
    Argument(const QString& text) : value_(text) {}
    Argument(const TRemotable& object) : value_(&object) {}
    const std::variant<QString, const TRemotable*>& value() const { return value_; }

private:
    std::variant<QString, const TRemotable*> value_;
};

}  // namespace corvanta::soap

class IInvokable {
public:
    virtual ~IInvokable() = default;
    IInvokable(const IInvokable&) = delete;
    IInvokable& operator=(const IInvokable&) = delete;

protected:
    // Raises ESOAPError when the interface is not registered; sets the caller's converter
    // options to the registered style (document, literal, SOAP 1.2 on or off).
    IInvokable(THTTPRIO& rio, const char* iid);

    // Call the method and return its result element: as text, or decoded from base64.
    QString InvokeForText(const QString& method, const QList<corvanta::soap::Argument>& args);
    QByteArray InvokeForBytes(const QString& method, const QList<corvanta::soap::Argument>& args);

private:
    THTTPRIO& rio_;
    QString iid_;
};
