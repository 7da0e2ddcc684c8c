// The faceplate: tolex, a gold control plate for the knob rows, a steel plate for the sliders and the
// circuit parts, and every caption and scale at the places of Layout.h.
#include "Bitmaps.h"
#include "Materials.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace PanelArt {

namespace {

// One printed number on a scale. position is the fraction of knob rotation or slider travel at
// which it is drawn.
struct ScaleLabel {
    double position;   // 0 ... 1 along the travel
    const char* text;
};

// Label sets per scale. PartTicks has no numbers, and the final return covers any value the switch
// does not handle.
std::vector<ScaleLabel> scaleLabels(Scale scale)
{
    switch (scale) {
    case Scale::ZeroToTen:
        return {{0.0, "0"}, {0.1, "1"}, {0.2, "2"}, {0.3, "3"}, {0.4, "4"}, {0.5, "5"},
                {0.6, "6"}, {0.7, "7"}, {0.8, "8"}, {0.9, "9"}, {1.0, "10"}};
    case Scale::Decibels25:
        return {{0.0, "-25"}, {0.5, "0"}, {1.0, "+25"}};
    case Scale::GateDecibels:
        return {{0.0, "-130"}, {0.5, "-105"}, {1.0, "-80"}};
    case Scale::BoostDecibels:
        return {{0.0, "0"}, {0.25, "5"}, {0.5, "10"}, {0.75, "15"}, {1.0, "20"}};
    case Scale::BiasVolts:
        // Four labels at thirds of the travel, which matches the 7 ticks of tickCount, one label
        // on every other tick.
        return {{0.0, "-50"}, {1.0 / 3.0, "-40"}, {2.0 / 3.0, "-30"}, {1.0, "-20"}};
    case Scale::PartTicks:
        return {};
    }
    return {};
}

int tickCount(Scale scale)
{
    switch (scale) {
    // 11 ticks across 0 to 20 dB.
    case Scale::BoostDecibels: return 11;   // every 2 dB
    case Scale::BiasVolts: return 7;        // every 5 V
    // Every other scale gets 11 ticks, ten equal steps.
    default: return 11;
    }
}

const char* scaleUnit(Scale scale)
{
    switch (scale) {
    case Scale::Decibels25:
    case Scale::GateDecibels:
    case Scale::BoostDecibels: return "dB";
    case Scale::BiasVolts: return "V";
    default: return "";
    }
}

// A caption with an optional smaller unit after it, aligned as one.
void addCaption(cairo_t* cr, const Fonts& fonts, std::string_view text, std::string_view unit, const TextStyle& style,
                double x, double baseline, Align align)
{
    // The unit is set in the same family at 85% of the size, not bold or italic, and without
    // letter spacing.
    const TextStyle unitStyle{style.family, false, false, style.size * 0.85, 0.0};
    const double gap = style.size * 0.3;
    const double mainWidth = measureText(fonts, text, style).width;
    const double unitWidth = unit.empty() ? 0.0 : measureText(fonts, unit, unitStyle).width + gap;
    // Measuring both parts first lets the caption and its unit be aligned as one block. Example:
    // centre alignment, size 9, caption width 40, unit width 10: gap is 2.7, total is 52.7, left =
    // x - 26.35, and the unit starts at left + 42.7.
    const double total = mainWidth + unitWidth;
    double left = x;
    if (align == Align::Centre)
        left = x - total / 2.0;
    else if (align == Align::Right)
        left = x - total;
    // Both pieces are added left-aligned from the computed left edge; their paths are filled by
    // the caller.
    addText(cr, fonts, text, style, left, baseline, Align::Left);
    if (!unit.empty())
        addText(cr, fonts, unit, unitStyle, left + mainWidth + gap, baseline, Align::Left);
}

double knobAngle(double position)
{
    // Maps 0…1 linearly onto the knob's sweep from KnobStartDegrees to KnobStartDegrees +
    // KnobRangeDegrees, returned in radians for cairo.
    return (KnobStartDegrees + KnobRangeDegrees * position) * M_PI / 180.0;
}

// Ticks and numbers round a knob of the given radius centred on (cx, cy).
void drawKnobScale(cairo_t* cr, const Fonts& fonts, double cx, double cy, double radius, Scale scale, double numberSize)
{
    // Uses the caller's current source for both ticks and numbers, so the caller must set the
    // colour first.
    const int ticks = tickCount(scale);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, radius > 25 ? 1.1 : 0.9);
    for (int i = 0; i < ticks; ++i) {
        // Ticks are spaced evenly over the sweep, i / (ticks - 1), so the first and last fall
        // exactly at positions 0 and 1.
        const double a = knobAngle(static_cast<double>(i) / (ticks - 1));
        const double r0 = radius + 1.6;
        // Tick 0 and every fifth tick are longer. On an 11-tick scale these are 0, 5 and 10.
        const double r1 = radius + (i % 5 == 0 ? 4.2 : 3.2);
        cairo_move_to(cr, cx + std::cos(a) * r0, cy + std::sin(a) * r0);
        cairo_line_to(cr, cx + std::cos(a) * r1, cy + std::sin(a) * r1);
    }
    // One stroke for all ticks, issued before any label path is added.
    cairo_stroke(cr);
    const TextStyle number{"Liberation Sans", true, false, numberSize, 0.0};
    for (const ScaleLabel& label : scaleLabels(scale)) {
        const double a = knobAngle(label.position);
        const TextExtents e = measureText(fonts, label.text, number);
        // Far enough out that the ink box clears the ticks whatever its width.
        const double reach = radius + 5.7 - 0.5 * std::sin(a) + std::abs(std::cos(a)) * e.width / 2.0 + std::abs(std::sin(a)) * e.height / 2.0;
        addTextCentred(cr, fonts, label.text, number, cx + std::cos(a) * reach, cy + std::sin(a) * reach);
    }
    // Fills every label path at once in the same colour as the ticks.
    cairo_fill(cr);
}

