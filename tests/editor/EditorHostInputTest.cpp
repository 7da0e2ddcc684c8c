// What a host passes to the editor view through IPlugView itself: keys
// (onKeyDown/onKeyUp with VST 3 key codes) reach the focused value box, a wheel
// step reaches the control under the last mouse position, and removed() on a view
// that was never attached is answered kResultOk.
#include "EditorFixture.h"
#include "params/ParameterIds.h"
#include "sdk/KeyCodes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace keltor::test {
namespace {

using namespace Steinberg;
using host::HandlerCall;
using Kind = HandlerCall::Kind;

TEST_F(EditorTest, TypingIntoAValueBoxThroughTheHostsKeysCommitsTheValue)
{
    ASSERT_EQ(plugin->prepare({}), kResultOk);
    setParam(ShowsPartsValue, 0.0);
    setParam(Bass, 0.2);
    openEditor();
    EXPECT_EQ(view->onKeyDown(u'1', 0, 0), kResultFalse) << "no value box has the focus";

    const ViewRecord edit = *tree().find(Bass, "CTextEdit");
    click((edit.left + edit.right) / 2, (edit.top + edit.bottom) / 2);
    handler().clear();
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(view->onKeyDown(0, KEY_BACK, 0), kResultTrue);
    // A character, a number-pad key given by its code alone and one given with its character.
    EXPECT_EQ(view->onKeyDown(u'7', 0, 0), kResultTrue);
    EXPECT_EQ(view->onKeyUp(u'7', 0, 0), kResultFalse) << "no view uses key releases";
    EXPECT_EQ(view->onKeyDown(0, KEY_DECIMAL, 0), kResultTrue);
    EXPECT_EQ(view->onKeyDown(u'5', KEY_NUMPAD5, 0), kResultTrue);
    EXPECT_EQ(param(Bass), 0.2) << "nothing is set before the entry is committed";
    EXPECT_EQ(view->onKeyDown(0, KEY_RETURN, 0), kResultTrue);

    EXPECT_NEAR(param(Bass), 0.75, 1e-6);
    EXPECT_EQ(tree().find(Bass, "CTextEdit")->text.value_or(""), "7.50");
    const std::vector<HandlerCall> edits = editsOf(handler().calls(), Bass);
    ASSERT_EQ(edits.size(), 3u);
    EXPECT_EQ(edits[0].kind, Kind::BeginEdit);
    EXPECT_EQ(edits[1].kind, Kind::PerformEdit);
    EXPECT_NEAR(edits[1].value, 0.75, 1e-6);
    EXPECT_EQ(edits[2].kind, Kind::EndEdit);
    EXPECT_EQ(view->onKeyDown(u'1', 0, 0), kResultFalse) << "the entry is over";
    EXPECT_EQ(view->onKeyDown(0, KEY_F1, 0), kResultFalse);
}

TEST_F(EditorTest, AHostWheelStepMovesTheKnobUnderTheLastMousePosition)
{
    ASSERT_EQ(plugin->prepare({}), kResultOk);
    for (const double zoomIndex : {0.0, 2.0}) {
        SCOPED_TRACE("zoom index " + std::to_string(zoomIndex));
        setParam(Zoom, zoomIndex / 4.0);
        setParam(Bass, 0.5);
        openEditor();
        EXPECT_EQ(view->onWheel(1.f), kResultFalse) << "no mouse position yet";
        const double zoom = probe->getZoom();
        const ViewRecord knob = *tree().find(Bass, "CKnob");
        probe->mouseMoved((knob.left + knob.right) / 2 * zoom, (knob.top + knob.bottom) / 2 * zoom, 0);
        handler().clear();
        EXPECT_EQ(view->onWheel(1.f), kResultTrue);
        EXPECT_NEAR(param(Bass), 0.6, 1e-6);
        EXPECT_NEAR(tree().find(Bass, "CKnob")->value, 0.6, 1e-6);
        const std::vector<HandlerCall> edits = editsOf(handler().calls(), Bass);
        ASSERT_EQ(edits.size(), 3u);
        EXPECT_EQ(edits[0].kind, Kind::BeginEdit);
        EXPECT_EQ(edits[2].kind, Kind::EndEdit);

        // Over the bare panel nothing takes it.
        probe->mouseMoved(712.0 * zoom, 494.0 * zoom, 0);
        EXPECT_EQ(view->onWheel(1.f), kResultFalse);
        closeEditor();
    }
}

TEST_F(EditorTest, RemovedOnAViewNeverAttachedAnswersOk)
{
    IPtr<IPlugView> fresh = owned(controller().createView("editor"));
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->removed(), kResultOk);
    ASSERT_EQ(fresh->attached(reinterpret_cast<void*>(0x1234), kPlatformTypeX11EmbedWindowID), kResultOk);
    EXPECT_EQ(fresh->removed(), kResultOk);
    EXPECT_EQ(fresh->removed(), kResultOk) << "a second removed() finds nothing to undo";
}

} // namespace
} // namespace keltor::test
