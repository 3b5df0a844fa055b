#include "import/ImportFixture.h"

#include "import/ImportModule.h"
#include "import/u_dmTirsa.h"
#include "import/u_fCorvanta.h"
#include "import/u_fTirsaFact.h"
#include "import/u_frmProcTirsa.h"
#include "shell/u_dmCon.h"

#include "platform/data/DB.h"
#include "platform/net/ENetError.h"
#include "platform/vcl/TApplication.h"
#include "support/TestConnection.h"

#include <QDate>

namespace importtest {

// Handlers are tried in order, so an exception matching several is reported under the first; for a
// std::exception the name is the implementation's typeid name of its dynamic type. Anything else
// propagates.
Failure failureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const EConvertError& e) {
        return {"EConvertError", e.Message()};
    } catch (const ENetError& e) {
        return {"ENetError", e.Message()};
    } catch (const EDatabaseError& e) {
        return {"EDatabaseError", e.Message()};
    } catch (const Exception& e) {
        return {"Exception", e.Message()};
    } catch (const std::exception& e) {
        return {typeid(e).name(), QString::fromStdString(e.what())};
    }
    return {};
}

corvanta::standin::TirsaData demoData() {
    return corvanta::standin::TirsaData::load(std::string(CORVANTA_SOURCE_DIR) + "/tests/standins/tirsa-demo.json");
}

void ImportTest::SetUp() {
    hooks_ = std::make_unique<corvanta::ScopedUiHooks>();
    (*hooks_)->errorBox = [this](const QString& caption, const QString& text) { errors.push_back({caption, text}); };
    Application->Initialize();
    Application->SetTitle(QStringLiteral("Corvanta"));

    db = std::make_unique<testsupport::TestDatabase>(testsupport::Template::Company);
    platform = std::make_unique<corvanta::standin::TirsaStandIn>(demoData());
    platform->start();
    setBaseUrl(platform->baseUrl());

    createForms();
    module_ = corvanta::import::registerModule();
    // dmCon exists only after createForms.
    testsupport::PointAt(*dmCon->conDalmor, db->name());
    dmCon->glUser = QStringLiteral("ana");
}

void ImportTest::createForms() {
    // The program's order, without the forms of the other modules.
    Application->CreateForm(dmCon);
    Application->CreateForm(fCorvanta);
    Application->CreateForm(fTirsaFact);
    Application->CreateForm(frmProcTirsa);
    Application->CreateForm(dmTirsa);
}

void ImportTest::TearDown() {
    module_ = {};
    Application->destroyForms();
    Application->SetTitle(QString());
    // platform is null when SetUp failed before creating it.
    if (platform) platform->stop();
    hooks_.reset();
}

void ImportTest::setBaseUrl(const std::string& url) {
    // No where clause, so every settings row gets the address.
    db->exec("update config_tirsa set base_url_tirsa = '" + url + "'");
}

std::string ImportTest::dayText(int plusDays) {
    return QDate::currentDate().addDays(plusDays).toString(Qt::ISODate).toStdString();
}

}  // namespace importtest
