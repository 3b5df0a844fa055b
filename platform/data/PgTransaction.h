#pragma once
// One transaction on a connection for the length of a scope: the statements in it count
// together or not at all.
#include "platform/data/PgConnection.h"

class TPgTransaction {
public:
    // Sends BEGIN. The connection stays open until the transaction ends, in disconnected
    // mode too.
    explicit TPgTransaction(TPgConnection& connection);
    // Rolls back when Commit was not reached (an exception left the scope).
    ~TPgTransaction();
    TPgTransaction(const TPgTransaction&) = delete;
    TPgTransaction& operator=(const TPgTransaction&) = delete;

    // Sends COMMIT; raises EDatabaseError when the server refuses it, or when a statement of
    // the transaction had failed (the work is then undone).
    void Commit();

private:
    void End();

    TPgConnection& connection_;
    bool disconnectedMode_;
    bool open_ = true;
};
