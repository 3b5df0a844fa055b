// The registration as the framework holds it after start-up.
#include "reportservice/DalmorWebReportService.h"

#include "platform/soap/InvokeRegistry.h"
#include "platform/soap/RemotableRegistry.h"

#include <gtest/gtest.h>

using namespace DalmorWebReportService;
using corvanta::soap::IsNillable;
using corvanta::soap::IsOptional;
using corvanta::soap::IsUnqualified;

namespace {

// Registers the service, then looks the interface up by its IID string. A missing entry throws, so
// tests fail cleanly instead of dereferencing null. Because every call registers again, each test
// also relies on repeated registration being harmless.
const corvanta::soap::InterfaceInfo& registeredInterface() {
    RegisterDalmorWebReportService();
    const auto* info = InvRegistry().find("{E1E647A0-804B-3C4B-EBFA-2963E28D9E0D}");
    if (!info) throw std::runtime_error("DalmorWebReport is not registered");
    return *info;
}

}  // namespace

TEST(DalmorWebReportRegistration, InterfaceIsDocumentStyleInTheServiceNamespace) {
    const auto& i = registeredInterface();
    EXPECT_EQ(i.name, "DalmorWebReport");
    EXPECT_EQ(i.ns, QString::fromLatin1(ServiceNamespace));
    EXPECT_EQ(i.encoding, "UTF-8");
    EXPECT_EQ(i.soapAction, "");
    // The interface options are compared as a whole set, so any extra or missing flag fails.
    EXPECT_EQ(i.options, TIntfInvokeOptions(ioDocument) | ioHasNamespace | ioHasDefaultSOAPAction);
}

TEST(DalmorWebReportRegistration, OperationsParametersAndResultFlags) {
    const auto& i = registeredInterface();
    QStringList names;
    for (const auto& m : i.methods) names << m.name;
    // The list holds all ten operations, in the registry's order.
    EXPECT_EQ(names, (QStringList{"printConfInstPlata", "printDoc", "printDocFaraTip", "printFoaieParcurs",
                                  "printRaportUnParam", "printRaportDoiParam", "printRaportDataList",
                                  "printRaportDataListOLD", "printSalRaportFaraParam", "version"}));
    for (const auto& m : i.methods) {
        const bool isVersion = m.name == "version";
        // version has its own method flag value and a result that is only unqualified. Every other
        // operation shares another flag value and a result that is both nillable and unqualified.
        EXPECT_EQ(m.flags, isVersion ? 9 : 13) << m.name.toStdString();
        EXPECT_EQ(m.result.name, "return");
        EXPECT_EQ(m.result.flags, isVersion ? IsUnqualified : IsNillable | IsUnqualified) << m.name.toStdString();
        // Every parameter of every operation carries only the unqualified flag.
        for (const auto& p : m.params) EXPECT_EQ(p.flags, IsUnqualified) << m.name.toStdString();
    }
    QStringList doiParam;
    for (const auto& p : i.method("printRaportDoiParam")->params) doiParam << p.name;
    EXPECT_EQ(doiParam, (QStringList{"accessPoint", "pTitluRaport", "pWhere"}));
    EXPECT_TRUE(i.method("version")->params.isEmpty());
}

TEST(DalmorWebReportRegistration, BothExceptionClassesAreTheXmlTypeException) {
    registeredInterface();
    // Both C++ classes are looked up by typeid. Each must map to the XML type Exception in the
    // service namespace and have exactly one property, message, which is optional and unqualified.
    for (const auto* cls : {RemClassRegistry().find(typeid(Exception2)), RemClassRegistry().find(typeid(DalmorWebReportService::Exception))}) {
        ASSERT_NE(cls, nullptr);
        EXPECT_EQ(cls->ns, QString::fromLatin1(ServiceNamespace));
        EXPECT_EQ(cls->xmlTypeName(), "Exception");
        ASSERT_EQ(cls->properties.size(), 1);
        EXPECT_EQ(cls->elementName(cls->properties.first()), "message");
        EXPECT_EQ(cls->properties.first().flags, IsOptional | IsUnqualified);
    }
    // Only the exception class answers a fault.
    EXPECT_EQ(RemClassRegistry().findFault(QString::fromLatin1(ServiceNamespace), "Exception"),
              RemClassRegistry().find(typeid(DalmorWebReportService::Exception)));
}

TEST(DalmorWebReportRegistration, RegisteringAgainChangesNothing) {
    // The comma operator makes the registration happen before the class count is read.
    const qsizetype classes = (registeredInterface(), RemClassRegistry().classes().size());
    const qsizetype methods = registeredInterface().methods.size();
    RegisterDalmorWebReportService();
    EXPECT_EQ(RemClassRegistry().classes().size(), classes);
    EXPECT_EQ(registeredInterface().methods.size(), methods);
    // However many times registration has run, the class registry holds six classes in total.
    EXPECT_EQ(classes, 6);
}

namespace {
// An interface that nobody registered.
class Unregistered : public IInvokable {
public:
    // An IID that no registration uses, so the registry has no entry for it.
    static constexpr const char* IID = "{00000000-0000-0000-0000-000000000001}";
    static constexpr const char* Name = "Unregistered";
    explicit Unregistered(THTTPRIO& rio) : IInvokable(rio, IID) {}
};
}  // namespace

TEST(DalmorWebReportRegistration, AnUnregisteredInterfaceCannotBeObtained) {
    THTTPRIO rio;
    // As throws ESOAPError for an interface that has no registry entry.
    EXPECT_THROW(rio.As<Unregistered>(), ESOAPError);
}
