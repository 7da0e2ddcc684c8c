// The editor view base as a host sees it (IPlugView) and as tests drive it offscreen
// (Keltor::IEditorProbe): platform type, size, gestures to the controller, knob mode,
// rendering, keys, tooltips, closing and reopening.
#include "TestEditor.h"
#include "ToolkitTestSupport.h"

#include "host/RecordingComponentHandler.h"

#include <gtest/gtest.h>

namespace {

using namespace Steinberg;
using namespace keltor::test;
using keltor::host::HandlerCall;
using Kind = keltor::host::HandlerCall::Kind;

class EditorViewTest : public ::testing::Test {
protected:
    // A RecordingComponentHandler is wired into the controller so that every gesture the editor
    // sends can be checked. Then the fixture asks for the editor view and its probe interface.
    void SetUp() override
    {
        controller = new TestController();
        handler = new keltor::host::RecordingComponentHandler();
        controller->setComponentHandler(handler);
        view = controller->createView("editor");
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->queryInterface(Keltor::IEditorProbe::iid, reinterpret_cast<void**>(&probe)), kResultOk);
        editor = static_cast<TestEditor*>(static_cast<Vst::VSTGUIEditor*>(static_cast<Vst::EditorView*>(
            static_cast<CPluginView*>(view))));
    }
    void TearDown() override
    {
        // The probe holds a reference from queryInterface, so it is released first. The handler is
        // detached from the controller before its own release.
        probe->release();
        view->release();
        controller->setComponentHandler(nullptr);
        handler->release();
        controller->release();
    }

    std::string dump()
    {
        // A call with no buffer returns the dump's length. One more byte makes room for the
        // terminating NUL that dumpTree writes, which pop_back then drops.
        std::string text(static_cast<size_t>(probe->dumpTree(nullptr, 0)) + 1, '\0');
        probe->dumpTree(text.data(), static_cast<int32>(text.size()));
        text.pop_back();
        return text;
    }

    TestController* controller = nullptr;
    keltor::host::RecordingComponentHandler* handler = nullptr;
    IPlugView* view = nullptr;
    Keltor::IEditorProbe* probe = nullptr;
    TestEditor* editor = nullptr;
};

TEST_F(EditorViewTest, OffersTheX11EmbedPlatformTypeOnly)
{
    EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultTrue);
    EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeHWND), kResultFalse);
    EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeNSView), kResultFalse);
    // Attaching with a refused platform type fails before the editor opens, so the open count
    // stays 0.
    EXPECT_EQ(view->attached(reinterpret_cast<void*>(1), kPlatformTypeHWND), kResultFalse);
    EXPECT_EQ(editor->opens, 0);
}

TEST_F(EditorViewTest, SizeIsFixed)
{
    ViewRect size;
    ASSERT_EQ(view->getSize(&size), kResultTrue);
    EXPECT_EQ(size.getWidth(), 200);
    EXPECT_EQ(size.getHeight(), 100);
    EXPECT_EQ(view->canResize(), kResultFalse);
    ViewRect asked(0, 0, 500, 500);
    // Any requested size is rewritten to the fixed 200 by 100 and accepted.
    EXPECT_EQ(view->checkSizeConstraint(&asked), kResultTrue);
    EXPECT_EQ(asked.getWidth(), 200);
    EXPECT_EQ(asked.getHeight(), 100);
}

TEST_F(EditorViewTest, ClickingAButtonSendsOneEditGestureToTheHost)
{
    ASSERT_EQ(probe->openOffscreen(), kResultOk);
    // A second offscreen open is refused while the first one is still open.
    EXPECT_EQ(probe->openOffscreen(), kResultFalse) << "already open";
    EXPECT_EQ(probe->mouseDown(30, 30, VSTGUI::kLButton), VSTGUI::kMouseDownEventHandledButDontNeedMovedOrUpEvents);
    probe->mouseUp(30, 30, VSTGUI::kLButton);
    // A single click makes exactly one begin, one perform and one end for tag 1, with the value
    // 1.0.
    const std::vector<HandlerCall> expected {
        {Kind::BeginEdit, 1}, {Kind::PerformEdit, 1, 1.0}, {Kind::EndEdit, 1}};
    EXPECT_EQ(handler->calls(), expected);
    EXPECT_EQ(controller->getParamNormalized(1), 1.0);
}

TEST_F(EditorViewTest, KnobDragIsOneGestureInTheHostsKnobMode)
{
    // The controller's knob mode is passed on to the editor as the matching VSTGUI knob mode.
    controller->setKnobMode(Vst::kLinearMode);
    EXPECT_EQ(editor->getKnobMode(), VSTGUI::kLinearMode);
    ASSERT_EQ(probe->openOffscreen(), kResultOk);
    // The drag moves 20 pixels up from (130,50). Any number of performs may come between the begin
    // and the end, but the last one carries 0.6 for parameter 2.
    probe->mouseDown(130, 50, VSTGUI::kLButton);
    probe->mouseMoved(130, 40, VSTGUI::kLButton);
    probe->mouseMoved(130, 30, VSTGUI::kLButton);
    probe->mouseUp(130, 30, VSTGUI::kLButton);
    ASSERT_GE(handler->calls().size(), 3u);
    EXPECT_EQ(handler->calls().front(), (HandlerCall {Kind::BeginEdit, 2}));
    EXPECT_EQ(handler->calls().back(), (HandlerCall {Kind::EndEdit, 2}));
    EXPECT_EQ(handler->calls()[handler->calls().size() - 2], (HandlerCall {Kind::PerformEdit, 2, 0.6f}));

    controller->setKnobMode(Vst::kCircularMode);
    EXPECT_EQ(editor->getKnobMode(), VSTGUI::kCircularMode);
    handler->clear();
    probe->mouseDown(130, 25, VSTGUI::kLButton); // straight above the centre: the middle
    probe->mouseUp(130, 25, VSTGUI::kLButton);
    EXPECT_FLOAT_EQ(editor->knob->getValue(), 0.5f);
    controller->setKnobMode(Vst::kLinearMode);
}

