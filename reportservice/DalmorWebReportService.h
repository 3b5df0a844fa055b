/*
 * Declares the remotable classes that the report operations take, the fault types they can raise,
 * and the DalmorWebReport proxy. Each proxy method sends one operation through an IInvokable bound
 * to a THTTPRIO. A caller fills a parameter object through its Set methods and passes it, together
 * with an accessClass, to a proxy method. The getters and the _Specified queries read the values
 * back. The classes that hold date-times in unique_ptr members cannot be copied, so they are built
 * in place and passed by reference.
 */
#pragma once
// Client side of the report server: the remotable parameter and fault classes, the
// interface DalmorWebReport with its ten operations, and their registration.
//
// Each property keeps its value in F<name> and whether it was written in F<name>_Specified;
// writing sets the flag even for the initial value, and only written properties go into a
// message. Date-time members are owned by their object.
#include "platform/soap/ERemotableException.h"
#include "platform/soap/Invokable.h"
#include "platform/soap/Remotable.h"
#include "platform/soap/XSDateTime.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace DalmorWebReportService {

// The service's XML namespace, for the interface and all six classes.
inline constexpr char ServiceNamespace[] = "http://reports.corvanta.local/";

// Parameters for printDoc, printDocFaraTip, printFoaieParcurs and printRaportUnParam: one
// date-time, one bool and two strings.
class parametersClass : public TRemotable {
public:
    // Defined out of line, where it releases dataDoc explicitly.
    ~parametersClass() override;
    // Returns a non-owning pointer, which is null until SetdataDoc receives an object. The pointer
    // stays valid only until the next SetdataDoc or the object's destruction, and callers must not
    // delete it.
    TXSDateTime* dataDoc() const { return FdataDoc.get(); }
    // Takes the date-time by move; the caller's pointer is empty afterwards.
    void SetdataDoc(std::unique_ptr<TXSDateTime> Value);
    bool dataDoc_Specified() const { return FdataDoc_Specified; }
    bool marcheazaListare() const { return FmarcheazaListare; }
    void SetmarcheazaListare(bool Value);
    bool marcheazaListare_Specified() const { return FmarcheazaListare_Specified; }
    QString nrDoc() const { return FnrDoc; }
    void SetnrDoc(const QString& Value);
    bool nrDoc_Specified() const { return FnrDoc_Specified; }
    QString tipDoc() const { return FtipDoc; }
    void SettipDoc(const QString& Value);
    bool tipDoc_Specified() const { return FtipDoc_Specified; }

    static corvanta::soap::PropertyList PublishedProperties();

private:
    std::unique_ptr<TXSDateTime> FdataDoc;
    bool FdataDoc_Specified = false;
    // Starts false and unwritten. Writing false through the setter marks it written without
    // changing the value.
    bool FmarcheazaListare = false;
    bool FmarcheazaListare_Specified = false;
    QString FnrDoc;
    bool FnrDoc_Specified = false;
    QString FtipDoc;
    bool FtipDoc_Specified = false;
};

// Login and report selection, passed first to every report operation. accessFor in ReportFetch
// writes all five properties.
class accessClass : public TRemotable {
public:
    // Each string getter returns the member by value.
    QString dataBase() const { return FdataBase; }
    void SetdataBase(const QString& Value);
    bool dataBase_Specified() const { return FdataBase_Specified; }
    QString fileType() const { return FfileType; }
    void SetfileType(const QString& Value);
    bool fileType_Specified() const { return FfileType_Specified; }
    QString password() const { return Fpassword; }
    void Setpassword(const QString& Value);
    bool password_Specified() const { return Fpassword_Specified; }
    QString reportName() const { return FreportName; }
    void SetreportName(const QString& Value);
    bool reportName_Specified() const { return FreportName_Specified; }
    QString user() const { return Fuser; }
    void Setuser(const QString& Value);
    bool user_Specified() const { return Fuser_Specified; }

