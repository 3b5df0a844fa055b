#pragma once
// Every event handler runs inside a guard: whatever it throws goes to the application's default
// exception display and the event loop goes on. Exceptions never cross Qt's event handling.
#include <QString>

#include <functional>
#include <type_traits>
#include <utility>

namespace corvanta {

// Runs the handler; an exception that escapes it is shown by Application->showException().
void callGuarded(const std::function<void()>& handler);

// Wraps a callable for a Qt connection: connect(w, &W::signal, guarded([this] { ... })). The
// callable takes either all of the signal's arguments or none; for other cases wrap the body in
// callGuarded inside your own slot.
template <class F>
auto guarded(F f) {
    return [f = std::move(f)](auto&&... args) {
        callGuarded([&] {
            if constexpr (std::is_invocable_v<const F&, decltype(args)...>)
                f(std::forward<decltype(args)>(args)...);
            else
                f();
        });
    };
}

// The error box text: the message with a full stop appended, unless its last character's code
// is at most that of the full stop (so "x." "x," "x-" "x " and a closing quote stay as they are).
QString errorBoxText(const QString& message);

}  // namespace corvanta
