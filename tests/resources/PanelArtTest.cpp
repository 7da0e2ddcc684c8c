// The editor's bitmaps as the bundle ships them: names and sizes at 1x and 2x, a generator that gives
// the same bytes on every run, and a panel whose captions stand where the editor puts its controls.
#include "Layout.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path Resources = fs::path(KELTOR_BUNDLE_PATH) / "Contents" / "Resources";

struct Expected {
    const char* name;
    int width;
    int height;
};

// What the editor and the toolkit rely on: the 720 x 500 panel and About image, knobs that fit their
// grid (62 px large, 46 px small), slider tracks as high as the shared handle, a button of two frames.
constexpr Expected BitmapSizes[] = {
    {"panel", 720, 500},         {"knob_L", 62, 62},          {"knob_handle_Br", 20, 20},
    {"knob_S", 46, 46},          {"knob_handle_Bk", 14, 14},  {"slider_h_L", 80, 16},
    {"slider_h_S", 60, 16},      {"slider_h_handle", 10, 16}, {"buttonInv", 56, 32},
    {"about", 720, 500},         {"invalid", 176, 64},
};

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Image = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

Image load(const fs::path& path)
{
    Image image(cairo_image_surface_create_from_png(path.c_str()));
    EXPECT_EQ(cairo_surface_status(image.get()), CAIRO_STATUS_SUCCESS) << path;
    return image;
}

struct Pixel {
    double r, g, b, a;
    double luminance() const { return 0.299 * r + 0.587 * g + 0.114 * b; }
};

Pixel pixelAt(cairo_surface_t* image, int x, int y)
{
    const unsigned char* data = cairo_image_surface_get_data(image);
    const auto word = *reinterpret_cast<const std::uint32_t*>(data + y * cairo_image_surface_get_stride(image) + x * 4);
    return {((word >> 16) & 0xff) / 255.0, ((word >> 8) & 0xff) / 255.0, (word & 0xff) / 255.0,
            ((word >> 24) & 0xff) / 255.0};
}

// Darkest and brightest luminance in a box given in 1x units, read at the image's own scale.
struct Spread {
    double low = 1.0;
    double high = 0.0;
    double range() const { return high - low; }
};

Spread spreadIn(cairo_surface_t* image, int scale, double x, double y, double width, double height)
{
    Spread s;
    for (int j = static_cast<int>(y * scale); j < static_cast<int>((y + height) * scale); ++j) {
        for (int i = static_cast<int>(x * scale); i < static_cast<int>((x + width) * scale); ++i) {
            const double l = pixelAt(image, i, j).luminance();
            s.low = std::min(s.low, l);
            s.high = std::max(s.high, l);
        }
    }
    return s;
}

std::string readBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string fileName(const Expected& e, int scale)
{
    return std::string(e.name) + (scale == 1 ? ".png" : "_2x.png");
}

TEST(PanelArt, EveryBitmapIsInTheBundleAtOneAndTwiceItsSize)
{
    for (const Expected& e : BitmapSizes) {
        for (const int scale : {1, 2}) {
            const Image image = load(Resources / fileName(e, scale));
            EXPECT_EQ(cairo_image_surface_get_width(image.get()), e.width * scale) << fileName(e, scale);
            EXPECT_EQ(cairo_image_surface_get_height(image.get()), e.height * scale) << fileName(e, scale);
        }
    }
}

