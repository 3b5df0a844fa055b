#pragma once
// The report server played in-process by cpp-httplib (plain HTTP, or HTTPS with a
// self-signed certificate): records each request and answers as the test says.
#include <QByteArray>
#include <QString>

#include <httplib.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace soaptest {

struct ReceivedRequest {
    std::string method;
    std::string path;
    std::string target;  // path and query as sent
    httplib::Headers headers;
    QByteArray body;

    bool hasHeader(const std::string& name) const { return headers.find(name) != headers.end(); }
    std::string header(const std::string& name) const;
};

// A reply: status, content type and body.
struct Reply {
    int status = 200;
    std::string contentType = "text/xml; charset=utf-8";
    QByteArray body;
};

class SoapPeer {
public:
    using Answer = std::function<Reply(const ReceivedRequest&)>;
    enum class Transport { Http, HttpsSelfSigned };

    explicit SoapPeer(Answer answer, Transport transport = Transport::Http);
    ~SoapPeer();

    // The report server's address as the report procedure builds it.
    QString url() const;
    std::vector<ReceivedRequest> requests() const;

private:
    std::unique_ptr<httplib::Server> server_;
    Transport transport_;
    int port_ = 0;
    Answer answer_;
    mutable std::mutex mutex_;
    std::vector<ReceivedRequest> requests_;
    std::thread thread_;
};

// Envelopes as a Java SOAP server writes them.
QByteArray responseEnvelope(const QString& operation, const QString& innerXml);
QByteArray faultEnvelope(const QString& code, const QString& text, const QString& detailXml = {});

}  // namespace soaptest
