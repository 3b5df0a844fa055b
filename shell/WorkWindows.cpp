/*
 * Keeps one form pointer per WorkWindow in a static three-slot array indexed by the enum's value;
 * registering overwrites its slot, and unregistering clears every slot holding that form.
 */
#include "shell/WorkWindows.h"

#include <array>

namespace corvanta {
namespace {

std::array<TForm*, 3>& slots() {
    static std::array<TForm*, 3> registered{};
    return registered;
}

}  // namespace

void registerWorkWindow(WorkWindow which, TForm* form) { slots()[static_cast<int>(which)] = form; }

void unregisterWorkWindow(TForm* form) {
    for (TForm*& slot : slots())
        if (slot == form) slot = nullptr;
}

TForm* workWindow(WorkWindow which) { return slots()[static_cast<int>(which)]; }

}  // namespace corvanta
