/*
 * Collects the server's SMTP replies from libcurl's debug callback. Incoming bytes are buffered
 * until a newline, each complete line is parsed for its three-digit code, and continuation lines
 * are joined until the final line closes one reply. clear empties all three buffers, and the
 * session calls it before each transfer, so only the current exchange is reported.
 */
#include "platform/mail/SmtpTrace.h"

namespace corvanta::mail {

void SmtpTrace::attach(CURL* handle) {
    curl_easy_setopt(handle, CURLOPT_DEBUGFUNCTION, &SmtpTrace::onDebug);
    curl_easy_setopt(handle, CURLOPT_DEBUGDATA, this);
    curl_easy_setopt(handle, CURLOPT_VERBOSE, 1L);
}

void SmtpTrace::clear() {
    partialLine_.clear();
    pendingText_.clear();
    replies_.clear();
}

bool SmtpTrace::sawReply(int code) const {
    for (const Reply& r : replies_)
        if (r.code == code) return true;
    return false;
}

QString SmtpTrace::lastFailureReply() const {
    for (auto it = replies_.rbegin(); it != replies_.rend(); ++it)
        if (it->code >= 400) return it->text;
    return {};
}

int SmtpTrace::onDebug(CURL*, curl_infotype type, char* data, size_t size, void* self) {
    // Only what the server said: the client's own lines carry the encoded credentials.
    if (type == CURLINFO_HEADER_IN) static_cast<SmtpTrace*>(self)->addServerBytes(data, size);
    return 0;
}

void SmtpTrace::addServerBytes(const char* data, size_t size) {
    partialLine_.append(data, static_cast<qsizetype>(size));
    qsizetype end;
    // A line split across callbacks waits in partialLine_ until its newline arrives.
    while ((end = partialLine_.indexOf('\n')) >= 0) {
        QByteArray line = partialLine_.left(end);
        partialLine_.remove(0, end + 1);
        if (line.endsWith('\r')) line.chop(1);
        addServerLine(line);
    }
}

// "250-first line" continues a reply, "250 last line" (or a bare "250") ends it.
void SmtpTrace::addServerLine(const QByteArray& line) {
    // Lines whose first three characters do not parse as a number are ignored.
    if (line.size() < 3) return;
    bool ok = false;
    const int code = line.left(3).toInt(&ok);
    if (!ok) return;
    const QString text = QString::fromUtf8(line).trimmed();
    pendingText_ = pendingText_.isEmpty() ? text : pendingText_ + u' ' + text;
    if (line.size() > 3 && line[3] == '-') return;
    replies_.push_back({code, pendingText_});
    pendingText_.clear();
}

}  // namespace corvanta::mail
