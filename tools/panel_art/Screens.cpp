// The About screen and the status badge for an unsupported sample rate.
#include "Bitmaps.h"
#include "Materials.h"

#include <cmath>
#include <utility>

namespace PanelArt {

namespace {

// Draws a shadow disc 0.6 lower and 0.6 wider at 60% black. Over it goes the face, shaded from a
// lighter top to a near-black bottom and outlined in piping colour. On the face is an X whose arms
// reach 0.45 of the radius from the centre in each axis.
void drawCloseButton(const Canvas& canvas, double cx, double cy, double radius)
{
    cairo_t* cr = canvas.cr();
    cairo_arc(cr, cx, cy + 0.6, radius + 0.6, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 0.0, 0.0, 0.0, 0.6);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    cairo_pattern_t* face = cairo_pattern_create_linear(0, cy - radius, 0, cy + radius);
    cairo_pattern_add_color_stop_rgb(face, 0.0, 0.30, 0.28, 0.26);
    cairo_pattern_add_color_stop_rgb(face, 1.0, 0.06, 0.06, 0.06);
    cairo_set_source(cr, face);
    // `fill_preserve` keeps the circle path, so the same outline is stroked next. The pattern can
    // be destroyed once set, because cairo keeps its own reference to the source.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(face);
    setSource(cr, Palette::Piping);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    const double arm = radius * 0.45;
    cairo_move_to(cr, cx - arm, cy - arm);
    cairo_line_to(cr, cx + arm, cy + arm);
    cairo_move_to(cr, cx + arm, cy - arm);
    cairo_line_to(cr, cx - arm, cy + arm);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 1.8);
    setSource(cr, Palette::Cream);
    cairo_stroke(cr);
}

void drawWarningSign(cairo_t* cr, double cx, double cy, double size)
{
    // The factor 0.87 is about √3/2, making the triangle close to equilateral with side `size`,
    // centred on (cx, cy).
    const double h = size * 0.87;
    auto triangle = [&](double grow) {
        cairo_move_to(cr, cx, cy - h / 2.0 - grow);
        cairo_line_to(cr, cx + size / 2.0 + grow * 0.87, cy + h / 2.0 + grow * 0.5);
        cairo_line_to(cr, cx - size / 2.0 - grow * 0.87, cy + h / 2.0 + grow * 0.5);
        cairo_close_path(cr);
    };
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    triangle(0.0);
    cairo_set_source_rgb(cr, 0.99, 0.74, 0.12);
    cairo_set_line_width(cr, size * 0.12);
    // Stroking with round joins before filling rounds the corners and grows the shape by half the
    // line width. With size 22, the line is 2.64 wide and h ≈ 19.1.
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
    // Exclamation mark.
    cairo_move_to(cr, cx, cy - h * 0.22);
    cairo_line_to(cr, cx, cy + h * 0.14);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, size * 0.12);
    cairo_set_source_rgb(cr, 0.08, 0.05, 0.02);
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy + h * 0.32, size * 0.07, 0, 2 * M_PI);
    cairo_fill(cr);
}

}  // namespace

void drawAbout(const Canvas& canvas, const Fonts& fonts)
{
    cairo_t* cr = canvas.cr();
    const double w = AboutSize.width;
    const double h = AboutSize.height;
    // The clip confines the tolex to `AboutSize`. Restoring it right after keeps the clip from
    // applying to anything drawn later.
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_clip(cr);
    paintTolex(canvas);
    cairo_restore(cr);
    drawPiping(canvas, 4.0, 4.0, w - 8.0, h - 8.0, 9.0);

    drawLogo(canvas, fonts, AboutTextLeft + 4.0, 44.0, 38.0);
    const TextStyle tagline{"Liberation Sans", true, false, 9.0, 2.2};
    addText(cr, fonts, "GUITAR AMPLIFIER SIMULATOR", tagline, 188.0, 44.0, Align::Left);
    setSource(cr, Palette::GoldPrint);
    // `addText` builds a path and does not paint, so each text call here is followed by a source
    // and a fill.
    cairo_fill(cr);

    // Smoked glass behind the text rows, which the editor writes in white.
    const double glassTop = AboutTextTop - 8.0;
    // The glass spans 8 above the first row to 10 below the last 20-unit row, matching the row
    // pitch used when the text is written. With 6 rows, its height is 8 + 120 + 10 = 138.
    const double glassBottom = AboutTextTop + 20.0 * AboutTextRows + 10.0;
    roundedRectangle(cr, 12.0, glassTop, w - 24.0, glassBottom - glassTop, 6.0);
    cairo_pattern_t* glass = cairo_pattern_create_linear(0, glassTop, 0, glassBottom);
    cairo_pattern_add_color_stop_rgba(glass, 0.0, 0.0, 0.0, 0.0, 0.62);
    cairo_pattern_add_color_stop_rgba(glass, 1.0, 0.0, 0.0, 0.0, 0.48);
    cairo_set_source(cr, glass);
    // The outline is stroked over the kept rounded path at 55% alpha, so it shows less strongly
    // than the piping elsewhere.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(glass);
    cairo_set_source_rgba(cr, Palette::Piping.r, Palette::Piping.g, Palette::Piping.b, 0.55);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);

    // A gold plate with the wordmark, the maker and two knobs, below the text.
    const double plateX = 110.0;
    const double plateY = 250.0;
    // The plate is centred horizontally, with a 110 margin on each side.
    const double plateW = w - 2 * plateX;
    const double plateH = 180.0;
    drawPlate(canvas, plateX, plateY, plateW, plateH, Palette::GoldLight, Palette::GoldDark, 61u);
    for (const auto& [sx, sy] : {std::pair{plateX + 9.0, plateY + 9.0}, std::pair{plateX + plateW - 9.0, plateY + 9.0},
                                 std::pair{plateX + 9.0, plateY + plateH - 9.0},
                                 std::pair{plateX + plateW - 9.0, plateY + plateH - 9.0}})
        drawScrew(canvas, sx, sy, 3.4, sx * 0.7 + sy * 0.3);
    // The two knobs sit 70 in from the plate's sides and are vertically centred. The pointer
    // angles are in degrees in cairo's y-down frame, and each dot is placed 20 from the knob
    // centre.
    for (const auto& [kx, pointer] : {std::pair{plateX + 70.0, 200.0}, std::pair{plateX + plateW - 70.0, 340.0}}) {
        const double ky = plateY + plateH / 2.0;
        drawKnobBody(canvas, kx, ky, 33.0, 25.5);
        const double a = pointer * M_PI / 180.0;
        drawPointerDot(canvas, kx + std::cos(a) * 20.0, ky + std::sin(a) * 20.0, 4.4, Colour{0.40, 0.17, 0.06});
    }
    const double wordSize = 76.0;
    const TextExtents word = measureText(fonts, "Keltor", TextStyle{"Liberation Serif", true, true, wordSize, wordSize * 0.01});
    // The left x is half the measured width left of the centre line, so the word measured with
    // this style is centred at w/2.
    drawLogo(canvas, fonts, w / 2.0 - word.width / 2.0, plateY + 100.0, wordSize, LogoFinish::Engraved);
    const TextStyle footer{"Liberation Sans", true, false, 8.0, 2.0};
    addText(cr, fonts, "VALVE AMPLIFIER SIMULATION FOR VST 3", footer, w / 2.0, plateY + plateH - 20.0, Align::Centre);
    setSource(cr, Palette::Ink);
    cairo_fill(cr);

    // The close button in the top right corner square.
    drawCloseButton(canvas, w - AboutCloseCorner / 2.0, AboutCloseCorner / 2.0, 8.5);
}

