#include "platform/data/PgTransaction.h"

#include <libpq-fe.h>

#include <cstring>

namespace {
corvanta::data::PgResultPtr run(TPgConnection& connection, const char* sql) { return connection.Execute(sql, {}); }
}  // namespace

TPgTransaction::TPgTransaction(TPgConnection& connection)
    : connection_(connection), disconnectedMode_(connection.Options.DisconnectedMode) {
    connection_.Options.DisconnectedMode = false;
    try {
        run(connection_, "BEGIN");
    } catch (...) {
        End();
        throw;
    }
}

TPgTransaction::~TPgTransaction() {
    if (!open_) return;
    // A connection that broke meanwhile was closed, and the server undid the work itself.
    // Otherwise a refused ROLLBACK cannot be reported from here: the exception that brought
    // us here is the one that counts, and the server undoes the work when the session ends.
    if (connection_.Connected()) {
        try {
            run(connection_, "ROLLBACK");
        } catch (const EDatabaseError&) {
            if (!connection_.Busy()) connection_.Disconnect();
        }
    }
    End();
}

void TPgTransaction::Commit() {
    if (!open_) return;
    corvanta::data::PgResultPtr result;
    try {
        result = run(connection_, "COMMIT");
    } catch (...) {
        End();
        throw;
    }
    End();
    // The server answers COMMIT of a transaction that failed earlier with a rollback.
    if (std::strcmp(PQcmdStatus(result.get()), "ROLLBACK") == 0)
        throw EDatabaseError(QStringLiteral("The transaction failed and was rolled back"), QStringLiteral("25P02"), {});
}

void TPgTransaction::End() {
    open_ = false;
    connection_.Options.DisconnectedMode = disconnectedMode_;
    // Never under a call that waits on the connection (this one was refused beside it).
    if (disconnectedMode_ && !connection_.Busy()) connection_.Disconnect();
}
