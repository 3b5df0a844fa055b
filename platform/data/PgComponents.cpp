/*
 * Keeps process-wide registers of live TPgQuery and TPgSQL objects so that a connection can list
 * those pointing at it. Each register is a mutex-guarded vector of raw pointers in creation order,
 * created on first use as a function-local static. componentMade and componentGone add and remove
 * entries, and the On functions return a filtered snapshot.
 */
#include "platform/data/PgComponents.h"

#include "platform/data/PgQuery.h"

#include <algorithm>
#include <mutex>

namespace corvanta::data {
namespace {

// Components may be made on any thread (benchmarks, workers); the list is shared.
template <class T>
class LiveList {
public:
    void add(T* item) {
        const std::lock_guard lock(mutex_);
        items_.push_back(item);
    }
    void remove(T* item) {
        const std::lock_guard lock(mutex_);
        items_.erase(std::remove(items_.begin(), items_.end(), item), items_.end());
    }
    std::vector<T*> on(const TPgConnection* connection) {
        const std::lock_guard lock(mutex_);
        // The copy is made under the lock, so callers can walk it while other threads register or
        // leave.
        std::vector<T*> out;
        for (T* item : items_)
            if (item->Connection == connection) out.push_back(item);
        return out;
    }

private:
    std::mutex mutex_;
    std::vector<T*> items_;  // in the order they were made
};

LiveList<TPgQuery>& queries() {
    static LiveList<TPgQuery> list;
    return list;
}

LiveList<TPgSQL>& statements() {
    static LiveList<TPgSQL> list;
    return list;
}

}  // namespace

void componentMade(TPgQuery* query) { queries().add(query); }
void componentGone(TPgQuery* query) { queries().remove(query); }
void componentMade(TPgSQL* statement) { statements().add(statement); }
void componentGone(TPgSQL* statement) { statements().remove(statement); }

std::vector<TPgQuery*> queriesOn(const TPgConnection* connection) { return queries().on(connection); }
std::vector<TPgSQL*> statementsOn(const TPgConnection* connection) { return statements().on(connection); }

}  // namespace corvanta::data
