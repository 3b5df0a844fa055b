/*
 * Starts libcurl globally once, then makes easy handles, and grows owned header lists.
 */
#include "platform/curl/CurlHandles.h"

#include <mutex>

namespace corvanta::curl {

Easy newEasy() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    return Easy(curl_easy_init());
}

bool append(Slist& list, const char* line) {
    // On failure libcurl returns null, and list keeps its old nodes.
    curl_slist* grown = curl_slist_append(list.get(), line);
    if (!grown) return false;
    (void)list.release();  // the grown list keeps the old nodes
    list.reset(grown);
    return true;
}

}  // namespace corvanta::curl
