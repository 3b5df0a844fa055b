/*
 * Replaces the C heap functions for the whole executable, forwarding each to glibc's __libc_ entry
 * points and keeping a running total of bytes held and its highest value. Added and Removed count
 * malloc_usable_size, so the totals are block sizes, not requested sizes. ResetHeapPeak followed
 * later by HeapPeak minus HeapInUse taken at the reset gives the growth since the reset.
 */
#include "CountingAllocator.h"

#include <malloc.h>

#include <atomic>
#include <cerrno>

// glibc's own allocator entry points, to which the replacements below forward.
extern "C" {
void* __libc_malloc(size_t);
void __libc_free(void*);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
}

namespace {
std::atomic<long long> inUse{0};
std::atomic<long long> peak{0};

void Added(void* p) {
    if (!p) return;
    // fetch_add returns the old total, so the block size is added again: 1,000 in use plus a
    // 48-byte block gives 1,048.
    const long long now = inUse.fetch_add(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed) +
                          static_cast<long long>(malloc_usable_size(p));
    long long seen = peak.load(std::memory_order_relaxed);
    // A failed exchange reloads seen, so the loop ends once the stored peak is at least now; the
    // peak only ever rises.
    while (now > seen && !peak.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {
    }
}

void Removed(void* p) {
    if (p) inUse.fetch_sub(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
}
}  // namespace

namespace bench {
long long HeapInUse() { return inUse.load(); }
long long HeapPeak() { return peak.load(); }
// The peak drops to the bytes in use now.
void ResetHeapPeak() { peak.store(inUse.load()); }
}  // namespace bench

extern "C" {
void* malloc(size_t size) {
    void* p = __libc_malloc(size);
    Added(p);
    return p;
}

void free(void* p) {
    // The size is read before the block is released.
    Removed(p);
    __libc_free(p);
}

void* calloc(size_t n, size_t size) {
    void* p = __libc_calloc(n, size);
    Added(p);
    return p;
}

void* realloc(void* old, size_t size) {
    // The old block is uncounted first, because a successful realloc may free it.
    Removed(old);
    void* p = __libc_realloc(old, size);
    if (p) Added(p);
    else if (old && size != 0) Added(old);  // failed: the old block stays
    return p;
}

void* memalign(size_t alignment, size_t size) {
    void* p = __libc_memalign(alignment, size);
    Added(p);
    return p;
}

// Both aligned forms go through memalign, so each block is counted once.
void* aligned_alloc(size_t alignment, size_t size) { return memalign(alignment, size); }

int posix_memalign(void** out, size_t alignment, size_t size) {
    void* p = memalign(alignment, size);
    // On failure the error code is returned and *out is left untouched.
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
}
