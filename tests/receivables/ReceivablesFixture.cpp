/*
 * Sets up and tears down the receivables form tests. SetUp gives each test a fresh company
 * database, its own app-data folders and UI hooks that record error boxes and save-dialog requests
 * instead of showing them. It then fixes the locale, creates the connection module and fills in
 * the state a user login would leave. Tests then call createReceivablesForms and seed rows through
 * the SQL helpers; showModal scripts one dialog at a time. TearDown releases everything in reverse
 * order, with the database going last.
 */
#include "tests/receivables/ReceivablesFixture.h"

#include "receivables/ReceivablesModule.h"
#include "receivables/u_fProcUtile.h"
#include "receivables/u_fTirsaConfigEmail.h"
#include "receivables/u_fTirsaRestInc.h"
#include "reportservice/DalmorWebReportService.h"
#include "shell/u_dmCon.h"
#include "support/TestConnection.h"

#include <QCoreApplication>
#include <QLocale>

namespace recvtest {

void ReceivablesTest::SetUp() {
    db = std::make_unique<testsupport::TestDatabase>(testsupport::Template::Company);
    appData = std::make_unique<testsupport::AppDataFolders>();
    hooks_ = std::make_unique<corvanta::ScopedUiHooks>();
    // Error boxes are recorded as caption and text pairs for the tests to check, and nothing is
    // shown.
    corvanta::uiHooks().errorBox = [this](const QString& caption, const QString& text) {
        errors.push_back({caption, text});
    };
    // A modal showing that a test did not script fails instead of waiting for a user.
    corvanta::uiHooks().modal = [](TForm& form) {
        ADD_FAILURE() << "unscripted modal showing of " << form.Caption().toStdString();
        form.Close();
    };
    // Queued answers are used front first, one per dialog; once the queue is empty every further
    // dialog returns no path.
    corvanta::uiHooks().saveDialog = [this](const corvanta::SaveDialogRequest& request) -> std::optional<QString> {
        saveRequests.push_back(request);
        if (saveAnswers.empty()) return std::nullopt;
        std::optional<QString> answer = saveAnswers.front();
        saveAnswers.erase(saveAnswers.begin());
        return answer;
    };
    // Thousands separators and a short date with "/" (which no file name may hold).
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Application->Initialize();
    Application->SetTitle(QStringLiteral("Corvanta"));

    // The connection module is created first, so its connection can be pointed at this test's
    // database before the login state is filled in.
    Application->CreateForm(dmCon);
    testsupport::PointAt(*dmCon->conDalmor, db->name());
    // What a login of "ana" leaves behind.
    dmCon->dsEmitent->ParamByName(QStringLiteral("pEmitent")).SetAsString(QStringLiteral("ana"));
    dmCon->dsEmitent->ParamByName(QStringLiteral("pP")).SetAsString(QStringLiteral("parola1"));
    dmCon->glNumeFirma = QStringLiteral("Demo Travel");
    dmCon->glUser = QStringLiteral("ana");
    dmCon->glUserPass = QStringLiteral("parola1");
    dmCon->glDataBase = QString::fromStdString(db->name());
}

// Release order: the module handle is dropped before the forms are destroyed, the hooks are
// restored only after the forms are gone, and the database is dropped last.
void ReceivablesTest::TearDown() {
    module_ = {};
    Application->destroyForms();
    hooks_.reset();
    appData.reset();
    db.reset();
}

void ReceivablesTest::createReceivablesForms() {
    // The report service interface is registered before any of the forms is created.
    DalmorWebReportService::RegisterDalmorWebReportService();
    Application->CreateForm(fTirsaRestInc);
    Application->CreateForm(fProcUtile);
    Application->CreateForm(fTirsaConfigEmail);
    module_ = corvanta::receivables::registerModule();
}

void ReceivablesTest::createConfigEmailDialog() { Application->CreateForm(fTirsaConfigEmail); }

// The modal hook is replaced for this one call only; the scoped hooks restore the failing default
// on return. inDialog is captured by reference, which holds because the hook does not outlive this
// call.
TModalResult ReceivablesTest::showModal(TForm& form, const std::function<void(TForm&)>& inDialog) {
    corvanta::ScopedUiHooks scoped;
    corvanta::uiHooks().modal = [&inDialog](TForm& shown) {
        inDialog(shown);
        // A close that inDialog queued runs here, before ShowModal goes on.
        QCoreApplication::processEvents();  // lets a queued close run
    };
    return form.ShowModal();
}

// A linear scan of the partner column; a missing partner records a failure and gives -1.
int ReceivablesTest::recordOf(const QString& partner) const {
    TPgQuery* q = form().dsPartRestInc;
    for (int r = 0; r < q->RecordCount(); ++r)
        if (q->RowText(r, form().dsPartRestIncpartener->Index()) == partner) return r;
    ADD_FAILURE() << "no partner " << partner.toStdString();
    return -1;
}

TfTirsaRestInc& ReceivablesTest::form() const { return *fTirsaRestInc; }

void ReceivablesTest::showAndSearch() {
    // Shows the form, then clicks the search button so the partner dataset is filled.
    fTirsaRestInc->Show();
    fTirsaRestInc->ButtonCauta->Click();
}

void ReceivablesTest::clearDocuments() const {
    // Payments go first, then the doc_com rows with doc_com_storno_id set, then the remaining
    // doc_com rows.
    db->exec("delete from incasare; delete from doc_com where doc_com_storno_id is not null; delete from doc_com");
}

void ReceivablesTest::addDoc(const Doc& d) const {
    // Dates are offsets from the current date: docDay -30 with due 15 gives "current_date + -30"
    // and "current_date + 15", and an unset due is stored as null. The rate is 1 for RON and 4.97
    // for any other currency, and val is spliced in as raw SQL.
    const std::string due = d.due ? "current_date + " + std::to_string(*d.due) : "null";
    db->exec("insert into doc_com (tip_doc, nr_doc, data_doc, partener, data_scadenta, moneda, curs, val_mon, urm_incasare)"
             " values (" + sqlText(QString::fromStdString(d.tip)) + ", " + sqlText(QString::fromStdString(d.nr)) +
             ", current_date + " + std::to_string(d.docDay) + ", " + sqlText(QString::fromStdString(d.partner)) + ", " +
             due + ", " + sqlText(QString::fromStdString(d.moneda)) + ", case when " +
             sqlText(QString::fromStdString(d.moneda)) + " = 'RON' then 1 else 4.97 end, " + d.val + ", " +
             (d.urm ? "true" : "false") + ")");
}

void ReceivablesTest::addImportedInvoice(const Doc& d, int id, const std::vector<std::string>& hotels) const {
    db->exec("insert into tirsa_fact (id, invoice_date, invoice_no, amount, currency) values (" + std::to_string(id) +
             ", current_date + " + std::to_string(d.docDay) + ", " + sqlText(QString::fromStdString(d.nr)) + ", " +
             d.val + ", " + sqlText(QString::fromStdString(d.moneda)) + ")");
    // Bookings are numbered from 1 within each invoice, and every booking gets the agency
    // reference "REF-" plus the invoice id, so id 7 gives 'REF-7'.
    int booking = 0;
    for (const std::string& hotel : hotels)
        db->exec("insert into tirsa_fact_booking (invoice_id, id, item_name, leader_name, agency_reference) values (" +
                 std::to_string(id) + ", " + std::to_string(++booking) + ", " + sqlText(QString::fromStdString(hotel)) +
                 ", 'Popescu Ion', 'REF-" + std::to_string(id) + "')");
}

std::string ReceivablesTest::sqlText(const QString& text) {
    QString quoted = text;
    // Single quotes are doubled, so O'Neil becomes 'O''Neil' once the outer quotes are added.
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return "'" + quoted.toStdString() + "'";
}

}  // namespace recvtest
