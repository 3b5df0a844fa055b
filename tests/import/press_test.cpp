// What one press does in the import module's windows while the program waits on the database,
// with the input queued as the window system delivers it: a double click of the viewer's
// "StergeFact" deletes one invoice, with or without a wait; a close request during a stalled
// import step stops the run before its next step and the program ends then.
#include "import/ImportDb.h"
#include "import/ImportFixture.h"
#include "wait/QueuedInput.h"
#include "wait/StalledPeers.h"

#include "import/u_dmTirsa.h"
#include "import/u_fCorvanta.h"
#include "import/u_fTirsaFact.h"
#include "platform/vcl/TApplication.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QStyleHints>
#include <QTest>

#include <memory>

using namespace importtest;
using waittest::InputWhileHeld;
using waittest::LockStall;
using waittest::Stall;

namespace {

ulong doubleClickInterval() { return static_cast<ulong>(QGuiApplication::styleHints()->mouseDoubleClickInterval()); }

// Lets what the delivered input started run to its end.
void settle() {
    waittest::deliverQueuedInput();
    QCoreApplication::processEvents();
}

class ViewerPress : public ImportTest {
public:
    void SetUp() override {
        ImportTest::SetUp();
        ImportDb(db->conninfo()).importSamples();
        fTirsaFact->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(fTirsaFact));
        invoicesBefore = invoices();
        // 6002 and the invoice after it can both be deleted (no collection on them).
        ASSERT_TRUE(fTirsaFact->dsTirsaFact->Locate(QStringLiteral("id"), QVariantList{6002}));
    }
    int invoices() const { return count("from tirsa_fact"); }
    TButton* sterge() const { return fTirsaFact->ButtonStergeFact; }

    int invoicesBefore = 0;
};

struct SecondPress {
    const char* name;
    ulong after;  // milliseconds after the first press; 0: a double click's second press
    int deleted;  // invoices deleted by both presses when the first has already finished
};
void PrintTo(const SecondPress& p, std::ostream* out) { *out << p.name; }

class StergeFactTwice : public ViewerPress, public testing::WithParamInterface<SecondPress> {
public:
    ulong gap() const { return GetParam().after ? GetParam().after : doubleClickInterval() / 2; }
};

// The first delete has ended before the second press comes: no wait drops it, the press is
// judged by its time alone.
TEST_P(StergeFactTwice, AfterTheFirstDeleteHasEnded) {
    const ulong t = waittest::freshInputTime();
    waittest::queueClick(sterge(), t);
    settle();
    ASSERT_EQ(invoices(), invoicesBefore - 1);
    EXPECT_EQ(count("from tirsa_fact where id = 6002"), 0);
    const int next = fTirsaFact->dsTirsaFactid->AsInteger();

    waittest::queueClick(sterge(), t + gap());
    settle();
    EXPECT_EQ(invoices(), invoicesBefore - GetParam().deleted);
    EXPECT_EQ(count("from tirsa_fact where id = " + std::to_string(next)), GetParam().deleted == 1 ? 1 : 0);
    EXPECT_TRUE(errors.empty());
}

// The second press comes while the first delete waits on a row lock: it is dropped, double
// click or not, and the invoice that the refresh focuses next stays.
TEST_P(StergeFactTwice, WhileTheFirstDeleteWaits) {
    const ulong t = waittest::freshInputTime();
    Stall stall;
    LockStall lock(*db, "select id from tirsa_fact where id = 6002 for update", stall);
    InputWhileHeld second(stall, 1, [&] { waittest::queueClick(sterge(), t + gap()); });
    waittest::queueClick(sterge(), t);
    settle();
    settle();
    ASSERT_TRUE(stall.held());
    EXPECT_EQ(second.arrived(), 1) << "the second press did not arrive during the wait";
    EXPECT_EQ(invoices(), invoicesBefore - 1);
    EXPECT_EQ(count("from tirsa_fact where id = 6002"), 0);
    EXPECT_TRUE(errors.empty());
}

INSTANTIATE_TEST_SUITE_P(Presses, StergeFactTwice,
                         testing::Values(SecondPress{"DoubleClick", 0, 1}, SecondPress{"LaterPress", 1500, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// The import window is the first form here, so it stands for the main window: closing it ends
// the program's message loop.
class ImportClose : public ImportTest {
public:
    void SetUp() override {
        ImportTest::SetUp();
        dmTirsa->dsConfigTirsa->Open();
    }
};

TEST_F(ImportClose, ACloseRequestDuringAStalledStepStopsBeforeTheNextAndEndsTheProgram) {
    Stall stall;
    // The agencies' function waits until the stall lets the table go.
    LockStall lock(*db, "lock table tirsa_agencies in access exclusive mode", stall);
    InputWhileHeld closeRequest(stall, 1, [] { waittest::queueCloseRequest(fCorvanta); });
    QMetaObject::invokeMethod(fCorvanta, [] {
        waittest::queueClick(fCorvanta->ButtonPreluareDoc, waittest::freshInputTime());
    }, Qt::QueuedConnection);
    Application->Run();  // shows the window; ends when it has closed

    EXPECT_TRUE(stall.held());
    EXPECT_FALSE(fCorvanta->isVisible());
    EXPECT_FALSE(fCorvanta->WorkRunning());
    // The stalled step completed; nothing after it ran, and nothing was shown.
    EXPECT_EQ(fCorvanta->Memo2->Lines()->toStringList(), QStringList{QStringLiteral("S-au preluat agentiile")});
    EXPECT_EQ(platform->requests("api/GetAgencies").size(), 1u);
    EXPECT_TRUE(platform->requests("api/GetProviders").empty());
    EXPECT_GT(count("from tirsa_agencies"), 0);
    EXPECT_TRUE(errors.empty());
}

}  // namespace
