// The booking-platform stand-in as a program, for the local sample setup:
//   tirsa_standin --data FILE [--host 127.0.0.1] [--port 8099]
// Serves until it receives SIGINT or SIGTERM.
#include "standins/StopSignals.h"
#include "standins/TirsaStandIn.h"

#include <cstdlib>
#include <iostream>
#include <string>

namespace {

int usage() {
    std::cerr << "usage: tirsa_standin --data FILE [--host 127.0.0.1] [--port 8099]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string data;
    std::string host = "127.0.0.1";
    int port = 8099;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // As in the report program, each option needs a following value.
        if (i + 1 >= argc) return usage();
        if (arg == "--data") data = argv[++i];
        else if (arg == "--host") host = argv[++i];
        else if (arg == "--port") port = std::atoi(argv[++i]);
        else return usage();
    }
    // The data file is required and the port must be a positive number.
    if (data.empty() || port <= 0) return usage();

    // The signals are blocked before the server thread starts, so that thread inherits the mask.
    const sigset_t stopSignals = corvanta::standin::blockStopSignals();

    try {
        // load throws for an unreadable file or invalid JSON. The handler below reports it and the
        // program exits with status 1.
        corvanta::standin::TirsaStandIn server(corvanta::standin::TirsaData::load(data));
        server.start(host, port);
        std::cout << "booking-platform stand-in on " << server.baseUrl() << std::endl;
        corvanta::standin::waitForStopSignal(stopSignals);
        server.stop();
    } catch (const std::exception& error) {
        std::cerr << "tirsa_standin: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
