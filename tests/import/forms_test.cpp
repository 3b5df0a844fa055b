// The import window and the viewer on a company database copy and the platform stand-in:
// a whole run and what it shows, a run repeated, a failure at each step, the start-date
// check, the last invoices reply, the error list and "Sync TirsaFact", the viewer's
// master-detail lists and its delete.
#include "database/QueryCatalog.h"
#include "import/ImportDb.h"
#include "import/ImportFixture.h"

#include "import/u_dmTirsa.h"
#include "import/u_fCorvanta.h"
#include "import/u_fTirsaFact.h"
#include "import/u_frmProcTirsa.h"
#include "shell/u_dmCon.h"
#include "shell/u_fCorvanta_Menu.h"

#include "platform/vcl/TApplication.h"

#include <QTimer>
#include <QtTest/QTest>

#include <set>

using namespace importtest;
using corvanta::standin::CannedReply;

namespace {

const QStringList kAllSteps = {"S-au preluat agentiile", "S-au preluat furnizorii", "S-au preluat facturile",
                               "S-au preluat facturile in rosu"};

class ImportWindow : public ImportTest {
public:
    void SetUp() override {
        ImportTest::SetUp();
        dmTirsa->dsConfigTirsa->Open();  // as the main window does after the login
    }

    // Shows the import window and presses "Preluare documente" as the user would.
    void runImport() {
        fCorvanta->Show();
        QTest::mouseClick(fCorvanta->ButtonPreluareDoc, Qt::LeftButton);
    }
    QStringList memoLines() const { return fCorvanta->Memo2->Lines()->toStringList(); }
    QStringList errorBoxes() const {
        QStringList texts;
        for (const ErrorBox& e : errors) texts << e.text;
        return texts;
    }
    std::map<std::string, int> snapshot() const {
        std::map<std::string, int> counts;
        for (const char* table : {"tirsa_agencies", "tirsa_providers", "tirsa_fact", "tirsa_fact_poz",
                                  "tirsa_fact_booking", "tirsa_fact_purchase", "tirsa_fact_purchase_poz",
                                  "tirsa_fact_other_doc", "tirsa_ins_doc_err", "doc_com", "com_int"})
            counts[table] = count(std::string("from ") + table);
        return counts;
    }
};

TEST_F(ImportWindow, ARunImportsTheRangeShowsItAndARepeatDoublesNothing) {
    dbtest::Session s(db->conninfo());
    const auto partnersQuery = dbtest::CatalogQuery("fTirsaRestInc_dsPartRestInc").sql();
    const auto partnersBefore = s.rows(partnersQuery);

    fCorvanta->Show();
    EXPECT_EQ(fCorvanta->cxDateEditDataIncep->Date(), day(-7));  // the sample's last import
    EXPECT_EQ(fCorvanta->cxDateEditDataSf->Date(), day());
    EXPECT_FALSE(fCorvanta->dsTirsaInsDocErr->Active());  // not loaded by showing the window
    runImport();

    EXPECT_TRUE(errors.empty()) << errorBoxes().join('\n').toStdString();
    EXPECT_EQ(memoLines(), kAllSteps);
    EXPECT_EQ(sql("select string_agg(id::text, ',' order by id) from tirsa_fact where id > 6000"),
              "6101,6102,6103,6104,6105");  // 6090 lies before the range

    // The error list: the sample's old row and the invoice of an agency without partner.
    ASSERT_TRUE(fCorvanta->dsTirsaInsDocErr->Active());
    EXPECT_EQ(fCorvanta->cxGrid1DBTableView1->DataController()->RecordCount(), 2);
    EXPECT_EQ(fCorvanta->dsTirsaInsDocErrid_doc->AsInteger(), 5099);  // ordered by id_doc
    fCorvanta->cxGrid1DBTableView1->DataController()->ChangeFocusedRecordIndex(1);
    EXPECT_EQ(fCorvanta->dsTirsaInsDocErrtip_doc->AsString(), QStringLiteral("FactCI"));
    EXPECT_TRUE(fCorvanta->dsTirsaInsDocErrerr_msg->AsString().contains(QStringLiteral("Agentia 108")));

    // "Sync TirsaFact" opens the viewer on that invoice.
    QTest::mouseClick(fCorvanta->Button1, Qt::LeftButton);
    EXPECT_TRUE(fTirsaFact->isVisible());
    EXPECT_EQ(fTirsaFact->dsTirsaFactid->AsInteger(), 6104);
    EXPECT_EQ(fTirsaFact->dsTirsaFactBooking->RecordCount(), 1);

    // The receivables screen sees the documents.
    const auto partnersAfter = s.rows(partnersQuery);
    const auto amount = [](const std::vector<dbtest::Row>& rows, const std::string& partner) {
        for (const auto& r : rows)
            if (r.at("partener") == partner) return std::stod(r.at("rest_echiv_eur").value_or("0"));
        return 0.0;
    };
    EXPECT_DOUBLE_EQ(amount(partnersAfter, "Beta Voiaj SRL") - amount(partnersBefore, "Beta Voiaj SRL"), 990.0);
    EXPECT_DOUBLE_EQ(amount(partnersAfter, "Agentia Alfa SRL") - amount(partnersBefore, "Agentia Alfa SRL"), 1300.0);

    // The same range again: nothing stored or written twice.
    const auto once = snapshot();
    runImport();
    EXPECT_EQ(memoLines(), kAllSteps);
    EXPECT_EQ(snapshot(), once);
    EXPECT_EQ(platform->requests("api/GetToken").size(), 2u);  // a new token for each run
}

// A failure stops the run at its step: the steps before it keep what they stored and their
// progress lines, the error list stays closed, and no document is half written.
struct StepFailure {
    std::string name;
    std::string resource;
    CannedReply reply;
    QString message;        // the start of the error box's text
    QStringList progress;   // memo lines left
    bool agenciesStored;
    bool invoicesStored;
};
void PrintTo(const StepFailure& f, std::ostream* out) { *out << f.name; }

class ImportStepFailure : public ImportWindow, public testing::WithParamInterface<StepFailure> {};

CannedReply canned(int status, std::string body) {
    CannedReply r;
    r.status = status;
    r.body = std::move(body);
    return r;
}

TEST_P(ImportStepFailure, StopsTheRunAndKeepsWhatEarlierStepsStored) {
    const StepFailure& f = GetParam();
    runImport();  // a complete run first: the error list is open
    ASSERT_TRUE(fCorvanta->dsTirsaInsDocErr->Active());
    db->exec("delete from doc_com where tirsa_fact_id > 6000; delete from tirsa_fact where id > 6000; "
             "delete from tirsa_agencies where id = 108");

    platform->setReply(f.resource, f.reply);
    runImport();

    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].text.startsWith(f.message)) << errors[0].text.left(300).toStdString();
    EXPECT_EQ(errors[0].caption, QStringLiteral("Corvanta"));
    EXPECT_EQ(memoLines(), f.progress);
    EXPECT_FALSE(fCorvanta->dsTirsaInsDocErr->Active());
    EXPECT_EQ(fCorvanta->cxGrid1DBTableView1->DataController()->RecordCount(), 0);
    EXPECT_EQ(count("from tirsa_agencies where id = 108"), f.agenciesStored ? 1 : 0);
    EXPECT_EQ(count("from tirsa_fact where id > 6000"), f.invoicesStored ? 5 : 0);
    // Every stored invoice of an agency with a partner has its document, whole.
    EXPECT_EQ(count("from tirsa_fact f join partener p on p.tirsa_agency_id = f.agency_id "
                    "left join doc_com d on d.tirsa_fact_id = f.id and d.tirsa_other_doc_id is null "
                    "where f.id > 6000 and (d.id is null or d.val_mon <> round(f.amount, 2))"),
              0);
    EXPECT_FALSE(fCorvanta->importRunning());
}

