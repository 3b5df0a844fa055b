/*
 * Keeps each dataset's subscriber callbacks and delivers events to them, and runs the
 * level-by-level row swaps of detail datasets. A Subscription holds a weak pointer and an id, so
 * it can remove its callback only while the list still exists. Removal during a delivery blanks
 * the slot to id 0 and compacts the list after the outermost delivery ends. DetailSwaps scopes
 * form a per-thread stack: a collecting scope gathers place/announce pairs, and run places them
 * all, announces them inside a deferring scope that queues the next level's re-reads, then runs
 * that level the same way.
 */
#include "platform/data/DataSetEvents.h"

#include <QScopeGuard>

#include <algorithm>
#include <exception>

namespace corvanta::data {

int Subscribers::add(DataSetCallback callback) {
    // Ids start at 1 and only grow, so 0 can mark a dropped slot.
    const int id = next_++;
    list_.emplace_back(id, std::move(callback));
    return id;
}

void Subscribers::remove(int id) {
    for (auto& s : list_) {
        if (s.first == id) {
            s.first = 0;
            s.second = nullptr;
            dropped_ = true;
        }
    }
    // Compaction waits until no delivery is in progress, because an index-based loop may still be
    // walking the list.
    if (delivering_ == 0) removeDropped();
}

void Subscribers::removeDropped() {
    if (!dropped_) return;
    list_.erase(std::remove_if(list_.begin(), list_.end(), [](const auto& s) { return s.first == 0; }), list_.end());
    dropped_ = false;
}

void Subscribers::deliver(const TDataSetEvent& event) {
    {
        ++delivering_;
        const auto done = qScopeGuard([this] { --delivering_; });  // also when a callback throws
        // The size is read on each pass, so a subscriber added during delivery also gets this
        // event.
        for (size_t i = 0; i < list_.size(); ++i) {
            if (list_[i].first == 0) continue;
            auto callback = list_[i].second;  // the list may grow while it runs
            callback(event);
        }
    }
    if (delivering_ == 0) removeDropped();
}

Subscription& Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        // The subscription this handle held before is removed first.
        reset();
        list_ = std::move(other.list_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

void Subscription::reset() {
    if (id_ != 0)
        if (const std::shared_ptr<Subscribers> list = list_.lock()) list->remove(id_);
    list_.reset();
    id_ = 0;
}

}  // namespace corvanta::data

namespace corvanta::data {

namespace {
// Each thread has its own stack of scopes, so swaps on one thread never join a scope on another.
thread_local DetailSwaps* innermost = nullptr;
}

DetailSwaps::DetailSwaps() : DetailSwaps(Mode::Collecting) {}

// Each scope pushes itself on the stack and pops itself in close. Scopes must end in reverse order
// of creation.
DetailSwaps::DetailSwaps(Mode mode) : mode_(mode), outer_(innermost) { innermost = this; }

DetailSwaps::~DetailSwaps() { close(); }

void DetailSwaps::close() {
    if (!open_) return;
    open_ = false;
    innermost = outer_;
}

void DetailSwaps::add(std::function<bool()> place, std::function<void()> announce) {
    if (innermost && innermost->mode_ == Mode::Collecting) {
        innermost->swaps_.push_back({std::move(place), std::move(announce)});
        return;
    }
    // Without a collecting scope the rows are placed and announced at once.
    if (place()) announce();
}

bool DetailSwaps::deferring() { return innermost && innermost->mode_ == Mode::Deferring; }

void DetailSwaps::defer(const void* key, std::function<void()> reread) {
    // This is valid only when deferring() is true, since it needs a current scope.
    auto& deferred = innermost->deferred_;
    for (const auto& d : deferred)
        if (d.first == key) return;  // it reads its master's row as it is when its turn comes
    deferred.emplace_back(key, std::move(reread));
}

void DetailSwaps::run() {
    // The scope is popped first, so swaps added while placing or announcing are not collected into
    // it.
    close();
    const std::vector<Swap> swaps = std::move(swaps_);
    swaps_.clear();
    // Every step is taken even when one before it fails, so that no grid is left with rows of
    // another master than its neighbours; the first failure is raised at the end.
    std::exception_ptr failed;
    const auto attempt = [&failed](const std::function<void()>& step) {
        try {
            step();
        } catch (...) {
            if (!failed) failed = std::current_exception();
        }
    };
    std::vector<char> placed(swaps.size(), 0);
    // Every swap is placed before any is announced. The placed flags keep a swap whose detail went
    // away from being announced.
    for (size_t i = 0; i < swaps.size(); ++i) attempt([&] { placed[i] = swaps[i].place() ? 1 : 0; });
    std::vector<std::pair<const void*, std::function<void()>>> next;
    {
        DetailSwaps telling(Mode::Deferring);
        for (size_t i = 0; i < swaps.size(); ++i)
            if (placed[i]) attempt(swaps[i].announce);
        // Leaving this block pops the deferring scope, after its queued re-reads have been taken
        // out.
        next = std::move(telling.deferred_);
    }
    if (!next.empty()) {
        DetailSwaps level;
        // Each re-read adds its swap to `level`, and `level.run()` then handles the next level
        // recursively until no re-read is queued.
        for (auto& reread : next) attempt(reread.second);
        attempt([&level] { level.run(); });
    }
    if (failed) std::rethrow_exception(failed);
}

}  // namespace corvanta::data
