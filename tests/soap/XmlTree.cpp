/*
 * Turns XML bytes into an XmlNode tree by recursive descent over QXmlStreamReader, keeping
 * namespaces, attributes, text and child order. parseXml reads the root and then drains the rest,
 * so errors after the root still throw. bodyContent applies that to a SOAP envelope and returns
 * the first element of its Body.
 */
#include "XmlTree.h"

#include <QXmlStreamReader>

#include <stdexcept>

namespace soaptest {
namespace {

XmlNode readElement(QXmlStreamReader& r) {
    XmlNode node;
    node.ns = r.namespaceUri().toString();
    node.name = r.name().toString();
    for (const QXmlStreamAttribute& a : r.attributes())
        node.attributes.insert("{" + a.namespaceUri().toString() + "}" + a.name().toString(), a.value().toString());
    while (!r.atEnd()) {
        r.readNext();
        // The recursive call consumes the child's end element, so this loop carries on at the
        // parent's level.
        if (r.isStartElement()) node.children.append(readElement(r));
        else if (r.isCharacters()) node.text += r.text();
        else if (r.isEndElement()) break;
    }
    return node;
}

}  // namespace

QStringList XmlNode::childNames() const {
    QStringList names;
    for (const XmlNode& c : children) names << c.name;
    return names;
}

const XmlNode* XmlNode::child(const QString& childName) const {
    for (const XmlNode& c : children)
        if (c.name == childName) return &c;
    return nullptr;
}

XmlNode parseXml(const QByteArray& xml) {
    QXmlStreamReader r(xml);
    if (!r.readNextStartElement()) throw std::runtime_error("no root element");
    XmlNode root = readElement(r);
    while (!r.atEnd()) r.readNext();
    // Errors found only while draining, such as junk after the root element, surface here.
    if (r.hasError()) throw std::runtime_error(r.errorString().toStdString());
    return root;
}

XmlNode bodyContent(const QByteArray& envelope) {
    const XmlNode root = parseXml(envelope);
    const XmlNode* body = root.child("Body");
    // Only local names are compared; the envelope's namespace is not checked.
    if (root.name != "Envelope" || !body || body->children.isEmpty()) throw std::runtime_error("no SOAP body content");
    return body->children.first();
}

}  // namespace soaptest
