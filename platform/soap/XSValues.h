#pragma once
// XML Schema lexical forms of the scalar types that remotable properties use.
#include <QString>

namespace corvanta::soap {

QString xsBoolean(bool value);             // "true" / "false"
bool parseXsBoolean(const QString& text);  // also "1" / "0"; ESOAPError otherwise
QString xsDouble(double value);            // shortest exact form; INF, -INF, NaN
double parseXsDouble(const QString& text);

}  // namespace corvanta::soap