// Handle centre positions of a horizontal slider: the handle runs from the left edge to the right edge
// less its width.
double sliderHandleCentre(const SliderPlace& slider, Size track, double position)
{
    // Travel is the track width less one handle width. Example: track 200, handle 20: travel is
    // 180, and position 0.5 gives slider.x + 10 + 90.
    const double travel = track.width - SliderHandleSize.width;
    return slider.x + SliderHandleSize.width / 2.0 + travel * position;
}

void drawSliderScale(cairo_t* cr, const Fonts& fonts, const SliderPlace& slider, Size track, const Colour& ink)
{
    const int ticks = tickCount(slider.scale);
    const double y0 = slider.y + track.height + 0.8;
    cairo_set_line_width(cr, 0.9);
    for (int i = 0; i < ticks; ++i) {
        // Each tick x is rounded to the nearest half pixel. Example: 103.3 becomes 103.5.
        const double x = std::round(sliderHandleCentre(slider, track, static_cast<double>(i) / (ticks - 1)) * 2.0) / 2.0;
        // Only part sliders have long and short ticks, every fifth long. All ticks on other scales
        // are long.
        const bool major = slider.scale == Scale::PartTicks ? i % 5 == 0 : true;
        cairo_move_to(cr, x, y0);
        cairo_line_to(cr, x, y0 + (major ? 3.2 : 2.0));
    }
    // The source set here stays in force, so the numbers below are filled in the same ink.
    setSource(cr, ink);
    cairo_stroke(cr);
    const TextStyle number{"Liberation Sans", true, false, 6.2, 0.0};
    for (const ScaleLabel& label : scaleLabels(slider.scale))
        addTextCentred(cr, fonts, label.text, number, sliderHandleCentre(slider, track, label.position), y0 + 7.6);
    cairo_fill(cr);
}

