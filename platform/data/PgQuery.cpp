/*
 * Runs TPgQuery's statement on its connection, turns the libpq result into the dataset's fields
 * and rows, follows a master dataset's current row, and writes posted rows back as INSERT or
 * UPDATE. Run binds the parsed parameters and executes. LoadResult matches or creates fields from
 * the result's columns and hands the kept result to PgResultRows, which converts values only when
 * they are read. When a master is set, InternalOpen and InternalRefresh first copy its field
 * values into the parameters, and master events run the query again through ResetRowsWhileOpen.
 * InternalPost builds its statement from the modified fields and sends every value as a numbered
 * parameter.
 */
#include "platform/data/PgQuery.h"

#include "platform/data/PgComponents.h"
#include "platform/data/ServerText.h"
#include "platform/data/Values.h"

#include <libpq-fe.h>

using namespace corvanta::data;

namespace {

// The rows of a kept PGresult; values are converted only when read.
class PgResultRows final : public FetchedRows {
public:
    // count_ is read once here; the result is only read afterwards, so Count need not ask libpq
    // again.
    explicit PgResultRows(PgResultPtr result) : result_(std::move(result)), count_(PQntuples(result_.get())) {}
    int Count() const override { return count_; }
    bool IsNull(int row, int column) const override { return PQgetisnull(result_.get(), row, column) != 0; }
    // The view points into memory owned by the kept PGresult, so it is valid only while this
    // object lives. PQgetlength gives the byte length, so no terminator is relied on.
    std::string_view Text(int row, int column) const override {
        return {PQgetvalue(result_.get(), row, column), static_cast<size_t>(PQgetlength(result_.get(), row, column))};
    }

private:
    PgResultPtr result_;
    int count_;
};

// What a result column turns into: the field type, how its text is converted when read, and a
// string size, which is 0 where none applies.
struct ColumnKind {
    TFieldType type;
    SourceFormat source;
    int size;
};

// The field kind that a column of this type gives.
ColumnKind DescribeColumn(Oid type, int typmod, bool unicode) {
    // With UseUnicode off, text columns are read in the local 8-bit encoding instead of UTF-8.
    const SourceFormat text = unicode ? SourceFormat::Text : SourceFormat::LocalText;
    switch (type) {
    case 16: return {ftBoolean, SourceFormat::Boolean, 0};
    case 21: return {ftSmallint, SourceFormat::Integer, 0};
    case 23: return {ftInteger, SourceFormat::Integer, 0};
    case 20:
    case 26: return {ftLargeint, SourceFormat::Integer, 0};
    case 700:
    case 701:
    case 1700: return {ftFloat, SourceFormat::Float, 0};
    case 1082: return {ftDate, SourceFormat::Date, 0};
    case 1114: return {ftDateTime, SourceFormat::Timestamp, 0};
    case 1184: return {ftDateTime, SourceFormat::TimestampTz, 0};
    case 18: return {ftWideString, text, 1};    // "char"
    case 19: return {ftWideString, text, 63};   // name
    case 1042:                                  // char(n)
    case 1043:                                  // varchar(n); without a length it is unbounded
        // The server reports the declared length plus 4 in typmod. varchar(20) gives 24, so a
        // string field of size 20; a typmod of -1 (no length) gives a memo.
        return typmod >= 4 ? ColumnKind{ftWideString, text, typmod - 4} : ColumnKind{ftWideMemo, text, 0};
    default: return {ftWideMemo, text, 0};  // text and every other type, read as text
    }
}

// Types in the same group count as compatible: smallint and integer share group 1, and date and
// date-time share group 2. Every other type gets a group of its own (10 plus its value), so it
// matches only itself. A field declared ftInteger thus accepts a smallint column but not a
// largeint one.
int KindGroup(TFieldType type) {
    switch (type) {
    case ftSmallint:
    case ftInteger: return 1;
    case ftDate:
    case ftDateTime: return 2;
    default: return 10 + static_cast<int>(type);
    }
}

bool Compatible(TFieldType declared, TFieldType column) { return KindGroup(declared) == KindGroup(column); }

// Splits a ';' list, dropping empty entries and trimming each: "a; b;;c" gives a, b, c. An entry
// of only blanks is kept and becomes an empty string.
QStringList SplitList(const QString& list) {
    QStringList out;
    for (const QString& part : list.split(QLatin1Char(';'), Qt::SkipEmptyParts)) out.append(part.trimmed());
    return out;
}

// Embedded quotes are doubled, so a"b becomes "a""b".
QString QuoteIdentifier(const QString& name) {
    QString inner = name;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

// A table name as written in code: plain parts stay as they are (the server folds their
// case), anything else is quoted.
QString TableReference(const QString& table) {
    // A name that starts with a quote is taken as already written for the server and left as it
    // is.
    if (table.startsWith(QLatin1Char('"'))) return table;
    QStringList parts;
    for (const QString& part : table.split(QLatin1Char('.'))) {
        // A part is plain when it starts with a letter or underscore and holds only letters,
        // digits and underscores. So "public.Order Items" becomes public."Order Items", and an
        // empty part becomes "".
        bool plain = !part.isEmpty() && (part[0].isLetter() || part[0] == QLatin1Char('_'));
        for (QChar c : part) plain = plain && (c.isLetterOrNumber() || c == QLatin1Char('_'));
        parts.append(plain ? part : QuoteIdentifier(part));
    }
    return parts.join(QLatin1Char('.'));
}

}  // namespace

TPgQuery::TPgQuery() { componentMade(this); }

TPgQuery::~TPgQuery() {
    componentGone(this);
    // Releases the master subscription as the query goes away.
    Detach();
}

// The SQL is parsed once, when it is set, and the parameter list is reset to the names found, in
// order of first appearance.
void TPgQuery::SetParsedSql(const QStringList& lines) {
    sql_ = lines;
    parsed_ = ParseSqlParams(lines.join(QLatin1Char('\n')));
    params_.Reset(parsed_.names);
}

void TPgQuery::SetSQL(const QStringList& lines) {
    // Closing first keeps open rows from belonging to a statement that is no longer the query's.
    Close();
    SetParsedSql(lines);
}

TParam& TPgQuery::ParamByName(const QString& name) { return params_.ByName(name, Name); }

// ---- running --------------------------------------------------------------------------

PgResultPtr TPgQuery::Run() {
    if (!Connection) throw EDatabaseError(Qualified(QStringLiteral("No connection is assigned")));
    // Parameters are bound at each run, so values set after SetSQL are the ones sent.
    return Connection->Execute(parsed_.text, BindParams(parsed_, params_, Connection->Options.UseUnicode));
}

void TPgQuery::LoadResult(PgResultPtr result) {
    PGresult* res = result.get();
    // Without a connection, text is read as UTF-8.
    const bool unicode = !Connection || Connection->Options.UseUnicode;
    // A command result gives no columns. Declared fields then fail as not found, and any existing
    // dynamic fields are removed.
    const int columns = PQresultStatus(res) == PGRES_TUPLES_OK ? PQnfields(res) : 0;
    auto columnName = [&](int c) { return QString::fromUtf8(PQfname(res, c)); };

    if (HasDeclaredFields()) {
        // Declared fields must come back with a type of their kind; other columns are ignored.
        for (const auto& field : FieldList()) {
            // An exact name match wins. Only when there is none is a case-insensitive match taken,
            // and then the first such column in result order.
            int column = -1;
            for (int c = 0; c < columns && column < 0; ++c)
                if (columnName(c) == field->FieldName()) column = c;
            for (int c = 0; c < columns && column < 0; ++c)
                if (columnName(c).compare(field->FieldName(), Qt::CaseInsensitive) == 0) column = c;
            if (column < 0)
                throw EDatabaseError(Qualified(QStringLiteral("Field '%1' not found").arg(field->FieldName())));
            const ColumnKind kind = DescribeColumn(PQftype(res, column), PQfmod(res, column), unicode);
            if (!Compatible(field->DataType(), kind.type))
                throw EDatabaseError(Qualified(QStringLiteral("Type mismatch for field '%1', expecting: %2 actual: %3")
                                                   .arg(field->FieldName(), FieldTypeName(field->DataType()),
                                                        FieldTypeName(kind.type))));
            BindField(*field, column, kind.source);
        }
    } else {
        // Every column becomes a field; the same columns as before keep their field objects.
        auto& fields = FieldList();
        // Fields are reused only when count, order, names and types all match. A refresh of the
        // same statement keeps them; one changed column rebuilds the whole list.
        bool same = static_cast<int>(fields.size()) == columns;
        for (int c = 0; c < columns && same; ++c) {
            const ColumnKind kind = DescribeColumn(PQftype(res, c), PQfmod(res, c), unicode);
            same = fields[c]->FieldName() == columnName(c) && fields[c]->DataType() == kind.type;
        }
        if (!same) RemoveDynamicFields();
        for (int c = 0; c < columns; ++c) {
            const ColumnKind kind = DescribeColumn(PQftype(res, c), PQfmod(res, c), unicode);
            TField& field = same ? *fields[c] : AddDynamicField(columnName(c), kind.type, kind.size);
            BindField(field, c, kind.source);
        }
    }
    // The result moves into the rows object, which owns it from here on.
    SetFetched(std::make_unique<PgResultRows>(std::move(result)));
}

void TPgQuery::InternalOpen() {
    if (master_) {
        if (!MasterHasRow()) return;  // empty while the master has no current row
        TakeMasterValues();
    }
    LoadResult(Run());
}

void TPgQuery::InternalRefresh() {
    // Master values are copied only when the master has a row; otherwise the rows are cleared
    // without asking the server.
    if (master_ && MasterHasRow()) TakeMasterValues();
    if (master_ && !MasterHasRow()) {
        ClearRows();
        return;
    }
    // The statement runs before the rows are cleared, so a failing statement leaves the current
    // rows in place.
    PgResultPtr result = Run();
    ClearRows();
    LoadResult(std::move(result));
}

// ---- master-detail --------------------------------------------------------------------

void TPgQuery::SetMasterSource(TDataSource* source) {
    // Any previous master is left before subscribing to the new one, so at most one subscription
    // exists at a time.
    Detach();
    masterSource_ = source;
    // The dataset is taken now; a later change of the source's dataset is not followed.
    master_ = source ? source->DataSet() : nullptr;
    if (master_)
        masterSubscription_ = master_->Subscribe([this](const TDataSetEvent& event) { OnMasterEvent(event); });
}

void TPgQuery::Detach() {
    masterSubscription_.reset();
    master_ = nullptr;
}

bool TPgQuery::MasterHasRow() const { return master_ && master_->Active() && master_->CurrentRow() >= 0; }

// Parameters without a matching master field keep their values. DetailFields entries past the
// length of MasterFields are ignored: with MasterFields "id" and DetailFields "cust;x", only :cust
// maps to id, and other names fall back to a master field of their own name.
void TPgQuery::TakeMasterValues() {
    const QStringList masterFields = SplitList(MasterFields);
    const QStringList detailFields = SplitList(DetailFields);
    for (int i = 0; i < params_.Count(); ++i) {
        TParam& param = params_[i];
        const TField* field = nullptr;
        for (qsizetype k = 0; k < detailFields.size() && k < masterFields.size() && !field; ++k)
            if (detailFields[k].compare(param.Name(), Qt::CaseInsensitive) == 0) field = master_->FindField(masterFields[k]);
        if (!field) field = master_->FindField(param.Name());
        if (!field) continue;
        const QVariant value = field->AsVariant();
        TFieldType type = field->DataType();
        // The parameter takes the field's type along with its value, converted from the field's
        // variant.
        param.SetRaw(type, FromQt(value, type));
    }
}

void TPgQuery::OnMasterEvent(const TDataSetEvent& event) {
    switch (event.kind) {
    case TDataSetEvent::Destroying:
        // The master is being destroyed; clearing the pointer stops any later use of it.
        master_ = nullptr;  // the subscription goes with it
        return;
    case TDataSetEvent::Opened:
    case TDataSetEvent::Closed:
    case TDataSetEvent::Refreshed:
    case TDataSetEvent::Scrolled:
        if (!Active()) return;
        // The query runs inside the first step, and the returned step loads the result; when the
        // master has no row, no loader is returned. The result is held by a shared pointer because
        // std::function needs a copyable callable and the result pointer is move-only.
        ResetRowsWhileOpen([this]() -> std::function<void()> {
            if (!MasterHasRow()) return nullptr;
            TakeMasterValues();
            auto result = std::make_shared<PgResultPtr>(Run());
            return [this, result] { LoadResult(std::move(*result)); };
        });
        return;
    default:
        return;
    }
}

// ---- editing --------------------------------------------------------------------------

bool TPgQuery::CanModify() const { return !UpdatingTable.trimmed().isEmpty(); }

void TPgQuery::CheckCanModify() const {
    if (!CanModify())
        throw EDatabaseError(Qualified(QStringLiteral("Cannot modify a read-only dataset")));
}

void TPgQuery::InternalPost(int row, bool inserting, const Row& before, const std::vector<bool>& modified) {
    if (!Connection) throw EDatabaseError(Qualified(QStringLiteral("No connection is assigned")));
    const bool unicode = Connection->Options.UseUnicode;
    PgParamValues values;
    // Appends one parameter and returns its placeholder, numbered by the count so far, so the
    // first value is $1. A null value sends an empty byte array with its null flag set.
    auto addValue = [&](const TField& field, const QVariant& stored) {
        values.types.push_back(ServerType(field.DataType()));
        values.nulls.push_back(stored.isNull());
        values.values.push_back(stored.isNull() ? QByteArray() : ToServerText(stored, field.DataType(), unicode));
        return QStringLiteral("$%1").arg(values.values.size());
    };

    QStringList columns, placeholders;
    for (int i = 0; i < FieldCount(); ++i) {
        // Only the fields changed in this edit are written.
        if (!modified[static_cast<size_t>(i)]) continue;
        const TField& field = Fields(i);
        columns.append(QuoteIdentifier(field.FieldName()));
        placeholders.append(addValue(field, StoredRowValue(row, i)));
    }
    const QString table = TableReference(UpdatingTable.trimmed());
    QString sql;
    if (inserting) {
        // An appended row with no field set inserts the table's defaults.
        sql = columns.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                                : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                      .arg(table, columns.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", ")));
    } else {
        // An update that changed nothing sends no statement.
        if (columns.isEmpty()) return;
        const QStringList keys = SplitList(KeyFields);
        if (keys.isEmpty()) throw EDatabaseError(Qualified(QStringLiteral("No key fields are set for updating")));
        QStringList sets, conditions;
        for (qsizetype i = 0; i < columns.size(); ++i) sets.append(columns[i] + QStringLiteral(" = ") + placeholders[i]);
        for (const QString& key : keys) {
            const TField& field = FieldByName(key);
            // Keys are matched by their values before the edit, so a changed key still finds its
            // row. Their parameters follow the SET values, e.g. UPDATE t SET "name" = $1 WHERE
            // "id" = $2.
            const QVariant& old = before.at(static_cast<size_t>(field.Index()));
            const QString column = QuoteIdentifier(field.FieldName());
            // A null old key is matched with IS NULL, because = NULL never matches, and it takes
            // no parameter.
            conditions.append(old.isNull() ? column + QStringLiteral(" IS NULL")
                                           : column + QStringLiteral(" = ") + addValue(field, old));
        }
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                  .arg(table, sets.join(QStringLiteral(", ")), conditions.join(QStringLiteral(" AND ")));
    }
    PgResultPtr result = Connection->Execute(sql.toStdString(), values);
    // The command's row count is "0" when no row had the old key values; without this check the
    // edit would be lost silently.
    if (!inserting && QByteArray(PQcmdTuples(result.get())) == "0")
        throw EDatabaseError(Qualified(QStringLiteral("Update failed: no row of %1 has the key values").arg(UpdatingTable)));
}
