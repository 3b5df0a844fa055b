/*
 * Creates libcurl easy handles, running libcurl's global initialisation exactly once across
 * threads through std::call_once, and grows string lists so that the owning pointer always holds
 * the list's head; each failure throws EScError.
 */
#include "platform/mail/CurlHandles.h"

#include "platform/mail/EScError.h"

#include <mutex>

namespace corvanta::mail {

CurlEasy makeCurlEasy() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    CurlEasy h(curl_easy_init());
    if (!h) throw EScError(QStringLiteral("Cannot start the mail transfer (libcurl initialisation failed)"));
    return h;
}

void appendToSlist(CurlSlist& list, const char* line) {
    curl_slist* grown = curl_slist_append(list.get(), line);
    if (!grown) throw EScError(QStringLiteral("Out of memory while preparing the mail"));
    (void)list.release();  // the grown list keeps the old nodes
    list.reset(grown);
}

}  // namespace corvanta::mail
