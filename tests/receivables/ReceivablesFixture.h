#pragma once
// The receivables forms on a copy of the company sample database: dmCon points at the copy
// and holds the login of the sample user "ana"; the application-data folders are temporary;
// error boxes, modal showing and the save dialog are scripted instead of waiting for a user.
#include "support/TestDatabase.h"
#include "support/TestFolders.h"

#include "platform/vcl/Vcl.h"
#include "shell/ModuleRegistry.h"

class TfTirsaRestInc;

#include <QString>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace recvtest {

struct ErrorBox {
    QString caption;
    QString text;
};

class ReceivablesTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The receivables instances in the program's order, after dmCon: fTirsaRestInc,
    // fProcUtile, fTirsaConfigEmail, with the module registered as the program's main block
    // does (or only the dialog).
    void createReceivablesForms();
    void createConfigEmailDialog();

    // Runs `inDialog` while the form is shown modally; returns the modal result.
    TModalResult showModal(TForm& form, const std::function<void(TForm&)>& inDialog);

    // What the next save dialogs answer, in order (nullopt: cancelled); the requests seen.
    std::vector<std::optional<QString>> saveAnswers;
    std::vector<corvanta::SaveDialogRequest> saveRequests;

    // The receivables form, shown (its copy memo loaded), and "Cauta" pressed.
    TfTirsaRestInc& form() const;
    void showAndSearch();
    // The partner's record in the partners list (a test failure and -1 when it is not there).
    int recordOf(const QString& partner) const;

    // Removes every sales document and collection of the sample data; tests add their own.
    void clearDocuments() const;
    struct Doc {
        std::string partner;
        std::string nr;
        std::optional<int> due = 0;  // days from today; nullopt: no due date
        std::string moneda = "EUR";
        std::string val = "100.00";
        std::string tip = "FactCI";
        int docDay = -30;  // document date, days from today
        bool urm = true;
    };
    void addDoc(const Doc& d) const;
    // An imported invoice matching the document (same date and number) with these bookings
    // (hotel names).
    void addImportedInvoice(const Doc& d, int id, const std::vector<std::string>& hotels) const;

    std::string scalar(const std::string& sql) const { return db->scalar(sql); }
    void exec(const std::string& sql) const { db->exec(sql); }
    static std::string sqlText(const QString& text);  // a quoted SQL literal for fixtures

    std::unique_ptr<testsupport::TestDatabase> db;
    std::unique_ptr<testsupport::AppDataFolders> appData;
    std::vector<ErrorBox> errors;

private:
    std::unique_ptr<corvanta::ScopedUiHooks> hooks_;
    corvanta::ModuleRegistration module_;
};

}  // namespace recvtest
