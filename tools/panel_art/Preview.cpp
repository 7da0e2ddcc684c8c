/*
 * Builds preview images of the whole panel at 1x and 2x, rendering each named bitmap fresh at the
 * current scale and compositing it at its place. Knobs and sliders are drawn at the default value
 * for their tag. Menus and value edits appear only as outlined boxes. Each pass writes three files
 * in order: the plain composite, a copy with the "invalid" bitmap laid over it, and a copy with
 * the "about" bitmap and its text rows. The last two start by copying `target`, so `target` must
 * be finished before them.
 */
#include "Preview.h"

#include "Bitmaps.h"

#include <cmath>
#include <memory>

namespace PanelArt {

namespace {

// Normalized defaults of the controls shown, by tag.
double defaultValue(int tag)
{
    // Tags not listed fall back to the midpoint 0.5. Tags 20 and 21 share 1.0, and tags 37 and 38
    // share 0.8.
    switch (tag) {
    case 14: return 0.6;
    case 15: return 0.2;
    case 16: return 0.4;
    case 17: return 0.7;
    case 18: return 1.0;
    case 19: return 0.0;
    case 20:
    case 21: return 1.0;
    case 23: return 0.7;
    case 11: return 0.2;
    case 24: return 0.0;
    case 25: return 15.5 / 30.0;
    case 37:
    case 38: return 0.8;
    case 41: return 0.45;
    case 47: return 0.6;
    case 64: return 0.2;
    case 65: return 1.0;
    case 70: return 0.0;
    default: return 0.5;
    }
}

// Searches `Bitmaps` linearly by name and draws the first match into a new canvas at `scale`, so
// 2x art is drawn at 2x rather than upscaled. It returns nullptr when no entry has that name.
std::unique_ptr<Canvas> render(const Fonts& fonts, const char* name, double scale)
{
    for (const BitmapSpec& bitmap : Bitmaps) {
        if (bitmap.name == name) {
            auto canvas = std::make_unique<Canvas>(bitmap.size.width, bitmap.size.height, scale);
            bitmap.draw(*canvas, fonts);
            return canvas;
        }
    }
    return nullptr;
}

// `clipHeight` below zero means the full source height. `sourceY` shifts the source up, so the
// clip window shows the source rows starting at `sourceY`.
void paintAt(const Canvas& target, const Canvas& source, double x, double y, double clipHeight = -1.0,
             double sourceY = 0.0)
{
    cairo_t* cr = target.cr();
    cairo_save(cr);
    // The clip is set in the target's logical units, before the matrix is reset.
    cairo_rectangle(cr, x, y, source.width(), clipHeight < 0 ? source.height() : clipHeight);
    cairo_clip(cr);
    cairo_identity_matrix(cr);
    // With the identity matrix, the surface is placed in device pixels, so logical positions are
    // multiplied by the target scale (x = 10 at 2x lands at pixel 20).
    cairo_set_source_surface(cr, source.surface(), x * target.scale(), (y - sourceY) * target.scale());
    cairo_paint(cr);
    cairo_restore(cr);
}

void knob(const Canvas& target, const Canvas& body, const Canvas& handle, double x, double y, double value)
{
    paintAt(target, body, x, y);
    const double c = body.width() / 2.0;
    const double radius = c - knobHandleInset(handle.width());
    // The angle is in degrees, and cairo's y axis points down, so a larger angle turns clockwise
    // on screen. Value 0 gives `KnobStartDegrees`, and value 1 gives the start plus
    // `KnobRangeDegrees`.
    const double a = (KnobStartDegrees + KnobRangeDegrees * value) * M_PI / 180.0;
    // Adding 0.5 before the floor below rounds to the nearest pixel. For example, with c = 20,
    // radius = 15 and a = 90°, px = 20.5 and py = 35.5, and an 8-px handle lands at floor(x +
    // 16.5), floor(y + 31.5).
    const double px = c + std::cos(a) * radius + 0.5;
    const double py = c + std::sin(a) * radius + 0.5;
    paintAt(target, handle, std::floor(x + px - handle.width() / 2.0), std::floor(y + py - handle.height() / 2.0));
}

void box(const Canvas& target, double x, double y, double w, double h, double r, double g, double b)
{
    cairo_t* cr = target.cr();
    // Insetting by half a pixel and shrinking by one puts the 1-px stroke on pixel centres,
    // keeping it inside w×h and sharp at 1x.
    cairo_rectangle(cr, x + 0.5, y + 0.5, w - 1.0, h - 1.0);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, r, g, b);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
}

}  // namespace

