#pragma once
// The registry of remotable types: each class's XML namespace and type name, its published
// properties and their element names. Fault classes (derived from ERemotableException) are
// found here by the element of a fault's detail.
#include "platform/soap/ERemotableException.h"
#include "platform/soap/Published.h"

#include <QHash>
#include <QList>
#include <QString>

#include <type_traits>
#include <typeindex>

enum TObjMultiOptions { ocDefault };

namespace corvanta::soap {

// A fault as read from the message, handed to the fault class that the registry finds.
struct FaultMessage {
    QString code;
    QString text;
    QString actor;
    QList<QPair<QString, QString>> detailFields;  // element name and text, in order
};

struct RemotableClass {
    std::type_index type = typeid(void);
    QString ns;
    QString name;
    QString extName;
    bool isScalar = false;
    TObjMultiOptions multiRef = ocDefault;
    PropertyList properties;
    QHash<QString, QString> externalPropNames;      // property name -> element name
    // Throws the fault as this class (set for fault classes only).
    void (*raise)(const RemotableClass& self, const FaultMessage& fault) = nullptr;

    QString xmlTypeName() const { return extName.isEmpty() ? name : extName; }
    QString elementName(const PropertyInfo& property) const {
        return externalPropNames.value(property.name, property.name);
    }
};

class RemotableClassRegistry {
public:
    // C must offer static PropertyList PublishedProperties(). Registering a class again
    // replaces its entry.
    template <class C>
    void RegisterXSClass(const QString& ns, const QString& name, const QString& extName = {},
                         bool isScalar = false, TObjMultiOptions multiRef = ocDefault) {
        RemotableClass c;
        c.type = typeid(C);
        c.ns = ns;
        c.name = name;
        c.extName = extName;
        c.isScalar = isScalar;
        c.multiRef = multiRef;
        c.properties = C::PublishedProperties();
        if constexpr (std::is_base_of_v<ERemotableException, C>) c.raise = &raiseAs<C>;
        add(std::move(c));
    }

    // optionText like [ExtName="message"] gives the property's element name.
    template <class C>
    void RegisterExternalPropName(const QString& propertyName, const QString& optionText) {
        registerExternalPropName(typeid(C), propertyName, optionText);
    }

    const RemotableClass* find(std::type_index type) const;
    // The fault class registered for a detail element of this namespace and type name.
    const RemotableClass* findFault(const QString& ns, const QString& xmlTypeName) const;
    const QList<RemotableClass>& classes() const { return classes_; }

private:
    template <class C>
    [[noreturn]] static void raiseAs(const RemotableClass& self, const FaultMessage& fault) {
        C e(fault.text);
        e.SetFaultCode(fault.code);
        e.SetFaultActor(fault.actor);
        fill(self, e, fault.detailFields);
        throw e;
    }
    // Writes each detail field into the property whose element it names; others are ignored.
    static void fill(const RemotableClass& self, Published& object, const QList<QPair<QString, QString>>& fields);
    void add(RemotableClass c);
    void registerExternalPropName(std::type_index type, const QString& propertyName, const QString& optionText);

    QList<RemotableClass> classes_;
};

}  // namespace corvanta::soap

corvanta::soap::RemotableClassRegistry& RemClassRegistry();
