/*
 * Builds a SOAP fault from its text, keeping the fault code and fault actor beside it.
 */
#include "platform/soap/ERemotableException.h"

ERemotableException::ERemotableException(const QString& message, const QString& faultCode,
                                         const QString& faultActor)
    : ESOAPError(message), faultCode_(faultCode), faultActor_(faultActor) {}