void drawStatusBadge(const Canvas& canvas, const Fonts& fonts)
{
    cairo_t* cr = canvas.cr();
    const double w = StatusBadgeSize.width;
    const double h = StatusBadgeSize.height;
    // Hazard-striped frame.
    cairo_save(cr);
    // Inside the rounded clip, the badge is painted yellow, and dark parallelograms 5 wide repeat
    // every 10. Each one slants across h horizontally, so starting at -h and ending past w + h
    // covers both corners.
    roundedRectangle(cr, 1.0, 1.0, w - 2.0, h - 2.0, 6.0);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, 0.99, 0.74, 0.12);
    cairo_paint(cr);
    for (double x = -h; x < w + h; x += 10.0) {
        cairo_move_to(cr, x, h);
        cairo_line_to(cr, x + h, 0.0);
        cairo_line_to(cr, x + h + 5.0, 0.0);
        cairo_line_to(cr, x + 5.0, h);
        cairo_close_path(cr);
    }
    cairo_set_source_rgb(cr, 0.07, 0.05, 0.03);
    cairo_fill(cr);
    cairo_restore(cr);
    // The outline is stroked after the clip is restored, so the full line width shows rather than
    // only its inner half.
    roundedRectangle(cr, 1.0, 1.0, w - 2.0, h - 2.0, 6.0);
    cairo_set_source_rgb(cr, 0.07, 0.05, 0.03);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);

    roundedRectangle(cr, 5.0, 5.0, w - 10.0, h - 10.0, 3.5);
    cairo_pattern_t* field = cairo_pattern_create_linear(0, 5.0, 0, h - 5.0);
    cairo_pattern_add_color_stop_rgb(field, 0.0, 0.26, 0.05, 0.03);
    cairo_pattern_add_color_stop_rgb(field, 1.0, 0.12, 0.02, 0.01);
    cairo_set_source(cr, field);
    cairo_fill(cr);
    cairo_pattern_destroy(field);

    // The sign's centre is 24 from the left and its half-width is 11, so the text starting at 42
    // clears it and its stroke.
    drawWarningSign(cr, 24.0, h / 2.0, 22.0);

    const double textLeft = 42.0;
    const TextStyle title{"Liberation Sans", true, false, 8.6, 0.3};
    addText(cr, fonts, "INVALID SAMPLING RATE", title, textLeft, 18.5, Align::Left);
    setSource(cr, Palette::Cream);
    cairo_fill(cr);
    const TextStyle japanese{"Noto Sans CJK JP", true, false, 8.6, 0.0};
    addText(cr, fonts, "無効なサンプリングレート", japanese, textLeft, 31.0, Align::Left);
    setSource(cr, Palette::Cream);
    cairo_fill(cr);
    const TextStyle detail{"Liberation Sans", false, false, 7.2, 0.0};
    addText(cr, fonts, "Use 44.1 or 48 kHz", detail, textLeft, 43.0, Align::Left);
    addText(cr, fonts, "times 1, 2, 4, 8 or 16", detail, textLeft, 53.0, Align::Left);
    cairo_set_source_rgb(cr, 0.99, 0.78, 0.35);
    // Both detail lines are filled by this single fill, because their paths accumulate until it
    // runs.
    cairo_fill(cr);
}

}  // namespace PanelArt
