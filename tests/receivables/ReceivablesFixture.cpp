#include "tests/receivables/ReceivablesFixture.h"

#include "receivables/u_fProcUtile.h"
#include "receivables/u_fTirsaConfigEmail.h"
#include "reportservice/DalmorWebReportService.h"
#include "shell/u_dmCon.h"

#include <QCoreApplication>

namespace recvtest {

void ReceivablesTest::SetUp() {
    db = std::make_unique<testsupport::TestDatabase>(testsupport::Template::Company);
    appData = std::make_unique<testsupport::AppDataFolders>();
    hooks_ = std::make_unique<corvanta::ScopedUiHooks>();
    corvanta::uiHooks().errorBox = [this](const QString& caption, const QString& text) {
        errors.push_back({caption, text});
    };
    corvanta::uiHooks().saveDialog = [this](const corvanta::SaveDialogRequest& request) -> std::optional<QString> {
        saveRequests.push_back(request);
        if (saveAnswers.empty()) return std::nullopt;
        std::optional<QString> answer = saveAnswers.front();
        saveAnswers.erase(saveAnswers.begin());
        return answer;
    };
    Application->Initialize();
    Application->SetTitle(QStringLiteral("Corvanta"));

    Application->CreateForm(dmCon);
    const auto& cluster = testsupport::Cluster();
    TPgConnection* con = dmCon->conDalmor;
    con->SetServer(QString::fromStdString(cluster.host));
    con->SetPort(cluster.port);
    con->SetDatabase(QString::fromStdString(db->name()));
    con->SetUsername(QString::fromStdString(cluster.user));
    con->SetPassword(QString::fromStdString(cluster.password));
    // What a login of "ana" leaves behind.
    dmCon->dsEmitent->ParamByName(QStringLiteral("pEmitent")).SetAsString(QStringLiteral("ana"));
    dmCon->dsEmitent->ParamByName(QStringLiteral("pP")).SetAsString(QStringLiteral("parola1"));
    dmCon->glNumeFirma = QStringLiteral("Demo Travel");
    dmCon->glUser = QStringLiteral("ana");
    dmCon->glUserPass = QStringLiteral("parola1");
    dmCon->glDataBase = QString::fromStdString(db->name());
}

void ReceivablesTest::TearDown() {
    Application->destroyForms();
    hooks_.reset();
    appData.reset();
    db.reset();
}

void ReceivablesTest::createReceivablesForms() {
    DalmorWebReportService::RegisterDalmorWebReportService();
    // fTirsaRestInc comes first once it exists.
    Application->CreateForm(fProcUtile);
    Application->CreateForm(fTirsaConfigEmail);
}

void ReceivablesTest::createConfigEmailDialog() { Application->CreateForm(fTirsaConfigEmail); }

TModalResult ReceivablesTest::showModal(TForm& form, const std::function<void(TForm&)>& inDialog) {
    corvanta::ScopedUiHooks scoped;
    corvanta::uiHooks().modal = [&inDialog](TForm& shown) {
        inDialog(shown);
        QCoreApplication::processEvents();  // lets a queued close run
    };
    return form.ShowModal();
}

std::string ReceivablesTest::sqlText(const QString& text) {
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return "'" + quoted.toStdString() + "'";
}

}  // namespace recvtest
