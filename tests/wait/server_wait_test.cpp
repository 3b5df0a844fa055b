// A call that waits on a server keeps its sequential meaning while the windows stay alive: for
// each transport, a peer holds the program's call back until the probe window has repainted with
// the busy cursor and a click, a key and a wheel turn have arrived; that input is dropped, never
// handled after the call returns.
#include "StalledPeers.h"
#include "WaitProbe.h"

#include "net/RawHttpPeer.h"
#include "support/TestConnection.h"
#include "support/TestDatabase.h"

#include "platform/data/PgQuery.h"
#include "platform/mail/EScError.h"
#include "platform/mail/TScSMTPClient.h"
#include "platform/net/RESTRequest.h"
#include "platform/soap/HTTPRIO.h"
#include "platform/wait/ServerWait.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <thread>

namespace {

using waittest::LockStall;
using waittest::SilentPeer;
using waittest::Stall;
using waittest::WaitProbe;

// ---- one test per transport, sharing the probe ------------------------------------------------

struct Transport {
    const char* name;
    // Starts a peer that holds its client on `stall`, makes the program's call and checks its result.
    std::function<void(Stall& stall)> call;
};

void PrintTo(const Transport& t, std::ostream* os) { *os << t.name; }

void restCall(Stall& stall) {
    nettest::RawHttpPeer peer([&stall](const nettest::RawRequest&) {
        stall.hold();
        return nettest::httpReply(200, "OK", R"({"Token":"t-1"})", "application/json");
    });
    TRESTClient client;
    client.BaseURL = QString::fromLatin1(peer.baseUrl());
    TRESTResponse response;
    TRESTRequest request;
    request.Client = &client;
    request.Response = &response;
    request.Resource = QStringLiteral("api/GetToken");
    request.Execute();
    EXPECT_EQ(response.StatusCode(), 200);
    EXPECT_EQ(response.Content(), QStringLiteral(R"({"Token":"t-1"})"));
}

void soapCall(Stall& stall) {
    nettest::RawHttpPeer peer([&stall](const nettest::RawRequest&) {
        stall.hold();
        return nettest::httpReply(200, "OK", "<report/>", "text/xml; charset=utf-8");
    });
    THTTPRIO rio;
    rio.URL = QString::fromLatin1(peer.baseUrl()) + QStringLiteral("/JavaReportService/DalmorWebReportService?WSDL");
    const corvanta::soap::HttpReply reply = rio.Post("<Envelope/>", QString());
    EXPECT_EQ(reply.statusCode, 200);
    EXPECT_EQ(reply.body, "<report/>");
}

// The server greets no one and hangs up once released: the failure reaches the caller as the
// mail layer's own error.
void smtpCall(Stall& stall) {
    SilentPeer peer(&stall);
    TScSMTPClient client;
    client.HostName = QStringLiteral("127.0.0.1");
    client.Port = peer.port();
    client.Timeout = 20;
    EXPECT_THROW(client.Connect(), EScError);
    EXPECT_FALSE(client.Active());
}

void databaseCall(Stall& stall) {
    testsupport::TestDatabase db(testsupport::Template::Directory);
    LockStall lock(db, "select pg_advisory_xact_lock(7301)", stall);
    TPgConnection connection;
    testsupport::PointAt(connection, db.name());
    TPgQuery query;
    query.Connection = &connection;
    query.SetSQL({QStringLiteral("select pg_advisory_lock(7301)::text as locked, 'after the lock' as note")});
    query.Open();
    EXPECT_EQ(query.FieldByName(QStringLiteral("note")).AsString(), QStringLiteral("after the lock"));
}

class WaitOnServer : public testing::TestWithParam<Transport> {};

TEST_P(WaitOnServer, WindowsRepaintWithTheBusyCursorAndInputIsDropped) {
    WaitProbe probe;
    GetParam().call(probe.stall());
    probe.expectWindowsWereAliveAndInputDropped();
}

INSTANTIATE_TEST_SUITE_P(Transports, WaitOnServer,
                         testing::Values(Transport{"Rest", restCall}, Transport{"Soap", soapCall},
                                         Transport{"Smtp", smtpCall}, Transport{"Database", databaseCall}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- a time-out during a wait names the server and how long it took ---------------------------

TEST(WaitTimeOut, DatabaseConnectNamesTheServerAndTheTimeWaited) {
    SilentPeer peer;  // accepts and never answers
    TPgConnection connection;
    connection.SetServer(QStringLiteral("127.0.0.1"));
    connection.SetPort(peer.port());
    connection.SetDatabase(QStringLiteral("dalmor1"));
    connection.Options.ConnectionTimeout = 2;
    try {
        connection.Connect();
        FAIL() << "connected to a server that never answers";
    } catch (const EDatabaseError& e) {
        const QString message = e.Message();
        EXPECT_TRUE(message.contains(QStringLiteral("127.0.0.1"))) << message.toStdString();
        EXPECT_TRUE(message.contains(QString::number(peer.port()))) << message.toStdString();
        EXPECT_TRUE(message.contains(QRegularExpression(QStringLiteral("\\(waited [2-9](\\.\\d)? seconds\\)$"))))
            << message.toStdString();
    }
    EXPECT_FALSE(connection.Connected());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// ---- the helper itself ---------------------------------------------------------------------

class JobFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

TEST(ServerWaitHelper, JobRunsOffTheInterfaceThreadAndItsResultOrExceptionComesBackUnchanged) {
    std::thread::id ranOn;
    EXPECT_EQ(corvanta::waitOnServer([&] {
                  ranOn = std::this_thread::get_id();
                  return 42;
              }),
              42);
    EXPECT_NE(ranOn, std::this_thread::get_id());
    try {
        corvanta::waitOnServer([] { throw JobFailure("the server said no"); });
        FAIL() << "the job's exception was lost";
    } catch (const JobFailure& e) {
        EXPECT_STREQ(e.what(), "the server said no");
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);  // restored after the failure too
}

TEST(ServerWaitHelper, OffTheInterfaceThreadTheJobRunsInline) {
    std::thread::id caller, ranOn;
    std::thread other([&] {
        caller = std::this_thread::get_id();
        corvanta::waitOnServer([&] { ranOn = std::this_thread::get_id(); });
    });
    other.join();
    EXPECT_EQ(ranOn, caller);
}

// An event handled during one wait may wait in turn; both end and the cursor is restored.
TEST(ServerWaitHelper, WaitsNest) {
    std::atomic<bool> innerDone{false};
    int innerResult = 0;
    QTimer::singleShot(0, [&] {
        innerResult = corvanta::waitOnServer([] { return 7; });
        innerDone = true;
    });
    corvanta::waitOnServer([&] {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!innerDone && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    EXPECT_TRUE(innerDone);
    EXPECT_EQ(innerResult, 7);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(ServerWaitHelper, WaitedTextSaysHowLong) {
    const std::pair<qint64, const char*> cases[] = {
        {1, "1 millisecond"},     {300, "300 milliseconds"}, {1000, "1 second"},       {1500, "1.5 seconds"},
        {2003, "2 seconds"},      {2060, "2.1 seconds"},     {30000, "30 seconds"},    {600000, "600 seconds"},
    };
    for (const auto& [ms, text] : cases) EXPECT_EQ(corvanta::waitedText(ms), QString::fromLatin1(text)) << ms;
}

}  // namespace
