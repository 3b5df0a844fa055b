/*
 * Checks TRESTRequest from both ends of the wire. A RawHttpPeer on the loopback interface records
 * the exact bytes each request arrives with, and the test then reads the outcome from
 * TRESTResponse or from a thrown ENetError. Each test builds a RestFixture, sets Resource, Method
 * and Params on its request, and calls Execute, which returns once the reply is read or the call
 * has failed. The peer keeps requests in arrival order, so first() or last() picks out the call
 * under test, and a peer shared by several cases accumulates all of them.
 */
#include "RawHttpPeer.h"

#include "platform/net/ENetError.h"
#include "platform/net/RESTRequest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using nettest::RawHttpPeer;
using nettest::RawRequest;

namespace {

// The three components as a form holds them.
struct RestFixture {
    TRESTClient client;
    TRESTResponse response;
    TRESTRequest request;

    // The request keeps the addresses of this object's client and response, so a RestFixture must
    // stay where it was built for as long as its request is executed.
    explicit RestFixture(const QString& baseUrl) {
        client.BaseURL = baseUrl;
        request.Client = &client;
        request.Response = &response;
    }
};

// The lambda holds its own copy of reply, so the Answer stays usable after the caller's argument
// is gone and gives the same bytes to every request.
RawHttpPeer::Answer fixed(const QByteArray& reply) {
    return [reply](const RawRequest&) { return reply; };
}

// ENetError's message as std::string, so it can be searched with find and streamed into gtest
// failure output.
std::string text(const ENetError& e) { return e.Message().toStdString(); }

}  // namespace

// Header values go out byte for byte: the space, percent, plus, ampersand, equals and non-ASCII
// letter of the username stay as UTF-8, the slash and question mark are not escaped, and the empty
// password becomes a bare "password:" line.
TEST(RESTRequest, GetSendsHeadersUnencodedInOrderWithNoBody) {
    RawHttpPeer peer(fixed(nettest::httpReply(200, "OK", R"({"Token":"t"})", "application/json")));
    RestFixture rest(QString::fromLatin1(peer.baseUrl()));
    rest.request.Resource = "api/GetToken";
    rest.request.Method = rmGET;
    rest.request.Params.AddHeader("username", QString::fromUtf8("Ana Ţ%20+&="));
    rest.request.Params.AddHeader("password", "");
    rest.request.Params.AddHeader("accountcode", "A/1?x");
    rest.request.Execute();

    ASSERT_EQ(peer.requests().size(), 1);
    const RawRequest got = peer.requests().first();
    EXPECT_EQ(got.requestLine(), "GET /api/GetToken HTTP/1.1");
    QList<QByteArray> ours;
    for (const QByteArray& line : got.headerLines())
        if (line.startsWith("username") || line.startsWith("password") || line.startsWith("accountcode")) ours << line;
    EXPECT_EQ(ours, (QList<QByteArray>{"username: " + QString::fromUtf8("Ana Ţ%20+&=").toUtf8(), "password:",
                                       "accountcode: A/1?x"}));
    // A GET with no form fields must carry neither a Content-Length header nor any body bytes.
    EXPECT_TRUE(got.header("Content-Length").isNull());
    EXPECT_TRUE(got.body.isEmpty());
    EXPECT_EQ(rest.response.StatusCode(), 200);
    EXPECT_EQ(rest.response.StatusText(), "OK");
    EXPECT_EQ(rest.response.Content(), R"({"Token":"t"})");
}

