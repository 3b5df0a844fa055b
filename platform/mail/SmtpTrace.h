#pragma once
// Records the server's replies of one libcurl transfer (fed by CURLOPT_DEBUGFUNCTION), so that
// a failure can carry the server's own words and a login can be confirmed by its 235 reply.
#include <curl/curl.h>

#include <QByteArray>
#include <QString>

#include <vector>

namespace corvanta::mail {

class SmtpTrace {
public:
    // Installs the trace on `handle` (verbose output goes to the trace only).
    void attach(CURL* handle);
    void clear();

    bool sawReply(int code) const;
    // The latest complete reply with a code of 400 or more, its lines joined by blanks; or empty.
    QString lastFailureReply() const;

private:
    struct Reply {
        int code = 0;
        QString text;
    };

    static int onDebug(CURL*, curl_infotype type, char* data, size_t size, void* self);
    void addServerBytes(const char* data, size_t size);
    void addServerLine(const QByteArray& line);

    QByteArray partialLine_;
    QString pendingText_;
    std::vector<Reply> replies_;
};

}  // namespace corvanta::mail
