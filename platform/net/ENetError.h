#pragma once
// The error of the HTTP layer: libcurl's own text for a failed transfer, or the client's
// message for a reply it refuses.
#include "platform/rtl/Exception.h"

class ENetError : public Exception {
public:
    using Exception::Exception;
};
