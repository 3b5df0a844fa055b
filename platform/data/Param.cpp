/*
 * Names the field types and keeps query parameters, each a typed value that its setters store and
 * its readers convert. Most typed setters switch the parameter to their own type. SetAsString and
 * SetAsInteger instead keep a compatible type already chosen, and SetRaw converts into a type
 * already set. TParams is a list searched by name without regard to case, and Reset rebuilds it
 * for a new list of names, keeping the TParam objects whose names recur.
 */
#include "platform/data/DB.h"
#include "platform/data/Values.h"

using namespace corvanta::data;

// Memory-table files store these names and are read back by comparing against them, so renaming
// one stops files already written from loading.
QString FieldTypeName(TFieldType type) {
    switch (type) {
    case ftWideString: return QStringLiteral("WideString");
    case ftWideMemo: return QStringLiteral("WideMemo");
    case ftSmallint: return QStringLiteral("Smallint");
    case ftInteger: return QStringLiteral("Integer");
    case ftLargeint: return QStringLiteral("LargeInt");
    case ftFloat: return QStringLiteral("Float");
    case ftBoolean: return QStringLiteral("Boolean");
    case ftDate: return QStringLiteral("Date");
    case ftDateTime: return QStringLiteral("DateTime");
    case ftUnknown: break;
    }
    return QStringLiteral("Unknown");
}

TParam::TParam(QString name, TFieldType type) : name_(std::move(name)), type_(type) {}

void TParam::SetDataType(TFieldType type) {
    if (type == type_) return;
    // A held value is converted to the new type; switching to ftUnknown keeps it as it is, and a
    // null value stays null.
    if (!value_.isNull() && type != ftUnknown) value_ = Convert(value_, type_, type);
    type_ = type;
}

void TParam::SetAsString(const QString& value) {
    // WideMemo is kept; any other type becomes WideString.
    if (type_ != ftWideString && type_ != ftWideMemo) type_ = ftWideString;
    value_ = value;
}

void TParam::SetAsInteger(int value) {
    // A LargeInt parameter stays LargeInt and stores the int widened; Smallint also stays, and any
    // other type becomes Integer.
    if (type_ == ftLargeint) {
        value_ = QVariant::fromValue<qlonglong>(value);
        return;
    }
    if (type_ != ftSmallint) type_ = ftInteger;
    value_ = value;
}

void TParam::SetAsLargeInt(qint64 value) {
    type_ = ftLargeint;
    value_ = QVariant::fromValue<qlonglong>(value);
}

void TParam::SetAsFloat(double value) {
    type_ = ftFloat;
    value_ = value;
}

void TParam::SetAsBoolean(bool value) {
    type_ = ftBoolean;
    value_ = value;
}

void TParam::SetAsDate(TDateTime value) {
    type_ = ftDate;
    // Only the date is kept: DateOf drops the time from the TDateTime number.
    value_ = DateOf(value).Val;
}

void TParam::SetAsDateTime(TDateTime value) {
    type_ = ftDateTime;
    value_ = value.Val;
}

void TParam::SetValue(const QVariant& value) {
    TFieldType target = type_;
    // FromQt takes the type by reference, so the parameter ends with whatever type FromQt settled
    // on.
    value_ = FromQt(value, target);
    type_ = target;
}

void TParam::SetRaw(TFieldType type, QVariant value) {
    // The first raw value fixes an unknown type; after that, values are converted from the given
    // type to the parameter's.
    if (type_ == ftUnknown) {
        type_ = type;
        value_ = std::move(value);
    } else {
        value_ = Convert(value, type, type_);
    }
}

// Only the value is cleared; the type stays.
void TParam::Clear() { value_ = QVariant(); }

QString TParam::AsString() const { return ToText(value_, type_); }
int TParam::AsInteger() const { return static_cast<int>(ToInt64(value_, type_)); }
double TParam::AsFloat() const { return ToFloat(value_, type_); }
bool TParam::AsBoolean() const { return ToBool(value_, type_); }
TDateTime TParam::AsDateTime() const { return ToDateTime(value_, type_); }
QVariant TParam::AsVariant() const { return ToQt(value_, type_); }

TParam* TParams::Find(const QString& name) const {
    for (const auto& p : items_)
        if (p->Name().compare(name, Qt::CaseInsensitive) == 0) return p.get();
    return nullptr;
}

TParam& TParams::ByName(const QString& name, const QString& owner) const {
    if (TParam* p = Find(name)) return *p;
    const QString message = QStringLiteral("Parameter '%1' not found").arg(name);
    // The owner's name, when given, prefixes the message in the same way TDataSet::Qualified does.
    throw EDatabaseError(owner.isEmpty() ? message : owner + QStringLiteral(": ") + message);
}

TParam& TParams::Add(const QString& name, TFieldType type) {
    items_.push_back(std::make_unique<TParam>(name, type));
    return *items_.back();
}

void TParams::Reset(const QStringList& names) {
    // Builds the list in the order of names: items a, b with names b, c give b, kept with its type
    // and value, then c, new, while a is destroyed when items_ is replaced.
    std::vector<std::unique_ptr<TParam>> next;
    for (const QString& name : names) {
        auto it = std::find_if(items_.begin(), items_.end(), [&](const auto& p) {
            return p && p->Name().compare(name, Qt::CaseInsensitive) == 0;
        });
        if (it != items_.end()) {
            next.push_back(std::move(*it));
            // Erasing the matched entry means a repeated name gets a fresh parameter rather than
            // matching the same one twice.
            items_.erase(it);
        } else {
            next.push_back(std::make_unique<TParam>(name));
        }
    }
    items_ = std::move(next);
}
