// What the proxy puts on the wire and what it reads back, against a live HTTP peer.
#include "SoapPeer.h"
#include "XmlTree.h"

#include "reportservice/DalmorWebReportService.h"

#include <gtest/gtest.h>

using namespace DalmorWebReportService;
using soaptest::ReceivedRequest;
using soaptest::Reply;
using soaptest::SoapPeer;
using soaptest::XmlNode;

namespace {

// The service namespace as a QString, to compare with the namespace the peer sees on the operation
// element.
const QString serviceNs = QString::fromLatin1(ServiceNamespace);

// The caller set up as the report procedure sets it before each call.
void prepareAsReportProcedure(THTTPRIO& rio, const QString& url) {
    rio.Converter.Options = {};
    rio.HTTPWebNode.InvokeOptions = {};
    // ReceiveTimeout is in milliseconds, as the timeout test's 1000 reported as 1 second shows, so
    // 600000 is ten minutes.
    rio.HTTPWebNode.ReceiveTimeout = 600000;
    rio.URL = url;
}

QByteArray samplePdf() {
    QByteArray pdf = "%PDF-1.4\n";
    // The body runs through all 256 byte values, so a decoder that drops or changes any byte,
    // including zero and the high bytes, fails the comparison.
    for (int i = 0; i < 256; ++i) pdf += static_cast<char>(i);
    return pdf + "\n%%EOF\n";
}

// base64 wrapped at 76 characters, as many servers send it.
QString wrappedBase64(const QByteArray& bytes) {
    const QByteArray b64 = bytes.toBase64();
    QString out;
    // A newline follows every 76-character slice, so the reader must skip line breaks inside
    // base64. The sample's 9 + 256 + 7 = 272 bytes become 364 base64 characters, which makes four
    // full lines and one line of 60.
    for (qsizetype i = 0; i < b64.size(); i += 76) out += QString::fromLatin1(b64.mid(i, 76)) + "\n";
    return out;
}

SoapPeer::Answer returning(const QString& operation, const QString& inner) {
    // Every request gets status 200, a UTF-8 XML content type and a response envelope for the
    // named operation with inner as its content.
    return [operation, inner](const ReceivedRequest&) { return Reply{200, "text/xml; charset=utf-8", soaptest::responseEnvelope(operation, inner)}; };
}

using Fields = QList<QPair<QString, QString>>;

Fields fieldsOf(const XmlNode& node) {
    Fields fields;
    // The pairs of child name and text are collected in document order, so comparing two lists
    // also checks the order of the elements.
    for (const XmlNode& c : node.children) fields.append({c.name, c.text});
    return fields;
}

class DalmorWebReportTest : public ::testing::Test {
protected:
    // Registration runs before every test because obtaining the interface through As needs a
    // registry entry.
    void SetUp() override { RegisterDalmorWebReportService(); }
};

}  // namespace

TEST_F(DalmorWebReportTest, PrintRaportDoiParamPostsDocumentEnvelopeAndReturnsReportBytes) {
    SoapPeer peer(returning("printRaportDoiParam", "<return>" + wrappedBase64(samplePdf()) + "</return>"));
    THTTPRIO rio;
    prepareAsReportProcedure(rio, peer.url());
    accessClass access;
    access.Setuser("ana");
    // The password holds XML special characters, and the peer's parsed text must still equal it
    // exactly, so the proxy has to escape them on the way out.
    access.Setpassword("pa<ss>&\"word");
    access.SetdataBase("dalmor_firma");
    access.SetfileType("pdf");
    access.SetreportName("rCLRestIncFaraAvDetCurent_Part_Quenta");
    // The where clause mixes a non-ASCII letter, a doubled quote, an ampersand and angle brackets,
    // and it must arrive unchanged.
    const QString where = QString::fromUtf8("where partener = 'Agenţia O''Brien & <Co>'");

    auto service = rio.As<DalmorWebReport>();
    // Obtaining the interface already adds soDocument to the cleared converter options, before any
    // call is made.
    EXPECT_EQ(rio.Converter.Options, TSOAPConvertOptions(soDocument));
    const QByteArray pdf = service->printRaportDoiParam(access, "", where);

    EXPECT_EQ(pdf, samplePdf());
    ASSERT_EQ(peer.requests().size(), 1u);
    const ReceivedRequest got = peer.requests().front();
    EXPECT_EQ(got.method, "POST");
    // The request goes out as a POST whose target keeps the ?WSDL query.
    EXPECT_EQ(got.target, "/JavaReportService/DalmorWebReportService?WSDL");
    EXPECT_EQ(got.header("Content-Type"), "text/xml; charset=utf-8");
    // With InvokeOptions cleared, the SOAPAction header is sent as an empty quoted string.
    EXPECT_EQ(got.header("SOAPAction"), "\"\"");

    const XmlNode call = soaptest::bodyContent(got.body);
    EXPECT_EQ(call.ns, serviceNs);
    EXPECT_EQ(call.name, "printRaportDoiParam");
    // The operation element carries the service namespace, while its parameters are unqualified
    // and follow in this order.
    EXPECT_EQ(call.childNames(), (QStringList{"accessPoint", "pTitluRaport", "pWhere"}));
    for (const XmlNode& param : call.children) EXPECT_TRUE(param.ns.isEmpty()) << param.name.toStdString();
    const XmlNode& accessPoint = call.children[0];
    // The fields come out as dataBase, fileType, password, reportName, user, whatever order the
    // setters were called in.
    EXPECT_EQ(fieldsOf(accessPoint), (Fields{{"dataBase", "dalmor_firma"},
                                            {"fileType", "pdf"},
                                            {"password", "pa<ss>&\"word"},
                                            {"reportName", "rCLRestIncFaraAvDetCurent_Part_Quenta"},
                                            {"user", "ana"}}));
    for (const XmlNode& field : accessPoint.children) EXPECT_TRUE(field.ns.isEmpty()) << field.name.toStdString();
    // An empty pTitluRaport is still sent as an element, with no text and no children.
    EXPECT_TRUE(call.children[1].text.isEmpty());
    EXPECT_TRUE(call.children[1].children.isEmpty());
    EXPECT_EQ(call.children[2].text, where);
}

