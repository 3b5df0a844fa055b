/*
 * Tests the application object as the forms use it. It covers the title taken from the program
 * file, the full stop added to error texts, and creating forms through global variables. It also
 * covers choosing the main form, running and ending the event loop, and showing exceptions from
 * handlers, from the main block and from guarded Qt connections. Each fixture test starts with an
 * empty event log, and the fixture records every shown error as a (title, text) pair in errors.
 */
#include "VclFixture.h"

#include "platform/rtl/Exception.h"

#include <QStringList>

#include <stdexcept>

namespace {

// The title is the last path component, with either separator counting, cut at its first dot. Its
// first character keeps its case and the rest is lowercased, so CORVANTA.EXE gives Corvanta and
// cORVANTA gives corvanta. Dots in folder names are ignored, and a name starting with a dot gives
// an empty title.
TEST(ApplicationTitle, ProgramFileNameUpToFirstDotFirstCharacterKept) {
    const struct {
        const char* path;
        const char* title;
    } cases[] = {
        {"C:\\Program Files\\Corvanta\\Corvanta.exe", "Corvanta"},
        {"C:\\Program Files\\Corvanta\\CORVANTA.EXE", "Corvanta"},
        {"D:\\corvanta.test.exe", "corvanta"},
        {"C:\\my.apps\\v1.2\\Corvanta.exe", "Corvanta"},
        {"/opt/my.apps/Corvanta", "Corvanta"},
        {"/usr/bin/cORVANTA", "corvanta"},
        {"Corvanta", "Corvanta"},
        {"/usr/bin/ĂLA.bin", "Ăla"},
        {"/usr/bin/.hidden", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(corvanta::applicationTitleFromPath(QString::fromUtf8(c.path)), QString::fromUtf8(c.title)) << c.path;
}

// A full stop is added only when the last character's code is above that of '.', which is 46. So
// '5' (53), '/' (47) and 'ă' get one, while ',', '-', ' ', '!', '"', ')', a line break and '.'
// itself leave the text unchanged. An empty text stays empty.
TEST(ErrorBoxText, FullStopUnlessLastCharacterIsAtMostTheFullStop) {
    const struct {
        const char* message;
        const char* shown;
    } cases[] = {
        {"abc", "abc."},
        {"User, Password eronate", "User, Password eronate."},
        {"StatusCode = 500", "StatusCode = 500."},
        {"x/", "x/."},  // '/' comes right after '.'
        {"Data de inceput trebuie sa fie >= 01.01.2025", "Data de inceput trebuie sa fie >= 01.01.2025."},
        {"Aplicatia Corvanta nu este disponibila pentru user-ul ană", "Aplicatia Corvanta nu este disponibila pentru user-ul ană."},
        {"x.", "x."},
        {"x,", "x,"},
        {"x-", "x-"},
        {"x ", "x "},
        {"x!", "x!"},
        {"\"Cauta\"", "\"Cauta\""},
        {"f(x)", "f(x)"},  // ')' (41) is below '.' (46)
        {"line\n", "line\n"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(corvanta::errorBoxText(QString::fromUtf8(c.message)), QString::fromUtf8(c.shown)) << c.message;
}

// Log of create and destroy events shared by the test forms; the OnCreate lambdas of the first two
// forms capture nothing, so it must be global, and the fixture clears it before each test.
QStringList events;

class TdmFirst : public TDataModule {
public:
    TdmFirst() {
        OnCreate = [] { events << "dm created"; };
    }
    ~TdmFirst() override { events << "dm destroyed"; }
};

class TfFirst : public TForm {
public:
    TfFirst() {
        OnCreate = [] { events << "first created"; };
    }
    ~TfFirst() override { events << "first destroyed"; }
};

class TfSecond : public TForm {
public:
    TfSecond();
    ~TfSecond() override { events << "second destroyed"; }
};

// CreateForm is handed these variables; the tests expect each one to hold its instance before
// OnCreate runs and to be reset to null when destroyForms deletes the form.
TdmFirst* dmFirst = nullptr;
TfFirst* fFirst = nullptr;
TfSecond* fSecond = nullptr;

TfSecond::TfSecond() {
    // The global variable already holds the instance when OnCreate runs.
    OnCreate = [this] { events << (fSecond == this ? "second created, variable set" : "second created"); };
}

class ApplicationTest : public VclTest {
protected:
    void SetUp() override {
        VclTest::SetUp();
        events.clear();
    }
};

// Forms are created in call order and destroyed in reverse. The data module is created first, but
// only a form becomes the main form, and CreateForm leaves every form hidden.
TEST_F(ApplicationTest, CreatesInOrderAndTheFirstFormNotTheDataModuleIsTheMainForm) {
    Application->CreateForm(dmFirst);
    Application->CreateForm(fFirst);
    Application->CreateForm(fSecond);

    EXPECT_EQ(events, QStringList({"dm created", "first created", "second created, variable set"}));
    EXPECT_EQ(Application->mainForm(), fFirst);
    EXPECT_FALSE(fFirst->isVisible());
    EXPECT_FALSE(fSecond->isVisible());

    events.clear();
    Application->destroyForms();
    EXPECT_EQ(events, QStringList({"second destroyed", "first destroyed", "dm destroyed"}));
    EXPECT_EQ(dmFirst, nullptr);
    EXPECT_EQ(fFirst, nullptr);
    EXPECT_EQ(Application->mainForm(), nullptr);
}

TEST_F(ApplicationTest, RunShowsTheMainFormAndEndsWhenItClosesHidingTheOthers) {
    Application->CreateForm(dmFirst);
    Application->CreateForm(fFirst);
    Application->CreateForm(fSecond);
    bool mainWasVisible = false;
    // The single shot fires only once Run has entered the event loop, so it sees whether Run
    // showed the main form. It then shows the second form and closes the main one, which must end
    // Run and hide fSecond as well.
    QTimer::singleShot(0, fFirst, [&] {
        mainWasVisible = fFirst->isVisible();
        fSecond->Show();
        fFirst->Close();
    });
    watchdog(fFirst);

    Application->Run();

    EXPECT_TRUE(mainWasVisible);
    EXPECT_FALSE(fFirst->isVisible());
    EXPECT_FALSE(fSecond->isVisible());
}

class TfThrowsOnCreate : public TForm {
public:
    TfThrowsOnCreate() {
        OnCreate = [] { throw Exception("Nu se poate crea"); };
    }
};
TfThrowsOnCreate* fThrows = nullptr;

// runMainBlock catches the exception from the second CreateForm, shows it under the title with a
// full stop added, and returns 1. ran stays false because the block stops at the throw, and fFirst
// was never shown.
TEST_F(ApplicationTest, FailureDuringStartUpIsShownAndGivesExitCodeOne) {
    Application->SetTitle("Corvanta");
    bool ran = false;
    const int code = corvanta::runMainBlock([&] {
        Application->CreateForm(fFirst);
        Application->CreateForm(fThrows);
        ran = true;
        Application->Run();
    });
    EXPECT_EQ(code, 1);
    EXPECT_FALSE(ran);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].first, "Corvanta");
    EXPECT_EQ(errors[0].second, "Nu se poate crea.");
    EXPECT_FALSE(fFirst->isVisible());
}

TEST_F(ApplicationTest, MainBlockThatEndsNormallyGivesExitCodeZero) {
    EXPECT_EQ(corvanta::runMainBlock([] { Application->CreateForm(dmFirst); }), 0);
    EXPECT_TRUE(errors.empty());
}

// Each click throws a different kind of value, and the event loop must survive all four and still
// deliver the queued close. EAbort shows no box, and the thrown int is shown under the title with
// a text this test leaves unchecked.
TEST_F(ApplicationTest, HandlerExceptionsAreShownWithTheTitleAndTheLoopGoesOn) {
    Application->SetTitle("Corvanta");
    Application->CreateForm(fFirst);
    auto* button = new TButton(fFirst);
    int clicks = 0;
    const std::vector<std::function<void()>> throwers = {
        [] { throw Exception("User, Password eronate"); },
        [] { throw std::runtime_error("could not connect to server"); },
        [] { throw EAbort(); },
        [] { throw 42; },
    };
    // clicks is incremented before the call, so it counts every click even though each handler
    // throws.
    button->OnClick = [&] { throwers.at(clicks++)(); };
    QTimer::singleShot(0, fFirst, [&] {
        for (size_t i = 0; i < throwers.size(); ++i) button->click();
        // Still dispatching events after the failures: the close arrives through the queue.
        QTimer::singleShot(0, fFirst, [&] { fFirst->Close(); });
    });
    watchdog(fFirst);

    Application->Run();

    EXPECT_EQ(clicks, 4);
    ASSERT_EQ(errors.size(), 3u);  // EAbort shows nothing
    EXPECT_EQ(errors[0], qMakePair(QString("Corvanta"), QString("User, Password eronate.")));
    EXPECT_EQ(errors[1], qMakePair(QString("Corvanta"), QString("could not connect to server.")));
    EXPECT_EQ(errors[2].first, "Corvanta");
}

// guarded wraps a plain callable so that an exception thrown in an ordinary Qt connection reaches
// the same error display.
TEST_F(ApplicationTest, GuardedWrapsQtConnectionsOfOtherWidgets) {
    Application->SetTitle("Corvanta");
    QTimer timer;
    int ticks = 0;
    QObject::connect(&timer, &QTimer::timeout, corvanta::guarded([&] {
        ++ticks;
        throw Exception("StatusCode = 404, StatusText = Not Found, Content = ");
    }));
    timer.setSingleShot(true);
    timer.start(0);
    while (ticks == 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].second, "StatusCode = 404, StatusText = Not Found, Content = ");  // ends in a blank
}

// An empty title falls back to the name derived from the running program file, here the test
// binary vcl_tests.
TEST_F(ApplicationTest, TitleFollowsTheProgramFileUnlessSet) {
    Application->SetTitle(QString());
    EXPECT_EQ(Application->Title(), corvanta::applicationTitleFromPath(QCoreApplication::applicationFilePath()));
    EXPECT_EQ(Application->Title(), "vcl_tests");
}

}  // namespace
