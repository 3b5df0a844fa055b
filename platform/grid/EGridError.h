#pragma once
// Every failure raised by the grid layer (export, bad column settings).
#include "platform/rtl/Exception.h"

class EGridError : public Exception {
public:
    using Exception::Exception;
};
