/*
 * Tests individual controls on a shown form. It covers the memo's line list, change events, scroll
 * bars and wrapping, and the edit's change event and password character. It also covers label and
 * button clicks, font settings that resize a label, the save dialog through its UI hook, and the
 * conversion of desktop filter strings to Qt filters. Exceptions from handlers reach the fixture's
 * error list under the title set in SetUp.
 */
#include "VclFixture.h"

#include "platform/rtl/Exception.h"

#include <QSignalSpy>
#include <QStyle>
#include <QTest>

namespace {

class TfControls : public TForm {
public:
    TfControls() {
        SetClientWidth(400);
        SetClientHeight(300);
        Memo = new TMemo(this);
        Memo->SetBounds(10, 10, 200, 100);
        Edit = new TEdit(this);
        Edit->SetBounds(10, 120, 200, 23);
        Link = new TLabel(this);
        Link->SetBounds(10, 150, 10, 10);
        Link->SetCaption("/tmp/file.xlsx");
        Link->setUnderline(true);
        Link->setHandCursor(true);
    }
    TMemo* Memo;
    TEdit* Edit;
    TLabel* Link;
};

TfControls* fControls = nullptr;

class ControlsTest : public VclTest {
protected:
    void SetUp() override {
        VclTest::SetUp();
        Application->SetTitle("Corvanta");
        Application->CreateForm(fControls);
        fControls->Show();
    }
};

// Lines()->Text() ends every line with a line break, while the memo's Text() joins lines without a
// trailing one, and an index equal to Count() throws. Adding the three-line JSON text after two
// lines gives 2 + 3 = 5, and a text ending in a break counts only the lines before it.
TEST_F(ControlsTest, MemoLinesAddClearAndText) {
    corvanta::MemoLines* lines = fControls->Memo->Lines();
    EXPECT_EQ(lines->Count(), 0);
    lines->Add("S-au preluat agentiile");
    lines->Add("S-au preluat furnizorii");
    EXPECT_EQ(lines->Count(), 2);
    EXPECT_EQ((*lines)[1], "S-au preluat furnizorii");
    EXPECT_EQ(lines->Text(), "S-au preluat agentiile\nS-au preluat furnizorii\n");
    EXPECT_EQ(fControls->Memo->Text(), "S-au preluat agentiile\nS-au preluat furnizorii");
    EXPECT_THROW((*lines)[2], Exception);

    lines->Add("{\n  \"a\": 1\n}");  // a text with line breaks makes several lines
    EXPECT_EQ(lines->Count(), 5);

    fControls->Memo->SetText("a\nb\n");  // a trailing line break ends the last line
    EXPECT_EQ(lines->Count(), 2);
    lines->Add("c");
    EXPECT_EQ(lines->toStringList(), QStringList({"a", "b", "c"}));

    lines->Clear();
    EXPECT_EQ(lines->Count(), 0);
    EXPECT_EQ(fControls->Memo->Text(), "");
}

// OnChange fires once per SetText, per added line and per typed character, but not for a keystroke
// a read-only memo refuses. Moving the cursor to the end makes 'y' extend the line "x" rather than
// start a new one.
TEST_F(ControlsTest, MemoChangeFollowsCodeAndTyping) {
    int changes = 0;
    fControls->Memo->OnChange = [&] { ++changes; };
    fControls->Memo->SetText("adrese@cc.ro");
    EXPECT_EQ(changes, 1);
    fControls->Memo->Lines()->Add("x");
    EXPECT_EQ(changes, 2);
    fControls->Memo->moveCursor(QTextCursor::End);
    QTest::keyClicks(fControls->Memo, "y");
    EXPECT_EQ(changes, 3);

    fControls->Memo->SetReadOnly(true);
    QTest::keyClicks(fControls->Memo, "z");
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(fControls->Memo->Text(), "adrese@cc.ro\nxy");
}

// Each scroll style sets both scroll-bar policies, and each style with a horizontal bar also turns
// line wrapping off.
TEST_F(ControlsTest, MemoScrollBarsAndWrap) {
    TMemo* memo = fControls->Memo;
    const struct {
        TScrollStyle style;
        Qt::ScrollBarPolicy horizontal;
        Qt::ScrollBarPolicy vertical;
        QPlainTextEdit::LineWrapMode wrap;
    } cases[] = {
        {ssNone, Qt::ScrollBarAlwaysOff, Qt::ScrollBarAlwaysOff, QPlainTextEdit::WidgetWidth},
        {ssVertical, Qt::ScrollBarAlwaysOff, Qt::ScrollBarAlwaysOn, QPlainTextEdit::WidgetWidth},
        {ssHorizontal, Qt::ScrollBarAlwaysOn, Qt::ScrollBarAlwaysOff, QPlainTextEdit::NoWrap},
        {ssBoth, Qt::ScrollBarAlwaysOn, Qt::ScrollBarAlwaysOn, QPlainTextEdit::NoWrap},
    };
    for (const auto& c : cases) {
        memo->SetScrollBars(c.style);
        EXPECT_EQ(memo->ScrollBars(), c.style);
        EXPECT_EQ(memo->horizontalScrollBarPolicy(), c.horizontal) << c.style;
        EXPECT_EQ(memo->verticalScrollBarPolicy(), c.vertical) << c.style;
        EXPECT_EQ(memo->lineWrapMode(), c.wrap) << c.style;
    }
}

// Two typed characters plus one SetText give 3 changes. A password character switches the echo
// mode and the style's password glyph without touching Text(), and a null QChar turns the masking
// off again.
TEST_F(ControlsTest, EditChangeAndPasswordChar) {
    int changes = 0;
    fControls->Edit->OnChange = [&] { ++changes; };
    QTest::keyClicks(fControls->Edit, "ab");
    fControls->Edit->SetText("secret");
    EXPECT_EQ(changes, 3);

    fControls->Edit->SetPasswordChar('*');
    EXPECT_EQ(fControls->Edit->echoMode(), QLineEdit::Password);
    EXPECT_EQ(fControls->Edit->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, fControls->Edit), '*');
    EXPECT_EQ(fControls->Edit->Text(), "secret");
    EXPECT_EQ(fControls->Edit->displayText(), "******");
    fControls->Edit->SetPasswordChar(QChar());
    EXPECT_EQ(fControls->Edit->displayText(), "secret");
}

