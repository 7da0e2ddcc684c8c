/*
 * Draws the faceplate's surfaces and small parts with cairo. Tolex, brushed metal and the spun
 * knob cap are procedural: canvas.makeTexture is given a callback that returns a colour for each
 * point, and paintTexture then lays the result through whatever clip is current. Everything else
 * is built from paths and gradient patterns. Each helper draws in painter's order (shadow, then
 * body, then highlights), so each layer covers the one before it. Every texture surface and
 * pattern created here is destroyed before its function returns.
 */
#include "Materials.h"

#include <algorithm>
#include <cmath>

namespace PanelArt {

// Fills only the current clip, so the caller must clip first; drawPanel clips to the panel
// rectangle and restores afterwards.
void paintTolex(const Canvas& canvas)
{
    cairo_surface_t* texture = canvas.makeTexture([](double x, double y) {
        // Pebbled grain: two octaves of cell noise shaded as small bumps lit from above.
        const double fine = valueNoise(x, y, 1.1, 1.1, 11u);
        // The ridge sample is the coarse noise with the same frequencies and seed, read 0.6
        // higher. Subtracting it from the coarse value gives a vertical slope, which shades each
        // bump as if lit from above.
        const double coarse = valueNoise(x, y, 2.9, 2.6, 12u);
        const double ridge = valueNoise(x, y - 0.6, 2.9, 2.6, 12u);
        // Brightness factor around 0.76 that scales the tolex colour; fine grain and bump slope
        // push it up or down.
        const double light = 0.76 + 0.28 * fine + 0.42 * (coarse - ridge) + 0.12 * coarse;
        return scaled(Palette::Tolex, light);
    });
    canvas.paintTexture(texture);
    cairo_surface_destroy(texture);
}

void paintBrushedMetal(const Canvas& canvas, const Colour& top, const Colour& bottom, double y0, double y1,
                       unsigned seed)
{
    // Captures by reference, so top, bottom, y0, y1 and seed are read while the texture is being
    // built.
    cairo_surface_t* texture = canvas.makeTexture([&](double x, double y) {
        // Colour runs from top at y0 to bottom at y1 and is clamped outside that band. The divisor
        // is at least 1, which keeps the division finite when y1 <= y0. Example: y0 = 100, y1 =
        // 300, y = 150 gives t = 0.25.
        const double t = std::clamp((y - y0) / std::max(1.0, y1 - y0), 0.0, 1.0);
        const Colour base = mix(top, bottom, t);
        // The noise is stretched along x, so the variation forms long horizontal streaks. A
        // second, finer layer with seed + 1 adds hairlines that do not line up with the streaks.
        const double streak = valueNoise(x, y, 47.0, 0.55, seed) - 0.5;
        const double hair = valueNoise(x, y, 9.0, 0.35, seed + 1u) - 0.5;
        // A slow diagonal cosine band gives a broad sheen on top of the streaks. It contributes at
        // most ±1.75% of brightness.
        const double sheen = 0.5 + 0.5 * std::cos((x * 0.006 + y * 0.002) * M_PI);
        return scaled(base, 1.0 + 0.07 * streak + 0.045 * hair + 0.035 * (sheen - 0.5));
    });
    canvas.paintTexture(texture);
    cairo_surface_destroy(texture);
}

// Shadow first, then the metal clipped to the rounded outline, then the bevel stroke. The plate
// body covers the middle of the shadow, so only its fringe shows.
void drawPlate(const Canvas& canvas, double x, double y, double width, double height, const Colour& top,
               const Colour& bottom, unsigned seed)
{
    cairo_t* cr = canvas.cr();
    constexpr double radius = 5.0;
    // Shadow cast on the tolex.
    for (int i = 4; i >= 1; --i) {
        // Four rounded rectangles drawn from largest (i = 4) to smallest, each at alpha 0.16.
        // Where they overlap the alpha builds up, so the shadow is darkest near the plate and
        // fades outward. It is also offset downward.
        roundedRectangle(cr, x - i * 0.5, y + 1.0 - i * 0.25, width + i, height + i * 0.9, radius + i);
        cairo_set_source_rgba(cr, 0.0, 0.0, 0.0, 0.16);
        cairo_fill(cr);
    }
    // The save/restore pair scopes the clip to the metal fill, so the bevel and anything drawn
    // later are not clipped.
    cairo_save(cr);
    roundedRectangle(cr, x, y, width, height, radius);
    cairo_clip(cr);
    // Passing the plate's own top and bottom makes the gradient run exactly across the plate's
    // height.
    paintBrushedMetal(canvas, top, bottom, y, y + height, seed);
    cairo_restore(cr);
    // Bevel: a bright upper edge and a dark lower edge.
    cairo_set_line_width(cr, 1.0);
    // Inset by half a pixel so the 1-pixel stroke falls inside the plate's edge.
    roundedRectangle(cr, x + 0.5, y + 0.5, width - 1.0, height - 1.0, radius - 0.5);
    // Vertical gradient in plate coordinates. The 0.04 and 0.96 stops keep the strong white and
    // black to the top and bottom few percent, and the sides get only faint tints.
    cairo_pattern_t* bevel = cairo_pattern_create_linear(0, y, 0, y + height);
    cairo_pattern_add_color_stop_rgba(bevel, 0.0, 1.0, 1.0, 1.0, 0.55);
    cairo_pattern_add_color_stop_rgba(bevel, 0.04, 1.0, 1.0, 1.0, 0.10);
    cairo_pattern_add_color_stop_rgba(bevel, 0.96, 0.0, 0.0, 0.0, 0.15);
    cairo_pattern_add_color_stop_rgba(bevel, 1.0, 0.0, 0.0, 0.0, 0.55);
    cairo_set_source(cr, bevel);
    cairo_stroke(cr);
    cairo_pattern_destroy(bevel);
}

void drawScrew(const Canvas& canvas, double cx, double cy, double radius, double angleDegrees)
{
    cairo_t* cr = canvas.cr();
    // Countersink shadow.
    cairo_arc(cr, cx, cy + 0.4, radius + 0.9, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 0.0, 0.0, 0.0, 0.45);
    cairo_fill(cr);
    // The radial gradient's inner circle is offset up and left of centre, which places the head's
    // highlight toward the upper left.
    cairo_pattern_t* head = cairo_pattern_create_radial(cx - radius * 0.4, cy - radius * 0.45, radius * 0.1, cx, cy,
                                                        radius);
    cairo_pattern_add_color_stop_rgb(head, 0.0, 0.93, 0.92, 0.88);
    cairo_pattern_add_color_stop_rgb(head, 0.55, 0.66, 0.65, 0.62);
    cairo_pattern_add_color_stop_rgb(head, 1.0, 0.33, 0.32, 0.31);
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    cairo_set_source(cr, head);
    cairo_fill(cr);
    cairo_pattern_destroy(head);
    // Cross slot.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angleDegrees * M_PI / 180.0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The cross is drawn twice. Pass 0 shifts it 0.35 right and down in translucent white. Pass 1
    // draws it dark, unshifted, on top, which leaves a thin light lip on the lower-right side of
    // each slot.
    for (int pass = 0; pass < 2; ++pass) {
        const double shift = pass == 0 ? 0.35 : 0.0;
        cairo_move_to(cr, -radius * 0.62 + shift, shift);
        cairo_line_to(cr, radius * 0.62 + shift, shift);
        cairo_move_to(cr, shift, -radius * 0.62 + shift);
        cairo_line_to(cr, shift, radius * 0.62 + shift);
        cairo_set_line_width(cr, radius * 0.32);
        if (pass == 0)
            cairo_set_source_rgba(cr, 1.0, 1.0, 1.0, 0.35);
        else
            cairo_set_source_rgba(cr, 0.10, 0.10, 0.10, 0.85);
        cairo_stroke(cr);
    }
    // Restoring removes the translate and rotate so the caller's coordinates are unchanged.
    cairo_restore(cr);
}

void drawPiping(const Canvas& canvas, double x, double y, double width, double height, double radius)
{
    cairo_t* cr = canvas.cr();
    // Three strokes of the same outline: a dark shadow 0.6 lower and widest, the cord itself with
    // a vertical gradient, and a thin highlight 0.35 higher. The order lets each one partly cover
    // the previous.
    roundedRectangle(cr, x, y + 0.6, width, height, radius);
    cairo_set_source_rgba(cr, 0.0, 0.0, 0.0, 0.6);
    cairo_set_line_width(cr, 2.4);
    cairo_stroke(cr);
    roundedRectangle(cr, x, y, width, height, radius);
    cairo_pattern_t* cord = cairo_pattern_create_linear(0, y, 0, y + height);
    cairo_pattern_add_color_stop_rgb(cord, 0.0, 0.95, 0.88, 0.68);
    cairo_pattern_add_color_stop_rgb(cord, 1.0, 0.70, 0.61, 0.40);
    cairo_set_source(cr, cord);
    cairo_set_line_width(cr, 1.8);
    cairo_stroke(cr);
    cairo_pattern_destroy(cord);
    roundedRectangle(cr, x, y - 0.35, width, height, radius);
    cairo_set_source_rgba(cr, 1.0, 1.0, 0.95, 0.35);
    cairo_set_line_width(cr, 0.5);
    cairo_stroke(cr);
}

void drawKnobBody(const Canvas& canvas, double cx, double cy, double skirt, double cap)
{
    cairo_t* cr = canvas.cr();
    // Contact shadow.
    cairo_pattern_t* shadow = cairo_pattern_create_radial(cx, cy + 1.2, skirt - 1.5, cx, cy + 1.2, skirt + 1.6);
    cairo_pattern_add_color_stop_rgba(shadow, 0.0, 0.0, 0.0, 0.0, 0.55);
    cairo_pattern_add_color_stop_rgba(shadow, 1.0, 0.0, 0.0, 0.0, 0.0);
    cairo_arc(cr, cx, cy + 1.2, skirt + 1.6, 0, 2 * M_PI);
    cairo_set_source(cr, shadow);
    cairo_fill(cr);
    cairo_pattern_destroy(shadow);

    // Skirt: black with knurled ridges catching the light from above.
    cairo_arc(cr, cx, cy, skirt, 0, 2 * M_PI);
    cairo_pattern_t* skirtShade = cairo_pattern_create_linear(cx, cy - skirt, cx, cy + skirt);
    cairo_pattern_add_color_stop_rgb(skirtShade, 0.0, 0.20, 0.19, 0.18);
    cairo_pattern_add_color_stop_rgb(skirtShade, 1.0, 0.035, 0.033, 0.03);
    cairo_set_source(cr, skirtShade);
    cairo_fill(cr);
    cairo_pattern_destroy(skirtShade);
    // Ridge count grows with skirt size. Example: skirt = 20 gives 32 ridges.
    const int ridges = static_cast<int>(std::lround(skirt * 1.6));
    cairo_set_line_width(cr, std::max(0.6, skirt * 0.045));
    for (int i = 0; i < ridges; ++i) {
        const double a = 2.0 * M_PI * i / ridges;
        // In screen coordinates the top of the circle is a = -π/2, where sin is -1 and lit is 1;
        // the bottom gets lit = 0. Ridge alpha therefore runs from 0.26 at the top to 0.06 at the
        // bottom.
        const double lit = 0.5 - 0.5 * std::sin(a);   // brightest on top (screen y up is -sin)
        // Ridges run radially from just outside the cap's bezel to just inside the skirt's edge,
        // so the bezel drawn next covers their inner ends.
        cairo_move_to(cr, cx + std::cos(a) * (cap + 1.6), cy + std::sin(a) * (cap + 1.6));
        cairo_line_to(cr, cx + std::cos(a) * (skirt - 0.4), cy + std::sin(a) * (skirt - 0.4));
        cairo_set_source_rgba(cr, 1.0, 0.97, 0.9, 0.06 + 0.20 * lit * lit);
        cairo_stroke(cr);
    }
    cairo_arc(cr, cx, cy, skirt - 0.3, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 0.0, 0.0, 0.0, 0.8);
    cairo_set_line_width(cr, 0.6);
    cairo_stroke(cr);

    // Bezel between skirt and cap.
    cairo_arc(cr, cx, cy, cap + 1.3, 0, 2 * M_PI);
    cairo_pattern_t* bezel = cairo_pattern_create_linear(cx, cy - cap, cx, cy + cap);
    cairo_pattern_add_color_stop_rgb(bezel, 0.0, 0.02, 0.02, 0.02);
    cairo_pattern_add_color_stop_rgb(bezel, 1.0, 0.30, 0.26, 0.18);
    cairo_set_source(cr, bezel);
    cairo_fill(cr);
    cairo_pattern_destroy(bezel);

    // Spun gold cap: concentric grain and two soft reflections across it.
    cairo_save(cr);
    cairo_arc(cr, cx, cy, cap, 0, 2 * M_PI);
    cairo_clip(cr);
    // Captures cx, cy and cap by value. The callback works in polar coordinates about the knob
    // centre.
    cairo_surface_t* spun = canvas.makeTexture([=](double x, double y) {
        const double dx = x - cx;
        const double dy = y - cy;
        const double r = std::sqrt(dx * dx + dy * dy);
        const double a = std::atan2(dy, dx);
        // Noise sampled by radius only, so the grain forms concentric rings.
        const double rings = valueNoise(r, 0.0, 0.45, 1.0, 31u) - 0.5;
        // cos² of (a + π/4) peaks at two opposite angles, a = -π/4 and a = 3π/4, giving the two
        // reflections across the cap.
        const double glint = std::pow(std::cos(a + M_PI / 4.0), 2.0);
        const Colour base = mix(Colour{0.60, 0.46, 0.20}, Colour{0.98, 0.88, 0.60}, 0.25 + 0.65 * glint);
        // Zero more than 2.2 inside the cap's edge, rising to 1 at the edge, where it darkens by
        // up to 25%. Example: cap = 10, r = 8.9 gives rim = 0.5 and a factor of 0.875.
        const double rim = std::clamp((r - cap + 2.2) / 2.2, 0.0, 1.0);
        return scaled(base, (1.0 + 0.10 * rings) * (1.0 - 0.25 * rim));
    });
    canvas.paintTexture(spun);
    cairo_surface_destroy(spun);
    cairo_restore(cr);
    cairo_arc(cr, cx, cy, cap - 0.4, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 0.25, 0.17, 0.05, 0.7);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    // Centre dimple.
    cairo_arc(cr, cx, cy, cap * 0.16, 0, 2 * M_PI);
    cairo_pattern_t* dimple = cairo_pattern_create_linear(cx, cy - cap * 0.16, cx, cy + cap * 0.16);
    cairo_pattern_add_color_stop_rgba(dimple, 0.0, 0.25, 0.18, 0.06, 0.55);
    cairo_pattern_add_color_stop_rgba(dimple, 1.0, 1.0, 0.95, 0.8, 0.45);
    cairo_set_source(cr, dimple);
    cairo_fill(cr);
    cairo_pattern_destroy(dimple);
}

void drawPointerDot(const Canvas& canvas, double cx, double cy, double radius, const Colour& paint)
{
    cairo_t* cr = canvas.cr();
    // Rim of the drilled recess: dark above, light below.
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    cairo_pattern_t* rim = cairo_pattern_create_linear(cx, cy - radius, cx, cy + radius);
    cairo_pattern_add_color_stop_rgba(rim, 0.0, 0.0, 0.0, 0.0, 0.85);
    cairo_pattern_add_color_stop_rgba(rim, 1.0, 1.0, 0.95, 0.85, 0.75);
    cairo_set_source(cr, rim);
    cairo_fill(cr);
    cairo_pattern_destroy(rim);
    // The inner fill is smaller and nudged down, so more of the rim gradient shows at the top.
    // That reads as a recess lit from above.
    cairo_arc(cr, cx, cy + radius * 0.06, radius * 0.78, 0, 2 * M_PI);
    cairo_pattern_t* fill = cairo_pattern_create_radial(cx - radius * 0.2, cy - radius * 0.25, 0.0, cx, cy,
                                                        radius * 0.8);
    // The highlight stop is the paint colour brightened by 1.6 plus a small lift, capped at 1.
    // Example: paint.r = 0.5 gives 0.88.
    cairo_pattern_add_color_stop_rgba(fill, 0.0, std::min(1.0, paint.r * 1.6 + 0.08), std::min(1.0, paint.g * 1.6 + 0.06),
                                      std::min(1.0, paint.b * 1.6 + 0.05), 1.0);
    cairo_pattern_add_color_stop_rgba(fill, 1.0, paint.r, paint.g, paint.b, 1.0);
    cairo_set_source(cr, fill);
    cairo_fill(cr);
    cairo_pattern_destroy(fill);
}

void drawLogo(const Canvas& canvas, const Fonts& fonts, double x, double baseline, double size, LogoFinish finish)
{
    cairo_t* cr = canvas.cr();
    const TextStyle wordmark{"Liberation Serif", true, true, size, size * 0.01};
    const TextStyle maker{"Liberation Sans", true, false, size * 0.24, size * 0.09};
    const double makerBaseline = baseline + size * 0.33;
    TextExtents ink{};
    // Both branches leave ink holding the extents of the unshifted wordmark. The maker line and
    // its rules are placed from those extents.
    if (finish == LogoFinish::Gold) {
        // Drop shadow, dark outline, then the gold face with a bright upper edge.
        addText(cr, fonts, "Keltor", wordmark, x + size * 0.03, baseline + size * 0.045, Align::Left);
        cairo_set_source_rgba(cr, 0.0, 0.0, 0.0, 0.75);
        cairo_fill(cr);
        // The wordmark path is rebuilt so that stroke_preserve can outline it and the gold fill
        // can reuse the same path. The fill covers the inner half of the outline, so only the
        // outer part stays dark.
        ink = addText(cr, fonts, "Keltor", wordmark, x, baseline, Align::Left);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_width(cr, size * 0.05);
        cairo_set_source_rgba(cr, 0.22, 0.14, 0.04, 1.0);
        cairo_stroke_preserve(cr);
        // The gradient spans the wordmark's ink box, so the bright band sits at the letters' top
        // whatever the size.
        cairo_pattern_t* gold = cairo_pattern_create_linear(0, ink.top, 0, ink.top + ink.height);
        cairo_pattern_add_color_stop_rgb(gold, 0.0, 1.0, 0.95, 0.74);
        cairo_pattern_add_color_stop_rgb(gold, 0.45, 0.90, 0.74, 0.38);
        cairo_pattern_add_color_stop_rgb(gold, 0.55, 0.74, 0.56, 0.24);
        cairo_pattern_add_color_stop_rgb(gold, 1.0, 0.93, 0.80, 0.48);
        cairo_set_source(cr, gold);
        cairo_fill(cr);
        cairo_pattern_destroy(gold);
    } else {
        // Cut into the plate: a light lower lip, then the ink-filled letters.
        addText(cr, fonts, "Keltor", wordmark, x, baseline + size * 0.02, Align::Left);
        cairo_set_source_rgba(cr, 1.0, 0.97, 0.85, 0.55);
        cairo_fill(cr);
        ink = addText(cr, fonts, "Keltor", wordmark, x, baseline, Align::Left);
        setSource(cr, Palette::Ink);
        cairo_fill(cr);
    }

    // Maker's name, letter-spaced, centred under the wordmark, between two rules.
    const double centre = ink.left + ink.width / 2.0;
    // Centred under the wordmark's ink rather than at x, so it stays centred whatever the
    // wordmark's width.
    const TextExtents m = addText(cr, fonts, "PELLMOOR", maker, centre, makerBaseline, Align::Centre);
    const Colour makerColour = finish == LogoFinish::Gold ? Palette::Cream : Palette::Ink;
    setSource(cr, makerColour);
    cairo_fill(cr);
    // The rules sit at half the maker text's height above its baseline, level with the middle of
    // the letters.
    const double ruleY = makerBaseline - m.height / 2.0;
    cairo_set_line_width(cr, size * 0.02);
    // The left rule runs from just inside the wordmark's left edge to 0.12 em before the maker
    // text. The right rule runs from 0.12 em after it to just inside the wordmark's right edge.
    cairo_move_to(cr, ink.left + size * 0.05, ruleY);
    cairo_line_to(cr, m.left - size * 0.12, ruleY);
    cairo_move_to(cr, m.left + m.width + size * 0.12, ruleY);
    cairo_line_to(cr, ink.left + ink.width - size * 0.02, ruleY);
    setSource(cr, finish == LogoFinish::Gold ? Palette::GoldPrint : Palette::Ink);
    cairo_stroke(cr);
}

}  // namespace PanelArt
