#pragma once
// A PostgreSQL connection over libpq. Settings take effect at the next connect.
#include "platform/data/DB.h"
#include "platform/wait/CallGate.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <string>
#include <vector>

struct pg_conn;
struct pg_result;

// PostgreSQL's sslmode, in this order.
enum TPgSSLMode { smDisable, smRequire, smPrefer, smAllow, smVerifyCA, smVerifyFull };

namespace corvanta::data {
struct PgResultDeleter {
    void operator()(pg_result* result) const;
};
using PgResultPtr = std::unique_ptr<pg_result, PgResultDeleter>;

// One statement's parameters as libpq takes them (text format).
struct PgParamValues {
    std::vector<unsigned int> types;        // type OIDs, 0 lets the server decide
    std::vector<QByteArray> values;
    std::vector<bool> nulls;
};
}  // namespace corvanta::data

class TPgConnection;
class TPgQuery;
class TPgSQL;

class TPgSSLOptions {
public:
    explicit TPgSSLOptions(TPgConnection* owner) : owner_(owner) {}
    TPgSSLOptions(const TPgSSLOptions&) = delete;
    TPgSSLOptions& operator=(const TPgSSLOptions&) = delete;

    TPgSSLMode Mode() const { return mode_; }
    // An equal value is ignored; a new mode while connected raises EDatabaseError
    // "Cannot perform this operation on an opened connection".
    void SetMode(TPgSSLMode mode);

    // Root certificate file for smVerifyCA and smVerifyFull (libpq's sslrootcert);
    // empty means libpq's default (~/.postgresql/root.crt).
    QString RootCertificate;

private:
    TPgConnection* owner_;
    TPgSSLMode mode_ = smPrefer;
};

struct TPgConnectionOptions {
    // Connected only while an operation needs the server; closed after it.
    bool DisconnectedMode = false;
    // Text travels as UTF-8 (client_encoding). Off leaves libpq's default encoding and
    // reads text in the local 8-bit encoding.
    bool UseUnicode = true;
    int ConnectionTimeout = 15;  // seconds
};

class TPgConnection {
public:
    TPgConnection();
    ~TPgConnection();
    TPgConnection(const TPgConnection&) = delete;
    TPgConnection& operator=(const TPgConnection&) = delete;

    QString Name;

    // A new server, port or database closes an open connection; an equal value is ignored.
    const QString& Server() const { return server_; }
    void SetServer(const QString& server);
    int Port() const { return port_; }
    void SetPort(int port);
    const QString& Database() const { return database_; }
    void SetDatabase(const QString& database);
    // Used at the next connect. An empty password lets libpq use its own sources
    // (PGPASSWORD, ~/.pgpass).
    const QString& Username() const { return username_; }
    void SetUsername(const QString& username) { username_ = username; }
    const QString& Password() const { return password_; }
    void SetPassword(const QString& password) { password_ = password; }

    bool LoginPrompt = false;  // never shows a dialog; kept for the component's shape
    TPgSSLOptions SSLOptions{this};
    TPgConnectionOptions Options;

    // Raises EDatabaseError with libpq's message when the server cannot be reached. Connecting
    // and running a statement wait as platform/wait/ServerWait.h says: windows repaint meanwhile.
    // One call at a time: connecting, a statement, closing or pointing the connection elsewhere
    // while a call waits on it (from an event handled during that wait) raises EDatabaseError
    // "<Name>: The connection to database <database> on <server>:<port> is busy with another
    // call" and leaves the waiting call alone.
    void Connect();
    void Disconnect();
    bool Connected() const;
    void SetConnected(bool connected) { connected ? Connect() : Disconnect(); }

    // Runs one statement with its parameters and returns the result (tuples or command).
    // Connects first when needed; in disconnected mode closes again afterwards. A connection
    // found dead before the statement (server restarted, session ended) is opened again once,
    // with the same settings, unless a transaction was open on it: then the statement fails,
    // because the transaction's work is gone. Raises EDatabaseError with the server's or
    // libpq's message, SQLSTATE and detail; a statement that was sent is never repeated.
    corvanta::data::PgResultPtr Execute(const std::string& sql, const corvanta::data::PgParamValues& params);

    // True while a call waits on the connection.
    bool Busy() const { return gate_.busy(); }

    // The queries (stored-function calls included) and the statements whose Connection is this
    // one, in the order they were made: what the program declares against this database.
    std::vector<TPgQuery*> DataSets() const;
    std::vector<TPgSQL*> Statements() const;

private:
    EDatabaseError BusyError() const;
    void CheckIdle() const;
    void ConnectNow();
    void CloseIfOpen();
    void ReopenIfDead();
    // Keeps the server's last error sent outside a statement (its reason for ending the
    // session) and passes every notice on as before.
    static void OnNotice(void* self, const pg_result* result);

    QString server_;
    int port_ = 5432;
    QString database_;
    QString username_;
    QString password_;
    pg_conn* conn_ = nullptr;
    void (*previousNoticeReceiver_)(void*, const pg_result*) = nullptr;
    QString farewell_;       // the server's last error outside a statement
    QString farewellState_;  // its SQLSTATE
    corvanta::CallGate gate_;
};
