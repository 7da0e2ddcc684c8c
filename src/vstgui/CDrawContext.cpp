/*
 * Implements the drawing calls on top of cairo and Pango, taking colours, line width, font and
 * global alpha from the context's state. Each shape call sets its own source colour, and its line
 * width before any stroke, from that state. Every text call builds a fresh Pango layout through
 * makeLayout, so measuring and drawing use identical font settings. The state calls at the end act
 * directly on the wrapped cairo context: a clip set with setClipRect, or a translate, lasts until
 * a matching restoreGlobalState.
 */
#include "vstgui/CDrawContext.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <string_view>

namespace VSTGUI {
namespace {

// A layout whose extents in user space are the same at every device scale: metrics
// unhinted and glyph positions unrounded, so a text measured at one zoom fills the
// same box when it is drawn at another (hinted metrics and positions rounded to device
// pixels make it wider or narrower by a few pixels from zoom to zoom). Outlines are
// hinted vertically only (slight), whatever the user's font settings: crisp baselines
// and horizontal strokes without moving anything sideways.
PangoLayout* makeLayout(cairo_t* cairo, const CFontDesc* font, UTF8StringPtr text)
{
    // The Pango context is created from this cairo context, so it follows its target and current
    // transform.
    PangoContext* context = pango_cairo_create_context(cairo);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context, FALSE);
    PangoLayout* layout = pango_layout_new(context);
    // The layout holds its own reference to the Pango context, so the local reference can be
    // dropped here.
    g_object_unref(context);
    PangoFontDescription* description = pango_font_description_new();
    // A null font falls back to kNormalFont, and an empty family name falls back to Arial.
    const CFontDesc& used = font ? *font : *kNormalFont;
    pango_font_description_set_family(description, used.getName().empty() ? "Arial" : used.getName().data());
    // The size is an absolute size in user-space pixels, converted to Pango units; anything below
    // 1, including the default 0, is raised to 1.
    pango_font_description_set_absolute_size(description, std::max(1.0, used.getSize()) * PANGO_SCALE);
    if (used.getStyle() & kBoldFace)
        pango_font_description_set_weight(description, PANGO_WEIGHT_BOLD);
    if (used.getStyle() & kItalicFace)
        pango_font_description_set_style(description, PANGO_STYLE_ITALIC);
    pango_layout_set_font_description(layout, description);
    pango_font_description_free(description);
    // -1 marks NUL-terminated text; null text lays out as an empty line.
    pango_layout_set_text(layout, text ? text : "", -1);
    return layout;
}

} // namespace

CDrawContext::CDrawContext(cairo_t* cairo, double scaleFactor) : cairo(cairo), scaleFactor(scaleFactor)
{
    // Takes a reference of its own, released in the destructor, so the caller's reference stays
    // the caller's.
    cairo_reference(cairo);
}

CDrawContext::~CDrawContext()
{
    cairo_destroy(cairo);
}

void CDrawContext::setSourceColor(const CColor& color)
{
    // Global alpha scales only the colour's alpha; for example, alpha 128 at global alpha 0.5
    // gives about 0.25.
    cairo_set_source_rgba(cairo, color.red / 255.0, color.green / 255.0, color.blue / 255.0,
                          color.alpha / 255.0 * globalAlpha);
}

void CDrawContext::drawLine(const CPoint& start, const CPoint& end)
{
    setSourceColor(frameColor);
    cairo_set_line_width(cairo, lineWidth);
    cairo_move_to(cairo, start.x, start.y);
    cairo_line_to(cairo, end.x, end.y);
    cairo_stroke(cairo);
}

void CDrawContext::drawRect(const CRect& rect, CDrawStyle style)
{
    // Filled and FilledAndStroked both fill; Stroked and FilledAndStroked both stroke.
    if (style != kDrawStroked) {
        setSourceColor(fillColor);
        cairo_rectangle(cairo, rect.left, rect.top, rect.getWidth(), rect.getHeight());
        cairo_fill(cairo);
    }
    if (style != kDrawFilled) {
        // A stroke of width w centred half a line inside the rectangle's edge.
        const double half = lineWidth / 2;
        setSourceColor(frameColor);
        cairo_set_line_width(cairo, lineWidth);
        // The half-width inset keeps the whole stroke inside rect: a rect 10 wide with line width
        // 2 gets its path at 1 and 9, and the stroke covers 0 to 10.
        cairo_rectangle(cairo, rect.left + half, rect.top + half, rect.getWidth() - lineWidth,
                        rect.getHeight() - lineWidth);
        cairo_stroke(cairo);
    }
}

