#pragma once
// Number formatting with the user's locale separators (QLocale(): the system locale
// unless a default was set).
#include <QString>

// Formats with a pattern of digit placeholders: "0" (always a digit), "#" (a digit when
// significant), "," anywhere before the decimal point (group thousands), "." (decimal
// point), text in single or double quotes copied as is, and up to three sections split by
// ";" (positive; negative; zero). Rounds half away from zero on the value's 15 significant
// digits, so 2.675 with "0.00" gives 2.68. Examples: "#,##0" and "#,##0.00".
QString FormatFloat(const QString& format, double value);

// The shortest text of up to 15 significant digits, with the locale's decimal separator.
QString FloatToStr(double value);
