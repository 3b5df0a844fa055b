#pragma once
// The number formats of the receivables screen, shared by its fields and its grids' sums:
// whole euros for the ageing columns, cents for the totals and the invoices' amounts.
#include <QString>

namespace corvanta::receivables {

inline const QString kAmountFormat = QStringLiteral("#,##0");
inline const QString kMoneyFormat = QStringLiteral("#,##0.00");

}  // namespace corvanta::receivables