void drawGroupHeading(cairo_t* cr, const Fonts& fonts, std::string_view text, double left, double right, double y,
                      const Colour& ink)
{
    const TextStyle style{"Liberation Sans", true, false, 7.0, 1.2};
    const double centre = (left + right) / 2.0;
    const TextExtents e = measureText(fonts, text, style);
    const double gap = 5.0;
    cairo_set_line_width(cr, 0.9);
    // Draws a bracket: a short downward stub at each end and a horizontal rule at y, broken with a
    // 5-unit gap on each side of the heading. The heading is centred on the rule.
    cairo_move_to(cr, left, y + 3.5);
    cairo_line_to(cr, left, y);
    cairo_line_to(cr, centre - e.width / 2.0 - gap, y);
    cairo_move_to(cr, centre + e.width / 2.0 + gap, y);
    cairo_line_to(cr, right, y);
    cairo_line_to(cr, right, y + 3.5);
    setSource(cr, ink);
    cairo_stroke(cr);
    addTextCentred(cr, fonts, text, style, centre, y);
    cairo_fill(cr);
}

// A window cut into the plate round a field the editor draws (a value field or a menu): dark upper
// lip, light lower lip, just outside the field.
void drawFieldRecess(cairo_t* cr, double x, double y, double width, double height)
{
    const double out = 1.6;
    // The rounded outer outline plus the field rectangle, filled with the even-odd rule, paint
    // only a 1.6-wide ring round the field and leave the field itself untouched.
    roundedRectangle(cr, x - out, y - out, width + 2 * out, height + 2 * out, 2.0);
    cairo_rectangle(cr, x, y, width, height);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_pattern_t* lip = cairo_pattern_create_linear(0, y - out, 0, y + height + out);
    cairo_pattern_add_color_stop_rgba(lip, 0.0, 0.0, 0.0, 0.0, 0.55);
    cairo_pattern_add_color_stop_rgba(lip, 0.5, 0.0, 0.0, 0.0, 0.35);
    cairo_pattern_add_color_stop_rgba(lip, 1.0, 1.0, 0.98, 0.9, 0.35);
    cairo_set_source(cr, lip);
    cairo_fill(cr);
    cairo_pattern_destroy(lip);
    // Restores the winding rule so later fills on this context are not affected.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

void drawFieldRecesses(cairo_t* cr)
{
    for (const MenuPlace& menu : Menus)
        drawFieldRecess(cr, menu.x, menu.y, menu.width, menu.height);
    for (const KnobPlace& knob : LargeKnobs)
        drawFieldRecess(cr, knob.x + LargeKnobEditDx, LargeKnobEditY, ValueEditSize.width, ValueEditSize.height);
    // The edit position depends on the knob's index, so this loops by index rather than by
    // element.
    for (int i = 0; i < static_cast<int>(SmallKnobs.size()); ++i)
        drawFieldRecess(cr, smallKnobEditX(i, SmallKnobs[i].x), SmallKnobEditY, ValueEditSize.width,
                        ValueEditSize.height);
    for (const SliderPlace& slider : LargeSliders)
        drawFieldRecess(cr, slider.x + SliderEditDx, slider.y - 2, ValueEditSize.width, ValueEditSize.height);
    for (const SliderPlace& slider : PartSliders)
        drawFieldRecess(cr, slider.x + PartEditDx, slider.y - 2, ValueEditSize.width, ValueEditSize.height);
}

void drawHeader(const Canvas& canvas, const Fonts& fonts)
{
    cairo_t* cr = canvas.cr();
    drawLogo(canvas, fonts, LogoArea.x + 6.0, LogoArea.y + 34.0, 36.0);
    const TextStyle caption{"Liberation Sans", true, false, 8.0, 0.9};
    for (const MenuPlace& menu : Menus) {
        // Only menus above the control plate are captioned here; the others get captions with
        // their own section.
        if (menu.y > ControlPlate.y)
            continue;
        addText(cr, fonts, menu.caption, caption, menu.x + menu.width / 2.0, menu.y - 5.0, Align::Centre);
    }
    // The button caption is set on the first menu's caption row so the header's captions line up.
    addText(cr, fonts, ButtonPlace.caption, caption, ButtonPlace.x + ButtonFrameSize.width / 2.0, Menus[0].y - 5.0,
            Align::Centre);
    // One fill in gold print covers the logo-free captions added above.
    setSource(cr, Palette::GoldPrint);
    cairo_fill(cr);
}

void drawControlPlate(const Canvas& canvas, const Fonts& fonts)
{
    cairo_t* cr = canvas.cr();
    const Box& p = ControlPlate;
    drawPlate(canvas, p.x, p.y, p.width, p.height, Palette::GoldLight, Palette::GoldDark, 21u);
    // Ink at 92% alpha so the print lets a little of the brushed gold show through.
    const Colour ink{Palette::Ink.r, Palette::Ink.g, Palette::Ink.b, 0.92};

    const TextStyle largeCaption{"Liberation Sans", true, false, 9.0, 0.9};
    for (const KnobPlace& knob : LargeKnobs) {
        const double cx = knob.x + LargeKnobSize.width / 2.0;
        const double cy = knob.y + LargeKnobSize.height / 2.0;
        // The source is set before drawKnobScale because its ticks and numbers use whatever source
        // is current. The later fill also paints the caption in it.
        setSource(cr, ink);
        drawKnobScale(cr, fonts, cx, cy, LargeKnobSize.width / 2.0, knob.scale, 7.0);
        addCaption(cr, fonts, knob.caption, scaleUnit(knob.scale), largeCaption, cx, knob.y - 15.5, Align::Centre);
        cairo_fill(cr);
    }

    const TextStyle smallCaption{"Liberation Sans", true, false, 7.6, 0.6};
    for (const KnobPlace& knob : SmallKnobs) {
        const double cx = knob.x + SmallKnobSize.width / 2.0;
        const double cy = knob.y + SmallKnobSize.height / 2.0;
        setSource(cr, ink);
        drawKnobScale(cr, fonts, cx, cy, SmallKnobSize.width / 2.0, knob.scale, 6.4);
        addCaption(cr, fonts, knob.caption, scaleUnit(knob.scale), smallCaption, cx, knob.y - 14.0, Align::Centre);
        cairo_fill(cr);
    }
    for (const KnobGroup& group : SmallKnobGroups) {
        // Each group's bracket runs from 12 left of its first knob to 12 right of its last knob's
        // right edge. Every group uses the first small knob's row height.
        const double left = SmallKnobs[group.first].x - 12.0;
        const double right = SmallKnobs[group.last].x + SmallKnobSize.width + 12.0;
        drawGroupHeading(cr, fonts, group.heading, left, right, SmallKnobs[0].y - 31.5, ink);
    }
}

void drawCircuitPlate(const Canvas& canvas, const Fonts& fonts)
{
    cairo_t* cr = canvas.cr();
    const Box& p = CircuitPlate;
    drawPlate(canvas, p.x, p.y, p.width, p.height, Colour{0.23, 0.225, 0.22}, Colour{0.13, 0.128, 0.125}, 41u);
    const Colour print = Palette::Cream;
    const Colour scalePrint{0.80, 0.74, 0.60};

    const TextStyle caption{"Liberation Sans", true, false, 8.5, 0.8};
    for (const SliderPlace& slider : LargeSliders) {
        const double cy = slider.y + LargeSliderSize.height / 2.0;
        addCaption(cr, fonts, slider.caption, scaleUnit(slider.scale), caption, slider.x - 6.0, cy + 3.1, Align::Right);
        setSource(cr, print);
        cairo_fill(cr);
        drawSliderScale(cr, fonts, slider, LargeSliderSize, scalePrint);
    }
    // The presence menu sits on this plate; its caption is right-aligned 7 units left of the menu.
    const MenuPlace& presence = Menus[4];
    addText(cr, fonts, presence.caption, caption, presence.x - 7.0, presence.y + presence.height / 2.0 + 3.1,
            Align::Right);
    setSource(cr, print);
    cairo_fill(cr);

    // Divider between the voicing row and the circuit parts, and the section's side label.
    cairo_set_line_width(cr, 0.8);
    // A dark line with a faint light line one unit below it reads as a groove cut into the steel.
    cairo_move_to(cr, p.x + 8.0, 347.5);
    cairo_line_to(cr, p.x + p.width - 8.0, 347.5);
    cairo_set_source_rgba(cr, 0.0, 0.0, 0.0, 0.55);
    cairo_stroke(cr);
    cairo_move_to(cr, p.x + 8.0, 348.5);
    cairo_line_to(cr, p.x + p.width - 8.0, 348.5);
    cairo_set_source_rgba(cr, 1.0, 1.0, 1.0, 0.10);
    cairo_stroke(cr);

    const double sideX = p.x + 13.0;
    const double top = PartSliders[0].y - 2.0;
    // The side label spans from just above the first part slider to just below the fifth.
    const double bottom = PartSliders[4].y + SmallSliderSize.height + 2.0;
    const double middle = (top + bottom) / 2.0;
    const TextStyle side{"Liberation Sans", true, false, 7.5, 1.8};
    const TextExtents sideInk = measureText(fonts, "CIRCUIT PARTS", side);
    cairo_save(cr);
    // Rotating by -90° around the midpoint sets the label reading bottom to top, centred between
    // top and bottom.
    cairo_translate(cr, sideX, middle);
    cairo_rotate(cr, -M_PI / 2.0);
    addTextCentred(cr, fonts, "CIRCUIT PARTS", side, 0.0, 0.0);
    setSource(cr, Palette::GoldPrint);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_set_line_width(cr, 0.9);
    cairo_move_to(cr, sideX, top);
    // The vertical rule is broken round the label. Because of the rotation, the label's measured
    // width is its vertical extent; a 5-unit gap is left on each side.
    cairo_line_to(cr, sideX, middle - sideInk.width / 2.0 - 5.0);
    cairo_move_to(cr, sideX, middle + sideInk.width / 2.0 + 5.0);
    cairo_line_to(cr, sideX, bottom);
    setSource(cr, Palette::GoldPrint);
    cairo_stroke(cr);

    const TextStyle partCaption{"Liberation Sans", true, false, 8.0, 0.5};
    const TextStyle twoLine{"Liberation Sans", true, false, 6.8, 0.5};
    for (const SliderPlace& slider : PartSliders) {
        const double right = slider.x - 5.0;
        const double cy = slider.y + SmallSliderSize.height / 2.0;
        const auto space = slider.caption.find(' ');
        // A caption is split only when it is wider than the room between the side rule and the
        // slider and has a space. It is split at the first space into two smaller lines; otherwise
        // it is set on one line.
        if (measureText(fonts, slider.caption, partCaption).width > slider.x - sideX - 12.0 &&
            space != std::string_view::npos) {
            addText(cr, fonts, slider.caption.substr(0, space), twoLine, right, cy - 1.4, Align::Right);
            addText(cr, fonts, slider.caption.substr(space + 1), twoLine, right, cy + 6.6, Align::Right);
        } else {
            addText(cr, fonts, slider.caption, partCaption, right, cy + 2.9, Align::Right);
        }
        setSource(cr, print);
        cairo_fill(cr);
        drawSliderScale(cr, fonts, slider, SmallSliderSize, scalePrint);
    }
}

}  // namespace