    static corvanta::soap::PropertyList PublishedProperties();

private:
    QString FdataBase;
    bool FdataBase_Specified = false;
    QString FfileType;
    bool FfileType_Specified = false;
    QString Fpassword;
    bool Fpassword_Specified = false;
    QString FreportName;
    bool FreportName_Specified = false;
    QString Fuser;
    bool Fuser_Specified = false;
};

// Parameters for printConfInstPlata: one date-time and two strings.
class parametersClassListaDocCuData : public TRemotable {
public:
    ~parametersClassListaDocCuData() override;
    // Non-owning pointer, null until SetdataList receives an object.
    TXSDateTime* dataList() const { return FdataList.get(); }
    void SetdataList(std::unique_ptr<TXSDateTime> Value);
    bool dataList_Specified() const { return FdataList_Specified; }
    QString numeLista() const { return FnumeLista; }
    void SetnumeLista(const QString& Value);
    bool numeLista_Specified() const { return FnumeLista_Specified; }
    QString partener() const { return Fpartener; }
    void Setpartener(const QString& Value);
    bool partener_Specified() const { return Fpartener_Specified; }

    static corvanta::soap::PropertyList PublishedProperties();

private:
    std::unique_ptr<TXSDateTime> FdataList;
    bool FdataList_Specified = false;
    QString FnumeLista;
    bool FnumeLista_Specified = false;
    QString Fpartener;
    bool Fpartener_Specified = false;
};

// Parameters for printRaportDataList and printRaportDataListOLD: one double, six date-times and
// three strings.
class paramDataList : public TRemotable {
public:
    ~paramDataList() override;  // releases the date-times that are set, in declaration order
    // Returns 0.0 until set. Check cursRaportare_Specified to tell an unset value from a written
    // 0.0.
    double cursRaportare() const { return FcursRaportare; }
    void SetcursRaportare(double Value);
    bool cursRaportare_Specified() const { return FcursRaportare_Specified; }
    // Each of the six date-time getters returns null until its setter receives an object, and the
    // pointer is owned by this object.
    TXSDateTime* dataIncep() const { return FdataIncep.get(); }
    void SetdataIncep(std::unique_ptr<TXSDateTime> Value);
    bool dataIncep_Specified() const { return FdataIncep_Specified; }
    TXSDateTime* dataIncepBal() const { return FdataIncepBal.get(); }
    void SetdataIncepBal(std::unique_ptr<TXSDateTime> Value);
    bool dataIncepBal_Specified() const { return FdataIncepBal_Specified; }
    TXSDateTime* dataIncepFin() const { return FdataIncepFin.get(); }
    void SetdataIncepFin(std::unique_ptr<TXSDateTime> Value);
    bool dataIncepFin_Specified() const { return FdataIncepFin_Specified; }
    TXSDateTime* dataSf() const { return FdataSf.get(); }
    void SetdataSf(std::unique_ptr<TXSDateTime> Value);
    bool dataSf_Specified() const { return FdataSf_Specified; }
    TXSDateTime* dataSfBal() const { return FdataSfBal.get(); }
    void SetdataSfBal(std::unique_ptr<TXSDateTime> Value);
    bool dataSfBal_Specified() const { return FdataSfBal_Specified; }
    TXSDateTime* dataSfFin() const { return FdataSfFin.get(); }
    void SetdataSfFin(std::unique_ptr<TXSDateTime> Value);
    bool dataSfFin_Specified() const { return FdataSfFin_Specified; }
    QString monedaRaportare() const { return FmonedaRaportare; }
    void SetmonedaRaportare(const QString& Value);
    bool monedaRaportare_Specified() const { return FmonedaRaportare_Specified; }
    QString titluRaport() const { return FtitluRaport; }
    void SettitluRaport(const QString& Value);
    bool titluRaport_Specified() const { return FtitluRaport_Specified; }
    QString whereClause() const { return FwhereClause; }
    void SetwhereClause(const QString& Value);
    bool whereClause_Specified() const { return FwhereClause_Specified; }