// Only properties whose setters were called reach the wire, while never-set ones are left out
// entirely. The third case calls the setters in reverse and still expects the fixed order.
TEST_F(DalmorWebReportTest, ObjectsCarryOnlyWrittenPropertiesInDeclarationOrder) {
    struct Case {
        const char* what;
        std::function<void(parametersClass&, accessClass&)> fill;
        Fields params;
        Fields access;
    };
    const Case cases[] = {
        {"nothing written", [](parametersClass&, accessClass&) {}, {}, {}},
        {"false and empty written",
         [](parametersClass& p, accessClass& a) {
             // Setting false or an empty string still counts as written, so both appear as
             // elements.
             p.SetmarcheazaListare(false);
             a.Setpassword("");
         },
         {{"marcheazaListare", "false"}},
         {{"password", ""}}},
        {"set in reverse order",
         [](parametersClass& p, accessClass& a) {
             p.SettipDoc("FF");
             p.SetnrDoc("1024");
             p.SetmarcheazaListare(true);
             // The date goes in as a unique_ptr moved into SetdataDoc, so the parameters object
             // receives ownership of it.
             auto date = std::make_unique<TXSDateTime>();
             date->SetXSText("2025-04-16T12:00:00.000Z");
             p.SetdataDoc(std::move(date));
             a.Setuser("ana");
             a.SetreportName("r");
             a.Setpassword("p");
             a.SetfileType("pdf");
             a.SetdataBase("db");
         },
         {{"dataDoc", "2025-04-16T12:00:00.000Z"}, {"marcheazaListare", "true"}, {"nrDoc", "1024"}, {"tipDoc", "FF"}},
         {{"dataBase", "db"}, {"fileType", "pdf"}, {"password", "p"}, {"reportName", "r"}, {"user", "ana"}}},
    };
    // One peer serves every case, and each pass reads its own request from the back of the list.
    SoapPeer peer(returning("printDoc", "<return></return>"));
    for (const Case& c : cases) {
        THTTPRIO rio;
        prepareAsReportProcedure(rio, peer.url());
        parametersClass params;
        accessClass access;
        c.fill(params, access);
        // The empty return element makes the result empty, and the result is not checked here.
        rio.As<DalmorWebReport>()->printDoc(access, params);

        const XmlNode call = soaptest::bodyContent(peer.requests().back().body);
        EXPECT_EQ(call.childNames(), (QStringList{"accessPoint", "paramsCall"})) << c.what;
        EXPECT_EQ(fieldsOf(call.children[0]), c.access) << c.what;
        EXPECT_EQ(fieldsOf(call.children[1]), c.params) << c.what;
    }
}

// The double 4.9765 must come out as written, and each date in the exact text it was built from,
// with no time zone added.
TEST_F(DalmorWebReportTest, ParamDataListWritesDoublesAndDateTimesInOrder) {
    SoapPeer peer(returning("printRaportDataList", "<return>JVBERg==</return>"));
    THTTPRIO rio;
    prepareAsReportProcedure(rio, peer.url());
    accessClass access;
    paramDataList list;
    list.SetwhereClause("where 1=1");
    // dataSf is set before dataIncep, yet the expected wire order puts dataIncep first.
    list.SetdataSf(std::make_unique<TXSDateTime>("2025-03-31T00:00:00"));
    list.SetdataIncep(std::make_unique<TXSDateTime>("2025-03-01T00:00:00"));
    list.SetcursRaportare(4.9765);

    EXPECT_EQ(rio.As<DalmorWebReport>()->printRaportDataList(access, list), QByteArray("%PDF"));
    const XmlNode call = soaptest::bodyContent(peer.requests().back().body);
    EXPECT_EQ(fieldsOf(call.children[1]), (Fields{{"cursRaportare", "4.9765"},
                                                 {"dataIncep", "2025-03-01T00:00:00"},
                                                 {"dataSf", "2025-03-31T00:00:00"},
                                                 {"whereClause", "where 1=1"}}));
}

