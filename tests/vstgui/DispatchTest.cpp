// Mouse dispatch of the frame: top-down; a transparent view that does not take a
// click passes it to the views below, an opaque one ends the search; hidden and
// mouse-disabled views never see it.
#include "ToolkitTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace VSTGUI;
using namespace keltor::test;

// Bottom to top: an opaque panel, a transparent full-size catcher that takes right
// clicks only (as a context-menu layer does), a button, and a full-size cover on top.
class DispatchTest : public OffscreenFrameTest {
protected:
    // Views are added bottom to top, so the cover is hit-tested first.
    void SetUp() override
    {
        OffscreenFrameTest::SetUp();
        panel = new ProbeView(CRect(0, 0, 720, 500), kMouseEventNotHandled);
        catcher = new RightClickCatcher(CRect(0, 0, 720, 500));
        catcher->setTransparency(true);
        button = new COnOffButton(CRect(100, 100, 140, 120), &listener, 7);
        // The cover starts transparent and mouse-disabled, so the frame skips it until a test
        // enables it.
        cover = new ProbeView(CRect(0, 0, 720, 500), kMouseDownEventHandledButDontNeedMovedOrUpEvents);
        cover->setTransparency(true);
        cover->setMouseEnabled(false);
        frame->addView(panel);
        frame->addView(catcher);
        frame->addView(button);
        frame->addView(cover);
    }

    class RightClickCatcher : public CView {
    public:
        using CView::CView;
        // Counts every press it receives. It takes only right clicks and reports any other press
        // as not implemented, which lets a transparent catcher pass the press on.
        CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override
        {
            ++clicks;
            if (buttons.isRightButton())
                return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
            return kMouseEventNotImplemented;
        }
        int clicks = 0;
    };

    ProbeView* panel = nullptr;
    RightClickCatcher* catcher = nullptr;
    COnOffButton* button = nullptr;
    ProbeView* cover = nullptr;
};

TEST_F(DispatchTest, ButtonOnTopTakesTheClickAndNothingBelowSeesIt)
{
    // The disabled cover is skipped, and the button at 100..140 × 100..120 sits above the catcher
    // and the panel.
    EXPECT_EQ(click(*frame, 110, 110), kMouseDownEventHandledButDontNeedMovedOrUpEvents);
    EXPECT_EQ(button->getValue(), 1.f);
    EXPECT_EQ(catcher->clicks, 0);
    EXPECT_EQ(panel->clicks, 0);
    EXPECT_EQ(cover->clicks, 0);
    EXPECT_EQ(listener.sequence(), "BCE");
    EXPECT_EQ(editor.log, "begin 7;end 7;");
}

TEST_F(DispatchTest, TransparentViewPassesAnUntakenLeftClickToThePanel)
{
    // The frame's result is the panel's kMouseEventNotHandled, reached only after the transparent
    // catcher declined the left click.
    EXPECT_EQ(click(*frame, 300, 300), kMouseEventNotHandled);
    EXPECT_EQ(catcher->clicks, 1);
    EXPECT_EQ(panel->clicks, 1);
    EXPECT_EQ(panel->lastPoint, CPoint(300, 300));
}

TEST_F(DispatchTest, TransparentViewThatTakesTheClickStopsIt)
{
    EXPECT_EQ(click(*frame, 300, 300, kRButton), kMouseDownEventHandledButDontNeedMovedOrUpEvents);
    EXPECT_EQ(catcher->clicks, 1);
    EXPECT_EQ(panel->clicks, 0);
}

TEST_F(DispatchTest, RightClickWithLeftButtonHeldIsNotARightClick)
{
    // With the left button also held, isRightButton is false, so the catcher declines and the
    // press reaches the panel.
    click(*frame, 300, 300, kRButton | kLButton);
    EXPECT_EQ(panel->clicks, 1);
}

TEST_F(DispatchTest, OpaqueViewThatDoesNotTakeTheClickStillEndsTheSearch)
{
    catcher->setTransparency(false);
    // The opaque catcher's own kMouseEventNotImplemented is returned, and the panel is never
    // asked.
    EXPECT_EQ(click(*frame, 300, 300), kMouseEventNotImplemented);
    EXPECT_EQ(catcher->clicks, 1);
    EXPECT_EQ(panel->clicks, 0);
}

TEST_F(DispatchTest, MouseEnabledOpaqueCoverSwallowsClicksMeantForTheButton)
{
    cover->setMouseEnabled(true);
    cover->setTransparency(false);
    // Enabled and opaque, the topmost cover is tested first, takes the click and stops the search.
    EXPECT_EQ(click(*frame, 110, 110), kMouseDownEventHandledButDontNeedMovedOrUpEvents);
    EXPECT_EQ(cover->clicks, 1);
    EXPECT_EQ(button->getValue(), 0.f);
    // Disabled again: the button takes clicks again.
    cover->setMouseEnabled(false);
    click(*frame, 110, 110);
    EXPECT_EQ(button->getValue(), 1.f);
}

TEST_F(DispatchTest, HiddenViewsAreSkipped)
{
    button->setVisible(false);
    click(*frame, 110, 110);
    EXPECT_EQ(button->getValue(), 0.f);
    EXPECT_EQ(catcher->clicks, 1);
    EXPECT_EQ(panel->clicks, 1);
}

TEST_F(DispatchTest, ViewRemovedWithForgetIsReleasedAndNoLongerHit)
{
    // The extra reference keeps the button alive through removeView with forget set. The count
    // drops from 2 to 1 as the frame's reference is released.
    button->remember();
    EXPECT_TRUE(frame->removeView(button, true));
    EXPECT_EQ(button->getNbReference(), 1);
    click(*frame, 110, 110);
    EXPECT_EQ(button->getValue(), 0.f);
    EXPECT_EQ(button->getFrame(), nullptr);
    button->forget();
}

TEST_F(DispatchTest, ContainersPassClicksInTheirOwnCoordinates)
{
    auto* box = new CViewContainer(CRect(400, 50, 500, 150));
    auto* inner = new ProbeView(CRect(10, 10, 30, 30), kMouseDownEventHandledButDontNeedMovedOrUpEvents);
    box->addView(inner);
    // Inserted before the cover, so below it. The cover is still mouse-disabled here.
    frame->addView(box, cover);
    click(*frame, 415, 65);
    EXPECT_EQ(inner->clicks, 1);
    // Inner sees (15, 15), which is the frame point minus the box origin (400, 50).
    EXPECT_EQ(inner->lastPoint, CPoint(15, 15));
}

} // namespace

namespace {

// The child outlives its container through its own extra reference. Once the container is
// destroyed, the child's parent and frame are cleared and the count is back to 1.
TEST(ViewContainerLifetime, ChildHeldElsewhereForgetsItsDestroyedContainer)
{
    auto* box = new VSTGUI::CViewContainer(VSTGUI::CRect(0, 0, 100, 100));
    auto* child = new VSTGUI::CView(VSTGUI::CRect(10, 10, 20, 20));
    box->addView(child);
    child->remember();
    box->forget();
    EXPECT_EQ(child->getParentView(), nullptr);
    EXPECT_EQ(child->getFrame(), nullptr);
    EXPECT_EQ(child->getNbReference(), 1);
    child->forget();
}

} // namespace
