#include "standins/TirsaStandIn.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <stdexcept>

namespace corvanta::standin {
namespace {

using nlohmann::json;

const char* const kJson = "application/json; charset=utf-8";

void reply(httplib::Response& res, int status, const json& body) {
    res.status = status;
    res.set_content(body.dump(), kJson);
}

void refuse(httplib::Response& res, int status, const std::string& message) {
    reply(res, status, json{{"Message", message}});
}

// True only when the member is a string that begins with yyyy-mm-dd and that day lies between from
// and to. Texts in the yyyy-mm-dd form sort lexically in date order, so a day equal to either end
// is kept.
bool inRange(const json& doc, const char* dateMember, const std::string& from, const std::string& to) {
    const auto it = doc.find(dateMember);
    if (it == doc.end() || !it->is_string()) return false;
    const std::string day = isoDay(it->get<std::string>());
    return !day.empty() && day >= from && day <= to;
}

}  // namespace

std::string RecordedRequest::header(const std::string& name) const { return findHeader(headers, name); }

bool RecordedRequest::hasHeader(const std::string& name) const { return containsHeader(headers, name); }

// route runs here, so the handlers exist before start binds the port.
TirsaStandIn::TirsaStandIn(TirsaData data) : server_(std::make_unique<httplib::Server>()), data_(std::move(data)) {
    route();
}

TirsaStandIn::~TirsaStandIn() { stop(); }

void TirsaStandIn::route() {
    // Each handler captures its resource name by value, so the routes set up below each keep their
    // own copy.
    const auto bind = [this](const std::string& resource) {
        return [this, resource](const httplib::Request& req, httplib::Response& res) { handle(resource, req, res); };
    };
    server_->Get("/api/GetToken", bind("api/GetToken"));
    server_->Get("/api/GetAgencies", bind("api/GetAgencies"));
    server_->Get("/api/GetProviders", bind("api/GetProviders"));
    server_->Post("/api/GetInvoices", bind("api/GetInvoices"));
    server_->Post("/api/GetOtherDocuments", bind("api/GetOtherDocuments"));
    // Anything else is recorded too, so that a test sees a wrong path or method.
    const auto other = [this](const httplib::Request& req, httplib::Response& res) { handle(req.path, req, res); };
    // httplib tries its handlers in the order they were registered, so the specific paths above
    // take precedence over these catch-alls.
    server_->Get(".*", other);
    server_->Post(".*", other);
}

int TirsaStandIn::start(const std::string& host, int port) {
    host_ = host;
    // 64 << 20 is 67108864 bytes, the largest request body accepted.
    server_->set_payload_max_length(static_cast<size_t>(64) << 20);
    // With port 0, bind_to_any_port returns the chosen port, or -1 on failure. Otherwise the bool
    // result of bind_to_port becomes the port or -1. A failure throws before any thread starts.
    port_ = port == 0 ? server_->bind_to_any_port(host) : (server_->bind_to_port(host, port) ? port : -1);
    if (port_ <= 0) throw std::runtime_error("stand-in: cannot listen on " + host + ":" + std::to_string(port));
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    return port_;
}

void TirsaStandIn::wait() {
    if (thread_.joinable()) thread_.join();
}

// Setting stopping_ and notifying first makes a canned reply that is waiting in waitFor return
// early. Without that, the join could wait for the full delay. Because the thread is joined only
// while it is joinable, the destructor's second call does not join again.
void TirsaStandIn::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stopped_.notify_all();
    if (server_) server_->stop();
    if (thread_.joinable()) thread_.join();
}

std::string TirsaStandIn::baseUrl() const { return "http://" + host_ + ":" + std::to_string(port_) + "/"; }

void TirsaStandIn::setData(TirsaData data) {
    std::lock_guard lock(mutex_);
    data_ = std::move(data);
}

void TirsaStandIn::setReply(const std::string& resource, CannedReply reply) {
    std::lock_guard lock(mutex_);
    replies_[resource] = std::move(reply);
}

void TirsaStandIn::clearReplies() {
    std::lock_guard lock(mutex_);
    replies_.clear();
}

std::vector<RecordedRequest> TirsaStandIn::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

// For example, "api/GetInvoices" matches the path "/api/GetInvoices". requests() takes the lock
// itself, so the filtering runs on a copy without holding it.
std::vector<RecordedRequest> TirsaStandIn::requests(const std::string& resource) const {
    std::vector<RecordedRequest> result;
    for (auto& r : requests())
        if (r.path == "/" + resource) result.push_back(r);
    return result;
}

void TirsaStandIn::clearRequests() {
    std::lock_guard lock(mutex_);
    requests_.clear();
}

std::string TirsaStandIn::lastToken() const {
    std::lock_guard lock(mutex_);
    return lastToken_;
}

// Returns after ms milliseconds, or as soon as stop() sets stopping_. The mutex is released while
// waiting.
void TirsaStandIn::waitFor(int ms) {
    std::unique_lock lock(mutex_);
    stopped_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping_; });
}

