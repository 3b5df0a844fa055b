#include "platform/data/PgQuery.h"

TParam& TPgStoredProc::AddParam(const QString& name, TFieldType type) {
    if (TParam* existing = FindParam(name)) {
        existing->SetDataType(type);
        return *existing;
    }
    return ParamList().Add(name, type);
}

void TPgStoredProc::PrepareStatement() {
    // A statement given with SetSQL stays; one made here follows later parameters.
    if ((!SQL().isEmpty() && SQL() != generatedSql_) || StoredProcName.isEmpty()) return;
    QStringList arguments;
    for (int i = 0; i < ParamCount(); ++i) arguments.append(QLatin1Char(':') + Params(i).Name());
    generatedSql_ = {QStringLiteral("SELECT * FROM %1(%2)").arg(StoredProcName, arguments.join(QStringLiteral(", ")))};
    SetParsedSql(generatedSql_);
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
