#pragma once
// A stand-in of the booking platform's web API on loopback, for tests, benchmarks and the
// local sample setup. It serves the data of a TirsaData:
//   GET  api/GetToken           headers username, password, accountcode -> {"Token": "..."}
//   GET  api/GetAgencies        headers token, accountcode -> {"agencies": [...]}
//   GET  api/GetProviders       headers token, accountcode -> {"providers": [...]}
//   POST api/GetInvoices        + form StartDate, EndDate, RetrieveBookingInfo
//                               -> {"invoices": [...]} dated in the range (by day, both ends
//                               included), without "bookings" unless RetrieveBookingInfo=true
//   POST api/GetOtherDocuments  + form DocumentTypeId, StartDate, EndDate -> {"documents": [...]}
// Wrong credentials, or a token it did not issue, give 401; a bad date range gives 400.
// Tests can replace the reply of a resource and read every request it received.
#include "standins/HeaderList.h"
#include "standins/TirsaData.h"

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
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

// A reply given instead of the normal one.
struct CannedReply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json; charset=utf-8";
    std::vector<std::pair<std::string, std::string>> headers;  // further reply headers
    int delayMs = 0;  // waits this long before answering (cut short by stop())
};

struct RecordedRequest {
    std::string method;
    std::string path;  // "/api/GetToken"
    HeaderList headers;
    std::string body;  // raw, as received
    std::map<std::string, std::string> form;  // decoded form fields of a POST

    // The first header of that name (case-insensitive); empty when absent.
    std::string header(const std::string& name) const;
    bool hasHeader(const std::string& name) const;
};

class TirsaStandIn {
public:
    explicit TirsaStandIn(TirsaData data = {});
    ~TirsaStandIn();
    TirsaStandIn(const TirsaStandIn&) = delete;
    TirsaStandIn& operator=(const TirsaStandIn&) = delete;

    // Starts listening (port 0: any free port) and returns the port.
    int start(const std::string& host = "127.0.0.1", int port = 0);
    // Blocks serving until stop() (the standalone program).
    void wait();
    void stop();

    int port() const { return port_; }
    std::string baseUrl() const;  // "http://127.0.0.1:<port>/"

    void setData(TirsaData data);
    // resource as the program names it: "api/GetInvoices".
    void setReply(const std::string& resource, CannedReply reply);
    void clearReplies();

    std::vector<RecordedRequest> requests() const;
    // The requests made to one resource, in order.
    std::vector<RecordedRequest> requests(const std::string& resource) const;
    void clearRequests();
    std::string lastToken() const;

private:
    void route();
    void handle(const std::string& resource, const httplib::Request& req, httplib::Response& res);
    bool canned(const std::string& resource, httplib::Response& res);
    void answer(const std::string& resource, const httplib::Request& req, httplib::Response& res);
    void waitFor(int ms);

    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    std::string host_;

    mutable std::mutex mutex_;
    std::condition_variable stopped_;
    bool stopping_ = false;
    TirsaData data_;
    std::map<std::string, CannedReply> replies_;
    std::vector<RecordedRequest> requests_;
    std::set<std::string> tokens_;
    std::string lastToken_;
    unsigned long tokenCounter_ = 0;
};

}  // namespace corvanta::standin
