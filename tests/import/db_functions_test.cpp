// The company database's import functions: what a reply becomes (rows, documents, the
// error list), what a repeated import does, what a broken reply or document does, and the
// removal of an imported invoice.
#include "database/QueryCatalog.h"
#include "database/RestReference.h"
#include "import/ImportDb.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>

using nlohmann::json;
using namespace importtest;
using dbtest::CatalogQuery;
using dbtest::Row;

namespace {

// A complete invoice of the reply layout, for agency 101 (partner "Agentia Alfa SRL").
json invoice(int id, const std::string& no, int agency = 101) {
    // Every member the import reads is filled in, so a test breaks exactly one rule by changing or
    // erasing one member of the returned copy. The single position and single booking give each
    // invoice details that a later reply can replace or keep, and the booking's agency follows the
    // invoice's.
    return json{{"id", id},
                {"invoiceDate", "2025-03-10T00:00:00"},
                {"dueDate", "2025-04-09"},
                {"invoiceNo", no},
                {"amount", 500.25},
                {"currency", "EUR"},
                {"exchangeRate", 4.97},
                {"agencyId", agency},
                {"positions", json::array({{{"id", 1}, {"description", "Cazare"}, {"amount", 500.25}}})},
                {"bookings", json::array({{{"id", 1}, {"agencyId", agency}, {"startDate", "2025-06-01"},
                                           {"endDate", "2025-06-08"}, {"countryName", "Grecia"}}})}};
}

// Wraps a list in the object the invoices import expects, an "invoices" member holding the array;
// getInvoices is given its dump().
json invoices(json list) { return json{{"invoices", std::move(list)}}; }

// A credit note of the other-documents layout that points at its invoice by invoiceId. The amount
// is passed positive: the note of 50 used below is written as a document of -50.00.
json creditNote(int id, int invoiceId, const std::string& no, double amount) {
    return json{{"id", id},           {"invoiceId", invoiceId}, {"documentDate", "2025-03-20"}, {"documentNo", no},
                {"documentTypeId", 3}, {"amount", amount},       {"isDeleted", false}};
}

std::string errorOf(const ImportDb& d, int idDoc, const std::string& tip) {
    return d.scalar("select coalesce(string_agg(err_msg, ' | '), '<none>') from tirsa_ins_doc_err where id_doc = " +
                    std::to_string(idDoc) + " and tip_doc = '" + tip + "'");
}

// Reads the receivables amount of the first row whose partener equals name, counting a null amount
// as 0. A partner missing from the list records a non-fatal failure and returns 0, so the caller's
// difference still computes.
double partnerAmount(const std::vector<Row>& partners, const std::string& name) {
    for (const Row& r : partners)
        if (r.at("partener") == name) return std::stod(r.at("rest_echiv_eur").value_or("0"));
    ADD_FAILURE() << name << " is not listed";
    return 0;
}

// Holds a fresh copy of the company template database for one test.
struct CompanyCopy {
    testsupport::TestDatabase db{testsupport::Template::Company};
};

// Base classes are built in the order listed, so CompanyCopy's db exists before ImportDb's
// constructor reads its conninfo. Placing ImportDb before CompanyCopy would connect to a database
// not yet made. The tests then call ImportDb's members directly on the copy.
class ImportFunctions : public testing::Test, public CompanyCopy, public ImportDb {
public:
    ImportFunctions() : ImportDb(db.conninfo()) {}
};

TEST_F(ImportFunctions, SampleRepliesBecomeRowsAndSalesDocuments) {
    // The receivables query runs before and after the import, so the check below compares the
    // partner's amount as a difference, whatever the template already holds.
    const auto partnersQuery = CatalogQuery("fTirsaRestInc_dsPartRestInc").sql();
    const auto before = s.rows(partnersQuery);
    importSamples();

    // Both sample invoices are stored with "ana" as emitent. 6001 carries two positions, two
    // bookings, and one purchase with one position.
    EXPECT_EQ(count("from tirsa_fact where id in (6001, 6002) and emitent = 'ana'"), 2);
    EXPECT_EQ(count("from tirsa_fact_poz where invoice_id = 6001"), 2);
    EXPECT_EQ(count("from tirsa_fact_booking where invoice_id = 6001"), 2);
    EXPECT_EQ(count("from tirsa_fact_purchase where invoice_id = 6001"), 1);
    EXPECT_EQ(count("from tirsa_fact_purchase_poz where invoice_id = 6001 and purchase_id = 60015"), 1);
    EXPECT_EQ(scalar("select parent_id from tirsa_agencies where id = 108"), "100");
    EXPECT_EQ(scalar("select provider_name from tirsa_providers where provider_id = 203"), "SkyBus Charter");

    // The invoice's document takes its number, dates, partner, currency, rate and amount from the
    // reply. Its com_int value TIRSA-6001 ties it to the booking row checked below.
    EXPECT_EQ(scalar("select concat_ws('|', tip_doc, nr_doc, data_doc, partener, data_scadenta, moneda, curs, val_mon, "
                     "com_int, emitent) from doc_com where tirsa_fact_id = 6001 and tirsa_other_doc_id is null"),
              "FactCI|TRS-2001|2025-03-10|Agentia Alfa SRL|2025-04-09|EUR|4.9712|1450.00|TIRSA-6001|ana");
    EXPECT_EQ(scalar("select concat_ws('|', moneda, curs, val_mon) from doc_com where tirsa_fact_id = 6002"),
              "RON|1.0000|780.50");
    // The self-join pairs the credit note's document with its invoice's own document, the one with
    // no other-doc id. The last field prints t when doc_com_storno_id points back at that
    // document.
    EXPECT_EQ(scalar("select concat_ws('|', c.tip_doc, c.nr_doc, c.val_mon, c.partener, c.doc_com_storno_id = d.id) "
                     "from doc_com c join doc_com d on d.tirsa_fact_id = c.tirsa_fact_id "
                     "and d.tirsa_other_doc_id is null where c.tirsa_other_doc_id = 9101"),
              "FactCI|TRS-2001R|-150.00|Agentia Alfa SRL|t");
    EXPECT_EQ(scalar("select concat_ws('|', data_incep, data_sf, tara_destinatie) from com_int "
                     "where com_int = 'TIRSA-6001'"),
              "2025-06-01|2025-06-08|Grecia");

    // The receivables screen: the invoice less its credit note adds to the partner's amount,
    // and its unpaid-invoice list finds the invoice's bookings.
    const auto after = s.rows(partnersQuery);
    // Worked number: the invoice's 1450.00 EUR plus the credit note's -150.00 gives 1300.00, the
    // rise in the partner's EUR-equivalent amount.
    EXPECT_DOUBLE_EQ(partnerAmount(after, "Agentia Alfa SRL") - partnerAmount(before, "Agentia Alfa SRL"), 1300.00);
    const auto invoicesOfAlfa =
        s.rows(CatalogQuery("fTirsaRestInc_dsRestDeIncasat").sql(), {{"partener", dbtest::oid::Text, "Agentia Alfa SRL"}});
    // Each booking of TRS-2001 appears as one row carrying the invoice's remaining 1300.00. A null
    // item name shows as an empty prefix, and the set ignores row order.
    std::set<std::string> items;
    for (const Row& r : invoicesOfAlfa)
        if (r.at("nr_doc") == "TRS-2001") items.insert(r.at("item_name").value_or("") + "@" + *r.at("rest_mon_com"));
    EXPECT_EQ(items, (std::set<std::string>{"Hotel Perla Grecia@1300.00", "Zbor charter Bucuresti - Atena@1300.00"}));
}

TEST_F(ImportFunctions, ImportingTwiceStoresAndWritesNothingTwice) {
    importSamples();
    // The second pass must keep every count the first pass made. The reply functions still report
    // both invoices and the credit note as taken, while both writers report no document written
    // because nothing changed.
    const auto once = snapshot();
    // Ids, numbers and amounts of all documents, so an update in place that keeps the counts equal
    // would still be caught.
    const std::string docsOnce = scalar("select string_agg(id || nr_doc || val_mon, ',' order by id) from doc_com");
    EXPECT_EQ(getInvoices(sampleReply("invoices.json").dump()), 2);
    EXPECT_EQ(scrieFactC(), 0);
    EXPECT_EQ(getOtherDoc(sampleReply("other-documents.json").dump()), 1);
    EXPECT_EQ(scrieFactCRosu(), 0);
    getAgencies(sampleReply("agencies.json").dump());
    getProviders(sampleReply("providers.json").dump());
    EXPECT_EQ(snapshot(), once);
    EXPECT_EQ(scalar("select string_agg(id || nr_doc || val_mon, ',' order by id) from doc_com"), docsOnce);
}

TEST_F(ImportFunctions, AChangedInvoiceReplacesItsDetailsAndUpdatesItsDocument) {
    importSamples();
    json reply = sampleReply("invoices.json");
    // A reference into the parsed reply, so the edits below change what getInvoices receives.
    json& first = reply["invoices"][0];
    first["amount"] = 1500;
    // Quotes and statement text in a field must be stored as they stand. The later doc_com check,
    // still finding both documents, shows the text did not run.
    first["remarks"] = "O'Brien'); delete from doc_com; --";
    // Erasing index 1 of the sample's two positions leaves one, which replaces the two stored
    // positions.
    first["positions"].erase(1);
    first.erase("bookings");  // absent: the stored bookings stay
    getInvoices(reply.dump());
    // Only the invoice's document changes, taking the new amount of 1500.
    EXPECT_EQ(scrieFactC(), 1);
    EXPECT_EQ(scrieFactCRosu(), 0);  // the credit note's document follows the invoice's, unchanged here

    EXPECT_EQ(count("from tirsa_fact_poz where invoice_id = 6001"), 1);
    EXPECT_EQ(count("from tirsa_fact_booking where invoice_id = 6001"), 2);
    EXPECT_EQ(scalar("select remarks from tirsa_fact where id = 6001"), "O'Brien'); delete from doc_com; --");
    // Sorted by value, the credit note's -150.00 stays untouched beside the invoice's new 1500.00.
    EXPECT_EQ(scalar("select string_agg(val_mon::text, ',' order by val_mon) from doc_com where tirsa_fact_id = 6001"),
              "-150.00,1500.00");
}

// A reply that is not JSON, or not an object with the function's list, fails the call and
// stores nothing of it.
TEST_F(ImportFunctions, ABrokenReplyFailsWholeAndStoresNothing) {
    // One call of one reply function with a raw body. A null body is bound as SQL NULL and has its
    // own message.
    struct Case {
        std::string function;
        std::optional<std::string> body;
        std::string message;
    };
    // Messages shared by several cases; each must appear after the function's name and a colon.
    const std::string notJson = "raspunsul nu este JSON valid";
    const std::string shape = "raspunsul nu are forma asteptata";
    // This is valid JSON up to a cut-off member, and the agency before the break must not be
    // stored either. So the reply is parsed whole before anything of it is kept.
    const std::string goodThenBroken = R"({"agencies": [{"id": 300, "name": "Noua"}], "x": )";
    const std::vector<Case> cases = {
        {"o_corvanta_get_invoices", "<html>Service Unavailable</html>", notJson},
        {"o_corvanta_get_invoices", "", notJson},
        {"o_corvanta_get_invoices", std::nullopt, "raspunsul lipseste"},
        {"o_corvanta_get_invoices", R"([{"id": 1}])", shape},
        {"o_corvanta_get_invoices", R"({"invoices": {"id": 1}})", shape},
        {"o_corvanta_get_invoices", R"({"Invoices": []})", shape},
        {"o_corvanta_get_agencies", goodThenBroken, notJson},
        {"o_corvanta_get_agencies", "null", shape},
        {"o_corvanta_get_providers", R"({"agencies": []})", shape},
        {"o_corvanta_get_other_doc", R"("documents")", shape},
    };
    // Taken once, so every failed call must leave the database exactly as it was here; no case can
    // hide something an earlier case stored.
    const auto before = snapshot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function + " <- " + c.body.value_or("NULL"));
        // The invoices function takes the user name before the body; the other functions take the
        // body alone.
        const bool withUser = c.function == "o_corvanta_get_invoices";
        const std::string sql = "select * from " + c.function + (withUser ? "('ana', :b)" : "(:b)");
        try {
            s.run(sql, {{"b", dbtest::oid::Text, c.body}});
            // Reached only if s.run returns, which none of these cases may do.
            ADD_FAILURE() << "the call did not fail";
        } catch (const std::runtime_error& e) {
            // Checked by substring: the error must carry the function's name, then the reason.
            EXPECT_NE(std::string(e.what()).find(c.function + ": " + c.message), std::string::npos) << e.what();
        }
        EXPECT_EQ(snapshot(), before);
    }
}

