// What the receivables queries show follows from the company schema: which documents
// still have something to collect, how credit notes and collections reduce it, how the
// amounts reach EUR and the ageing columns, and in what order the partners come.
#include "database/QueryCatalog.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace dbtest;
using testsupport::Template;
using testsupport::TestDatabase;

namespace {

// One doc_com row as add() writes it. The defaults give a followed FactCI of 100.00 EUR at rate
// 4.9000, dated 100 days back, with no due date. With designated initializers, each case sets only
// what differs.
struct Doc {
    std::string partener = {};
    std::string nr = {};
    // Bound into current_date + :due, so an empty optional binds null and the document gets a null
    // data_scadenta.
    std::optional<int> due = {};  // days from today; none: no due date
    std::string val = "100.00";
    std::string moneda = "EUR";
    std::string curs = "4.9000";
    std::string tip = "FactCI";
    // An empty Value binds null, and coalesce in add() then puts current_date - 100.
    Value dataDoc = {};          // default: 100 days ago
    bool urm = true;
    // Written to doc_com_storno_id; left empty, the document credits nothing.
    std::optional<int> credits = {};  // a credit note: id of the document it credits
    Value comInt = {};
};

// The ten EUR amount columns of the partner query. In the ageing test each must be either exactly
// "100.00" or null, never "0.00".
const char* const kAmountColumns[] = {
    "rest_echiv_eur",          "nerestant_total_echiv_eur", "nerestant_11_20_echiv_eur", "nerestant_1_10_echiv_eur",
    "restant_total_echiv_eur", "restant_0_15_echiv_eur",    "restant_16_30_echiv_eur",   "restant_31_60_echiv_eur",
    "restant_61_90_echiv_eur", "restant_peste_90_echiv_eur"};

class DatabaseReceivables : public testing::Test {
protected:
    void SetUp() override {
        // Only the test's own documents; one transaction, so that current_date stays the
        // same day for the fixtures and the queries.
        s.exec("begin");
        // Collections refer to documents through doc_com_id, so they are cleared before the
        // documents they point at.
        s.exec("delete from incasare");
        s.exec("delete from doc_com");
    }

    // Inserts one document and returns its new id. Each optional or empty field is bound as SQL
    // null. A refused insert surfaces as std::runtime_error, which the credit-note test relies on.
    int add(const Doc& d) {
        auto rows = s.rows(
            "insert into doc_com (tip_doc, nr_doc, data_doc, partener, data_scadenta, moneda, curs, val_mon,\n"
            "                     urm_incasare, doc_com_storno_id, com_int)\n"
            "values (:tip, :nr, coalesce(:dataDoc, current_date - 100), :partener, current_date + :due, :moneda,\n"
            "        :curs, :val, :urm, :credits, :comInt)\n"
            "returning id",
            {{"tip", oid::Text, d.tip},
             {"nr", oid::Text, d.nr},
             {"dataDoc", oid::Date, d.dataDoc},
             {"partener", oid::Text, d.partener},
             {"due", oid::Int4, d.due ? Value{std::to_string(*d.due)} : Value{}},
             {"moneda", oid::Text, d.moneda},
             {"curs", oid::Numeric, d.curs},
             {"val", oid::Numeric, d.val},
             {"urm", oid::Bool, d.urm ? "true" : "false"},
             {"credits", oid::Int4, d.credits ? Value{std::to_string(*d.credits)} : Value{}},
             {"comInt", oid::Text, d.comInt}});
        // rows.at(0) and std::stoi throw if the insert returned no id, so a silent non-insert
        // cannot pass as success.
        return std::stoi(*rows.at(0).at("id"));
    }

    // One collection in the document's own currency. The amount is bound as numeric text, so
    // "150.00" keeps its scale.
    void collect(int docId, const std::string& amount) {
        s.run("insert into incasare (doc_com_id, val_mon) values (:id, :val)",
              {{"id", oid::Int4, std::to_string(docId)}, {"val", oid::Numeric, amount}});
    }

