// Tooltips: shown for the view under the resting mouse once the delay has passed,
// hidden when the mouse leaves it, never while tooltips are off; after a click or
// a popup, only once the mouse has moved again.
#include "ToolkitTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace VSTGUI;
using namespace keltor::test;

class TooltipTest : public OffscreenFrameTest {
protected:
    void SetUp() override
    {
        OffscreenFrameTest::SetUp();
        auto* panel = new CView(CRect(0, 0, 720, 500));
        frame->addView(panel);
        knob = new CKnob(CRect(100, 100, 160, 160), nullptr, 1, nullptr, nullptr);
        knob->setTooltipText("Adjusts the gain.\nSecond line");
        frame->addView(knob);
        plain = new CView(CRect(300, 100, 360, 160));
        frame->addView(plain);
    }

    void moveTo(double x, double y)
    {
        CPoint where(x, y);
        frame->platformOnMouseMoved(where, CButtonState(0));
    }

    CKnob* knob = nullptr;
    CView* plain = nullptr;
};

TEST_F(TooltipTest, AppearsAfterTheDelayAndNotBefore)
{
    frame->enableTooltips(true, 1000);
    moveTo(120, 120);
    frame->advanceTime(900);
    EXPECT_EQ(frame->getShownTooltip(), "");
    frame->advanceTime(100);
    EXPECT_EQ(frame->getShownTooltip(), "Adjusts the gain.\nSecond line");
    EXPECT_NE(frame->dumpTree().find("Tooltip text=\"Adjusts the gain.\\nSecond line\""), std::string::npos);

    const std::string path = temporaryPath("tooltip.png");
    ASSERT_TRUE(frame->renderToPng(path));
    // The pale box lies below and right of the pointer.
    EXPECT_GT(PngImage(path).countNear(120, 130, 260, 180, Pixel {255, 255, 225, 255}, 4), 200);
    std::remove(path.c_str());
}

TEST_F(TooltipTest, MovingToAViewWithoutTooltipHidesIt)
{
    frame->enableTooltips(true, 1000);
    moveTo(120, 120);
    frame->advanceTime(1000);
    ASSERT_NE(frame->getShownTooltip(), "");
    moveTo(320, 120);
    EXPECT_EQ(frame->getShownTooltip(), "");
    frame->advanceTime(2000);
    EXPECT_EQ(frame->getShownTooltip(), "");
}

TEST_F(TooltipTest, MovingTheMouseRestartsTheDelay)
{
    frame->enableTooltips(true, 1000);
    moveTo(120, 120);
    frame->advanceTime(600);
    moveTo(125, 125);
    frame->advanceTime(600);
    EXPECT_EQ(frame->getShownTooltip(), "");
    frame->advanceTime(400);
    EXPECT_NE(frame->getShownTooltip(), "");
}

TEST_F(TooltipTest, NeverShownWhileOffAndShownOnceTurnedOn)
{
    frame->enableTooltips(false);
    moveTo(120, 120);
    frame->advanceTime(3000);
    EXPECT_EQ(frame->getShownTooltip(), "");
    frame->enableTooltips(true, 500);
    frame->advanceTime(100);
    EXPECT_NE(frame->getShownTooltip(), "") << "the mouse has rested long enough already";
    frame->enableTooltips(false);
    EXPECT_EQ(frame->getShownTooltip(), "");
}

TEST_F(TooltipTest, MouseDisabledViewsDoNotShowTheirs)
{
    knob->setMouseEnabled(false);
    frame->enableTooltips(true, 100);
    moveTo(120, 120);
    frame->advanceTime(500);
    EXPECT_EQ(frame->getShownTooltip(), "");
}

TEST_F(TooltipTest, RemovingTheViewUnderTheMouseHidesItsTooltip)
{
    frame->enableTooltips(true, 100);
    moveTo(120, 120);
    frame->advanceTime(200);
    ASSERT_NE(frame->getShownTooltip(), "");
    frame->removeView(knob);
    EXPECT_EQ(frame->getShownTooltip(), "");
    frame->advanceTime(200);
    EXPECT_EQ(frame->getShownTooltip(), "");
}

// A popup opened by the program (no click) hides the tooltip too, and it stays
// away after the popup closes until the mouse moves and rests again.
TEST_F(TooltipTest, APopupHidesTheTooltipUntilTheMouseMovesAgain)
{
    auto* menu = new COptionMenu(CRect(400, 100, 480, 120), nullptr, 3);
    menu->addEntry("One");
    menu->addEntry("Two");
    frame->addView(menu);
    frame->enableTooltips(true, 1000);
    moveTo(120, 120);
    frame->advanceTime(1000);
    ASSERT_NE(frame->getShownTooltip(), "");
    ASSERT_TRUE(menu->popup());
    EXPECT_EQ(frame->getShownTooltip(), "");
    frame->closePopupMenu();
    frame->advanceTime(3000);
    EXPECT_EQ(frame->getShownTooltip(), "");
    moveTo(121, 120);
    frame->advanceTime(1000);
    EXPECT_EQ(frame->getShownTooltip(), "Adjusts the gain.\nSecond line");
}

// A click hides the tooltip; resting without a move after it brings nothing back.
TEST_F(TooltipTest, AClickHidesTheTooltipUntilTheMouseMovesAgain)
{
    frame->enableTooltips(true, 1000);
    moveTo(120, 120);
    frame->advanceTime(1000);
    ASSERT_NE(frame->getShownTooltip(), "");
    click(*frame, 120, 120);
    EXPECT_EQ(frame->getShownTooltip(), "");
    frame->advanceTime(3000);
    EXPECT_EQ(frame->getShownTooltip(), "");
    moveTo(120, 120);
    frame->advanceTime(3000);
    EXPECT_EQ(frame->getShownTooltip(), "") << "a move to the same point is no move";
    moveTo(122, 121);
    frame->advanceTime(1000);
    EXPECT_NE(frame->getShownTooltip(), "");
}

} // namespace
