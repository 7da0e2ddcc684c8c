// Two views of one controller, as a host shows a second window: every open view
// follows the other's edits, the host's values and the processor's bus changes, and
// closing or destroying one leaves the other following.
#include "ControllerHarness.h"
#include "EditorFixture.h"
#include "editor/GUIEditor.h"
#include "params/ParameterIds.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace keltor::test {
namespace {

using namespace Steinberg;

// Adds a second view on a frame of its own to the EditorTest fixture, which supplies the first
// view as view and probe.
class TwoEditorViewsTest : public EditorTest {
protected:
    void TearDown() override
    {
        // closeSecond returns at once when no second view is open, so tests that never open it
        // tear down the same way.
        closeSecond();
        EditorTest::TearDown();
    }

    // A second view of the same controller in a window of its own; it is the newer one.
    void openSecond()
    {
        IPlugView* made = controller().createView("editor");
        ASSERT_NE(made, nullptr);
        second = owned(made);
        ASSERT_EQ(second->setFrame(&secondFrame), kResultTrue);
        ASSERT_EQ(second->attached(reinterpret_cast<void*>(0x5678), kPlatformTypeX11EmbedWindowID), kResultOk);
        void* probeInterface = nullptr;
        ASSERT_EQ(second->queryInterface(Keltor::IEditorProbe::iid, &probeInterface), kResultOk);
        secondProbe = static_cast<Keltor::IEditorProbe*>(probeInterface);
        // queryInterface added a reference for the caller; releasing it leaves secondProbe a plain
        // pointer that stays usable only while second lives.
        secondProbe->release(); // the view keeps it alive
    }
    void closeSecond()
    {
        if (!second)
            return;
        // The view is detached before its frame is cleared, and the probe pointer is dropped
        // before the view reference, since the probe lives only as long as the view.
        second->removed();
        second->setFrame(nullptr);
        secondProbe = nullptr;
        second = nullptr;
    }
    void openBoth()
    {
        ASSERT_EQ(plugin->prepare({}), kResultOk);
        openEditor();
        openSecond();
    }

