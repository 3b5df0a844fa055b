/*
 * Tests the alignment and anchoring layout. It covers top and client panels sharing the form, a
 * right panel beside a splitter, and splitter moves clamped to the space on each side. It also
 * covers sizes kept per edge when the alignment changes, and anchored controls following their
 * parent's resize. The form's client area is 380 by 347 and its top panel is 45 high; the expected
 * geometries are derived from these figures.
 */
#include "VclFixture.h"

namespace {

// Panels as the forms use them: a top panel over a client panel; a client area with a right
// panel and a splitter between.
class TfPanels : public TForm {
public:
    // The label sits 10 pixels inside the right edge of the 380-wide top panel, so its left is 380
    // - 10 - width, and the right anchor keeps that gap as the form resizes.
    TfPanels() {
        SetClientWidth(380);
        SetClientHeight(347);
        PanelTop = new TPanel(this);
        PanelTop->SetAlign(alTop);
        PanelTop->SetHeight(45);
        Button = new TButton(PanelTop);
        Button->SetBounds(8, 10, 75, 25);
        Label = new TLabel(PanelTop);
        Label->SetCaption("Corvanta v. 16.04.2025");
        Label->SetBounds(380 - 10 - Label->Width(), 14, Label->Width(), Label->Height());
        Label->SetAnchors(akTop | akRight);

        PanelClient = new TPanel(this);
        PanelClient->SetAlign(alClient);
        PanelClient->setFrameVisible(false);
        PanelJournal = new TPanel(PanelClient);
        PanelJournal->SetAlign(alRight);
        PanelJournal->SetWidth(120);
        Splitter = new TSplitter(PanelClient);
        Splitter->SetAlign(alRight);
        Splitter->SetWidth(7);
        PanelDetails = new TPanel(PanelClient);
        PanelDetails->SetAlign(alClient);
    }
    TPanel* PanelTop;
    TButton* Button;
    TLabel* Label;
    TPanel* PanelClient;
    TPanel* PanelJournal;
    TSplitter* Splitter;
    TPanel* PanelDetails;
};

TfPanels* fPanels = nullptr;

class LayoutTest : public VclTest {
protected:
    void SetUp() override {
        VclTest::SetUp();
        Application->CreateForm(fPanels);
    }
};

// The top panel takes 45 pixels and the client panel the remaining 347 - 45 = 302. Hiding the top
// panel gives the client panel the whole 347, and showing it again restores the split.
TEST_F(LayoutTest, TopPanelAndClientPanelShareTheFormAndHidingTheTopGivesTheClientAll) {
    EXPECT_EQ(fPanels->PanelTop->geometry(), QRect(0, 0, 380, 45));
    EXPECT_EQ(fPanels->PanelClient->geometry(), QRect(0, 45, 380, 302));
    fPanels->Show();
    fPanels->PanelTop->SetVisible(false);
    EXPECT_FALSE(fPanels->PanelTop->Visible());
    EXPECT_EQ(fPanels->PanelClient->geometry(), QRect(0, 0, 380, 347));
    fPanels->PanelTop->SetVisible(true);
    EXPECT_EQ(fPanels->PanelClient->geometry(), QRect(0, 45, 380, 302));
}

// Visible() reports a control's own flag, so children of a form never shown still report true,
// while isVisible() also depends on the parents. A panel hidden before Show stays hidden after it.
TEST_F(LayoutTest, ControlsOnAHiddenFormCountAsVisibleUntilHidden) {
    EXPECT_FALSE(fPanels->Visible());
    EXPECT_TRUE(fPanels->PanelTop->Visible());
    EXPECT_TRUE(fPanels->Button->Visible());
    fPanels->PanelClient->SetVisible(false);
    fPanels->Show();
    EXPECT_FALSE(fPanels->PanelClient->isVisible());
    EXPECT_TRUE(fPanels->PanelTop->isVisible());
}

TEST_F(LayoutTest, RightPanelWidthZeroHidesItAndItsWidthComesBack) {
    // Client panel 380 wide: journal 120 at the right, the splitter 7 left of it, details the rest.
    EXPECT_EQ(fPanels->PanelJournal->geometry(), QRect(260, 0, 120, 302));
    EXPECT_EQ(fPanels->Splitter->geometry(), QRect(253, 0, 7, 302));
    EXPECT_EQ(fPanels->PanelDetails->geometry(), QRect(0, 0, 253, 302));

    // With the journal at width 0, the details panel takes 380 - 7 = 373. At width 150 the journal
    // starts at 380 - 150 = 230, and details get 230 - 7 = 223.
    fPanels->PanelJournal->SetWidth(0);
    EXPECT_EQ(fPanels->PanelJournal->Width(), 0);
    EXPECT_EQ(fPanels->PanelDetails->Width(), 373);
    fPanels->PanelJournal->SetWidth(150);
    EXPECT_EQ(fPanels->PanelJournal->geometry(), QRect(230, 0, 150, 302));
    EXPECT_EQ(fPanels->PanelDetails->Width(), 223);
}

TEST_F(LayoutTest, DraggingTheSplitterResizesItsNeighbour) {
    fPanels->Show();
    // moveBy returns the offset it actually applied, clamped by the neighbours. A move of -30
    // takes the journal from 120 to 150 and details to 223. A move of 500 is cut to the journal's
    // 150, and -1000 is cut to the 373 that details have once the journal is 0.
    EXPECT_EQ(fPanels->Splitter->moveBy(-30), -30);  // to the left: the right panel grows
    EXPECT_EQ(fPanels->PanelJournal->Width(), 150);
    EXPECT_EQ(fPanels->PanelDetails->Width(), 223);
    EXPECT_EQ(fPanels->Splitter->moveBy(500), 150);  // never below zero
    EXPECT_EQ(fPanels->PanelJournal->Width(), 0);
    EXPECT_EQ(fPanels->Splitter->moveBy(-1000), -373);  // never beyond the free space
    EXPECT_EQ(fPanels->PanelDetails->Width(), 0);

    // A real drag with the mouse.
    fPanels->PanelJournal->SetWidth(120);
    QWidget* splitter = fPanels->Splitter;
    const QPoint start(3, 100);
    // The press, move and release are sent straight to the splitter with positions 40 pixels
    // apart. The drag therefore moves the splitter 40 to the left, and the journal grows from 120
    // to 160.
    QMouseEvent press(QEvent::MouseButtonPress, start, splitter->mapToGlobal(start), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(splitter, &press);
    const QPoint to = start + QPoint(-40, 0);
    QMouseEvent move(QEvent::MouseMove, to, splitter->mapToGlobal(start) + QPoint(-40, 0), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(splitter, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, to, splitter->mapToGlobal(start) + QPoint(-40, 0), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(splitter, &release);
    EXPECT_EQ(fPanels->PanelJournal->Width(), 160);
}

// inner is the details panel's contents height, inside its frame. The panel of 100 and the
// splitter of 7 leave inner - 107 to the client panel. Moving the splitter 20 down grows the panel
// to 120 and shrinks the rest to inner - 127.
TEST_F(LayoutTest, TopSplitterResizesThePanelAboveIt) {
    auto* panel = new TPanel(fPanels->PanelDetails);
    panel->SetAlign(alTop);
    panel->SetHeight(100);
    auto* splitter = new TSplitter(fPanels->PanelDetails);
    splitter->SetAlign(alTop);
    splitter->SetHeight(7);
    auto* rest = new TPanel(fPanels->PanelDetails);
    rest->SetAlign(alClient);
    const int inner = fPanels->PanelDetails->contentsRect().height();
    EXPECT_EQ(rest->Height(), inner - 107);
    EXPECT_EQ(splitter->moveBy(20), 20);
    EXPECT_EQ(panel->Height(), 120);
    EXPECT_EQ(splitter->Top(), panel->Top() + 120);
    EXPECT_EQ(rest->Height(), inner - 127);
}

// A splitter starts aligned to the left, which stretches its height: a height set before it
// moves to the top must survive the move, or the bar takes the whole client area.
TEST_F(LayoutTest, SizeGivenBeforeTheAlignmentIsKeptOnTheNewEdge) {
    TPanel* area = fPanels->PanelDetails;
    const int inner = area->contentsRect().height();
    auto* panel = new TPanel(area);
    panel->SetHeight(100);
    panel->SetAlign(alTop);
    auto* splitter = new TSplitter(area);
    splitter->SetHeight(7);
    splitter->SetAlign(alTop);
    auto* rest = new TPanel(area);
    rest->SetAlign(alClient);
    EXPECT_EQ(splitter->Height(), 7);
    EXPECT_EQ(splitter->Top(), panel->Top() + 100);
    EXPECT_EQ(rest->Height(), inner - 107);

    // Between the axes and back: each edge gives back the size the control had on it.
    auto* side = new TPanel(area);
    // side is given 50 by 40 before any alignment. As alTop it keeps its height of 40, taking the
    // rest down to inner - 147. As alLeft it keeps its width of 50 and stretches over the inner -
    // 107 left below the panel and splitter. As alBottom it gets its 40 back.
    side->SetBounds(0, 0, 50, 40);
    side->SetAlign(alTop);
    EXPECT_EQ(side->Height(), 40);
    EXPECT_EQ(rest->Height(), inner - 147);
    side->SetAlign(alLeft);
    EXPECT_EQ(side->Width(), 50);
    EXPECT_EQ(side->Height(), inner - 107);
    side->SetAlign(alBottom);
    EXPECT_EQ(side->Height(), 40);
    EXPECT_EQ(rest->Height(), inner - 147);
}

// The label's right edge starts 10 pixels from the panel's. Widening the form to 500 moves that
// edge to 490, while the left-anchored button keeps its left of 8.
TEST_F(LayoutTest, AnchoredRightLabelKeepsItsDistanceToTheRightEdge) {
    const int gap = fPanels->PanelTop->Width() - (fPanels->Label->Left() + fPanels->Label->Width());
    EXPECT_EQ(gap, 10);
    fPanels->SetClientWidth(500);
    EXPECT_EQ(fPanels->PanelTop->Width(), 500);
    EXPECT_EQ(fPanels->Label->Left() + fPanels->Label->Width(), 490);
    EXPECT_EQ(fPanels->Button->Left(), 8);  // anchored left by default: stays

    // A longer caption grows the label to the left.
    fPanels->Label->SetCaption("Corvanta v. 16.04.2025 (test)");
    EXPECT_EQ(fPanels->Label->Left() + fPanels->Label->Width(), 490);
}

// With both left and right anchors, the memo keeps its 10-pixel margins, so its width follows the
// details panel as the form widens to 480.
TEST_F(LayoutTest, LeftAndRightAnchorsStretchAControl) {
    auto* memo = new TMemo(fPanels->PanelDetails);
    memo->SetBounds(10, 10, fPanels->PanelDetails->Width() - 20, 50);
    memo->SetAnchors(akLeft | akTop | akRight);
    fPanels->SetClientWidth(480);
    EXPECT_EQ(memo->Left(), 10);
    EXPECT_EQ(memo->Width(), fPanels->PanelDetails->Width() - 20);
}

}  // namespace
