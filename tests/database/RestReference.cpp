/*
 * Checks view_doc_com_rest_curent against a reference query written out here as plain SQL.
 * kRestCasesSql holds fixture rows for doc_com, curs and incasare: documents, credit notes
 * pointing at them, and collections on either. ExpectViewMatchesReference compares the view's rows
 * with the reference's rows as whole-row text and reports every row found on one side only.
 */
#include "database/RestReference.h"

#include <gtest/gtest.h>

namespace dbtest {

// coalesce(m.doc_com_storno_id, m.id) groups each document with the notes that point at it; the
// rest is their values minus the collections on any of them. Collections are summed per document
// before the join, so a document with several collections counts its value once. Only documents
// that are not notes and whose rest is not zero are kept. Example: V-TWO-NOTES gives 1000 - 100 -
// 250.50 - 100 = 549.50, and V-FULL gives 500 - 300 - 200 = 0, so it is left out.
const char* const kReferenceRestSql = R"(
select d.partener, d.data_scadenta, d.moneda, d.data_doc, d.tip_doc, d.nr_doc, d.val_mon,
       f.rest_mon_com, d.curs, d.com_int, d.urm_incasare, d.emitent, d.id as id_doc_com
from doc_com d
join (select coalesce(m.doc_com_storno_id, m.id) as root,
             sum(m.val_mon) - coalesce(sum(c.collected), 0) as rest_mon_com
      from doc_com m
      left join (select doc_com_id, sum(val_mon) as collected from incasare group by doc_com_id) c
             on c.doc_com_id = m.id
      group by 1) f on f.root = d.id
where d.doc_com_storno_id is null
  and f.rest_mon_com <> 0
)";

// Notes come after the documents and collections come last, because each is joined to its target
// by nr_doc, and one collection targets the note CN-REFUND. A note copies partner, due date,
// currency and rate from its document, dated three days later. Traced: V-OVERPAID is 100 - 150 =
// -50, kept as nonzero; V-REFUND-DUE is 400 - 100 - 400 = -100; V-CENTS is 10.05 - 0.05 = 0,
// dropped.
const char* const kRestCasesSql = R"(
insert into doc_com (tip_doc, nr_doc, data_doc, partener, data_scadenta, moneda, curs, val_mon, urm_incasare,
                     com_int, emitent) values
    ('FactCI', 'V-UNTOUCHED',   '2001-02-01', 'Vp Alfa',  '2001-03-01', 'EUR', 4.9764,  500.00, true,  'CI-V1', 'ana'),
    ('FactCI', 'V-PART',        '2001-02-01', 'Vp Alfa',  '2001-03-01', 'EUR', 4.9764,  500.00, true,  null,    'ana'),
    ('FactCI', 'V-FULL',        '2001-02-01', 'Vp Alfa',  '2001-03-01', 'EUR', 4.9764,  500.00, true,  null,    'ana'),
    ('FactCI', 'V-OVERPAID',    '2001-02-01', 'Vp Alfa',  '2001-03-01', 'EUR', 4.9764,  100.00, true,  null,    null),
    ('FactCI', 'V-CRED-PART',   '2001-02-02', 'Vp Alfa',  '2001-03-02', 'EUR', 4.9771,  400.00, true,  null,    'ana'),
    ('FactCI', 'V-CRED-FULL',   '2001-02-02', 'Vp Alfa',  '2001-03-02', 'EUR', 4.9771,  400.00, true,  null,    'ana'),
    ('FactCI', 'V-CRED-COLL',   '2001-02-02', 'Vp Alfa',  '2001-03-02', 'EUR', 4.9771,  400.00, true,  null,    'ana'),
    ('FactCI', 'V-REFUND',      '2001-02-02', 'Vp Alfa',  '2001-03-02', 'EUR', 4.9771,  400.00, true,  null,    'ana'),
    ('FactCI', 'V-REFUND-DUE',  '2001-02-02', 'Vp Alfa',  '2001-03-02', 'EUR', 4.9771,  400.00, true,  null,    'ana'),
    ('FactCI', 'V-TWO-NOTES',   '2001-02-03', 'Vp Beta',  '2001-03-03', 'EUR', 4.9700, 1000.00, true,  'CI-V2', 'ana'),
    ('FactCI', 'V-NOTE-ALONE',  '2001-02-03', 'Vp Beta',  '2001-03-03', 'EUR', 4.9700,  -80.00, true,  null,    'ana'),
    ('FactCI', 'V-RON',         '2001-02-03', 'Vp Beta',  '2001-03-03', 'RON', 1,      2500.50, true,  null,    'ana'),
    ('FactCI', 'V-USD-NO-RATE', '2001-03-04', 'Vp Beta',  '2001-04-04', 'USD', 4.5000,  333.33, true,  null,    'ana'),
    ('FactCI', 'V-NO-DUE',      '2001-02-03', 'Vp Beta',   null,        'EUR', 4.9700,   75.25, true,  null,    'ana'),
    ('FactCE', 'V-CE',          '2001-02-03', 'Vp Gamma', '2001-03-03', 'EUR', 4.9700,  640.00, true,  null,    'ana'),
    ('FactCI', 'V-NOT-FOLLOWED','2001-02-03', 'Vp Gamma', '2001-03-03', 'EUR', 4.9700,   30.00, false, null,    'ana'),
    ('AvizC',  'V-AVIZ',        '2001-02-03', 'Vp Gamma', '2001-03-03', 'EUR', 4.9700,   20.00, true,  null,    'ana'),
    ('FactCI', 'V-CENTS',       '2001-02-03', 'Vp Gamma', '2001-03-03', 'EUR', 4.9700,   10.05, true,  null,    'ana');