void TirsaStandIn::handle(const std::string& resource, const httplib::Request& req, httplib::Response& res) {
    // The fields follow the aggregate order: method, path, headers, body, form.
    RecordedRequest recorded{req.method, req.path, {}, req.body, {}};
    for (const auto& [name, value] : req.headers) recorded.headers.emplace_back(name, value);
    if (req.method == "POST")
        for (const auto& [name, value] : req.params) recorded.form.emplace(name, value);
    {
        // The lock covers only the append, because canned and answer each take the lock on their
        // own.
        std::lock_guard lock(mutex_);
        requests_.push_back(std::move(recorded));
    }
    // A canned reply takes precedence over everything, including the credential and token checks.
    if (canned(resource, res)) return;
    answer(resource, req, res);
}

bool TirsaStandIn::canned(const std::string& resource, httplib::Response& res) {
    // The reply is copied under the lock, so the delay runs without holding the mutex. The map may
    // also change during the delay without affecting this reply.
    CannedReply canned;
    {
        std::lock_guard lock(mutex_);
        const auto it = replies_.find(resource);
        if (it == replies_.end()) return false;
        canned = it->second;
    }
    if (canned.delayMs > 0) waitFor(canned.delayMs);
    res.status = canned.status;
    for (const auto& [name, value] : canned.headers) res.set_header(name, value);
    // An empty body sets no content, so only the status and headers are sent.
    if (!canned.body.empty()) res.set_content(canned.body, canned.contentType);
    return true;
}

void TirsaStandIn::answer(const std::string& resource, const httplib::Request& req, httplib::Response& res) {
    // The lock is held for the whole normal reply, which serialises access to data_, tokens_ and
    // the token counter.
    std::lock_guard lock(mutex_);
    const Credentials& account = data_.credentials;
    if (resource == "api/GetToken") {
        // All three headers must be present and equal to the stored account. When a stored value
        // is empty, the header must still be sent, with an empty value.
        const bool sent = req.has_header("username") && req.has_header("password") && req.has_header("accountcode");
        if (!sent || req.get_header_value("username") != account.username ||
            req.get_header_value("password") != account.password ||
            req.get_header_value("accountcode") != account.accountCode)
            return refuse(res, 401, "Invalid credentials");
        // One generator is shared by every instance and seeded once. The counter prefix keeps this
        // instance's tokens distinct, for example "1-" followed by a random 64-bit number.
        static std::mt19937_64 random{std::random_device{}()};
        lastToken_ = std::to_string(++tokenCounter_) + "-" + std::to_string(random());
        tokens_.insert(lastToken_);
        return reply(res, 200, json{{"Token", lastToken_}, {"ExpiresIn", 3600}});
    }
    // Catch-all resources keep the leading slash of the path, so they never begin with "api/" and
    // always get 404 here.
    if (resource.rfind("api/", 0) != 0) return refuse(res, 404, "No such resource");
    // tokens_ is never pruned or cleared, not even by setData. Any token this instance issued
    // therefore stays valid, whatever ExpiresIn says.
    if (!tokens_.count(req.get_header_value("token")) || req.get_header_value("accountcode") != account.accountCode)
        return refuse(res, 401, "Invalid or missing token");
    if (resource == "api/GetAgencies") return reply(res, 200, json{{"agencies", data_.agencies}});
    if (resource == "api/GetProviders") return reply(res, 200, json{{"providers", data_.providers}});

    // Only GetInvoices and GetOtherDocuments get this far. Both need the two dates, and only their
    // day parts are compared.
    const std::string from = isoDay(req.get_param_value("StartDate"));
    const std::string to = isoDay(req.get_param_value("EndDate"));
    if (from.empty() || to.empty()) return refuse(res, 400, "StartDate and EndDate must be ISO 8601 dates");
    if (resource == "api/GetInvoices") {
        const bool bookings = req.get_param_value("RetrieveBookingInfo") == "true";
        json list = json::array();
        for (const auto& invoice : data_.invoices) {
            if (!inRange(invoice, "invoiceDate", from, to)) continue;
            list.push_back(invoice);
            // The erase acts on the copy in the reply list and leaves data_ unchanged.
            if (!bookings) list.back().erase("bookings");
        }
        return reply(res, 200, json{{"invoices", std::move(list)}});
    }
    // api/GetOtherDocuments
    const std::string type = req.get_param_value("DocumentTypeId");
    json list = json::array();
    for (const auto& doc : data_.documents) {
        const auto typeIt = doc.find("documentTypeId");
        // The stored id is compared through its JSON text. A number 5 dumps as "5" and matches the
        // form value "5", but the string "5" dumps with quotes and never matches.
        if (typeIt == doc.end() || typeIt->dump() != type) continue;
        if (inRange(doc, "documentDate", from, to)) list.push_back(doc);
    }
    reply(res, 200, json{{"documents", std::move(list)}});
}

}  // namespace corvanta::standin
