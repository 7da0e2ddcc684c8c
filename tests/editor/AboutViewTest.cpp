// The About view of the editor opened through the bundle: its lines in English and
// Japanese, each one line inside the window; its lines drawn where they were laid
// out at every zoom; and, while shown, on top of the views the editor makes anew
// (input-source control, status overlay), taking every click until it is closed.
#include "EditorFixture.h"
#include "params/ParameterIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace keltor::test {
namespace {

using namespace Steinberg;

constexpr int kAboutEntry = 10;
constexpr double kLineLeft = 20.0;
constexpr double kFirstLineTop = 70.0;
constexpr double kLineHeight = 20.0;

const std::array<std::vector<std::string>, 2> AboutLines = {{
    {
        "version: 1.0.3.11,  SSE",
        "Copyright (c) Pellmoor.",
        "VST is a trademark of Steinberg Media Technologies GmbH.",
        "\"FFTW\" is used to perform FFT.",
        "We are not liable for any damages resulting from the use of this software.",
        "This is free software under the GNU General Public License, version 3 or later: see the file COPYING.",
    },
    {
        "version: 1.0.3.11,  SSE",
        "Copyright (c) Pellmoor.",
        "VST is a trademark of Steinberg Media Technologies GmbH.",
        "\"FFTW\" を FFT の演算で使用しています。",
        "本件ソフトウェアを利用した事によるいかなる損害について、Pellmoor は一切責任を負いません。",
        "本件ソフトウェアは GNU GPL バージョン 3 以降のもとで配布されます。詳しくは COPYING をご覧ください。",
    },
}};

// The frame's children in order (depth 0 of the tree).
std::vector<const ViewRecord*> frameChildren(const ViewTree& tree)
{
    std::vector<const ViewRecord*> children;
    for (const ViewRecord& view : tree.views) {
        if (view.depth == 0)
            children.push_back(&view);
    }
    return children;
}

// The text labels the About view put above itself, in slot order.
std::vector<ViewRecord> aboutLabels(const ViewTree& tree)
{
    std::vector<ViewRecord> labels;
    bool aboveAbout = false;
    for (const ViewRecord* view : frameChildren(tree)) {
        if (view->kind == "CAbout")
            aboveAbout = true;
        else if (aboveAbout && view->kind == "CTextLabel")
            labels.push_back(*view);
    }
    return labels;
}

// Where a frame child stands in the frame's order, -1 when it is not there.
int orderOf(const ViewTree& tree, const ViewRecord* view)
{
    const std::vector<const ViewRecord*> children = frameChildren(tree);
    const auto found = std::find(children.begin(), children.end(), view);
    return found == children.end() ? -1 : static_cast<int>(found - children.begin());
}

double luminance(uint32_t pixel)
{
    const double r = (pixel >> 16) & 0xff;
    const double g = (pixel >> 8) & 0xff;
    const double b = pixel & 0xff;
    return (0.299 * r + 0.587 * g + 0.114 * b) / 255.0;
}

// The device pixels of a label's box (edge pixels the box only partly covers included)
// and the box of the white text's ink inside them.
struct InkBox {
    int boxLeft = 0, boxTop = 0, boxRight = 0, boxBottom = 0;   // exclusive right and bottom
    int left = 0, top = 0, right = -1, bottom = -1;             // inclusive; right < 0: no ink
};

InkBox inkOf(const RenderedImage& image, const ViewRecord& label, double zoom, double threshold)
{
    InkBox ink;
    ink.boxLeft = static_cast<int>(std::floor(label.left * zoom));
    ink.boxTop = static_cast<int>(std::floor(label.top * zoom));
    ink.boxRight = std::min(image.width, static_cast<int>(std::ceil(label.right * zoom)));
    ink.boxBottom = std::min(image.height, static_cast<int>(std::ceil(label.bottom * zoom)));
    ink.left = ink.boxRight;
    ink.top = ink.boxBottom;
    for (int y = ink.boxTop; y < ink.boxBottom; ++y) {
        for (int x = ink.boxLeft; x < ink.boxRight; ++x) {
            if (luminance(image.at(x, y)) <= threshold)
                continue;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
        }
    }
    return ink;
}

class AboutViewTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        ASSERT_EQ(plugin->prepare({}), kResultOk);
    }
};

TEST_F(AboutViewTest, LinesInBothLanguagesEachOnOneLineInsideTheWindow)
{
    for (const int language : {0, 1}) {
        SCOPED_TRACE(language == 0 ? "English" : "Japanese");
        setParam(Language, language);
        openEditor();
        chooseSetting(kAboutEntry);
        const std::vector<ViewRecord> labels = aboutLabels(tree());
        const std::vector<std::string>& expected = AboutLines[static_cast<std::size_t>(language)];
        ASSERT_EQ(labels.size(), expected.size());
        for (std::size_t r = 0; r < labels.size(); ++r) {
            SCOPED_TRACE("row " + std::to_string(r));
            EXPECT_EQ(labels[r].text.value_or(""), expected[r]);
            EXPECT_EQ(labels[r].left, kLineLeft);
            EXPECT_EQ(labels[r].top, kFirstLineTop + kLineHeight * static_cast<double>(r));
            EXPECT_EQ(labels[r].bottom, labels[r].top + kLineHeight);
            // As wide as its text, with at least the left margin to spare on the right.
            EXPECT_GT(labels[r].right, kLineLeft + 100.0);
            EXPECT_LE(labels[r].right, 720.0 - kLineLeft);
        }
        renderPng(language == 0 ? "about_english.png" : "about_japanese.png");
        closeEditor();
    }
}

