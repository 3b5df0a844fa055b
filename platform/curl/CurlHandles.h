#pragma once
// Owners of libcurl's native handles, and libcurl's global start-up, done once for the whole
// program whichever transfer (REST, SOAP or SMTP) comes first. Failures come back as null or
// false: each layer raises them as its own error.
#include <curl/curl.h>

#include <memory>

namespace corvanta::curl {

struct EasyDeleter {
    void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
struct SlistDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
struct MimeDeleter {
    void operator()(curl_mime* m) const { curl_mime_free(m); }
};
struct UrlDeleter {
    void operator()(CURLU* u) const { curl_url_cleanup(u); }
};

using Easy = std::unique_ptr<CURL, EasyDeleter>;
using Slist = std::unique_ptr<curl_slist, SlistDeleter>;
using Mime = std::unique_ptr<curl_mime, MimeDeleter>;
using Url = std::unique_ptr<CURLU, UrlDeleter>;

// A new easy handle; null when libcurl cannot make one.
Easy newEasy();

// Appends one line to a list; false, with the list unchanged, when libcurl runs out of memory.
[[nodiscard]] bool append(Slist& list, const char* line);

}  // namespace corvanta::curl
