#include "PgTestConnection.h"

#include "support/TestConnection.h"

#include <QThread>

namespace datatest {

int OtherBackends(const testsupport::TestDatabase& db) {
    return std::stoi(db.scalar(
        "select count(*) from pg_stat_activity where datname = current_database() and pid <> pg_backend_pid()"));
}

int WaitForNoOtherBackends(const testsupport::TestDatabase& db) {
    // A closed session leaves the server's list shortly after the client hangs up.
    int count = OtherBackends(db);
    for (int i = 0; i < 100 && count != 0; ++i) {
        QThread::msleep(50);
        count = OtherBackends(db);
    }
    return count;
}

QStringList Lines(std::initializer_list<const char*> lines) {
    QStringList out;
    for (const char* line : lines) out.append(QString::fromUtf8(line));
    return out;
}

}  // namespace datatest
