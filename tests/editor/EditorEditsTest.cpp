// Edits through the open editor and the host: automation moves the controls,
// drags reach the host inside a gesture, typed text becomes the parameter's
// value, and editors come and go (with the processor released in between)
// without anything reaching an object that is gone.
#include "EditorFixture.h"
#include "params/ParameterIds.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

namespace keltor::test {
namespace {

using namespace Steinberg;
using host::HandlerCall;

// Virtual key code sent to end text entry in typeInto.
constexpr int32 kReturnKey = 4;

TEST_F(EditorTest, HostAutomationMovesTheControlAndItsValueText)
{
    ASSERT_EQ(plugin->prepare({}), kResultOk);
    openEditor();
    // Worked examples: Bass 0.3 shows "3.00" (ten times the normalized value). Output 0.75 shows
    // "12.50" on a −25 to 25 range. ChMode 0.5 selects menu index 4, and Bypass 0.5 turns the
    // button on (1.0).
    setParam(Bass, 0.3);
    setParam(ChMode, 0.5);
    setParam(Bypass, 0.5);
    setParam(Output, 0.75);
    const ViewTree views = tree();
    EXPECT_NEAR(views.find(Bass, "CKnob")->value, 0.3, 1e-6);
    EXPECT_EQ(views.find(Bass, "CTextEdit")->text.value_or(""), "3.00");
    EXPECT_EQ(views.find(ChMode, "COptionMenu")->value, 4.0); // "Jump"
    EXPECT_EQ(views.find(Bypass, "COnOffButton")->value, 1.0);
    EXPECT_EQ(views.find(Output, "CTextEdit")->text.value_or(""), "12.50");
}

TEST_F(EditorTest, SettingsFromTheHostMoveNothingInTheOpenEditor)
{
    setParam(Language, 0.0);
    ASSERT_EQ(plugin->prepare({}), kResultOk);
    openEditor();
    const std::string before = dump();
    // Flips every id from Language to CyclicClearCaches to 1 minus its value. The editor dump must
    // stay the same and no resize request may reach the frame.
    for (Vst::ParamID id = Language; id <= CyclicClearCaches; ++id)
        setParam(id, 1.0 - param(id));
    EXPECT_EQ(dump(), before);
    EXPECT_TRUE(plugFrame.resizeRequests().empty());
}

// A gesture must be one BeginEdit, then only PerformEdits, then one EndEdit, all for id, with the
// last PerformEdit carrying finalValue. The ASSERT leaves only this helper on fewer than three
// calls.
void expectGesture(const std::vector<HandlerCall>& calls, Vst::ParamID id, double finalValue)
{
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front().kind, HandlerCall::Kind::BeginEdit);
    EXPECT_EQ(calls.back().kind, HandlerCall::Kind::EndEdit);
    for (std::size_t i = 1; i + 1 < calls.size(); ++i)
        EXPECT_EQ(calls[i].kind, HandlerCall::Kind::PerformEdit);
    EXPECT_DOUBLE_EQ(calls[calls.size() - 2].value, finalValue);
    for (const HandlerCall& call : calls)
        EXPECT_EQ(call.id, id);
}

TEST_F(EditorTest, DraggingAKnobAndASliderSendsBeginPerformEnd)
{
    ASSERT_EQ(plugin->prepare({}), kResultOk);
    setParam(Bass, 0.5);
    setParam(DumpingFactor, 0.5);
    openEditor();
    handler().clear();

    const ViewRecord knob = *tree().find(Bass, "CKnob");
    const double kx = (knob.left + knob.right) / 2;
    const double ky = (knob.top + knob.bottom) / 2;
    // An upward drag of five 8-pixel steps (40 pixels) must raise Bass above 0.5; the slider drag
    // 20 pixels left must lower its value.
    probe->mouseDown(kx, ky, kLeftButton);
    for (int step = 1; step <= 5; ++step)
        probe->mouseMoved(kx, ky - 8.0 * step, kLeftButton);
    probe->mouseUp(kx, ky - 40.0, kLeftButton);
    // editsOf keeps only the calls for this id before the gesture check.
    const std::vector<HandlerCall> knobCalls = editsOf(handler().calls(), Bass);
    expectGesture(knobCalls, Bass, param(Bass));
    EXPECT_GT(param(Bass), 0.5);
    EXPECT_NEAR(tree().find(Bass, "CKnob")->value, param(Bass), 1e-6);

    handler().clear();
    const ViewRecord slider = *tree().find(DumpingFactor, "CHorizontalSlider");
    const double sy = (slider.top + slider.bottom) / 2;
    const double sx = (slider.left + slider.right) / 2;
    probe->mouseDown(sx, sy, kLeftButton);
    probe->mouseMoved(sx - 10.0, sy, kLeftButton);
    probe->mouseMoved(sx - 20.0, sy, kLeftButton);
    probe->mouseUp(sx - 20.0, sy, kLeftButton);
    expectGesture(editsOf(handler().calls(), DumpingFactor), DumpingFactor, param(DumpingFactor));
    EXPECT_LT(param(DumpingFactor), 0.5);
}

struct TypedCase {
    Vst::ParamID tag;
    const char* text;
    double expected; // < 0: the value before typing stays
};

// The record's box is scaled by the probe's zoom to give the point the mouse events use.
void typeInto(Keltor::IEditorProbe& probe, const ViewRecord& edit, const char* text)
{
    const double zoom = probe.getZoom();
    const double x = (edit.left + edit.right) / 2 * zoom;
    const double y = (edit.top + edit.bottom) / 2 * zoom;
    probe.mouseDown(x, y, kLeftButton);
    probe.mouseUp(x, y, kLeftButton);
    // The click selects the shown text: typing replaces it.
    probe.keyText(text);
    probe.keyVirtual(kReturnKey, 0);
}

// Out-of-range text clamps (Bass "-3" gives 0) and in-range text maps linearly (Output "12.5"
// gives (12.5+25)/50 = 0.75). Text that is not a number keeps the earlier value.
const std::vector<TypedCase> kTypedCases = {
    {Bass, "10", 1.0},         {Bass, "9.99", 0.999},      {Bass, "-3", 0.0},
    {Bass, "abc", -1.0},       {Output, "-25", 0.0},       {Output, "25", 1.0},
    {Output, "12.5", 0.75},    {GateThreshold, "-105", 0.5}, {GateThreshold, "-130", 0.0},
    {PTubeBias, "-35", 0.5},   {PTubeBias, "-20", 1.0},    {PTubeBias, "abc", -1.0},
    {Boost, "5", 0.25},        {R9, "8", 0.8},
};

class EditorTypingTest : public EditorTest {
protected:
    void expectCases()
    {
        for (const TypedCase& c : kTypedCases) {
            SCOPED_TRACE(std::string("tag ") + std::to_string(c.tag) + " text " + c.text);
            // 0.375 is not among the expected values, so a case whose text is rejected is told
            // apart from one that set a value.
            const double before = 0.375;
            setParam(c.tag, before);
            const ViewTree views = tree();
            const ViewRecord* edit = views.find(static_cast<int32_t>(c.tag), "CTextEdit");
            ASSERT_NE(edit, nullptr);
            typeInto(*probe, *edit, c.text);
            EXPECT_NEAR(param(c.tag), c.expected < 0 ? before : c.expected, 1e-6);
        }
    }
};

TEST_F(EditorTypingTest, TypedTextBecomesTheValueAndReachesTheHost)
{
    ASSERT_EQ(plugin->prepare({}), kResultOk);
    setParam(ShowsPartsValue, 0.0);
    openEditor();
    handler().clear();
    expectCases();
    bool performed = false;
    // The typed Output value must reach the host as a PerformEdit of exactly 0.75.
    for (const HandlerCall& call : handler().calls())
        performed = performed || (call.kind == HandlerCall::Kind::PerformEdit && call.id == Output && call.value == 0.75);
    EXPECT_TRUE(performed);
}

TEST_F(EditorTypingTest, TypedNumbersAreReadTheSameInACommaDecimalLocale)
{
#ifdef KELTOR_TEST_LOCALE_PATH
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    // LOCPATH points at the locale built for the tests, so setlocale can find de_DE.UTF-8. The
    // same texts must then give the same values under a comma decimal separator.
    setenv("LOCPATH", KELTOR_TEST_LOCALE_PATH, 1);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    ASSERT_EQ(plugin->prepare({}), kResultOk);
    setParam(ShowsPartsValue, 0.0);
    openEditor();
    expectCases();
    std::setlocale(LC_ALL, previous.c_str());
#else
    GTEST_SKIP() << "no comma-decimal locale was built";
#endif
}

// Editors made, opened, used, closed and destroyed many times, with the
// processor released in between and while an editor still lives.
TEST_F(EditorTest, EditorsComeAndGoWithTheProcessorReleasedInBetween)
{
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ProcessingSetUp setUp;
        // Rounds alternate stereo and mono input, and every third round uses 22050 Hz.
        setUp.input = round % 2 == 0 ? Vst::SpeakerArr::kStereo : Vst::SpeakerArr::kMono;
        setUp.sampleRate = round % 3 == 0 ? 22050.0 : 48000.0;
        plugin->prepare(setUp);
        setParam(Language, round % 2);
        openEditor();
        click(200, 200);
        setParam(Bass, 0.1 * (round % 10));
        tree();
        // Rounds 1, 5 and 9 destroy the processor and controller while the view is still attached.
        // advanceTime then lets timed work run with them gone before the view is reattached.
        if (round % 4 == 1) {
            // The processor and controller go while the host still holds the view.
            plugin.reset();
            probe->advanceTime(300);
            // Opened again, the editor builds its input-source control and status
            // overlay while the processor's flag words are gone: it reads none of them.
            view->removed();
            ASSERT_EQ(view->attached(reinterpret_cast<void*>(0x1234), kPlatformTypeX11EmbedWindowID), kResultOk);
            const ViewTree reopened = tree();
            EXPECT_NE(reopened.find(InputSource, "COptionMenu"), nullptr);
            // With the processor gone, the status overlay is not made.
            EXPECT_EQ(reopened.withBitmap("invalid.png"), nullptr);
            closeEditor();
        } else {
            closeEditor();
            setParam(Bass, 0.5); // no editor: touches no control
            plugin->stop();
            plugin.reset();
        }
        // Every round gets a new processor from the same module.
        plugin = std::make_unique<BundleProcessor>(*module);
    }
}

