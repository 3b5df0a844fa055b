#pragma once
// Objects whose properties travel in SOAP messages describe those properties once, in
// declaration order; the message writer and reader work from that description alone.
#include "platform/soap/XSDateTime.h"
#include "platform/soap/XSValues.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace corvanta::soap {

// Element flags of properties, parameters and results (they add up).
enum ElementFlags : int {
    IsOptional = 1,     // minimum occurrence 0
    IsNillable = 4,     // may be sent as xsi:nil
    IsUnqualified = 8,  // written without a namespace prefix
};

// Base of everything that carries published properties: remotable objects and fault exceptions.
class Published {
public:
    virtual ~Published() = default;
};

struct PropertyInfo {
    QString name;
    int flags = 0;
    // The value as XML text; no value for a date-time property that holds no object (sent nil).
    std::function<std::optional<QString>(const Published&)> read;
    // Takes a value from XML text (a fault's detail); raises ESOAPError for text that is not of the type.
    std::function<void(Published&, const QString&)> write;
    // Whether the property goes into a message.
    std::function<bool(const Published&)> stored;
};
using PropertyList = QList<PropertyInfo>;

// Builds the property list of class C from its getters, setters and stored tests.
template <class C>
class PropertyTable {
public:
    using Stored = bool (C::*)() const;

    PropertyTable& Property(const QString& name, int flags, QString (C::*get)() const,
                            void (C::*set)(const QString&), Stored stored) {
        return add(name, flags, [get](const C& o) { return std::optional<QString>((o.*get)()); },
                   [set](C& o, const QString& text) { (o.*set)(text); }, stored);
    }
    PropertyTable& Property(const QString& name, int flags, bool (C::*get)() const, void (C::*set)(bool),
                            Stored stored) {
        return add(name, flags, [get](const C& o) { return std::optional<QString>(xsBoolean((o.*get)())); },
                   [set](C& o, const QString& text) { (o.*set)(parseXsBoolean(text)); }, stored);
    }
    PropertyTable& Property(const QString& name, int flags, double (C::*get)() const, void (C::*set)(double),
                            Stored stored) {
        return add(name, flags, [get](const C& o) { return std::optional<QString>(xsDouble((o.*get)())); },
                   [set](C& o, const QString& text) { (o.*set)(parseXsDouble(text)); }, stored);
    }
    PropertyTable& Property(const QString& name, int flags, TXSDateTime* (C::*get)() const,
                            void (C::*set)(std::unique_ptr<TXSDateTime>), Stored stored) {
        return add(
            name, flags,
            [get](const C& o) {
                const TXSDateTime* value = (o.*get)();
                return value ? std::optional<QString>(value->XSText()) : std::nullopt;
            },
            [set](C& o, const QString& text) { (o.*set)(std::make_unique<TXSDateTime>(text)); }, stored);
    }

    PropertyList list() const { return list_; }

private:
    template <class Read, class Write>
    PropertyTable& add(const QString& name, int flags, Read read, Write write, Stored stored) {
        list_.append(PropertyInfo{
            name, flags, [read](const Published& o) { return read(static_cast<const C&>(o)); },
            [write](Published& o, const QString& text) { write(static_cast<C&>(o), text); },
            [stored](const Published& o) { return (static_cast<const C&>(o).*stored)(); }});
        return *this;
    }

    PropertyList list_;
};

}  // namespace corvanta::soap
