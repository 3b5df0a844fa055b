#pragma once
// Small string helpers of the run-time library.
#include <QString>

// The text in single quotes, each inner single quote doubled: O'Brien -> 'O''Brien'.
QString QuotedStr(const QString& s);
