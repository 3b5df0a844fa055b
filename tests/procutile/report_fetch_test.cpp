// The report procedures against the report-server stand-in: what goes on the wire, what the
// caller is left with, and every way the call can fail without leaving a file behind.
#include "tests/procutile/ReportFixture.h"

#include "platform/soap/ERemotableException.h"
#include "platform/soap/ESOAPError.h"
#include "reportservice/ReportFetch.h"
#include "tests/mail/SmtpTestServer.h"
#include "tests/soap/XmlTree.h"

using corvanta::standin::kStatementReport;
using corvanta::standin::ReportReply;
using corvanta::standin::ReportStandIn;

namespace procutiletest {
namespace {

// The namespace from the interface's registration; only the call element carries it, and every
// parameter and access field below it must carry none.
const QString kServiceNs = QString::fromLatin1(DalmorWebReportService::ServiceNamespace);

// One row of the URL table: the protocol and address as the connection holds them, and the exact
// URL expected back.
struct UrlCase {
    const char* protocol;
    const char* address;
    const char* url;
};

class ReportUrlTest : public testing::TestWithParam<UrlCase> {};

TEST_P(ReportUrlTest, IsProtocolAddressAndFixedPathWithNothingTrimmed) {
    const UrlCase c = GetParam();
    EXPECT_EQ(corvanta::reports::reportServiceUrl(QString::fromUtf8(c.protocol), QString::fromUtf8(c.address)),
              QString::fromUtf8(c.url));
}

// Rows cover an IP with a port, a host name, a trailing slash, surrounding blanks and both inputs
// empty.
INSTANTIATE_TEST_SUITE_P(
    Addresses, ReportUrlTest,
    testing::Values(
        UrlCase{"http", "127.0.0.1:8080", "http://127.0.0.1:8080/JavaReportService/DalmorWebReportService?WSDL"},
        UrlCase{"https", "rapoarte.demo-travel.test", "https://rapoarte.demo-travel.test/JavaReportService/DalmorWebReportService?WSDL"},
        UrlCase{"https", "10.0.0.5:8443/", "https://10.0.0.5:8443//JavaReportService/DalmorWebReportService?WSDL"},
        UrlCase{"http", " srv:8080 ", "http:// srv:8080 /JavaReportService/DalmorWebReportService?WSDL"},
        UrlCase{"", "", ":///JavaReportService/DalmorWebReportService?WSDL"}));

// A single fetch makes a single printRaportDoiParam call; the body is parsed back so child names
// are compared in the order they were sent.
TEST_F(ReportTest, SendsTheAccessObjectInDeclarationOrderWithTheFilterUnchanged) {
    startServer();
    fetch(QStringLiteral("Extras"));

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, "/JavaReportService/DalmorWebReportService?WSDL");
    const soaptest::XmlNode call = soaptest::bodyContent(requests[0].body);
    EXPECT_EQ(call.ns, kServiceNs);
    EXPECT_EQ(call.name, "printRaportDoiParam");
    EXPECT_EQ(call.childNames(), (QStringList{"accessPoint", "pTitluRaport", "pWhere"}));
    const soaptest::XmlNode* access = call.child("accessPoint");
    ASSERT_NE(access, nullptr);
    EXPECT_EQ(access->childNames(), (QStringList{"dataBase", "fileType", "password", "reportName", "user"}));
    EXPECT_EQ(access->child("dataBase")->text, "dalmor_test");
    EXPECT_EQ(access->child("fileType")->text, "pdf");
    // The password goes out exactly as the connection stores it, with no encoding or hashing.
    EXPECT_EQ(access->child("password")->text, dmCon->glUserPass);  // as typed
    EXPECT_EQ(access->child("reportName")->text, kStatementReport);
    EXPECT_EQ(access->child("user")->text, "ana");
    // Joining both child lists lets one loop check that no parameter and no access field is
    // namespace-qualified.
    for (const soaptest::XmlNode& element : call.children + access->children) EXPECT_TRUE(element.ns.isEmpty());
    // The title parameter is present but empty: no text and no child elements.
    EXPECT_EQ(call.child("pTitluRaport")->text, "");
    EXPECT_TRUE(call.child("pTitluRaport")->children.isEmpty());
    EXPECT_EQ(call.child("pWhere")->text, kWhere);
}

TEST_F(ReportTest, SendsAnEmptySoapActionAndLeavesTheCallerCleared) {
    startServer();
    fetch(QStringLiteral("Extras"));

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    // The action is the two-character quoted empty string, not a missing header.
    EXPECT_EQ(requests[0].header("SOAPAction"), "\"\"");
    EXPECT_EQ(requests[0].header("Content-Type"), "text/xml; charset=utf-8");
    // Document style is the only converter option left, from the interface's registration.
    EXPECT_EQ(fProcUtile->HTTPRIOPrintDoc->Converter.Options, TSOAPConvertOptions(soDocument));
    // Default-constructed invoke options: the fetch leaves none of the flags set.
    EXPECT_EQ(fProcUtile->HTTPRIOPrintDoc->HTTPWebNode.InvokeOptions, TSOAPInvokeOptions());
    // The fetch sets the receive time-out to 600000 itself, whatever was there before;
    // printDocNume, by contrast, keeps the caller's value.
    EXPECT_EQ(fProcUtile->HTTPRIOPrintDoc->HTTPWebNode.ReceiveTimeout, 600000);
    EXPECT_EQ(fProcUtile->HTTPRIOPrintDoc->URL,
              "http://" + server.address() + "/JavaReportService/DalmorWebReportService?WSDL");
}

TEST_F(ReportTest, WritesTheServersBytesToTheRoamingFolderAndReturnsThePath) {
    startServer();
    const QString path = fetch(QStringLiteral("Extras cont 05.03.2024"));

    EXPECT_EQ(path, roamingFile(QStringLiteral("Extras cont 05.03.2024.pdf")));
    ASSERT_EQ(server.calls().size(), 1u);
    EXPECT_EQ(contents(path), corvanta::standin::statementPdf(server.calls()[0]));
    EXPECT_EQ(roamingEntries(), QStringList{"Extras cont 05.03.2024.pdf"});  // no temporary file left
}

TEST_F(ReportTest, SecondFetchOverwritesTheFileUnderTheSamePath) {
    startServer();
    const QString first = fetch(QStringLiteral("Extras"), 0, QStringLiteral("where partener = 'Alfa' or partener = 'Beta'"));
    const QByteArray firstBytes = contents(first);
    const QString second = fetch(QStringLiteral("Extras"), 0, QStringLiteral("where partener = 'G'"));

    EXPECT_EQ(second, first);
    const QByteArray secondBytes = contents(second);
    EXPECT_LT(secondBytes.size(), firstBytes.size());  // shorter: the old tail must be gone
    EXPECT_EQ(secondBytes, corvanta::standin::statementPdf(server.calls().back()));
}

TEST_F(ReportTest, AnEmptyResultGivesAnEmptyFile) {
    // Report "rGol" ignores the call and returns no bytes.
    server.addReport(QStringLiteral("rGol"), [](const corvanta::standin::ReportCall&) { return QByteArray(); });
    startServer();
    const QString path = fetch(QStringLiteral("Gol"), 0, kWhere, QStringLiteral("rGol"));

    EXPECT_TRUE(QFile::exists(path));
    // An empty result still creates the file, of size zero, instead of raising or skipping it.
    EXPECT_EQ(QFileInfo(path).size(), 0);
}

// Copies asked for and the number of shell calls expected for them.
struct CopiesCase {
    int copies;
    int shellCalls;
};

class ReportCopiesTest : public ReportTest, public testing::WithParamInterface<CopiesCase> {};

// One "Open" on the same path per copy; the rows show that zero and -1 open nothing, yet the file
// is still written.
TEST_P(ReportCopiesTest, AppliesTheVerbAsManyTimesAsAsked) {
    startServer();
    const QString path = fetch(QStringLiteral("Extras"), GetParam().copies);

    EXPECT_TRUE(QFile::exists(path));
    ASSERT_EQ(static_cast<int>(shellCalls.size()), GetParam().shellCalls);
    for (const auto& [verb, file] : shellCalls) {
        EXPECT_EQ(verb, "Open");
        EXPECT_EQ(file, path);
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, ReportCopiesTest,
                         testing::Values(CopiesCase{0, 0}, CopiesCase{1, 1}, CopiesCase{2, 2}, CopiesCase{-1, 0}));

TEST_F(ReportTest, PrintDocNumeSendsTheDocumentDateAtHour12UtcAndTheConnectionsDatabase) {
    server.addReport(QStringLiteral("rFactura"), corvanta::standin::statementPdf);
    startServer();
    fProcUtile->HTTPRIOPrintDoc->HTTPWebNode.ReceiveTimeout = 45000;
    // The access point's dataBase must follow the connection's current database, so it changes
    // here to a value the fixture does not use.
    dmCon->conDalmor->SetDatabase(QStringLiteral("dalmor_doc"));
    // 5 March 2024, 18:30: the day and minutes are kept, only the hour becomes 12, and no local
    // offset is applied.
    const QString path = fProcUtile->printDocNume(EncodeDate(2024, 3, 5) + 18.5 / 24, QStringLiteral("FACT"),
                                                  QStringLiteral("DT 123"), false, QStringLiteral("rFactura"),
                                                  QStringLiteral("Factura"), QStringLiteral("Print"), 1);

    EXPECT_EQ(path, roamingFile(QStringLiteral("Factura.pdf")));
    // The verb is passed through as given, and one copy gives exactly one shell call.
    EXPECT_EQ(shellCalls, (std::vector<std::pair<QString, QString>>{{"Print", path}}));
    EXPECT_EQ(fProcUtile->HTTPRIOPrintDoc->HTTPWebNode.ReceiveTimeout, 45000);  // kept
    const soaptest::XmlNode call = soaptest::bodyContent(server.requests().at(0).body);
    EXPECT_EQ(call.name, "printDoc");
    EXPECT_EQ(call.childNames(), (QStringList{"accessPoint", "paramsCall"}));
    EXPECT_EQ(call.child("accessPoint")->child("dataBase")->text, "dalmor_doc");
    const soaptest::XmlNode* document = call.child("paramsCall");
    // The document parameters go out alphabetically; marcheazaListare carries the boolean
    // argument.
    EXPECT_EQ(document->childNames(), (QStringList{"dataDoc", "marcheazaListare", "nrDoc", "tipDoc"}));
    EXPECT_EQ(document->child("dataDoc")->text, "2024-03-05T12:30:00.000Z");
    EXPECT_EQ(document->child("marcheazaListare")->text, "false");
    EXPECT_EQ(document->child("nrDoc")->text, "DT 123");
    EXPECT_EQ(document->child("tipDoc")->text, "FACT");
    EXPECT_EQ(server.requests().at(0).header("SOAPAction"), "\"\"");

    // A plain date is sent as noon UTC of that day.
    fProcUtile->printDocNume(EncodeDate(2024, 12, 31), QStringLiteral("FACT"), QStringLiteral("DT 124"), true,
                             QStringLiteral("rFactura"), QStringLiteral("Factura"), QStringLiteral("Print"), 0);
    // Second request, index 1, from the call just above.
    const soaptest::XmlNode second = soaptest::bodyContent(server.requests().at(1).body);
    EXPECT_EQ(second.child("paramsCall")->child("dataDoc")->text, "2024-12-31T12:00:00.000Z");
    // The true flag is written as the literal "true".
    EXPECT_EQ(second.child("paramsCall")->child("marcheazaListare")->text, "true");
}

// Every failure of the call raises and leaves the roaming folder as it was.
class ReportFailureTest : public ReportTest {
protected:
    // Runs a one-copy fetch of the given report and returns the message of the expected error
    // type; if nothing is thrown it records a failure and returns an empty string, and any other
    // exception type escapes and fails the test.
    template <class Error>
    QString failureOf(const QString& report = kStatementReport) {
        try {
            fetch(QStringLiteral("Extras"), 1, kWhere, report);
        } catch (const Error& e) {
            return e.Message();
        }
        ADD_FAILURE() << "the fetch did not raise the expected error";
        return {};
    }
    // On failure the folder listing is printed, so any leftover file is named.
    void expectNothingWritten() {
        EXPECT_TRUE(roamingEntries().isEmpty()) << roamingEntries().join(", ").toStdString();
        EXPECT_TRUE(shellCalls.empty());
    }
};

TEST_F(ReportFailureTest, AnUnknownReportRaisesTheServersFault) {
    startServer();
    EXPECT_EQ(failureOf<ERemotableException>(QStringLiteral("rNuExista")), "Report not found: rNuExista");
    expectNothingWritten();
}

TEST_F(ReportFailureTest, AnAnswerThatIsNotSoapRaises) {
    // Reply fields in order: HTTP status, body, content type and a delay of zero. A 200 status
    // with an HTML body must still raise a SOAP error.
    server.setReply(ReportReply{200, "<html><body>Service Unavailable</body></html>", "text/html", 0});
    startServer();
    EXPECT_FALSE(failureOf<ESOAPError>().isEmpty());
    expectNothingWritten();
}

TEST_F(ReportFailureTest, AnHttpErrorWithoutSoapRaises) {
    // An error status with a plain-text body, not a SOAP fault.
    server.setReply(ReportReply{503, "busy", "text/plain", 0});
    startServer();
    EXPECT_FALSE(failureOf<ESOAPError>().isEmpty());
    expectNothingWritten();
}

TEST_F(ReportFailureTest, AServerThatIsDownRaises) {
    // A loopback port that refuses connections, so the call fails before any HTTP exchange.
    const mailtest::LoopbackPort closed(mailtest::LoopbackPort::Refusing);
    dmCon->glJasIP = QStringLiteral("127.0.0.1:%1").arg(closed.port());
    dmCon->glJasProtocol = QStringLiteral("http");
    EXPECT_FALSE(failureOf<ESOAPError>().isEmpty());
    expectNothingWritten();
}

TEST_F(ReportFailureTest, AnEmptyServerAddressRaises) {
    dmCon->glJasIP.clear();
    dmCon->glJasProtocol = QStringLiteral("https");
    EXPECT_FALSE(failureOf<ESOAPError>().isEmpty());
    expectNothingWritten();
}

TEST_F(ReportFailureTest, AnUntrustedCertificateFailsTheCall) {
    const mailtest::TestCertificate selfSigned;
    ReportStandIn tlsServer;
    tlsServer.startTls(selfSigned.certFile().toStdString(), selfSigned.keyFile().toStdString());
    pointAt(tlsServer);
    ASSERT_EQ(dmCon->glJasProtocol, "https");
    EXPECT_FALSE(failureOf<ESOAPError>().isEmpty());
    EXPECT_TRUE(tlsServer.calls().empty());  // the password never left the client
    expectNothingWritten();
}

TEST_F(ReportFailureTest, AnAnswerSlowerThanTheReceiveTimeOutRaises) {
    // Empty XML body, delayed by 5000, far longer than the 300 set below.
    server.setReply(ReportReply{200, "", "text/xml", 5000});
    startServer();
    // printDocNume keeps the caller's time-out, so a short one can be tried.
    fProcUtile->HTTPRIOPrintDoc->HTTPWebNode.ReceiveTimeout = 300;
    // printDocNume is used because fetch would overwrite the short time-out with its own 600000.
    EXPECT_THROW(fProcUtile->printDocNume(EncodeDate(2024, 3, 5), QStringLiteral("FACT"), QStringLiteral("1"), true,
                                          kStatementReport, QStringLiteral("Factura"), QStringLiteral("Open"), 1),
                 ESOAPError);
    expectNothingWritten();
}

}  // namespace
}  // namespace procutiletest
