/*
 * Builds one SOAP 1.1 request envelope from the registered interface and method, and reads the
 * answer back into the result text or a thrown fault. Objects are written through their registered
 * property lists. A fault's detail is matched against the remotable class registry to pick the
 * exception class that is thrown.
 */
#include "platform/soap/SoapMessage.h"

#include "platform/soap/ERemotableException.h"
#include "platform/soap/ESOAPError.h"
#include "platform/soap/RemotableRegistry.h"
#include "platform/rtl/ReplyQuote.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace corvanta::soap {
namespace {

const QString envelopeNs = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
const QString xsiNs = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
const QString xsdNs = QStringLiteral("http://www.w3.org/2001/XMLSchema");

// An unqualified element is written without a namespace, so it carries no prefix.
void startElement(QXmlStreamWriter& w, const QString& name, int flags, const QString& ns) {
    if (flags & IsUnqualified)
        w.writeStartElement(name);
    else
        w.writeStartElement(ns, name);
}

// typeid on the reference yields the most-derived type, because Published has a virtual
// destructor. A subclass must therefore be registered itself; registering only its base is not
// enough.
void writeObject(QXmlStreamWriter& w, const TRemotable& object, const QString& ns) {
    const RemotableClass* cls = RemClassRegistry().find(typeid(object));
    if (!cls) throw ESOAPError(QStringLiteral("The class %1 is not registered").arg(typeid(object).name()));
    for (const PropertyInfo& p : cls->properties) {
        // A property without a stored test is always written.
        if (p.stored && !p.stored(object)) continue;
        startElement(w, cls->elementName(p), p.flags, cls->ns.isEmpty() ? ns : cls->ns);
        // A property with no value, such as a date-time property holding no object, is written as
        // an empty element with xsi:nil="true".
        if (const std::optional<QString> text = p.read(object))
            w.writeCharacters(*text);
        else
            w.writeAttribute(xsiNs, QStringLiteral("nil"), QStringLiteral("true"));
        w.writeEndElement();
    }
}

// A non-200 status is reported first, because an error page that is not XML tells more by its
// status than by the parser error.
[[noreturn]] void notSoap(const QXmlStreamReader& r, const HttpReply& reply) {
    if (reply.statusCode != 200)
        throw ESOAPError(QStringLiteral("The server answered HTTP %1 %2").arg(reply.statusCode).arg(corvanta::QuoteReply(reply.statusText)));
    const QString why = r.hasError() ? QStringLiteral("%1 (line %2)").arg(r.errorString()).arg(r.lineNumber())
                                     : QStringLiteral("no SOAP envelope");
    throw ESOAPError(QStringLiteral("The answer is not a SOAP message: %1").arg(why));
}

// Reads up to the end of the document so that a broken tail is not taken for a result.
void expectWellFormedEnd(QXmlStreamReader& r) {
    while (!r.atEnd()) r.readNext();
    if (r.hasError())
        throw ESOAPError(QStringLiteral("The answer is not a SOAP message: %1 (line %2)")
                             .arg(r.errorString())
                             .arg(r.lineNumber()));
}

// Called with the reader on the Fault element. faultcode, faultstring and faultactor are matched
// by local name only. In detail, just the first child element chooses the exception class; its
// children become the fields, in order.
[[noreturn]] void raiseFault(QXmlStreamReader& r) {
    FaultMessage fault;
    QString detailNs;
    QString detailName;
    while (r.readNextStartElement()) {
        const QString name = r.name().toString();
        if (name == QLatin1String("detail")) {
            if (r.readNextStartElement()) {
                detailNs = r.namespaceUri().toString();
                detailName = r.name().toString();
                while (r.readNextStartElement()) {
                    const QString field = r.name().toString();
                    fault.detailFields.append({field, r.readElementText(QXmlStreamReader::IncludeChildElements)});
                }
                while (r.readNextStartElement()) r.skipCurrentElement();  // further detail entries
            }
        } else {
            // IncludeChildElements takes the text of nested markup too, so a structured fault
            // element does not stop the reading.
            const QString text = r.readElementText(QXmlStreamReader::IncludeChildElements);
            if (name == QLatin1String("faultcode")) fault.code = text.trimmed();
            else if (name == QLatin1String("faultstring")) fault.text = text;
            else if (name == QLatin1String("faultactor")) fault.actor = text;
        }
    }
    expectWellFormedEnd(r);
    // A fault without a faultstring shows its code as the message.
    if (fault.text.isEmpty()) fault.text = fault.code;
    fault.text = corvanta::QuoteReply(fault.text);
    // raise always throws, so the generic exception is only reached when no registered fault class
    // matches the detail element.
    if (const RemotableClass* cls = RemClassRegistry().findFault(detailNs, detailName)) cls->raise(*cls, fault);
    throw ERemotableException(fault.text, fault.code, fault.actor);
}

}  // namespace