    // The server's date as text, read inside the test's transaction. It therefore names the same
    // day the fixtures and queries used, and compares directly with date columns returned as text.
    std::string today(int plusDays = 0) {
        return *s.rows("select (current_date + :n)::text as d", {{"n", oid::Int4, std::to_string(plusDays)}})
                    .at(0)
                    .at("d");
    }

    // The partner summary from the catalog, run with no parameters.
    std::vector<Row> partners() { return s.rows(CatalogQuery("fTirsaRestInc_dsPartRestInc").sql()); }

    std::vector<Row> invoices(const std::string& partener) {
        const Query& q = CatalogQuery("fTirsaRestInc_dsRestDeIncasat");
        return s.rows(q.sql(), {{"partener", oid::Text, partener}});
    }

    // Throws rather than returning an end iterator, so a partner missing from the result fails the
    // test with its name.
    static const Row& rowOf(const std::vector<Row>& rows, const std::string& partener) {
        auto it = std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return r.at("partener") == partener; });
        if (it == rows.end()) throw std::runtime_error("no row for " + partener);
        return *it;
    }

    TestDatabase db{Template::Company};
    Session s{db.conninfo()};
};

// One partner per case, each with a single 100.00 EUR document, so every amount column is either
// that document or null. Due today counts as overdue in 0–15. Due in 21 days or more counts only
// in the not-due total. A null due date reaches only rest_echiv_eur.
TEST_F(DatabaseReceivables, AgeingColumnsTakeEachDocumentByDaysToItsDueDate) {
    const std::string invoiced = "rest_echiv_eur", notDue = "nerestant_total_echiv_eur",
                      due = "restant_total_echiv_eur";
    struct Case {
        std::string partner;
        std::optional<int> due;
        std::set<std::string> columns;
    };
    const Case cases[] = {
        {"due today", 0, {invoiced, due, "restant_0_15_echiv_eur"}},
        {"due tomorrow", 1, {invoiced, notDue, "nerestant_1_10_echiv_eur"}},
        {"due in 10 days", 10, {invoiced, notDue, "nerestant_1_10_echiv_eur"}},
        {"due in 11 days", 11, {invoiced, notDue, "nerestant_11_20_echiv_eur"}},
        {"due in 20 days", 20, {invoiced, notDue, "nerestant_11_20_echiv_eur"}},
        {"due in 21 days", 21, {invoiced, notDue}},
        {"15 days overdue", -15, {invoiced, due, "restant_0_15_echiv_eur"}},
        {"16 days overdue", -16, {invoiced, due, "restant_16_30_echiv_eur"}},
        {"30 days overdue", -30, {invoiced, due, "restant_16_30_echiv_eur"}},
        {"31 days overdue", -31, {invoiced, due, "restant_31_60_echiv_eur"}},
        {"60 days overdue", -60, {invoiced, due, "restant_31_60_echiv_eur"}},
        {"61 days overdue", -61, {invoiced, due, "restant_61_90_echiv_eur"}},
        {"90 days overdue", -90, {invoiced, due, "restant_61_90_echiv_eur"}},
        {"91 days overdue", -91, {invoiced, due, "restant_peste_90_echiv_eur"}},
        {"no due date", std::nullopt, {invoiced}},
    };
    int n = 0;
    // Numbers A-1 to A-15, one per case, so no two documents share a number.
    for (const auto& c : cases) add({.partener = c.partner, .nr = "A-" + std::to_string(++n), .due = c.due});

    const auto rows = partners();
    // One row per partner; a document that landed in no row, or in two, changes the count.
    ASSERT_EQ(rows.size(), std::size(cases));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.partner);
        const Row& row = rowOf(rows, c.partner);
        for (const char* column : kAmountColumns) {
            const Value expected = c.columns.count(column) ? Value{"100.00"} : Value{};
            EXPECT_EQ(row.at(column), expected) << column;
        }
        // The next not-due date is shown only when strictly in the future. Due 0 is already
        // overdue, and a null due date gives none, so both expect null.
        const Value nextDue = c.due && *c.due > 0 ? Value{today(*c.due)} : Value{};
        EXPECT_EQ(row.at("urm_data_scadenta_nerestanta"), nextDue);
        EXPECT_EQ(row.at("data_calcul_rest_inc"), Value{today()});
    }
}