// Each document is taken or refused on its own: a refused one is listed with its id, its
// kind and the reason; the good document of the same reply is stored.
TEST_F(ImportFunctions, ARefusedDocumentIsListedAndTheRestOfTheReplyIsStored) {
    struct Case {
        std::string name;
        std::function<json()> bad;
        std::optional<int> idDoc;
        std::string message;
    };
    // Both helpers take the document by value and return the changed copy, so each case builds its
    // own bad invoice from a fresh one.
    const auto with = [](json doc, const std::string& member, json value) {
        doc[member] = std::move(value);
        return doc;
    };
    const auto without = [](json doc, const std::string& member) {
        doc.erase(member);
        return doc;
    };
    // idDoc is empty where the id itself cannot be read, so the error row must carry a null
    // id_doc. 3000000000 is above 2147483647, the largest 32-bit signed integer, and is refused
    // like text. Element positions in messages count from 1.
    const std::vector<Case> cases = {
        {"no id", [&] { return without(invoice(0, "B-1"), "id"); }, std::nullopt, "lipseste campul \"id\""},
        {"id not a number", [&] { return with(invoice(0, "B-1"), "id", "abc"); }, std::nullopt,
         "campul \"id\" are o valoare incorecta: \"abc\""},
        {"id too large", [&] { return with(invoice(0, "B-1"), "id", 3000000000LL); }, std::nullopt,
         "campul \"id\" are o valoare incorecta"},
        {"no number", [&] { return without(invoice(7101, "B-1"), "invoiceNo"); }, 7101,
         "lipseste campul \"invoiceNo\""},
        {"null agency", [&] { return with(invoice(7102, "B-1"), "agencyId", nullptr); }, 7102,
         "lipseste campul \"agencyId\""},
        {"amount text", [&] { return with(invoice(7103, "B-1"), "amount", "12,5"); }, 7103,
         "campul \"amount\" are o valoare incorecta: \"12,5\""},
        {"no such day", [&] { return with(invoice(7104, "B-1"), "invoiceDate", "2025-02-30"); }, 7104,
         "campul \"invoiceDate\" are o valoare incorecta"},
        {"booking with half an adult",
         [&] {
             // The sample's single booking gets a fractional adult count.
             json doc = invoice(7105, "B-1");
             doc["bookings"][0]["adultNo"] = 2.5;
             return doc;
         },
         7105, "elementul 1 din \"bookings\": campul \"adultNo\" are o valoare incorecta: \"2.5\""},
        {"position without id",
         [&] {
             // A second position with no id, so the message names element 2.
             json doc = invoice(7106, "B-1");
             doc["positions"].push_back({{"description", "fara id"}});
             return doc;
         },
         7106, "elementul 2 din \"positions\" nu este un obiect cu \"id\""},
        {"bookings not a list", [&] { return with(invoice(7107, "B-1"), "bookings", "none"); }, 7107,
         "campul \"bookings\" nu este o lista"},
        {"not an object", [] { return json("TRS-1"); }, std::nullopt, "elementul nu este un obiect JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared each round, so the only error row left is the bad document's.
        s.exec("delete from tirsa_ins_doc_err");
        const int good = 7200;
        // The bad invoice comes first and the good one after it. A count of 1 taken shows that a
        // refusal does not stop the rest of the reply.
        EXPECT_EQ(getInvoices(invoices(json::array({c.bad(), invoice(good, "G-1")})).dump()), 1);
        EXPECT_EQ(count("from tirsa_fact where id = " + std::to_string(good)), 1);
        const auto rows = s.rows("select id_doc, tip_doc, err_msg from tirsa_ins_doc_err");
        ASSERT_EQ(rows.size(), 1u);
        // An unreadable id must give a null id_doc, not 0.
        EXPECT_EQ(rows[0].at("id_doc"), c.idDoc ? std::optional(std::to_string(*c.idDoc)) : std::nullopt);
        EXPECT_EQ(rows[0].at("tip_doc"), "Invoice");
        EXPECT_NE(rows[0].at("err_msg")->find(c.message), std::string::npos) << *rows[0].at("err_msg");
        // Where the bad invoice has an id, nothing of it may be stored under that id.
        if (c.idDoc) {
            EXPECT_EQ(count("from tirsa_fact where id = " + std::to_string(*c.idDoc)), 0);
        }
    }

    // Agencies, providers and other documents follow the same rule.
    getAgencies(R"({"agencies": [{"id": 301, "parentId": "Alfa"}, {"name": "fara id"}, {"id": 302}]})");
    // Only 302 of the three agencies is stored: 301's parentId is text, and the middle one has no
    // id.
    EXPECT_EQ(count("from tirsa_agencies where id in (301, 302)"), 1);
    EXPECT_NE(errorOf(*this, 301, "Agency").find("campul \"parentId\" are o valoare incorecta: \"Alfa\""),
              std::string::npos);
    getInvoices(invoices(json::array({invoice(7300, "G-2")})).dump());
    // 9301 names invoice 7399, which was never imported. 9302 points at the just-stored 7300 and
    // is kept. 9303 lacks its number.
    getOtherDoc(json{{"documents", json::array({creditNote(9301, 7399, "R-1", 10), creditNote(9302, 7300, "R-2", 10),
                                                without(creditNote(9303, 7300, "R-3", 10), "documentNo")})}}
                    .dump());
    EXPECT_EQ(count("from tirsa_fact_other_doc where id in (9301, 9302, 9303)"), 1);
    EXPECT_NE(errorOf(*this, 9301, "OtherDocument").find("factura cu id 7399 nu a fost preluata"), std::string::npos);
    EXPECT_NE(errorOf(*this, 9303, "OtherDocument").find("lipseste campul \"documentNo\""), std::string::npos);

    // A document taken again without fault leaves the list.
    getInvoices(invoices(json::array({invoice(7103, "B-1")})).dump());
    // 7103 was refused above for its text amount; a clean copy now removes its row.
    EXPECT_EQ(errorOf(*this, 7103, "Invoice"), "<none>");
}

// The documents of one reply are written together or, when the quick check of the reply finds
// a fault, one by one; both ways must give what taking each document in reply order gives.
// One reply mixes good invoices with every kind of fault, and ids shared in both orders.
TEST_F(ImportFunctions, AMixedReplyStoresTheGoodInvoicesAndListsEachBadOneAsAlone) {
    // Stored first with one position and one booking, so the cleared copy later in the reply shows
    // what null and absent details do.
    getInvoices(invoices(json::array({invoice(7520, "OLD-1")})).dump());  // stored before, with details
    const auto with = [](json doc, const std::string& member, json value) {
        doc[member] = std::move(value);
        return doc;
    };
    json bookingHalfAdult = invoice(7505, "B-5");
    bookingHalfAdult["bookings"][0]["adultNo"] = 2.5;
    json positionWithoutId = invoice(7506, "B-6");
    positionWithoutId["positions"].push_back({{"description", "fara id"}});
    json repeatedPosition = invoice(7507, "B-7");
    // Repeating position id 1 passes the reply checks but breaks tirsa_fact_poz's primary key. Its
    // error is therefore the database's constraint message.
    repeatedPosition["positions"].push_back(repeatedPosition["positions"][0]);
    json positionIdWithFraction = invoice(7508, "B-8");
    // Parsed so the id stays the float 2.0 rather than the integer 2; it is refused like any
    // fraction.
    positionIdWithFraction["positions"][0]["id"] = json::parse("2.0");
    json invoiceWithoutNo = invoice(7503, "B-3");
    invoiceWithoutNo.erase("invoiceNo");
    json clearedDetails = invoice(7520, "OLD-1");
    clearedDetails["positions"] = nullptr;  // null: the stored positions go
    clearedDetails.erase("bookings");       // absent: the stored bookings stay

    // Sixteen elements in reply order. getInvoices must give what taking each one alone, in this
    // order, would give.
    const json reply = invoices(json::array({
        invoice(7501, "G-1"),
        with(invoice(7502, "B-2"), "amount", "12,5"),
        invoiceWithoutNo,
        with(invoice(7504, "B-4"), "invoiceDate", "2025-02-30"),
        bookingHalfAdult,
        positionWithoutId,
        repeatedPosition,
        positionIdWithFraction,
        with(invoice(0, "G-9"), "id", "7509"),           // an id written as text is read as a number
        with(invoice(7510, "D-1"), "remarks", "first"),  // a shared id: the first good, the second bad
        with(invoice(7510, "D-2"), "amount", "x"),
        with(invoice(7511, "D-3"), "amount", "x"),       // and the other way round
        with(invoice(7511, "D-4"), "remarks", "second"),
        json("TRS-1"),
        clearedDetails,
        invoice(7512, "G-12"),
    }));
    // Worked count: 7501, 7509, 7510 (D-1), 7511 (D-4), 7512 and 7520 are taken. The other ten
    // elements are refused.
    EXPECT_EQ(getInvoices(reply.dump()), 6);

    // 7510 keeps D-1 and its remarks despite the later bad D-2, and 7511 ends as D-4 after the bad
    // D-3.
    EXPECT_EQ(scalar("select string_agg(id || ':' || invoice_no || ':' || coalesce(remarks, '-'), ',' order by id) "
                     "from tirsa_fact where id between 7500 and 7599"),
              "7501:G-1:-,7509:G-9:-,7510:D-1:first,7511:D-4:second,7512:G-12:-,7520:OLD-1:-");
    // Setting positions to null removed 7520's stored position; leaving bookings out kept its one
    // booking.
    EXPECT_EQ(count("from tirsa_fact_poz where invoice_id = 7520"), 0);
    EXPECT_EQ(count("from tirsa_fact_booking where invoice_id = 7520"), 1);
    // One position each for the five new good invoices.
    EXPECT_EQ(count("from tirsa_fact_poz where invoice_id in (7501, 7509, 7510, 7511, 7512)"), 5);

    struct Expected {
        std::optional<int> idDoc;
        std::string message;
    };
    // In id order with the null id first. 7511 has no row, since the good D-4 after D-3 clears it,
    // while 7510 keeps D-2's row because that bad copy came after D-1. 7507's row is matched only
    // by the constraint name.
    const std::vector<Expected> expected = {
        {std::nullopt, "Factura - (id -): elementul nu este un obiect JSON"},
        {7502, "Factura \"B-2\" (id 7502): campul \"amount\" are o valoare incorecta: \"12,5\""},
        {7503, "Factura - (id 7503): lipseste campul \"invoiceNo\""},
        {7504, "Factura \"B-4\" (id 7504): campul \"invoiceDate\" are o valoare incorecta: \"2025-02-30\""},
        {7505, "Factura \"B-5\" (id 7505): elementul 1 din \"bookings\": campul \"adultNo\" are o valoare incorecta: "
               "\"2.5\""},
        {7506, "Factura \"B-6\" (id 7506): elementul 2 din \"positions\" nu este un obiect cu \"id\""},
        {7507, "tirsa_fact_poz_pkey"},
        {7508, "Factura \"B-8\" (id 7508): elementul 1 din \"positions\": campul \"id\" are o valoare incorecta: "
               "\"2.0\""},
        {7510, "Factura \"D-2\" (id 7510): campul \"amount\" are o valoare incorecta: \"x\""},
    };
    const auto rows = s.rows("select id_doc, tip_doc, err_msg from tirsa_ins_doc_err "
                             "where id_doc is null or id_doc between 7500 and 7599 order by id_doc nulls first");
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t k = 0; k < rows.size(); ++k) {
        SCOPED_TRACE(*rows[k].at("err_msg"));
        EXPECT_EQ(rows[k].at("id_doc"), expected[k].idDoc ? std::optional(std::to_string(*expected[k].idDoc))
                                                           : std::nullopt);
        EXPECT_EQ(rows[k].at("tip_doc"), "Invoice");
        EXPECT_NE(rows[k].at("err_msg")->find(expected[k].message), std::string::npos);
    }

    // A user name longer than the invoices' column fails each invoice on its own.
    EXPECT_EQ(getInvoices(invoices(json::array({invoice(7530, "U-1"), invoice(7531, "U-2")})).dump(),
                          std::string(51, 'u')),
              0);
    // A 51-character user exceeds the invoices' character varying(50) column, so the database
    // refuses each invoice and none is counted as taken. The second invoice's error row names the
    // column type.
    EXPECT_NE(errorOf(*this, 7531, "Invoice").find("character varying(50)"), std::string::npos);
}

