// A handle that one call waits on (a database connection, a REST client, a SOAP caller, an SMTP
// client) refuses a second call made by an event handled during that wait, here a timer: the
// second call fails at once with an error that names the handle (never its password), and the
// first one goes on to its own complete reply. Nothing hangs and no reply is mixed.
#include "StalledPeers.h"

#include "net/RawHttpPeer.h"
#include "support/TestConnection.h"
#include "support/TestDatabase.h"

#include "platform/data/PgQuery.h"
#include "platform/mail/TScSMTPClient.h"
#include "platform/net/RESTRequest.h"
#include "platform/soap/HTTPRIO.h"
#include "platform/wait/ServerWait.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using waittest::LockStall;
using waittest::Stall;
using waittest::StalledSmtpPeer;

// Makes `second` from a timer once the peer holds the first call, then lets the first call go.
class SecondCallDuringStall {
public:
    SecondCallDuringStall(Stall& stall, std::function<void()> second) {
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this, &stall, second = std::move(second)] {
            if (!stall.held()) return;
            timer_.stop();
            duringWait_ = corvanta::waitingOnServer();
            try {
                second();
                refusal_ = QString();  // it ran: not refused
            } catch (const Exception& e) {
                refusal_ = e.Message();
            }
            stall.release();
        });
        timer_.start();
    }

    // Checks, once the first call has returned, that the second one was made during the wait and
    // refused with a message holding each of `names` and none of `secrets`.
    void expectRefusedNaming(const QStringList& names, const QStringList& secrets = {}) const {
        ASSERT_TRUE(refusal_.has_value()) << "the timer never made the second call";
        EXPECT_TRUE(duringWait_);
        EXPECT_FALSE(refusal_->isNull()) << "the second call was not refused";
        EXPECT_TRUE(refusal_->contains(QStringLiteral("busy"))) << refusal_->toStdString();
        for (const QString& name : names) EXPECT_TRUE(refusal_->contains(name)) << refusal_->toStdString();
        for (const QString& secret : secrets) EXPECT_FALSE(refusal_->contains(secret)) << refusal_->toStdString();
    }

private:
    QTimer timer_;
    std::optional<QString> refusal_;
    bool duringWait_ = false;
};

TEST(BusyHandle, DatabaseConnectionRefusesAStatementDuringAStatement) {
    testsupport::TestDatabase db(testsupport::Template::Directory);
    Stall stall;
    LockStall lock(db, "select pg_advisory_xact_lock(7302)", stall);
    TPgConnection connection;
    connection.Name = QStringLiteral("conBusy");
    testsupport::PointAt(connection, db.name());
    TPgQuery first, second;
    first.Connection = second.Connection = &connection;
    first.SetSQL({QStringLiteral("select pg_advisory_lock(7302)::text as locked, 'first' as note")});
    second.SetSQL({QStringLiteral("select 'second' as note")});

    SecondCallDuringStall during(stall, [&] { second.Open(); });
    first.Open();

    during.expectRefusedNaming({QStringLiteral("conBusy"), QString::fromStdString(db.name())},
                               {QString::fromStdString(testsupport::Cluster().password)});
    EXPECT_EQ(first.FieldByName(QStringLiteral("note")).AsString(), QStringLiteral("first"));
    EXPECT_FALSE(second.Active());
    EXPECT_TRUE(connection.Connected());  // the refusal closed nothing under the first call
    // Once the first call is over the connection takes the next one.
    second.Open();
    EXPECT_EQ(second.FieldByName(QStringLiteral("note")).AsString(), QStringLiteral("second"));
}

TEST(BusyHandle, RestClientRefusesARequestDuringARequest) {
    Stall stall;
    nettest::RawHttpPeer peer([&stall](const nettest::RawRequest& request) {
        if (request.requestLine().contains("GetToken")) stall.hold();
        return nettest::httpReply(200, "OK", R"({"Token":"t-1"})", "application/json");
    });
    TRESTClient client;
    client.BaseURL = QString::fromLatin1(peer.baseUrl());
    TRESTResponse firstResponse, secondResponse;
    TRESTRequest first, second;
    first.Client = second.Client = &client;
    first.Response = &firstResponse;
    second.Response = &secondResponse;
    first.Resource = QStringLiteral("api/GetToken");
    second.Resource = QStringLiteral("api/GetAgencies");

    SecondCallDuringStall during(stall, [&] { second.Execute(); });
    first.Execute();

    during.expectRefusedNaming({client.BaseURL});
    EXPECT_EQ(firstResponse.StatusCode(), 200);
    EXPECT_EQ(firstResponse.Content(), QStringLiteral(R"({"Token":"t-1"})"));
    EXPECT_EQ(secondResponse.StatusCode(), 0);
    EXPECT_EQ(peer.requests().size(), 1);  // the refused request never left
}

TEST(BusyHandle, SoapCallerRefusesACallDuringACall) {
    Stall stall;
    nettest::RawHttpPeer peer([&stall](const nettest::RawRequest& request) {
        stall.hold();
        return nettest::httpReply(200, "OK", "<report>" + request.body + "</report>", "text/xml; charset=utf-8");
    });
    THTTPRIO rio;
    rio.URL = QString::fromLatin1(peer.baseUrl()) + QStringLiteral("/JavaReportService/DalmorWebReportService?WSDL");

    SecondCallDuringStall during(stall, [&] { rio.Post("<second/>", QString()); });
    const corvanta::soap::HttpReply reply = rio.Post("<first/>", QString());

    during.expectRefusedNaming({rio.URL});
    EXPECT_EQ(reply.statusCode, 200);
    EXPECT_EQ(reply.body, "<report><first/></report>");
    EXPECT_EQ(peer.requests().size(), 1);
}

TEST(BusyHandle, SmtpClientRefusesACallDuringConnect) {
    Stall stall;
    StalledSmtpPeer peer(stall);
    TScSMTPClient client;
    client.HostName = QStringLiteral("127.0.0.1");
    client.Port = peer.port();
    client.Password = QStringLiteral("s3cret-smtp");
    client.Timeout = 20;

    SecondCallDuringStall during(stall, [&] { client.Disconnect(); });
    client.Connect();

    during.expectRefusedNaming({QStringLiteral("127.0.0.1:%1").arg(peer.port())}, {client.Password});
    EXPECT_TRUE(client.Active());  // the session the first call opened is whole
    client.Disconnect();
    EXPECT_FALSE(client.Active());
}

}  // namespace
