#pragma once
// What a dataset tells the grids, bound controls and detail queries that follow it, and the
// handle each of them holds on its subscription.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

struct TDataSetEvent {
    enum Kind {
        Opened,          // rows loaded; current row is `row` (-1 when empty)
        Closed,          // no rows, fields read as null
        Refreshed,       // rows re-read (also a detail re-run); current row is `row`
        Scrolled,        // the current row moved to `row`
        RecordChanged,   // values of `row` changed (`field` index, or -1 for the whole row)
        RecordInserted,  // a new row was added at `row` (Append); it is the current row
        RecordRemoved,   // row `row` went away (an appended row cancelled)
        StateChanged,    // State() changed (browse, edit, insert)
        Destroying,      // the dataset is being destroyed: drop every pointer to it
    };
    Kind kind;
    int row = -1;
    int field = -1;
};

namespace corvanta::data {

using DataSetCallback = std::function<void(const TDataSetEvent&)>;

// The subscribers of one dataset, called in the order they subscribed. A callback may
// subscribe or unsubscribe others (or itself) while an event is being delivered.
class Subscribers {
public:
    int add(DataSetCallback callback);
    void remove(int id);
    void notify(const TDataSetEvent& event) {
        if (!list_.empty()) deliver(event);
    }

private:
    void deliver(const TDataSetEvent& event);
    void removeDropped();

    std::vector<std::pair<int, DataSetCallback>> list_;  // id 0: dropped while delivering
    int next_ = 1;
    int delivering_ = 0;
    bool dropped_ = false;
};

// The detail re-reads that one notification of a master sets off, done level by level so that
// no wait on a server ever shows lists of two different master rows side by side:
//  1. each detail reads its new rows while its old ones stay in place;
//  2. once every detail has read, all put their rows in place at once;
//  3. then each tells its own followers (grids, its own details) in turn; re-reads of the next
//     level that this sets off wait until every detail of this level has told its followers,
//     and then go the same way.
class DetailSwaps {
public:
    DetailSwaps();  // collects the swaps added on this thread until run() or the end of its life
    ~DetailSwaps();
    DetailSwaps(const DetailSwaps&) = delete;
    DetailSwaps& operator=(const DetailSwaps&) = delete;

    // A detail's read rows: `place` puts them in place without telling anyone (false: the
    // detail went away meanwhile), `announce` tells its followers.
    static void add(std::function<bool()> place, std::function<void()> announce);
    // While followers are being told (step 3): a re-read of the next level waits, once per
    // detail (`key`), until the whole level has been told.
    static bool deferring();
    static void defer(const void* key, std::function<void()> reread);
    // Stops collecting and runs steps 2 and 3, then the next level.
    void run();

private:
    enum class Mode { Collecting, Deferring };
    explicit DetailSwaps(Mode mode);
    void close();

    struct Swap {
        std::function<bool()> place;
        std::function<void()> announce;
    };
    Mode mode_;
    DetailSwaps* outer_;
    bool open_ = true;
    std::vector<Swap> swaps_;
    std::vector<std::pair<const void*, std::function<void()>>> deferred_;
};

// An owning handle on a subscription: it unsubscribes when it dies or is reset, so no
// subscriber has to remember to. After the dataset is gone it has nothing left to do.
class Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<Subscribers> list, int id) : list_(std::move(list)), id_(id) {}
    Subscription(Subscription&& other) noexcept : list_(std::move(other.list_)), id_(std::exchange(other.id_, 0)) {}
    Subscription& operator=(Subscription&& other) noexcept;
    ~Subscription() { reset(); }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

    void reset();

private:
    std::weak_ptr<Subscribers> list_;
    int id_ = 0;
};

}  // namespace corvanta::data
