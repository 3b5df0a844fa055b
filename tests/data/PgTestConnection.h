#pragma once
// Points a TPgConnection at a test database of the private cluster.
#include "platform/data/PgConnection.h"
#include "support/TestDatabase.h"

#include <string>

namespace datatest {

void PointAt(TPgConnection& connection, const testsupport::TestDatabase& db, TPgSSLMode mode = smRequire);

// Number of server sessions on the database other than the asking one.
int OtherBackends(const testsupport::TestDatabase& db);
// Waits (bounded) until no other session is left; returns the last count seen.
int WaitForNoOtherBackends(const testsupport::TestDatabase& db);

QStringList Lines(std::initializer_list<const char*> lines);

}  // namespace datatest
