// Import runs of several workstations on one company database at the same time, and replies
// with a document whose text the database cannot store: the runs queue in the database, a
// document another run wrote is no error, stale error rows go, and one bad document costs
// only itself.
#include "import/ImportDb.h"

#include <gtest/gtest.h>

#include <chrono>
#include <exception>
#include <thread>

using nlohmann::json;
using namespace importtest;

namespace {

// An invoice of the reply layout; agency 108 has no partner, so its document is refused.
json invoice(int id, int agency = 101, const std::string& no = "") {
    return json{{"id", id},
                {"invoiceDate", "2025-03-10T00:00:00"},
                {"dueDate", "2025-04-09"},
                {"invoiceNo", no.empty() ? "OV-" + std::to_string(id) : no},
                {"amount", 100 + id % 100},
                {"currency", "EUR"},
                {"exchangeRate", 4.97},
                {"agencyId", agency},
                {"positions", json::array({{{"id", 1}, {"description", "Cazare"}, {"amount", 100 + id % 100}}})},
                {"bookings", json::array({{{"id", 1}, {"agencyId", agency}, {"startDate", "2025-06-01"},
                                           {"endDate", "2025-06-08"}, {"countryName", "Grecia"}}})}};
}

// Forty invoices, every tenth for the agency without a partner.
std::string invoicesReply() {
    json list = json::array();
    for (int id = 7001; id <= 7040; ++id) list.push_back(invoice(id, id % 10 == 0 ? 108 : 101));
    return json{{"invoices", list}}.dump();
}

std::string agenciesReply() { return sampleReply("agencies.json").dump(); }

// One run as the program makes it, with the replies above.
void run(ImportDb& d) {
    d.getAgencies(agenciesReply());
    d.getProviders(sampleReply("providers.json").dump());
    d.getInvoices(invoicesReply());
    d.scrieFactC();
}

// Everything the import keeps, as text: the rows counted per table and the error list.
std::string outcome(const ImportDb& d) {
    std::string text;
    for (const auto& [table, rows] : d.snapshot()) text += table + "=" + std::to_string(rows) + " ";
    return text + "| " +
           d.scalar("select coalesce(string_agg(concat_ws(':', id_doc, tip_doc, err_msg), ' ' "
                    "order by tip_doc, id_doc, err_msg), '') from tirsa_ins_doc_err");
}

std::string backendPid(const ImportDb& d) { return d.scalar("select pg_backend_pid()"); }

// Whether the session waits for a lock (within a few seconds).
bool waitsForALock(const ImportDb& observer, const std::string& pid) {
    for (int i = 0; i < 250; ++i) {
        if (observer.scalar("select count(*) from pg_stat_activity where pid = " + pid + " and wait_event_type = 'Lock'") == "1")
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

class OverlappingImports : public testing::Test {
protected:
    testsupport::TestDatabase db{testsupport::Template::Company};
    ImportDb first{db.conninfo()};
    ImportDb second{db.conninfo()};
    ImportDb observer{db.conninfo()};

    // What one run alone leaves, on a copy of its own.
    static std::string aloneOutcome() {
        testsupport::TestDatabase alone(testsupport::Template::Company);
        ImportDb d(alone.conninfo());
        run(d);
        return outcome(d);
    }

    // Runs `action` on `second` in a thread while `first` holds an open transaction in which
    // it did `held`; returns once both are done. The second must queue behind the first.
    void overlap(const std::function<void(ImportDb&)>& held, const std::function<void(ImportDb&)>& action) {
        first.s.exec("begin");
        held(first);
        const std::string pid = backendPid(second);
        std::exception_ptr failure;
        std::thread other([&] {
            try {
                action(second);
            } catch (...) {
                failure = std::current_exception();
            }
        });
        const bool queued = waitsForALock(observer, pid);
        first.s.exec("commit");
        other.join();
        EXPECT_TRUE(queued) << "the second run did not wait for the first";
        if (failure) {
            try {
                std::rethrow_exception(failure);
            } catch (const std::exception& e) {
                ADD_FAILURE() << "the second run failed: " << e.what();
            }
        }
    }
};

TEST_F(OverlappingImports, ASecondRunQueuesAndFindsTheDocumentsOfTheFirstWritten) {
    first.getAgencies(agenciesReply());
    first.getProviders(sampleReply("providers.json").dump());
    first.getInvoices(invoicesReply());
    overlap([](ImportDb& d) { d.scrieFactC(); }, [](ImportDb& d) { d.scrieFactC(); });
    EXPECT_EQ(outcome(observer), aloneOutcome());
    EXPECT_EQ(observer.count("from doc_com where tirsa_fact_id between 7001 and 7040"), 36);
    EXPECT_EQ(observer.count("from tirsa_ins_doc_err where tip_doc = 'FactCI'"), 4);
}

TEST_F(OverlappingImports, TheSameBadDocumentFromTwoRunsKeepsOneErrorRow) {
    json reply = sampleReply("agencies.json");
    json bad = reply["agencies"][1];
    bad["id"] = 150;
    bad["parentId"] = "not a number";
    reply["agencies"].push_back(bad);
    const std::string body = reply.dump();
    overlap([&](ImportDb& d) { d.getAgencies(body); }, [&](ImportDb& d) { d.getAgencies(body); });
    EXPECT_EQ(observer.count("from tirsa_ins_doc_err where id_doc = 150 and tip_doc = 'Agency'"), 1);
    EXPECT_EQ(observer.count("from tirsa_agencies where id = 150"), 0);
    EXPECT_EQ(observer.count("from tirsa_agencies where id in (100, 101, 108)"), 3);
}

TEST_F(OverlappingImports, WholeRunsFromTwoWorkstationsAtOnceLeaveWhatOneRunLeaves) {
    std::exception_ptr failures[2];
    std::thread runs[2];
    ImportDb* sessions[2] = {&first, &second};
    for (int i = 0; i < 2; ++i)
        runs[i] = std::thread([&, i] {
            try {
                for (int round = 0; round < 3; ++round) run(*sessions[i]);
            } catch (...) {
                failures[i] = std::current_exception();
            }
        });
    for (std::thread& t : runs) t.join();
    for (const std::exception_ptr& f : failures)
        if (f) {
            try {
                std::rethrow_exception(f);
            } catch (const std::exception& e) {
                ADD_FAILURE() << e.what();
            }
        }
    EXPECT_EQ(outcome(observer), aloneOutcome());
}

TEST_F(OverlappingImports, AnErrorRowOfADocumentNowWrittenGoesAtTheNextRun) {
    run(first);
    // What an earlier, overlapping run recorded for invoices that were in fact written.
    observer.s.exec("insert into tirsa_ins_doc_err (id_doc, tip_doc, err_msg) values "
                    "(7001, 'FactCI', 'duplicate key value violates unique constraint'), "
                    "(7002, 'Invoice', 'old failure')");
    run(second);
    EXPECT_EQ(observer.count("from tirsa_ins_doc_err where id_doc in (7001, 7002)"), 0);
    EXPECT_EQ(outcome(observer), aloneOutcome());
}

// A document holding text the database cannot store (the NUL character) becomes that
// document's error row; the documents beside it are stored.
TEST(UnstorableText, OneDocumentWithANulCharacterIsRefusedAloneAndTheRestIsStored) {
    testsupport::TestDatabase db(testsupport::Template::Company);
    ImportDb d(db.conninfo());
    json agencies = sampleReply("agencies.json");
    json bad = agencies["agencies"][1];
    bad["id"] = 151;
    bad["name"] = std::string("Nul\0here", 8);
    json good = agencies["agencies"][1];
    good["id"] = 152;
    agencies["agencies"].push_back(bad);
    agencies["agencies"].push_back(good);
    d.getAgencies(agencies.dump());
    EXPECT_EQ(d.count("from tirsa_agencies where id in (100, 101, 108, 152)"), 4);
    EXPECT_EQ(d.count("from tirsa_agencies where id = 151"), 0);
    EXPECT_EQ(d.count("from tirsa_ins_doc_err where id_doc = 151 and tip_doc = 'Agency'"), 1);

    d.getProviders(sampleReply("providers.json").dump());
    json invoices = json{{"invoices", json::array({invoice(7101), invoice(7102, 101, std::string("OV-\0-7102", 9)),
                                                   invoice(7103)})}};
    d.getInvoices(invoices.dump());
    d.scrieFactC();
    EXPECT_EQ(d.count("from tirsa_fact where id in (7101, 7103)"), 2);
    EXPECT_EQ(d.count("from tirsa_fact where id = 7102"), 0);
    EXPECT_EQ(d.count("from tirsa_ins_doc_err where id_doc = 7102 and tip_doc = 'Invoice'"), 1);
    EXPECT_EQ(d.count("from doc_com where tirsa_fact_id in (7101, 7103)"), 2);
    // Its message names the fault; fixed on the platform, the document is taken next time.
    EXPECT_NE(d.scalar("select err_msg from tirsa_ins_doc_err where id_doc = 7102"), "<null>");
    invoices["invoices"][1]["invoiceNo"] = "OV-7102";
    d.getInvoices(invoices.dump());
    EXPECT_EQ(d.count("from tirsa_fact where id = 7102"), 1);
    EXPECT_EQ(d.count("from tirsa_ins_doc_err where id_doc = 7102"), 0);
}

}  // namespace
