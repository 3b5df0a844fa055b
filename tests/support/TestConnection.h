#pragma once
// Points a program connection at a copy of a template database on the private cluster.
#include "platform/data/PgConnection.h"

#include <string>

namespace testsupport {

class TestDatabase;

// Sets server, port, database, user and password; the SSL mode is left as it is.
void PointAt(TPgConnection& connection, const std::string& database);
// The same for a test database, with this SSL mode.
void PointAt(TPgConnection& connection, const TestDatabase& db, TPgSSLMode mode = smRequire);

}  // namespace testsupport
