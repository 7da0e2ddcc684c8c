// Offscreen rendering and the view-tree dump: pixels at known places, text drawn in
// the label's colour inside its box, and the fonts the texts need.
#include "ToolkitTestSupport.h"

#include <gtest/gtest.h>
#include <pango/pangocairo.h>

namespace {

using namespace VSTGUI;
using namespace keltor::test;

// Draws a frame-sized bitmap panel, a bitmap on/off button and a framed text label, and renders
// them to a temporary PNG that TearDown deletes.
class RenderTest : public OffscreenFrameTest {
protected:
    void SetUp() override
    {
        // panel.png is one solid green at the frame's full 720 × 500 size; button.png carries two
        // colours, red for the off image and blue for the on image, as the pixel checks below
        // show.
        resources.addPng("panel.png", 720, 500, CColor(20, 90, 40, 255));
        resources.addPng("button.png", 40, 40, kRedCColor, kBlueCColor);
        OffscreenFrameTest::SetUp();
        auto* panelBitmap = new CBitmap(CResourceDescription("panel.png"));
        // A tab view whose size and bitmap both cover the whole frame, so any pixel not hidden by
        // the button or the label shows the panel colour.
        panel = new CTabView(CRect(0, 0, panelBitmap->getWidth(), panelBitmap->getHeight()),
                             CRect(0, 0, panelBitmap->getWidth(), panelBitmap->getHeight()), panelBitmap, nullptr,
                             CTabView::kPositionTop, 0);
        // The view now has the bitmap, so the reference from new is released here; the same is
        // done for the button bitmap below.
        panelBitmap->forget();
        frame->addView(panel);
        auto* buttonBitmap = new CBitmap(CResourceDescription("button.png"));
        button = new COnOffButton(CRect(178, 42, 218, 62), &listener, 1, buttonBitmap, 0);
        buttonBitmap->forget();
        frame->addView(button);
        label = new CTextLabel(CRect(142, 379, 192, 399), "470.00k", nullptr, 0);
        label->setFont(kNormalFont);
        label->setFontColor(CColor(240, 240, 240, 255));
        label->setBackColor(CColor(0, 0, 0, 255));
        label->setFrameColor(CColor(127, 127, 127, 255));
        label->setTooltipText("Adjusts the value of R9.");
        frame->addView(label);
        path = temporaryPath("render.png");
    }
    void TearDown() override
    {
        std::remove(path.c_str());
        OffscreenFrameTest::TearDown();
    }

