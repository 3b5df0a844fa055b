#pragma once
// Shared pieces of the mail tests: pointing a client at a test server, a minimal message,
// and catching the mail layer's error.
#include "platform/mail/EScError.h"
#include "platform/mail/TScSMTPClient.h"
#include "tests/mail/SmtpTestServer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace mailtest {

inline TScTLSMode tlsFor(ServerMode mode) {
    switch (mode) {
    case ServerMode::StartTls: return tmRequireExplicitTLS;
    case ServerMode::Implicit: return tmImplicitTLS;
    default: return tmDisableTLS;
    }
}

// Test-name suffix for a transport parameter.
inline std::string transportName(const testing::TestParamInfo<ServerMode>& info) {
    switch (info.param) {
    case ServerMode::StartTls: return "StartTls";
    case ServerMode::Implicit: return "ImplicitTls";
    case ServerMode::NoAuth: return "NoAuth";
    default: return "Plain";
    }
}

inline void pointAt(TScSMTPClient& client, const SmtpTestServer& server, ServerMode mode,
                    const TestCertificate& certificate) {
    client.HostName = QStringLiteral("127.0.0.1");
    client.Port = server.port();
    client.TLSMode = tlsFor(mode);
    client.Username = kUser;
    client.Password = kPassword;
    client.CAFile = certificate.certFile();
    client.Timeout = 20;  // a broken exchange fails instead of hanging the run
}

inline TScMailMessage simpleMessage() {
    TScMailMessage m;
    m.From = QStringLiteral("Ana Pop <ana@example.com>");
    m.ToAddress = QStringLiteral("ion@example.com");
    m.Subject = QStringLiteral("Extras de cont");
    m.Body = QStringList{QStringLiteral("Buna ziua")};
    return m;
}

// The message of the EScError that `action` raises; nullopt (and a test failure) when it raises none.
template <typename Action>
std::optional<QString> mailErrorOf(Action&& action) {
    try {
        action();
    } catch (const EScError& e) {
        return e.Message();
    }
    ADD_FAILURE() << "expected an EScError";
    return std::nullopt;
}

}  // namespace mailtest
