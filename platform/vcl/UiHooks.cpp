/*
 * Holds the one process-wide UiHooks, built on first call and shared by every caller.
 */
#include "platform/vcl/UiHooks.h"

namespace corvanta {

UiHooks& uiHooks() {
    static UiHooks hooks;
    return hooks;
}

}  // namespace corvanta
