// A drag that loses the mouse ends its gesture where the value stands: the dragged
// control or a container around it leaving the tree, the frame closing or being
// released, a second button, a popup taking the pointer, a lost release. The editor
// sees one begin and one end, the value stays, and the control brackets a fresh drag.
#include "ToolkitTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace {

using namespace VSTGUI;
using namespace keltor::test;

// The tag that appears in every "begin 15;end 15;" log below.
constexpr int32_t kTag = 15;

enum class Target { Knob, Slider };

// The frame, a container at (50, 50) and the dragged control inside it at frame
// position (100, 100); the test holds a reference of its own on the control, so
// that its value can be read after it has left the tree.
struct DragScene {
    // The knob's container position (50, 50) puts it at frame 100..160, so its grip (130, 130) is
    // its centre. Linear mode makes each 10-pixel step up add 0.05.
    explicit DragScene(Target target)
    {
        resources.addPng("slider.png", 100, 10, kGreyCColor);
        resources.addPng("handle.png", 20, 10, kWhiteCColor);
        editor.knobMode = kLinearMode;
        frame = openOffscreenFrame(&editor);
        panel = new CViewContainer(CRect(50, 50, 450, 450));
        frame->addView(panel);
        if (target == Target::Knob) {
            control = new CKnob(CRect(50, 50, 110, 110), &listener, kTag, nullptr, nullptr);
            grip = CPoint(130, 130);
            step = CPoint(0, -10); // linear mode: up raises the value by 10/200
        } else {
            auto* background = new CBitmap(CResourceDescription("slider.png"));
            auto* handle = new CBitmap(CResourceDescription("handle.png"));
            // Handle travel 50..130 in the container: at 0.5 the handle spans 90..110.
            control = new CHorizontalSlider(CRect(50, 50, 150, 60), &listener, kTag, 50, 130, handle, background);
            background->forget();
            handle->forget();
            // The slider handle spans 90..110 × 50..60 in the container, which is 140..160 ×
            // 100..110 in the frame, so (150, 105) is its centre.
            grip = CPoint(150, 105);
            step = CPoint(8, 0); // 8 of 80 pixels of travel
        }
        control->setValue(0.5f);
        // This reference is released in the destructor, after the frame when the frame still
        // exists.
        control->remember();
        panel->addView(control);
    }
    ~DragScene()
    {
        // Null when an interruption has already closed or released the frame.
        if (frame)
            frame->forget();
        control->forget();
    }

    // Presses at the grip and moves `moves` steps without releasing, so the drag is still open
    // when the interruption runs.
    void startDrag(int moves)
    {
        CPoint where = grip;
        frame->platformOnMouseDown(where, CButtonState(kLButton));
        for (int i = 1; i <= moves; ++i) {
            CPoint point(grip.x + step.x * i, grip.y + step.y * i);
            frame->platformOnMouseMoved(point, CButtonState(kLButton));
        }
    }
    size_t changes() const
    {
        const std::string sequence = listener.sequence();
        return static_cast<size_t>(std::count(sequence.begin(), sequence.end(), 'C'));
    }

    TestResources resources;
    RecordingEditor editor;
    RecordingListener listener;
    CFrame* frame = nullptr;
    CViewContainer* panel = nullptr;
    CControl* control = nullptr;
    CPoint grip;
    CPoint step;
};

// frameStays and controlStays decide how far the follow-up checks in the test can go after the
// interruption.
struct Interruption {
    const char* name;
    std::function<void(DragScene&)> act;
    bool frameStays;
    bool controlStays;
};

void press(CFrame& frame, double x, double y, int32_t buttons)
{
    CPoint where(x, y);
    frame.platformOnMouseDown(where, CButtonState(buttons));
}

void release(CFrame& frame, double x, double y, int32_t buttons)
{
    CPoint where(x, y);
    frame.platformOnMouseUp(where, CButtonState(buttons));
}

