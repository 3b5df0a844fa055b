/*
 * Fills in a TPgConnection's settings from the cluster values that Cluster reads, so program code
 * under test connects to the chosen database. The TestDatabase overload also sets the SSL mode.
 */
#include "support/TestConnection.h"

#include "support/TestDatabase.h"

namespace testsupport {

void PointAt(TPgConnection& connection, const std::string& database) {
    const ClusterInfo& cluster = Cluster();
    connection.SetServer(QString::fromStdString(cluster.host));
    connection.SetPort(cluster.port);
    connection.SetDatabase(QString::fromStdString(database));
    connection.SetUsername(QString::fromStdString(cluster.user));
    connection.SetPassword(QString::fromStdString(cluster.password));
}

void PointAt(TPgConnection& connection, const TestDatabase& db, TPgSSLMode mode) {
    PointAt(connection, db.name());
    connection.SSLOptions.SetMode(mode);
}

}  // namespace testsupport
