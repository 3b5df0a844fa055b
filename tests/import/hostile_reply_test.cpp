// Replies shaped or sized to hurt: the web API client reads the token without recursion that
// the peer controls, and quotes only the start of a refused reply.
#include "import/ImportFixture.h"

#include "import/u_dmTirsa.h"
#include "import/u_frmProcTirsa.h"

using namespace importtest;
using corvanta::standin::CannedReply;

namespace {

class HostileReply : public ImportTest {
protected:
    // Each case in the first test calls this for api/GetToken before its request, so every token
    // step reads that case's body.
    void reply(const std::string& resource, int status, std::string body) {
        CannedReply r;
        r.status = status;
        r.body = std::move(body);
        platform->setReply(resource, r);
    }
};

// Puts depth opening brackets before depth closing ones: nested(2) is "[[]]", and nested(400000)
// is an 800,000-character array nested 400,000 deep.
std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST_F(HostileReply, ATokenThatIsNotAStringOrNumberIsAFailedTokenStep) {
    const struct {
        const char* name;
        std::string body;
        const char* type;    // of the failure; empty: the token is taken
        const char* token;   // vToken afterwards
    } cases[] = {
        {"array nested 400,000 deep", R"({"Token": )" + nested(400000) + "}", "Exception", "earlier"},
        {"object", R"({"Token": {"value": "abc"}})", "Exception", "earlier"},
        {"empty array", R"({"Token": []})", "Exception", "earlier"},
        {"null", R"({"Token": null})", "Exception", "earlier"},
        {"truth value", R"({"Token": true})", "Exception", "earlier"},
        {"number", R"({"Token": 12345})", "", "12345"},
        {"string beside a deep member", R"({"x": )" + nested(400000) + R"(, "Token": "abc"})", "", "abc"},
        {"first member wins, and it is an array", R"({"Token": [1], "Token": "abc"})", "Exception", "earlier"},
        {"whole reply nested 400,000 deep", nested(400000), "EConvertError", "earlier"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Resetting the token before each case shows whether a refused token step leaves the
        // earlier value untouched.
        frmProcTirsa->vToken = QStringLiteral("earlier");
        reply("api/GetToken", 200, c.body);
        // An empty type here means the call threw nothing, which matches the cases whose type
        // column is empty.
        const Failure got = failureOf([] { frmProcTirsa->GetToken(); });
        EXPECT_EQ(got.type, c.type) << got.message.toStdString();
        // Only the Exception cases have their message checked; the EConvertError case is checked
        // by its type alone.
        if (got.type == "Exception") {
            EXPECT_EQ(got.message, QStringLiteral("Error Message"));
        }
        EXPECT_EQ(frmProcTirsa->vToken, QString::fromUtf8(c.token));
    }
}

TEST_F(HostileReply, ARefusalQuotesTheFirst2000CharactersOfItsBodyAndCountsTheRest) {
    // A token step runs first, so GetInvoices is expected to fail only on the 404 reply.
    frmProcTirsa->GetToken();
    std::string body = "{\"Message\":\"";
    // 20u << 20 is 20,971,520 'z' characters, and the 12-character prefix plus the 2-character
    // suffix make the body 20,971,534 long. The message should then count 20,969,534 more
    // characters.
    body += std::string(20u << 20, 'z');
    body += "\"}";
    reply("api/GetInvoices", 404, body);

    const Failure got = failureOf([] { frmProcTirsa->GetInvoices(Date() - 7, Date()); });
    EXPECT_EQ(got.type, "Exception");
    // The quote cuts the raw body at 2000 characters, so it includes the JSON prefix and is not
    // just the Message value.
    const QString quoted = QString::fromStdString(body.substr(0, 2000));
    EXPECT_EQ(got.message, QStringLiteral("StatusCode = 404, StatusText = Not Found, Content = ") + quoted +
                               QStringLiteral(" ... (%1 more characters)").arg(body.size() - 2000));
    // A body within the limit is quoted whole, as before.
    reply("api/GetInvoices", 404, std::string(2000, 'q'));
    // A body of exactly 2000 characters is within the limit, so the message has no count suffix.
    EXPECT_EQ(failureOf([] { frmProcTirsa->GetInvoices(Date() - 7, Date()); }).message,
              QStringLiteral("StatusCode = 404, StatusText = Not Found, Content = ") + QString(2000, QLatin1Char('q')));
}

}  // namespace
