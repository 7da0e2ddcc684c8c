// The settings menu of the open editor: a right click or a control + left click
// on the bare panel opens it, its titles in both languages and its check marks,
// what each choice sends to the host and does at once, Reset, and the About view
// it opens.
#include "EditorFixture.h"
#include "ControllerHarness.h"
#include "params/ParameterIds.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace keltor::test {
namespace {

using namespace Steinberg;
using host::HandlerCall;

// Parameter ids the menu tests look for among the host calls and values; kPrst holds the loaded
// program as its plain value over 23, and kRest is what Reset sends.
constexpr Vst::ParamID kPrst = 0x70727374;
constexpr Vst::ParamID kRest = 0x72657374;

// Indices of the settings menu's top entries, counted from 0 in the order the first test expects;
// entries 5, 7 and 8 have no constant and appear as literals in the check-mark cases.
constexpr int kPresetsEntry = 0;
constexpr int kLanguageEntry = 1;
constexpr int kTooltipsEntry = 2;
constexpr int kZoomEntry = 3;
constexpr int kPartsValueEntry = 4;
constexpr int kSrcPhaseEntry = 6;
constexpr int kResetEntry = 9;
constexpr int kAboutEntry = 10;

// Starts every test with Language at 0, so titles come out in English, and with the plugin
// prepared; a failing prepare stops the test before any editor opens.
class EditorMenuTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        setParam(Language, 0.0);
        ASSERT_EQ(plugin->prepare({}), kResultOk);
    }
};

TEST_F(EditorMenuTest, TheMenuListsThePresetsTheSettingsResetAndAbout)
{
    openEditor();
    // A right click, with no modifier, on a bare spot near the lower right corner of the 720 x 500
    // panel.
    probe->mouseDown(712, 494, kRightButton);
    const ViewTree views = tree();
    // Exactly one popup, the settings menu; entries ending in > are the ones later tests open as
    // submenus, while Reset and About act at once.
    ASSERT_EQ(views.popups.size(), 1u);
    EXPECT_EQ(views.popups[0],
              "Factory Presets>|Language>|Shows Tooltips>|Zoom>|Shows Parts Value>|Knob Mode>|SRC Phase>|"
              "Latency Notification>|Cyclic Clear Caches (during no input)>|Reset|About");
}

struct PanelClickCase {
    const char* what;
    int32 buttons;
    bool opens;
};

// On the bare panel: the right button alone (whatever the modifiers) or the left
// button alone with control opens the menu; no other combination does.
TEST_F(EditorMenuTest, RightClickOrControlClickOnTheBarePanelOpensTheMenu)
{
    // Each case gives the buttons and modifiers of one press and whether the menu must open;
    // control + right opens it, but adding the right button to control + left, or using the middle
    // button, does not.
    const std::vector<PanelClickCase> cases = {
        {"right", kRightButton, true},
        {"control + left", kLeftButton | kControlHeld, true},
        {"control + shift + left", kLeftButton | kControlHeld | kShiftHeld, true},
        {"control + right", kRightButton | kControlHeld, true},
        {"left", kLeftButton, false},
        {"shift + left", kLeftButton | kShiftHeld, false},
        {"alt + left", kLeftButton | kAltHeld, false},
        {"control + left + right", kLeftButton | kRightButton | kControlHeld, false},
        {"control + middle", kMiddleButton | kControlHeld, false},
        {"control alone", kControlHeld, false},
    };
    openEditor();
    for (const PanelClickCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared per case so the check at the end of the loop sees only this case's calls.
        handler().clear();
        probe->mouseDown(712, 494, c.buttons);
        probe->mouseUp(712, 494, c.buttons);
        const ViewTree views = tree();
        if (c.opens) {
            ASSERT_EQ(views.popups.size(), 1u);
            // rfind at 0 checks only that the popup starts with the settings menu's first two
            // titles.
            EXPECT_EQ(views.popups[0].rfind("Factory Presets>|Language>|", 0), 0u);
            // Closing the menu here lets the next case start with no popup, which the check after
            // the if confirms.
            probe->keyVirtual(6, 0); // Escape
        } else {
            EXPECT_TRUE(views.popups.empty());
        }
        EXPECT_TRUE(tree().popups.empty());
        // Opening the menu, or a press that does not open it, sends nothing to the host.
        EXPECT_TRUE(handler().calls().empty());
    }
}