// RON reaches EUR through the EUR rate of the document date. 1000.00 / 4.9764 = 200.948… gives
// 200.95. USD goes first to RON by its own curs: 100 × 4.5 = 450, and 450 / 4.9764 = 90.43. EUR
// keeps its value even on a date without a rate.
TEST_F(DatabaseReceivables, AmountsReachEurThroughTheRateOfTheDocumentDate) {
    // 2001-02-01 has an EUR rate, 2001-03-01 has none.
    s.exec("insert into curs (data_curs, moneda, curs_bnr) values ('2001-02-01', 'EUR', 4.9764)");
    const Value withRate = "2001-02-01", withoutRate = "2001-03-01";
    struct Case {
        std::string partner;
        std::vector<Doc> docs;
        Value eur;
    };
    const Case cases[] = {
        {"RON with rate", {{.val = "1000.00", .moneda = "RON", .curs = "1", .dataDoc = withRate}}, "200.95"},
        {"RON without rate", {{.val = "500.00", .moneda = "RON", .curs = "1", .dataDoc = withoutRate}}, {}},
        {"RON with and without rate",
         {{.val = "1000.00", .moneda = "RON", .curs = "1", .dataDoc = withRate},
          {.val = "500.00", .moneda = "RON", .curs = "1", .dataDoc = withoutRate}},
         "200.95"},
        {"EUR at its own rate", {{.val = "123.45", .moneda = "EUR", .curs = "4.9771", .dataDoc = withoutRate}},
         "123.45"},
        {"USD through the EUR rate", {{.val = "100.00", .moneda = "USD", .curs = "4.5000", .dataDoc = withRate}},
         "90.43"},
        {"rounded per document",
         {{.val = "0.03", .moneda = "RON", .curs = "1", .dataDoc = withRate},
          {.val = "0.03", .moneda = "RON", .curs = "1", .dataDoc = withRate}},
         "0.02"},
    };
    int n = 0;
    for (const auto& c : cases)
        for (Doc d : c.docs) {
            d.partener = c.partner;
            d.nr = "C-" + std::to_string(++n);
            // Every document is one day overdue, so its EUR amount must also show in
            // restant_total_echiv_eur.
            d.due = -1;
            add(d);
        }

    const auto rows = partners();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.partner);
        const Row& row = rowOf(rows, c.partner);  // listed even when nothing converts
        EXPECT_EQ(row.at("rest_echiv_eur"), c.eur);
        EXPECT_EQ(row.at("restant_total_echiv_eur"), c.eur);
    }
}

// The remainder is the value less collections plus the credit notes, which are negative. Partly
// credited gives 400 - 150 = 250. Credited and collected gives 400 - 100 - 300 = 0 and drops out.
// Overpaid gives 100 - 150 = -50 and stays listed.
TEST_F(DatabaseReceivables, RemainingAmountIsValueLessCollectionsAndCreditNotes) {
    struct Case {
        std::string partner;
        std::string val;
        std::vector<std::string> collections;
        std::vector<std::string> creditNotes;  // negative documents crediting the invoice
        Value rest;                            // none: the invoice is not listed
    };
    const Case cases[] = {
        {"untouched", "500.00", {}, {}, "500.00"},
        {"partly collected", "500.00", {"200.00"}, {}, "300.00"},
        {"collected in full", "500.00", {"300.00", "200.00"}, {}, {}},
        {"overpaid", "100.00", {"150.00"}, {}, "-50.00"},
        {"partly credited", "400.00", {}, {"-150.00"}, "250.00"},
        {"credited and collected", "400.00", {"300.00"}, {"-100.00"}, {}},
        {"credit note of its own", "-80.00", {}, {}, "-80.00"},
    };
    int n = 0;
    for (const auto& c : cases) {
        // The counter is shared by invoices and their credit notes, so R- numbers stay unique
        // within the test.
        const int invoice = add({.partener = c.partner, .nr = "R-" + std::to_string(++n), .due = -1, .val = c.val});
        for (const auto& amount : c.collections) collect(invoice, amount);
        for (const auto& amount : c.creditNotes)
            add({.partener = c.partner, .nr = "R-" + std::to_string(++n), .due = -1, .val = amount,
                 .credits = invoice});
    }

    for (const auto& c : cases) {
        SCOPED_TRACE(c.partner);
        const auto rows = s.rows("select nr_doc, rest_mon_com from view_doc_com_rest_curent where partener = :p",
                                 {{"p", oid::Text, c.partner}});
        // An empty rest means a zero remainder, which must leave no row at all for that partner.
        if (!c.rest) {
            EXPECT_TRUE(rows.empty());
            continue;
        }
        ASSERT_EQ(rows.size(), 1u) << "a credit note that credits an invoice is not listed on its own";
        EXPECT_EQ(rows[0].at("rest_mon_com"), c.rest);
    }
}