    static corvanta::soap::PropertyList PublishedProperties();

private:
    // The only numeric field; it starts at 0.0 and unwritten.
    double FcursRaportare = 0.0;
    bool FcursRaportare_Specified = false;
    std::unique_ptr<TXSDateTime> FdataIncep;
    bool FdataIncep_Specified = false;
    std::unique_ptr<TXSDateTime> FdataIncepBal;
    bool FdataIncepBal_Specified = false;
    std::unique_ptr<TXSDateTime> FdataIncepFin;
    bool FdataIncepFin_Specified = false;
    std::unique_ptr<TXSDateTime> FdataSf;
    bool FdataSf_Specified = false;
    std::unique_ptr<TXSDateTime> FdataSfBal;
    bool FdataSfBal_Specified = false;
    std::unique_ptr<TXSDateTime> FdataSfFin;
    bool FdataSfFin_Specified = false;
    QString FmonedaRaportare;
    bool FmonedaRaportare_Specified = false;
    QString FtitluRaport;
    bool FtitluRaport_Specified = false;
    QString FwhereClause;
    bool FwhereClause_Specified = false;
};

// A fault detail type with the single property message_. Unlike Exception, it derives from
// TRemotable, not from ERemotableException.
class Exception2 : public TRemotable {
public:
    // message_ is the C++ name; registration maps it to the external name message.
    QString message_() const { return Fmessage_; }
    void Setmessage_(const QString& Value);
    bool message__Specified() const { return Fmessage__Specified; }

    static corvanta::soap::PropertyList PublishedProperties();

private:
    QString Fmessage_;
    bool Fmessage__Specified = false;
};

// The service's fault: raised when the server answers with a fault whose detail is its
// "Exception" element. Not the run-time base ::Exception.
class Exception : public ERemotableException {
public:
    // The empty default makes the class default-constructible. The text goes to the base and is
    // separate from the property message_, which starts empty and unwritten.
    explicit Exception(const QString& message = {}) : ERemotableException(message) {}

    QString message_() const { return Fmessage_; }
    void Setmessage_(const QString& Value);
    bool message__Specified() const { return Fmessage__Specified; }

    static corvanta::soap::PropertyList PublishedProperties();

private:
    QString Fmessage_;
    bool Fmessage__Specified = false;
};

// The report operations return the rendered file's bytes; version returns a text.
// Obtain it from a caller: rio.As<DalmorWebReport>().
class DalmorWebReport : public IInvokable {
public:
    // Passed to IInvokable by the constructor, as given.
    static constexpr const char* IID = "{E1E647A0-804B-3C4B-EBFA-2963E28D9E0D}";
    static constexpr const char* Name = "DalmorWebReport";

    // Every call made through this proxy goes through rio. ReportFetch sets rio's URL and options
    // before each call.
    explicit DalmorWebReport(THTTPRIO& rio) : IInvokable(rio, IID) {}

    // Each report method returns the bytes that InvokeForBytes produces. ReportFetch writes those
    // bytes to a file unchanged.
    QByteArray printConfInstPlata(const accessClass& accessPoint, const parametersClassListaDocCuData& paramsCall);
    QByteArray printDoc(const accessClass& accessPoint, const parametersClass& paramsCall);
    QByteArray printDocFaraTip(const accessClass& accessPoint, const parametersClass& parametersClass);
    QByteArray printFoaieParcurs(const accessClass& accessPoint, const parametersClass& parametersClass);
    QByteArray printRaportUnParam(const accessClass& accessPoint, const parametersClass& parametersClass);
    // Takes the title and the where text as plain strings rather than as a parameter object.
    QByteArray printRaportDoiParam(const accessClass& accessPoint, const QString& pTitluRaport, const QString& pWhere);
    QByteArray printRaportDataList(const accessClass& accessPoint, const paramDataList& paramDataList);
    QByteArray printRaportDataListOLD(const accessClass& accessPoint, const paramDataList& paramDataList);
    QByteArray printSalRaportFaraParam(const accessClass& accessPoint);
    // Takes no arguments and returns text instead of bytes.
    QString version();
};

// Registers the interface and the six classes with the SOAP framework. Call it once at
// program start, before any call; further calls do nothing.
void RegisterDalmorWebReportService();

}  // namespace DalmorWebReportService
