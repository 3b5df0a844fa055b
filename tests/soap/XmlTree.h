#pragma once
// A received XML document as a small tree, so tests can state which elements were sent,
// in which namespace and order.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace soaptest {

struct XmlNode {
    QString ns;
    QString name;
    QMap<QString, QString> attributes;  // "{ns}name" -> value
    QString text;
    QList<XmlNode> children;

    QStringList childNames() const;
    const XmlNode* child(const QString& childName) const;
};

// The root element; throws std::runtime_error when the bytes are not well-formed XML.
XmlNode parseXml(const QByteArray& xml);

// The first element inside the SOAP Body of an envelope.
XmlNode bodyContent(const QByteArray& envelope);

}  // namespace soaptest