// Should writing the documents together fail after all, every document of the reply is taken
// one by one: the one at fault is listed with the reason, the others are stored and written.
TEST_F(ImportFunctions, WhenWritingTogetherFailsEachDocumentIsTakenAlone) {
    // Triggers make the database refuse one booking insert (invoice 7602) and one document insert
    // (number G-3), faults the reply checks cannot foresee.
    s.exec("create function refuz_rezervare() returns trigger language plpgsql as $$ begin "
           "if new.invoice_id = 7602 then raise exception 'rezervare refuzata'; end if; return new; end $$");
    s.exec("create trigger refuz_rezervare before insert on tirsa_fact_booking for each row "
           "execute function refuz_rezervare()");
    s.exec("create function refuz_document() returns trigger language plpgsql as $$ begin "
           "if new.nr_doc = 'G-3' then raise exception 'document refuzat'; end if; return new; end $$");
    s.exec("create trigger refuz_document before insert on doc_com for each row execute function refuz_document()");

    // 7602's refused booking makes writing together fail. Taken one by one, 7601 and 7603 are
    // stored, giving a count of 2.
    EXPECT_EQ(getInvoices(invoices(json::array({invoice(7601, "G-1"), invoice(7602, "G-2"), invoice(7603, "G-3")}))
                              .dump()),
              2);
    EXPECT_EQ(count("from tirsa_fact where id between 7601 and 7603"), 2);
    // 7602 leaves nothing behind, not even positions.
    EXPECT_EQ(count("from tirsa_fact_poz where invoice_id = 7602"), 0);
    EXPECT_EQ(errorOf(*this, 7602, "Invoice"), "Factura \"G-2\" (id 7602): rezervare refuzata");

    // Only 7601's document is written. G-3's refusal is listed under FactCI, while 7601 has no
    // error row.
    EXPECT_EQ(scrieFactC(), 1);
    EXPECT_EQ(count("from doc_com where tirsa_fact_id between 7601 and 7603"), 1);
    EXPECT_EQ(errorOf(*this, 7603, "FactCI"), "Factura \"G-3\" (id 7603): document refuzat");
    EXPECT_EQ(errorOf(*this, 7601, "FactCI"), "<none>");
}

