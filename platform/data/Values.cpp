/*
 * Converts field and parameter values among their stored forms, Qt values and text. Each
 * conversion first reduces its input to a stored value tagged with a source field type. Convert
 * then dispatches on the target type to the To... readers, which in turn switch on the source
 * type. Text sources go through the Text... helpers and raise EConvertError through BadValue when
 * they cannot be read. ParseServerText uses the ServerText parsers for typed columns and sends
 * plain text through the same Convert path.
 */
#include "platform/data/Values.h"

#include "platform/data/ServerText.h"
#include "platform/rtl/FormatFloat.h"

#include <QLocale>

#include <cmath>

namespace corvanta::data {
namespace {

bool IsStringType(TFieldType t) { return t == ftWideString || t == ftWideMemo || t == ftUnknown; }
bool IsIntType(TFieldType t) { return t == ftSmallint || t == ftInteger; }

QString StripTrailing(const QString& s) { return s.trimmed(); }

bool TextToInt64(const QString& text, qint64& value) {
    bool ok = false;
    // Surrounding white space is dropped before reading, so " 42 " gives 42.
    value = StripTrailing(text).toLongLong(&ok);
    return ok;
}

bool TextToFloat(const QString& text, double& value) {
    const QString t = StripTrailing(text);
    bool ok = false;
    value = t.toDouble(&ok);
    // The C-locale form is tried first, then the current locale, so "1,5" can read as 1.5 where
    // the comma is the decimal mark.
    if (!ok) value = QLocale().toDouble(t, &ok);
    return ok;
}

bool TextToDateTime(const QString& text, TDateTime& value) {
    const QString t = StripTrailing(text);
    const QByteArray utf8 = t.toUtf8();
    // The server parsers work on bytes, so the text is passed as UTF-8; text they reject falls
    // through to the locale reading.
    const std::string_view sv(utf8.constData(), static_cast<size_t>(utf8.size()));
    long long days;
    // Three readings are tried in order: a date alone, then a timestamp kept as written with no
    // zone conversion, then the locale's short date format.
    if (ParseDateText(sv, days)) {
        value = TDateTime(static_cast<double>(days));
        return true;
    }
    if (ParseTimestampText(sv, false, value)) return true;
    const QDate date = QLocale().toDate(t, QLocale::ShortFormat);
    if (date.isValid()) {
        value = corvanta::rtl::FromQDate(date);
        return true;
    }
    return false;
}

[[noreturn]] void BadValue(const QString& text, const char* what) {
    // The message reads, for example, 'abc' is not a valid integer value.
    throw EConvertError(QStringLiteral("'%1' is not a valid %2").arg(text, QLatin1String(what)));
}

}  // namespace

QVariant ParseServerText(std::string_view text, SourceFormat source, TFieldType target) {
    QVariant stored;
    TFieldType from = target;
    switch (source) {
    case SourceFormat::None:
    case SourceFormat::Text:
        // Text columns are held as strings tagged ftWideMemo, so Convert parses them into the
        // target type through the Text... helpers.
        stored = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        from = ftWideMemo;
        break;
    case SourceFormat::LocalText:
        stored = QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
        from = ftWideMemo;
        break;
    case SourceFormat::Integer: {
        qint64 v = 0;
        if (!ParseInteger(text, v)) BadValue(QString::fromUtf8(text.data(), text.size()), "integer value");
        stored = QVariant::fromValue<qlonglong>(v);
        from = ftLargeint;
        break;
    }
    case SourceFormat::Float: {
        double v = 0;
        if (!ParseFloat(text, v)) BadValue(QString::fromUtf8(text.data(), text.size()), "floating point value");
        stored = v;
        from = ftFloat;
        break;
    }
    case SourceFormat::Boolean:
        // Any text starting with t or T is true; anything else, empty text included, is false and
        // raises no error.
        stored = !text.empty() && (text[0] == 't' || text[0] == 'T');
        from = ftBoolean;
        break;
    case SourceFormat::Date: {
        long long days = 0;
        if (!ParseDateText(text, days)) BadValue(QString::fromUtf8(text.data(), text.size()), "date");
        stored = static_cast<double>(days);
        from = ftDate;
        break;
    }
    case SourceFormat::Timestamp:
    case SourceFormat::TimestampTz: {
        TDateTime v;
        if (!ParseTimestampText(text, source == SourceFormat::TimestampTz, v))
            BadValue(QString::fromUtf8(text.data(), text.size()), "date and time");
        stored = v.Val;
        from = ftDateTime;
        break;
    }
    }
    // Typed readings land in their own stored type first, and Convert then narrows or reformats
    // them: an Integer column read into ftSmallint becomes an int.
    return Convert(stored, from, target);
}

QVariant Convert(const QVariant& stored, TFieldType from, TFieldType to) {
    if (stored.isNull()) return {};
    // A matching type returns the value untouched, and the string types pass between each other
    // without conversion.
    if (from == to) return stored;
    if (IsStringType(to)) return IsStringType(from) ? stored : QVariant(ToText(stored, from));
    // Smallint and Integer both store an int, so the 64-bit reading is cut with static_cast.
    if (IsIntType(to)) return QVariant(static_cast<int>(ToInt64(stored, from)));
    if (to == ftLargeint) return QVariant::fromValue<qlonglong>(ToInt64(stored, from));
    if (to == ftFloat) return ToFloat(stored, from);
    if (to == ftBoolean) return ToBool(stored, from);
    // ftDate stores the DateOf result of the date-time reading.
    if (to == ftDate) return DateOf(ToDateTime(stored, from)).Val;
    if (to == ftDateTime) return ToDateTime(stored, from).Val;
    return stored;
}

QVariant FromQt(const QVariant& value, TFieldType& target) {
    // An invalid or null Qt value stays null and target is left unchanged.
    if (!value.isValid() || value.isNull()) return {};
    QVariant stored;
    TFieldType from;
    switch (value.typeId()) {
    case QMetaType::QString:
        stored = value;
        from = ftWideString;
        break;
    case QMetaType::QByteArray:
        stored = QString::fromUtf8(value.toByteArray());
        from = ftWideString;
        break;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        stored = value.toInt();
        from = ftInteger;
        break;
    // UInt and the long types go to Largeint because their values need not fit in an int.
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        stored = QVariant::fromValue<qlonglong>(value.toLongLong());
        from = ftLargeint;
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        stored = value.toDouble();
        from = ftFloat;
        break;
    case QMetaType::Bool:
        stored = value.toBool();
        from = ftBoolean;
        break;
    case QMetaType::QDate:
        stored = corvanta::rtl::FromQDate(value.toDate()).Val;
        from = ftDate;
        break;
    case QMetaType::QDateTime:
        stored = corvanta::rtl::FromQDateTime(value.toDateTime()).Val;
        from = ftDateTime;
        break;
    default:
        stored = value.toString();
        from = ftWideString;
        break;
    }
    // With ftUnknown the caller learns the suggested type through target, and no conversion takes
    // place.
    if (target == ftUnknown) {
        target = from;
        return stored;
    }
    return Convert(stored, from, target);
}

QVariant ToQt(const QVariant& stored, TFieldType type) {
    if (stored.isNull()) return {};
    switch (type) {
    case ftDate:
        // Only dates become Qt date types; every other stored value is already in its Qt form.
        return corvanta::rtl::ToQDate(TDateTime(stored.toDouble()));
    case ftDateTime:
        return corvanta::rtl::ToQDateTime(TDateTime(stored.toDouble()));
    default:
        return stored;
    }
}

QString ToText(const QVariant& stored, TFieldType type) {
    if (stored.isNull()) return {};
    switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftLargeint:
        return QString::number(stored.toLongLong());
    case ftFloat:
        return FloatToStr(stored.toDouble());
    case ftBoolean:
        // These words are also accepted by ToBool's text branch after lowering.
        return stored.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case ftDate:
        return DateToStr(TDateTime(stored.toDouble()));
    case ftDateTime:
        return DateTimeToStr(TDateTime(stored.toDouble()));
    default:
        return stored.toString();
    }
}

