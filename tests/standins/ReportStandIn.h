#pragma once
// A stand-in of the SOAP report server on loopback (HTTP, or HTTPS with a given certificate),
// for tests and the local sample setup. It reads document/literal SOAP 1.1 requests posted to
// any path and answers:
//   version               -> a text
//   printRaportDoiParam   -> the named report rendered as a small PDF (base64), for the filter
//   printDoc              -> the named report rendered as a small PDF for the document
// A report name it does not know, a file type other than "pdf" or another operation gives a
// SOAP fault (HTTP 500) with the service's "Exception" detail; a request that is not SOAP
// gives a client fault. Tests can register reports, replace every answer and read each
// request received.
#include "standins/HeaderList.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace corvanta::standin {

// The report the receivables screens ask for: a partner's statement of unpaid invoices.
inline const QString kStatementReport = QStringLiteral("rCLRestIncFaraAvDetCurent_Part_Quenta");

// A report call as the stand-in read it.
struct ReportCall {
    QString operation;
    // The access object's elements.
    QString user;
    QString password;
    QString dataBase;
    QString fileType;
    QString reportName;
    // Every other parameter element by name; an object's elements as "parameter.element".
    QMap<QString, QString> params;
};

// A request as received: the raw body, and the header values as sent.
struct ReportRequest {
    std::string target;  // path and query
    HeaderList headers;
    QByteArray body;

    std::string header(const std::string& name) const;  // first of that name, any case; empty if absent
    bool hasHeader(const std::string& name) const;
};

// An answer given instead of the service's.
struct ReportReply {
    int status = 200;
    std::string body;
    std::string contentType = "text/xml; charset=utf-8";
    int delayMs = 0;  // waits this long before answering (cut short by stop())
};

class ReportStandIn {
public:
    using Renderer = std::function<QByteArray(const ReportCall&)>;

    // Knows the statement report (kStatementReport) for printRaportDoiParam.
    ReportStandIn();
    ~ReportStandIn();
    ReportStandIn(const ReportStandIn&) = delete;
    ReportStandIn& operator=(const ReportStandIn&) = delete;

    // Starts listening (port 0: any free port) and returns the port; with a certificate and
    // key (PEM files) it speaks HTTPS.
    int start(const std::string& host = "127.0.0.1", int port = 0);
    int startTls(const std::string& certFile, const std::string& keyFile, const std::string& host = "127.0.0.1",
                 int port = 0);
    void stop();

    int port() const { return port_; }
    QString address() const;   // "127.0.0.1:<port>", as the company record holds it
    QString protocol() const;  // "http" or "https"

    // Reports that printRaportDoiParam or printDoc may name.
    void addReport(const QString& reportName, Renderer renderer);
    // Every request is answered with this until clearReply().
    void setReply(ReportReply reply);
    void clearReply();
    // Called for each report call answered by the service (the standalone program logs them).
    void setCallLog(std::function<void(const ReportCall&)> log);

    std::vector<ReportRequest> requests() const;
    std::vector<ReportCall> calls() const;

private:
    void handle(const httplib::Request& req, httplib::Response& res);
    void listenOn(const std::string& host, int port);
    void waitFor(int ms);

    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    std::string host_;
    int port_ = 0;
    bool tls_ = false;

    mutable std::mutex mutex_;
    std::condition_variable stopped_;
    bool stopping_ = false;
    std::map<QString, Renderer> reports_;
    std::unique_ptr<ReportReply> reply_;
    std::function<void(const ReportCall&)> log_;
    std::vector<ReportRequest> requests_;
    std::vector<ReportCall> calls_;
};

// The statement report's page: title, filter, database and user (never the password).
QByteArray statementPdf(const ReportCall& call);

}  // namespace corvanta::standin
