// The open editor's texts through the bundle: every control's tooltip (and its
// value edit's or parts label's) in English and Japanese, and the circuit-part
// value texts with Shows Parts Value on and off.
#include "EditorFixture.h"
#include "editor/EditorLayout.h"
#include "editor/EditorTexts.h"
#include "params/HelpTexts.h"
#include "params/ParameterIds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace keltor::test {
namespace {

using namespace Steinberg;

// Which views besides the control must carry the control's tooltip: none, the value edit with the
// same tag, or the label lying over that edit.
enum class On { Control, ControlAndEdit, ControlAndLabel };

// One control, found by tag and view kind, with its tooltip at index 0 in English and index 1 in
// Japanese.
struct TooltipCase {
    int32_t tag;
    std::string kind;
    On on;
    std::array<std::string, 2> text;
};

// Copies a help-text pair into an array of two strings, English first, so a case can hold it by
// value.
std::array<std::string, 2> pair(const HelpTextPair& texts)
{
    return {texts[0], texts[1]};
}

// The listed cases spell out their texts or take them from their help pairs; the amp and part
// controls are added after them.
std::vector<TooltipCase> tooltipCases()
{
    std::vector<TooltipCase> cases = {
        {Bypass, "COnOffButton", On::Control, pair(OnOffHelp)},
        {UpSampling, "COptionMenu", On::Control, pair(UpSamplingHelp)},
        {Output, "CKnob", On::ControlAndEdit,
         {"Adjusts the master output level.", "出力レベルを調節します (マスターボリューム)。"}},
        {Input, "CKnob", On::ControlAndEdit,
         {"Adjusts input level. This plug-in is designed as +12dBu = 0dBFS.",
          "入力レベルを調節します。\nこのプラグインは +12dBu = 0dBFSで設計されています。"}},
        {ChMode, "COptionMenu", On::Control, pair(ChModeHelp)},
        {Attenuator, "COptionMenu", On::Control,
         {"Simulates the frequency response of an attenuator (output level is not attenuated).\n"
          "- Bypass: No attenuator\n- 100%-1%: DM-X",
          "アッテネータの周波数特性をシミュレーションします (出力レベルは減衰しません）。\n"
          "- Bypass: アッテネータ無し\n- 100%-1%: DM-X"}},
        {Boost, "CHorizontalSlider", On::ControlAndEdit, pair(BoostHelp)},
        {PresenceType, "COptionMenu", On::Control, pair(PresenceTypeHelp)},
        {GateThreshold, "CKnob", On::ControlAndEdit, pair(GateThresholdHelp)},
        {Ambience, "CKnob", On::ControlAndEdit, pair(AmbienceHelp)},
        {InputSource, "COptionMenu", On::Control, pair(InputSourceHelp)},
    };
    // One case per amp help text, tagged by AmpHelpTextTags at the same index, so that table needs
    // an entry for each index of AmpHelpTexts.
    for (std::size_t entry = 0; entry < AmpHelpTexts.size(); ++entry) {
        const int32_t tag = AmpHelpTextTags[entry];
        // Entries from kFirstPartHelpText on are circuit parts, whose tooltip also sits on a parts
        // label; the others also sit on a value edit.
        const bool part = entry >= kFirstPartHelpText;
        // Tags from Presence through High are knobs and the others horizontal sliders, which
        // relies on those ids forming one range.
        const bool knob = tag >= Presence && tag <= High;
        cases.push_back({tag, knob ? "CKnob" : "CHorizontalSlider", part ? On::ControlAndLabel : On::ControlAndEdit,
                         pair(AmpHelpTexts[entry])});
    }
    return cases;
}

// The first text label whose top-left corner equals the edit's exactly, or nullptr when none does.
const ViewRecord* labelOver(const ViewTree& tree, const ViewRecord& edit)
{
    for (const ViewRecord* label : tree.ofKind("CTextLabel")) {
        if (label->left == edit.left && label->top == edit.top)
            return label;
    }
    return nullptr;
}

void expectTooltips(const ViewTree& views, int language)
{
    for (const TooltipCase& c : tooltipCases()) {
        SCOPED_TRACE("tag " + std::to_string(c.tag) + " language " + std::to_string(language));
        // language 0 picks the English text, 1 the Japanese.
        const std::string& expected = c.text[static_cast<std::size_t>(language)];
        const ViewRecord* control = views.find(c.tag, c.kind);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->tooltip.value_or("<none>"), expected);
        // Looked up for every case but checked only when the case asks for an edit or a label.
        const ViewRecord* edit = views.find(c.tag, "CTextEdit");
        if (c.on == On::ControlAndEdit) {
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(edit->tooltip.value_or("<none>"), expected);
        } else if (c.on == On::ControlAndLabel) {
            ASSERT_NE(edit, nullptr);
            const ViewRecord* label = labelOver(views, *edit);
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->tooltip.value_or("<none>"), expected);
        }
    }
    // Exactly one CMenu view, carrying the control + click hint.
    const std::vector<const ViewRecord*> menus = views.ofKind("CMenu");
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0]->tooltip.value_or("<none>"),
              language == 0 ? "control + click: Opens the menu" : "control + クリック: メニューの表示");
}

