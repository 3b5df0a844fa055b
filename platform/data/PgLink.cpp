#include "platform/data/PgLink.h"

#include <QStringList>

#ifdef _WIN32
#include <winsock2.h>
#else
#include <poll.h>
#endif

namespace corvanta::data {
namespace {

QString trimmed(const char* text) { return QString::fromUtf8(text ? text : "").trimmed(); }

const QString kConnectionFailure = QStringLiteral("08006");

// The primary message of the first server report in a libpq message ("FATAL:  text"; libpq
// writes the severity, in the server's language, then a colon and two blanks); empty when the
// server said nothing.
QString serverLine(const char* text) {
    const QStringList lines = QString::fromUtf8(text ? text : "").split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const qsizetype colon = line.indexOf(QLatin1String(":  "));
        if (colon > 0 && !line.at(0).isSpace()) return line.mid(colon + 3).trimmed();
    }
    return {};
}

bool waitingToBeRead(int socket) {
#ifdef _WIN32
    WSAPOLLFD p{static_cast<SOCKET>(socket), POLLRDNORM, 0};
    return WSAPoll(&p, 1, 0) > 0;
#else
    pollfd p{socket, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
#endif
}

}  // namespace

EDatabaseError databaseError(const PGresult* result, const PGconn* conn) {
    QString message, sqlState, detail;
    if (result) {
        message = trimmed(PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY));
        if (message.isEmpty()) message = trimmed(PQresultErrorMessage(result));
        sqlState = trimmed(PQresultErrorField(result, PG_DIAG_SQLSTATE));
        detail = trimmed(PQresultErrorField(result, PG_DIAG_MESSAGE_DETAIL));
    }
    const bool broken = PQstatus(conn) == CONNECTION_BAD;
    // When the link broke, libpq's result says only that; the server's reason, when it sent
    // one before closing, is in the connection's message.
    if (broken && sqlState.isEmpty()) {
        if (const QString reason = serverLine(PQerrorMessage(conn)); !reason.isEmpty()) message = reason;
    }
    if (message.isEmpty()) message = trimmed(PQerrorMessage(conn));
    if (message.isEmpty()) message = QStringLiteral("Unknown database error");
    if (sqlState.isEmpty() && broken) sqlState = kConnectionFailure;
    return EDatabaseError(message, sqlState, detail);
}

EDatabaseError connectionLostError(const PGconn* conn, const QString& serverReason, const QString& sqlState) {
    QString message = serverReason.isEmpty() ? trimmed(PQerrorMessage(conn)) : serverReason;
    if (message.isEmpty()) message = QStringLiteral("The connection to the database server was lost");
    return EDatabaseError(message, sqlState.isEmpty() ? kConnectionFailure : sqlState, {});
}

bool idleConnectionOpen(PGconn* conn) {
    // A few rounds: the goodbye message and the end of the stream may arrive apart.
    for (int round = 0; round < 16 && PQstatus(conn) == CONNECTION_OK; ++round) {
        const int socket = PQsocket(conn);
        if (socket < 0 || !waitingToBeRead(socket)) break;
        if (!PQconsumeInput(conn)) break;
        PQisBusy(conn);  // parses what came: an error sent while idle goes to the notice receiver
    }
    return PQstatus(conn) == CONNECTION_OK;
}

}  // namespace corvanta::data
