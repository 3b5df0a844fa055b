#pragma once
// The import module's forms on a company database copy, talking to the booking-platform
// stand-in on loopback: the settings row points at the stand-in, dmCon at the copy, and the
// logged-in user is "ana". Error boxes are recorded instead of shown.
#include "standins/TirsaStandIn.h"
#include "support/TestDatabase.h"

#include "platform/rtl/DateTime.h"
#include "platform/vcl/UiHooks.h"
#include "shell/ModuleRegistry.h"

#include <QString>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <typeinfo>
#include <vector>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace importtest {

struct ErrorBox {
    QString caption;
    QString text;
};

// What an action threw: the exception's class and message; empty type when nothing.
struct Failure {
    std::string type;  // "Exception", "EConvertError", "ENetError", "EDatabaseError", ...
    QString message;
};
Failure failureOf(const std::function<void()>& action);

// The demo data of the stand-in program (tests/standins/tirsa-demo.json): invoices 6101..6105
// dated in the last week (6104 for agency 108, which has no partner), 6090 older, credit
// note 9201 of 6101 from yesterday.
corvanta::standin::TirsaData demoData();

class ImportTest : public testing::Test {
public:
    void SetUp() override;
    void TearDown() override;

    // Creates the instances of the program's order that the import needs; SetUp then
    // registers the import module as the program's main block does.
    virtual void createForms();

    std::string sql(const std::string& text) const { return db->scalar(text); }
    int count(const std::string& fromWhere) const { return std::stoi(db->scalar("select count(*) " + fromWhere)); }
    void setBaseUrl(const std::string& url);
    // Today, and a day relative to it, as the program's date values.
    static TDateTime day(int plusDays = 0) { return Date() + plusDays; }
    // The text of today + plusDays as yyyy-mm-dd.
    static std::string dayText(int plusDays = 0);

    std::unique_ptr<testsupport::TestDatabase> db;
    std::unique_ptr<corvanta::standin::TirsaStandIn> platform;
    std::vector<ErrorBox> errors;

private:
    std::unique_ptr<corvanta::ScopedUiHooks> hooks_;
    corvanta::ModuleRegistration module_;
};

}  // namespace importtest
