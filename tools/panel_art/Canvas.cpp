/*
 * Implements the drawing helpers of the bitmap generator. Fonts builds a pango context on a
 * fontconfig set made only from the given files, with hinting and glyph rounding off. makeLayout
 * turns a text and a TextStyle into a layout on that context, which measureText and addText use
 * for ink extents and outlines. Canvas owns an ARGB32 surface sized in device pixels and a context
 * scaled so callers draw in 1x units; makeTexture fills a surface of the same size pixel by pixel
 * from a shading function, and paintTexture composites it back through the current clip.
 */
#include "Canvas.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>

namespace PanelArt {

// Linear blend of every channel, alpha included: t = 0 gives a, t = 1 gives b, and t = 0.5 gives
// the midpoint.
Colour mix(const Colour& a, const Colour& b, double t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Colour scaled(const Colour& c, double factor) { return {c.r * factor, c.g * factor, c.b * factor, c.a}; }

void setSource(cairo_t* cr, const Colour& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

Fonts::Fonts(const std::vector<std::string>& fontFiles)
{
    // Starts from an empty configuration, so only the listed files are available, whatever fonts
    // the system has.
    FcConfig* config = FcConfigCreate();
    for (const auto& file : fontFiles) {
        if (!FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(file.c_str())))
            throw std::runtime_error("cannot load font " + file);
    }
    fontMap = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    if (fontMap == nullptr)
        throw std::runtime_error("no FreeType font map");
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(fontMap), config);
    FcConfigDestroy(config);
    pangoContext = pango_font_map_create_context(fontMap);

    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_subpixel_order(options, CAIRO_SUBPIXEL_ORDER_DEFAULT);
    pango_cairo_context_set_font_options(pangoContext, options);
    cairo_font_options_destroy(options);
    pango_cairo_context_set_resolution(pangoContext, 72.0);
    // Fractional glyph advances are kept, so text extents scale exactly with the canvas scale.
    pango_context_set_round_glyph_positions(pangoContext, FALSE);
    pango_context_set_language(pangoContext, pango_language_from_string("en"));
}

Fonts::~Fonts()
{
    g_object_unref(pangoContext);
    g_object_unref(fontMap);
}

// The device size is the 1x size times the scale, rounded: a 62-unit knob at scale 2 becomes 124
// pixels. image is declared before context, so it already exists when cairo_create uses it.
Canvas::Canvas(int width, int height, double scale)
    : unitWidth(width)
    , unitHeight(height)
    , pixelScale(scale)
    , image(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(std::lround(width * scale)),
                                       static_cast<int>(std::lround(height * scale))))
    , context(cairo_create(image))
{
    cairo_scale(context, scale, scale);
    cairo_set_antialias(context, CAIRO_ANTIALIAS_GOOD);
}

Canvas::~Canvas()
{
    cairo_destroy(context);
    cairo_surface_destroy(image);
}

