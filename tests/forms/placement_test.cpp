// Windows open inside the free area of the screen they open on, on a 1366x768 screen and a
// 1280x1024 one beside it: moved into view, shrunk when larger than the screen, and with every
// control still inside the window. The forms' show handlers are left out: no database here.
#include "tests/forms/ProgramForms.h"

#include "import/u_fCorvanta.h"
#include "receivables/u_fTirsaRestInc.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

using formstest::ProgramFormsTest;

namespace {

QString rectText(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

class WindowPlacement : public ProgramFormsTest {
protected:
    void SetUp() override {
        ProgramFormsTest::SetUp();
        ASSERT_EQ(QGuiApplication::screens().size(), 2) << "run with the two screens of small-screens.json";
        for (TForm* form : windows()) form->OnShow = nullptr;
    }
    static QScreen* screen(int index) { return QGuiApplication::screens().at(index); }

    // The window's frame inside the screen's free area, on that screen, and each of its controls
    // inside the window.
    static void expectInside(TForm* form, const QScreen* on) {
        SCOPED_TRACE(form->Caption().toStdString() + " on " + on->name().toStdString());
        const QRect area = on->availableGeometry();
        EXPECT_TRUE(area.contains(form->frameGeometry()))
            << rectText(form->frameGeometry()).toStdString() << " outside " << rectText(area).toStdString();
        EXPECT_EQ(form->screen(), on);
        for (QWidget* w : form->findChildren<QWidget*>()) {
            if (!dynamic_cast<corvanta::ControlState*>(w) || w->isWindow() || !w->isVisibleTo(form)) continue;
            if (w->width() == 0 || w->height() == 0) continue;
            const QRect r(w->mapTo(form, QPoint(0, 0)), w->size());
            EXPECT_TRUE(form->rect().contains(r)) << w->metaObject()->className() << " at " << rectText(r).toStdString();
        }
    }
};

// Every window placed near the top left of each screen: those that fit keep their size, the
// larger ones take the whole free width or height.
TEST_F(WindowPlacement, EveryWindowFitsEachScreen) {
    for (int s : {0, 1}) {
        for (TForm* form : windows()) {
            const QSize design = form->size();
            const QRect area = screen(s)->availableGeometry();
            form->move(area.topLeft() + QPoint(40, 30));
            form->Show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
            expectInside(form, screen(s));
            const QMargins frame(form->geometry().left() - form->frameGeometry().left(),
                                 form->geometry().top() - form->frameGeometry().top(),
                                 form->frameGeometry().right() - form->geometry().right(),
                                 form->frameGeometry().bottom() - form->geometry().bottom());
            const QSize room = area.size().shrunkBy(frame);
            EXPECT_EQ(form->size(), design.boundedTo(room)) << form->Caption().toStdString();
            form->Close();
            form->resize(design);
        }
    }
    EXPECT_TRUE(errors.empty()) << errors.front().toStdString();
}

// The receivables window (1320x780) on the 1366x768 screen loses height, on the 1280x1024 one
// width; its grids and buttons stay in view.
TEST_F(WindowPlacement, TheReceivablesWindowShrinksToEachScreenWithItsLayout) {
    TfTirsaRestInc& f = *fTirsaRestInc;
    f.move(screen(1)->availableGeometry().topLeft());
    f.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    EXPECT_LT(f.width(), 1280);
    EXPECT_EQ(f.height(), 780);
    const auto right = [&](const QWidget* w) { return w->mapTo(&f, QPoint(w->width(), 0)).x(); };
    EXPECT_LE(right(f.Button2), f.width());
    EXPECT_LE(right(f.Button1), f.width());  // "Clear jurnal"
    EXPECT_LT(right(f.Memo2), f.ButtonTrimiteEmailPdf->x());
    EXPECT_EQ(f.dxPanel_Jurnal->width(), 383);
    f.Close();

    f.move(screen(0)->availableGeometry().topLeft());
    f.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    EXPECT_LT(f.height(), 768);
    EXPECT_GT(f.cxGrid1->height(), 200);  // the invoices grid keeps most of its height
    EXPECT_LE(f.cxGrid1->mapTo(&f, QPoint(0, f.cxGrid1->height())).y(), f.height());
    expectInside(&f, screen(0));
}

// A window placed partly off its screen comes back into view on the screen under its centre,
// or the nearest screen when its centre is on none.
TEST_F(WindowPlacement, AWindowPartlyOffTheScreenComesBackIntoView) {
    const struct {
        QPoint at;
        int screen;
    } cases[] = {
        {{-300, -120}, 0},  // past the first screen's left and top edges
        {{1000, 600}, 1},   // across both screens, its centre on the second, past its bottom
        {{2500, 900}, 1},   // its centre past the second screen's right and bottom edges
        {{-2000, 300}, 0},  // its centre left of every screen
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.at.x()) + "," + std::to_string(c.at.y()));
        fCorvanta->move(c.at);
        fCorvanta->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(fCorvanta));
        expectInside(fCorvanta, screen(c.screen));
        EXPECT_EQ(fCorvanta->size(), QSize(1016, 649));
        fCorvanta->Close();
    }
}

TEST_F(WindowPlacement, AWindowNotPlacedOpensCentredOnThePrimaryScreen) {
    fCorvanta->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fCorvanta));
    expectInside(fCorvanta, QGuiApplication::primaryScreen());
    const QPoint offset = fCorvanta->frameGeometry().center() - QGuiApplication::primaryScreen()->availableGeometry().center();
    EXPECT_LE(offset.manhattanLength(), 4);
}

}  // namespace
