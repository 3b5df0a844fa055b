#pragma once
// The form with dmCon holding a login that points at a report-server stand-in, the shell's
// verb counted instead of run, and helpers to read what was written.
#include "tests/procutile/ProcUtileFixture.h"

#include "platform/shell/ShellExecute.h"
#include "reportservice/DalmorWebReportService.h"
#include "standins/ReportStandIn.h"

#include <QDir>
#include <QFile>

#include <utility>
#include <vector>

namespace procutiletest {

inline const QString kWhere = QStringLiteral("where partener = 'Agenția \"Alfa\" & <Co> O''Neil'");

class ReportTest : public FormTest {
protected:
    ReportTest()
        : shellHook_([this](const QString& verb, const QString& file) { shellCalls.emplace_back(verb, file); }) {
        DalmorWebReportService::RegisterDalmorWebReportService();
        dmCon->glUser = QStringLiteral("ana");
        dmCon->glUserPass = QStringLiteral("pa(ro)la <&> \"1\"");
        dmCon->glDataBase = QStringLiteral("dalmor_test");
    }

    // Starts the stand-in (plain HTTP) and points the login values at it.
    void startServer() {
        server.start();
        pointAt(server);
    }
    void pointAt(const corvanta::standin::ReportStandIn& s) {
        dmCon->glJasIP = s.address();
        dmCon->glJasProtocol = s.protocol();
    }

    QString fetch(const QString& fileName, int copies = 0, const QString& where = kWhere,
                  const QString& report = corvanta::standin::kStatementReport) {
        return fProcUtile->printRaportDoiParam(QString(), where, report, fileName, QStringLiteral("Open"), copies);
    }

    QString roamingFile(const QString& name) const { return QDir(appData.roaming()).filePath(name); }
    QStringList roamingEntries() const {
        return QDir(appData.roaming()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    static QByteArray contents(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }

    corvanta::standin::ReportStandIn server;
    std::vector<std::pair<QString, QString>> shellCalls;

private:
    corvanta::ScopedShellExecuteHook shellHook_;
};

}  // namespace procutiletest
