#include "platform/data/PgConnection.h"

#include "platform/wait/ServerWait.h"

#include <libpq-fe.h>

#include <QElapsedTimer>
#include <QScopeGuard>

namespace corvanta::data {
void PgResultDeleter::operator()(pg_result* result) const { PQclear(result); }
}  // namespace corvanta::data

using corvanta::data::PgParamValues;
using corvanta::data::PgResultPtr;

namespace {

const char* SslModeName(TPgSSLMode mode) {
    switch (mode) {
    case smDisable: return "disable";
    case smRequire: return "require";
    case smPrefer: return "prefer";
    case smAllow: return "allow";
    case smVerifyCA: return "verify-ca";
    case smVerifyFull: return "verify-full";
    }
    return "prefer";
}

QString Trimmed(const char* text) { return QString::fromUtf8(text ? text : "").trimmed(); }

// The server's own message when it sent one, else libpq's.
QString ErrorText(const PGresult* result, const PGconn* conn) {
    if (result) {
        const QString primary = Trimmed(PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY));
        if (!primary.isEmpty()) return primary;
        const QString whole = Trimmed(PQresultErrorMessage(result));
        if (!whole.isEmpty()) return whole;
    }
    const QString message = Trimmed(PQerrorMessage(conn));
    return message.isEmpty() ? QStringLiteral("Unknown database error") : message;
}

}  // namespace

void TPgSSLOptions::SetMode(TPgSSLMode mode) {
    if (mode == mode_) return;
    if (owner_->Connected())
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on an opened connection"));
    mode_ = mode;
}

TPgConnection::TPgConnection() = default;

TPgConnection::~TPgConnection() { CloseIfOpen(); }

void TPgConnection::CloseIfOpen() {
    if (conn_) {
        PQfinish(conn_);
        conn_ = nullptr;
    }
}

void TPgConnection::SetServer(const QString& server) {
    if (server == server_) return;
    CloseIfOpen();
    server_ = server;
}

void TPgConnection::SetPort(int port) {
    if (port == port_) return;
    CloseIfOpen();
    port_ = port;
}

void TPgConnection::SetDatabase(const QString& database) {
    if (database == database_) return;
    CloseIfOpen();
    database_ = database;
}

bool TPgConnection::Connected() const { return conn_ != nullptr; }

void TPgConnection::Connect() {
    if (conn_) return;
    // Each setting is its own keyword (expand_dbname off), so no value can add others.
    std::vector<std::pair<const char*, QByteArray>> settings;
    if (!server_.isEmpty()) settings.emplace_back("host", server_.toUtf8());
    settings.emplace_back("port", QByteArray::number(port_));
    if (!database_.isEmpty()) settings.emplace_back("dbname", database_.toUtf8());
    if (!username_.isEmpty()) settings.emplace_back("user", username_.toUtf8());
    if (!password_.isEmpty()) settings.emplace_back("password", password_.toUtf8());
    settings.emplace_back("sslmode", SslModeName(SSLOptions.Mode()));
    if (!SSLOptions.RootCertificate.isEmpty()) settings.emplace_back("sslrootcert", SSLOptions.RootCertificate.toUtf8());
    settings.emplace_back("connect_timeout", QByteArray::number(Options.ConnectionTimeout));
    if (Options.UseUnicode) settings.emplace_back("client_encoding", "UTF8");
    // Dates come back as yyyy-mm-dd whatever the server's default style.
    settings.emplace_back("options", "-c DateStyle=ISO,YMD");

    std::vector<const char*> keywords, values;
    for (const auto& [keyword, value] : settings) {
        keywords.push_back(keyword);
        values.push_back(value.constData());
    }
    keywords.push_back(nullptr);
    values.push_back(nullptr);

    QElapsedTimer waited;
    waited.start();
    PGconn* conn = corvanta::waitOnServer([&] { return PQconnectdbParams(keywords.data(), values.data(), 0); });
    if (!conn) throw EDatabaseError(QStringLiteral("Out of memory while connecting"));
    if (PQstatus(conn) != CONNECTION_OK) {
        QString message = ErrorText(nullptr, conn);
        // libpq names the server; after a time-out the message also says how long the program waited.
        if (Options.ConnectionTimeout > 0 && waited.elapsed() >= Options.ConnectionTimeout * qint64(1000))
            message += QStringLiteral(" (waited %1)").arg(corvanta::waitedText(waited.elapsed()));
        PQfinish(conn);
        throw EDatabaseError(message);
    }
    conn_ = conn;
}

void TPgConnection::Disconnect() { CloseIfOpen(); }

PgResultPtr TPgConnection::Execute(const std::string& sql, const PgParamValues& params) {
    Connect();
    const auto closeAfter = qScopeGuard([this] {
        if (Options.DisconnectedMode) CloseIfOpen();
    });

    const int n = static_cast<int>(params.values.size());
    std::vector<const char*> values(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) values[i] = params.nulls[i] ? nullptr : params.values[i].constData();
    static_assert(sizeof(Oid) == sizeof(unsigned int));
    PGconn* conn = conn_;
    PgResultPtr result(corvanta::waitOnServer([&] {
        return PQexecParams(conn, sql.c_str(), n, reinterpret_cast<const Oid*>(params.types.data()), values.data(),
                            nullptr, nullptr, 0);
    }));
    const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK) return result;

    const QString message = ErrorText(result.get(), conn_);
    if (PQstatus(conn_) == CONNECTION_BAD) CloseIfOpen();  // a dropped connection is not reused
    throw EDatabaseError(message);
}
