#pragma once
// Heap bytes in use and their peak, counted by this executable's malloc replacement
// (CountingAllocator.cpp), which also sees libpq's and Qt's allocations.
#include <cstddef>

namespace bench {
long long HeapInUse();
long long HeapPeak();
void ResetHeapPeak();  // peak := bytes in use now
}  // namespace bench
