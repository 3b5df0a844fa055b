// The report-server stand-in as a program, for the local sample setup:
//   report_standin [--host 127.0.0.1] [--port 8080] [--cert FILE --key FILE]
// Serves until it receives SIGINT or SIGTERM; logs one line per report call (never the password).
#include "standins/ReportStandIn.h"
#include "standins/StopSignals.h"

#include <cstdlib>
#include <iostream>
#include <string>

namespace {

// Prints the command syntax and returns 2, which main returns as the exit status for any bad
// argument.
int usage() {
    std::cerr << "usage: report_standin [--host 127.0.0.1] [--port 8080] [--cert FILE --key FILE]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string host = "127.0.0.1";
    int port = 8080;
    std::string cert;
    std::string key;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Every option takes a value, so a final option with no value, or any unknown argument,
        // gives the usage message.
        if (i + 1 >= argc) return usage();
        if (arg == "--host") host = argv[++i];
        else if (arg == "--port") port = std::atoi(argv[++i]);
        else if (arg == "--cert") cert = argv[++i];
        else if (arg == "--key") key = argv[++i];
        else return usage();
    }
    // atoi gives 0 for text that is not a number, so this check rejects it. The certificate and
    // key must be given together or not at all.
    if (port <= 0 || cert.empty() != key.empty()) return usage();

    // The signals are blocked before the server is created, so its threads inherit the mask and a
    // signal reaches sigwait instead of ending the process.
    const sigset_t stopSignals = corvanta::standin::blockStopSignals();

    try {
        corvanta::standin::ReportStandIn server;
        // Logs the operation, report, user and database, and the pWhere filter when it is present.
        // The password is never written.
        server.setCallLog([](const corvanta::standin::ReportCall& call) {
            std::cout << call.operation.toStdString() << ' ' << call.reportName.toStdString() << " user="
                      << call.user.toStdString() << " database=" << call.dataBase.toStdString();
            if (call.params.contains(QStringLiteral("pWhere")))
                std::cout << " filter=" << call.params.value(QStringLiteral("pWhere")).toStdString();
            std::cout << std::endl;
        });
        if (cert.empty()) server.start(host, port);
        else server.startTls(cert, key, host, port);
        std::cout << "report-server stand-in on " << server.protocol().toStdString() << "://"
                  << server.address().toStdString() << "/JavaReportService/DalmorWebReportService?WSDL" << std::endl;
        corvanta::standin::waitForStopSignal(stopSignals);
        server.stop();
    } catch (const std::exception& error) {
        std::cerr << "report_standin: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
