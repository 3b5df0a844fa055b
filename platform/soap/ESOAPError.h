#pragma once
// The error of the SOAP layer: a call that could not be made or whose answer could not be
// read, with libcurl's, the server's or the reader's text.
#include "platform/rtl/Exception.h"

class ESOAPError : public Exception {
public:
    using Exception::Exception;
};
