/*
 * Records invokable interfaces, their methods and their parameters for lookup when calls are
 * built. Entries are found by iid, ignoring case, and methods and parameters by exact name. An
 * interface must be registered before its methods, and a method before its parameters, or an
 * ESOAPError is raised. The single registry comes from InvRegistry.
 */
#include "platform/soap/InvokeRegistry.h"

#include "platform/soap/ESOAPError.h"
#include "platform/soap/OptionText.h"

namespace corvanta::soap {

const MethodInfo* InterfaceInfo::method(const QString& methodName) const {
    // Matches names with case, and returns the first match.
    for (const MethodInfo& m : methods)
        if (m.name == methodName) return &m;
    return nullptr;
}

const InterfaceInfo* InvokableRegistry::find(const QString& iid) const {
    // Iids are compared without case, so "{ABC…}" and "{abc…}" are one entry.
    for (const InterfaceInfo& i : interfaces_)
        if (i.iid.compare(iid, Qt::CaseInsensitive) == 0) return &i;
    return nullptr;
}

// The same lookup as find, but it raises an error so that the register calls can rely on the entry
// existing.
InterfaceInfo& InvokableRegistry::entry(const QString& iid) {
    for (InterfaceInfo& i : interfaces_)
        if (i.iid.compare(iid, Qt::CaseInsensitive) == 0) return i;
    throw ESOAPError(QStringLiteral("The interface %1 is not registered").arg(iid));
}

void InvokableRegistry::registerInterface(const QString& iid, const QString& name, const QString& ns,
                                          const QString& encoding, const QString& documentation,
                                          const QString& extName) {
    InterfaceInfo info;
    info.iid = iid;
    info.name = name;
    info.ns = ns;
    info.encoding = encoding;
    info.documentation = documentation;
    info.extName = extName;
    // ioHasNamespace is derived from ns being non-empty and cannot be set by the caller.
    if (!ns.isEmpty()) info.options |= ioHasNamespace;
    for (InterfaceInfo& existing : interfaces_) {
        if (existing.iid.compare(iid, Qt::CaseInsensitive) == 0) {
            // Registering an iid again replaces the whole entry, its methods included, so its
            // methods must be registered again after it.
            existing = info;
            return;
        }
    }
    interfaces_.append(info);
}

void InvokableRegistry::registerMethod(const QString& iid, const QString& method, const QString& extName,
                                       const QString& optionText, int flags) {
    InterfaceInfo& i = entry(iid);
    MethodInfo m;
    m.name = method;
    m.extName = extName;
    m.flags = flags;
    // The ReturnName option overrides the default return name only when it has a value.
    const QString returnName = optionValue(optionText, QStringLiteral("ReturnName"));
    if (!returnName.isEmpty()) m.returnName = returnName;
    // The result takes the return name so that registerParam can recognise that name as the
    // result.
    m.result.name = m.returnName;
    for (MethodInfo& existing : i.methods) {
        if (existing.name == method) {
            // Registering a method again also drops any parameters already registered for it.
            existing = m;
            return;
        }
    }
    i.methods.append(m);
}

void InvokableRegistry::registerParam(const QString& iid, const QString& method, const QString& param,
                                      const QString& extName, const QString& ns, int flags) {
    InterfaceInfo& i = entry(iid);
    for (MethodInfo& m : i.methods) {
        if (m.name != method) continue;
        const ParamInfo p{param, extName, ns, flags};
        // A parameter with the return name describes the result, not an argument.
        if (param == m.returnName) {
            m.result = p;
            return;
        }
        for (ParamInfo& existing : m.params) {
            if (existing.name == param) {
                existing = p;
                return;
            }
        }
        // New parameters are appended in the order they are registered.
        m.params.append(p);
        return;
    }
    throw ESOAPError(QStringLiteral("The method %1 of %2 is not registered").arg(method, i.name));
}

}  // namespace corvanta::soap

// Built on first use, so registrations made from static initialisers in other files find it ready
// whatever the order of initialisation.
corvanta::soap::InvokableRegistry& InvRegistry() {
    static corvanta::soap::InvokableRegistry registry;
    return registry;
}
