/*
 * Opens and uses a libpq connection for a TPgConnection. Setting changes, Connect, Disconnect and
 * Execute first check a busy gate, so a call made while another is in progress fails with
 * BusyError naming the database, server and port. Execute connects lazily: it drops a dead
 * session, connects if needed, runs one parameterised statement and returns its result, closing
 * afterwards in disconnected mode. A notice receiver records the server's last ERROR, FATAL or
 * PANIC message so that a lost connection can be reported with the server's own reason.
 */
#include "platform/data/PgConnection.h"

#include "platform/data/PgComponents.h"
#include "platform/data/PgLink.h"
#include "platform/wait/ServerWait.h"

#include <libpq-fe.h>

#include <QElapsedTimer>
#include <QScopeGuard>

namespace corvanta::data {
// Lets PgResultPtr free results with PQclear when it goes out of scope.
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
    // Reached only for a value outside the enum; "prefer" is libpq's own default mode.
    return "prefer";
}

}  // namespace

void TPgSSLOptions::SetMode(TPgSSLMode mode) {
    if (mode == mode_) return;
    // The mode is read only when a connection opens, so changing it while connected is refused.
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
    // The recorded farewell belongs to the session just closed, so it goes with it.
    farewell_.clear();
    farewellState_.clear();
}

void TPgConnection::OnNotice(void* self, const PGresult* result) {
    auto* c = static_cast<TPgConnection*>(self);
    // The non-localized severity keeps the comparison valid whatever language the server reports
    // in.
    const char* severity = PQresultErrorField(result, PG_DIAG_SEVERITY_NONLOCALIZED);
    const QByteArray level(severity ? severity : "");
    if (level == "ERROR" || level == "FATAL" || level == "PANIC") {
        c->farewell_ = QString::fromUtf8(PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY)).trimmed();
        c->farewellState_ = QString::fromUtf8(PQresultErrorField(result, PG_DIAG_SQLSTATE));
    }
    // Chains to the receiver that was replaced, so notices are still handled as before.
    if (c->previousNoticeReceiver_) c->previousNoticeReceiver_(nullptr, result);
}

void TPgConnection::ReopenIfDead() {
    if (!conn_) return;
    // Taken before the liveness check because closing would lose whether a transaction was open.
    const PGTransactionStatusType before = PQtransactionStatus(conn_);
    if (corvanta::data::idleConnectionOpen(conn_)) return;
    // Built before CloseIfOpen, which clears farewell_ and farewellState_ that the error reports.
    const EDatabaseError lost = corvanta::data::connectionLostError(conn_, farewell_, farewellState_);
    CloseIfOpen();
    // Statements of an open transaction must not go on outside it on a new session.
    if (before != PQTRANS_IDLE) throw lost;
}

EDatabaseError TPgConnection::BusyError() const {
    const QString prefix = Name.isEmpty() ? QString() : Name + QStringLiteral(": ");
    return EDatabaseError(prefix + QStringLiteral("The connection to database %1 on %2:%3 is busy with another call")
                                       .arg(database_, server_.isEmpty() ? QStringLiteral("localhost") : server_)
                                       .arg(port_));
}

void TPgConnection::CheckIdle() const {
    gate_.checkIdle([this] { return BusyError(); });
}

void TPgConnection::SetServer(const QString& server) {
    // An unchanged value keeps the session; a new one closes it so the next call connects with the
    // new setting.
    if (server == server_) return;
    CheckIdle();
    CloseIfOpen();
    server_ = server;
}

void TPgConnection::SetPort(int port) {
    if (port == port_) return;
    CheckIdle();
    CloseIfOpen();
    port_ = port;
}

void TPgConnection::SetDatabase(const QString& database) {
    if (database == database_) return;
    CheckIdle();
    CloseIfOpen();
    database_ = database;
}

bool TPgConnection::Connected() const { return conn_ != nullptr; }

std::vector<TPgQuery*> TPgConnection::DataSets() const { return corvanta::data::queriesOn(this); }

std::vector<TPgSQL*> TPgConnection::Statements() const { return corvanta::data::statementsOn(this); }

void TPgConnection::Connect() {
    const auto hold = gate_.enter([this] { return BusyError(); });
    ConnectNow();
}