// An invoice that cannot become a document yet is listed and tried again at every import;
// a credit note waits for its invoice's document.
TEST_F(ImportFunctions, AnInvoiceWithoutPartnerWaitsAndIsWrittenOnceThePartnerExists) {
    // The sample agencies include 108, which no partener row names.
    getAgencies(sampleReply("agencies.json").dump());  // 108 "Alfa Nord" has no partner
    // A USD invoice without exchangeRate: its document waits, and the error names the missing USD
    // rate.
    json unknownRate = invoice(7403, "W-3");
    unknownRate["currency"] = "USD";
    unknownRate.erase("exchangeRate");
    // All four invoices are stored, but none can become a document: agency 108 lacks a partner,
    // agency 199 was never imported, USD has no rate, and "W-4-LONGER-THAN-15" has 18 characters
    // against a limit of 15.
    getInvoices(invoices(json::array({invoice(7401, "W-1", 108), invoice(7402, "W-2", 199), unknownRate,
                                      invoice(7404, "W-4-LONGER-THAN-15")}))
                    .dump());
    // The credit note's document waits for invoice 7401's document.
    getOtherDoc(json{{"documents", json::array({creditNote(9401, 7401, "W-1R", 50)})}}.dump());
    EXPECT_EQ(scrieFactC(), 0);
    EXPECT_EQ(scrieFactCRosu(), 0);

    EXPECT_NE(errorOf(*this, 7401, "FactCI").find("Agentia 108 nu are partener asociat (partener.tirsa_agency_id)"),
              std::string::npos);
    EXPECT_NE(errorOf(*this, 7402, "FactCI").find("agentia 199 nu a fost preluata"), std::string::npos);
    EXPECT_NE(errorOf(*this, 7403, "FactCI").find("cursul de schimb al monedei USD lipseste"), std::string::npos);
    EXPECT_NE(errorOf(*this, 7404, "FactCI").find("numarul facturii are peste 15 caractere"), std::string::npos);
    EXPECT_NE(errorOf(*this, 9401, "FactCI rosu").find("factura cu id 7401 nu are document scris"), std::string::npos);
    EXPECT_EQ(count("from doc_com where tirsa_fact_id between 7400 and 7499"), 0);

    // Tried again: still one error each, not two.
    scrieFactC();
    // The retry replaces the error row rather than adding one.
    EXPECT_EQ(count("from tirsa_ins_doc_err where id_doc = 7401"), 1);

    // Naming agency 108 in partener lets 7401 and its credit note be written. The other three
    // invoices still wait, so each writer counts 1.
    s.exec("insert into partener (partener, tirsa_agency_id) values ('Alfa Nord SRL', 108)");
    EXPECT_EQ(scrieFactC(), 1);
    EXPECT_EQ(scrieFactCRosu(), 1);
    EXPECT_EQ(errorOf(*this, 7401, "FactCI"), "<none>");
    EXPECT_EQ(errorOf(*this, 9401, "FactCI rosu"), "<none>");
    // The credit note of 50 becomes -50.00 beside the invoice's 500.25, both under the new
    // partner.
    EXPECT_EQ(scalar("select string_agg(partener || ' ' || val_mon, ',' order by val_mon) from doc_com "
                     "where tirsa_fact_id = 7401"),
              "Alfa Nord SRL -50.00,Alfa Nord SRL 500.25");
}

