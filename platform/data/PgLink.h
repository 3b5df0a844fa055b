#pragma once
// What the connection learns from libpq about a failure and about the state of its link:
// the error a statement or a connect raises, and whether an idle connection is still open.
#include "platform/data/DB.h"

#include <libpq-fe.h>

namespace corvanta::data {

// The error for a failed statement or connect: the server's own message when it sent one, else
// libpq's; the SQLSTATE and detail when the server gave them. A connection that broke without
// a server code gets "08006" (connection failure).
EDatabaseError databaseError(const PGresult* result, const PGconn* conn);

// The same for a connection found dead while idle, with the server's last words when it sent
// any (`serverReason`, e.g. "terminating connection due to administrator command").
EDatabaseError connectionLostError(const PGconn* conn, const QString& serverReason, const QString& sqlState);

// Whether a connection that no statement is using is still open. Anything waiting to be read
// on an idle connection is the server's goodbye (a restart, a terminated session) or the end
// of the stream; it is read here, so that the connection's status tells. Never blocks.
bool idleConnectionOpen(PGconn* conn);

}  // namespace corvanta::data
