/*
 * Tests forms shown plainly and modally. It covers when the show handler runs, how a button's or a
 * handler's modal result ends ShowModal, and the cancel result on close. It also covers Enter
 * pressing the default button, tab order and focus, and the modal hook that replaces the event
 * loop. Actions meant to run inside ShowModal are queued with a zero-delay single shot, which
 * fires only once the modal loop is running.
 */
#include "VclFixture.h"

#include "platform/rtl/Exception.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// A login-like dialog: a password edit, a default button with modal result OK, two more edits.
class TfDialog : public TForm {
public:
    // Edit3 and Button1 get tab orders 0 and 1, so they lead the focus chain and the other
    // controls follow in creation order; shows counts the OnShow calls.
    TfDialog() {
        SetCaption("fDialog");
        SetClientWidth(300);
        SetClientHeight(160);
        Edit1 = new TEdit(this);
        Edit2 = new TEdit(this);
        Edit3 = new TEdit(this);
        Button1 = new TButton(this);
        Memo1 = new TMemo(this);
        Edit1->SetBounds(10, 10, 150, 23);
        Edit2->SetBounds(10, 40, 150, 23);
        Edit3->SetBounds(10, 70, 150, 23);
        Button1->SetBounds(10, 100, 75, 25);
        Memo1->SetBounds(170, 10, 120, 80);
        Button1->SetCaption("Login");
        Button1->SetDefault(true);
        Edit3->SetPasswordChar('*');
        Edit3->SetTabOrder(0);
        Button1->SetTabOrder(1);
        OnShow = [this] { ++shows; };
    }
    TEdit* Edit1;
    TEdit* Edit2;
    TEdit* Edit3;
    TButton* Button1;
    TMemo* Memo1;
    int shows = 0;
};

class TfMain : public TForm {
public:
    TfMain() { SetCaption("fMain"); }
};

TfMain* fMain = nullptr;
TfDialog* fDialog = nullptr;

class FormTest : public VclTest {
protected:
    // fMain is created first and so becomes the main form. It is shown so that it stays visible
    // while fDialog is shown and hidden, and closing fDialog then only hides it.
    void SetUp() override {
        VclTest::SetUp();
        Application->SetTitle("Corvanta");
        Application->CreateForm(fMain);
        Application->CreateForm(fDialog);
        fMain->Show();
    }
};

// Show on a form that is already visible does not run OnShow again; only a show after hiding does.
TEST_F(FormTest, ShowHandlerRunsEachTimeTheFormBecomesVisible) {
    fDialog->Show();
    EXPECT_EQ(fDialog->shows, 1);
    fDialog->Show();  // already visible: only brought to the front
    EXPECT_EQ(fDialog->shows, 1);
    EXPECT_TRUE(fDialog->isVisible());

    fDialog->Close();  // not the main form: only hidden
    EXPECT_FALSE(fDialog->isVisible());
    EXPECT_TRUE(fMain->isVisible());
    EXPECT_NE(fDialog, nullptr);

    fDialog->Show();
    EXPECT_EQ(fDialog->shows, 2);
}

TEST_F(FormTest, ButtonModalResultEndsTheModalShowingWithThatResult) {
    fDialog->Button1->SetModalResult(mrOk);
    bool visibleWhileModal = false;
    QTimer::singleShot(0, fDialog, [&] {
        visibleWhileModal = fDialog->isVisible() && fDialog->isModal();
        fDialog->Button1->click();
    });
    watchdog(fDialog);

    EXPECT_EQ(fDialog->ShowModal(), mrOk);
    EXPECT_TRUE(visibleWhileModal);
    EXPECT_FALSE(fDialog->isVisible());
    EXPECT_EQ(fDialog->shows, 1);
}

// SetModalResult inside a handler only records the result. ProcessMessages within the handler runs
// pending events, but the form stays visible, and the modal loop ends only after the handler
// returns.
TEST_F(FormTest, ModalResultSetByAHandlerClosesOnceTheHandlerHasReturned) {
    bool visibleAtHandlerEnd = false;
    fDialog->Button1->OnClick = [&] {
        fDialog->SetModalResult(mrOk);
        Application->ProcessMessages();  // pending events run, the dialog stays open
        visibleAtHandlerEnd = fDialog->isVisible();
    };
    QTimer::singleShot(0, fDialog, [&] { fDialog->Button1->click(); });
    watchdog(fDialog);

    EXPECT_EQ(fDialog->ShowModal(), mrOk);
    EXPECT_TRUE(visibleAtHandlerEnd);
    EXPECT_FALSE(fDialog->isVisible());
}

// The button's own modal result is assigned before OnClick runs, so the handler reads mrOk. The
// handler's exception is shown, and ShowModal still ends with mrOk.
TEST_F(FormTest, ButtonModalResultIsSetBeforeItsHandlerAndStandsWhenTheHandlerRaises) {
    fDialog->Button1->SetModalResult(mrOk);
    TModalResult seenInHandler = mrNone;
    fDialog->Button1->OnClick = [&] {
        seenInHandler = fDialog->ModalResult();
        throw Exception("Eroare la salvare");
    };
    QTimer::singleShot(0, fDialog, [&] { fDialog->Button1->click(); });
    watchdog(fDialog);

    EXPECT_EQ(fDialog->ShowModal(), mrOk);
    EXPECT_EQ(seenInHandler, mrOk);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].second, "Eroare la salvare.");
}