// Controls lie above the menu and keep their meaning under control + click.
TEST_F(EditorMenuTest, ControlClickOnAControlKeepsTheControlsMeaning)
{
    // Treble starts at its middle so a rise is visible after the drag.
    setParam(Treble, 0.5);
    openEditor();
    handler().clear();
    const ViewRecord knob = *tree().find(Treble, "CKnob");
    const double kx = (knob.left + knob.right) / 2;
    const double ky = (knob.top + knob.bottom) / 2;
    // Control + left on the knob's centre must start a drag, not open the menu.
    probe->mouseDown(kx, ky, kLeftButton | kControlHeld);
    EXPECT_TRUE(tree().popups.empty());
    // Two 10-pixel moves upward with the buttons held raise the knob.
    probe->mouseMoved(kx, ky - 10, kLeftButton | kControlHeld);
    probe->mouseMoved(kx, ky - 20, kLeftButton | kControlHeld);
    probe->mouseUp(kx, ky - 20, kLeftButton | kControlHeld);
    EXPECT_TRUE(tree().popups.empty());
    EXPECT_GT(param(Treble), 0.5);
    // At least three calls, with BeginEdit first and EndEdit last.
    ASSERT_GE(handler().calls().size(), 3u);
    EXPECT_EQ(handler().calls().front(), (HandlerCall{HandlerCall::Kind::BeginEdit, Treble}));
    EXPECT_EQ(handler().calls().back(), (HandlerCall{HandlerCall::Kind::EndEdit, Treble}));

    // The Ch Mode option menu under control + left opens its own entries instead of the settings
    // menu.
    const ViewRecord menu = *tree().find(ChMode, "COptionMenu");
    probe->mouseDown((menu.left + menu.right) / 2, (menu.top + menu.bottom) / 2, kLeftButton | kControlHeld);
    const ViewTree views = tree();
    ASSERT_EQ(views.popups.size(), 1u);
    EXPECT_EQ(views.popups[0].rfind("Ch.1 High|Ch.1 Low|", 0), 0u) << views.popups[0];
}

TEST_F(EditorMenuTest, JapaneseTitlesAndSubmenuTexts)
{
    // 1.0 selects Japanese, the second entry of the Language submenu.
    setParam(Language, 1.0);
    openEditor();
    openSettingsMenu();
    // The first down key marks entry 0, so kSrcPhaseEntry + 1 = 7 presses land on index 6; every
    // loop of this kind below counts the same way.
    for (int i = 0; i <= kSrcPhaseEntry; ++i)
        probe->keyVirtual(14, 0);
    probe->keyVirtual(4, 0); // opens the SRC Phase submenu
    const ViewTree views = tree();
    // The settings menu at index 0 and the opened submenu at index 1.
    ASSERT_EQ(views.popups.size(), 2u);
    EXPECT_EQ(views.popups[0],
              "ファクトリープリセット>|言語>|ツールチップを表示>|拡大>|部品の値を表示>|ノブ操作モード>|SRCの位相>|"
              "レイテンシーを通知>|定期的なキャッシュ消去 (無入力時)>|リセット|このプラグインについて");
    // The SRC Phase entries keep their English names ahead of the Japanese ones.
    EXPECT_EQ(views.popups[1], "Minimum Phase: 最小位相|Linear Phase: 線形位相");
    // Writes the menu as an image; nothing is compared here.
    renderPng("editor_japanese_menu.png");
}

// One setting: its normalized value set before the editor opens, the settings menu entry of its
// submenu, the submenu's expected entries and the index expected to be checked.
struct CheckMarkCase {
    Vst::ParamID id;
    double normalized;
    int entry;
    const char* entries;
    int checked;
};