void drawPanel(const Canvas& canvas, const Fonts& fonts)
{
    cairo_t* cr = canvas.cr();
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, PanelSize.width, PanelSize.height);
    cairo_clip(cr);
    paintTolex(canvas);
    cairo_restore(cr);
    drawPiping(canvas, 4.0, 4.0, PanelSize.width - 8.0, PanelSize.height - 8.0, 9.0);

    drawHeader(canvas, fonts);
    drawControlPlate(canvas, fonts);
    drawCircuitPlate(canvas, fonts);
    // Recesses are drawn after both plates so they show on top of the metal.
    drawFieldRecesses(cr);

    for (const Box& plate : {ControlPlate, CircuitPlate}) {
        const double inset = 7.5;
        // Four screws per plate, each inset 7.5 from a corner. Their slots are turned to different
        // angles so they don't all look alike.
        drawScrew(canvas, plate.x + inset, plate.y + inset, 3.2, 20.0);
        drawScrew(canvas, plate.x + plate.width - inset, plate.y + inset, 3.2, 65.0);
        drawScrew(canvas, plate.x + inset, plate.y + plate.height - inset, 3.2, 110.0);
        drawScrew(canvas, plate.x + plate.width - inset, plate.y + plate.height - inset, 3.2, 35.0);
    }
}

}  // namespace PanelArt
