// The resize handshake of the open editor with its host: a Zoom choice asks the host
// while getSize still reports the old size and follows the host's onSize, at once or
// later; without a plug frame, or when the host refuses, the editor resizes at once;
// onSize draws only at the five zoom sizes.
#include "EditorFixture.h"
#include "params/ParameterIds.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace keltor::test {
namespace {

using namespace Steinberg;

// Index of Zoom in the settings menu, as in the menu tests.
constexpr int kZoomEntry = 3;

// Width and height of a rect as a pair, so sizes compare in one EXPECT_EQ.
std::pair<int32, int32> sizeOf(const ViewRect& rect)
{
    return {rect.getWidth(), rect.getHeight()};
}

class EditorResizeTest : public EditorTest {
protected:
    // Only prepares the plugin; each test opens the editor itself.
    void SetUp() override
    {
        EditorTest::SetUp();
        ASSERT_EQ(plugin->prepare({}), kResultOk);
    }

    std::pair<int32, int32> viewSize() const
    {
        ViewRect size;
        // A failing getSize is reported, but the size it left is still returned.
        EXPECT_EQ(view->getSize(&size), kResultTrue);
        return sizeOf(size);
    }

    // The view's size, the frame's zoom and the frame's size (window pixels) agree.
    void expectDrawnAt(double zoom, std::pair<int32, int32> size) const
    {
        EXPECT_EQ(viewSize(), size);
        EXPECT_DOUBLE_EQ(probe->getZoom(), zoom);
        const ViewTree views = tree();
        EXPECT_EQ(std::make_pair(views.width, views.height), size);
    }
};

TEST_F(EditorResizeTest, ZoomAsksTheHostWhileGetSizeStillReportsTheOldSize)
{
    openEditor();
    struct Step {
        int entry;
        double zoom;
        std::pair<int32, int32> size;
    };
    // The size before the first step, 100 %; each later step starts from the previous step's size.
    std::pair<int32, int32> before {720, 500};
    // Entries 2, 4 and 0 of the Zoom submenu: 150 %, 200 % and back to 100 %, each 720 x 500 times
    // its zoom.
    for (const Step& step : {Step {2, 1.5, {1080, 750}}, Step {4, 2.0, {1440, 1000}}, Step {0, 1.0, {720, 500}}}) {
        SCOPED_TRACE("entry " + std::to_string(step.entry));
        plugFrame.clear();
        chooseSetting(kZoomEntry, step.entry);
        ASSERT_EQ(plugFrame.resizeRequests().size(), 1u);
        EXPECT_EQ(sizeOf(plugFrame.resizeRequests()[0]), step.size);
        // sizesAtRequest records getSize at the moment of each request, which must still be the
        // old size.
        EXPECT_EQ(sizeOf(plugFrame.sizesAtRequest()[0]), before) << "the view resized before it asked the host";
        // In the default mode the host answers with onSize at once, so the new size is drawn by
        // the end of the choice.
        expectDrawnAt(step.zoom, step.size);
        before = step.size;
    }
}

TEST_F(EditorResizeTest, WithoutAPlugFrameOrWhenTheHostRefusesTheEditorResizesAtOnce)
{
    // true keeps the frame with the host refusing; false drops the frame before the choice.
    for (const bool withFrame : {true, false}) {
        SCOPED_TRACE(withFrame ? "the host refuses" : "no plug frame");
        // Each pass starts at 100 %, since the previous pass left the zoom at 150 %.
        setParam(Zoom, 0.0);
        openEditor();
        plugFrame.setMode(TestPlugFrame::Mode::Refuse);
        plugFrame.clear();
        if (!withFrame) {
            // Without a frame no request can be made, so the count below is 0.
            ASSERT_EQ(view->setFrame(nullptr), kResultTrue);
        }
        chooseSetting(kZoomEntry, 2);
        EXPECT_EQ(plugFrame.resizeRequests().size(), withFrame ? 1u : 0u);
        expectDrawnAt(1.5, {1080, 750});
        closeEditor();
        plugFrame.setMode(TestPlugFrame::Mode::Grant);
    }
}

TEST_F(EditorResizeTest, AHostThatCallsOnSizeLaterGetsTheNewSizeOnlyThen)
{
    openEditor();
    // Defer keeps the request pending until deliverPending is called.
    plugFrame.setMode(TestPlugFrame::Mode::Defer);
    chooseSetting(kZoomEntry, 4);
    ASSERT_EQ(plugFrame.resizeRequests().size(), 1u);
    EXPECT_EQ(sizeOf(plugFrame.resizeRequests()[0]), std::make_pair(1440, 1000));
    // Until the host answers, the editor stays drawn at 100 %.
    expectDrawnAt(1.0, {720, 500});
    EXPECT_EQ(plugFrame.deliverPending(), kResultTrue);
    expectDrawnAt(2.0, {1440, 1000});
    // The setting changed at the choice, before the host answered.
    EXPECT_DOUBLE_EQ(param(Zoom), 1.0);
}

TEST_F(EditorResizeTest, OnSizeDrawsOnlyAtTheZoomSizes)
{
    // Starts at 150 %, drawn at 1080 x 750.
    setParam(Zoom, 0.5);
    openEditor();
    struct SizeCase {
        int32 width;
        int32 height;
        tresult result;
        double zoom;
        std::pair<int32, int32> drawn;
    };
    // Only the five zoom sizes are taken: 900 x 600, 1000 x 1000 and 0 x 0 are refused and keep
    // the last drawn size, while 1260 x 875, 900 x 625 and 720 x 500 are drawn at 175 %, 125 % and
    // 100 %.
    for (const SizeCase& c : {SizeCase {900, 600, kResultFalse, 1.5, {1080, 750}},
                              SizeCase {1260, 875, kResultTrue, 1.75, {1260, 875}},
                              SizeCase {1000, 1000, kResultFalse, 1.75, {1260, 875}},
                              SizeCase {900, 625, kResultTrue, 1.25, {900, 625}},
                              SizeCase {720, 500, kResultTrue, 1.0, {720, 500}},
                              SizeCase {0, 0, kResultFalse, 1.0, {720, 500}}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        ViewRect asked(0, 0, c.width, c.height);
        EXPECT_EQ(view->onSize(&asked), c.result);
        expectDrawnAt(c.zoom, c.drawn);
    }
    EXPECT_DOUBLE_EQ(param(Zoom), 0.5) << "the Zoom setting is the menu's only";
    // The view reports that the host may not size it freely.
    EXPECT_EQ(view->canResize(), kResultFalse);
}

TEST_F(EditorResizeTest, OpeningAtAnotherSizeThanReportedAsksTheHostFirst)
{
    // Built by hand instead of through openEditor, so onSize can be called before a frame or
    // parent is given.
    IPlugView* made = controller().createView("editor");
    ASSERT_NE(made, nullptr);
    view = owned(made);
    ViewRect granted(0, 0, 900, 625);
    ASSERT_EQ(view->onSize(&granted), kResultTrue) << "closed, the view takes a zoom size";
    ASSERT_EQ(view->setFrame(&plugFrame), kResultTrue);
    // Attaching opens the frame at the Zoom setting, not at the size onSize left.
    ASSERT_EQ(view->attached(reinterpret_cast<void*>(0x1234), kPlatformTypeX11EmbedWindowID), kResultOk);
    void* probeInterface = nullptr;
    ASSERT_EQ(view->queryInterface(Keltor::IEditorProbe::iid, &probeInterface), kResultOk);
    probe = static_cast<Keltor::IEditorProbe*>(probeInterface);
    // Releases the reference queryInterface added; probe is kept as a plain pointer.
    probe->release();
    // The frame opens at the Zoom setting (100 %) and asks the host for that size.
    ASSERT_EQ(plugFrame.resizeRequests().size(), 1u);
    EXPECT_EQ(sizeOf(plugFrame.resizeRequests()[0]), std::make_pair(720, 500));
    // The request is made while getSize still reports the 900 x 625 taken while closed.
    EXPECT_EQ(sizeOf(plugFrame.sizesAtRequest()[0]), std::make_pair(900, 625));
    expectDrawnAt(1.0, {720, 500});
}

} // namespace
} // namespace keltor::test
