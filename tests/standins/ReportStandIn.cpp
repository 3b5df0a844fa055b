/*
 * Stands in for the report server over cpp-httplib. Each POST is recorded, parsed as a SOAP 1.1
 * call into a ReportCall and answered either with the rendered report, base64-encoded in a
 * response envelope, or with a SOAP fault. start or startTls must run first to bind a port and
 * start the listener thread; stop, which the destructor also calls, wakes delayed replies, stops
 * the server and joins. Requests, calls, renderers, the canned reply and the call log are shared
 * with the server thread under one mutex. The handler copies what it needs under the lock and runs
 * renderers, logs and delays outside it. A canned reply skips parsing entirely.
 */
#include "standins/ReportStandIn.h"

#include "reportservice/DalmorWebReportService.h"
#include "standins/MinimalPdf.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <stdexcept>

namespace corvanta::standin {
namespace {

const QString kEnvelopeNs = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
const QString kServiceNs = QString::fromLatin1(DalmorWebReportService::ServiceNamespace);
const char* const kXml = "text/xml; charset=utf-8";

// Unlike the test tree, lookups here match on namespace and local name together.
struct XmlNode {
    QString ns;
    QString name;
    QString text;
    std::vector<XmlNode> children;

    const XmlNode* child(const QString& ns_, const QString& name_) const {
        for (const XmlNode& c : children)
            if (c.ns == ns_ && c.name == name_) return &c;
        return nullptr;
    }
};

// Text joins every character run of the element, including whitespace between its children.
XmlNode readElement(QXmlStreamReader& r) {
    XmlNode node{r.namespaceUri().toString(), r.name().toString(), {}, {}};
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) node.children.push_back(readElement(r));
        else if (r.isCharacters()) node.text += r.text();
        else if (r.isEndElement()) break;
    }
    return node;
}

// The operation element of a SOAP 1.1 request, or nothing when the body is not one.
std::optional<XmlNode> operationOf(const QByteArray& body) {
    QXmlStreamReader r(body);
    // An empty or non-XML body has no start element and yields nothing.
    if (!r.readNextStartElement()) return std::nullopt;
    const XmlNode envelope = readElement(r);
    // readElement stops at the root's end tag, so only errors inside the root are caught here.
    if (r.hasError() || envelope.ns != kEnvelopeNs || envelope.name != QLatin1String("Envelope")) return std::nullopt;
    const XmlNode* soapBody = envelope.child(kEnvelopeNs, QStringLiteral("Body"));
    if (!soapBody || soapBody->children.empty()) return std::nullopt;
    // Only the first element of the Body is taken as the operation.
    return soapBody->children.front();
}

// Only local names count. accessPoint children fill the credential fields, a leaf parameter is
// stored under its own name, and a structured one is flattened one level, so
// <filter><pWhere>x</pWhere></filter> stores "filter.pWhere" = "x" and ignores deeper children.
ReportCall readCall(const XmlNode& operation) {
    ReportCall call;
    call.operation = operation.name;
    for (const XmlNode& parameter : operation.children) {
        if (parameter.name == QLatin1String("accessPoint")) {
            for (const XmlNode& field : parameter.children) {
                if (field.name == QLatin1String("user")) call.user = field.text;
                else if (field.name == QLatin1String("password")) call.password = field.text;
                else if (field.name == QLatin1String("dataBase")) call.dataBase = field.text;
                else if (field.name == QLatin1String("fileType")) call.fileType = field.text;
                else if (field.name == QLatin1String("reportName")) call.reportName = field.text;
            }
        } else if (parameter.children.empty()) {
            call.params.insert(parameter.name, parameter.text);
        } else {
            for (const XmlNode& field : parameter.children)
                call.params.insert(parameter.name + QLatin1Char('.') + field.name, field.text);
        }
    }
    return call;
}

