// Every gesture of the editor reaches the host as one beginEdit ... endEdit,
// however the drag ends: the host removing, closing or releasing the view
// mid-drag, a second button pressed, the settings menu opened by the right button.
// A long seeded random walk of mouse, wheel, keys and host actions leaves every
// id's gestures balanced and never nested, and every control still brackets a drag.
#include "EditorFixture.h"
#include "params/ParameterIds.h"
#include "sdk/KeyCodes.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace keltor::test {
namespace {

using namespace Steinberg;
using host::HandlerCall;
using Kind = HandlerCall::Kind;

constexpr int32 kMiddleButton = 1 << 2;
constexpr int32 kShiftModifier = 1 << 4;
constexpr int32 kControlModifier = 1 << 5;
constexpr int32 kAltModifier = 1 << 6;
constexpr int32 kFourthButton = 1 << 8;
constexpr int32 kEscapeKey = 6;
constexpr double kAboutCloseX = 712.0;
constexpr double kAboutCloseY = 8.0;

// Every id's begin and end edits, in the order the handler got them: each begin
// closed by an end before the next begin of that id. "" when they are, else the
// first faults found.
std::string gestureFaults(const std::vector<HandlerCall>& calls)
{
    std::map<Vst::ParamID, bool> open;
    std::ostringstream faults;
    int found = 0;
    auto fault = [&](std::size_t index, const std::string& what, Vst::ParamID id) {
        if (found++ < 8)
            faults << "call " << index << ": " << what << " of id " << id << '\n';
    };
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const HandlerCall& call = calls[i];
        if (call.kind == Kind::BeginEdit) {
            if (open[call.id])
                fault(i, "nested beginEdit", call.id);
            open[call.id] = true;
        } else if (call.kind == Kind::EndEdit) {
            if (!open[call.id])
                fault(i, "endEdit without beginEdit", call.id);
            open[call.id] = false;
        }
    }
    for (const auto& [id, isOpen] : open) {
        if (isOpen)
            fault(calls.size(), "beginEdit never ended", id);
    }
    return faults.str();
}

struct Grip {
    double x;
    double y;
};

Grip centreOf(const ViewRecord& view)
{
    return {(view.left + view.right) / 2, (view.top + view.bottom) / 2};
}

// Drags a control from its centre by `steps` moves of (dx, dy), without releasing.
void startDrag(Keltor::IEditorProbe& probe, const ViewRecord& control, double dx, double dy, int steps)
{
    const Grip grip = centreOf(control);
    probe.mouseDown(grip.x, grip.y, kLeftButton);
    for (int step = 1; step <= steps; ++step)
        probe.mouseMoved(grip.x + dx * step, grip.y + dy * step, kLeftButton);
}

// The begin ... end of one gesture of `id`: first and last, nothing but performs between.
void expectOneGesture(const std::vector<HandlerCall>& calls, Vst::ParamID id)
{
    const std::vector<HandlerCall> edits = editsOf(calls, id);
    ASSERT_GE(edits.size(), 2u);
    EXPECT_EQ(edits.front().kind, Kind::BeginEdit);
    EXPECT_EQ(edits.back().kind, Kind::EndEdit);
    for (std::size_t i = 1; i + 1 < edits.size(); ++i)
        EXPECT_EQ(edits[i].kind, Kind::PerformEdit);
}

struct DragTarget {
    Vst::ParamID id;
    const char* kind;
    double dx;
    double dy;
};

const DragTarget kDragTargets[] = {
    {Bass, "CKnob", 0.0, -8.0},
    {DumpingFactor, "CHorizontalSlider", -10.0, 0.0},
};

// After the interruption: the view still open, removed (attach it again) or gone (open a new one).
enum class Afterwards { Open, Reattach, Reopen };

struct Interruption {
    const char* name;
    std::function<void(Grip)> act;
    Afterwards afterwards;
};

class EditorGestureTest : public EditorTest {
protected:
    void attachAgain()
    {
        ASSERT_EQ(view->attached(reinterpret_cast<void*>(0x1234), kPlatformTypeX11EmbedWindowID), kResultOk);
    }
    // The host drops its last reference while the view is still attached.
    void releaseWithoutRemoving()
    {
        probe = nullptr;
        view = nullptr;
    }
};

