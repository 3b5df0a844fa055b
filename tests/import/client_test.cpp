// The web API client (frmProcTirsa) against the platform stand-in: what each call sends, what
// it stores through the import functions, and what each bad reply makes of it.
#include "import/ImportFixture.h"
#include "net/RawHttpPeer.h"

#include "import/u_dmTirsa.h"
#include "import/u_frmProcTirsa.h"
#include "shell/u_dmCon.h"

#include <nlohmann/json.hpp>

#include <QDateTime>

#include <optional>
#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

using namespace importtest;
using corvanta::standin::CannedReply;

namespace {

class ClientTest : public ImportTest {};

// A loopback port where nothing listens (bound, never listening) while the object lives.
class ClosedPort {
public:
    // Binds to loopback with port 0, so the system picks a free port, read back by getsockname;
    // since listen is never called, connections to it are refused until the destructor closes the
    // socket.
    ClosedPort() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
    }
    ~ClosedPort() { ::close(fd_); }
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

TEST_F(ClientTest, AWholeRunSendsWhatThePlatformExpectsAndStoresTheReplies) {
    setBaseUrl("  " + platform->baseUrl() + "  ");  // blanks and a trailing slash are dropped
    // Fraction of a day: (13*3600 + 45*60 + 30.6) / 86400 = 49530.6 / 86400, about 0.5733; the
    // request bodies below show 13:45:30, so the .6 second is dropped, not rounded up.
    const TDateTime end = day() + (13 * 3600 + 45 * 60 + 30.6) / 86400.0;  // 13:45:30.600 today

    frmProcTirsa->GetToken();
    frmProcTirsa->GetAgencies();
    frmProcTirsa->GetProviders();
    frmProcTirsa->GetInvoices(day(-7), end);
    frmProcTirsa->GetOtherDocuments(day(-7), end);

    const auto requests = platform->requests();
    ASSERT_EQ(requests.size(), 5u);
    const std::vector<std::pair<std::string, std::string>> calls = {
        {"GET", "/api/GetToken"},      {"GET", "/api/GetAgencies"},          {"GET", "/api/GetProviders"},
        {"POST", "/api/GetInvoices"}, {"POST", "/api/GetOtherDocuments"}};
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(requests[i].method, calls[i].first);
        EXPECT_EQ(requests[i].path, calls[i].second);
        EXPECT_EQ(requests[i].header("accountcode"), "DEMO01");
        EXPECT_EQ(requests[i].hasHeader("token"), i > 0);
        if (i > 0) {
            EXPECT_EQ(requests[i].header("token"), platform->lastToken());
        }
    }
    EXPECT_EQ(requests[0].header("username"), "corvanta");
    EXPECT_EQ(requests[0].header("password"), "tirsa-demo");
    EXPECT_EQ(requests[3].header("Content-Type"), "application/x-www-form-urlencoded");
    // The start date goes out as midnight and the end keeps its time to the second; only the
    // invoices call adds RetrieveBookingInfo.
    EXPECT_EQ(requests[3].body, "StartDate=" + dayText(-7) + "T00:00:00&EndDate=" + dayText() +
                                    "T13:45:30&RetrieveBookingInfo=true");
    EXPECT_EQ(requests[4].body,
              "DocumentTypeId=3&StartDate=" + dayText(-7) + "T00:00:00&EndDate=" + dayText() + "T13:45:30");

    EXPECT_EQ(frmProcTirsa->vToken.toStdString(), platform->lastToken());
    const auto invoices = nlohmann::json::parse(frmProcTirsa->vJsonFact.toStdString());
    EXPECT_EQ(invoices.at("invoices").size(), 5u);

    // Ids above 6000 keep to the demo invoices; 6090 falls outside the seven-day window and is not
    // fetched.
    EXPECT_EQ(sql("select string_agg(id::text, ',' order by id) from tirsa_fact where id > 6000"),
              "6101,6102,6103,6104,6105");
    // Ordered by amount: the credit note of 6101 comes first as its own row with -150.00, and 6104
    // is absent because its agency has no partner; it lands in tirsa_ins_doc_err instead.
    EXPECT_EQ(sql("select string_agg(tirsa_fact_id || ' ' || partener || ' ' || val_mon, ', ' order by val_mon) "
                  "from doc_com where tirsa_fact_id > 6000"),
              "6101 Agentia Alfa SRL -150.00, 6103 Beta Voiaj SRL 990.00, 6105 Reisebuero Berlin GmbH 1200.00, "
              "6101 Agentia Alfa SRL 1450.00, 6102 Moldova Tur SRL 2780.50");
    EXPECT_EQ(sql("select emitent from doc_com where tirsa_fact_id = 6102"), "ana");
    EXPECT_EQ(sql("select tip_doc || ' ' || err_msg from tirsa_ins_doc_err where id_doc = 6104"),
              "FactCI Factura \"TRS-2104\" (id 6104): Agentia 108 nu are partener asociat (partener.tirsa_agency_id)");
}

