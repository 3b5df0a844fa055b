#pragma once
// One call at a time on a handle: a database connection, a REST client, a SOAP caller, an SMTP
// client. While a call waits on its server, an event handled meanwhile (a timer, a handler that
// runs again) may reach for the same handle; libpq and libcurl serve one call at a time per
// handle, and a second call would hang or take the first one's reply. It is refused instead,
// with an error naming the handle, and the first call goes on untouched.
#include <atomic>
#include <utility>

namespace corvanta {

class CallGate {
public:
    CallGate() = default;
    // A copied handle is a new handle, with no call of its own yet.
    CallGate(const CallGate&) {}
    CallGate& operator=(const CallGate&) { return *this; }

    // While a Hold lives, the handle is busy.
    class Hold {
    public:
        explicit Hold(CallGate* gate) : gate_(gate) {}
        Hold(Hold&& other) noexcept : gate_(std::exchange(other.gate_, nullptr)) {}
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        Hold& operator=(Hold&&) = delete;
        ~Hold() {
            if (gate_) gate_->busy_ = false;
        }

    private:
        CallGate* gate_;
    };

    bool busy() const { return busy_; }

    // Marks the handle busy for the life of the returned hold; when a call holds it already,
    // throws what `refusal` returns and changes nothing.
    template <class Refusal>
    [[nodiscard]] Hold enter(Refusal&& refusal) {
        if (busy_.exchange(true)) throw refusal();
        return Hold(this);
    }

    // Throws what `refusal` returns while a call holds the handle (for changes that would pull
    // the handle from under it, such as closing it).
    template <class Refusal>
    void checkIdle(Refusal&& refusal) const {
        if (busy_) throw refusal();
    }

private:
    std::atomic<bool> busy_{false};
};

}  // namespace corvanta