TEST_F(EditorGestureTest, AnInterruptedDragEndsItsGestureWhereTheValueStands)
{
    ASSERT_EQ(plugin->prepare({}), kResultOk);
    const std::vector<Interruption> interruptions = {
        {"the host removes the view", [this](Grip) { view->removed(); }, Afterwards::Reattach},
        {"the host closes the view", [this](Grip) { closeEditor(); }, Afterwards::Reopen},
        {"the host releases the view without removing it", [this](Grip) { releaseWithoutRemoving(); },
         Afterwards::Reopen},
        {"the middle button is pressed over the control",
         [this](Grip grip) {
             probe->mouseDown(grip.x, grip.y, kMiddleButton);
             probe->mouseUp(grip.x, grip.y, kMiddleButton);
         },
         Afterwards::Open},
        {"the right button is pressed over the control",
         [this](Grip grip) {
             probe->mouseDown(grip.x, grip.y, kRightButton);
             probe->mouseUp(grip.x, grip.y, kRightButton);
         },
         Afterwards::Open},
        {"the right button opens the settings menu",
         [this](Grip) {
             openSettingsMenu();
             EXPECT_FALSE(tree().popups.empty()) << "the press is a right click of its own";
             probe->keyVirtual(kEscapeKey, 0);
         },
         Afterwards::Open},
    };
    for (const DragTarget& target : kDragTargets) {
        for (const Interruption& interruption : interruptions) {
            SCOPED_TRACE(std::string(target.kind) + ", " + interruption.name);
            setParam(target.id, 0.5);
            openEditor();
            const ViewRecord control = *tree().find(static_cast<int32_t>(target.id), target.kind);
            handler().clear();
            startDrag(*probe, control, target.dx, target.dy, 3);
            const double dragged = param(target.id);
            ASSERT_NE(dragged, 0.5);
            const std::size_t callsBefore = editsOf(handler().calls(), target.id).size();

            const Grip grip = centreOf(control);
            interruption.act(grip);
            std::vector<HandlerCall> edits = editsOf(handler().calls(), target.id);
            ASSERT_EQ(edits.size(), callsBefore + 1) << "only the end edit is added";
            expectOneGesture(edits, target.id);
            EXPECT_EQ(edits[edits.size() - 2].value, dragged) << "the last value sent stands";
            EXPECT_EQ(param(target.id), dragged) << "no jump back";

            switch (interruption.afterwards) {
            case Afterwards::Open:
                // The rest of the old drag does nothing.
                probe->mouseMoved(grip.x + target.dx * 6, grip.y + target.dy * 6, kLeftButton);
                probe->mouseUp(grip.x + target.dx * 6, grip.y + target.dy * 6, kLeftButton);
                EXPECT_EQ(editsOf(handler().calls(), target.id).size(), callsBefore + 1);
                break;
            case Afterwards::Reattach:
                attachAgain();
                break;
            case Afterwards::Reopen:
                openEditor();
                break;
            }
            EXPECT_NEAR(tree().find(static_cast<int32_t>(target.id), target.kind)->value, dragged, 1e-6);

            handler().clear();
            startDrag(*probe, control, target.dx, target.dy, 2);
            probe->mouseUp(grip.x + target.dx * 2, grip.y + target.dy * 2, kLeftButton);
            expectOneGesture(handler().calls(), target.id);
            closeEditor();
        }
    }
}

// The host loads a factory preset while the player holds a knob: the preset's value of
// that knob goes out inside the open gesture, every other id of the preset as a gesture
// of its own, and nothing is nested.
TEST_F(EditorGestureTest, AHostPresetLoadDuringADragSendsThatValueInsideTheOpenGesture)
{
    ASSERT_EQ(plugin->prepare({}), kResultOk);
    openEditor();
    const ViewTree views = tree();
    const ViewRecord* knob = views.find(static_cast<int32_t>(Treble), "CKnob");
    ASSERT_NE(knob, nullptr);
    const Grip grip = centreOf(*knob);
    handler().clear();
    startDrag(*probe, *knob, 0.0, -8.0, 2);
    const double program = controller().plainParamToNormalized(kFactoryPresetParamId, 2.0);
    setParam(kFactoryPresetParamId, program);
    const double presetTreble = param(Treble);
    const std::vector<HandlerCall> duringDrag = editsOf(handler().calls(), Treble);
    ASSERT_FALSE(duringDrag.empty());
    EXPECT_EQ(duringDrag.back().kind, Kind::PerformEdit);
    EXPECT_EQ(duringDrag.back().value, presetTreble);
    probe->mouseMoved(grip.x, grip.y - 24.0, kLeftButton);
    probe->mouseUp(grip.x, grip.y - 24.0, kLeftButton);

    EXPECT_EQ(gestureFaults(handler().calls()), "");
    expectOneGesture(handler().calls(), Treble);
    expectOneGesture(handler().calls(), Bass);
    closeEditor();
}

