#include "standins/StopSignals.h"

#include <pthread.h>

namespace corvanta::standin {

sigset_t blockStopSignals() {
    sigset_t stopSet;
    sigemptyset(&stopSet);
    sigaddset(&stopSet, SIGINT);
    sigaddset(&stopSet, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSet, nullptr);
    return stopSet;
}

void waitForStopSignal(const sigset_t& stopSet) {
    int received = 0;
    sigwait(&stopSet, &received);
}

}  // namespace corvanta::standin