// The submenus of an editor opened with these settings carry their check marks.
TEST_F(EditorMenuTest, SubmenusCheckTheSettingsTheEditorOpenedWith)
{
    // Zoom 0.5 checks index 2 (150 %) of five sizes, as 0.5 x 4 = 2; the two-entry submenus check
    // index 0 at 0.0 and index 1 at 1.0.
    const std::vector<CheckMarkCase> cases = {
        {Language, 0.0, kLanguageEntry, "English|日本語", 0},
        {ShowsTooltips, 0.0, kTooltipsEntry, "Off|On", 0},
        {Zoom, 0.5, kZoomEntry, "100%|125%|150%|175%|200%", 2},
        {ShowsPartsValue, 1.0, kPartsValueEntry, "Off|On", 1},
        {KnobMode, 1.0, 5, "Linear|Circular", 1},
        {SrcPhase, 1.0, kSrcPhaseEntry, "Minimum Phase|Linear Phase", 1},
        {LatencyNotification, 0.0, 7, "Off|On", 0},
        {CyclicClearCaches, 1.0, 8, "Off|On", 1},
    };
    // All values are set before openEditor, so the check marks come from the editor's opening
    // state rather than from later updates.
    for (const CheckMarkCase& c : cases)
        setParam(c.id, c.normalized);
    openEditor();
    for (const CheckMarkCase& c : cases) {
        SCOPED_TRACE("id " + std::to_string(c.id));
        openSettingsMenu();
        for (int i = 0; i <= c.entry; ++i)
            probe->keyVirtual(14, 0);
        probe->keyVirtual(4, 0);
        const ViewTree views = tree();
        ASSERT_EQ(views.popups.size(), 2u);
        EXPECT_EQ(views.popups[1], c.entries);
        // popupChecked holds the checked entry's index for each open popup.
        EXPECT_EQ(views.popupChecked[1], c.checked);
        probe->keyVirtual(6, 0); // Escape closes the popup
        // The second Escape closes the settings menu itself, so the next case opens it afresh.
        probe->keyVirtual(6, 0);
    }
}

TEST_F(EditorMenuTest, ChoosingOneHundredFiftyPercentZoomsAndAsksTheHostToResize)
{
    openEditor();
    handler().clear();
    chooseSetting(kZoomEntry, 2);
    EXPECT_DOUBLE_EQ(param(Zoom), 0.5);
    // Exactly one PerformEdit with the new value, with no BeginEdit or EndEdit around it.
    EXPECT_EQ(handler().calls(), (std::vector<HandlerCall>{{HandlerCall::Kind::PerformEdit, Zoom, 0.5}}));
    EXPECT_DOUBLE_EQ(probe->getZoom(), 1.5);
    // One request for 720 x 500 times 1.5, which is 1080 x 750.
    ASSERT_EQ(plugFrame.resizeRequests().size(), 1u);
    EXPECT_EQ(plugFrame.resizeRequests()[0].getWidth(), 1080);
    EXPECT_EQ(plugFrame.resizeRequests()[0].getHeight(), 750);
    ViewRect size;
    // getSize, the frame's zoom and the drawn tree all follow the granted size.
    view->getSize(&size);
    EXPECT_EQ(size.getWidth(), 1080);
    const ViewTree views = tree();
    EXPECT_EQ(views.width, 1080);
    EXPECT_EQ(views.height, 750);
}

TEST_F(EditorMenuTest, ChoosingTheCurrentValueSendsAndAppliesNothing)
{
    // 0.5 puts the zoom at 150 % before the editor opens.
    setParam(Zoom, 0.5);
    openEditor();
    handler().clear();
    plugFrame.clear();
    // dump captures the whole view state, so any redraw or rebuild caused by the choices would
    // show as a difference.
    const std::string before = dump();
    chooseSetting(kZoomEntry, 2);      // 150 %, the current zoom
    chooseSetting(kLanguageEntry, 0);  // English, the current language
    chooseSetting(kTooltipsEntry, 1);  // On, the default
    EXPECT_TRUE(handler().calls().empty());
    EXPECT_TRUE(plugFrame.resizeRequests().empty());
    EXPECT_EQ(dump(), before);
}

TEST_F(EditorMenuTest, SettingsTakeEffectAtOnce)
{
    openEditor();
    // Tooltips off: the tree reports them disabled right after the choice.
    chooseSetting(kTooltipsEntry, 0);
    EXPECT_FALSE(tree().tooltips);
    // Parts value off: the R9 value edit becomes visible at once.
    chooseSetting(kPartsValueEntry, 0);
    EXPECT_TRUE(tree().find(R9, "CTextEdit")->visible);
    chooseSetting(kLanguageEntry, 1);
    EXPECT_DOUBLE_EQ(param(Language), 1.0);
    // Japanese tooltips reach existing controls without reopening the editor.
    EXPECT_EQ(tree().find(Bypass, "COnOffButton")->tooltip.value_or(""), "信号処理をオン／オフします。");
    // The Input Source menu was made anew in the new language.
    EXPECT_EQ(tree().find(InputSource, "COptionMenu")->tooltip.value_or("").rfind("インプットソース", 0), 0u);
}