// A seeded random walk through the editor as a player and a host might drive it.
class EditorWalk {
public:
    explicit EditorWalk(std::vector<ViewRecord> targets) : targets(std::move(targets)) {}

    Grip point()
    {
        if (pick(2) == 0 && !targets.empty()) {
            const ViewRecord& target = targets[static_cast<std::size_t>(pick(static_cast<int>(targets.size())))];
            const Grip centre = centreOf(target);
            return {centre.x + jitter(), centre.y + jitter()};
        }
        return {uniform(0.0, 720.0), uniform(0.0, 500.0)};
    }
    int32 buttons()
    {
        static constexpr std::array<int32, 12> kChoices = {
            kLeftButton, kLeftButton, kLeftButton, kLeftButton | kShiftModifier,
            kMiddleButton, kRightButton, kRightButton, kLeftButton | kRightButton,
            0, kFourthButton, kLeftButton | kControlModifier, kRightButton | kAltModifier};
        return kChoices[static_cast<std::size_t>(pick(static_cast<int>(kChoices.size())))];
    }
    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); }
    double uniform(double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); }
    double jitter() { return uniform(-12.0, 12.0); }

    std::vector<ViewRecord> targets;
    std::mt19937 random{0x4b656c74};
};

// Entries of the settings menu and the sizes of their submenus: Factory Presets, the
// eight settings, Reset (no submenu). About is chosen apart (it draws a large image).
constexpr std::array<int, 10> kSubmenuSizes = {7, 2, 2, 5, 2, 2, 2, 2, 2, -1};
constexpr int kAboutEntry = 10;

