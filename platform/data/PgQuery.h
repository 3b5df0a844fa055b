#pragma once
// PostgreSQL datasets and statements: TPgQuery (rows with a current record), TPgSQL (a
// statement without rows) and TPgStoredProc (a call of a set-returning or plain function).
// SQL holds named parameters ":name" (matched without regard to case); values are always
// sent as libpq parameters, never put into the SQL text.
#include "platform/data/DB.h"
#include "platform/data/PgConnection.h"

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace corvanta::data {
// The SQL with each ":name" turned into its own "$n" (so that the server types every use
// of a name by its place), the names in order of first appearance, and for each "$n" the
// index of its name.
struct ParsedSql {
    std::string text;  // UTF-8
    QStringList names;
    std::vector<int> uses;
};
ParsedSql ParseSqlParams(const QString& sql);

// Values of the parameters named in parsed, taken from params by name.
PgParamValues BindParams(const ParsedSql& parsed, const TParams& params, bool unicode = true);
}  // namespace corvanta::data

class TPgQuery : public TDataSet {
public:
    TPgQuery();
    ~TPgQuery() override;

    TPgConnection* Connection = nullptr;

    // The statement is the lines joined by line breaks. Closes an open query.
    void SetSQL(const QStringList& lines);
    const QStringList& SQL() const { return sql_; }

    TParam& ParamByName(const QString& name);  // raises "<Name>: Parameter 'x' not found"
    TParam* FindParam(const QString& name) { return params_.Find(name); }
    int ParamCount() const { return params_.Count(); }
    TParam& Params(int index) { return params_[index]; }

    // Master-detail: each parameter takes the value of the master's field of the same name
    // (or the MasterFields entry at the DetailFields position that names it, lists split
    // by ";"); an untyped parameter takes the field's type. While open, the query runs
    // again whenever the master's current row changes and is empty while the master is
    // closed or empty. The master is the source's dataset at the time of this call.
    void SetMasterSource(TDataSource* source);
    TDataSource* MasterSource() const { return masterSource_; }
    QString MasterFields;
    QString DetailFields;

    // Editing: Post writes an UPDATE of the set fields keyed by the old values of
    // KeyFields ("a;b"), or an INSERT for an appended row; each statement commits by
    // itself. Without UpdatingTable the query is read-only.
    QString UpdatingTable;
    QString KeyFields;
    bool CanModify() const override;

protected:
    void InternalOpen() override;
    void InternalRefresh() override;
    void InternalPost(int row, bool inserting, const Row& before, const std::vector<bool>& modified) override;
    void CheckCanModify() const override;

    // Runs the statement and returns its result (no dataset state involved).
    corvanta::data::PgResultPtr Run();
    void LoadResult(corvanta::data::PgResultPtr result);
    TParams& ParamList() { return params_; }
    void SetParsedSql(const QStringList& lines);

private:
    void OnMasterEvent(const TDataSetEvent& event);
    bool MasterHasRow() const;
    void TakeMasterValues();
    void Detach();

    QStringList sql_;
    corvanta::data::ParsedSql parsed_;
    TParams params_;
    TDataSource* masterSource_ = nullptr;
    TDataSet* master_ = nullptr;
    corvanta::data::Subscription masterSubscription_;
};

// A statement that returns no rows (INSERT, UPDATE, DELETE, DDL, a function call whose
// rows are not read).
class TPgSQL {
public:
    TPgSQL();
    ~TPgSQL();
    TPgSQL(const TPgSQL&) = delete;
    TPgSQL& operator=(const TPgSQL&) = delete;

    QString Name;
    TPgConnection* Connection = nullptr;

    void SetSQL(const QStringList& lines);
    const QStringList& SQL() const { return sql_; }
    TParam& ParamByName(const QString& name);
    TParam* FindParam(const QString& name) { return params_.Find(name); }
    int ParamCount() const { return params_.Count(); }
    TParam& Params(int index) { return params_[index]; }

    void Execute();
    int RowsAffected() const { return rowsAffected_; }

private:
    QStringList sql_;
    corvanta::data::ParsedSql parsed_;
    TParams params_;
    int rowsAffected_ = 0;
};

// A call of a database function: "SELECT * FROM name(:p1, :p2, ...)". The statement is the
// SQL given with SetSQL, or, when none was given, made from StoredProcName and the
// parameters declared with AddParam in their order.
class TPgStoredProc : public TPgQuery {
public:
    QString StoredProcName;

    // Declares a parameter with its type and a null value (or retypes an existing one).
    TParam& AddParam(const QString& name, TFieldType type);

    // Runs the statement and discards its rows. A call that is still open from an earlier
    // run is closed first. The component is closed afterwards.
    void ExecProc();

protected:
    void InternalOpen() override;

private:
    void PrepareStatement();
    QStringList generatedSql_;
};
