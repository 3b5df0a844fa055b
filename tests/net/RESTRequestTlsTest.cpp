// Server certificates are checked: a self-signed one fails the request with libcurl's text.
#include "platform/net/ENetError.h"
#include "platform/net/RESTRequest.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <httplib.h>

#include <thread>

TEST(RESTRequestTls, SelfSignedServerCertificateIsRefused) {
    QTemporaryDir dir;
    const QString cert = dir.filePath("server.crt");
    const QString key = dir.filePath("server.key");
    QProcess openssl;
    // Makes a throwaway self-signed key and certificate with the openssl command, with the
    // loopback IP as subjectAltName, so the address matches and trust alone is what is tested.
    openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=localhost",
                              "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", key, "-out", cert});
    ASSERT_TRUE(openssl.waitForFinished(60000) && openssl.exitCode() == 0);

    httplib::SSLServer server(cert.toLocal8Bit().constData(), key.toLocal8Bit().constData());
    int served = 0;
    server.Get(".*", [&](const httplib::Request&, httplib::Response& res) {
        ++served;
        res.set_content("{}", "application/json");
    });
    // Binding before the thread starts gives the port needed to build the URL.
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });

    TRESTClient client;
    client.BaseURL = QStringLiteral("https://127.0.0.1:%1").arg(port);
    TRESTResponse response;
    TRESTRequest request;
    request.Client = &client;
    request.Response = &response;
    request.Resource = "api/GetToken";
    try {
        request.Execute();
        // ADD_FAILURE rather than FAIL, so the server is still stopped and its thread joined.
        ADD_FAILURE() << "an untrusted certificate was accepted";
    } catch (const ENetError& e) {
        EXPECT_TRUE(e.Message().contains("certificate")) << e.Message().toStdString();
    }
    server.stop();
    thread.join();
    // The handler never ran: the call was rejected before any HTTP request was exchanged.
    EXPECT_EQ(served, 0);
}
