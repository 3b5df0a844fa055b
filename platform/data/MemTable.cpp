/*
 * Saves a memory table to a JSON file and loads it back. SaveToFile writes each field's name, type
 * and size, then each row, with every value turned into JSON from its stored form. LoadFromFile
 * parses the whole file into local vectors first. Only then does it close the table, replace the
 * field definitions if none are declared, park the rows in pendingRows_ and reopen; InternalOpen
 * then moves the parked rows into the table as own rows. A file that fails to parse leaves the
 * table as it was.
 */
#include "platform/data/MemTable.h"

#include "platform/data/ServerText.h"
#include "platform/data/Values.h"

#include <QFile>
#include <QSaveFile>

#include <nlohmann/json.hpp>

using namespace corvanta::data;
using nlohmann::json;

// File layout: {"fields": [{"name": "company", "type": "WideString", "size": 200}, ...],
//               "rows": [["value", ...], ...]}
// Dates are "yyyy-mm-dd", date-times "yyyy-mm-ddThh:mm:ss.zzz", NULL is null.

namespace {

TFieldType TypeFromName(const QString& name) {
    // Only these nine types can be read back; any other name, including "Unknown", gives
    // ftUnknown, which LoadFromFile rejects.
    for (TFieldType t : {ftWideString, ftWideMemo, ftSmallint, ftInteger, ftLargeint, ftFloat, ftBoolean, ftDate,
                         ftDateTime})
        if (FieldTypeName(t) == name) return t;
    return ftUnknown;
}

json ToJson(const QVariant& stored, TFieldType type) {
    // A null stored value becomes JSON null whatever the field's type.
    if (stored.isNull()) return nullptr;
    switch (type) {
    case ftSmallint:
    case ftInteger:
    // All integer widths are written as 64-bit JSON integers.
    case ftLargeint: return stored.toLongLong();
    case ftFloat: return stored.toDouble();
    case ftBoolean: return stored.toBool();
    // DateOf drops the time part of the stored number before the day is formatted.
    case ftDate: return DateText(static_cast<long long>(DateOf(TDateTime(stored.toDouble())).Val)).toStdString();
    case ftDateTime: return TimestampText(TDateTime(stored.toDouble()), QLatin1Char('T')).toStdString();
    default: return stored.toString().toStdString();
    }
}

// A value of the file as the stored value of `type`.
QVariant FromJson(const json& value, TFieldType type) {
    if (value.is_null()) return {};
    // The JSON kind, not the target type, picks Convert's source type: 42 into a Float field
    // converts from LargeInt, while 4.2 converts from Float.
    if (value.is_boolean()) return Convert(value.get<bool>(), ftBoolean, type);
    // Integers are tested before the general number case, so they do not pass through double.
    if (value.is_number_integer()) return Convert(QVariant::fromValue<qlonglong>(value.get<qint64>()), ftLargeint, type);
    if (value.is_number()) return Convert(value.get<double>(), ftFloat, type);
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        if (type == ftDate || type == ftDateTime) {
            // ParseServerText reads both the server's and this file's date text.
            return ParseServerText(text, SourceFormat::Timestamp, type);
        }
        // Other text is read as WideMemo and converted to the target type.
        return Convert(QString::fromStdString(text), ftWideMemo, type);
    }
    // Reached for arrays and objects; LoadFromFile turns this into an EDatabaseError naming the
    // file.
    throw std::runtime_error("a value is neither text, number, Boolean nor null");
}

}  // namespace

void TFDMemTable::InternalOpen() {
    // AppendRow sizes each row to the field count. The buffer is emptied afterwards so a later
    // open does not append the same rows again.
    for (auto& row : pendingRows_) AppendRow(std::move(row));
    pendingRows_.clear();
}