TEST_F(ImportFunctions, ACreditNoteDeletedOnThePlatformLosesItsDocument) {
    importSamples();
    json reply = sampleReply("other-documents.json");
    // With the sample's credit note marked deleted, its document is removed and counted as one by
    // scrieFactCRosu, while the imported record stays.
    reply["documents"][0]["isDeleted"] = true;
    getOtherDoc(reply.dump());
    EXPECT_EQ(scrieFactCRosu(), 1);
    EXPECT_EQ(count("from doc_com where tirsa_other_doc_id = 9101"), 0);
    EXPECT_EQ(count("from tirsa_fact_other_doc where id = 9101"), 1);  // the viewer still shows it
}

TEST_F(ImportFunctions, DeletingAnImportedInvoiceRemovesItsDetailsAndDocuments) {
    importSamples();
    const int docsBefore = count("from doc_com");
    // factSterge returns the number of invoices removed: 1 here, and 0 for id 0 below.
    EXPECT_EQ(factSterge(6001), 1);
    for (const char* table : {"tirsa_fact_poz", "tirsa_fact_booking", "tirsa_fact_purchase", "tirsa_fact_purchase_poz",
                              "tirsa_fact_other_doc"})
        EXPECT_EQ(count(std::string("from ") + table + " where invoice_id = 6001"), 0) << table;
    EXPECT_EQ(count("from tirsa_fact where id = 6001"), 0);
    // The two documents are 6001's own and its credit note's.
    EXPECT_EQ(count("from doc_com"), docsBefore - 2);  // the invoice's and its credit note's
    EXPECT_EQ(count("from com_int where com_int = 'TIRSA-6001'"), 0);
    EXPECT_EQ(count("from tirsa_fact where id = 6002"), 1);
    EXPECT_EQ(factSterge(0), 0);  // the viewer's empty list
}

