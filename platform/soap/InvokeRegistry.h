#pragma once
// The registry of invokable interfaces: for each interface (found by its identifier) the
// service namespace, encoding, default SOAP action and invoke options, and for each method
// its parameters in order with their element names and flags (see ElementFlags).
// An interface type T offers static IID and Name strings.
#include "platform/soap/Published.h"

#include <QFlags>
#include <QList>
#include <QString>

enum TIntfInvokeOption {
    ioDocument = 0x01,              // document style (else RPC)
    ioLiteral = 0x02,               // literal parameters
    ioHasDefaultSOAPAction = 0x04,  // a default SOAP action was registered
    ioHasNamespace = 0x08,          // the interface has a namespace of its own
    ioSOAP12 = 0x10,                // SOAP 1.2 envelopes
};
Q_DECLARE_FLAGS(TIntfInvokeOptions, TIntfInvokeOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TIntfInvokeOptions)

namespace corvanta::soap {

struct ParamInfo {
    QString name;
    QString extName;
    QString ns;
    int flags = 0;

    QString elementName() const { return extName.isEmpty() ? name : extName; }
};

struct MethodInfo {
    QString name;
    QString extName;
    QString returnName = QStringLiteral("return");
    int flags = 0;
    QList<ParamInfo> params;  // in call order
    ParamInfo result;

    QString elementName() const { return extName.isEmpty() ? name : extName; }
};

struct InterfaceInfo {
    QString iid;
    QString name;
    QString ns;
    QString encoding;
    QString documentation;
    QString extName;
    QString soapAction;
    TIntfInvokeOptions options;
    QList<MethodInfo> methods;

    const MethodInfo* method(const QString& methodName) const;
};

class InvokableRegistry {
public:
    template <class T>
    void RegisterInterface(const QString& ns, const QString& encoding, const QString& documentation = {},
                           const QString& extName = {}) {
        registerInterface(QString::fromLatin1(T::IID), QString::fromLatin1(T::Name), ns, encoding, documentation,
                          extName);
    }
    template <class T>
    void RegisterDefaultSOAPAction(const QString& action) {
        entry(QString::fromLatin1(T::IID)).soapAction = action;
        entry(QString::fromLatin1(T::IID)).options |= ioHasDefaultSOAPAction;
    }
    // Adds to the interface's options.
    template <class T>
    void RegisterInvokeOptions(TIntfInvokeOptions options) {
        entry(QString::fromLatin1(T::IID)).options |= options;
    }
    // optionText may give [ReturnName="..."], the element of the result. Registering a
    // method again starts it afresh.
    template <class T>
    void RegisterMethodInfo(const QString& method, const QString& extName, const QString& optionText, int flags) {
        registerMethod(QString::fromLatin1(T::IID), method, extName, optionText, flags);
    }
    // Parameters are registered in call order; the one named like the method's return
    // element describes the result.
    template <class T>
    void RegisterParamInfo(const QString& method, const QString& param, const QString& extName, const QString& ns,
                           int flags) {
        registerParam(QString::fromLatin1(T::IID), method, param, extName, ns, flags);
    }

    const InterfaceInfo* find(const QString& iid) const;

private:
    void registerInterface(const QString& iid, const QString& name, const QString& ns, const QString& encoding,
                           const QString& documentation, const QString& extName);
    void registerMethod(const QString& iid, const QString& method, const QString& extName, const QString& optionText,
                        int flags);
    void registerParam(const QString& iid, const QString& method, const QString& param, const QString& extName,
                       const QString& ns, int flags);
    InterfaceInfo& entry(const QString& iid);

    QList<InterfaceInfo> interfaces_;
};

}  // namespace corvanta::soap

corvanta::soap::InvokableRegistry& InvRegistry();
