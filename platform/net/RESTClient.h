#pragma once
// The REST client: where requests go and how long they may wait.
#include <QString>

class TRESTClient {
public:
    // Requests go to BaseURL + "/" + the request's resource (one slash, never two).
    QString BaseURL;
    int ConnectTimeout = 30000;  // milliseconds
    int ReadTimeout = 30000;     // milliseconds without a byte of the reply
};