// A wrong argument count is rejected before anything is written.
QByteArray writeRequest(const InterfaceInfo& iface, const MethodInfo& method, const QList<Argument>& args) {
    if (args.size() != method.params.size())
        throw ESOAPError(QStringLiteral("%1 takes %2 arguments, %3 given")
                             .arg(method.name)
                             .arg(method.params.size())
                             .arg(args.size()));
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument();
    // Prefixes are declared before the first element, so later elements in these namespaces reuse
    // them rather than prefixes the writer makes up.
    w.writeNamespace(envelopeNs, QStringLiteral("SOAP-ENV"));
    w.writeNamespace(xsdNs, QStringLiteral("xsd"));
    w.writeNamespace(xsiNs, QStringLiteral("xsi"));
    if (!iface.ns.isEmpty()) w.writeNamespace(iface.ns, QStringLiteral("ns1"));
    w.writeStartElement(envelopeNs, QStringLiteral("Envelope"));
    w.writeStartElement(envelopeNs, QStringLiteral("Body"));
    // The method element is always in the interface's namespace; only parameters may name their
    // own.
    w.writeStartElement(iface.ns, method.elementName());
    for (qsizetype i = 0; i < args.size(); ++i) {
        const ParamInfo& p = method.params[i];
        startElement(w, p.elementName(), p.flags, p.ns.isEmpty() ? iface.ns : p.ns);
        // An argument holds either text or a remotable object. Text is escaped by the writer.
        if (const auto* text = std::get_if<QString>(&args[i].value()))
            w.writeCharacters(*text);
        else
            writeObject(w, *std::get<const TRemotable*>(args[i].value()), iface.ns);
        w.writeEndElement();
    }
    // Closing the document also closes the method, Body and Envelope elements still open.
    w.writeEndDocument();
    return out;
}

// Walks Envelope, then Body, then its first child, then that child's children, rejecting each step
// that is missing.
QString readResult(const HttpReply& reply, const MethodInfo& method) {
    QXmlStreamReader r(reply.body);
    if (!r.readNextStartElement() || r.name() != QLatin1String("Envelope") || r.namespaceUri() != envelopeNs)
        notSoap(r, reply);
    bool inBody = false;
    // Header and any other elements before Body are skipped whole.
    while (r.readNextStartElement()) {
        if (r.name() == QLatin1String("Body") && r.namespaceUri() == envelopeNs) {
            inBody = true;
            break;
        }
        r.skipCurrentElement();
    }
    if (!inBody) notSoap(r, reply);
    // An empty Body is treated like an answer that is not SOAP.
    if (!r.readNextStartElement()) notSoap(r, reply);
    // Faults are checked before the HTTP status, because SOAP 1.1 sends a fault with status 500;
    // checking the status first would hide the fault.
    if (r.name() == QLatin1String("Fault") && r.namespaceUri() == envelopeNs) raiseFault(r);
    if (reply.statusCode != 200)
        throw ESOAPError(QStringLiteral("The server answered HTTP %1 %2").arg(reply.statusCode).arg(corvanta::QuoteReply(reply.statusText)));

    const QString responseName = r.name().toString();
    QList<QPair<QString, QString>> children;
    // readElementText fails on nested markup, and expectWellFormedEnd then turns that into
    // ESOAPError. Result children must therefore hold text only.
    while (r.readNextStartElement()) {
        const QString name = r.name().toString();
        children.append({name, r.readElementText()});
    }
    expectWellFormedEnd(r);
    if (children.isEmpty())
        throw ESOAPError(QStringLiteral("The response %1 has no result element").arg(responseName));
    // A single child is taken whatever its name. With several, e.g. a and return, the one named
    // like returnName wins.
    if (children.size() == 1) return children.first().second;
    for (const auto& [name, text] : children)
        if (name == method.returnName) return text;
    throw ESOAPError(
        QStringLiteral("The response %1 has several elements and none named %2").arg(responseName, method.returnName));
}

}  // namespace corvanta::soap
