#pragma once
// The REST client: where requests go and how long they may wait.
#include "platform/wait/CallGate.h"

#include <QString>

class TRESTClient {
public:
    // Requests go to BaseURL + "/" + the request's resource (one slash, never two).
    QString BaseURL;
    int ConnectTimeout = 30000;  // milliseconds
    int ReadTimeout = 30000;     // milliseconds without a byte of the reply

    // One request at a time: TRESTRequest::Execute holds it while the request waits.
    corvanta::CallGate& callGate() { return callGate_; }

private:
    corvanta::CallGate callGate_;
};
