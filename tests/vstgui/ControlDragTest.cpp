// Knob and slider gestures: linear and circular knob drags, fine drags, wheel steps,
// slider handle travel; every gesture is wrapped in beginEdit/endEdit.
#include "ToolkitTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace VSTGUI;
using namespace keltor::test;

// A 60 × 60 knob with tag 15 centred at (130, 130), starting at 0.5. It is wired to the fixture's
// listener and editor from OffscreenFrameTest.
class KnobDragTest : public OffscreenFrameTest {
protected:
    void SetUp() override
    {
        OffscreenFrameTest::SetUp();
        knob = new CKnob(CRect(100, 100, 160, 160), &listener, 15, nullptr, nullptr);
        knob->setValue(0.5f);
        frame->addView(knob);
    }

    CKnob* knob = nullptr;
};

TEST_F(KnobDragTest, LinearDragUpRaisesTheValueAndIsOneGesture)
{
    editor.knobMode = kLinearMode;
    // 50 pixels up, at 200 pixels per full range, gives 0.5 + 50/200 = 0.75.
    drag(*frame, CPoint(130, 130), CPoint(130, 80));
    EXPECT_FLOAT_EQ(knob->getValue(), 0.75f) << "200 pixels for the whole range";
    // In the listener's letters, 'B' must open the sequence and 'E' close it. A second 'B' must
    // not occur, and at least two 'C' entries must appear in between.
    const std::string sequence = listener.sequence();
    EXPECT_EQ(sequence.front(), 'B');
    EXPECT_EQ(sequence.back(), 'E');
    EXPECT_EQ(sequence.find('B', 1), std::string::npos);
    EXPECT_GE(std::count(sequence.begin(), sequence.end(), 'C'), 2);
    EXPECT_EQ(editor.log, "begin 15;end 15;");
}

TEST_F(KnobDragTest, LinearDragRightAndDownCombine)
{
    editor.knobMode = kLinearMode;
    // 20 right adds 0.1 and 20 down takes 0.1 away, leaving 0.5. The second drag goes 370 pixels
    // down, about -1.35 of range, and is clamped to 0.
    drag(*frame, CPoint(130, 130), CPoint(150, 150));
    EXPECT_FLOAT_EQ(knob->getValue(), 0.5f) << "right raises, down lowers";
    drag(*frame, CPoint(130, 130), CPoint(130, 500));
    EXPECT_FLOAT_EQ(knob->getValue(), 0.f) << "clamped at the bottom of the range";
}

TEST_F(KnobDragTest, ShiftMakesTheDragTenTimesFiner)
{
    editor.knobMode = kLinearMode;
    // Shift gives 2000 pixels per range: 50/2000 = 0.025 above 0.5.
    drag(*frame, CPoint(130, 130), CPoint(130, 80), kLButton | kShift);
    EXPECT_FLOAT_EQ(knob->getValue(), 0.525f);
}

TEST_F(KnobDragTest, CircularModeFollowsTheAngleAroundTheCentre)
{
    editor.knobMode = kCircularMode;
    // Around the centre (130, 130), straight up is 135° of the 270° arc, giving 0.5. Left is 45°
    // past the lower-left start (1/6) and right is 225° (5/6). The two points just below the
    // centre fall in the gap of the arc and land on the nearer end.
    struct Case {
        CPoint point;
        float value;
    };
    // 270° from the lower left (0) clockwise to the lower right (1).
    for (const Case& c : {Case {CPoint(130, 110), 0.5f}, Case {CPoint(110, 130), 1.f / 6.f},
                          Case {CPoint(150, 130), 5.f / 6.f}, Case {CPoint(115, 145), 0.f},
                          Case {CPoint(145, 145), 1.f}, Case {CPoint(125, 158), 0.f}, Case {CPoint(135, 158), 1.f}}) {
        // Events are cleared so that each case's begin and end letters are checked on their own.
        listener.events.clear();
        drag(*frame, CPoint(130, 105), c.point);
        EXPECT_NEAR(knob->getValue(), c.value, 1e-5) << c.point.x << "," << c.point.y;
        EXPECT_EQ(listener.sequence().front(), 'B');
        EXPECT_EQ(listener.sequence().back(), 'E');
    }
}

TEST_F(KnobDragTest, WheelStepsAreGesturesOfTheirOwn)
{
    // An unmodified wheel step adds 0.1 and a shifted one 0.01: 0.5 + 0.1 = 0.6, then 0.6 - 0.01 =
    // 0.59. Each step is a complete B-C-E gesture of its own.
    EXPECT_TRUE(frame->platformOnMouseWheel(CPoint(130, 130), kMouseWheelAxisY, 1.f, CButtonState(0)));
    EXPECT_FLOAT_EQ(knob->getValue(), 0.6f);
    EXPECT_TRUE(frame->platformOnMouseWheel(CPoint(130, 130), kMouseWheelAxisY, -1.f, CButtonState(kShift)));
    EXPECT_FLOAT_EQ(knob->getValue(), 0.59f);
    EXPECT_EQ(listener.sequence(), "BCEBCE");
    EXPECT_EQ(editor.log, "begin 15;end 15;begin 15;end 15;");
}

TEST_F(KnobDragTest, RightButtonDoesNotDrag)
{
    // The empty log shows that no beginEdit was sent for a right-button drag.
    drag(*frame, CPoint(130, 130), CPoint(130, 80), kRButton);
    EXPECT_FLOAT_EQ(knob->getValue(), 0.5f);
    EXPECT_EQ(editor.log, "");
}

