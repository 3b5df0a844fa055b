/*
 * Catches what handlers throw for the application's display, and finishes error box messages with
 * a full stop.
 */
#include "platform/vcl/Guard.h"

#include "platform/vcl/TApplication.h"

namespace corvanta {

void callGuarded(const std::function<void()>& handler) {
    if (!handler) return;
    try {
        handler();
    } catch (...) {
        // The rethrow inside handleCurrentException needs this catch active.
        Application->handleCurrentException();
    }
}

QString errorBoxText(const QString& message) {
    if (!message.isEmpty() && message.back() > QLatin1Char('.')) return message + QLatin1Char('.');
    return message;
}

}  // namespace corvanta
