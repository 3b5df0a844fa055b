#pragma once
// For the stand-ins run as programs: serve until SIGINT or SIGTERM.
#include <csignal>

namespace corvanta::standin {

// Blocks SIGINT and SIGTERM in the calling thread (call before any server thread starts, so
// that the threads inherit the mask) and returns the set for waitForStopSignal.
sigset_t blockStopSignals();
void waitForStopSignal(const sigset_t& stopSet);

}  // namespace corvanta::standin