// The valid note S-2 is made first so that the "a credit note" case has a credit note to point at.
// The three refused cases then differ from a valid note in one attribute each.
TEST_F(DatabaseReceivables, CreditNoteCreditsOnlyAnOrdinaryDocumentOfTheSamePartnerAndCurrency) {
    const int invoice = add({.partener = "P", .nr = "S-1", .due = -1, .val = "400.00"});
    const int note = add({.partener = "P", .nr = "S-2", .due = -1, .val = "-50.00", .credits = invoice});
    struct Case {
        std::string what;
        Doc doc;
    };
    const Case refused[] = {
        {"another partner", {.partener = "Q", .nr = "S-3", .val = "-10.00", .credits = invoice}},
        {"another currency",
         {.partener = "P", .nr = "S-4", .val = "-10.00", .moneda = "RON", .curs = "1", .credits = invoice}},
        {"a credit note", {.partener = "P", .nr = "S-5", .val = "-10.00", .credits = note}},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        // SetUp left one open transaction, and a failed insert aborts it. Rolling back to the
        // savepoint undoes only the failed attempt and keeps the fixtures for the next case.
        s.exec("savepoint attempt");
        EXPECT_THROW(add(c.doc), std::runtime_error);
        s.exec("rollback to savepoint attempt");
    }
}

// C leads with 300.00 overdue. A and B tie at 100.00 and go by name. D, E and F have nothing
// overdue in EUR and follow. F's RON document dated 2001-03-01 has no EUR rate inserted, so its
// amount converts to null and it comes last.
TEST_F(DatabaseReceivables, PartnersComeByAmountDueThenByName) {
    add({.partener = "Ord B", .nr = "O-1", .due = -1, .val = "100.00"});
    add({.partener = "Ord C", .nr = "O-2", .due = -5, .val = "300.00"});
    add({.partener = "Ord A", .nr = "O-3", .due = -9, .val = "100.00"});
    add({.partener = "Ord F", .nr = "O-4", .due = -1, .moneda = "RON", .curs = "1", .dataDoc = "2001-03-01"});
    add({.partener = "Ord D", .nr = "O-5", .due = 5, .val = "500.00"});
    add({.partener = "Ord E", .nr = "O-6", .due = std::nullopt, .val = "50.00"});

    std::vector<std::string> order;
    for (const auto& row : partners()) order.push_back(*row.at("partener"));
    EXPECT_EQ(order, (std::vector<std::string>{"Ord C", "Ord A", "Ord B", "Ord D", "Ord E", "Ord F"}));
}

// The sum takes the followed FactCI (100.00) and FactCE (50.00), giving 150.00. It leaves out the
// unfollowed CI-NU and the AvizC. The list shows both FactCI documents whether followed or not,
// and neither of the others.
TEST_F(DatabaseReceivables, SumsCountFollowedFactCiAndFactCeWhileTheListShowsEveryFactCi) {
    add({.partener = "Mix", .nr = "CI-1", .due = -1, .val = "100.00"});
    add({.partener = "Mix", .nr = "CE-1", .due = -1, .val = "50.00", .tip = "FactCE"});
    add({.partener = "Mix", .nr = "CI-NU", .due = -1, .val = "30.00", .urm = false});
    add({.partener = "Mix", .nr = "AV-1", .due = -1, .val = "20.00", .tip = "AvizC"});

    EXPECT_EQ(rowOf(partners(), "Mix").at("rest_echiv_eur"), Value{"150.00"});
    std::set<std::string> listed;
    for (const auto& row : invoices("Mix")) listed.insert(*row.at("nr_doc"));
    EXPECT_EQ(listed, (std::set<std::string>{"CI-1", "CI-NU"}));
}

