// Every failure of a call reaches the caller as an exception with the peer's, libcurl's
// or the reader's text, and never with the password.
#include "SoapPeer.h"

#include "reportservice/DalmorWebReportService.h"

#include <QUrl>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace DalmorWebReportService;
using soaptest::ReceivedRequest;
using soaptest::Reply;
using soaptest::SoapPeer;

namespace {

// Every call sends this password, and failureOf fails the test if any message contains it.
const QString password = "Secr3t-pw";

// Each call gets its own fully filled access point, which is dereferenced in the call's argument
// list.
std::unique_ptr<accessClass> filledAccess() {
    auto a = std::make_unique<accessClass>();
    a->Setuser("ana");
    a->Setpassword(password);
    a->SetdataBase("db");
    a->SetfileType("pdf");
    a->SetreportName("r");
    return a;
}

// The same setup the report procedure uses: both option sets cleared and a ten-minute receive
// timeout, which the timeout test lowers afterwards.
void prepare(THTTPRIO& rio, const QString& url) {
    rio.Converter.Options = {};
    rio.HTTPWebNode.InvokeOptions = {};
    rio.HTTPWebNode.ReceiveTimeout = 600000;
    rio.URL = url;
}

SoapPeer::Answer answering(int status, const QByteArray& body, const std::string& type = "text/xml; charset=utf-8") {
    // Every request gets the same status, content type and body. The type defaults to UTF-8 XML.
    return [=](const ReceivedRequest&) { return Reply{status, type, body}; };
}

// Runs the report call and returns the failure's message; fails the test if nothing is raised
// or the message shows the password.
template <class E>
QString failureOf(THTTPRIO& rio) {
    // E is caught before std::exception. Any other std::exception, or a call that returns
    // normally, adds a failure and yields an empty message.
    try {
        rio.As<DalmorWebReport>()->printRaportDoiParam(*filledAccess(), "", "where partener = 'X'");
    } catch (const E& e) {
        EXPECT_FALSE(e.Message().contains(password)) << e.Message().toStdString();
        return e.Message();
    } catch (const std::exception& e) {
        ADD_FAILURE() << "unexpected exception type: " << e.what();
        return {};
    }
    ADD_FAILURE() << "the call did not fail";
    return {};
}

class SoapFailureTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterDalmorWebReportService(); }
};

}  // namespace

// A fault whose detail is an Exception element in the service namespace raises
// DalmorWebReportService::Exception. Message takes the fault string and FaultCode the fault code.
// message_ takes the detail's message element and is marked specified.
TEST_F(SoapFailureTest, FaultWithServiceDetailRaisesTheServiceException) {
    const QString detail = QStringLiteral("<ns2:Exception xmlns:ns2=\"%1\"><message>Raport inexistent</message></ns2:Exception>")
                               .arg(QString::fromLatin1(ServiceNamespace));
    SoapPeer peer(answering(500, soaptest::faultEnvelope("S:Server", "Report not found", detail)));
    THTTPRIO rio;
    prepare(rio, peer.url());
    try {
        rio.As<DalmorWebReport>()->printRaportDoiParam(*filledAccess(), "", "w");
        FAIL() << "no fault raised";
    } catch (const DalmorWebReportService::Exception& e) {
        EXPECT_EQ(e.Message(), "Report not found");
        EXPECT_EQ(e.FaultCode(), "S:Server");
        EXPECT_EQ(e.message_(), "Raport inexistent");
        EXPECT_TRUE(e.message__Specified());
    }
}

// With no detail, or with an Exception element from another namespace, the fault raises a plain
// ERemotableException carrying the fault string. The service class is caught first, so a wrong
// match fails the test.
TEST_F(SoapFailureTest, OtherFaultsRaiseTheFrameworkFault) {
    const QString foreignDetail = "<x:Exception xmlns:x=\"urn:other\"><message>m</message></x:Exception>";
    for (const QString& detail : {QString(), foreignDetail}) {
        SoapPeer peer(answering(500, soaptest::faultEnvelope("S:Client", "Bad access point", detail)));
        THTTPRIO rio;
        prepare(rio, peer.url());
        try {
            rio.As<DalmorWebReport>()->printRaportDoiParam(*filledAccess(), "", "w");
            FAIL() << "no fault raised";
        } catch (const DalmorWebReportService::Exception&) {
            FAIL() << "taken for the service's fault: " << detail.toStdString();
        } catch (const ERemotableException& e) {
            EXPECT_EQ(e.Message(), "Bad access point");
        }
    }
}

// A fault text of 1 << 20 = 1048576 characters is cut to its first 2000. It is followed by " ...
// (1046576 more characters)", the remainder counted exactly.
TEST_F(SoapFailureTest, ALongFaultTextIsQuotedUpTo2000Characters) {
    const QString text = QString(1 << 20, QLatin1Char('f'));
    SoapPeer peer(answering(500, soaptest::faultEnvelope("S:Server", text, QString())));
    THTTPRIO rio;
    prepare(rio, peer.url());
    EXPECT_EQ(failureOf<ERemotableException>(rio),
              QString(2000, QLatin1Char('f')) + QStringLiteral(" ... (%1 more characters)").arg((1 << 20) - 2000));
}

