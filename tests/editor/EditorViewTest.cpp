// The editor opened through the bundle as a host opens it: its view tree at the
// default settings, at each zoom, in Japanese, with a mono input and at an
// unsupported sample rate; the layout of every control; the About view.
#include "EditorFixture.h"
#include "editor/EditorLayout.h"
#include "params/ParameterIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace keltor::test {
namespace {

using namespace Steinberg;

// Maps a layout kind to the class name the view tree records. Large and small knobs share one
// class, and so do large and small sliders. A kind outside the switch gives an empty name.
std::string kindOf(ControlKind kind)
{
    switch (kind) {
    case ControlKind::Button:
        return "COnOffButton";
    case ControlKind::OptionMenu:
        return "COptionMenu";
    case ControlKind::LargeKnob:
    case ControlKind::SmallKnob:
        return "CKnob";
    case ControlKind::LargeSlider:
    case ControlKind::SmallSlider:
        return "CHorizontalSlider";
    }
    return {};
}

// Finds a text label by its exact top-left corner and returns the first match, or null. The parts
// labels and the mono label are found by where they sit, not by tag.
const ViewRecord* labelAt(const ViewTree& tree, double x, double y)
{
    for (const ViewRecord* label : tree.ofKind("CTextLabel")) {
        if (label->left == x && label->top == y)
            return label;
    }
    return nullptr;
}

TEST_F(EditorTest, OpensWithPanelMenuControlsAndAboutInThatOrder)
{
    ASSERT_EQ(plugin->prepare({}), kResultOk);
    openEditor();
    const ViewTree views = tree();
    ASSERT_GT(views.views.size(), 3u);
    EXPECT_EQ(views.zoom, 1.0);
    EXPECT_EQ(views.width, 720);
    EXPECT_EQ(views.height, 500);
    EXPECT_TRUE(views.tooltips); // Shows Tooltips is on by default
    EXPECT_EQ(views.tooltipDelay, 1000);

    // The frame's children: panel, settings menu, controls ..., About view last.
    std::vector<const ViewRecord*> top;
    // Only depth-0 views are kept: the frame's direct children, in tree order.
    for (const ViewRecord& view : views.views) {
        if (view.depth == 0)
            top.push_back(&view);
    }
    ASSERT_GE(top.size(), 4u);
    EXPECT_EQ(top[0]->bitmap, "panel.png");
    EXPECT_EQ(top[0]->left, 0.0);
    EXPECT_EQ(top[0]->top, 0.0);
    EXPECT_EQ(top[1]->kind, "CMenu");
    // The menu view covers the whole 720 x 500 frame and is transparent.
    EXPECT_TRUE(top[1]->transparent);
    EXPECT_EQ(top[1]->right, 720.0);
    EXPECT_EQ(top[1]->bottom, 500.0);
    EXPECT_EQ(top[1]->tooltip, std::string("control + click: Opens the menu"));
    EXPECT_EQ(top.back()->kind, "CAbout");
    EXPECT_TRUE(top.back()->transparent);
    // The About view sits last and takes no mouse input.
    EXPECT_FALSE(top.back()->mouse);
    // At a supported rate there is no invalid-rate overlay.
    EXPECT_EQ(views.withBitmap("invalid.png"), nullptr);
    const RenderedImage image = renderPng("editor_default.png");
    EXPECT_EQ(image.width, 720);
    EXPECT_EQ(image.height, 500);
}

// Every row of the layout: its control at its place with the right size rules,
// its value edit (50 x 20) and its parts label over the edit; no other tag has a view.
TEST_F(EditorTest, EveryLayoutTagHasItsControlEditAndLabelAndNoOtherTagHasAny)
{
    ASSERT_EQ(plugin->prepare({}), kResultOk);
    openEditor();
    const ViewTree views = tree();
    // InputSource is not in ControlLayout; it is seeded here so the no-view check below skips it,
    // and it is checked on its own at the end.
    std::set<int32_t> placed = {InputSource};
    for (const ControlPlace& place : ControlLayout) {
        SCOPED_TRACE("tag " + std::to_string(place.tag));
        placed.insert(place.tag);
        const ViewRecord* control = views.find(place.tag, kindOf(place.kind));
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->left, place.x);
        EXPECT_EQ(control->top, place.y);
        EXPECT_TRUE(control->visible);
        if (place.kind == ControlKind::OptionMenu) {
            // Option menus are 20 high and 80 wide, except PresenceType, which is 70 wide.
            const double width = place.tag == PresenceType ? 70.0 : 80.0;
            EXPECT_EQ(control->right - control->left, width);
            EXPECT_EQ(control->bottom - control->top, 20.0);
        } else {
            EXPECT_GT(control->right, control->left);
            EXPECT_GT(control->bottom, control->top);
        }
        const ViewRecord* edit = views.find(place.tag, "CTextEdit");
        // A row without typed text has only its control, so its tag has exactly one view.
        if (place.typedText == TypedText::None) {
            EXPECT_EQ(edit, nullptr);
            EXPECT_EQ(views.withTag(place.tag).size(), 1u);
            continue;
        }
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->left, place.editX);
        EXPECT_EQ(edit->top, place.editY);
        EXPECT_EQ(edit->right, place.editX + 50.0);
        EXPECT_EQ(edit->bottom, place.editY + 20.0);
        // The parts label shares the edit's corner, and this pins its size to the edit's 50 x 20.
        const ViewRecord* label = labelAt(views, place.editX, place.editY);
        if (place.partsLabel) {
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->right, place.editX + 50.0);
            EXPECT_EQ(label->bottom, place.editY + 20.0);
        } else {
            EXPECT_EQ(label, nullptr);
        }
    }
    // Any tag below kFirstSettingId that no row placed must have no view at all.
    for (int32_t tag = 0; tag < kFirstSettingId; ++tag) {
        if (placed.count(tag) == 0) {
            EXPECT_TRUE(views.withTag(tag).empty()) << "tag " << tag;
        }
    }
    const ViewRecord* inputSource = views.find(InputSource, "COptionMenu");
    ASSERT_NE(inputSource, nullptr);
    EXPECT_EQ(inputSource->left, 264.0);
    EXPECT_EQ(inputSource->top, 40.0);
    EXPECT_EQ(inputSource->right, 344.0);
    EXPECT_EQ(inputSource->bottom, 60.0);
    EXPECT_EQ(inputSource->entries, 4);
}