// Form fields become name=value pairs joined by '&' in the order added, with no percent-encoding,
// so the Note value arrives as its plain UTF-8 bytes; the token header keeps its inner space.
TEST(RESTRequest, PostSendsFormFieldsAsUnencodedBodyInOrder) {
    RawHttpPeer peer(fixed(nettest::httpReply(200, "OK", "[]")));
    RestFixture rest(QString::fromLatin1(peer.baseUrl()));
    rest.request.Resource = "api/GetInvoices";
    rest.request.Method = rmPOST;
    rest.request.Params.AddHeader("token", "t k");
    rest.request.Params.AddFormField("StartDate", "2024-03-01T00:00:00");
    rest.request.Params.AddFormField("EndDate", "2024-03-31T23:59:59");
    rest.request.Params.AddFormField("Note", QString::fromUtf8("a b+ă%"));
    rest.request.Execute();

    const RawRequest got = peer.requests().first();
    EXPECT_EQ(got.requestLine(), "POST /api/GetInvoices HTTP/1.1");
    EXPECT_EQ(got.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(got.header("token"), "t k");
    EXPECT_TRUE(got.header("Expect").isNull());
    EXPECT_EQ(got.body, "StartDate=2024-03-01T00:00:00&EndDate=2024-03-31T23:59:59&Note=" +
                            QString::fromUtf8("a b+ă%").toUtf8());
}

// Method is left unset, so every case also shows GET as the default. Exactly one slash ends up
// between base and resource: "/v1/" with "/api/GetAgencies" gives "/v1/api/GetAgencies", and a
// base with no path gives "/api/GetAgencies". All cases share one peer, so each check reads
// requests().last().
TEST(RESTRequest, JoinsBaseUrlAndResourceWithOneSlash) {
    RawHttpPeer peer(fixed(nettest::httpReply(200, "OK", "")));
    const QString base = QString::fromLatin1(peer.baseUrl());
    struct Case {
        QString base;
        QString resource;
        QByteArray target;
    };
    const Case cases[] = {
        {base, "api/GetAgencies", "/api/GetAgencies"},
        {base + "/", "api/GetAgencies", "/api/GetAgencies"},
        {base + "/v1", "api/GetAgencies", "/v1/api/GetAgencies"},
        {base + "/v1/", "/api/GetAgencies", "/v1/api/GetAgencies"},
    };
    for (const Case& c : cases) {
        RestFixture rest(c.base);
        rest.request.Resource = c.resource;
        rest.request.Execute();
        EXPECT_EQ(peer.requests().last().requestLine(), "GET " + c.target + " HTTP/1.1") << c.base.toStdString();
    }
}

// Statuses from 204 to 401 come back as ordinary responses with code, reason phrase and body. The
// 302 is not followed to its Location, so each fresh peer sees exactly one request and the content
// is the redirect's own body.
TEST(RESTRequest, StatusesBelow500AreReturnedAndRedirectsNotFollowed) {
    struct Case {
        QByteArray reply;
        int status;
        QString statusText;
        QString content;
    };
    const Case cases[] = {
        {nettest::httpReply(204, "No Content", ""), 204, "No Content", ""},
        {nettest::httpReply(401, "Unauthorized", "bad token"), 401, "Unauthorized", "bad token"},
        {"HTTP/1.1 302 Found\r\nLocation: /elsewhere\r\nContent-Length: 5\r\nConnection: close\r\n\r\nmoved", 302,
         "Found", "moved"},
    };
    for (const Case& c : cases) {
        RawHttpPeer peer(fixed(c.reply));
        RestFixture rest(QString::fromLatin1(peer.baseUrl()));
        rest.request.Resource = "api/GetInvoices";
        rest.request.Execute();
        EXPECT_EQ(rest.response.StatusCode(), c.status);
        EXPECT_EQ(rest.response.StatusText(), c.statusText);
        EXPECT_EQ(rest.response.Content(), c.content);
        EXPECT_EQ(peer.requests().size(), 1);
    }
}

// For 500 and 503, Execute throws ENetError, and the message must contain both the numeric code
// and the reason phrase the peer sent.
TEST(RESTRequest, Status500OrAboveFailsWithCodeAndText) {
    for (auto [code, reason] : {std::pair{500, "Internal Server Error"}, std::pair{503, "Service Unavailable"}}) {
        RawHttpPeer peer(fixed(nettest::httpReply(code, reason, "down")));
        RestFixture rest(QString::fromLatin1(peer.baseUrl()));
        rest.request.Resource = "api/GetInvoices";
        try {
            rest.request.Execute();
            FAIL() << "no failure for " << code;
        } catch (const ENetError& e) {
            EXPECT_NE(text(e).find(std::to_string(code)), std::string::npos) << text(e);
            EXPECT_NE(text(e).find(reason), std::string::npos) << text(e);
        }
    }
}

// The charset parameter of Content-Type decides the decoding, quoted or not. With no charset, as
// for application/json or when httpReply omits Content-Type for an empty string, the body is read
// as UTF-8. Each body is given as raw bytes and compared with the text it must decode to.
TEST(RESTRequest, DecodesBodyByDeclaredCharsetElseUtf8) {
    struct Case {
        QByteArray contentType;
        QByteArray body;
        QString expected;
    };
    const Case cases[] = {
        {"text/plain; charset=ISO-8859-1", "caf\xe9 \xa3", QString::fromUtf8("café £")},
        {"text/plain; charset=\"windows-1250\"", "\xe3\xba", QString::fromUtf8("ăş")},
        {"application/json", "\xc8\x9b\xc4\x83", QString::fromUtf8("ță")},
        {"", "\xc8\x9b", QString::fromUtf8("ț")},
    };
    for (const Case& c : cases) {
        RawHttpPeer peer(fixed(nettest::httpReply(200, "OK", c.body, c.contentType)));
        RestFixture rest(QString::fromLatin1(peer.baseUrl()));
        rest.request.Execute();
        EXPECT_EQ(rest.response.Content(), c.expected) << c.contentType.toStdString();
    }
}

// A charset the client cannot resolve fails the call with ENetError instead of falling back to
// UTF-8.
TEST(RESTRequest, UnknownCharsetFails) {
    RawHttpPeer peer(fixed(nettest::httpReply(200, "OK", "x", "text/plain; charset=x-no-such-set")));
    RestFixture rest(QString::fromLatin1(peer.baseUrl()));
    EXPECT_THROW(rest.request.Execute(), ENetError);
}

TEST(RESTRequest, LargeChunkedBodyIsDecodedWhole) {
    // Multi-byte characters fall across chunk boundaries; no size limit applies.
    QByteArray body;
    // The fragment is 18 bytes in UTF-8: five two-byte letters, a three-byte symbol, a four-byte
    // emoji and a hyphen. Since 65521 is not a multiple of 18, chunk edges land at shifting
    // positions inside characters across the roughly 60 MiB body.
    const QByteArray fragment = QString::fromUtf8("ăîşţâ€😀-").toUtf8();
    while (body.size() < 60 * 1024 * 1024) body += fragment;
    RawHttpPeer peer(fixed(nettest::chunkedReply(200, "OK", body, "application/json; charset=utf-8", 65521)));
    RestFixture rest(QString::fromLatin1(peer.baseUrl()));
    rest.request.Execute();
    // Sizes are compared first and equality goes through EXPECT_TRUE, so a mismatch is reported
    // without printing two strings of tens of megabytes.
    EXPECT_EQ(rest.response.Content().size(), QString::fromUtf8(body).size());
    EXPECT_TRUE(rest.response.Content() == QString::fromUtf8(body));
}

// Params.Clear drops both the header and the form field of the first call; the second call, a GET,
// carries only its new header and no body.
TEST(RESTRequest, ClearedParamsAreNotCarriedOver) {
    RawHttpPeer peer(fixed(nettest::httpReply(200, "OK", "")));
    RestFixture rest(QString::fromLatin1(peer.baseUrl()));
    rest.request.Method = rmPOST;
    rest.request.Params.AddHeader("token", "first");
    rest.request.Params.AddFormField("DocumentTypeId", "3");
    rest.request.Execute();

    rest.request.Method = rmGET;
    rest.request.Params.Clear();
    rest.request.Params.AddHeader("accountcode", "second");
    rest.request.Execute();

    const RawRequest second = peer.requests().last();
    EXPECT_TRUE(second.header("token").isNull());
    EXPECT_EQ(second.header("accountcode"), "second");
    EXPECT_TRUE(second.body.isEmpty());
}

// These are four inputs the request must refuse before sending. Two are header values holding CR
// LF or a bare LF, which would start a new header line. One is a header name containing a space,
// and one is a form field on a request left at its default method, GET.
TEST(RESTRequest, RefusedRequestsSendNothing) {
    RawHttpPeer peer(fixed(nettest::httpReply(200, "OK", "")));
    const QString secret = "s3cret";
    struct Case {
        QString name;
        QString value;
        bool formField;
    };
    const Case cases[] = {
        {"password", secret + "\r\nX-Injected: 1", false},
        {"password", secret + "\nX-Injected: 1", false},
        {"bad name", "v", false},
        {"StartDate", "2024-01-01", true},  // a form field on GET
    };
    for (const Case& c : cases) {
        RestFixture rest(QString::fromLatin1(peer.baseUrl()));
        if (c.formField)
            rest.request.Params.AddFormField(c.name, c.value);
        else
            rest.request.Params.AddHeader(c.name, c.value);
        try {
            rest.request.Execute();
            ADD_FAILURE() << "accepted " << c.name.toStdString();
        } catch (const ENetError& e) {
            EXPECT_EQ(text(e).find(secret.toStdString()), std::string::npos) << text(e);
        }
    }
    // Every case used the same peer, so an empty log shows that none of the four put anything on
    // the wire.
    EXPECT_TRUE(peer.requests().isEmpty());
}

TEST(RESTRequest, UnreachableServerFailsWithLibcurlText) {
    // closedPort yields a loopback port whose socket was closed without listening, so the
    // connection is refused and the message must carry libcurl's own text.
    RestFixture rest(QStringLiteral("http://127.0.0.1:%1").arg(nettest::closedPort()));
    rest.request.Resource = "api/GetToken";
    try {
        rest.request.Execute();
        FAIL();
    } catch (const ENetError& e) {
        EXPECT_NE(text(e).find("Couldn't connect to server"), std::string::npos) << text(e);
    }
}

// The answer sleeps 2.5 s against a ReadTimeout of 1000 ms, so the client gives up first and the
// peer's destructor later waits out the rest of the sleep. The message must name host:port and
// state the 1000 ms as "1 second".
TEST(RESTRequest, SilentServerFailsAfterReadTimeout) {
    RawHttpPeer peer([](const RawRequest&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        return nettest::httpReply(200, "OK", "late");
    });
    RestFixture rest(QString::fromLatin1(peer.baseUrl()));
    rest.client.ReadTimeout = 1000;
    try {
        rest.request.Execute();
        FAIL();
    } catch (const ENetError& e) {
        EXPECT_NE(text(e).find("timed out"), std::string::npos) << text(e);
        // It names the server and how long the client waited.
        EXPECT_NE(text(e).find("127.0.0.1:" + std::to_string(peer.port()) + " for 1 second"), std::string::npos)
            << text(e);
    }
}

// Timeouts are in milliseconds, since the 1000 ms read timeout above is reported as 1 second, so
// 30000 means 30 s.
TEST(RESTRequest, DefaultTimeoutsAreThirtySeconds) {
    TRESTClient client;
    EXPECT_EQ(client.ConnectTimeout, 30000);
    EXPECT_EQ(client.ReadTimeout, 30000);
}