// At every zoom each line's ink starts and ends where it does at 100 % (scaled) and
// stays inside its label's clip: the text is drawn as wide as it was measured. At
// 100 % it is measured and drawn alike, so that drawing is the reference.
TEST_F(AboutViewTest, LinesAreDrawnWhereTheyWereLaidOutAtEveryZoom)
{
    constexpr double kInk = 0.45;    // white text on the dark glass
    constexpr double kTrace = 0.3;   // the faintest anti-aliased edge still counts at the clip
    for (const int language : {0, 1}) {
        SCOPED_TRACE(language == 0 ? "English" : "Japanese");
        setParam(Language, language);
        std::vector<InkBox> atOneHundred;
        for (int zoomIndex = 0; zoomIndex <= 4; ++zoomIndex) {
            const double zoom = 1.0 + zoomIndex / 4.0;
            SCOPED_TRACE("zoom " + std::to_string(zoom));
            setParam(Zoom, zoomIndex / 4.0);
            openEditor();
            chooseSetting(kAboutEntry);
            const std::vector<ViewRecord> labels = aboutLabels(tree());
            ASSERT_EQ(labels.size(), AboutLines[0].size());
            const RenderedImage image = renderPng("about_" + std::to_string(language) + "_zoom_"
                                                  + std::to_string(zoomIndex) + ".png");
            for (std::size_t r = 0; r < labels.size(); ++r) {
                SCOPED_TRACE("row " + std::to_string(r));
                const InkBox ink = inkOf(image, labels[r], zoom, kInk);
                const InkBox trace = inkOf(image, labels[r], zoom, kTrace);
                ASSERT_GE(ink.right, 0) << "no ink";
                // Never left of the line's left edge at 20 x zoom, nor past the clip's right
                // edge, and clear of its top and bottom.
                EXPECT_GE(trace.left, kLineLeft * zoom);
                EXPECT_LE(trace.right + 1, labels[r].right * zoom);
                EXPECT_GT(trace.top, ink.boxTop);
                EXPECT_LT(trace.bottom, ink.boxBottom - 1);
                if (zoomIndex == 0) {
                    atOneHundred.push_back(ink);
                    continue;
                }
                const InkBox& reference = atOneHundred[r];
                EXPECT_NEAR(ink.left, reference.left * zoom, 2.0);
                EXPECT_NEAR(ink.right + 1, (reference.right + 1) * zoom, 2.0);
            }
            closeEditor();
        }
    }
}

// Views made anew while About shows go below it: About keeps covering them and
// takes their clicks; once it is closed they lie above the panel's controls.
TEST_F(AboutViewTest, StaysOnTopOfViewsMadeWhileItShowsAndTakesEveryClick)
{
    setParam(Language, 0.0);
    openEditor();
    chooseSetting(kAboutEntry);
    const RenderedImage shown = renderPng("about_before_remake.png");

    // The host sets the buses again (the input-source control is made anew) and
    // then a rate the amplifier does not support (the status overlay appears).
    plugin->stop();
    Vst::SpeakerArrangement stereo[] = {Vst::SpeakerArr::kStereo};
    ASSERT_EQ(plugin->processor().setBusArrangements(stereo, 1, stereo, 1), kResultTrue);
    Vst::ProcessSetup low{Vst::kRealtime, Vst::kSample32, 512, 22050.0};
    plugin->processor().setupProcessing(low);

    ViewTree views = tree();
    const ViewRecord* about = views.ofKind("CAbout").at(0);
    const ViewRecord* image = views.withBitmap("about.png");
    const ViewRecord* inputSource = views.find(InputSource, "COptionMenu");
    const ViewRecord* overlay = views.withBitmap("invalid.png");
    ASSERT_NE(image, nullptr);
    ASSERT_NE(inputSource, nullptr);
    ASSERT_NE(overlay, nullptr);
    EXPECT_LT(orderOf(views, inputSource), orderOf(views, about));
    EXPECT_LT(orderOf(views, overlay), orderOf(views, about));
    EXPECT_LT(orderOf(views, about), orderOf(views, image));
    EXPECT_EQ(aboutLabels(views).size(), AboutLines[0].size());
    // Nothing of them shows through.
    EXPECT_TRUE(renderPng("about_after_remake.png") == shown);

    // A click where the Input Source box stands opens nothing and changes nothing.
    const double inputSourceValue = param(InputSource);
    handler().clear();
    const double x = (inputSource->left + inputSource->right) / 2;
    const double y = (inputSource->top + inputSource->bottom) / 2;
    EXPECT_EQ(click(x, y), 3);
    probe->keyVirtual(14, 0); // a Down and a Return would choose in an open popup
    probe->keyVirtual(4, 0);
    views = tree();
    EXPECT_TRUE(views.popups.empty());
    EXPECT_EQ(param(InputSource), inputSourceValue);
    EXPECT_TRUE(handler().calls().empty());
    EXPECT_NE(views.withBitmap("about.png"), nullptr);

    // Closed: the re-made views lie above every control and take clicks again.
    EXPECT_EQ(click(700, 10), 3);
    views = tree();
    ASSERT_EQ(views.withBitmap("about.png"), nullptr);
    const int inputSourceOrder = orderOf(views, views.find(InputSource, "COptionMenu"));
    const int overlayOrder = orderOf(views, views.withBitmap("invalid.png"));
    for (const ViewRecord* view : frameChildren(views)) {
        if (view->tag && *view->tag != InputSource) {
            EXPECT_LT(orderOf(views, view), inputSourceOrder) << "tag " << *view->tag;
            EXPECT_LT(orderOf(views, view), overlayOrder) << "tag " << *view->tag;
        }
    }
    click(x, y);
    EXPECT_EQ(tree().popups.size(), 1u);
}

} // namespace
} // namespace keltor::test