TEST_F(EditorMenuTest, AFactoryPresetLoadsWithoutAProgramChangeEdit)
{
    openEditor();
    handler().clear();
    // Submenu entry 1 loads program 2, so kPrst reads 2 / 23.
    chooseSetting(kPresetsEntry, 1); // "JMP 1987", program 2
    EXPECT_NEAR(param(kPrst), 2.0 / 23.0, 1e-9);
    bool sawPrst = false;
    bool sawPreset = false;
    for (const HandlerCall& call : handler().calls()) {
        // Scans every recorded call: the program id must never appear, while the preset's
        // parameter changes must arrive as PerformEdit calls.
        sawPrst = sawPrst || call.id == kPrst;
        sawPreset = sawPreset || call.kind == HandlerCall::Kind::PerformEdit;
    }
    EXPECT_FALSE(sawPrst);
    EXPECT_TRUE(sawPreset);
    // Choosing it again loads it again.
    handler().clear();
    // Unlike a setting chosen at its current value, the same preset chosen twice sends edits
    // again.
    chooseSetting(kPresetsEntry, 1);
    EXPECT_FALSE(handler().calls().empty());
}

// The Factory Presets submenu as it pops up: its entries and the checked one (-1: none).
struct PresetsSubmenu {
    std::string entries;
    // -2 stays when the submenu did not open, which tells that apart from -1, an open submenu with
    // nothing checked.
    int checked = -2;
};

struct PresetCheckCase {
    const char* what;
    double program;  // the program change's plain value set by the host, or -1: "JMP 1987" chosen in the menu
    int checked;
};

TEST_F(EditorMenuTest, FactoryPresetsSubmenuChecksTheLoadedProgramOnly)
{
    // Opens the Factory Presets submenu (one down key marks entry 0), reads it, then closes both
    // popups with two Escapes so each call starts from a closed menu.
    const auto presetsSubmenu = [this] {
        openSettingsMenu();
        probe->keyVirtual(14, 0);
        probe->keyVirtual(4, 0);
        const ViewTree views = tree();
        PresetsSubmenu shown;
        if (views.popups.size() == 2u) {
            shown.entries = views.popups[1];
            shown.checked = views.popupChecked[1];
        }
        probe->keyVirtual(6, 0);
        probe->keyVirtual(6, 0);
        return shown;
    };
    openEditor();
    const PresetsSubmenu fresh = presetsSubmenu();
    EXPECT_EQ(fresh.entries, "1987X|JMP 1987|1959SLP|1959RR|Bassman Tone Stack|Custom|JCM800 2203");
    EXPECT_EQ(fresh.checked, -1) << "no preset is loaded";

    // A program p set by the host checks submenu index p - 1; program 0 and program 12, which has
    // no entry among the seven, check nothing.
    const std::vector<PresetCheckCase> cases = {
        {"JMP 1987 chosen in the menu", -1.0, 1},
        {"the host sets program 5", 5.0, 4},
        {"the host sets No Preset", 0.0, -1},
        {"the host sets program 7", 7.0, 6},
        {"the host sets an empty program", 12.0, -1},
        {"the host sets program 1", 1.0, 0},
    };
    for (const PresetCheckCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A negative program stands for choosing JMP 1987 in the menu instead of a host change.
        if (c.program < 0.0)
            chooseSetting(kPresetsEntry, 1);
        else
            setParam(kPrst, c.program / 23.0);
        EXPECT_EQ(presetsSubmenu().checked, c.checked);
    }

    // An editor opened while a program is loaded checks it at once.
    setParam(kPrst, 3.0 / 23.0);
    // Reopening after program 3 was set checks index 2 in the new editor.
    closeEditor();
    openEditor();
    EXPECT_EQ(presetsSubmenu().checked, 2);
}

TEST_F(EditorMenuTest, ResetSendsRestEachTime)
{
    openEditor();
    handler().clear();
    // The second identical Reset is not dropped as an unchanged value.
    chooseSetting(kResetEntry);
    chooseSetting(kResetEntry);
    EXPECT_EQ(handler().calls(), (std::vector<HandlerCall>{{HandlerCall::Kind::PerformEdit, kRest, 1.0},
                                                           {HandlerCall::Kind::PerformEdit, kRest, 1.0}}));
}