// The S prefix is declared before Envelope is opened, so the declaration lands on Envelope and
// covers Body and Fault.
QByteArray envelope(const std::function<void(QXmlStreamWriter&)>& writeBody) {
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument();
    w.writeNamespace(kEnvelopeNs, QStringLiteral("S"));
    w.writeStartElement(kEnvelopeNs, QStringLiteral("Envelope"));
    w.writeStartElement(kEnvelopeNs, QStringLiteral("Body"));
    writeBody(w);
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

QByteArray resultEnvelope(const QString& operation, const QString& result) {
    return envelope([&](QXmlStreamWriter& w) {
        // ns2 is declared on the response element, which is the only element in the service
        // namespace.
        w.writeNamespace(kServiceNs, QStringLiteral("ns2"));
        w.writeStartElement(kServiceNs, operation + QStringLiteral("Response"));
        w.writeTextElement(QStringLiteral("return"), result);  // unqualified
        w.writeEndElement();
    });
}

// A fault with the service's own detail, as the report server raises it.
QByteArray faultEnvelope(const QString& code, const QString& text) {
    return envelope([&](QXmlStreamWriter& w) {
        w.writeStartElement(kEnvelopeNs, QStringLiteral("Fault"));
        // The code gets the S: prefix, so "Client" is written as S:Client.
        w.writeTextElement(QStringLiteral("faultcode"), QStringLiteral("S:") + code);
        w.writeTextElement(QStringLiteral("faultstring"), text);
        // Only Server faults carry a detail with an Exception message; Client faults have none.
        if (code == QLatin1String("Server")) {
            w.writeStartElement(QStringLiteral("detail"));
            w.writeNamespace(kServiceNs, QStringLiteral("ns2"));
            w.writeStartElement(kServiceNs, QStringLiteral("Exception"));
            w.writeTextElement(QStringLiteral("message"), text);
            w.writeEndElement();
            w.writeEndElement();
        }
        w.writeEndElement();
    });
}

// Returns void so the handler can end with "return answer(...)".
void answer(httplib::Response& res, int status, const QByteArray& body) {
    res.status = status;
    res.set_content(body.toStdString(), kXml);
}

}  // namespace

// Both lookups ignore case and return the first match.
std::string ReportRequest::header(const std::string& name) const { return findHeader(headers, name); }

bool ReportRequest::hasHeader(const std::string& name) const { return containsHeader(headers, name); }

// An empty or absent title falls back to the built-in one; the other lines echo the report name,
// the filter, the database and the user, so tests can see in the PDF what was asked for.
QByteArray statementPdf(const ReportCall& call) {
    const QString title = call.params.value(QStringLiteral("pTitluRaport"));
    return minimalPdf({title.isEmpty() ? QStringLiteral("Situatia facturilor neincasate") : title, QString(),
                       QStringLiteral("Raport: ") + call.reportName,
                       QStringLiteral("Filtru: ") + call.params.value(QStringLiteral("pWhere")),
                       QStringLiteral("Baza de date: ") + call.dataBase, QStringLiteral("Utilizator: ") + call.user});
}

// The statement report is available from the start; addReport under the same name replaces it.
ReportStandIn::ReportStandIn() { reports_.emplace(kStatementReport, statementPdf); }

ReportStandIn::~ReportStandIn() { stop(); }

// Port 0 picks a free port, and the port actually bound is returned.
int ReportStandIn::start(const std::string& host, int port) {
    server_ = std::make_unique<httplib::Server>();
    listenOn(host, port);
    return port_;
}

int ReportStandIn::startTls(const std::string& certFile, const std::string& keyFile, const std::string& host,
                            int port) {
    auto server = std::make_unique<httplib::SSLServer>(certFile.c_str(), keyFile.c_str());
    if (!server->is_valid()) throw std::runtime_error("report stand-in: cannot load " + certFile + " and " + keyFile);
    server_ = std::move(server);
    tls_ = true;
    listenOn(host, port);
    return port_;
}

void ReportStandIn::listenOn(const std::string& host, int port) {
    host_ = host;
    // 16 << 20 allows bodies up to 16 MiB.
    server_->set_payload_max_length(static_cast<size_t>(16) << 20);
    server_->Post(".*", [this](const httplib::Request& req, httplib::Response& res) { handle(req, res); });
    // A fixed port yields the port on success or -1; bind_to_any_port's result is used as given,
    // and anything not positive counts as failure.
    port_ = port == 0 ? server_->bind_to_any_port(host) : (server_->bind_to_port(host, port) ? port : -1);
    if (port_ <= 0) throw std::runtime_error("report stand-in: cannot listen on " + host + ":" + std::to_string(port));
    // The thread starts only after a successful bind, so a throw above leaves no thread to join.
    thread_ = std::thread([this] { server_->listen_after_bind(); });
}