TEST_F(SoapFailureTest, UnreadableAnswersRaiseTheFrameworkError) {
    struct Case {
        const char* what;
        int status;
        QByteArray body;
        std::string type;
        QString expectedPart;
    };
    const QString ns = QString::fromLatin1(ServiceNamespace);
    // The truncated envelope cuts the response off after 150 characters. The 302 case only passes
    // if the redirect is reported instead of being followed.
    const Case cases[] = {
        {"response with no child", 200, soaptest::responseEnvelope("printRaportDoiParam", ""), "text/xml",
         "no result element"},
        {"several children, none return", 200,
         soaptest::responseEnvelope("printRaportDoiParam", "<a>1</a><b>2</b>"), "text/xml", "none named return"},
        {"not XML", 200, "%PDF-1.4 binary", "application/pdf", "not a SOAP message"},
        {"XML but not SOAP", 200, "<html><body>Welcome</body></html>", "text/html", "not a SOAP message"},
        {"cut-off envelope", 200, soaptest::responseEnvelope("printRaportDoiParam", "<return>JVBERg==</return>").left(150),
         "text/xml", "not a SOAP message"},
        {"HTTP error page", 404, "<html>Not here</html>", "text/html", "404"},
        {"redirect is not followed", 302, "", "text/plain", "302"},
        {"result not base64", 200, soaptest::responseEnvelope("printRaportDoiParam", "<return>**not base64**</return>"),
         "text/xml", "not base64"},
    };
    for (const Case& c : cases) {
        SoapPeer peer(answering(c.status, c.body, c.type));
        THTTPRIO rio;
        prepare(rio, peer.url());
        const QString message = failureOf<ESOAPError>(rio);
        EXPECT_TRUE(message.contains(c.expectedPart)) << c.what << ": " << message.toStdString();
        // Exactly one request per case shows that an unreadable answer is neither retried nor
        // followed.
        EXPECT_EQ(peer.requests().size(), 1u) << c.what;
    }
}

// Against a self-signed HTTPS peer, the call fails with a certificate message before any request
// reaches the peer. Setting soIgnoreInvalidCerts on the same THTTPRIO then lets the next call
// succeed.
TEST_F(SoapFailureTest, UntrustedCertificateFailsUnlessIgnored) {
    SoapPeer peer(answering(200, soaptest::responseEnvelope("printRaportDoiParam", "<return>JVBERg==</return>")),
                  SoapPeer::Transport::HttpsSelfSigned);
    THTTPRIO rio;
    prepare(rio, peer.url());
    const QString message = failureOf<ESOAPError>(rio);
    EXPECT_TRUE(message.contains("certificate")) << message.toStdString();
    EXPECT_TRUE(peer.requests().empty());

    rio.HTTPWebNode.InvokeOptions = soIgnoreInvalidCerts;
    EXPECT_EQ(rio.As<DalmorWebReport>()->printRaportDoiParam(*filledAccess(), "", "w"), QByteArray("%PDF"));
}

TEST_F(SoapFailureTest, TransportFailuresCarryLibcurlText) {
    struct Case {
        const char* what;
        QString url;
        QString expectedPart;
    };
    // The three cases are a port with no listener, an https URL with an empty host, and an empty
    // URL. Each one is matched against part of its message.
    const Case cases[] = {
        {"nothing listens", "http://127.0.0.1:1/JavaReportService/DalmorWebReportService?WSDL", "connect"},
        {"empty server address", "https:///JavaReportService/DalmorWebReportService?WSDL", "resolve host"},
        {"no URL at all", "", "no URL"},
    };
    for (const Case& c : cases) {
        THTTPRIO rio;
        prepare(rio, c.url);
        const QString message = failureOf<ESOAPError>(rio);
        // The expected part is matched without regard to case.
        EXPECT_TRUE(message.contains(c.expectedPart, Qt::CaseInsensitive)) << c.what << ": " << message.toStdString();
    }
}

TEST_F(SoapFailureTest, SilentServerFailsAfterReceiveTimeout) {
    SoapPeer peer([](const ReceivedRequest&) {
        // The peer holds its reply for 2500 ms, well past the 1000 ms receive timeout set below.
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        return Reply{200, "text/xml", soaptest::responseEnvelope("printRaportDoiParam", "<return/>")};
    });
    THTTPRIO rio;
    prepare(rio, peer.url());
    // The 1000 ms here is reported as "1 second", right after the peer's host and port taken from
    // its URL.
    rio.HTTPWebNode.ReceiveTimeout = 1000;
    const QString message = failureOf<ESOAPError>(rio);
    EXPECT_TRUE(message.contains("timed out")) << message.toStdString();
    // It names the server and how long the caller waited.
    EXPECT_TRUE(message.contains(QStringLiteral("%1 for 1 second").arg(QUrl(peer.url()).authority())))
        << message.toStdString();
}
