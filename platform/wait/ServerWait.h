#pragma once
// Waiting on a server without freezing the windows. A call that waits (an HTTP exchange, an SMTP
// session, a database statement) keeps its sequential meaning: the caller goes on only when the
// call has ended, with its result or its exception. On the user-interface thread of a running GUI
// application the blocking work moves to a worker thread meanwhile, and this thread runs an event
// loop with the busy cursor shown: windows repaint, but user input that arrives meanwhile (mouse,
// keys, wheel, touch, shortcuts) is dropped, never handled later, so no second action can start
// and no press acts on a later state of the screen. Without a GUI application (lower-layer tests,
// benchmarks), or off that thread, the work runs inline.
//
// The job must not touch widgets, and nothing may use the job's connection or handle until it
// returns. Waits may nest (an event handled during a wait may wait in turn).
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

class QObject;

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

// True while the user-interface thread waits on a server.
bool waitingOnServer();

// Runs `then` from the event loop once the current waits are over: after the outermost wait has
// ended, when the code that waited lets events run again (at once when nothing waits). Nothing
// runs when `context` is gone by then.
void afterServerWaits(QObject* context, std::function<void()> then);

// How long a wait lasted, for time-out messages: "300 milliseconds", "1 second", "2.5 seconds".
QString waitedText(qint64 milliseconds);

}  // namespace corvanta
