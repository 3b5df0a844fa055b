/*
 * Keeps the registered remotable classes in a list, one entry per C++ type. The header templates
 * fill each entry. SOAP message code looks classes up by type when writing them and, for faults,
 * by detail namespace and type name when reading them.
 */
#include "platform/soap/RemotableRegistry.h"

#include "platform/soap/OptionText.h"

#include <algorithm>

namespace corvanta::soap {

// A type registered again keeps its place in the list, but every field is replaced, including its
// external property names.
void RemotableClassRegistry::add(RemotableClass c) {
    for (RemotableClass& existing : classes_) {
        if (existing.type == c.type) {
            existing = std::move(c);
            return;
        }
    }
    classes_.append(std::move(c));
}

const RemotableClass* RemotableClassRegistry::find(std::type_index type) const {
    for (const RemotableClass& c : classes_)
        if (c.type == type) return &c;
    return nullptr;
}

// Only classes with a raise function take part, and the name compared is extName when one was
// given, else name.
const RemotableClass* RemotableClassRegistry::findFault(const QString& ns, const QString& xmlTypeName) const {
    for (const RemotableClass& c : classes_)
        if (c.raise && c.ns == ns && c.xmlTypeName() == xmlTypeName) return &c;
    return nullptr;
}

// Must follow RegisterXSClass of the same type. An unknown class, an unpublished property or an
// option text without ExtName raises ESOAPError and changes nothing.
void RemotableClassRegistry::registerExternalPropName(std::type_index type, const QString& propertyName,
                                                      const QString& optionText) {
    for (RemotableClass& c : classes_) {
        if (c.type != type) continue;
        const bool known = std::any_of(c.properties.begin(), c.properties.end(),
                                       [&](const PropertyInfo& p) { return p.name == propertyName; });
        if (!known)
            throw ESOAPError(QStringLiteral("%1 has no published property %2").arg(c.name, propertyName));
        const QString extName = optionValue(optionText, QStringLiteral("ExtName"));
        if (extName.isEmpty()) throw ESOAPError(QStringLiteral("No ExtName in \"%1\"").arg(optionText));
        c.externalPropNames.insert(propertyName, extName);
        return;
    }
    throw ESOAPError(QStringLiteral("The class of property %1 is not registered").arg(propertyName));
}

// A field goes to the first property whose element name matches, so an external name takes the
// place of the property name.
void RemotableClassRegistry::fill(const RemotableClass& self, Published& object,
                                  const QList<QPair<QString, QString>>& fields) {
    for (const auto& [element, text] : fields) {
        for (const PropertyInfo& p : self.properties) {
            if (self.elementName(p) != element) continue;
            try {
                p.write(object, text);
            } catch (const ESOAPError&) {
                // A detail value of the wrong type must not hide the fault itself.
            }
            break;
        }
    }
}

}  // namespace corvanta::soap

// A function-local static, built on the first call, so registrations made from other static
// initialisers find it ready.
corvanta::soap::RemotableClassRegistry& RemClassRegistry() {
    static corvanta::soap::RemotableClassRegistry registry;
    return registry;
}
