/*
 * Implements the client side of the report service. Its setters store a property value and mark it
 * written, and its per-class property tables tie each published name to its getter, setter and
 * written-flag. Its ten operation stubs forward their arguments to the invocation layer by
 * operation name. The interface, every operation's parameters and the six classes are registered
 * once, from one table. A stub describes its call only by the name string and the argument list,
 * so each stub's name and argument order must match its entry in registerAll.
 * RegisterDalmorWebReportService has to run before the first stub is called.
 */
#include "reportservice/DalmorWebReportService.h"

#include "platform/soap/InvokeRegistry.h"
#include "platform/soap/RemotableRegistry.h"

#include <mutex>

namespace DalmorWebReportService {

using corvanta::soap::IsNillable;
using corvanta::soap::IsOptional;
using corvanta::soap::IsUnqualified;
using corvanta::soap::PropertyList;
using corvanta::soap::PropertyTable;

namespace {
// Every property of every class is published with this same combination, built by bitwise OR. The
// operations in registerAll use their own combinations.
constexpr int propertyFlags = IsOptional | IsUnqualified;
}

// parametersClass

parametersClass::~parametersClass() { FdataDoc.reset(); }

// Takes ownership of the date-time and destroys any previous one. The written flag is set even
// when Value is empty, so a null dataDoc can still be marked as written.
void parametersClass::SetdataDoc(std::unique_ptr<TXSDateTime> Value) {
    FdataDoc = std::move(Value);
    FdataDoc_Specified = true;
}
// Writing false marks the property written without changing the value. Only a setter call marks it
// written, so the initial false is never marked.
void parametersClass::SetmarcheazaListare(bool Value) {
    FmarcheazaListare = Value;
    FmarcheazaListare_Specified = true;
}
void parametersClass::SetnrDoc(const QString& Value) {
    FnrDoc = Value;
    FnrDoc_Specified = true;
}
void parametersClass::SettipDoc(const QString& Value) {
    FtipDoc = Value;
    FtipDoc_Specified = true;
}

// Each row gives the published name, the flags, the getter, the setter and the written-flag
// getter. The string is paired with its accessors explicitly, so renaming a C++ member does not
// change the published name.
PropertyList parametersClass::PublishedProperties() {
    using C = parametersClass;
    return PropertyTable<C>()
        .Property("dataDoc", propertyFlags, &C::dataDoc, &C::SetdataDoc, &C::dataDoc_Specified)
        .Property("marcheazaListare", propertyFlags, &C::marcheazaListare, &C::SetmarcheazaListare,
                  &C::marcheazaListare_Specified)
        .Property("nrDoc", propertyFlags, &C::nrDoc, &C::SetnrDoc, &C::nrDoc_Specified)
        .Property("tipDoc", propertyFlags, &C::tipDoc, &C::SettipDoc, &C::tipDoc_Specified)
        .list();
}

// accessClass

void accessClass::SetdataBase(const QString& Value) {
    FdataBase = Value;
    FdataBase_Specified = true;
}
void accessClass::SetfileType(const QString& Value) {
    FfileType = Value;
    FfileType_Specified = true;
}
void accessClass::Setpassword(const QString& Value) {
    Fpassword = Value;
    Fpassword_Specified = true;
}
void accessClass::SetreportName(const QString& Value) {
    FreportName = Value;
    FreportName_Specified = true;
}
void accessClass::Setuser(const QString& Value) {
    Fuser = Value;
    Fuser_Specified = true;
}

// Five rows, one per field, in field order. The password row carries the same flags as every other
// row.
PropertyList accessClass::PublishedProperties() {
    using C = accessClass;
    return PropertyTable<C>()
        .Property("dataBase", propertyFlags, &C::dataBase, &C::SetdataBase, &C::dataBase_Specified)
        .Property("fileType", propertyFlags, &C::fileType, &C::SetfileType, &C::fileType_Specified)
        .Property("password", propertyFlags, &C::password, &C::Setpassword, &C::password_Specified)
        .Property("reportName", propertyFlags, &C::reportName, &C::SetreportName, &C::reportName_Specified)
        .Property("user", propertyFlags, &C::user, &C::Setuser, &C::user_Specified)
        .list();
}

// parametersClassListaDocCuData

parametersClassListaDocCuData::~parametersClassListaDocCuData() { FdataList.reset(); }

// Same ownership rule as SetdataDoc: the previous date-time is destroyed, and an empty pointer is
// still marked written.
void parametersClassListaDocCuData::SetdataList(std::unique_ptr<TXSDateTime> Value) {
    FdataList = std::move(Value);
    FdataList_Specified = true;
}
void parametersClassListaDocCuData::SetnumeLista(const QString& Value) {
    FnumeLista = Value;
    FnumeLista_Specified = true;
}
void parametersClassListaDocCuData::Setpartener(const QString& Value) {
    Fpartener = Value;
    Fpartener_Specified = true;
}

PropertyList parametersClassListaDocCuData::PublishedProperties() {
    using C = parametersClassListaDocCuData;
    return PropertyTable<C>()
        .Property("dataList", propertyFlags, &C::dataList, &C::SetdataList, &C::dataList_Specified)
        .Property("numeLista", propertyFlags, &C::numeLista, &C::SetnumeLista, &C::numeLista_Specified)
        .Property("partener", propertyFlags, &C::partener, &C::Setpartener, &C::partener_Specified)
        .list();
}

// paramDataList

paramDataList::~paramDataList() {
    // Without these explicit resets the unique_ptr members would still be freed, but in reverse
    // declaration order during member destruction.
    FdataIncep.reset();
    FdataIncepBal.reset();
    FdataIncepFin.reset();
    FdataSf.reset();
    FdataSfBal.reset();
    FdataSfFin.reset();
}

// The one numeric property. A written 0.0 and an unset value hold the same number and differ only
// in the flag.
void paramDataList::SetcursRaportare(double Value) {
    FcursRaportare = Value;
    FcursRaportare_Specified = true;
}
void paramDataList::SetdataIncep(std::unique_ptr<TXSDateTime> Value) {
    FdataIncep = std::move(Value);
    FdataIncep_Specified = true;
}
void paramDataList::SetdataIncepBal(std::unique_ptr<TXSDateTime> Value) {
    FdataIncepBal = std::move(Value);
    FdataIncepBal_Specified = true;
}
void paramDataList::SetdataIncepFin(std::unique_ptr<TXSDateTime> Value) {
    FdataIncepFin = std::move(Value);
    FdataIncepFin_Specified = true;
}
void paramDataList::SetdataSf(std::unique_ptr<TXSDateTime> Value) {
    FdataSf = std::move(Value);
    FdataSf_Specified = true;
}
void paramDataList::SetdataSfBal(std::unique_ptr<TXSDateTime> Value) {
    FdataSfBal = std::move(Value);
    FdataSfBal_Specified = true;
}
void paramDataList::SetdataSfFin(std::unique_ptr<TXSDateTime> Value) {
    FdataSfFin = std::move(Value);
    FdataSfFin_Specified = true;
}
void paramDataList::SetmonedaRaportare(const QString& Value) {
    FmonedaRaportare = Value;
    FmonedaRaportare_Specified = true;
}
void paramDataList::SettitluRaport(const QString& Value) {
    FtitluRaport = Value;
    FtitluRaport_Specified = true;
}
void paramDataList::SetwhereClause(const QString& Value) {
    FwhereClause = Value;
    FwhereClause_Specified = true;
}

// Ten rows in field order. Each row names its property by a string that is independent of the C++
// identifiers it is paired with.
PropertyList paramDataList::PublishedProperties() {
    using C = paramDataList;
    return PropertyTable<C>()
        .Property("cursRaportare", propertyFlags, &C::cursRaportare, &C::SetcursRaportare,
                  &C::cursRaportare_Specified)
        .Property("dataIncep", propertyFlags, &C::dataIncep, &C::SetdataIncep, &C::dataIncep_Specified)
        .Property("dataIncepBal", propertyFlags, &C::dataIncepBal, &C::SetdataIncepBal, &C::dataIncepBal_Specified)
        .Property("dataIncepFin", propertyFlags, &C::dataIncepFin, &C::SetdataIncepFin, &C::dataIncepFin_Specified)
        .Property("dataSf", propertyFlags, &C::dataSf, &C::SetdataSf, &C::dataSf_Specified)
        .Property("dataSfBal", propertyFlags, &C::dataSfBal, &C::SetdataSfBal, &C::dataSfBal_Specified)
        .Property("dataSfFin", propertyFlags, &C::dataSfFin, &C::SetdataSfFin, &C::dataSfFin_Specified)
        .Property("monedaRaportare", propertyFlags, &C::monedaRaportare, &C::SetmonedaRaportare,
                  &C::monedaRaportare_Specified)
        .Property("titluRaport", propertyFlags, &C::titluRaport, &C::SettitluRaport, &C::titluRaport_Specified)
        .Property("whereClause", propertyFlags, &C::whereClause, &C::SetwhereClause, &C::whereClause_Specified)
        .list();
}

// Exception2 and Exception

void Exception2::Setmessage_(const QString& Value) {
    Fmessage_ = Value;
    Fmessage__Specified = true;
}

// The C++ name carries a trailing underscore. registerAll maps it to the external name message for
// this class and for Exception.
PropertyList Exception2::PublishedProperties() {
    using C = Exception2;
    return PropertyTable<C>()
        .Property("message_", propertyFlags, &C::message_, &C::Setmessage_, &C::message__Specified)
        .list();
}

void Exception::Setmessage_(const QString& Value) {
    Fmessage_ = Value;
    Fmessage__Specified = true;
}

// Same single row as Exception2. The two classes publish the same property but derive from
// different bases.
PropertyList Exception::PublishedProperties() {
    using C = Exception;
    return PropertyTable<C>()
        .Property("message_", propertyFlags, &C::message_, &C::Setmessage_, &C::message__Specified)
        .list();
}

// DalmorWebReport

QByteArray DalmorWebReport::printConfInstPlata(const accessClass& accessPoint,
                                               const parametersClassListaDocCuData& paramsCall) {
    // The operation name and the argument order have to match the printConfInstPlata entry in
    // registerAll, where accessPoint and paramsCall are registered in this order.
    return InvokeForBytes("printConfInstPlata", {accessPoint, paramsCall});
}
QByteArray DalmorWebReport::printDoc(const accessClass& accessPoint, const parametersClass& paramsCall) {
    // printDoc and printDocFaraTip take the same argument types and differ only in the operation
    // name sent.
    return InvokeForBytes("printDoc", {accessPoint, paramsCall});
}
QByteArray DalmorWebReport::printDocFaraTip(const accessClass& accessPoint, const parametersClass& parametersClass) {
    // Inside this body the name parametersClass refers to the parameter, because the parameter
    // hides the class name.
    return InvokeForBytes("printDocFaraTip", {accessPoint, parametersClass});
}
QByteArray DalmorWebReport::printFoaieParcurs(const accessClass& accessPoint, const parametersClass& parametersClass) {
    return InvokeForBytes("printFoaieParcurs", {accessPoint, parametersClass});
}
QByteArray DalmorWebReport::printRaportUnParam(const accessClass& accessPoint, const parametersClass& parametersClass) {
    return InvokeForBytes("printRaportUnParam", {accessPoint, parametersClass});
}
QByteArray DalmorWebReport::printRaportDoiParam(const accessClass& accessPoint, const QString& pTitluRaport,
                                                const QString& pWhere) {
    // The only operation whose arguments after accessPoint are plain strings. They go as two
    // separate arguments, matching the two parameter names registered for it.
    return InvokeForBytes("printRaportDoiParam", {accessPoint, pTitluRaport, pWhere});
}
QByteArray DalmorWebReport::printRaportDataList(const accessClass& accessPoint, const paramDataList& paramDataList) {
    return InvokeForBytes("printRaportDataList", {accessPoint, paramDataList});
}
QByteArray DalmorWebReport::printRaportDataListOLD(const accessClass& accessPoint,
                                                   const paramDataList& paramDataList) {
    // Same argument types as printRaportDataList. Only the operation name differs.
    return InvokeForBytes("printRaportDataListOLD", {accessPoint, paramDataList});
}
QByteArray DalmorWebReport::printSalRaportFaraParam(const accessClass& accessPoint) {
    // Sends accessPoint alone, matching the one-parameter entry in registerAll.
    return InvokeForBytes("printSalRaportFaraParam", {accessPoint});
}
// Sends an empty argument list and reads a text result. Its registration uses different flags from
// the nine report operations.
QString DalmorWebReport::version() { return InvokeForText("version", {}); }

// Registration

namespace {

// One row of the operation table: the operation name, its parameter names in call order, and the
// flags for the method and for its return value.
struct OperationEntry {
    const char* name;
    // Listed in the same order the stubs pass their arguments.
    std::initializer_list<const char*> params;
    int methodFlags;
    int returnFlags;
};

void registerAll() {
    // The same namespace string is used for the interface and for every class registration below.
    const QString ns = QString::fromLatin1(ServiceNamespace);
    auto& inv = InvRegistry();
    // Registers the interface with UTF-8 encoding; the two trailing strings are passed empty.
    inv.RegisterInterface<DalmorWebReport>(ns, "UTF-8", "", "");
    // The default SOAPAction is empty. prepareCaller in ReportFetch also clears the invoke options
    // before each call.
    inv.RegisterDefaultSOAPAction<DalmorWebReport>("");
    // ioDocument selects document-style invocation for the whole interface, so all ten operations
    // use it.
    inv.RegisterInvokeOptions<DalmorWebReport>(ioDocument);

    // All nine report operations share these method and return flags.
    const int reportFlags = IsOptional | IsNillable | IsUnqualified;  // 13
    const int reportReturn = IsNillable | IsUnqualified;              // 12
    // Ten entries, one per stub. version is the only entry whose flags differ from the report
    // operations.
    const OperationEntry operations[] = {
        {"printConfInstPlata", {"accessPoint", "paramsCall"}, reportFlags, reportReturn},
        {"printDoc", {"accessPoint", "paramsCall"}, reportFlags, reportReturn},
        {"printDocFaraTip", {"accessPoint", "parametersClass"}, reportFlags, reportReturn},
        {"printFoaieParcurs", {"accessPoint", "parametersClass"}, reportFlags, reportReturn},
        {"printRaportUnParam", {"accessPoint", "parametersClass"}, reportFlags, reportReturn},
        {"printRaportDoiParam", {"accessPoint", "pTitluRaport", "pWhere"}, reportFlags, reportReturn},
        {"printRaportDataList", {"accessPoint", "paramDataList"}, reportFlags, reportReturn},
        {"printRaportDataListOLD", {"accessPoint", "paramDataList"}, reportFlags, reportReturn},
        {"printSalRaportFaraParam", {"accessPoint"}, reportFlags, reportReturn},
        {"version", {}, IsOptional | IsUnqualified, IsUnqualified},  // 9 and 8
    };
    // For each operation, registers the method, then each parameter in listed order as
    // unqualified, then a parameter named return. That name matches the ReturnName attribute given
    // to the method.
    for (const OperationEntry& op : operations) {
        inv.RegisterMethodInfo<DalmorWebReport>(op.name, "", "[ReturnName=\"return\"]", op.methodFlags);
        for (const char* param : op.params) inv.RegisterParamInfo<DalmorWebReport>(op.name, param, "", "", IsUnqualified);
        // The return value is registered last with the entry's return flags. For the reports these
        // include IsNillable; for version they do not.
        inv.RegisterParamInfo<DalmorWebReport>(op.name, "return", "", "", op.returnFlags);
    }

    // Registers four parameter classes and two fault classes, all in the service namespace with
    // ocDefault.
    auto& rem = RemClassRegistry();
    rem.RegisterXSClass<parametersClass>(ns, "parametersClass", "", false, ocDefault);
    rem.RegisterXSClass<accessClass>(ns, "accessClass", "", false, ocDefault);
    rem.RegisterXSClass<parametersClassListaDocCuData>(ns, "parametersClassListaDocCuData", "", false, ocDefault);
    rem.RegisterXSClass<paramDataList>(ns, "paramDataList", "", false, ocDefault);
    // Exception2 is the only class given a non-empty third argument, the string Exception.
    rem.RegisterXSClass<Exception2>(ns, "Exception2", "Exception", false, ocDefault);
    // Maps the C++ property message_ to the external name message. The mapping is repeated for
    // Exception below, because it is registered per class.
    rem.RegisterExternalPropName<Exception2>("message_", "[ExtName=\"message\"]");
    rem.RegisterXSClass<Exception>(ns, "Exception", "", false, ocDefault);
    rem.RegisterExternalPropName<Exception>("message_", "[ExtName=\"message\"]");
}

}  // namespace

void RegisterDalmorWebReportService() {
    // std::call_once runs registerAll once across all threads, and concurrent callers wait until
    // it has finished. If registerAll throws, the flag stays unset and the next call tries again.
    static std::once_flag once;
    std::call_once(once, registerAll);
}

}  // namespace DalmorWebReportService