TEST(PanelArt, GeneratorWritesTheSameBytesOnEveryRun)
{
    std::string fonts;
    std::istringstream list(KELTOR_PANEL_ART_FONTS);
    for (std::string font; std::getline(list, font, '|');)
        fonts += " '" + font + "'";
    const fs::path base = fs::temp_directory_path() / ("keltor-panel-art-" + std::to_string(::getpid()));
    fs::remove_all(base);
    for (const char* run : {"first", "second"}) {
        const std::string command = std::string("'") + KELTOR_PANEL_ART_TOOL + "' '" + (base / run).string() + "'" + fonts;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    for (const Expected& e : BitmapSizes) {
        for (const int scale : {1, 2}) {
            const std::string name = fileName(e, scale);
            const std::string first = readBytes(base / "first" / name);
            EXPECT_FALSE(first.empty()) << name;
            EXPECT_EQ(first, readBytes(base / "second" / name)) << name << " differs between two runs";
            EXPECT_EQ(first, readBytes(Resources / name)) << name << " in the bundle is not the generator's";
        }
    }
    fs::remove_all(base);
}

struct Probe {
    const char* what;
    double x, y, width, height;   // a box in panel coordinates at 1x
    bool printed;                 // true: a caption or scale is printed there; false: left plain
};

// Boxes taken from the editor's control layout: above a control its caption, the control's own area
// and its value field plain. Tolerances: print is ink on gold or cream on steel (a luminance spread
// well over 0.3); a plain area carries only the texture of its plate.
constexpr Probe PanelProbes[] = {
    {"PRESENCE caption", 65, 75, 30, 8, true},
    {"PRESENCE knob face", 58, 106, 44, 44, false},
    {"PRESENCE value field", 55, 166, 50, 20, false},
    {"LOUDNESS2 caption", 625, 75, 30, 8, true},
    {"LOUDNESS2 knob face", 618, 106, 44, 44, false},
    {"Input caption", 58, 207, 30, 6, true},
    {"Input knob face", 57, 234, 32, 32, false},
    {"Input value field", 35, 278, 50, 20, false},
    {"Ambience caption", 632, 207, 30, 6, true},
    {"Ambience knob face", 631, 234, 32, 32, false},
    {"Up Sampling caption", 386, 29, 60, 6, true},
    {"Up Sampling menu", 376, 40, 80, 20, false},
    {"Bypass button", 178, 42, 56, 16, false},
    {"Boost caption", 75, 320, 34, 8, true},
    {"Boost slider", 115, 316, 80, 16, false},
    {"Presence Type menu", 612, 314, 70, 20, false},
    {"DAMPING FACTOR caption", 42, 356, 30, 12, true},
    {"R21 (NFB) caption", 40, 467, 34, 7, true},
    {"R21 (NFB) slider", 79, 462, 60, 16, false},
    {"C12 caption", 550, 467, 16, 7, true},
    {"C12 slider", 571, 462, 60, 16, false},
    {"C12 value field", 634, 460, 50, 20, false},
};

TEST(PanelArt, CaptionsStandWhereTheEditorPutsItsControlsAndControlAreasStayPlain)
{
    for (const int scale : {1, 2}) {
        const Image panel = load(Resources / (scale == 1 ? "panel.png" : "panel_2x.png"));
        for (const Probe& p : PanelProbes) {
            const Spread s = spreadIn(panel.get(), scale, p.x, p.y, p.width, p.height);
            if (p.printed)
                EXPECT_GT(s.range(), 0.35) << p.what << " at " << scale << "x has no print";
            else
                EXPECT_LT(s.range(), 0.22) << p.what << " at " << scale << "x is not plain";
        }
    }
}

// The slider of the amplifier's damping factor is printed "DAMPING FACTOR" (its host title keeps the
// registered spelling).
TEST(PanelArt, DampingFactorSliderIsCaptionedDampingFactor)
{
    const auto slider = std::find_if(PanelArt::PartSliders.begin(), PanelArt::PartSliders.end(),
                                     [](const PanelArt::SliderPlace& place) { return place.tag == 28; });
    ASSERT_NE(slider, PanelArt::PartSliders.end());
    EXPECT_EQ(slider->caption, "DAMPING FACTOR");
    for (const PanelArt::SliderPlace& place : PanelArt::PartSliders)
        EXPECT_EQ(place.caption.find("DUMPING"), std::string_view::npos) << place.caption;
}

TEST(PanelArt, ControlBitmapsAreOpaqueOnlyWhereTheControlIs)
{
    // Knob bodies and handles are round: the panel's scale shows at their corners, the knob at the
    // handle's corners.
    for (const char* name : {"knob_L", "knob_S", "knob_handle_Br", "knob_handle_Bk"}) {
        const Image image = load(Resources / (std::string(name) + ".png"));
        const int w = cairo_image_surface_get_width(image.get());
        const int h = cairo_image_surface_get_height(image.get());
        EXPECT_EQ(pixelAt(image.get(), 0, 0).a, 0.0) << name;
        EXPECT_EQ(pixelAt(image.get(), w - 1, h - 1).a, 0.0) << name;
        EXPECT_EQ(pixelAt(image.get(), w / 2, h / 2).a, 1.0) << name;
    }
    // The button's two frames: the pilot lamp burns in the upper one (Bypass off) only.
    const Image button = load(Resources / "buttonInv.png");
    EXPECT_GT(pixelAt(button.get(), 9, 8).r, 0.8);
    EXPECT_LT(pixelAt(button.get(), 9, 24).r, 0.5);
    // About: white text rows on a dark ground, a close mark in the 25 x 25 top right corner.
    const Image about = load(Resources / "about.png");
    EXPECT_LT(spreadIn(about.get(), 1, 20, 70, 680, 120).high, 0.25);
    EXPECT_GT(spreadIn(about.get(), 1, 695, 0, 25, 25).range(), 0.5);
}

}  // namespace
