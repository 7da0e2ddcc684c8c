// Knob bodies, pointer handles, slider tracks, the slider handle and the on/off button.
#include "Bitmaps.h"
#include "Materials.h"

#include <cmath>

namespace PanelArt {

namespace {

// Knob proportions relative to the bitmap's half width.
constexpr double SkirtFraction = 0.955;
constexpr double CapFraction = 0.77;

// For the 62-unit large knob half is 31, so the skirt radius is about 29.6 and the cap radius
// about 23.9, both centred in the bitmap.
void drawKnob(const Canvas& canvas, Size size)
{
    const double half = size.width / 2.0;
    drawKnobBody(canvas, half, size.height / 2.0, half * SkirtFraction, half * CapFraction);
}

void drawTrack(const Canvas& canvas, Size size)
{
    cairo_t* cr = canvas.cr();
    const double handleHalf = SliderHandleSize.width / 2.0;
    // The slot starts 3 units before half a handle width in from each edge: for the 80-unit track
    // x0 = 2 and x1 = 78, centred at y = 8.
    const double x0 = handleHalf - 3.0;
    const double x1 = size.width - handleHalf + 3.0;
    const double cy = size.height / 2.0;
    // A slot cut into the plate: dark inside, lit lower lip.
    roundedRectangle(cr, x0 - 0.5, cy - 2.5, x1 - x0 + 1.0, 6.0, 2.5);
    cairo_set_source_rgba(cr, 1.0, 0.97, 0.88, 0.22);
    cairo_fill(cr);
    roundedRectangle(cr, x0, cy - 3.0, x1 - x0, 5.5, 2.5);
    // Vertical gradient from black at the slot's top edge to a dark brown at its bottom.
    cairo_pattern_t* slot = cairo_pattern_create_linear(0, cy - 3.0, 0, cy + 2.5);
    cairo_pattern_add_color_stop_rgb(slot, 0.0, 0.0, 0.0, 0.0);
    cairo_pattern_add_color_stop_rgb(slot, 1.0, 0.10, 0.09, 0.08);
    cairo_set_source(cr, slot);
    cairo_fill(cr);
    cairo_pattern_destroy(slot);
}

}  // namespace

void drawLargeKnob(const Canvas& canvas, const Fonts&) { drawKnob(canvas, LargeKnobSize); }

void drawSmallKnob(const Canvas& canvas, const Fonts&) { drawKnob(canvas, SmallKnobSize); }

void drawBrownHandle(const Canvas& canvas, const Fonts&)
{
    // A 4.2-unit dot at the centre (10, 10) of the 20-unit bitmap; these controls do not use the
    // font set.
    drawPointerDot(canvas, BrownHandleSize.width / 2.0, BrownHandleSize.height / 2.0, 4.2, Colour{0.40, 0.17, 0.06});
}

void drawBlackHandle(const Canvas& canvas, const Fonts&)
{
    drawPointerDot(canvas, BlackHandleSize.width / 2.0, BlackHandleSize.height / 2.0, 3.1, Colour{0.04, 0.04, 0.04});
}

void drawLargeSlider(const Canvas& canvas, const Fonts&) { drawTrack(canvas, LargeSliderSize); }

void drawSmallSlider(const Canvas& canvas, const Fonts&) { drawTrack(canvas, SmallSliderSize); }

void drawSliderHandle(const Canvas& canvas, const Fonts&)
{
    // A chrome fader cap with a black index line across the middle.
    cairo_t* cr = canvas.cr();
    const double w = SliderHandleSize.width;
    const double h = SliderHandleSize.height;
    // The shadow comes first: it starts lower (1.3) than the body (0.4) and reaches the bottom
    // edge, so a dark band shows below the cap.
    roundedRectangle(cr, 0.5, 1.3, w - 1.0, h - 1.3, 2.0);
    cairo_set_source_rgba(cr, 0.0, 0.0, 0.0, 0.6);
    cairo_fill(cr);
    roundedRectangle(cr, 0.7, 0.4, w - 1.4, h - 1.5, 1.8);
    cairo_pattern_t* body = cairo_pattern_create_linear(0, 0, w, 0);
    cairo_pattern_add_color_stop_rgb(body, 0.0, 0.42, 0.41, 0.39);
    cairo_pattern_add_color_stop_rgb(body, 0.3, 0.93, 0.92, 0.88);
    cairo_pattern_add_color_stop_rgb(body, 0.55, 0.70, 0.69, 0.66);
    cairo_pattern_add_color_stop_rgb(body, 1.0, 0.33, 0.32, 0.30);
    cairo_set_source(cr, body);
    // fill_preserve keeps the body path for the outline stroke that follows.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(body);
    cairo_set_source_rgba(cr, 0.0, 0.0, 0.0, 0.7);
    cairo_set_line_width(cr, 0.6);
    cairo_stroke(cr);
    // Grip grooves above and below the index line.
    cairo_set_line_width(cr, 0.55);
    // All four grooves are collected into one path and stroked together at 45 % black.
    for (const double y : {2.8, 4.4, 10.6, 12.2}) {
        cairo_move_to(cr, 1.8, y);
        cairo_line_to(cr, w - 1.8, y);
    }
    cairo_set_source_rgba(cr, 0.0, 0.0, 0.0, 0.45);
    cairo_stroke(cr);
    // The index line is one unit wide, centred on x = 5, and runs from y 0.9 to 14.4.
    cairo_rectangle(cr, w / 2.0 - 0.5, 0.9, 1.0, h - 2.5);
    cairo_set_source_rgb(cr, 0.05, 0.04, 0.03);
    cairo_fill(cr);
}

void drawButton(const Canvas& canvas, const Fonts& fonts)
{
    // Two frames, off (value 0) above on (value 1). Value 1 is Bypass engaged, so the pilot lamp burns
    // in the upper frame (amplifier running) and is dark in the lower one.
    cairo_t* cr = canvas.cr();
    const double w = ButtonFrameSize.width;
    const double h = ButtonFrameSize.height;
    // Frame 1 is translated down by one frame height (16 units); save and restore undo the
    // translation and the line settings before the next frame.
    for (int frame = 0; frame < 2; ++frame) {
        const bool running = frame == 0;
        cairo_save(cr);
        cairo_translate(cr, 0, frame * h);
        roundedRectangle(cr, 0.5, 0.5, w - 1.0, h - 1.0, 3.0);
        cairo_pattern_t* bezel = cairo_pattern_create_linear(0, 0, 0, h);
        cairo_pattern_add_color_stop_rgb(bezel, 0.0, 0.30, 0.29, 0.27);
        cairo_pattern_add_color_stop_rgb(bezel, 0.5, 0.10, 0.10, 0.10);
        cairo_pattern_add_color_stop_rgb(bezel, 1.0, 0.04, 0.04, 0.04);
        cairo_set_source(cr, bezel);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(bezel);
        cairo_set_source_rgba(cr, 0.84, 0.76, 0.55, 0.8);
        cairo_set_line_width(cr, 0.8);
        cairo_stroke(cr);

        // Jewel pilot lamp.
        const double lx = 9.0;
        const double ly = h / 2.0;
        const double lr = 5.0;
        if (running) {
            // The glow is filled before the lamp, so the jewel covers its centre and only a
            // 2.5-unit halo shows.
            cairo_pattern_t* glow = cairo_pattern_create_radial(lx, ly, 0.0, lx, ly, lr + 2.5);
            cairo_pattern_add_color_stop_rgba(glow, 0.0, 1.0, 0.45, 0.2, 0.9);
            cairo_pattern_add_color_stop_rgba(glow, 1.0, 1.0, 0.2, 0.05, 0.0);
            cairo_arc(cr, lx, ly, lr + 2.5, 0, 2 * M_PI);
            cairo_set_source(cr, glow);
            cairo_fill(cr);
            cairo_pattern_destroy(glow);
        }
        cairo_arc(cr, lx, ly, lr, 0, 2 * M_PI);
        // The gradient's inner circle sits up and to the left of the centre, which puts the
        // highlight there.
        cairo_pattern_t* jewel = cairo_pattern_create_radial(lx - 1.2, ly - 1.4, 0.3, lx, ly, lr);
        if (running) {
            cairo_pattern_add_color_stop_rgb(jewel, 0.0, 1.0, 0.93, 0.75);
            cairo_pattern_add_color_stop_rgb(jewel, 0.35, 1.0, 0.42, 0.18);
            cairo_pattern_add_color_stop_rgb(jewel, 1.0, 0.62, 0.06, 0.03);
        } else {
            cairo_pattern_add_color_stop_rgb(jewel, 0.0, 0.55, 0.25, 0.20);
            cairo_pattern_add_color_stop_rgb(jewel, 0.35, 0.28, 0.05, 0.04);
            cairo_pattern_add_color_stop_rgb(jewel, 1.0, 0.12, 0.02, 0.02);
        }
        cairo_set_source(cr, jewel);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(jewel);
        cairo_set_source_rgba(cr, 0.84, 0.76, 0.55, 0.9);
        cairo_set_line_width(cr, 0.8);
        // Stroking clears the path, so the text outline added next is filled on its own.
        cairo_stroke(cr);

        const TextStyle legend{"Liberation Sans", true, false, 7.5, 0.5};
        // Midway between the lamp's right edge (14) and a point 2 units short of the frame's right
        // edge (54), plus half a unit: 34.5.
        const double textCentre = (lx + lr + w - 2.0) / 2.0 + 0.5;
        // addTextCentred only adds outlines; the fill below paints them cream in the upper frame
        // and orange in the lower one.
        addTextCentred(cr, fonts, running ? "ON" : "BYPASS", legend, textCentre, h / 2.0);
        setSource(cr, running ? Palette::Cream : Colour{0.95, 0.62, 0.25});
        cairo_fill(cr);
        cairo_restore(cr);
    }
}

}  // namespace PanelArt