const QStringList kNone;

INSTANTIATE_TEST_SUITE_P(
    Steps, ImportStepFailure,
    testing::Values(
        StepFailure{"token", "api/GetToken", canned(401, "{}"), "Error Message, StatusCode = 401", kNone, false,
                    false},
        StepFailure{"agencies", "api/GetAgencies", canned(200, "<html>maintenance</html>"),
                    "o_corvanta_get_agencies: raspunsul nu este JSON valid", kNone, false, false},
        StepFailure{"providers", "api/GetProviders", canned(404, "gone"),
                    "StatusCode = 404, StatusText = Not Found, Content = gone", kAllSteps.mid(0, 1), true, false},
        StepFailure{"invoices", "api/GetInvoices", canned(200, R"({"invoices": {}})"),
                    "o_corvanta_get_invoices: raspunsul nu are forma asteptata", kAllSteps.mid(0, 2), true, false},
        StepFailure{"other documents", "api/GetOtherDocuments", canned(503, "busy"), "", kAllSteps.mid(0, 3), true,
                    true}),
    [](const testing::TestParamInfo<StepFailure>& info) {
        std::string name;
        for (char ch : info.param.name) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

TEST_F(ImportWindow, TheStartDateMayNotComeBeforeTheFirstImportDate) {
    db->exec("update config_tirsa set data_incep_import_fact = current_date - 10");
    dmTirsa->dsConfigTirsa->Refresh();
    fCorvanta->Show();
    const QString refused = QStringLiteral("Data de inceput trebuie sa fie >= ") + DateToStr(day(-10)) + '.';
    struct Case {
        const char* name;
        TDateTime start;
        bool runs;
    };
    for (const Case& c : {Case{"the first import date", day(-10), true}, Case{"one day earlier", day(-11), false},
                          Case{"empty", NullDate, false}}) {
        SCOPED_TRACE(c.name);
        errors.clear();
        platform->clearRequests();
        fCorvanta->Memo2->SetText(QStringLiteral("before"));
        fCorvanta->cxDateEditDataIncep->SetDate(c.start);
        QTest::mouseClick(fCorvanta->ButtonPreluareDoc, Qt::LeftButton);
        if (c.runs) {
            EXPECT_TRUE(errors.empty());
            EXPECT_EQ(platform->requests("api/GetInvoices").at(0).form.at("StartDate"), dayText(-10) + "T00:00:00");
        } else {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0].text, refused);
            EXPECT_TRUE(platform->requests().empty());
            EXPECT_EQ(fCorvanta->Memo2->Text(), QStringLiteral("before"));
        }
    }
}