TEST_F(DatabaseReceivables, InvoiceRowsCarryTheImportedBookingsAndTheStay) {
    s.exec("insert into com_int (com_int, data_incep, data_sf, tara_destinatie)\n"
           "values ('CI-T1', '2001-05-01', '2001-05-08', 'Grecia')");
    // Same number on another day: not the document's invoice.
    s.exec("insert into tirsa_fact (id, invoice_date, invoice_no) values (777, '2001-04-01', 'INV-1'),\n"
           "                                                            (778, '2001-04-02', 'INV-1')");
    // Invoice 777 has two bookings, so INV-1 is expected on two rows. Invoice 778 shares its
    // number but not its date and must add none.
    s.exec("insert into tirsa_fact_booking (invoice_id, id, item_name, leader_name, service_type, agency_reference)\n"
           "values (777, 1, 'Hotel A', 'Ion Pop', 'Cazare', 'R-1'),\n"
           "       (777, 2, 'Zbor', 'Ion Pop', 'Transport', 'R-1'),\n"
           "       (778, 1, 'Alt hotel', 'Altcineva', 'Cazare', 'R-9')");
    add({.partener = "Booked", .nr = "INV-1", .due = -3, .dataDoc = "2001-04-01", .comInt = "CI-T1"});
    add({.partener = "Booked", .nr = "INV-2", .due = -3, .dataDoc = "2001-04-01"});
    // A third partner's document with the same date checks that invoices() keeps to the partner
    // asked for.
    add({.partener = "Someone else", .nr = "INV-3", .due = -3, .dataDoc = "2001-04-01"});

    // A multiset, so a booking joined twice would show as an extra "Hotel A" or "Zbor".
    std::multiset<std::string> items;
    for (const auto& row : invoices("Booked")) {
        // Due three days ago on every row, including the rows an imported booking multiplies.
        EXPECT_EQ(row.at("nr_zile_scadenta_intirz"), Value{"3"});
        if (row.at("nr_doc") == Value{"INV-1"}) {
            items.insert(*row.at("item_name"));
            EXPECT_EQ(row.at("start_date"), Value{"2001-05-01"});
            EXPECT_EQ(row.at("end_date"), Value{"2001-05-08"});
            EXPECT_EQ(row.at("country_name"), Value{"Grecia"});
            EXPECT_EQ(row.at("leader_name"), Value{"Ion Pop"});
        } else {
            EXPECT_EQ(row.at("nr_doc"), Value{"INV-2"});
            EXPECT_EQ(row.at("item_name"), Value{}) << "no imported invoice: empty booking columns";
            items.insert("<none>");
        }
    }
    EXPECT_EQ(items, (std::multiset<std::string>{"<none>", "Hotel A", "Zbor"}));
}

TEST_F(DatabaseReceivables, LastNoticeStampTouchesOnlyThatPartner) {
    // Two partners whose names differ only by the apostrophe. Only the one named by the bound
    // parameter may get today's date; the other keeps 2001-01-01.
    s.exec("insert into partener (partener, data_email_instiintare_plata)\n"
           "values ('O''Hara Tours', '2001-01-01'), ('Ohara Tours', '2001-01-01')");
    const Query& stamp = CatalogQuery("fTirsaRestInc_PgSQLUpdDataInstiintare");
    s.run(stamp.sql(), {{"pPartener", oid::Text, "O'Hara Tours"}});

    const auto rows = s.rows(
        "select partener, data_email_instiintare_plata::text as d from partener\n"
        "where partener in ('O''Hara Tours', 'Ohara Tours')");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rowOf(rows, "O'Hara Tours").at("d"), Value{today()});
    EXPECT_EQ(rowOf(rows, "Ohara Tours").at("d"), Value{"2001-01-01"});
}

}  // namespace
