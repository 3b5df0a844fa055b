#pragma once
// The mail layer's error: connecting, logging in, composing or sending failed.
// The message is libcurl's description or the server's reply; it never holds the password.
#include "platform/rtl/Exception.h"

class EScError : public Exception {
public:
    using Exception::Exception;
};