TEST_F(DalmorWebReportTest, VersionSendsAnEmptyOperationElementAndReturnsText) {
    SoapPeer peer(returning("version", "<return>2.4.1</return>"));
    THTTPRIO rio;
    prepareAsReportProcedure(rio, peer.url());
    // version sends an operation element with no children, and the return element's text comes
    // back as a string, not as base64-decoded bytes.
    EXPECT_EQ(rio.As<DalmorWebReport>()->version(), "2.4.1");
    const XmlNode call = soaptest::bodyContent(peer.requests().back().body);
    EXPECT_EQ(call.ns, serviceNs);
    EXPECT_EQ(call.name, "version");
    EXPECT_TRUE(call.children.isEmpty());
}

// The result is read from the element named return. Without one, the single child is used. Among
// several children, return is chosen. A nil return gives an empty byte array rather than an error.
TEST_F(DalmorWebReportTest, ResultIsTheReturnElementOrTheOnlyChild) {
    struct Case {
        QString inner;
        QByteArray expected;
    };
    const Case cases[] = {
        {"<return>JVBERg==</return>", "%PDF"},
        {"<report>JVBERg==</report>", "%PDF"},
        {"<pages>3</pages><return>JVBERg==</return>", "%PDF"},
        {"<return xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:nil=\"true\"/>", ""},
    };
    for (const Case& c : cases) {
        SoapPeer peer(returning("printSalRaportFaraParam", c.inner));
        THTTPRIO rio;
        prepareAsReportProcedure(rio, peer.url());
        EXPECT_EQ(rio.As<DalmorWebReport>()->printSalRaportFaraParam(accessClass()), c.expected) << c.inner.toStdString();
    }
}

// Each case changes one transport setting on a fresh THTTPRIO, then checks whether SOAPAction is
// sent, its value, and the Content-Type.
TEST_F(DalmorWebReportTest, ActionAndContentTypeHeadersFollowTheTransportOptions) {
    struct Case {
        const char* what;
        std::function<void(THTTPRIO&)> setup;
        bool hasAction;
        std::string action;
        std::string contentType;
    };
    const Case cases[] = {
        {"options cleared", [](THTTPRIO& r) { r.HTTPWebNode.InvokeOptions = {}; }, true, "\"\"", "text/xml; charset=utf-8"},
        {"component defaults", [](THTTPRIO&) {}, true, "\"\"", "text/xml; charset=utf-8"},
        {"no action header", [](THTTPRIO& r) { r.HTTPWebNode.InvokeOptions = soNoSOAPActionHeader; }, false, "",
         "text/xml; charset=utf-8"},
        {"no charset in header", [](THTTPRIO& r) { r.HTTPWebNode.UseUTF8InHeader = false; }, true, "\"\"", "text/xml"},
    };
    SoapPeer peer(returning("version", "<return>1</return>"));
    for (const Case& c : cases) {
        THTTPRIO rio;
        // Unlike prepareAsReportProcedure, only the URL is set here, so the component defaults
        // hold unless the case changes them. A fresh component sends the same headers as cleared
        // options do.
        rio.URL = peer.url();
        c.setup(rio);
        rio.As<DalmorWebReport>()->version();
        const ReceivedRequest got = peer.requests().back();
        EXPECT_EQ(got.hasHeader("SOAPAction"), c.hasAction) << c.what;
        // When SOAPAction is absent, header() is expected to give an empty string.
        EXPECT_EQ(got.header("SOAPAction"), c.action) << c.what;
        EXPECT_EQ(got.header("Content-Type"), c.contentType) << c.what;
    }
}

// A fresh THTTPRIO starts with the five listed converter flags. As then adds soDocument and keeps
// the earlier soLiteralParams, so the registered style is ORed in rather than replacing the
// options.
TEST_F(DalmorWebReportTest, ObtainingTheInterfaceSetsTheRegisteredStyle) {
    THTTPRIO rio;
    const TSOAPConvertOptions stored = rio.Converter.Options;
    EXPECT_EQ(stored, TSOAPConvertOptions(soSendMultiRefObj) | soTryAllSchema | soRootRefNodesToBody |
                          soCacheMimeResponse | soUTF8EncodeXML);
    rio.Converter.Options |= soLiteralParams;
    rio.As<DalmorWebReport>();
    EXPECT_EQ(rio.Converter.Options, stored | soDocument);
}