    TestPlugFrame secondFrame{runLoop};
    IPtr<IPlugView> second;
    Keltor::IEditorProbe* secondProbe = nullptr;
};

// When find gives no single match (none, or more than one), this returns a marker string, so
// comparisons show the missing box instead of matching two empty texts.
std::string valueText(const ViewTree& views, Vst::ParamID id)
{
    const ViewRecord* edit = views.find(static_cast<int32_t>(id), "CTextEdit");
    return edit != nullptr ? edit->text.value_or("") : std::string("(no value box)");
}

// -1.0 marks a missing knob, a value the tests never expect a knob to report.
double knobValue(const ViewTree& views, Vst::ParamID id)
{
    const ViewRecord* knob = views.find(static_cast<int32_t>(id), "CKnob");
    return knob != nullptr ? knob->value : -1.0;
}

TEST_F(TwoEditorViewsTest, AnEditInEitherViewMovesTheOthersControlAndValueBox)
{
    setParam(ShowsPartsValue, 0.0);
    setParam(Treble, 0.5);
    openBoth();
    struct Direction {
        const char* name;
        Keltor::IEditorProbe* edited;
        Keltor::IEditorProbe* other;
    };
    // Both directions run the same drag in turn. The second pass starts from the value the first
    // pass left, which is why its edited view is compared with its own earlier tree.
    for (const Direction& d : {Direction{"edit in the older view", probe, secondProbe},
                               Direction{"edit in the newer view", secondProbe, probe}}) {
        SCOPED_TRACE(d.name);
        const ViewTree before = treeOf(*d.edited);
        const ViewRecord knob = *before.find(Treble, "CKnob");
        // The drag starts at the knob's centre, computed from its bounds in the dumped tree.
        const double x = (knob.left + knob.right) / 2;
        const double y = (knob.top + knob.bottom) / 2;
        d.edited->mouseDown(x, y, kLeftButton);
        // With the left button held, the pointer moves 30 pixels up in two steps before the
        // release.
        d.edited->mouseMoved(x, y - 15.0, kLeftButton);
        d.edited->mouseMoved(x, y - 30.0, kLeftButton);
        d.edited->mouseUp(x, y - 30.0, kLeftButton);

        const ViewTree edited = treeOf(*d.edited);
        const ViewTree other = treeOf(*d.other);
        EXPECT_NE(valueText(edited, Treble), valueText(before, Treble)) << "the drag moved the knob";
        // Both views are checked against the controller's parameter, and the two value boxes
        // against each other, so the other view must show exactly the text the edit produced.
        EXPECT_NEAR(knobValue(other, Treble), param(Treble), 1e-6);
        EXPECT_NEAR(knobValue(edited, Treble), param(Treble), 1e-6);
        EXPECT_EQ(valueText(other, Treble), valueText(edited, Treble));
    }
}

TEST_F(TwoEditorViewsTest, AHostValueMovesEveryView)
{
    setParam(ShowsPartsValue, 0.0);
    openBoth();
    // The value is set only after both views are open, so each must follow the change rather than
    // read it at creation. The test expects 0.87 to show as 8.70.
    setParam(Treble, 0.87);
    for (Keltor::IEditorProbe* viewProbe : {probe, secondProbe}) {
        const ViewTree views = treeOf(*viewProbe);
        EXPECT_NEAR(knobValue(views, Treble), 0.87, 1e-6);
        EXPECT_EQ(valueText(views, Treble), "8.70");
    }
}

struct Departure {
    const char* name;
    bool newer;   // the newer view goes, else the older one
    bool destroy; // released by the host (without removed()), else removed and kept
};

TEST_F(TwoEditorViewsTest, ClosingOrDestroyingOneViewKeepsTheOtherFollowing)
{
    setParam(ShowsPartsValue, 0.0);
    // Each departure opens both views afresh and closes everything at the end of its pass, so the
    // four passes do not depend on one another.
    for (const Departure& d : {Departure{"newer view removed", true, false},
                               Departure{"newer view destroyed", true, true},
                               Departure{"older view removed", false, false},
                               Departure{"older view destroyed", false, true}}) {
        SCOPED_TRACE(d.name);
        openBoth();
        IPtr<IPlugView>& going = d.newer ? second : view;
        if (d.destroy) {
            (d.newer ? secondProbe : probe) = nullptr;
            going = nullptr;
        } else {
            // The removed view stays referenced until closeSecond or closeEditor runs at the end
            // of the pass.
            going->removed();
        }
        Keltor::IEditorProbe* staying = d.newer ? probe : secondProbe;
        // 0.3 is set after the departure, so only the staying view can show it. The test expects
        // it to read 3.00.
        setParam(Treble, 0.3);
        const ViewTree views = treeOf(*staying);
        EXPECT_NEAR(knobValue(views, Treble), 0.3, 1e-6);
        EXPECT_EQ(valueText(views, Treble), "3.00");
        closeSecond();
        closeEditor();
        // stop pairs with the prepare in openBoth, so each pass starts from a stopped processor.
        plugin->stop();
    }
}

TEST_F(TwoEditorViewsTest, ABusChangeReachesEveryOpenView)
{
    openBoth();
    // Processing is stopped before the bus arrangements change.
    plugin->stop();
    Vst::SpeakerArrangement mono[] = {Vst::SpeakerArr::kMono};
    Vst::SpeakerArrangement stereo[] = {Vst::SpeakerArr::kStereo};
    ASSERT_EQ(plugin->processor().setBusArrangements(mono, 1, stereo, 1), kResultTrue);
    // With a mono input, neither view may hold any view tagged InputSource. After stereo returns,
    // each view must have exactly one COptionMenu with that tag, since find needs a single match.
    for (Keltor::IEditorProbe* viewProbe : {probe, secondProbe})
        EXPECT_TRUE(treeOf(*viewProbe).withTag(InputSource).empty()) << "the mono input shows its label";
    ASSERT_EQ(plugin->processor().setBusArrangements(stereo, 1, stereo, 1), kResultTrue);
    for (Keltor::IEditorProbe* viewProbe : {probe, secondProbe})
        EXPECT_NE(treeOf(*viewProbe).find(InputSource, "COptionMenu"), nullptr);
}

// The controller's own account of its editors: the newest live one answers getEditor,
// and each destruction drops exactly the editor that goes.
TEST(ControllerEditorsTest, TheNewestLiveEditorAnswersAndEachDestructionDropsItsOwn)
{
    // DISPLAY is unset first; the editors here are only created and never attached to a window.
    unsetenv("DISPLAY");
    std::string error;
    auto harness = ControllerHarness::inProcess(error);
    ASSERT_TRUE(harness) << error;
    Vst::Controller& controller = *harness->local();
    // Converts each GUIEditor pointer to IPlugView so it compares directly with the views' own
    // pointers.
    auto editorOf = [](Vst::GUIEditor* editor) -> IPlugView* { return editor; };

    IPtr<IPlugView> first = owned(controller.createView("editor"));
    IPtr<IPlugView> secondView = owned(controller.createView("editor"));
    IPtr<IPlugView> third = owned(controller.createView("editor"));
    ASSERT_TRUE(first && secondView && third);
    EXPECT_EQ(editorOf(controller.getEditor()), third.get());
    EXPECT_EQ(controller.getEditors().size(), 3u);

    // Dropping the last reference destroys the view. The remaining editors must keep their order,
    // with the first still at index 0.
    secondView = nullptr; // a middle one goes
    EXPECT_EQ(editorOf(controller.getEditor()), third.get());
    ASSERT_EQ(controller.getEditors().size(), 2u);
    EXPECT_EQ(editorOf(controller.getEditors()[0]), first.get());

    third = nullptr; // the newest goes: the older one answers
    EXPECT_EQ(editorOf(controller.getEditor()), first.get());
    first = nullptr;
    EXPECT_EQ(controller.getEditor(), nullptr);
    EXPECT_TRUE(controller.getEditors().empty());
}

} // namespace
} // namespace keltor::test