TEST(KnobHandle, SitsOnTheArcAtTheValue)
{
    TestResources resources;
    resources.addPng("handle.png", 8, 8, kWhiteCColor);
    auto* handle = new CBitmap(CResourceDescription("handle.png"));
    CKnob knob(CRect(0, 0, 60, 60), nullptr, 1, nullptr, handle, CPoint(0, 0), 0);
    handle->forget();
    knob.setDrawStyle(3);
    EXPECT_EQ(knob.getDrawStyle(), 3);
    // Half the 60-pixel knob, less half the 8-pixel handle and a further 2.5, gives a radius of
    // 23.5 around the centre (30, 30).
    const double radius = 30 - (4 + 2.5);
    knob.setValue(0.5f);
    EXPECT_NEAR(knob.handleCenter().x, 30, 1e-4);
    EXPECT_NEAR(knob.handleCenter().y, 30 - radius, 1e-4);
    // Value 0 is the lower-left end of the arc, 45° below horizontal, so both offsets are radius ×
    // √0.5.
    knob.setValue(0.f);
    EXPECT_NEAR(knob.handleCenter().x, 30 - radius * std::sqrt(0.5), 1e-4);
    EXPECT_NEAR(knob.handleCenter().y, 30 + radius * std::sqrt(0.5), 1e-4);
}

TEST(AnimKnob, ShowsTheFrameOfItsValue)
{
    TestResources resources;
    resources.addPng("strip.png", 10, 50, kWhiteCColor);
    auto* strip = new CBitmap(CResourceDescription("strip.png"));
    CAnimKnob knob(CRect(0, 0, 10, 10), nullptr, 1, strip);
    strip->forget();
    // A 50-pixel-tall strip shown in a 10-pixel-tall view gives 5 frames.
    EXPECT_EQ(knob.getNumSubPixmaps(), 5);
    // The expected frames match value × 4 rounded to the nearest frame: 0.6 gives 2.4, so frame 2,
    // and 0.65 gives 2.6, so frame 3.
    for (const auto& [value, frame] : {std::pair {0.f, 0}, {0.5f, 2}, {0.6f, 2}, {0.65f, 3}, {1.f, 4}}) {
        knob.setValue(value);
        EXPECT_EQ(knob.currentFrame(), frame) << value;
    }
}

class SliderDragTest : public OffscreenFrameTest {
protected:
    void SetUp() override
    {
        resources.addPng("slider.png", 100, 10, kGreyCColor);
        resources.addPng("handle.png", 20, 10, kWhiteCColor);
        OffscreenFrameTest::SetUp();
        auto* background = new CBitmap(CResourceDescription("slider.png"));
        auto* handle = new CBitmap(CResourceDescription("handle.png"));
        // Handle travel as the editor computes it with both insets 0.
        const int x = 79;
        const int minPos = x + 0;
        // 100 + 79 - 20 = 159, so the handle's left edge travels 80 pixels, from 79 to 159.
        const int maxPos = static_cast<int>(background->getWidth()) + x - (static_cast<int>(handle->getWidth()) + 0);
        slider = new CHorizontalSlider(CRect(x, 354, x + background->getWidth(), 354 + background->getHeight()),
                                       &listener, 37, minPos, maxPos, handle, background, CPoint(0, 0), 8);
        background->forget();
        handle->forget();
        slider->setStyle(kHorizontal);
        frame->addView(slider);
    }

    TestResources resources;
    CHorizontalSlider* slider = nullptr;
};

TEST_F(SliderDragTest, HandleTravelsFromTheLeftEdgeToTheRightEdgeLessOneHandle)
{
    EXPECT_EQ(slider->getMinPos(), 79);
    EXPECT_EQ(slider->getMaxPos(), 159);
    slider->setValue(0.f);
    EXPECT_EQ(slider->handleRect().left, 79);
    slider->setValue(1.f);
    EXPECT_EQ(slider->handleRect().left, 159);
    EXPECT_EQ(slider->handleRect().right, 179);
}

TEST_F(SliderDragTest, DraggingTheHandleMovesItWithTheMouse)
{
    slider->setValue(0.f);
    // The press lands 10 pixels into the handle at 79. Moving 40 of the 80 pixels of travel gives
    // 0.5, and the vertical change has no effect.
    drag(*frame, CPoint(89, 359), CPoint(129, 340));
    EXPECT_FLOAT_EQ(slider->getValue(), 0.5f);
    EXPECT_EQ(listener.sequence().front(), 'B');
    EXPECT_EQ(listener.sequence().back(), 'E');
    EXPECT_EQ(editor.log, "begin 37;end 37;");
}

TEST_F(SliderDragTest, ClickBesideTheHandleBringsItsCentreThere)
{
    slider->setValue(0.f);
    // Centring the 20-pixel handle on 139 puts its left edge at 129, and (129 - 79)/80 = 0.625.
    click(*frame, 139, 359);
    EXPECT_FLOAT_EQ(slider->getValue(), 0.625f);
    EXPECT_EQ(listener.sequence(), "BCE");
}

TEST_F(SliderDragTest, ShiftDragIsTenTimesFinerAndTheWheelSteps)
{
    slider->setValue(0.f);
    // Shift gives 40 of 800 pixels, which is 0.05. The wheel step then adds 0.1, giving 0.15.
    drag(*frame, CPoint(89, 359), CPoint(129, 359), kLButton | kShift);
    EXPECT_FLOAT_EQ(slider->getValue(), 0.05f);
    frame->platformOnMouseWheel(CPoint(150, 359), kMouseWheelAxisY, 1.f, CButtonState(0));
    EXPECT_FLOAT_EQ(slider->getValue(), 0.15f);
}

} // namespace