void writePreview(const Fonts& fonts, const std::string& path)
{
    // Every bitmap is re-rendered inside this loop, so nothing drawn at one scale is reused at the
    // other.
    for (const double scale : {1.0, 2.0}) {
        const Canvas target(PanelSize.width, PanelSize.height, scale);
        paintAt(target, *render(fonts, "panel", scale), 0, 0);
        const auto button = render(fonts, "buttonInv", scale);
        // Only the top `ButtonFrameSize.height` of the button bitmap is shown.
        paintAt(target, *button, ButtonPlace.x, ButtonPlace.y, ButtonFrameSize.height);
        for (const MenuPlace& menu : Menus)
            box(target, menu.x, menu.y, menu.width, menu.height, 0, 1, 0);
        const auto large = render(fonts, "knob_L", scale);
        const auto brown = render(fonts, "knob_handle_Br", scale);
        for (const KnobPlace& k : LargeKnobs) {
            knob(target, *large, *brown, k.x, k.y, defaultValue(k.tag));
            box(target, k.x + LargeKnobEditDx, LargeKnobEditY, ValueEditSize.width, ValueEditSize.height, 0, 1, 1);
        }
        const auto small = render(fonts, "knob_S", scale);
        const auto black = render(fonts, "knob_handle_Bk", scale);
        for (int i = 0; i < static_cast<int>(SmallKnobs.size()); ++i) {
            const KnobPlace& k = SmallKnobs[i];
            knob(target, *small, *black, k.x, k.y, defaultValue(k.tag));
            box(target, smallKnobEditX(i, k.x), SmallKnobEditY, ValueEditSize.width, ValueEditSize.height, 0, 1, 1);
        }
        const auto handle = render(fonts, "slider_h_handle", scale);
        const auto largeTrack = render(fonts, "slider_h_L", scale);
        for (const SliderPlace& s : LargeSliders) {
            paintAt(target, *largeTrack, s.x, s.y);
            // The handle travels over the track width minus the handle width, truncated to a whole
            // unit. For example, a 100-wide track, a 10-wide handle and value 0.6 give an offset
            // of 54.
            paintAt(target, *handle,
                    s.x + std::trunc((LargeSliderSize.width - SliderHandleSize.width) * defaultValue(s.tag)), s.y);
            box(target, s.x + SliderEditDx, s.y - 2, ValueEditSize.width, ValueEditSize.height, 0, 1, 1);
        }
        const auto smallTrack = render(fonts, "slider_h_S", scale);
        for (const SliderPlace& s : PartSliders) {
            paintAt(target, *smallTrack, s.x, s.y);
            paintAt(target, *handle,
                    s.x + std::trunc((SmallSliderSize.width - SliderHandleSize.width) * defaultValue(s.tag)), s.y);
            box(target, s.x + PartEditDx, s.y - 2, ValueEditSize.width, ValueEditSize.height, 0.5, 0.5, 0.5);
        }
        // Dropping the last four characters assumes a ".png" ending, so "out.png" becomes
        // "out_2x.png", and the variants below become "out_invalid.png" and "out_about.png".
        const std::string file = scale == 1.0 ? path : path.substr(0, path.size() - 4) + "_2x.png";
        target.writePng(file);
        const Canvas overlay(PanelSize.width, PanelSize.height, scale);
        // The overlay and the About view start as a copy of the finished composite.
        paintAt(overlay, target, 0, 0);
        paintAt(overlay, *render(fonts, "invalid", scale), 0, 0);
        overlay.writePng(path.substr(0, path.size() - 4) + (scale == 1.0 ? "_invalid.png" : "_invalid_2x.png"));

        // The About view with its text rows as the editor writes them (white, 12 px).
        const Canvas about(PanelSize.width, PanelSize.height, scale);
        paintAt(about, target, 0, 0);
        paintAt(about, *render(fonts, "about", scale), 0, 0);
        const char* rows[] = {"version: 1.0.3.11,  SSE", "Copyright (c) Pellmoor.",
                              "VST is a trademark of Steinberg Media Technologies GmbH.",
                              "\"FFTW\" is used to perform FFT.",
                              "We are not liable for any damages resulting from the use of this software.",
                              "This is free software under the GNU General Public License, version 3 or later: "
                              "see the file COPYING."};
        const TextStyle label{"Liberation Sans", false, false, 12.0, 0.0};
        // Baselines sit on a 20-unit pitch, 14 below each row top, so row 2 lands at
        // `AboutTextTop` + 54. `addText` only adds paths, which the single white fill below paints
        // all at once.
        for (int r = 0; r < AboutTextRows; ++r)
            addText(about.cr(), fonts, rows[r], label, AboutTextLeft, AboutTextTop + 20.0 * r + 14.0, Align::Left);
        cairo_set_source_rgb(about.cr(), 1, 1, 1);
        cairo_fill(about.cr());
        about.writePng(path.substr(0, path.size() - 4) + (scale == 1.0 ? "_about.png" : "_about_2x.png"));
    }
}

}  // namespace PanelArt