const Interruption kInterruptions[] = {
    {"the control is removed from its container",
     [](DragScene& scene) { scene.panel->removeView(scene.control); }, true, false},
    {"its container is removed from the frame",
     [](DragScene& scene) { scene.frame->removeView(scene.panel); }, true, false},
    {"the frame closes",
     [](DragScene& scene) {
         // The pointer is cleared so that ~DragScene does not forget a frame that is already gone.
         scene.frame->close();
         scene.frame = nullptr;
     },
     false, false},
    {"the frame is released unclosed",
     [](DragScene& scene) {
         scene.frame->forget();
         scene.frame = nullptr;
     },
     false, false},
    {"the right button is pressed over the control",
     [](DragScene& scene) {
         press(*scene.frame, scene.grip.x, scene.grip.y, kRButton);
         release(*scene.frame, scene.grip.x, scene.grip.y, kRButton);
     },
     true, true},
    {"the middle button is pressed elsewhere",
     [](DragScene& scene) {
         press(*scene.frame, 600, 20, kMButton);
         release(*scene.frame, 600, 20, kMButton);
     },
     true, true},
    {"the left button is pressed again (its release was lost)",
     [](DragScene& scene) {
         // A second left press with no release of the first, as if that release had been lost.
         press(*scene.frame, 600, 20, kLButton);
         release(*scene.frame, 600, 20, kLButton);
     },
     true, true},
    {"a popup takes the pointer",
     [](DragScene& scene) {
         // The menu is opened and closed at once, which is enough to take the pointer from the
         // drag.
         auto* menu = new COptionMenu();
         menu->addEntry("A");
         menu->popup(scene.frame, CPoint(300, 300));
         scene.frame->closePopupMenu();
         menu->forget();
     },
     true, true},
};

class DragCancelTest : public ::testing::TestWithParam<Target> {};

TEST_P(DragCancelTest, EveryInterruptionEndsTheGestureWhereTheValueStands)
{
    for (const Interruption& interruption : kInterruptions) {
        SCOPED_TRACE(interruption.name);
        // A fresh scene for each interruption, so no case sees another's state.
        DragScene scene(GetParam());
        // Three moves bring the knob to 0.5 + 3 × 0.05 = 0.65 and the slider to 0.5 + 3 × 0.1 =
        // 0.8, hence the check that the value is not 0.5.
        scene.startDrag(3);
        const float dragged = scene.control->getValue();
        ASSERT_NE(dragged, 0.5f);
        const size_t changes = scene.changes();
        ASSERT_EQ(scene.editor.log, "begin 15;");

        // After the interruption there must be exactly one end, no snap back to 0.5, no extra 'C',
        // and the listener's last letter must be 'E'.
        interruption.act(scene);
        EXPECT_EQ(scene.editor.log, "begin 15;end 15;");
        EXPECT_FALSE(scene.control->isEditing());
        EXPECT_EQ(scene.control->getValue(), dragged) << "no jump back";
        EXPECT_EQ(scene.changes(), changes) << "no change reported by the cancel";
        EXPECT_EQ(scene.listener.sequence().back(), 'E');
        if (!interruption.frameStays)
            continue;

        // The rest of the old drag (moves and the release of the left button) does nothing.
        CPoint far(scene.grip.x + scene.step.x * 6, scene.grip.y + scene.step.y * 6);
        // Leftover moves and the release of the old drag must neither move the value nor reopen
        // the gesture.
        scene.frame->platformOnMouseMoved(far, CButtonState(kLButton));
        release(*scene.frame, far.x, far.y, kLButton);
        EXPECT_EQ(scene.editor.log, "begin 15;end 15;");
        EXPECT_EQ(scene.control->getValue(), dragged);
        if (!interruption.controlStays)
            continue;

        scene.editor.log.clear();
        // Only when the control is still in the tree: a new two-step drag with a release must log
        // a complete begin/end pair again.
        scene.startDrag(2);
        release(*scene.frame, scene.grip.x, scene.grip.y, kLButton);
        EXPECT_EQ(scene.editor.log, "begin 15;end 15;") << "a fresh drag is bracketed again";
    }
}