void Canvas::writePng(const std::string& path) const
{
    cairo_surface_flush(image);
    if (cairo_surface_write_to_png(image, path.c_str()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot write " + path);
}

cairo_surface_t* Canvas::makeTexture(const std::function<Colour(double, double)>& shade) const
{
    const int w = cairo_image_surface_get_width(image);
    const int h = cairo_image_surface_get_height(image);
    cairo_surface_t* texture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    // cairo needs a flush before the pixel data is written directly and mark_dirty afterwards. A
    // new image surface starts fully transparent, and that is what unshaded pixels keep.
    cairo_surface_flush(texture);
    unsigned char* data = cairo_image_surface_get_data(texture);
    const int stride = cairo_image_surface_get_stride(texture);
    auto channel = [](double v, double a) {
        // Premultiplies by alpha: c.r = 1 with a = 0.5 gives lround(127.5) = 128.
        return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * a * 255.0));
    };
    // Only the pixels inside the current clip are shaded; the rest stay transparent.
    double x0 = 0.0;
    double y0 = 0.0;
    double x1 = 0.0;
    double y1 = 0.0;
    cairo_clip_extents(context, &x0, &y0, &x1, &y1);
    // The clip corners in user units become device pixels; at scale 2 a clip of (10, 10) to (20,
    // 20) covers columns and rows 20 to 39.
    cairo_user_to_device(context, &x0, &y0);
    cairo_user_to_device(context, &x1, &y1);
    // min and max order the corners whatever the transform is, and clamping keeps the range inside
    // the image.
    const int i0 = std::clamp(static_cast<int>(std::floor(std::min(x0, x1))), 0, w);
    const int i1 = std::clamp(static_cast<int>(std::ceil(std::max(x0, x1))), 0, w);
    const int j0 = std::clamp(static_cast<int>(std::floor(std::min(y0, y1))), 0, h);
    const int j1 = std::clamp(static_cast<int>(std::ceil(std::max(y0, y1))), 0, h);
    for (int j = j0; j < j1; ++j) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + j * stride);
        for (int i = i0; i < i1; ++i) {
            // Pixel centres in 1x units: device column 21 at scale 2 is x = 10.75.
            const Colour c = shade((i + 0.5) / pixelScale, (j + 0.5) / pixelScale);
            const double a = std::clamp(c.a, 0.0, 1.0);
            // Premultiplied ARGB in native byte order, as cairo keeps it.
            row[i] = (channel(1.0, a) << 24) | (channel(c.r, a) << 16) | (channel(c.g, a) << 8) | channel(c.b, a);
        }
    }
    cairo_surface_mark_dirty(texture);
    return texture;
}

void Canvas::paintTexture(cairo_surface_t* texture, double alpha) const
{
    cairo_save(context);
    // With the identity matrix the device-sized texture lands pixel for pixel instead of being
    // scaled a second time; the clip set earlier still applies.
    cairo_identity_matrix(context);
    cairo_set_source_surface(context, texture, 0, 0);
    cairo_paint_with_alpha(context, alpha);
    cairo_restore(context);
}