TEST_F(EditorTest, EveryTooltipInEnglishAndJapanese)
{
    ASSERT_EQ(plugin->prepare({}), kResultOk);
    for (int language : {0, 1}) {
        // The language index doubles as the Language parameter's normalized value, 0 or 1.
        setParam(Language, language);
        openEditor();
        expectTooltips(tree(), language);
        if (language == 1)
            renderPng("editor_japanese.png");
        // Closed so the next language is read when the editor reopens.
        closeEditor();
    }
}

struct PartTextCase {
    int32_t tag;
    double normalized;
    const char* text;
};

// Part values shown in the parts labels, and kept as the edits' tooltips.
TEST_F(EditorTest, PartsLabelsShowPartValuesAndEditsKeepThemAsTooltips)
{
    ASSERT_EQ(plugin->prepare({}), kResultOk);
    // Each case sets one part's normalized value and expects its label's text, e.g. R9 at 0.8
    // showing "470.00k".
    const std::vector<PartTextCase> cases = {
        {R9, 0.8, "470.00k"},   {R21, 1.0, "1.00G"},     {R21, 0.0, "0.00"},     {R21, 0.6, "100.00k"},
        {C1, 0.2, "680.00n"},   {C1, 1.0, "330.00u"},    {C1, 0.0, "0.00"},      {C6, 0.5, "470.00p"},
        {C3, 0.6, "22.00n"},    {VR5, 0.8, "250.00k"},   {VR7, 1.0, "1.00M"},    {VR8, 0.5, "5.00k"},
        {C12, 0.4, "100.00n"},  {C12, 1.0, "1.00u"},
    };
    // Parts value on before opening: labels shown, edits hidden.
    setParam(ShowsPartsValue, 1.0);
    openEditor();
    for (const PartTextCase& c : cases) {
        SCOPED_TRACE("tag " + std::to_string(c.tag) + " at " + std::to_string(c.normalized));
        // Set while the editor is open, so the label must follow the live value.
        setParam(static_cast<Vst::ParamID>(c.tag), c.normalized);
        const ViewTree views = tree();
        const ViewRecord* edit = views.find(c.tag, "CTextEdit");
        ASSERT_NE(edit, nullptr);
        const ViewRecord* label = labelOver(views, *edit);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text.value_or(""), c.text);
        EXPECT_TRUE(label->visible);
        EXPECT_FALSE(edit->visible);
        // The hidden edit keeps the part value as its tooltip.
        EXPECT_EQ(edit->tooltip.value_or(""), c.text);
    }
    // A Presence Type change shows in the VR8 label at its next update.
    setParam(PresenceType, 1.0);
    // VR8 set again to its earlier 0.5 is the update that makes the new Presence Type show, where
    // the same value read "5.00k" before.
    setParam(VR8, 0.5);
    const ViewTree views = tree();
    const ViewRecord* edit = views.find(VR8, "CTextEdit");
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(labelOver(views, *edit)->text.value_or(""), "25.00k");
}

TEST_F(EditorTest, WithPartsValueOffEveryPartSliderShowsItsEditAndNoLabel)
{
    ASSERT_EQ(plugin->prepare({}), kResultOk);
    setParam(ShowsPartsValue, 0.0);
    setParam(R9, 0.8);
    openEditor();
    const ViewTree views = tree();
    // Every tag in PartsLabelTags has both an edit and a label over it.
    for (const int32_t tag : PartsLabelTags) {
        SCOPED_TRACE("tag " + std::to_string(tag));
        const ViewRecord* edit = views.find(tag, "CTextEdit");
        ASSERT_NE(edit, nullptr);
        EXPECT_TRUE(edit->visible);
        const ViewRecord* label = labelOver(views, *edit);
        ASSERT_NE(label, nullptr);
        EXPECT_FALSE(label->visible);
    }
    const ViewRecord* r9 = views.find(R9, "CTextEdit");
    // With labels off the R9 edit shows "8.00" at 0.8, while its tooltip still carries the part
    // value "470.00k".
    EXPECT_EQ(r9->text.value_or(""), "8.00");
    EXPECT_EQ(r9->tooltip.value_or(""), "470.00k");
}

} // namespace
} // namespace keltor::test