TEST_F(ImportWindow, AnEmptyLastImportDatePresetsTheNullDayOfTheCalendar) {
    db->exec("update config_tirsa set data_ultim_import_fact = null");
    dmTirsa->dsConfigTirsa->Refresh();
    fCorvanta->Show();
    EXPECT_EQ(fCorvanta->cxDateEditDataIncep->Date(), TDateTime(0));
}

TEST_F(ImportWindow, VeziJsonFactShowsTheLastAcceptedInvoicesReply) {
    fCorvanta->Show();
    fCorvanta->Memo2->SetText(QStringLiteral("old text"));
    QTest::mouseClick(fCorvanta->Button2, Qt::LeftButton);
    EXPECT_EQ(fCorvanta->Memo2->Text(), QString());  // nothing received yet

    runImport();
    QTest::mouseClick(fCorvanta->Button2, Qt::LeftButton);
    EXPECT_FALSE(frmProcTirsa->vJsonFact.isEmpty());
    EXPECT_EQ(fCorvanta->Memo2->Text(), frmProcTirsa->vJsonFact);
}

// The window answers during the run's message pauses: a second press then is refused, the
// error list is closed, and a date changed then counts for the dated calls that follow.
TEST_F(ImportWindow, DuringARunASecondPressDoesNothing) {
    fCorvanta->Show();
    bool checkedInPause = false;
    QTimer::singleShot(0, [&] {
        checkedInPause = true;
        EXPECT_TRUE(fCorvanta->importRunning());
        EXPECT_FALSE(fCorvanta->dsTirsaInsDocErr->Active());
        QTest::mouseClick(fCorvanta->ButtonPreluareDoc, Qt::LeftButton);
        fCorvanta->cxDateEditDataSf->SetDate(day(-1));
    });
    QTest::mouseClick(fCorvanta->ButtonPreluareDoc, Qt::LeftButton);
    EXPECT_TRUE(checkedInPause);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(platform->requests("api/GetToken").size(), 1u);
    EXPECT_EQ(platform->requests("api/GetInvoices").size(), 1u);
    EXPECT_EQ(platform->requests("api/GetInvoices").at(0).form.at("EndDate"), dayText(-1) + "T00:00:00");
    EXPECT_EQ(memoLines(), kAllSteps);
    EXPECT_TRUE(fCorvanta->dsTirsaInsDocErr->Active());
    EXPECT_FALSE(fCorvanta->importRunning());
}

// The main window's two import buttons show the import window and the viewer.
class MenuButtons : public ImportTest {
public:
    void createForms() override {
        Application->CreateForm(dmCon);
        Application->CreateForm(fCorvanta_Menu);
        Application->CreateForm(fCorvanta);
        Application->CreateForm(fTirsaFact);
        Application->CreateForm(frmProcTirsa);
        Application->CreateForm(dmTirsa);
    }
};

TEST_F(MenuButtons, ShowTheImportWindowAndTheViewer) {
    dmTirsa->dsConfigTirsa->Open();
    fCorvanta_Menu->ButtonPreluareDocClick();
    EXPECT_TRUE(fCorvanta->isVisible());
    EXPECT_EQ(fCorvanta->cxDateEditDataSf->Date(), day());
    fCorvanta_Menu->ButtonVizualizareDocClick();
    EXPECT_TRUE(fTirsaFact->isVisible());
    EXPECT_TRUE(fTirsaFact->dsTirsaFact->Active());
    EXPECT_TRUE(errors.empty());
}

