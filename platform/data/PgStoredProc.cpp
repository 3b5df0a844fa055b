#include "platform/data/PgQuery.h"

TParam& TPgStoredProc::AddParam(const QString& name, TFieldType type) {
    if (TParam* existing = FindParam(name)) {
        existing->SetDataType(type);
        return *existing;
    }
    return ParamList().Add(name, type);
}

void TPgStoredProc::PrepareStatement() {
    if (!SQL().isEmpty() || StoredProcName.isEmpty()) return;
    QStringList arguments;
    for (int i = 0; i < ParamCount(); ++i) arguments.append(QLatin1Char(':') + Params(i).Name());
    SetParsedSql({QStringLiteral("SELECT * FROM %1(%2)").arg(StoredProcName, arguments.join(QStringLiteral(", ")))});
}

void TPgStoredProc::InternalOpen() {
    PrepareStatement();
    TPgQuery::InternalOpen();
}

void TPgStoredProc::ExecProc() {
    Close();
    PrepareStatement();
    Run();  // the function's rows are not read
}