insert into curs (data_curs, moneda, curs_bnr) values
    ('2001-02-01', 'EUR', 4.9764), ('2001-02-02', 'EUR', 4.9771), ('2001-02-03', 'EUR', 4.9700),
    ('2001-02-03', 'USD', 4.5100);
insert into doc_com (tip_doc, nr_doc, data_doc, partener, data_scadenta, moneda, curs, val_mon, emitent,
                     doc_com_storno_id)
select 'FactCI', x.nr, d.data_doc + 3, d.partener, d.data_scadenta, d.moneda, d.curs, x.val, 'ana', d.id
from (values ('CN-PART', 'V-CRED-PART', -150.00), ('CN-FULL', 'V-CRED-FULL', -400.00),
             ('CN-COLL', 'V-CRED-COLL', -100.00), ('CN-REFUND', 'V-REFUND', -100.00),
             ('CN-REFUND-DUE', 'V-REFUND-DUE', -100.00), ('CN-TWO-1', 'V-TWO-NOTES', -100.00),
             ('CN-TWO-2', 'V-TWO-NOTES', -250.50)) as x(nr, credits, val)
join doc_com d on d.nr_doc = x.credits;
insert into incasare (doc_com_id, val_mon, nr_doc_incasare)
select d.id, x.val, 'OP-' || x.nr
from (values ('V-PART', 120.00), ('V-PART', 80.55), ('V-FULL', 300.00), ('V-FULL', 200.00),
             ('V-OVERPAID', 150.00), ('V-CRED-COLL', 300.00), ('V-REFUND', 400.00), ('CN-REFUND', -100.00),
             ('V-REFUND-DUE', 400.00), ('V-TWO-NOTES', 100.00), ('V-CENTS', 0.05)) as x(nr, val)
join doc_com d on d.nr_doc = x.nr;
)";

void ExpectViewMatchesReference(const Session& s) {
    // Each row is cast to text, so column order, types and values must all agree. except all keeps
    // duplicates, so a row present twice in the view and once in the reference is reported once as
    // only in the view; order by 1 fixes the order of the report.
    const auto differences = s.rows(std::string(R"(
with viewed as (select v::text as r from view_doc_com_rest_curent v),
     reference as (select f::text as r from ()") + kReferenceRestSql + R"() f)
select 'only in the view: ' || r as row from (select r from viewed except all select r from reference) a
union all
select 'only in the reference: ' || r from (select r from reference except all select r from viewed) b
order by 1)");
    std::string listed;
    // Every difference goes on its own line of the failure message.
    for (const Row& row : differences) listed += *row.at("row") + "\n";
    EXPECT_TRUE(differences.empty()) << listed;
}

}  // namespace dbtest