void CDrawContext::drawEllipse(const CRect& rect, CDrawStyle style)
{
    if (rect.isEmpty())
        return;
    cairo_save(cairo);
    // Scales the unit circle into the rectangle; the transform is restored before stroking, so the
    // line width is not stretched with it.
    cairo_translate(cairo, rect.left + rect.getWidth() / 2, rect.top + rect.getHeight() / 2);
    cairo_scale(cairo, rect.getWidth() / 2, rect.getHeight() / 2);
    cairo_arc(cairo, 0, 0, 1, 0, 2 * G_PI);
    cairo_restore(cairo);
    if (style != kDrawStroked) {
        setSourceColor(fillColor);
        // fill_preserve keeps the path for the stroke that follows; plain fill consumes it.
        if (style == kDrawFilledAndStroked)
            cairo_fill_preserve(cairo);
        else
            cairo_fill(cairo);
    }
    if (style != kDrawFilled) {
        setSourceColor(frameColor);
        cairo_set_line_width(cairo, lineWidth);
        cairo_stroke(cairo);
    }
    cairo_new_path(cairo);
}

void CDrawContext::drawString(UTF8StringPtr text, const CRect& rect, CHoriTxtAlign align, bool antialias)
{
    // Null or empty text returns before any layout is built.
    if (!text || !*text)
        return;
    PangoLayout* layout = makeLayout(cairo, font, text);
    pango_layout_set_alignment(layout, align == kLeftText    ? PANGO_ALIGN_LEFT
                                       : align == kRightText ? PANGO_ALIGN_RIGHT
                                                             : PANGO_ALIGN_CENTER);
    int width = 0;
    int height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    double x = rect.left;
    // For example, with a rect 100 wide at left 10 and text 40 wide, centred text starts at x = 10
    // + 30 = 40 and right-aligned text at 110 - 40 = 70; text wider than rect starts left of it
    // and is clipped.
    if (align == kCenterText)
        x = rect.left + (rect.getWidth() - width) / 2;
    else if (align == kRightText)
        x = rect.right - width;
    // Text taller than rect starts at rect's top instead of above it.
    const double y = rect.top + std::max(0.0, (rect.getHeight() - height) / 2);
    cairo_save(cairo);
    cairo_rectangle(cairo, rect.left, rect.top, rect.getWidth(), rect.getHeight());
    cairo_clip(cairo);
    // Set inside the save/restore pair, so the antialias setting does not outlast this call.
    if (!antialias)
        cairo_set_antialias(cairo, CAIRO_ANTIALIAS_NONE);
    setSourceColor(fontColor);
    cairo_move_to(cairo, x, y);
    pango_cairo_show_layout(cairo, layout);
    cairo_restore(cairo);
    g_object_unref(layout);
}

CPoint CDrawContext::getStringSize(UTF8StringPtr text)
{
    PangoLayout* layout = makeLayout(cairo, font, text);
    int width = 0;
    int height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    g_object_unref(layout);
    return {static_cast<CCoord>(width), static_cast<CCoord>(height)};
}

CCoord CDrawContext::getStringWidth(UTF8StringPtr text)
{
    return getStringSize(text).x;
}

CCoord CDrawContext::getStringIndexOffset(UTF8StringPtr text, int32_t index)
{
    const std::string_view line = text ? text : "";
    PangoLayout* layout = makeLayout(cairo, font, text);
    PangoRectangle strong {};
    // The index is clamped to the byte length, so a negative or past-the-end index puts the caret
    // at the start or the end.
    pango_layout_get_cursor_pos(layout, std::clamp(index, 0, static_cast<int32_t>(line.size())), &strong, nullptr);
    g_object_unref(layout);
    // Pango reports positions in Pango units; dividing by PANGO_SCALE gives user-space units
    // without rounding.
    return static_cast<CCoord>(strong.x) / PANGO_SCALE;
}

int32_t CDrawContext::getStringIndexAt(UTF8StringPtr text, CCoord x)
{
    const char* line = text ? text : "";
    PangoLayout* layout = makeLayout(cairo, font, line);
    int index = 0;
    int trailing = 0;
    // Only x matters for a single line; y 0 hits the first line.
    pango_layout_xy_to_index(layout, static_cast<int>(x * PANGO_SCALE), 0, &index, &trailing);
    g_object_unref(layout);
    // Past the middle of a character: the caret goes after it (`trailing` characters on).
    const char* at = line + index;
    // Each step moves over one whole UTF-8 code point; the *at check stops at the end of the
    // string.
    for (; trailing > 0 && *at; --trailing)
        at = g_utf8_next_char(at);
    // Returns a byte offset: a caret after a two-byte character at the start gives 2.
    return static_cast<int32_t>(at - line);
}

void CDrawContext::saveGlobalState()
{
    cairo_save(cairo);
}

void CDrawContext::restoreGlobalState()
{
    cairo_restore(cairo);
}

void CDrawContext::setClipRect(const CRect& rect)
{
    cairo_rectangle(cairo, rect.left, rect.top, rect.getWidth(), rect.getHeight());
    // cairo_clip intersects with the current clip, so this can only narrow it until a
    // restoreGlobalState.
    cairo_clip(cairo);
}

void CDrawContext::translate(const CPoint& offset)
{
    cairo_translate(cairo, offset.x, offset.y);
}

} // namespace VSTGUI
