/*
 * Adapts the client's properties to an SmtpSession. Connect builds the settings and replaces any
 * earlier session. Send composes the message in the charset fixed at connect time. Disconnect
 * drops the session. Each public call holds the call gate's Hold for its whole run.
 */
#include "platform/mail/TScSMTPClient.h"

#include "platform/mail/EScError.h"
#include "platform/mail/MessageComposer.h"
#include "platform/mail/SmtpSession.h"

using namespace corvanta::mail;

namespace {

TlsUse tlsUseFor(TScTLSMode mode) {
    switch (mode) {
    case tmImplicitTLS: return TlsUse::Implicit;
    case tmRequireExplicitTLS: return TlsUse::RequireStartTls;
    // Disabled TLS, and any mode not listed, map to plain SMTP.
    case tmDisableTLS: break;
    }
    return TlsUse::None;
}

}  // namespace

TScSMTPClient::TScSMTPClient() = default;
TScSMTPClient::~TScSMTPClient() = default;

bool TScSMTPClient::Active() const { return session_ != nullptr; }

corvanta::CallGate::Hold TScSMTPClient::enter() {
    return callGate_.enter([this] {
        return EScError(QStringLiteral("The SMTP client for %1:%2 is busy with another call").arg(HostName).arg(Port));
    });
}

void TScSMTPClient::Connect() {
    const auto hold = enter();
    // The old session is closed before the new one is built, so a failed connect leaves the client
    // inactive.
    closeSession();
    SmtpSettings settings;
    settings.host = HostName;
    settings.port = Port;
    settings.tls = tlsUseFor(TLSMode);
    settings.username = Username;
    settings.password = Password;
    settings.timeoutSeconds = Timeout;
    settings.caFile = CAFile;
    settings.caPath = CAPath;
    session_ = std::make_unique<SmtpSession>(std::move(settings));
    sessionUtf8_ = UseUTF8;
}

void TScSMTPClient::Send(TScMailMessage& message) {
    const auto hold = enter();
    if (!session_) throw EScError(QStringLiteral("Not connected to the SMTP server"));
    session_->send(composeMessage(message, TextCharset{sessionUtf8_}));
}

void TScSMTPClient::Disconnect() {
    const auto hold = enter();
    closeSession();
}

void TScSMTPClient::closeSession() { session_.reset(); }
