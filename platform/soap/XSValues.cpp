/*
 * Writes and parses the XML Schema spellings of booleans and doubles used by published properties.
 * Text that is not of the type raises ESOAPError.
 */
#include "platform/soap/XSValues.h"

#include "platform/soap/ESOAPError.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace corvanta::soap {

QString xsBoolean(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

bool parseXsBoolean(const QString& text) {
    const QString t = text.trimmed();
    // Matching is case-sensitive after trimming, so "True" raises ESOAPError.
    if (t == QLatin1String("true") || t == QLatin1String("1")) return true;
    if (t == QLatin1String("false") || t == QLatin1String("0")) return false;
    throw ESOAPError(QStringLiteral("\"%1\" is not a boolean").arg(t));
}

QString xsDouble(double value) {
    if (std::isnan(value)) return QStringLiteral("NaN");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    // The shortest digits that read back to the same double, so 0.1 is written as "0.1", not with
    // seventeen digits.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

double parseXsDouble(const QString& text) {
    const QString t = text.trimmed();
    if (t == QLatin1String("NaN")) return std::numeric_limits<double>::quiet_NaN();
    if (t == QLatin1String("INF") || t == QLatin1String("+INF")) return std::numeric_limits<double>::infinity();
    if (t == QLatin1String("-INF")) return -std::numeric_limits<double>::infinity();
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok) throw ESOAPError(QStringLiteral("\"%1\" is not a double").arg(t));
    return v;
}

}  // namespace corvanta::soap
