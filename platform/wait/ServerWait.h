#pragma once
// Waiting on a server without freezing the windows. A call that waits (an HTTP exchange, an SMTP
// session, a database statement) keeps its sequential meaning: the caller goes on only when the
// call has ended, with its result or its exception. On the user-interface thread of a running GUI
// application the blocking work moves to a worker thread meanwhile, and this thread runs an event
// loop that excludes user input, with the busy cursor shown: windows repaint, but no click or key
// reaches them (so no second action can start) until the wait is over; the input is then handled.
// Without a GUI application (lower-layer tests, benchmarks), or off that thread, the work runs inline.
//
// The job must not touch widgets, and nothing may use the job's connection or handle until it
// returns. Waits may nest (an event handled during a wait may wait in turn).
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace corvanta {

namespace detail {
void waitOnServer(const std::function<void()>& job);
}

// Runs `job` as described above and returns what it returns; rethrows what it throws, unchanged.
template <class Job>
std::invoke_result_t<Job&> waitOnServer(Job&& job) {
    using Result = std::invoke_result_t<Job&>;
    if constexpr (std::is_void_v<Result>) {
        detail::waitOnServer([&job] { job(); });
    } else {
        std::optional<Result> result;
        detail::waitOnServer([&job, &result] { result.emplace(job()); });
        return std::move(*result);
    }
}

// How long a wait lasted, for time-out messages: "300 milliseconds", "1 second", "2.5 seconds".
QString waitedText(qint64 milliseconds);

}  // namespace corvanta
