#pragma once
// SMTP client: set the server and login, Connect (greeting, TLS, login), Send messages over
// that connection, Disconnect. Every failure raises EScError; Connect's failures come from
// Connect, a refused sender, recipient or message from Send. Settings are read by Connect.
#include "platform/mail/TScMailMessage.h"
#include "platform/wait/CallGate.h"

#include <QString>

#include <memory>

namespace corvanta::mail {
class SmtpSession;
}

enum TScTLSMode {
    tmDisableTLS,          // plain SMTP
    tmImplicitTLS,         // TLS from the first byte (smtps, usually port 465)
    tmRequireExplicitTLS,  // STARTTLS, and connecting fails if the server does not offer it
};

enum TScSMTPAuthenticationType {
    satDefault,  // the strongest mechanism that both sides support
};

class TScSMTPClient {
public:
    TScSMTPClient();
    ~TScSMTPClient();
    TScSMTPClient(const TScSMTPClient&) = delete;
    TScSMTPClient& operator=(const TScSMTPClient&) = delete;

    QString HostName;
    int Port = 25;
    bool UseUTF8 = true;  // texts in UTF-8; false sends them in ISO-8859-1
    TScTLSMode TLSMode = tmDisableTLS;
    TScSMTPAuthenticationType AuthenticationType = satDefault;
    QString Username;  // empty: no login
    QString Password;
    int Timeout = 60;  // seconds allowed for connecting, for each reply and for a stalled upload
    // Authorities trusted for TLS: a PEM file and/or a hashed certificate folder; both empty means
    // the system's own. The server's certificate and name are always checked.
    QString CAFile;
    QString CAPath;

    // One call at a time: Connect, Send or Disconnect while another of them waits on the
    // server (from an event handled during that wait) raises EScError "The SMTP client for
    // <host>:<port> is busy with another call" and leaves the waiting one alone.
    bool Active() const;
    void Connect();  // closes a session that is still open first
    void Send(TScMailMessage& message);
    void Disconnect();  // says QUIT; does nothing when not connected

private:
    corvanta::CallGate::Hold enter();
    void closeSession();

    std::unique_ptr<corvanta::mail::SmtpSession> session_;
    corvanta::CallGate callGate_;
    bool sessionUtf8_ = true;
};