    TestResources resources;
    CTabView* panel = nullptr;
    COnOffButton* button = nullptr;
    CTextLabel* label = nullptr;
    std::string path;
};

TEST_F(RenderTest, PanelButtonAndLabelAppearWhereTheyStand)
{
    ASSERT_TRUE(frame->renderToPng(path));
    const PngImage image(path);
    EXPECT_EQ(image.width(), 720);
    EXPECT_EQ(image.height(), 500);
    EXPECT_EQ(image.at(5, 5), (Pixel {20, 90, 40, 255}));
    EXPECT_EQ(image.at(700, 480), (Pixel {20, 90, 40, 255}));
    EXPECT_EQ(image.at(180, 44), pixelOf(kRedCColor)) << "the off image";
    // The label: grey frame, black back, light text inside.
    EXPECT_EQ(image.at(142, 379), (Pixel {127, 127, 127, 255}));
    // (191, 398) is the label's last pixel inside, because the right and bottom edges (192, 399)
    // are exclusive; both corners are in the grey frame.
    EXPECT_EQ(image.at(191, 398), (Pixel {127, 127, 127, 255}));
    EXPECT_EQ(image.at(144, 381), (Pixel {0, 0, 0, 255}));
    // Text pixels are counted within a tolerance of 30 per channel. More than 20 inside the box
    // shows that text was drawn, and none in the 100..141 strip to the left shows that it stays
    // inside the box.
    EXPECT_GT(image.countNear(143, 380, 191, 398, Pixel {240, 240, 240, 255}, 30), 20);
    EXPECT_EQ(image.countNear(100, 370, 141, 410, Pixel {240, 240, 240, 255}, 30), 0);

    // The click toggles the button on, so the same pixel must now come from the blue image.
    click(*frame, 190, 50);
    ASSERT_TRUE(frame->renderToPng(path));
    EXPECT_EQ(PngImage(path).at(180, 44), pixelOf(kBlueCColor)) << "the on image";
}

TEST_F(RenderTest, HiddenViewsAreNotDrawn)
{
    label->setVisible(false);
    ASSERT_TRUE(frame->renderToPng(path));
    // With the label hidden, its inside pixel shows the panel's green.
    EXPECT_EQ(PngImage(path).at(144, 381), (Pixel {20, 90, 40, 255}));
}

TEST_F(RenderTest, DumpListsEveryViewWithItsState)
{
    button->setValue(1.f);
    const std::string dump = frame->dumpTree();
    EXPECT_NE(dump.find("CTabView [0,0,720,500] visible=1 mouse=1 transparent=0 bitmap=panel.png\n"), std::string::npos)
        << dump;
    EXPECT_NE(dump.find("COnOffButton [178,42,218,62] visible=1 mouse=1 transparent=0 tag=1 value=1 bitmap=button.png\n"),
              std::string::npos)
        << dump;
    EXPECT_NE(dump.find("CTextLabel [142,379,192,399] visible=1 mouse=1 transparent=0 text=\"470.00k\" "
                        "tooltip=\"Adjusts the value of R9.\"\n"),
              std::string::npos)
        << dump;
    // The frame line shows the defaults this fixture runs with: zoom 1, tooltips off and a 1000 ms
    // delay.
    EXPECT_NE(dump.find("Frame zoom=1 size=720x500 tooltips=0 delay=1000\n"), std::string::npos) << dump;
}

TEST_F(RenderTest, SizeToFitKeepsTheLeftEdgeAndFitsTheText)
{
    // The 23 characters at roughly 6 px each come to about 138 px, hence the bounds of 100 and 180
    // on the fitted width.
    auto* line = new CTextLabel(CRect(20, 70, 700, 90), "version: 1.0.3.11,  SSE");
    frame->addView(line);
    ASSERT_TRUE(line->sizeToFit());
    EXPECT_EQ(line->getViewSize().left, 20);
    EXPECT_EQ(line->getViewSize().top, 70);
    EXPECT_EQ(line->getViewSize().bottom, 90);
    // Liberation Sans 12 px: roughly 6 px per character.
    EXPECT_GT(line->getWidth(), 100);
    EXPECT_LT(line->getWidth(), 180);
    // A label with no text has nothing to fit: sizeToFit returns false and the width stays 50.
    CTextLabel empty(CRect(0, 0, 50, 20), nullptr);
    EXPECT_FALSE(empty.sizeToFit());
    EXPECT_EQ(empty.getWidth(), 50);
}

TEST(Fonts, NormalFontIsLiberationSansAndJapaneseHasGlyphs)
{
    EXPECT_STREQ(kNormalFont->getName().data(), "Arial");
    EXPECT_EQ(kNormalFont->getSize(), 12);
    PangoFontMap* map = pango_cairo_font_map_get_default();
    PangoContext* context = pango_font_map_create_context(map);
    // The font is asked for by the name the toolkit uses, at an absolute 12 px (in Pango units),
    // and the check is that fontconfig resolves it to Liberation Sans.
    PangoFontDescription* description = pango_font_description_from_string("Arial");
    pango_font_description_set_absolute_size(description, 12 * PANGO_SCALE);
    PangoFont* font = pango_font_map_load_font(map, context, description);
    ASSERT_NE(font, nullptr);
    // pango_font_describe returns a new description, which must be freed along with the font
    // reference.
    PangoFontDescription* loaded = pango_font_describe(font);
    EXPECT_STREQ(pango_font_description_get_family(loaded), "Liberation Sans")
        << "install fonts-liberation2 (scripts/setup.sh)";
    pango_font_description_free(loaded);
    g_object_unref(font);

    PangoLayout* layout = pango_layout_new(context);
    pango_layout_set_font_description(layout, description);
    pango_layout_set_text(layout, "無効なサンプリングレートです。", -1);
    // Zero unknown glyphs means some installed font covers each character of the Japanese string.
    EXPECT_EQ(pango_layout_get_unknown_glyphs_count(layout), 0) << "install fonts-noto-cjk (scripts/setup.sh)";
    g_object_unref(layout);
    pango_font_description_free(description);
    g_object_unref(context);
}

} // namespace