struct ZoomCase {
    int index;
    double zoom;
    int32 width;
    int32 height;
};

TEST_F(EditorTest, ZoomSizesTheViewBeforeItOpensAndZoomsTheFrame)
{
    ASSERT_EQ(plugin->prepare({}), kResultOk);
    // Zoom index i is set as i / 4 normalized. Index 1 gives 1.25, so 720 x 500 becomes 900 x 625;
    // index 4 gives 1.0 and 2x, so 1440 x 1000. Index 3 is not among these cases.
    for (const ZoomCase& c : {ZoomCase{0, 1.0, 720, 500}, ZoomCase{1, 1.25, 900, 625},
                              ZoomCase{2, 1.5, 1080, 750}, ZoomCase{4, 2.0, 1440, 1000}}) {
        SCOPED_TRACE("zoom " + std::to_string(c.zoom));
        setParam(Zoom, c.index / 4.0);
        // The size is read from a view that is not attached yet, and that view is released before
        // openEditor makes its own.
        IPtr<IPlugView> made = owned(controller().createView("editor"));
        ASSERT_TRUE(made);
        ViewRect size;
        ASSERT_EQ(made->getSize(&size), kResultOk);
        EXPECT_EQ(size.getWidth(), c.width);
        EXPECT_EQ(size.getHeight(), c.height);
        made = nullptr;

        openEditor();
        const ViewTree views = tree();
        EXPECT_DOUBLE_EQ(views.zoom, c.zoom);
        EXPECT_EQ(views.width, c.width);
        EXPECT_EQ(views.height, c.height);
        // Controls keep their editor coordinates.
        const ViewRecord* bass = views.find(Bass, "CKnob");
        ASSERT_NE(bass, nullptr);
        EXPECT_EQ(bass->left, 161.0);
        const RenderedImage image = renderPng("editor_zoom_" + std::to_string(c.index) + ".png");
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
        closeEditor();
    }
}

