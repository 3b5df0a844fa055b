/*
 * Runs a statement that returns no rows. SetSQL turns its ":name" parameters into numbered ones
 * and resets the parameter list; Execute binds their current values, runs the statement on the
 * connection and keeps the count of rows affected.
 */
#include "platform/data/PgQuery.h"

#include "platform/data/PgComponents.h"

#include <libpq-fe.h>

using namespace corvanta::data;

TPgSQL::TPgSQL() { componentMade(this); }

TPgSQL::~TPgSQL() { componentGone(this); }

void TPgSQL::SetSQL(const QStringList& lines) {
    sql_ = lines;
    parsed_ = ParseSqlParams(lines.join(QLatin1Char('\n')));
    params_.Reset(parsed_.names);
}

TParam& TPgSQL::ParamByName(const QString& name) { return params_.ByName(name, Name); }

void TPgSQL::Execute() {
    if (!Connection) {
        const QString message = QStringLiteral("No connection is assigned");
        throw EDatabaseError(Name.isEmpty() ? message : Name + QStringLiteral(": ") + message);
    }
    // Reset first, so a failing call leaves 0.
    rowsAffected_ = 0;
    PgResultPtr result = Connection->Execute(parsed_.text, BindParams(parsed_, params_, Connection->Options.UseUnicode));
    // Commands that report no count give an empty string, which reads as 0.
    rowsAffected_ = QByteArray(PQcmdTuples(result.get())).toInt();
}