void ReportStandIn::stop() {
    {
        std::lock_guard lock(mutex_);
        // stopping_ stays true afterwards, so any later waitFor returns at once.
        stopping_ = true;
    }
    // Wakes handlers sleeping in waitFor so delayed replies end promptly instead of running their
    // full delay.
    stopped_.notify_all();
    // These checks let stop run before any start, and a second time from the destructor.
    if (server_) server_->stop();
    if (thread_.joinable()) thread_.join();
}

QString ReportStandIn::address() const { return QString::fromStdString(host_) + QStringLiteral(":%1").arg(port_); }

QString ReportStandIn::protocol() const { return tls_ ? QStringLiteral("https") : QStringLiteral("http"); }

void ReportStandIn::addReport(const QString& reportName, Renderer renderer) {
    std::lock_guard lock(mutex_);
    // operator[] replaces any renderer already registered under that name.
    reports_[reportName] = std::move(renderer);
}

void ReportStandIn::setReply(ReportReply reply) {
    std::lock_guard lock(mutex_);
    // Every later request gets this reply, bypassing SOAP handling, until clearReply.
    reply_ = std::make_unique<ReportReply>(std::move(reply));
}

void ReportStandIn::clearReply() {
    std::lock_guard lock(mutex_);
    reply_.reset();
}

void ReportStandIn::setCallLog(std::function<void(const ReportCall&)> log) {
    std::lock_guard lock(mutex_);
    log_ = std::move(log);
}

std::vector<ReportRequest> ReportStandIn::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<ReportCall> ReportStandIn::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

void ReportStandIn::waitFor(int ms) {
    std::unique_lock lock(mutex_);
    // Returns after ms milliseconds or as soon as stop sets stopping_; the predicate also absorbs
    // spurious wakeups.
    stopped_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping_; });
}

void ReportStandIn::handle(const httplib::Request& req, httplib::Response& res) {
    // target keeps the query string along with the path.
    ReportRequest recorded{req.target, {}, QByteArray(req.body.data(), static_cast<qsizetype>(req.body.size()))};
    for (const auto& [name, value] : req.headers) recorded.headers.emplace_back(name, value);
    std::optional<ReportReply> canned;
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(recorded);
        // The reply is copied under the lock, so setReply or clearReply during a delay does not
        // change this answer.
        if (reply_) canned = *reply_;
    }
    if (canned) {
        // The delay runs outside the lock, so other requests and setters are not blocked
        // meanwhile.
        if (canned->delayMs > 0) waitFor(canned->delayMs);
        res.status = canned->status;
        res.set_content(canned->body, canned->contentType.c_str());
        return;
    }

    const std::optional<XmlNode> operation = operationOf(recorded.body);
    // A body that is not a SOAP envelope still appears in requests(), but not in calls().
    if (!operation) return answer(res, 500, faultEnvelope("Client", QStringLiteral("The request is not a SOAP message")));
    const ReportCall call = readCall(*operation);
    Renderer renderer;
    std::function<void(const ReportCall&)> log;
    {
        std::lock_guard lock(mutex_);
        // The call is recorded before any checks, so unsupported operations and unknown reports
        // still show up in calls().
        calls_.push_back(call);
        const auto it = reports_.find(call.reportName);
        if (it != reports_.end()) renderer = it->second;
        log = log_;
    }
    if (log) log(call);

    // version is answered whatever report name or file type the call carries.
    if (call.operation == QLatin1String("version"))
        return answer(res, 200, resultEnvelope(call.operation, QStringLiteral("Corvanta report stand-in 1.0")));
    // The checks run in this order, so a printDoc asking for "xls" gets the file-type fault even
    // when its report is unknown.
    if (call.operation != QLatin1String("printRaportDoiParam") && call.operation != QLatin1String("printDoc"))
        return answer(res, 500, faultEnvelope("Server", QStringLiteral("Operation not supported: ") + call.operation));
    if (call.fileType != QLatin1String("pdf"))
        return answer(res, 500, faultEnvelope("Server", QStringLiteral("File type not supported: ") + call.fileType));
    if (!renderer) return answer(res, 500, faultEnvelope("Server", QStringLiteral("Report not found: ") + call.reportName));
    // The renderer runs on the server thread without the lock, and its bytes travel as base64 text
    // in the return element.
    const QByteArray report = renderer(call);
    answer(res, 200, resultEnvelope(call.operation, QString::fromLatin1(report.toBase64())));
}

}  // namespace corvanta::standin