// Only the destruction of the current editor clears the controller's link.
TEST_F(EditorTest, DestroyingAnOlderEditorLeavesTheCurrentOneLinked)
{
    ASSERT_EQ(plugin->prepare({}), kResultOk);
    // The older view is created but never opened; openEditor then makes the current one.
    IPtr<IPlugView> older = owned(controller().createView("editor"));
    ASSERT_TRUE(older);
    openEditor();
    older = nullptr; // the older view is destroyed
    setParam(Bass, 0.9);
    EXPECT_NEAR(tree().find(Bass, "CKnob")->value, 0.9, 1e-6);
    // The bus change still reaches the current editor through the controller.
    plugin->stop();
    Vst::SpeakerArrangement mono[] = {Vst::SpeakerArr::kMono};
    Vst::SpeakerArrangement stereo[] = {Vst::SpeakerArr::kStereo};
    plugin->processor().setBusArrangements(mono, 1, stereo, 1);
    // A mono input removes the input-source control from the current editor.
    EXPECT_TRUE(tree().withTag(InputSource).empty());
}

TEST_F(EditorTest, CreateViewAnswersOnlyToTheEditorName)
{
    // Only the exact name "editor" yields a view: another case, a null name or a longer name each
    // give null.
    EXPECT_EQ(controller().createView("Editor"), nullptr);
    EXPECT_EQ(controller().createView(nullptr), nullptr);
    EXPECT_EQ(controller().createView("editor2"), nullptr);
}

} // namespace
} // namespace keltor::test