TEST_F(EditorViewTest, GesturesForIdsThatAreNoParametersNeverReachTheHost)
{
    // Neither -1 nor 999 is a parameter of TestController, so begin and end for them are dropped
    // before they reach the handler.
    editor->beginEdit(-1);
    editor->endEdit(-1);
    editor->beginEdit(999);
    editor->endEdit(999);
    EXPECT_TRUE(handler->calls().empty());
}

TEST_F(EditorViewTest, TypedTextReachesTheParameter)
{
    ASSERT_EQ(probe->openOffscreen(), kResultOk);
    // The click at (30,70) gives key focus to the text entry for parameter 2. Typing "7.5" and
    // confirming with Return arrives as one gesture carrying 0.75.
    probe->mouseDown(30, 70, VSTGUI::kLButton);
    EXPECT_TRUE(probe->keyText("7.5"));
    EXPECT_TRUE(probe->keyVirtual(VSTGUI::VKEY_RETURN, 0));
    const std::vector<HandlerCall> expected {
        {Kind::BeginEdit, 2}, {Kind::PerformEdit, 2, 0.75f}, {Kind::EndEdit, 2}};
    EXPECT_EQ(handler->calls(), expected);
}

TEST_F(EditorViewTest, RendersAndDumpsThroughTheProbe)
{
    // Before openOffscreen there is nothing to render, and dumpTree reports 0 characters.
    EXPECT_EQ(probe->renderPng("/nonexistent"), kResultFalse) << "closed";
    EXPECT_EQ(probe->dumpTree(nullptr, 0), 0);
    ASSERT_EQ(probe->openOffscreen(), kResultOk);
    const std::string path = temporaryPath("editor.png");
    ASSERT_EQ(probe->renderPng(path.c_str()), kResultOk);
    const PngImage image(path);
    EXPECT_EQ(image.width(), 200);
    // The point (5,5) shows the background colour. The point (30,30) is grey here because the
    // button is off, unlike the green in the Bypass=1 render.
    EXPECT_EQ(image.at(5, 5), (Pixel {20, 90, 40, 255}));
    EXPECT_EQ(image.at(30, 30), pixelOf(VSTGUI::kGreyCColor));
    std::remove(path.c_str());

    const std::string text = dump();
    EXPECT_NE(text.find("COnOffButton [20,20,60,40] visible=1 mouse=1 transparent=0 tag=1 value=0 "
                        "tooltip=\"Bypass\"\n"),
              std::string::npos)
        << text;
    // An 8-byte buffer receives the first 7 characters and a NUL, while the return value is still
    // the full length, so a caller can size a second call.
    char small[8] = {};
    EXPECT_EQ(probe->dumpTree(small, sizeof small), static_cast<int32>(text.size()));
    EXPECT_EQ(std::string(small), text.substr(0, 7));
}

TEST_F(EditorViewTest, TooltipsFollowTheProbesClock)
{
    ASSERT_EQ(probe->openOffscreen(), kResultOk);
    probe->mouseMoved(30, 30, 0);
    // The tooltip appears between 900 and 1000 units of probe time: there is none after 900, and
    // it shows after 100 more.
    probe->advanceTime(900);
    EXPECT_EQ(dump().find("Tooltip text="), std::string::npos);
    probe->advanceTime(100);
    EXPECT_NE(dump().find("Tooltip text=\"Bypass\""), std::string::npos);
}

TEST_F(EditorViewTest, ClosesAndReopensWithFreshViews)
{
    ASSERT_EQ(probe->openOffscreen(), kResultOk);
    // The click turns the button on before closing. After the close the frame is gone, mouse
    // events return -1 and a second close is refused. The reopened editor builds new views that
    // read the controller's value.
    probe->mouseDown(30, 30, VSTGUI::kLButton);
    ASSERT_EQ(probe->closeOffscreen(), kResultOk);
    EXPECT_EQ(editor->getFrame(), nullptr);
    EXPECT_EQ(probe->mouseDown(30, 30, VSTGUI::kLButton), -1);
    EXPECT_EQ(probe->closeOffscreen(), kResultFalse);
    ASSERT_EQ(probe->openOffscreen(), kResultOk);
    EXPECT_EQ(editor->opens, 2);
    EXPECT_EQ(editor->closes, 1);
    EXPECT_EQ(editor->button->getValue(), 1.f) << "the new button takes the controller's value";
    EXPECT_EQ(probe->getZoom(), 1.0);
}

TEST_F(EditorViewTest, ViewOutlivesTheHostsReferenceWhileTheProbeHoldsIt)
{
    ASSERT_EQ(probe->openOffscreen(), kResultOk);
    view->addRef();
    // After addRef and release two references remain: the host's original one and the one the open
    // probe holds.
    EXPECT_EQ(view->release(), 2u) << "the probe's reference counts on the view";
}

} // namespace