void TPgConnection::ConnectNow() {
    if (conn_) return;
    // Each setting is its own keyword (expand_dbname off), so no value can add others.
    std::vector<std::pair<const char*, QByteArray>> settings;
    if (!server_.isEmpty()) settings.emplace_back("host", server_.toUtf8());
    // The port is always sent; host, database, user and password only when set, leaving libpq's
    // defaults otherwise.
    settings.emplace_back("port", QByteArray::number(port_));
    if (!database_.isEmpty()) settings.emplace_back("dbname", database_.toUtf8());
    if (!username_.isEmpty()) settings.emplace_back("user", username_.toUtf8());
    if (!password_.isEmpty()) settings.emplace_back("password", password_.toUtf8());
    settings.emplace_back("sslmode", SslModeName(SSLOptions.Mode()));
    if (!SSLOptions.RootCertificate.isEmpty()) settings.emplace_back("sslrootcert", SSLOptions.RootCertificate.toUtf8());
    // libpq takes connect_timeout in seconds, and 0 waits without limit.
    settings.emplace_back("connect_timeout", QByteArray::number(Options.ConnectionTimeout));
    if (Options.UseUnicode) settings.emplace_back("client_encoding", "UTF8");
    // Dates come back as yyyy-mm-dd whatever the server's default style.
    settings.emplace_back("options", "-c DateStyle=ISO,YMD");

    std::vector<const char*> keywords, values;
    for (const auto& [keyword, value] : settings) {
        keywords.push_back(keyword);
        values.push_back(value.constData());
    }
    // libpq reads both arrays up to the first null keyword.
    keywords.push_back(nullptr);
    values.push_back(nullptr);

    QElapsedTimer waited;
    waited.start();
    // keywords and values point into the byte arrays in settings, which stay alive through this
    // call.
    PGconn* conn = corvanta::waitOnServer([&] { return PQconnectdbParams(keywords.data(), values.data(), 0); });
    // PQconnectdbParams returns null only when libpq cannot allocate the connection object.
    if (!conn) throw EDatabaseError(QStringLiteral("Out of memory while connecting"));
    if (PQstatus(conn) != CONNECTION_OK) {
        const EDatabaseError failure = corvanta::data::databaseError(nullptr, conn);
        QString message = failure.Message();
        // libpq names the server; after a time-out the message also says how long the program waited.
        if (Options.ConnectionTimeout > 0 && waited.elapsed() >= Options.ConnectionTimeout * qint64(1000))
            message += QStringLiteral(" (waited %1)").arg(corvanta::waitedText(waited.elapsed()));
        // Finished only after databaseError has read the failure from it.
        PQfinish(conn);
        throw EDatabaseError(message, failure.SqlState(), failure.Detail());
    }
    conn_ = conn;
    farewell_.clear();
    farewellState_.clear();
    // libpq's own receiver (the one replaced here) takes no argument.
    previousNoticeReceiver_ = PQsetNoticeReceiver(conn, &TPgConnection::OnNotice, this);
}

void TPgConnection::Disconnect() {
    CheckIdle();
    CloseIfOpen();
}

PgResultPtr TPgConnection::Execute(const std::string& sql, const PgParamValues& params) {
    const auto hold = gate_.enter([this] { return BusyError(); });
    // ReopenIfDead may close a dead session and ConnectNow then opens a fresh one, while a dead
    // session inside a transaction throws instead.
    ReopenIfDead();
    ConnectNow();
    // The guard runs on every exit, on return and on throw.
    const auto closeAfter = qScopeGuard([this] {
        if (Options.DisconnectedMode) CloseIfOpen();
    });

    const int n = static_cast<int>(params.values.size());
    std::vector<const char*> values(static_cast<size_t>(n));
    // A null pointer makes libpq send SQL NULL for that parameter.
    for (int i = 0; i < n; ++i) values[i] = params.nulls[i] ? nullptr : params.values[i].constData();
    // The cast of params.types to Oid* below relies on Oid having the size of unsigned int.
    static_assert(sizeof(Oid) == sizeof(unsigned int));
    PGconn* conn = conn_;
    PgResultPtr result(corvanta::waitOnServer([&] {
        // Null lengths and formats with result format 0 mean text for both parameters and results,
        // so fetched values arrive as the text that the field readers parse.
        return PQexecParams(conn, sql.c_str(), n, reinterpret_cast<const Oid*>(params.types.data()), values.data(),
                            nullptr, nullptr, 0);
    }));
    // A null result, which libpq returns when out of memory, is handled as a fatal error.
    const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK) return result;

    const EDatabaseError failure = corvanta::data::databaseError(result.get(), conn_);
    // A broken connection is not reused: the next statement opens a new one. This statement
    // may have written before the link broke, so it is reported and not sent again.
    if (PQstatus(conn_) == CONNECTION_BAD) CloseIfOpen();
    throw failure;
}