// The viewer on the sample replies of the import functions: invoice 6001 has two bookings
// (agency 101 of parent 100, provider 201; agency 108 of parent 100, provider 203), a
// purchase with its position and a credit note; 6002's booking is for agency 102, which has
// no parent.
class Viewer : public ImportWindow {
public:
    void SetUp() override {
        ImportWindow::SetUp();
        ImportDb direct(db->conninfo());
        direct.importSamples();
        fTirsaFact->Show();
    }
    int rows(TcxGridDBTableView* view) { return view->DataController()->RecordCount(); }
    QString first(TPgQuery* query, const char* field) { return query->FieldByName(QString::fromLatin1(field)).AsString(); }
};

TEST_F(Viewer, DetailsFollowTheFocusedInvoiceAndBooking) {
    fTirsaFact->dsTirsaFact->Locate(QStringLiteral("id"), QVariantList{6001});
    EXPECT_EQ(rows(fTirsaFact->cxGrid2DBTableView1), 2);
    EXPECT_EQ(rows(fTirsaFact->cxGrid3DBTableView1), 2);
    EXPECT_EQ(rows(fTirsaFact->cxGrid4DBTableView1), 1);
    EXPECT_EQ(rows(fTirsaFact->cxGrid5DBTableView1), 1);
    EXPECT_EQ(rows(fTirsaFact->cxGrid6DBTableView1), 1);

    struct Case {
        int invoice;
        int booking;
        QString agency, parent, provider;  // empty: the list is empty
    };
    for (const Case& c : {Case{6001, 60011, "Alfa", "Grup Alfa", "Hotel Perla"},
                          Case{6001, 60012, "Alfa Nord", "Grup Alfa", "SkyBus Charter"},
                          Case{6002, 60021, "Moldova Tur", "", "SkyBus Charter"},
                          Case{5007, 50071, "Beta Voiaj", "", "SkyBus Charter"}}) {
        SCOPED_TRACE(c.booking);
        fTirsaFact->dsTirsaFact->Locate(QStringLiteral("id"), QVariantList{c.invoice});
        TcxGridDBDataController* bookings = fTirsaFact->cxGrid3DBTableView1->DataController();
        for (int r = 0; r < bookings->RecordCount(); ++r)
            if (bookings->Values(r, fTirsaFact->cxGrid3DBTableView1->GetColumnByFieldName("id")).toInt() == c.booking)
                bookings->ChangeFocusedRecordIndex(r);
        ASSERT_EQ(first(fTirsaFact->dsTirsaFactBooking, "id").toInt(), c.booking);
        EXPECT_EQ(first(fTirsaFact->dsTirsaAgencies, "name"), c.agency);
        EXPECT_EQ(rows(fTirsaFact->cxGridDBTableView1), c.parent.isEmpty() ? 0 : 1);
        EXPECT_EQ(first(fTirsaFact->dsWebAgencySup, "name"), c.parent);
        EXPECT_EQ(first(fTirsaFact->dsTirsaProviders, "provider_name"), c.provider);
    }
}