// Every message of the client, and what a failure leaves as it was.
struct MessageCase {
    // Also the test name after sanitizing, and its prefix drives extra checks: "no token yet"
    // clears the token, "token" and "settings" check that it stays.
    std::string name;
    std::function<void(ClientTest&)> arrange;  // database rows, canned replies
    // Run inside failureOf after arrange.
    std::function<void()> act;
    Failure expected;                          // an empty message: only the type is checked
    int requests = -1;                         // requests the stand-in must have seen (-1: not checked)
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const MessageCase& c, std::ostream* out) { *out << c.name; }

class ClientMessages : public ClientTest, public testing::WithParamInterface<MessageCase> {};

const auto getToken = [] { frmProcTirsa->GetToken(); };
const auto getAgencies = [] { frmProcTirsa->GetAgencies(); };
// Uses the global form instance and a window of the last seven days.
const auto getInvoices = [] { frmProcTirsa->GetInvoices(Date() - 7, Date()); };
const auto tokenThenInvoices = [] {
    frmProcTirsa->GetToken();
    frmProcTirsa->GetInvoices(Date() - 7, Date());
};
// Captures copies, so the resource and body are still there when arrange runs inside the test,
// long after the case list was built.
const auto reply = [](const std::string& resource, int status, std::string body) {
    return [=](ClientTest& t) {
        CannedReply r;
        r.status = status;
        r.body = body;
        t.platform->setReply(resource, r);
    };
};
const auto rows = [](std::string sqlText) { return [=](ClientTest& t) { t.db->exec(sqlText); }; };

TEST_P(ClientMessages, FailWithTheirMessageAndChangeNothingElse) {
    const MessageCase& c = GetParam();
    // Opens the settings dataset as the main window does after login, before any case changes the
    // rows.
    dmTirsa->dsConfigTirsa->Open();  // as the main window does after the login
    // Sentinel values: each case checks that a failure left them as they were.
    frmProcTirsa->vToken = QStringLiteral("earlier-token");
    frmProcTirsa->vJsonFact = QStringLiteral("earlier reply");
    // rfind at position 0 is a prefix test; these cases start without a token, so the data call
    // sends an empty token header.
    if (c.name.rfind("no token yet", 0) == 0) frmProcTirsa->vToken.clear();
    c.arrange(*this);
    const int invoicesBefore = count("from tirsa_fact");

    const Failure got = failureOf(c.act);
    EXPECT_EQ(got.type, c.expected.type) << got.message.toStdString();
    if (!c.expected.message.isEmpty()) {
        EXPECT_EQ(got.message, c.expected.message);
    }
    if (c.requests >= 0) {
        EXPECT_EQ(platform->requests().size(), static_cast<size_t>(c.requests));
    }
    // A failed token request keeps the token of before.
    if (c.name.rfind("token", 0) == 0 || c.name.rfind("settings", 0) == 0) {
        // Prefix match only: "no token yet" does not start with "token", so it is excluded.
        EXPECT_EQ(frmProcTirsa->vToken, QStringLiteral("earlier-token"));
    }
    // No case may overwrite vJsonFact, including the invoices failures.
    EXPECT_EQ(frmProcTirsa->vJsonFact, QStringLiteral("earlier reply"));
    EXPECT_EQ(count("from tirsa_fact"), invoicesBefore);
}

// Raised before any request, for a missing settings row as for two, so those cases expect 0
// requests.
const QString kCredentials = QStringLiteral("Credentiale necompletate, verificati tabela config_tirsa");

