// A reply that is valid but larger than the database can take in one value: the import says
// so and names the period to shorten, and stores nothing of it. The reply is made here, at run
// time: a quarter of a gigabyte is not kept anywhere. It runs alone (it needs about 2 GB).
#include "import/ImportFixture.h"

#include "import/u_frmProcTirsa.h"
#include "platform/rtl/DateTime.h"

#include <nlohmann/json.hpp>

using namespace importtest;
using corvanta::standin::CannedReply;

namespace {

class SizeLimit : public ImportTest {};

TEST_F(SizeLimit, AReplyBeyondTheDatabasesLimitNamesThePeriodToShorten) {
    frmProcTirsa->GetToken();
    // One invoice whose remarks alone are longer than a jsonb string can be (256 MiB).
    nlohmann::json invoice = {{"id", 7001},          {"invoiceDate", "2025-03-10"}, {"invoiceNo", "BIG-1"},
                              {"amount", 100},       {"currency", "EUR"},           {"exchangeRate", 4.97},
                              {"agencyId", 101},     {"remarks", ""}};
    std::string body = nlohmann::json{{"invoices", nlohmann::json::array({invoice})}}.dump();
    const std::string marker = "\"remarks\":\"\"";
    body.insert(body.find(marker) + marker.size() - 1, std::string((256u << 20) + 16, 'r'));
    CannedReply r;
    r.body = std::move(body);
    platform->setReply("api/GetInvoices", r);
    const int before = count("from tirsa_fact");

    const Failure got = failureOf([] { frmProcTirsa->GetInvoices(day(-30), day()); });
    EXPECT_EQ(got.type, "Exception");
    EXPECT_TRUE(got.message.startsWith(QStringLiteral("o_corvanta_get_invoices: raspunsul are 256 MB si depaseste ce "
                                                      "poate primi baza de date intr-un apel")))
        << got.message.toStdString();
    EXPECT_TRUE(got.message.endsWith(QStringLiteral(". Scurtati perioada importului, acum ") + DateToStr(day(-30)) +
                                     QStringLiteral(" - ") + DateToStr(day()) +
                                     QStringLiteral(", si importati pe rand perioadele mai scurte")))
        << got.message.toStdString();
    EXPECT_EQ(count("from tirsa_fact"), before);
}

}  // namespace
