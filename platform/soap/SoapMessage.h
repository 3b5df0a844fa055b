#pragma once
// SOAP 1.1 document/literal messages: the request envelope of one call, and the result or
// fault read back from the answer.
#include "platform/soap/HTTPRIO.h"
#include "platform/soap/InvokeRegistry.h"
#include "platform/soap/Invokable.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace corvanta::soap {

// <Envelope><Body><ns:method> with one element per parameter, in order. A text argument is
// always written; an object's element holds its stored properties in declaration order.
QByteArray writeRequest(const InterfaceInfo& iface, const MethodInfo& method, const QList<Argument>& args);

// The text of the result element: the child named like the method's return element, or the
// only child. A fault is raised as its registered class (else ERemotableException); an answer
// that is not SOAP, an HTTP error status and a response without a usable child raise ESOAPError.
QString readResult(const HttpReply& reply, const MethodInfo& method);

}  // namespace corvanta::soap
