#pragma once
// Base of the objects carried in SOAP messages. A derived class keeps each property in a
// value field and a "specified" flag, and lists its properties in a static
// PublishedProperties() (see Published.h) for the registry.
#include "platform/soap/Published.h"

class TRemotable : public corvanta::soap::Published {
public:
    TRemotable() = default;
    TRemotable(const TRemotable&) = delete;
    TRemotable& operator=(const TRemotable&) = delete;
};
