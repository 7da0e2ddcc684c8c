// Zoom: the frame's size and the image scale by the zoom, and mouse positions in
// window pixels map back to the views' unzoomed coordinates.
#include "ToolkitTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace VSTGUI;
using namespace keltor::test;

class ZoomTest : public ::testing::TestWithParam<double> {};

TEST_P(ZoomTest, SizeImageAndMouseFollowTheZoom)
{
    const double zoom = GetParam();
    TestResources resources;
    resources.addPng("switch.png", 40, 40, kRedCColor, kBlueCColor);
    RecordingEditor editor;
    RecordingListener listener;
    CFrame* frame = openOffscreenFrame(&editor);
    auto* bitmap = new CBitmap(CResourceDescription("switch.png"));
    auto* button = new COnOffButton(CRect(100, 100, 140, 120), &listener, 3, bitmap);
    bitmap->forget();
    frame->addView(button);

    ASSERT_TRUE(frame->setZoom(zoom));
    EXPECT_EQ(frame->getZoom(), zoom);
    // At zoom 1.25 the expected frame rectangle is (0, 0, 900, 625).
    EXPECT_EQ(frame->getViewSize(), CRect(0, 0, 720 * zoom, 500 * zoom));
    EXPECT_EQ(frame->getWidth() / frame->getZoom(), 720);
    EXPECT_EQ(button->getViewSize(), CRect(100, 100, 140, 120)) << "views keep unzoomed coordinates";

    const std::string path = temporaryPath("zoom.png");
    ASSERT_TRUE(frame->renderToPng(path));
    const PngImage image(path);
    // ceil rounds a fractional zoomed size up to whole image pixels; at the listed zooms both
    // products are already whole.
    EXPECT_EQ(image.width(), static_cast<int>(std::ceil(720 * zoom)));
    EXPECT_EQ(image.height(), static_cast<int>(std::ceil(500 * zoom)));
    // The off image covers the button's zoomed rectangle and nothing beyond it.
    EXPECT_TRUE(near(image.at(static_cast<int>(101 * zoom), static_cast<int>(101 * zoom)), pixelOf(kRedCColor)));
    EXPECT_TRUE(near(image.at(static_cast<int>(139 * zoom), static_cast<int>(119 * zoom)), pixelOf(kRedCColor)));
    // At zoom 1.25 the button spans image columns 125 to 175, so column 176 (141 × 1.25 truncated)
    // lies just to its right.
    EXPECT_FALSE(near(image.at(static_cast<int>(141 * zoom), static_cast<int>(110 * zoom)), pixelOf(kRedCColor)));
    EXPECT_FALSE(near(image.at(static_cast<int>(120 * zoom), static_cast<int>(121 * zoom)), pixelOf(kRedCColor)));

    // A click just outside the zoomed rectangle misses; inside it hits.
    click(*frame, 141 * zoom, 110 * zoom);
    // The missed click leaves the value at 0; the click inside then toggles it to 1.
    EXPECT_EQ(button->getValue(), 0.f);
    click(*frame, 139 * zoom, 119 * zoom);
    EXPECT_EQ(button->getValue(), 1.f);

    ASSERT_TRUE(frame->renderToPng(path));
    // Rendered again after the toggle, the button's centre is expected to show blue for value 1.
    EXPECT_TRUE(near(PngImage(path).at(static_cast<int>(120 * zoom), static_cast<int>(110 * zoom)), pixelOf(kBlueCColor)));
    std::remove(path.c_str());
    frame->forget();
}

// At 1.25 the zoomed coordinates become fractional (101 × 1.25 = 126.25), so the casts to int
// below truncate them to whole pixels.
INSTANTIATE_TEST_SUITE_P(Zooms, ZoomTest, ::testing::Values(1.0, 1.25, 2.0));

TEST(FrameZoom, RejectsZoomsThatAreNotPositive)
{
    RecordingEditor editor;
    CFrame* frame = openOffscreenFrame(&editor);
    EXPECT_FALSE(frame->setZoom(0));
    EXPECT_FALSE(frame->setZoom(-1));
    // Rejected zooms leave the zoom at its initial 1.0.
    EXPECT_EQ(frame->getZoom(), 1.0);
    frame->forget();
}

} // namespace