TEST_F(EditorTest, MonoInputShowsTheMonoLabelAndABusChangeSwapsItForTheMenu)
{
    // Language 0 gives the English label and tooltip checked below.
    setParam(Language, 0.0);
    ProcessingSetUp mono;
    mono.input = Vst::SpeakerArr::kMono;
    ASSERT_EQ(plugin->prepare(mono), kResultOk);
    openEditor();
    ViewTree views = tree();
    // With a mono input no view carries the InputSource tag. Instead a label fills the menu's
    // place from (264, 40) to 344.
    EXPECT_EQ(views.withTag(InputSource).size(), 0u);
    const ViewRecord* label = labelAt(views, 264.0, 40.0);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, std::string("Mono"));
    EXPECT_EQ(label->right, 344.0);
    EXPECT_EQ(label->tooltip, std::string("Selects input source (Stereo tracks only)."));
    renderPng("editor_mono.png");

    // The host switches the bus to stereo while the editor is open.
    plugin->stop();
    // On the four-entry menu, the normalized value 2/3 is entry 2, which is the value the menu
    // shows below.
    setParam(InputSource, 2.0 / 3.0);
    Vst::SpeakerArrangement stereo[] = {Vst::SpeakerArr::kStereo};
    ASSERT_EQ(plugin->processor().setBusArrangements(stereo, 1, stereo, 1), kResultTrue);
    views = tree();
    EXPECT_EQ(labelAt(views, 264.0, 40.0), nullptr);
    const ViewRecord* menu = views.find(InputSource, "COptionMenu");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->left, 264.0);
    EXPECT_EQ(menu->value, 2.0); // "Avg L+R", the controller's current value
    // The stereo tooltip begins with "Selects input source." and a line break.
    EXPECT_EQ(menu->tooltip.value_or("").rfind("Selects input source.\n", 0), 0u);

    // And back to mono.
    Vst::SpeakerArrangement monoArrangement[] = {Vst::SpeakerArr::kMono};
    // The result of this call is not checked; the tree that follows must show the label again and
    // no InputSource view.
    plugin->processor().setBusArrangements(monoArrangement, 1, stereo, 1);
    views = tree();
    EXPECT_EQ(views.withTag(InputSource).size(), 0u);
    ASSERT_NE(labelAt(views, 264.0, 40.0), nullptr);
}

TEST_F(EditorTest, UnsupportedRateShowsTheOverlayWithTooltipsForcedOnUntilTheRateIsSupported)
{
    setParam(Language, 0.0);
    // Tooltips are switched off, yet the tree must report them on while the overlay is shown.
    setParam(ShowsTooltips, 0.0);
    ProcessingSetUp low;
    low.sampleRate = 22050.0;
    // prepare returns a failure at 22050 Hz, and the editor still opens.
    EXPECT_NE(plugin->prepare(low), kResultOk); // the processor refuses the rate
    openEditor();
    ViewTree views = tree();
    const ViewRecord* overlay = views.withBitmap("invalid.png");
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->left, 0.0);
    EXPECT_EQ(overlay->top, 0.0);
    EXPECT_FALSE(overlay->transparent);
    EXPECT_EQ(overlay->tooltip, std::string("Detected invalid sampling rate.\n"));
    const int overlayRight = static_cast<int>(overlay->right);
    EXPECT_TRUE(views.tooltips);
    const RenderedImage withOverlay = renderPng("editor_invalid_rate.png");

    Vst::ProcessSetup supported{Vst::kRealtime, Vst::kSample32, 512, 48000.0};
    ASSERT_EQ(plugin->processor().setupProcessing(supported), kResultOk);
    views = tree();
    EXPECT_EQ(views.withBitmap("invalid.png"), nullptr);
    // Once the rate is supported, the overlay is gone and the stored Shows Tooltips setting of off
    // is back in force.
    EXPECT_FALSE(views.tooltips);
    // The overlay's corner shows the panel again.
    const RenderedImage withoutOverlay = renderPng("editor_supported_rate.png");
    ASSERT_EQ(withOverlay.width, withoutOverlay.width);
    int changed = 0;
    // Samples every fourth pixel of row 10 across the overlay's width, giving overlayRight / 4
    // samples. More than overlayRight / 8, that is more than half of them, must differ.
    for (int x = 0; x < overlayRight; x += 4)
        changed += withOverlay.at(x, 10) != withoutOverlay.at(x, 10) ? 1 : 0;
    EXPECT_GT(changed, overlayRight / 8);
    // The bottom-right pixel of the frame is the same in both images.
    EXPECT_EQ(withOverlay.at(719, 499), withoutOverlay.at(719, 499));
}

TEST_F(EditorTest, OverlayTooltipFollowsTheLanguage)
{
    // Language 1 selects the Japanese tooltip text for the overlay.
    setParam(Language, 1.0);
    ProcessingSetUp low;
    low.sampleRate = 22050.0;
    plugin->prepare(low);
    openEditor();
    const ViewTree views = tree();
    const ViewRecord* overlay = views.withBitmap("invalid.png");
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->tooltip, std::string("無効なサンプリングレートです。\n"));
}

} // namespace
} // namespace keltor::test
