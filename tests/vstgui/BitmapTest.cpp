// Bitmaps by resource name: the size of the file, 0 × 0 for a missing one, and the
// double-resolution file beside it used above 100 %.
#include "ToolkitTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace VSTGUI;
using namespace keltor::test;

TEST(Bitmap, TakesItsSizeFromTheFile)
{
    TestResources resources;
    resources.addPng("panel.png", 72, 50, kGreenCColor);
    // Width and height come from the PNG written above, with no 2x file present.
    CBitmap bitmap(CResourceDescription("panel.png"));
    EXPECT_TRUE(bitmap.isLoaded());
    EXPECT_EQ(bitmap.getWidth(), 72);
    EXPECT_EQ(bitmap.getHeight(), 50);
    EXPECT_FALSE(bitmap.hasHighResolution());
}

TEST(Bitmap, MissingFileGivesAnEmptyBitmapThatDrawsNothing)
{
    TestResources resources;
    // Allocated on the heap because the knob holds the bitmap. The test's own reference is dropped
    // with forget once the knob has it.
    auto* bitmap = new CBitmap(CResourceDescription("nothing.png"));
    EXPECT_FALSE(bitmap->isLoaded());
    EXPECT_EQ(bitmap->getWidth(), 0);
    EXPECT_EQ(bitmap->getHeight(), 0);
    RecordingEditor editor;
    CFrame* frame = openOffscreenFrame(&editor, CRect(0, 0, 50, 50));
    // The knob's rectangle is 0 × 0, taken from the empty bitmap. The pixel check below then finds
    // only the black background at the origin.
    auto* knob = new CKnob(CRect(0, 0, bitmap->getWidth(), bitmap->getHeight()), nullptr, 1, bitmap, bitmap);
    bitmap->forget();
    frame->addView(knob);
    const std::string path = temporaryPath("missing.png");
    EXPECT_TRUE(frame->renderToPng(path));
    EXPECT_EQ(PngImage(path).at(0, 0), pixelOf(kBlackCColor));
    std::remove(path.c_str());
    frame->forget();
}

TEST(Bitmap, DoubleResolutionFileIsDrawnAboveOneHundredPercent)
{
    TestResources resources;
    resources.addPng("dot.png", 10, 10, kRedCColor);
    resources.addPng("dot_2x.png", 20, 20, kBlueCColor);
    RecordingEditor editor;
    CFrame* frame = openOffscreenFrame(&editor, CRect(0, 0, 20, 20));
    // The dot_2x.png beside dot.png is what makes hasHighResolution true.
    auto* bitmap = new CBitmap(CResourceDescription("dot.png"));
    EXPECT_TRUE(bitmap->hasHighResolution());
    EXPECT_EQ(bitmap->getWidth(), 10) << "sizes stay those of the 100 % file";
    auto* view = new CView(CRect(5, 5, 15, 15));
    view->setBackground(bitmap);
    bitmap->forget();
    frame->addView(view);
    const std::string path = temporaryPath("dot.png");
    // The sampled point 10 × zoom is the centre of the 5..15 view after scaling. Red is expected
    // from the 100 % file at zoom 1, and blue from the 2x file at 1.25 and at 2.
    for (const double zoom : {1.0, 1.25, 2.0}) {
        frame->setZoom(zoom);
        ASSERT_TRUE(frame->renderToPng(path));
        const Pixel expected = pixelOf(zoom > 1.0 ? kBlueCColor : kRedCColor);
        EXPECT_TRUE(near(PngImage(path).at(static_cast<int>(10 * zoom), static_cast<int>(10 * zoom)), expected))
            << "zoom " << zoom;
    }
    std::remove(path.c_str());
    frame->forget();
}

TEST(Bitmap, OnlyADoubleResolutionFileGivesHalfItsSize)
{
    TestResources resources;
    resources.addPng("big_2x.png", 40, 30, kBlueCColor);
    // Only big_2x.png exists, so the 40 × 30 file reports half its size, 20 × 15.
    CBitmap bitmap(CResourceDescription("big.png"));
    EXPECT_EQ(bitmap.getWidth(), 20);
    EXPECT_EQ(bitmap.getHeight(), 15);
}

} // namespace