INSTANTIATE_TEST_SUITE_P(Controls, DragCancelTest, ::testing::Values(Target::Knob, Target::Slider),
                         [](const ::testing::TestParamInfo<Target>& info) {
                             return info.param == Target::Knob ? std::string("Knob") : std::string("Slider");
                         });

TEST(DragCancel, ARightClickMidDragEndsTheDragAndIsThenAClickOfItsOwn)
{
    DragScene scene(Target::Knob);
    // A view over the top right of the frame, away from the knob, that takes presses.
    auto* right = new ProbeView(CRect(500, 20, 700, 200), kMouseDownEventHandledButDontNeedMovedOrUpEvents);
    scene.frame->addView(right);
    scene.startDrag(2);
    // The right press ends the open knob drag and is still delivered to the view beneath it as a
    // click of its own.
    press(*scene.frame, 600, 100, kRButton);
    EXPECT_EQ(scene.editor.log, "begin 15;end 15;");
    EXPECT_EQ(right->clicks, 1) << "the press reaches the view under it";
}

TEST(DragCancel, ACancelOutsideAGestureDoesNothing)
{
    DragScene scene(Target::Knob);
    // With no open gesture, a cancel returns not handled and sends nothing to the editor or the
    // listener.
    EXPECT_EQ(scene.control->onMouseCancel(), kMouseEventNotHandled);
    auto* button = new COnOffButton(CRect(300, 300, 340, 320), &scene.listener, 3);
    scene.frame->addView(button);
    EXPECT_EQ(button->onMouseCancel(), kMouseEventNotHandled);
    EXPECT_EQ(scene.editor.log, "");
    EXPECT_EQ(scene.listener.sequence(), "");
}

// A plain view that follows the mouse after a press and counts the cancels it gets.
class TrackingView : public CView {
public:
    explicit TrackingView(const CRect& size) : CView(size) {}
    // Reporting the press as handled makes the frame keep this view as the one following the
    // mouse.
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override { return kMouseEventHandled; }
    CMouseEventResult onMouseCancel() override
    {
        ++cancels;
        return kMouseEventHandled;
    }
    int cancels = 0;
};

TEST(DragCancel, AnyTrackedViewRemovedMidDragIsCancelledOnce)
{
    RecordingEditor editor;
    CFrame* frame = openOffscreenFrame(&editor);
    auto* view = new TrackingView(CRect(20, 20, 60, 60));
    view->remember();
    frame->addView(view);
    CPoint where(30, 30);
    frame->platformOnMouseDown(where, CButtonState(kLButton));
    // Removal mid-drag cancels the view once, and the later release does not cancel it a second
    // time.
    frame->removeView(view);
    EXPECT_EQ(view->cancels, 1);
    CPoint up(30, 30);
    frame->platformOnMouseUp(up, CButtonState(kLButton));
    EXPECT_EQ(view->cancels, 1);
    view->forget();
    frame->forget();
}

// A listener that takes the control out of the frame while it reports a change.
class RemovingListener : public IControlListener {
public:
    void valueChanged(CControl* control) override
    {
        // The control leaves the frame from inside its own change report.
        if (CFrame* frame = control->getFrame())
            frame->removeView(control);
    }
};

TEST(DragCancel, AControlRemovedWhileItReportsAChangeStillEndsItsGesture)
{
    RecordingEditor editor;
    RemovingListener listener;
    CFrame* frame = openOffscreenFrame(&editor);
    auto* button = new COnOffButton(CRect(20, 20, 60, 40), &listener, 3);
    frame->addView(button);
    // The button begins its edit, reports the change and is removed during that report, yet the
    // end is still logged and the frame is left with no views.
    click(*frame, 30, 30);
    EXPECT_EQ(editor.log, "begin 3;end 3;");
    EXPECT_EQ(frame->getNbViews(), 0u);
    frame->forget();
}

} // namespace