qint64 ToInt64(const QVariant& stored, TFieldType type) {
    if (stored.isNull()) return 0;
    switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftLargeint:
        return stored.toLongLong();
    case ftFloat:
        // llround rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
        return std::llround(stored.toDouble());
    case ftBoolean:
        return stored.toBool() ? 1 : 0;
    case ftDate:
    case ftDateTime:
        // Dates give their whole day number: 45000.75 gives 45000.
        return static_cast<qint64>(std::trunc(stored.toDouble()));
    default: {
        qint64 v = 0;
        if (!TextToInt64(stored.toString(), v)) BadValue(stored.toString(), "integer value");
        return v;
    }
    }
}

double ToFloat(const QVariant& stored, TFieldType type) {
    if (stored.isNull()) return 0;
    switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftLargeint:
        return static_cast<double>(stored.toLongLong());
    case ftFloat:
    case ftDate:
    case ftDateTime:
        return stored.toDouble();
    case ftBoolean:
        return stored.toBool() ? 1 : 0;
    default: {
        double v = 0;
        if (!TextToFloat(stored.toString(), v)) BadValue(stored.toString(), "floating point value");
        return v;
    }
    }
}

bool ToBool(const QVariant& stored, TFieldType type) {
    if (stored.isNull()) return false;
    switch (type) {
    case ftBoolean:
        return stored.toBool();
    case ftSmallint:
    case ftInteger:
    case ftLargeint:
        return stored.toLongLong() != 0;
    case ftFloat:
    case ftDate:
    case ftDateTime:
        return stored.toDouble() != 0;
    default: {
        const QString t = stored.toString().trimmed().toLower();
        if (t == u"true" || t == u"t" || t == u"yes" || t == u"y" || t == u"1") return true;
        // Empty text reads as false; text outside both lists raises EConvertError.
        if (t == u"false" || t == u"f" || t == u"no" || t == u"n" || t == u"0" || t.isEmpty()) return false;
        BadValue(stored.toString(), "boolean value");
    }
    }
}

TDateTime ToDateTime(const QVariant& stored, TFieldType type) {
    if (stored.isNull()) return TDateTime();
    switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftLargeint:
        // A number is read as a day count with no time of day.
        return TDateTime(static_cast<double>(stored.toLongLong()));
    case ftFloat:
    case ftDate:
    case ftDateTime:
        return TDateTime(stored.toDouble());
    case ftBoolean:
        return TDateTime(stored.toBool() ? 1.0 : 0.0);
    default: {
        TDateTime v;
        if (!TextToDateTime(stored.toString(), v)) BadValue(stored.toString(), "date");
        return v;
    }
    }
}

QString ToDisplayText(const QVariant& stored, TFieldType type, const QString& displayFormat) {
    if (stored.isNull()) return {};
    switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftLargeint:
    case ftFloat:
        // A display format applies only to the numeric types, which are formatted through their
        // float value; other types ignore it.
        if (!displayFormat.isEmpty()) return FormatFloat(displayFormat, ToFloat(stored, type));
        return ToText(stored, type);
    default:
        return ToText(stored, type);
    }
}

}  // namespace corvanta::data