// Closing without a modal result gives mrCancel and leaves the main form visible. The second
// ShowModal runs OnShow again, so shows reaches 2.
TEST_F(FormTest, ClosingAModalFormWithoutAResultGivesCancel) {
    QTimer::singleShot(0, fDialog, [&] { fDialog->Close(); });
    watchdog(fDialog);
    EXPECT_EQ(fDialog->ShowModal(), mrCancel);
    EXPECT_FALSE(fDialog->isVisible());
    EXPECT_TRUE(fMain->isVisible());

    // It can be shown again, and its show handler runs again.
    QTimer::singleShot(0, fDialog, [&] { fDialog->Close(); });
    EXPECT_EQ(fDialog->ShowModal(), mrCancel);
    EXPECT_EQ(fDialog->shows, 2);
}

// Return inside the memo inserts a line break instead of pressing the default button. Return in an
// edit clicks the default button once, and its mrOk ends ShowModal.
TEST_F(FormTest, EnterInAnEditPressesTheDefaultButtonAndAMemoKeepsItsEnter) {
    fDialog->Button1->SetModalResult(mrOk);
    int clicks = 0;
    fDialog->Button1->OnClick = [&] { ++clicks; };
    QTimer::singleShot(0, fDialog, [&] {
        QTest::keyClicks(fDialog->Memo1, "a");
        QTest::keyClick(fDialog->Memo1, Qt::Key_Return);
        QTest::keyClicks(fDialog->Memo1, "b");
        QTest::keyClicks(fDialog->Edit2, "Ionescu");
        QTest::keyClick(fDialog->Edit2, Qt::Key_Return);
    });
    watchdog(fDialog);

    EXPECT_EQ(fDialog->ShowModal(), mrOk);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(fDialog->Memo1->Text(), "a\nb");
    EXPECT_EQ(fDialog->Edit2->Text(), "Ionescu");
}

// A disabled default button ignores Return; once it is enabled, the keypad Enter presses it.
TEST_F(FormTest, EnterDoesNothingWhileTheDefaultButtonIsDisabled) {
    fDialog->Show();
    int clicks = 0;
    fDialog->Button1->OnClick = [&] { ++clicks; };
    fDialog->Button1->SetEnabled(false);
    QTest::keyClick(fDialog->Edit1, Qt::Key_Return);
    EXPECT_EQ(clicks, 0);
    fDialog->Button1->SetEnabled(true);
    QTest::keyClick(fDialog->Edit1, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(clicks, 1);
}

TEST_F(FormTest, ShowModalOnAVisibleFormIsRefused) {
    fDialog->Show();
    EXPECT_THROW(fDialog->ShowModal(), Exception);
}

// With the modal hook set, ShowModal runs OnShow and calls the hook in place of an event loop. It
// leaves the form hidden and returns the result the hook set, or mrCancel when the hook sets none.
TEST_F(FormTest, ModalHookStandsInForTheEventLoop) {
    corvanta::ScopedUiHooks hooks;
    hooks->modal = [](TForm& form) {
        auto& dialog = static_cast<TfDialog&>(form);
        dialog.Edit1->SetText("Dalmor");
        dialog.SetModalResult(mrOk);
    };
    EXPECT_EQ(fDialog->ShowModal(), mrOk);
    EXPECT_EQ(fDialog->shows, 1);
    EXPECT_FALSE(fDialog->isVisible());

    hooks->modal = [](TForm&) {};
    EXPECT_EQ(fDialog->ShowModal(), mrCancel);
}

// Showing the form focuses the first control in tab order. Controls without an explicit tab order
// follow in creation order after the two given ones, so Edit1 gets 2.
TEST_F(FormTest, TabOrderPutsThePasswordEditFirstAndItHasTheFocus) {
    fDialog->Show();
    EXPECT_EQ(fDialog->focusWidget(), fDialog->Edit3);
    QWidget* chain[] = {fDialog->Edit3, fDialog->Button1, fDialog->Edit1, fDialog->Edit2, fDialog->Memo1};
    for (size_t i = 0; i + 1 < std::size(chain); ++i) EXPECT_EQ(chain[i]->nextInFocusChain(), chain[i + 1]) << i;
    EXPECT_EQ(fDialog->Edit3->TabOrder(), 0);
    EXPECT_EQ(fDialog->Edit1->TabOrder(), 2);
}

// An exception from OnShow is shown with a full stop added, and the form still becomes visible.
TEST_F(FormTest, ShowHandlerThatRaisesIsShownAndTheFormStillShows) {
    fDialog->OnShow = [] { throw Exception("Fisierul nu poate fi citit"); };
    fDialog->Show();
    EXPECT_TRUE(fDialog->isVisible());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].second, "Fisierul nu poate fi citit.");
}

}  // namespace