TEST_F(EditorGestureTest, ARandomWalkLeavesEveryGestureEndedAndEveryControlBracketing)
{
    ASSERT_EQ(plugin->prepare({}), kResultOk);
    setParam(ShowsPartsValue, 0.0);
    openEditor();
    std::vector<ViewRecord> targets;
    int gestureControls = 0;
    for (const ViewRecord& record : tree().views) {
        if (record.tag && record.kind != "CMenu" && record.kind != "CAbout")
            targets.push_back(record);
        if (record.tag && (record.kind == "CKnob" || record.kind == "CHorizontalSlider" || record.kind == "COnOffButton"))
            ++gestureControls;
    }
    ASSERT_GT(targets.size(), 50u);
    EditorWalk walk(targets);
    Grip last{0.0, 0.0};
    int32 held = 0;

    constexpr int kSteps = 20000;
    for (int step = 0; step < kSteps; ++step) {
        const double zoom = probe->getZoom();
        const int action = walk.pick(1000) / 10;
        if (action < 30) {
            last = walk.point();
            probe->mouseMoved(last.x * zoom, last.y * zoom, walk.pick(4) == 0 ? walk.buttons() : held);
        } else if (action < 44) {
            last = walk.point();
            held = walk.buttons();
            probe->mouseDown(last.x * zoom, last.y * zoom, held);
        } else if (action < 56) {
            const int32 released = walk.pick(3) == 0 ? walk.buttons() : held;
            probe->mouseUp(last.x * zoom, last.y * zoom, released);
            held = 0;
        } else if (action < 63) {
            const Grip where = walk.point();
            const float distances[] = {-3.f, -1.f, -0.5f, 0.5f, 1.f, 3.f};
            probe->mouseWheel(where.x * zoom, where.y * zoom, distances[walk.pick(6)], walk.pick(3) == 0 ? kShiftModifier : 0);
        } else if (action < 66) {
            view->onWheel(walk.pick(2) == 0 ? 1.f : -1.f);
        } else if (action < 71) {
            const char* texts[] = {"1", "7", "0.5", "-", "x", " ", "12"};
            probe->keyText(texts[walk.pick(7)]);
        } else if (action < 76) {
            const int32 keys[] = {1, 4, 6, 11, 12, 13, 14, 19};
            probe->keyVirtual(keys[walk.pick(8)], walk.pick(3) == 0 ? 1 : 0);
        } else if (action < 79) {
            const int16 codes[] = {0, KEY_RETURN, KEY_ESCAPE, KEY_BACK, KEY_UP, KEY_NUMPAD5, KEY_DECIMAL};
            const char16 characters[] = {0, u'3', u'.', u'-', u'a'};
            view->onKeyDown(characters[walk.pick(5)], codes[walk.pick(7)], static_cast<int16>(walk.pick(2)));
        } else if (action < 85) {
            // Any parameter or setting, now and then the program change (a preset load).
            if (walk.pick(10) == 0) {
                setParam(kFactoryPresetParamId, walk.uniform(0.0, 1.0));
            } else {
                const auto id = static_cast<Vst::ParamID>(1 + walk.pick(CyclicClearCaches));
                setParam(id, walk.uniform(0.0, 1.0));
            }
        } else if (action < 90) {
            probe->keyVirtual(kEscapeKey, 0);
            probe->keyVirtual(kEscapeKey, 0);
            if (walk.pick(100) == 0) {
                chooseSetting(kAboutEntry);
            } else {
                const int entry = walk.pick(static_cast<int>(kSubmenuSizes.size()));
                const int size = kSubmenuSizes[static_cast<std::size_t>(entry)];
                chooseSetting(entry, size < 0 ? -1 : walk.pick(size));
            }
        } else if (action < 92) {
            click(kAboutCloseX, kAboutCloseY);
        } else if (action < 97) {
            probe->advanceTime(100);
        } else if (action < 99) {
            // The host closes and opens the view now and then (each opening builds every view anew).
            if (walk.pick(20) != 0)
                continue;
            held = 0;
            switch (walk.pick(3)) {
            case 0:
                closeEditor();
                openEditor();
                break;
            case 1:
                view->removed();
                ASSERT_EQ(view->attached(reinterpret_cast<void*>(0x1234), kPlatformTypeX11EmbedWindowID), kResultOk);
                break;
            default:
                releaseWithoutRemoving();
                openEditor();
                break;
            }
        } else {
            // Language, zoom and tooltips straight from the menu's settings.
            chooseSetting(1 + walk.pick(3), walk.pick(2));
        }
    }

    // The player lets go of every button and leaves popups, entries and the About view.
    const double zoom = probe->getZoom();
    probe->mouseUp(last.x * zoom, last.y * zoom, kLeftButton);
    probe->keyVirtual(kEscapeKey, 0);
    probe->keyVirtual(kEscapeKey, 0);
    if (tree().withBitmap("about.png") != nullptr)
        click(kAboutCloseX, kAboutCloseY);
    EXPECT_EQ(gestureFaults(handler().calls()), "");

    // Every knob, slider and button of this same editor still brackets its gesture.
    const ViewTree views = tree();
    ASSERT_TRUE(views.popups.empty());
    int checked = 0;
    for (const ViewRecord& control : views.views) {
        if (!control.tag || (control.kind != "CKnob" && control.kind != "CHorizontalSlider" && control.kind != "COnOffButton"))
            continue;
        SCOPED_TRACE(control.kind + " " + std::to_string(*control.tag));
        handler().clear();
        const double scale = probe->getZoom();
        const Grip grip = centreOf(control);
        probe->mouseDown(grip.x * scale, grip.y * scale, kLeftButton);
        probe->mouseMoved(grip.x * scale, (grip.y - 20.0) * scale, kLeftButton);
        probe->mouseUp(grip.x * scale, (grip.y - 20.0) * scale, kLeftButton);
        expectOneGesture(handler().calls(), static_cast<Vst::ParamID>(*control.tag));
        ++checked;
    }
    EXPECT_EQ(checked, gestureControls);
}

} // namespace
} // namespace keltor::test
