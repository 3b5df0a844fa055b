#pragma once
// What view_doc_com_rest_curent must hold, worked out plainly from the documents and
// collections as they are at the moment (grouped sums, no stored amounts), a fixture with
// every case the view folds, and the check that the view agrees with the reference.
#include "database/PgSession.h"

namespace dbtest {

// The reference rows: the view's columns, in its order.
extern const char* const kReferenceRestSql;

// Documents, credit notes and collections of every kind that the view folds: partial and
// full collections, overpayment, credit notes in part and in full, credit notes with their
// own collections, a credit note of its own, other currencies, a date without a rate, no
// due date, other document types, documents not followed. Numbers start with "V-", credit
// notes with "CN-".
extern const char* const kRestCasesSql;

// Expects the view's rows to be the reference rows, value for value as text (so "300.00"
// and "300.0" differ), and lists the rows found on one side only.
void ExpectViewMatchesReference(const Session& s);

}  // namespace dbtest