TEST_F(ImportFunctions, AnInvoiceWithCollectionsIsNotDeleted) {
    importSamples();
    // Each round clears the previous round's collection, then puts one on either the invoice's
    // document or its credit note's, so each alone must block the delete.
    for (const char* collected : {"tirsa_other_doc_id is null", "tirsa_other_doc_id = 9101"}) {
        SCOPED_TRACE(collected);
        s.exec("delete from incasare where doc_com_id in (select id from doc_com where tirsa_fact_id = 6001)");
        s.exec(std::string("insert into incasare (doc_com_id, val_mon) select id, 10 from doc_com "
                           "where tirsa_fact_id = 6001 and ") +
               collected);
        // Taken after the collection is in place, so the check covers only what the refused delete
        // leaves.
        const auto before = snapshot();
        try {
            factSterge(6001);
            ADD_FAILURE() << "deleted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("Factura TRS-2001 (id 6001) are incasari si nu poate fi stearsa"),
                      std::string::npos)
                << e.what();
        }
        EXPECT_EQ(snapshot(), before);
    }
}

// An invoice the platform changed keeps its credit notes and its collections in order: its
// credit notes follow it to another partner; a change of currency while it, or a credit note of
// it, has money in the old currency becomes its error row and leaves everything as it was.
TEST_F(ImportFunctions, AChangedInvoiceTakesItsCreditNotesAlongOrIsRefused) {
    struct Case {
        std::string what;
        std::string change;    // of the stored invoice, as a new reply would make it
        std::string documents; // the invoice's documents afterwards
        std::string error;     // its error row afterwards
    };
    const std::string kept = "TRS-1015|O'Brien Travel Ltd|EUR|620.00,TRS-1015R|O'Brien Travel Ltd|EUR|-120.00";
    // Template invoice 5015 has an EUR credit note. A new partner moves both documents along. A
    // currency change is refused because of that credit note, even together with a partner change,
    // and then nothing moves. Lower-case 'ron' is reported as RON.
    const Case cases[] = {
        {"another partner", "update tirsa_fact set agency_id = 105 where id = 5015",
         "TRS-1015|Gamma Travel SRL|EUR|620.00,TRS-1015R|Gamma Travel SRL|EUR|-120.00", "<none>"},
        {"another currency with a credit note", "update tirsa_fact set currency = 'RON' where id = 5015", kept,
         "Factura \"TRS-1015\" (id 5015): moneda documentului nu poate deveni RON: documentul are incasari sau "
         "stornari in EUR"},
        {"another partner and currency", "update tirsa_fact set agency_id = 105, currency = 'ron' where id = 5015", kept,
         "Factura \"TRS-1015\" (id 5015): moneda documentului nu poate deveni RON: documentul are incasari sau "
         "stornari in EUR"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own copy of the company template, so one case's changes never reach
        // the next; the fixture's database is not used here.
        testsupport::TestDatabase copy(testsupport::Template::Company);
        ImportDb d(copy.conninfo());
        // The stored invoice is edited directly, as a new reply would change it, before both
        // writers run.
        d.s.exec(c.change);
        d.scrieFactC();
        d.scrieFactCRosu();
        EXPECT_EQ(d.scalar("select string_agg(concat_ws('|', nr_doc, partener, moneda, val_mon), ',' order by id) "
                           "from doc_com where tirsa_fact_id = 5015"),
                  c.documents);
        EXPECT_EQ(errorOf(d, 5015, "FactCI"), c.error);
        // The check from RestReference.h must still pass after each case.
        dbtest::ExpectViewMatchesReference(d.s);
    }
}

TEST_F(ImportFunctions, AnInvoiceWithCollectionsKeepsItsCurrency) {
    // 5002 has money collected in EUR, so turning it to RON is refused and its document keeps EUR
    // 850.50.
    s.exec("update tirsa_fact set currency = 'RON' where id = 5002");
    scrieFactC();
    EXPECT_EQ(scalar("select concat_ws('|', moneda, val_mon) from doc_com where tirsa_fact_id = 5002"), "EUR|850.50");
    EXPECT_EQ(errorOf(*this, 5002, "FactCI"),
              "Factura \"TRS-1002\" (id 5002): moneda documentului nu poate deveni RON: documentul are incasari sau "
              "stornari in EUR");
    // Mended on the platform: the next import writes it and its error goes.
    s.exec("update tirsa_fact set currency = 'EUR', amount = 900 where id = 5002");
    // Back in EUR with a new amount, the document is rewritten (count 1) and its error row
    // removed.
    EXPECT_EQ(scrieFactC(), 1);
    EXPECT_EQ(errorOf(*this, 5002, "FactCI"), "<none>");
    dbtest::ExpectViewMatchesReference(s);
}

}  // namespace
