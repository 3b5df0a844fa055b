// The booking-platform stand-in as a program, for the local sample setup:
//   tirsa_standin --data FILE [--host 127.0.0.1] [--port 8099]
// Serves until it receives SIGINT or SIGTERM.
#include "standins/TirsaStandIn.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <pthread.h>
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
        if (i + 1 >= argc) return usage();
        if (arg == "--data") data = argv[++i];
        else if (arg == "--host") host = argv[++i];
        else if (arg == "--port") port = std::atoi(argv[++i]);
        else return usage();
    }
    if (data.empty() || port <= 0) return usage();

    // The signals are taken by sigwait below, in this thread only.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    try {
        corvanta::standin::TirsaStandIn server(corvanta::standin::TirsaData::load(data));
        server.start(host, port);
        std::cout << "booking-platform stand-in on " << server.baseUrl() << std::endl;
        int received = 0;
        sigwait(&signals, &received);
        server.stop();
    } catch (const std::exception& error) {
        std::cerr << "tirsa_standin: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
