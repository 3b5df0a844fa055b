#include "platform/rtl/StrUtils.h"

QString QuotedStr(const QString& s) {
    QString out = s;
    out.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}