// The bookings statement waits on a lock held by another session. Whenever the windows paint
// meanwhile, the five lists of the invoice show rows of one invoice: all of the old one while
// the new rows are read, all of the new one from then on (also while the agency and provider
// of the new booking are read).
TEST_F(Viewer, ASlowDetailLoadNeverShowsRowsOfTwoInvoices) {
    ASSERT_TRUE(fTirsaFact->dsTirsaFact->Locate(QStringLiteral("id"), QVariantList{6001}));
    const std::vector<TcxGridDBTableView*> lists = {fTirsaFact->cxGrid2DBTableView1, fTirsaFact->cxGrid3DBTableView1,
                                                    fTirsaFact->cxGrid4DBTableView1, fTirsaFact->cxGrid5DBTableView1,
                                                    fTirsaFact->cxGrid6DBTableView1};
    // The invoice of every row the five lists show ("-" for a row with no value).
    auto shown = [&] {
        std::set<QString> invoices;
        for (TcxGridDBTableView* view : lists) {
            TcxGridDBDataController* dc = view->DataController();
            for (int r = 0; r < dc->RowCount(); ++r) {
                const QVariant id = dc->Values(dc->GetRowInfo(r).RecordIndex, view->GetColumnByFieldName("invoice_id"));
                invoices.insert(id.isNull() ? QStringLiteral("-") : id.toString());
            }
        }
        return invoices;
    };
    ASSERT_EQ(shown(), std::set<QString>{"6001"});

    dbtest::Session holder(db->conninfo());
    holder.exec("begin; lock table tirsa_fact_booking in access exclusive mode");
    std::vector<std::set<QString>> whileHeld, afterwards;  // what the lists showed during the waits
    bool released = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        (released ? afterwards : whileHeld).push_back(shown());
        fTirsaFact->repaint();
        if (released || holder.rows("select 1 from pg_locks where not granted").empty()) return;
        holder.exec("commit");  // the bookings statement is waiting: let it go
        released = true;
    });
    poll.start(20);
    ASSERT_TRUE(fTirsaFact->dsTirsaFact->Locate(QStringLiteral("id"), QVariantList{6002}));
    poll.stop();
    if (!released) holder.exec("commit");

    ASSERT_TRUE(released) << "the bookings statement never waited";
    ASSERT_FALSE(whileHeld.empty());
    for (const auto& invoices : whileHeld) EXPECT_EQ(invoices, std::set<QString>{"6001"});
    // Once the lock goes the old invoice shows until the five lists change together; the agency
    // and provider of the new booking are read after that.
    bool changed = false;
    for (const auto& invoices : afterwards) {
        changed = changed || invoices == std::set<QString>{"6002"};
        EXPECT_EQ(invoices, std::set<QString>{changed ? "6002" : "6001"});
    }
    EXPECT_EQ(shown(), std::set<QString>{"6002"});
    EXPECT_TRUE(errors.empty());
}

TEST_F(Viewer, ShowingItAgainWhileOpenReadsNothingAndAfterClosingReadsAll) {
    const int invoices = fTirsaFact->dsTirsaFact->RecordCount();
    db->exec("insert into tirsa_fact (id, invoice_no) values (6999, 'NOU')");
    fTirsaFact->Show();
    EXPECT_EQ(fTirsaFact->dsTirsaFact->RecordCount(), invoices);
    fTirsaFact->Close();
    fTirsaFact->Show();
    EXPECT_EQ(fTirsaFact->dsTirsaFact->RecordCount(), invoices + 1);
}

TEST_F(Viewer, StergeFactDeletesTheFocusedInvoiceUnlessMoneyWasCollectedOnIt) {
    fTirsaFact->dsTirsaFact->Locate(QStringLiteral("id"), QVariantList{6002});
    const int invoices = fTirsaFact->dsTirsaFact->RecordCount();
    QTest::mouseClick(fTirsaFact->ButtonStergeFact, Qt::LeftButton);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(fTirsaFact->dsTirsaFact->RecordCount(), invoices - 1);
    EXPECT_FALSE(fTirsaFact->dsTirsaFact->Locate(QStringLiteral("id"), QVariantList{6002}));
    EXPECT_EQ(count("from doc_com where tirsa_fact_id = 6002"), 0);

    // TRS-1002 (5002) has a collection.
    ASSERT_TRUE(fTirsaFact->dsTirsaFact->Locate(QStringLiteral("id"), QVariantList{5002}));
    QTest::mouseClick(fTirsaFact->ButtonStergeFact, Qt::LeftButton);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].text.contains(QStringLiteral("Factura TRS-1002 (id 5002) are incasari si nu poate fi stearsa")));
    EXPECT_EQ(fTirsaFact->dsTirsaFact->RecordCount(), invoices - 1);
    EXPECT_EQ(fTirsaFact->dsTirsaFactid->AsInteger(), 5002);
    EXPECT_EQ(count("from tirsa_fact where id = 5002"), 1);
}

TEST_F(Viewer, AnEmptyInvoiceListShowsNineEmptyListsAndDeletesNothing) {
    fTirsaFact->Close();
    db->exec("delete from incasare; delete from doc_com; delete from tirsa_fact");
    fTirsaFact->Show();
    for (TcxGridDBTableView* view :
         {fTirsaFact->cxGrid1DBTableView1, fTirsaFact->cxGrid2DBTableView1, fTirsaFact->cxGrid3DBTableView1,
          fTirsaFact->cxGrid4DBTableView1, fTirsaFact->cxGrid5DBTableView1, fTirsaFact->cxGrid6DBTableView1,
          fTirsaFact->cxGrid7DBTableView1, fTirsaFact->cxGrid8DBTableView1, fTirsaFact->cxGridDBTableView1})
        EXPECT_EQ(rows(view), 0) << view->Name.toStdString();
    QTest::mouseClick(fTirsaFact->ButtonStergeFact, Qt::LeftButton);
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(fTirsaFact->dsTirsaFact->Active());
}

}  // namespace
