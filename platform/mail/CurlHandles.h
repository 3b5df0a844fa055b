#pragma once
// Owners of libcurl's native handles, and the one-time global initialisation.
#include <curl/curl.h>

#include <memory>

namespace corvanta::mail {

struct CurlEasyDeleter {
    void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
struct CurlSlistDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
struct CurlMimeDeleter {
    void operator()(curl_mime* m) const { curl_mime_free(m); }
};
struct CurlUrlDeleter {
    void operator()(CURLU* u) const { curl_url_cleanup(u); }
};

using CurlEasy = std::unique_ptr<CURL, CurlEasyDeleter>;
using CurlSlist = std::unique_ptr<curl_slist, CurlSlistDeleter>;
using CurlMime = std::unique_ptr<curl_mime, CurlMimeDeleter>;
using CurlUrl = std::unique_ptr<CURLU, CurlUrlDeleter>;

// A new easy handle; libcurl's global state is set up on first use.
CurlEasy makeCurlEasy();

// Appends one line to a list; throws EScError when libcurl runs out of memory.
void appendToSlist(CurlSlist& list, const char* line);

}  // namespace corvanta::mail
