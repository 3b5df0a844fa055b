#pragma once
// A REST request bound to a client and a response. Headers and form fields are sent
// exactly as given (no URL encoding) and in the order they were added; POST sends the
// form fields as an application/x-www-form-urlencoded body "name=value&name=value".
// A reply with status 500 or above raises ENetError; any other status is left in the
// response for the caller to test. Redirects are not followed.
#include "platform/net/RESTClient.h"
#include "platform/net/RESTResponse.h"

#include <QList>
#include <QString>

enum TRESTRequestMethod { rmGET, rmPOST };

namespace corvanta::net {

struct RequestParam {
    enum class Kind { Header, FormField };
    Kind kind;
    QString name;
    QString value;
};

class RequestParams {
public:
    void AddHeader(const QString& name, const QString& value) { items_.append({RequestParam::Kind::Header, name, value}); }
    void AddFormField(const QString& name, const QString& value) {
        items_.append({RequestParam::Kind::FormField, name, value});
    }
    void Clear() { items_.clear(); }
    qsizetype Count() const { return items_.size(); }
    const QList<RequestParam>& items() const { return items_; }

private:
    QList<RequestParam> items_;
};

}  // namespace corvanta::net

class TRESTRequest {
public:
    TRESTClient* Client = nullptr;
    TRESTResponse* Response = nullptr;
    QString Resource;
    TRESTRequestMethod Method = rmGET;
    corvanta::net::RequestParams Params;

    // Sends the request and fills Response. Throws ENetError when no reply comes (with
    // libcurl's text), for a status of 500 or above, for a header value holding a line
    // break, and for a reply in a character set that cannot be decoded. A request on a client
    // that another request waits on (from an event handled during that wait) is refused with
    // ENetError "The REST client for <BaseURL> is busy with another request"; the waiting one
    // and its response are left alone.
    void Execute();

    // The URL the request goes to.
    QString FullURL() const;
};
