#pragma once
// Helpers of the dataset tests on the private cluster (testsupport::PointAt points a connection
// at a test database).
#include "platform/data/PgConnection.h"
#include "support/TestConnection.h"
#include "support/TestDatabase.h"

#include <string>

namespace datatest {

// Number of server sessions on the database other than the asking one.
int OtherBackends(const testsupport::TestDatabase& db);
// Waits (bounded) until no other session is left; returns the last count seen.
int WaitForNoOtherBackends(const testsupport::TestDatabase& db);

QStringList Lines(std::initializer_list<const char*> lines);

}  // namespace datatest
