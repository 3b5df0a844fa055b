/*
 * Runs an in-process server on a free loopback port that records every POST and answers it through
 * a callback the test supplies. The constructor binds the port and starts a listener thread, and
 * the destructor stops the server and joins that thread. The request list is shared between the
 * server thread and the test, so a mutex guards it and requests() hands out a copy. HTTPS peers
 * share one self-signed certificate, made once per process with the openssl tool. The envelope
 * helpers write SOAP 1.1 text directly, without an XML writer.
 */
#include "SoapPeer.h"

#include "reportservice/DalmorWebReportService.h"

#include <QProcess>
#include <QTemporaryDir>

#include <stdexcept>

namespace soaptest {
namespace {

// The certificate and key live in a temporary directory that is removed with this object; because
// it is held in a static, that happens at program exit.
struct SelfSignedCertificate {
    QTemporaryDir dir;
    QString cert;
    QString key;

    SelfSignedCertificate() {
        cert = dir.filePath("server.crt");
        key = dir.filePath("server.key");
        QProcess openssl;
        openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                                  "/CN=localhost", "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1",
                                  "-keyout", key, "-out", cert});
        // A failed start, a run longer than 60 s or a non-zero exit all throw, so constructing an
        // HTTPS peer fails.
        if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
            throw std::runtime_error("openssl could not make the test certificate");
    }
};

const SelfSignedCertificate& certificate() {
    // Built on the first call only; if the constructor throws, the standard retries initialisation
    // on the next call.
    static const SelfSignedCertificate c;
    return c;
}

}  // namespace

// When the name is absent the result is an empty string, the same as for a header sent empty; use
// hasHeader to tell these apart.
std::string ReceivedRequest::header(const std::string& name) const {
    const auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
}

SoapPeer::SoapPeer(Answer answer, Transport transport) : transport_(transport), answer_(std::move(answer)) {
    if (transport == Transport::HttpsSelfSigned) {
        const auto& c = certificate();
        server_ = std::make_unique<httplib::SSLServer>(c.cert.toLocal8Bit().constData(), c.key.toLocal8Bit().constData());
    } else {
        server_ = std::make_unique<httplib::Server>();
    }
    // The ".*" pattern makes every POST path reach this handler, so each request is recorded
    // whatever its path.
    server_->Post(".*", [this](const httplib::Request& req, httplib::Response& res) {
        ReceivedRequest r{req.method, req.path, req.target, req.headers,
                          QByteArray(req.body.data(), static_cast<qsizetype>(req.body.size()))};
        {
            // The answer callback runs after the lock is released, so it may call requests()
            // itself without deadlocking on this non-recursive mutex.
            std::lock_guard lock(mutex_);
            requests_.push_back(r);
        }
        const Reply reply = answer_(r);
        res.status = reply.status;
        res.set_content(reply.body.toStdString(), reply.contentType.c_str());
    });
    // port_ is set before the thread starts, so url() is usable as soon as construction returns.
    port_ = server_->bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
}

SoapPeer::~SoapPeer() {
    // stop() makes listen_after_bind return, which is what lets the join below finish.
    server_->stop();
    thread_.join();
}

QString SoapPeer::url() const {
    const QString protocol = transport_ == Transport::Http ? "http" : "https";
    return protocol + "://" + QStringLiteral("127.0.0.1:%1").arg(port_) +
           "/JavaReportService/DalmorWebReportService?WSDL";
}

std::vector<ReceivedRequest> SoapPeer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

// %1 fills both the opening and the closing tag, so "version" becomes ns2:versionResponse;
// innerXml is inserted without escaping and must already be well-formed.
QByteArray responseEnvelope(const QString& operation, const QString& innerXml) {
    return QStringLiteral(
               "<?xml version=\"1.0\" ?><S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\">"
               "<S:Body><ns2:%1Response xmlns:ns2=\"%2\">%3</ns2:%1Response></S:Body></S:Envelope>")
        .arg(operation, QString::fromLatin1(DalmorWebReportService::ServiceNamespace), innerXml)
        .toUtf8();
}

QByteArray faultEnvelope(const QString& code, const QString& text, const QString& detailXml) {
    // An empty detailXml leaves out the detail element entirely; the multi-argument arg() fills
    // every placeholder in one pass, so a % in text is not substituted again.
    const QString detail = detailXml.isEmpty() ? QString() : "<detail>" + detailXml + "</detail>";
    return QStringLiteral(
               "<?xml version=\"1.0\" ?><S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\">"
               "<S:Body><S:Fault><faultcode>%1</faultcode><faultstring>%2</faultstring>%3</S:Fault></S:Body>"
               "</S:Envelope>")
        .arg(code, text, detail)
        .toUtf8();
}

}  // namespace soaptest