INSTANTIATE_TEST_SUITE_P(
    Cases, ClientMessages,
    testing::Values(
        MessageCase{"settings row missing", rows("delete from config_tirsa"), getToken, {"Exception", kCredentials}, 0},
        MessageCase{"settings rows two",
                    rows("insert into config_tirsa (base_url_tirsa) select base_url_tirsa from config_tirsa"),
                    getToken, {"Exception", kCredentials}, 0},
        MessageCase{"token refused", rows("update config_tirsa set pass_tirsa = 'wrong'"), getToken,
                    {"Exception", QStringLiteral("Error Message, StatusCode = 401")}, 1},
        MessageCase{"token with empty user name", rows("update config_tirsa set username_tirsa = ''"), getToken,
                    {"Exception", QStringLiteral("Error Message, StatusCode = 401")}, 1},
        MessageCase{"token redirect not followed",
                    [](ClientTest& t) {
                        CannedReply r;
                        r.status = 302;
                        r.headers = {{"Location", t.platform->baseUrl() + "api/GetToken"}};
                        t.platform->setReply("api/GetToken", r);
                    },
                    getToken, {"Exception", QStringLiteral("Error Message, StatusCode = 302")}, 1},
        MessageCase{"token reply not JSON", reply("api/GetToken", 200, "Token=abc"), getToken,
                    {"Exception", QStringLiteral("Error Message")}, 1},
        MessageCase{"token member in lower case", reply("api/GetToken", 200, R"({"token": "abc"})"), getToken,
                    {"Exception", QStringLiteral("Error Message")}, 1},
        MessageCase{"token reply a JSON array", reply("api/GetToken", 200, R"(["Token", "abc"])"), getToken,
                    {"EConvertError", {}}, 1},
        MessageCase{"token reply 500", reply("api/GetToken", 500, "boom"), getToken, {"ENetError", {}}, 1},
        MessageCase{"invoices 204 without content", reply("api/GetInvoices", 204, ""), tokenThenInvoices,
                    {"Exception", QStringLiteral("StatusCode = 204, StatusText = No Content, Content = ")}, 2},
        MessageCase{"invoices 503", reply("api/GetInvoices", 503, "maintenance"), tokenThenInvoices,
                    {"ENetError", {}}, 2},
        MessageCase{"invoices 404", reply("api/GetInvoices", 404, R"({"Message":"gone"})"), tokenThenInvoices,
                    {"Exception", QStringLiteral(R"(StatusCode = 404, StatusText = Not Found, Content = {"Message":"gone"})")},
                    2},
        MessageCase{"no token yet: data call sends an empty token", [](ClientTest&) {}, getAgencies,
                    {"Exception", QStringLiteral("StatusCode = 401, StatusText = Unauthorized, Content = "
                                                 R"({"Message":"Invalid or missing token"})")},
                    1},
        MessageCase{"server unreachable",
                    [](ClientTest& t) {
                        static ClosedPort closed;
                        t.setBaseUrl("http://127.0.0.1:" + std::to_string(closed.port()) + "/");
                    },
                    getToken, {"ENetError", {}}, 0},
        MessageCase{"invoices time-out",
                    [](ClientTest& t) {
                        // A read time-out of 300 against a reply held back 5000 ms, so the read
                        // gives up with ENetError after the token request and the invoices
                        // request.
                        frmProcTirsa->RESTClient1->ReadTimeout = 300;
                        CannedReply r;
                        r.delayMs = 5000;
                        r.body = R"({"invoices": []})";
                        t.platform->setReply("api/GetInvoices", r);
                    },
                    tokenThenInvoices, {"ENetError", {}}, 2}),
    [](const testing::TestParamInfo<MessageCase>& info) {
        // gtest allows only letters, digits and underscores in parameter names, so "token reply
        // 500" becomes "token_reply_500"; the cast to unsigned char keeps isalnum defined for
        // bytes above 127.
        std::string name;
        for (char ch : info.param.name) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

// Header order and empty values, as they go over the wire.
TEST_F(ClientTest, HeadersGoInOrderAndEmptyValuesAsEmptyHeaders) {
    // A raw peer answers every request with 401, so both calls fail after being sent and their
    // header lines can be read as they went over the wire.
    nettest::RawHttpPeer peer([](const nettest::RawRequest&) {
        return nettest::httpReply(401, "Unauthorized", R"({"Message":"no"})", "application/json");
    });
    setBaseUrl(peer.baseUrl().toStdString());
    // An empty user name and a null password must both still go out as headers with empty values.
    db->exec("update config_tirsa set username_tirsa = '', pass_tirsa = null");

    EXPECT_EQ(failureOf([] { frmProcTirsa->GetToken(); }).message, QStringLiteral("Error Message, StatusCode = 401"));
    EXPECT_EQ(failureOf([] { frmProcTirsa->GetAgencies(); }).message,
              QStringLiteral(R"(StatusCode = 401, StatusText = Unauthorized, Content = {"Message":"no"})"));

    const auto sent = peer.requests();
    ASSERT_EQ(sent.size(), 2);
    // The four credential and token headers, lower-cased, in the order they were sent; other
    // headers are ignored.
    const auto names = [](const nettest::RawRequest& r) {
        QList<QByteArray> result;
        for (const QByteArray& line : r.headerLines()) {
            const QByteArray name = line.left(line.indexOf(':')).toLower();
            if (name == "username" || name == "password" || name == "accountcode" || name == "token")
                result << name;
        }
        return result;
    };
    // The token request sends user name, password and account code; the data call sends only token
    // and account code.
    EXPECT_EQ(names(sent[0]), (QList<QByteArray>{"username", "password", "accountcode"}));
    EXPECT_EQ(sent[0].header("username"), QByteArray(""));
    // isNull tells a missing header from one sent empty.
    EXPECT_FALSE(sent[0].header("username").isNull());
    EXPECT_FALSE(sent[0].header("password").isNull());
    EXPECT_EQ(sent[0].header("accountcode"), QByteArray("DEMO01"));
    EXPECT_EQ(names(sent[1]), (QList<QByteArray>{"token", "accountcode"}));
    EXPECT_FALSE(sent[1].header("token").isNull());  // no token yet: sent empty
    EXPECT_EQ(sent[1].header("token"), QByteArray(""));
}

// An accepted invoices reply that the database refuses still becomes vJsonFact; what the
// earlier calls stored stays.
TEST_F(ClientTest, ARefusedInvoicesReplyIsKeptInVJsonFactAndEarlierStepsStay) {
    // Token and agencies are stored first, so the checks below can see that agency 108 survives
    // each refused invoices reply.
    frmProcTirsa->GetToken();
    frmProcTirsa->GetAgencies();
    // 100u << 20 is 104857600 characters of 'x', and the JSON is left unclosed.
    for (const std::string& body : {std::string("<html>not json</html>"),
                                    std::string(R"({"invoices": "none"})"),
                                    // a reply of 100 MB
                                    "{\"invoices\": [\"" + std::string(100u << 20, 'x')}) {
        SCOPED_TRACE(body.substr(0, 40));
        CannedReply r;
        r.body = body;
        platform->setReply("api/GetInvoices", r);
        const Failure got = failureOf([] { frmProcTirsa->GetInvoices(Date() - 7, Date()); });
        EXPECT_EQ(got.type, "EDatabaseError");
        EXPECT_TRUE(got.message.contains(QStringLiteral("o_corvanta_get_invoices: raspunsul nu")))
            << got.message.left(300).toStdString();
        // Even for the 100 MB body the database error stays under 1000 characters.
        EXPECT_LT(got.message.size(), 1000);
        // The body is ASCII, so its byte count equals the QString length of the stored reply.
        EXPECT_EQ(frmProcTirsa->vJsonFact.size(), static_cast<qsizetype>(body.size()));
        EXPECT_EQ(count("from tirsa_agencies where id = 108"), 1);
        // A refused reply stores no invoices.
        EXPECT_EQ(count("from tirsa_fact where id > 6000"), 0);
    }
}

TEST_F(ClientTest, EachTokenRequestRereadsTheSettings) {
    frmProcTirsa->GetToken();
    const QString first = frmProcTirsa->vToken;
    db->exec("update config_tirsa set username_tirsa = 'altcineva'");
    // The changed user name is refused with 401, and the token from the first request stays.
    EXPECT_EQ(failureOf([] { frmProcTirsa->GetToken(); }).message, QStringLiteral("Error Message, StatusCode = 401"));
    EXPECT_EQ(frmProcTirsa->vToken, first);
    // The last token request carried the new name, so the settings were read again rather than
    // kept from the first call.
    EXPECT_EQ(platform->requests("api/GetToken").back().header("username"), "altcineva");
}

}  // namespace