TEST_F(EditorMenuTest, AboutShowsItsLinesAndClosesByItsCornerAtAnyZoom)
{
    // Zoom values 0.0 and 1.0 give 100 % and 200 %, as the image names say.
    for (const double zoomValue : {0.0, 1.0}) {
        SCOPED_TRACE("zoom value " + std::to_string(zoomValue));
        setParam(Zoom, zoomValue);
        openEditor();
        // The panel before About opens, compared with the panel after it closes.
        const RenderedImage panel = renderPng("editor_before_about.png");
        chooseSetting(kAboutEntry);
        ViewTree views = tree();
        const ViewRecord* image = views.withBitmap("about.png");
        ASSERT_NE(image, nullptr);
        std::vector<std::string> lines;
        // The About lines are the text labels at x = 20 from y = 70 down; exactly six are
        // expected, three of them checked.
        for (const ViewRecord* label : views.ofKind("CTextLabel")) {
            if (label->left == 20.0 && label->top >= 70.0)
                lines.push_back(label->text.value_or(""));
        }
        ASSERT_EQ(lines.size(), 6u);
        EXPECT_EQ(lines[0], "version: 1.0.3.11,  SSE");
        EXPECT_EQ(lines[2], "VST is a trademark of Steinberg Media Technologies GmbH.");
        EXPECT_EQ(lines[4], "We are not liable for any damages resulting from the use of this software.");
        const RenderedImage shown = renderPng(zoomValue == 0.0 ? "editor_about_100.png" : "editor_about_200.png");
        // The About view must change the rendered image.
        EXPECT_NE(shown, panel);

        // Inside the About view but off the corner: taken, nothing happens.
        EXPECT_EQ(click(694, 10), 3);
        EXPECT_EQ(click(700, 26), 3);
        EXPECT_NE(tree().withBitmap("about.png"), nullptr);
        // The corner closes it.
        EXPECT_EQ(click(695, 25), 3);
        views = tree();
        EXPECT_EQ(views.withBitmap("about.png"), nullptr);
        EXPECT_EQ(renderPng("editor_after_about.png"), panel); // the panel exactly as before
        // Closed, the About view stays in the tree as a transparent CAbout.
        EXPECT_TRUE(views.ofKind("CAbout")[0]->transparent);
        // The controls take clicks again.
        handler().clear();
        const ViewRecord button = *views.find(Bypass, "COnOffButton");
        // A click on Bypass reaching the host shows the closed view no longer takes clicks.
        click((button.left + button.right) / 2, (button.top + button.bottom) / 2);
        EXPECT_FALSE(handler().calls().empty());
        // Closed at the end of each pass so the next zoom value takes effect when the editor
        // reopens.
        closeEditor();
    }
}

// The controller alone, connected to a recording peer in the processor's place:
// Reset chosen in its editor reaches the peer as "Clear", once per choice.
TEST(EditorResetTest, ResetReachesTheProcessorAsClear)
{
    // Removes DISPLAY from the environment before the controller and editor are made.
    unsetenv("DISPLAY");
    std::string error;
    // On failure error holds the reason, which the assert prints.
    auto harness = ControllerHarness::fromBundle(error);
    ASSERT_TRUE(harness) << error;
    IPtr<IPlugView> editor = owned(harness->controller().createView("editor"));
    ASSERT_TRUE(editor);
    // Attaches to a fixed handle value as an X11 embed window; only kResultOk is checked.
    ASSERT_EQ(editor->attached(reinterpret_cast<void*>(0x1234), kPlatformTypeX11EmbedWindowID), kResultOk);
    void* probeInterface = nullptr;
    // queryInterface adds a reference to the probe, released at the end.
    ASSERT_EQ(editor->queryInterface(Keltor::IEditorProbe::iid, &probeInterface), kResultOk);
    auto* probe = static_cast<Keltor::IEditorProbe*>(probeInterface);
    // Cleared after attaching, so only the Reset choices are counted.
    harness->peer().clear();
    harness->handler().clear();
    for (int choice = 0; choice < 2; ++choice) {
        // Each pass opens the settings menu with a right click, marks Reset with ten down keys
        // (index 9) and chooses it.
        probe->mouseDown(712, 494, kRightButton);
        for (int i = 0; i <= kResetEntry; ++i)
            probe->keyVirtual(14, 0);
        probe->keyVirtual(4, 0);
    }
    // Each choice reaches the peer as one Clear message and the host as one PerformEdit of kRest
    // at 1.0.
    EXPECT_EQ(harness->messageIds(), (std::vector<std::string>{"Clear", "Clear"}));
    EXPECT_EQ(harness->handler().calls(), (std::vector<HandlerCall>{{HandlerCall::Kind::PerformEdit, kRest, 1.0},
                                                                    {HandlerCall::Kind::PerformEdit, kRest, 1.0}}));
    // The probe is released before the view is removed and dropped.
    probe->release();
    editor->removed();
    editor = nullptr;
}

} // namespace
} // namespace keltor::test