void TFDMemTable::SaveToFile(const QString& path) {
    // A closed table passes this check, and since RecordCount is then zero, it writes its fields
    // and no rows.
    if (Active()) CheckBrowseMode();
    json fields = json::array();
    for (int i = 0; i < FieldCount(); ++i) {
        const TField& f = Fields(i);
        fields.push_back({{"name", f.FieldName().toStdString()},
                          {"type", FieldTypeName(f.DataType()).toStdString()},
                          {"size", f.Size()}});
    }
    json rows = json::array();
    for (int r = 0; r < RecordCount(); ++r) {
        json row = json::array();
        // StoredRowValue gives the stored form rather than the Qt form, which is what ToJson
        // expects.
        for (int i = 0; i < FieldCount(); ++i) row.push_back(ToJson(StoredRowValue(r, i), Fields(i).DataType()));
        rows.push_back(std::move(row));
    }
    const std::string text = json{{"fields", fields}, {"rows", rows}}.dump(1);

    // QSaveFile replaces the target only on commit, so a failed write leaves any existing file in
    // place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), static_cast<qint64>(text.size())) < 0 ||
        !file.commit())
        throw EDatabaseError(QStringLiteral("Cannot write file \"%1\": %2").arg(path, file.errorString()));
}

void TFDMemTable::LoadFromFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EDatabaseError(QStringLiteral("Cannot read file \"%1\": %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();

    struct StoredField {
        QString name;
        TFieldType type;
        int size;
    };
    std::vector<StoredField> stored;
    std::vector<Row> rows;
    // Read before Close, because it decides both how stored columns map to fields and whether the
    // definitions are replaced.
    bool declared = HasDeclaredFields();
    try {
        // nlohmann::json parse errors derive from std::exception, so the catch below reports them
        // along with the checks' own runtime_errors.
        const json doc = json::parse(bytes.constBegin(), bytes.constEnd());
        if (!doc.is_object() || !doc.contains("fields") || !doc["fields"].is_array() ||
            (doc.contains("rows") && !doc["rows"].is_array()))
            throw std::runtime_error("not a table");
        for (const json& f : doc["fields"]) {
            if (!f.is_object() || !f.contains("name") || !f["name"].is_string()) throw std::runtime_error("bad field");
            // A missing type reads as an empty name, becomes ftUnknown and is rejected; a missing
            // size reads as 0.
            const TFieldType type = TypeFromName(QString::fromStdString(f.value("type", std::string())));
            if (type == ftUnknown) throw std::runtime_error("unknown field type");
            stored.push_back({QString::fromStdString(f["name"].get<std::string>()), type, f.value("size", 0)});
        }
        // Where each stored column goes: declared fields by name, else the stored definitions.
        std::vector<int> target(stored.size(), -1);
        std::vector<TFieldType> targetType(stored.size(), ftUnknown);
        for (size_t c = 0; c < stored.size(); ++c) {
            if (declared) {
                // A stored column with no declared field of that name keeps target -1 and is
                // skipped; a declared field with no stored column stays null.
                if (const TField* f = FindField(stored[c].name)) {
                    target[c] = f->Index();
                    targetType[c] = f->DataType();
                }
            } else {
                target[c] = static_cast<int>(c);
                targetType[c] = stored[c].type;
            }
        }
        const int width = declared ? FieldCount() : static_cast<int>(stored.size());
        if (doc.contains("rows")) {
            for (const json& r : doc["rows"]) {
                // Each row needs exactly one value per stored field: with 3 fields, a row of 2
                // values fails the whole load.
                if (!r.is_array() || r.size() != stored.size()) throw std::runtime_error("a row does not match the fields");
                Row row(static_cast<size_t>(width));
                for (size_t c = 0; c < stored.size(); ++c)
                    if (target[c] >= 0) row[static_cast<size_t>(target[c])] = FromJson(r[c], targetType[c]);
                rows.push_back(std::move(row));
            }
        }
    } catch (const std::exception& e) {
        throw EDatabaseError(QStringLiteral("Cannot read file \"%1\": it is not a valid table file (%2)")
                                 .arg(path, QString::fromUtf8(e.what())));
    }

    // Reached only after the whole file parsed, so any error above leaves the fields and rows
    // untouched.
    Close();
    if (!declared) {
        RemoveDynamicFields();
        // The file's definitions are added in file order, matching the mapping target[c] == c
        // above.
        for (const StoredField& f : stored) AddDynamicField(f.name, f.type, f.size);
    }
    pendingRows_ = std::move(rows);
    Open();
}