namespace {

struct LayoutDeleter {
    void operator()(PangoLayout* layout) const { g_object_unref(layout); }
};
using LayoutPointer = std::unique_ptr<PangoLayout, LayoutDeleter>;

LayoutPointer makeLayout(const Fonts& fonts, std::string_view text, const TextStyle& style)
{
    // The returned pointer owns the layout and unrefs it when it goes out of scope.
    LayoutPointer layout(pango_layout_new(fonts.context()));
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, style.family);
    pango_font_description_set_weight(description, style.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(description, style.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    // The absolute size is in device units times PANGO_SCALE, so style.size does not depend on the
    // resolution.
    pango_font_description_set_absolute_size(description, style.size * PANGO_SCALE);
    pango_layout_set_font_description(layout.get(), description);
    pango_font_description_free(description);
    if (style.tracking != 0.0) {
        PangoAttrList* attributes = pango_attr_list_new();
        pango_attr_list_insert(attributes,
                               pango_attr_letter_spacing_new(static_cast<int>(std::lround(style.tracking * PANGO_SCALE))));
        pango_layout_set_attributes(layout.get(), attributes);
        pango_attr_list_unref(attributes);
    }
    pango_layout_set_text(layout.get(), text.data(), static_cast<int>(text.size()));
    return layout;
}

}  // namespace

TextExtents measureText(const Fonts& fonts, std::string_view text, const TextStyle& style)
{
    const LayoutPointer layout = makeLayout(fonts, text, style);
    PangoRectangle ink;
    pango_layout_get_extents(layout.get(), &ink, nullptr);
    const double baseline = static_cast<double>(pango_layout_get_baseline(layout.get())) / PANGO_SCALE;
    // top is the ink top measured from the baseline: ink that starts 2 units below the layout top,
    // with the baseline 9 units down, gives −7.
    return {0.0, ink.y / static_cast<double>(PANGO_SCALE) - baseline, ink.width / static_cast<double>(PANGO_SCALE),
            ink.height / static_cast<double>(PANGO_SCALE)};
}

TextExtents addText(cairo_t* cr, const Fonts& fonts, std::string_view text, const TextStyle& style, double x, double y,
                    Align align)
{
    const LayoutPointer layout = makeLayout(fonts, text, style);
    PangoRectangle ink;
    pango_layout_get_extents(layout.get(), &ink, nullptr);
    const double inkLeft = ink.x / static_cast<double>(PANGO_SCALE);
    const double inkWidth = ink.width / static_cast<double>(PANGO_SCALE);
    const double baseline = static_cast<double>(pango_layout_get_baseline(layout.get())) / PANGO_SCALE;
    double left = x;
    if (align == Align::Centre)
        left = x - inkWidth / 2.0;
    else if (align == Align::Right)
        left = x - inkWidth;
    // The layout origin is shifted so the ink's left edge sits at left and the baseline at y; for
    // Centre with x = 100 and an ink width of 20, left is 90.
    cairo_move_to(cr, left - inkLeft, y - baseline);
    // This only adds outlines to the current path; the caller fills or strokes them.
    pango_cairo_layout_path(cr, layout.get());
    return {left, y - baseline + ink.y / static_cast<double>(PANGO_SCALE), inkWidth,
            ink.height / static_cast<double>(PANGO_SCALE)};
}

void addTextCentred(cairo_t* cr, const Fonts& fonts, std::string_view text, const TextStyle& style, double cx,
                    double cy)
{
    const TextExtents e = measureText(fonts, text, style);
    // The baseline is placed so the ink box's middle falls on cy: with top −7, height 7 and cy 8
    // the baseline goes to 11.5, and the ink spans 4.5 to 11.5.
    addText(cr, fonts, text, style, cx, cy - e.top - e.height / 2.0, Align::Centre);
}

double latticeHash(long ix, long iy, unsigned seed)
{
    // Unsigned 32-bit products wrap, so any ix and iy, negatives included, hash the same way on
    // every run.
    std::uint32_t h = static_cast<std::uint32_t>(ix) * 0x8da6b343u ^ static_cast<std::uint32_t>(iy) * 0xd8163841u ^
                      seed * 0xcb1ab31fu;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    // The low 24 bits divided by 2^24 give a value in [0, 1).
    return (h & 0xffffffu) / 16777216.0;
}

double valueNoise(double x, double y, double cellX, double cellY, unsigned seed)
{
    const double u = x / cellX;
    const double v = y / cellY;
    const double fu = std::floor(u);
    const double fv = std::floor(v);
    const long iu = static_cast<long>(fu);
    const long iv = static_cast<long>(fv);
    // Smoothstep 3t² − 2t³: it is 0 and 1 at the cell edges and 0.5 at the middle, with zero slope
    // at the edges so that cells join without creases.
    auto smooth = [](double t) { return t * t * (3.0 - 2.0 * t); };
    const double tu = smooth(u - fu);
    const double tv = smooth(v - fv);
    const double a = latticeHash(iu, iv, seed);
    const double b = latticeHash(iu + 1, iv, seed);
    const double c = latticeHash(iu, iv + 1, seed);
    const double d = latticeHash(iu + 1, iv + 1, seed);
    // Bilinear blend of the four corner hashes, first along x on both rows and then between the
    // rows along y. The weights sum to 1, so the result stays within [0, 1).
    return (a + (b - a) * tu) + ((c + (d - c) * tu) - (a + (b - a) * tu)) * tv;
}

void roundedRectangle(cairo_t* cr, double x, double y, double width, double height, double radius)
{
    constexpr double quarter = M_PI / 2.0;
    // A new sub-path keeps the shape from joining the previous current point. The four quarter
    // arcs run clockwise from the top-right corner, and a radius beyond half the width or height
    // makes them overlap.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + width - radius, y + radius, radius, -quarter, 0.0);
    cairo_arc(cr, x + width - radius, y + height - radius, radius, 0.0, quarter);
    cairo_arc(cr, x + radius, y + height - radius, radius, quarter, 2.0 * quarter);
    cairo_arc(cr, x + radius, y + radius, radius, 2.0 * quarter, 3.0 * quarter);
    cairo_close_path(cr);
}

}  // namespace PanelArt