// Underline and the hand cursor style the label as a link, and the label sizes itself to its
// caption, so its width exceeds the 10 given in SetBounds. A throwing click handler is caught and
// shown with the title and a full stop added.
TEST_F(ControlsTest, LabelClickRunsItsHandlerGuarded) {
    TLabel* link = fControls->Link;
    EXPECT_TRUE(link->font().underline());
    EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_GT(link->Width(), 10);  // sized to its caption

    QStringList opened;
    link->OnClick = [&] { opened << link->Caption(); };
    QTest::mouseClick(link, Qt::LeftButton);
    EXPECT_EQ(opened, QStringList({"/tmp/file.xlsx"}));

    link->OnClick = [] { throw Exception("Nu se poate deschide"); };
    QTest::mouseClick(link, Qt::LeftButton);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], qMakePair(QString("Corvanta"), QString("Nu se poate deschide.")));
}

// A disabled button ignores both Click() from code and a mouse click; once enabled, Click() runs
// OnClick.
TEST_F(ControlsTest, ButtonEnabledAndCaption) {
    auto* button = new TButton(fControls);
    button->SetCaption("Salveaza");
    int clicks = 0;
    button->OnClick = [&] { ++clicks; };
    button->SetEnabled(false);
    EXPECT_FALSE(button->Enabled());
    button->Click();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 0);
    button->SetEnabled(true);
    button->Click();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button->Caption(), "Salveaza");
}

// Bold text at 12 points makes the label wider than with the default font, because the label
// resizes to its text.
TEST_F(ControlsTest, FontSettings) {
    auto* title = new TLabel(fControls);
    title->SetCaption("Client Statement");
    const int plainWidth = title->Width();
    title->setBold(true);
    title->setFontColor(QColor(128, 0, 0));
    title->setFontPointSize(12);
    EXPECT_TRUE(title->font().bold());
    EXPECT_EQ(title->font().pointSizeF(), 12);
    EXPECT_EQ(title->palette().color(QPalette::WindowText), QColor(128, 0, 0));
    EXPECT_GT(title->Width(), plainWidth);  // resized to the larger text
}

// With the saveDialog hook set, Execute hands the hook the owner, filter and current file name. A
// returned path becomes FileName and Execute gives true, while an empty optional gives false and
// leaves FileName as it was.
TEST_F(ControlsTest, SaveDialogGoesThroughTheHook) {
    corvanta::ScopedUiHooks hooks;
    corvanta::SaveDialogRequest seen;
    std::optional<QString> answer = QString("/data/out.xlsx");
    hooks->saveDialog = [&](const corvanta::SaveDialogRequest& request) {
        seen = request;
        return answer;
    };
    TSaveDialog dialog(fControls);
    dialog.SetFilter("*.xlsx");
    dialog.SetFileName("/common/ParteneriCuRestDeIncasatLaZi.xlsx");

    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName(), "/data/out.xlsx");
    EXPECT_EQ(seen.owner, fControls);
    EXPECT_EQ(seen.filter, "*.xlsx");
    EXPECT_EQ(seen.fileName, "/common/ParteneriCuRestDeIncasatLaZi.xlsx");

    answer.reset();
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.FileName(), "/data/out.xlsx");
}

// Descriptions and patterns alternate between '|' signs. Each pair becomes "description
// (patterns)", pairs are joined with ";;", and ';' between patterns becomes a space. A text
// without '|' passes through unchanged, and a description that already ends in its patterns in
// parentheses does not get them twice.
TEST(SaveDialogFilter, DesktopFilterTextBecomesQtFilter) {
    const struct {
        const char* filter;
        const char* qt;
    } cases[] = {
        {"*.xlsx", "*.xlsx"},
        {"", ""},
        {"Excel|*.xlsx", "Excel (*.xlsx)"},
        {"Excel|*.xlsx|All files|*.*", "Excel (*.xlsx);;All files (*.*)"},
        {"Documents|*.pdf;*.xlsx", "Documents (*.pdf *.xlsx)"},
        {"Excel (*.xlsx)|*.xlsx", "Excel (*.xlsx)"},
    };
    for (const auto& c : cases) EXPECT_EQ(corvanta::qtFileFilter(c.filter), QString(c.qt)) << c.filter;
}

}  // namespace
