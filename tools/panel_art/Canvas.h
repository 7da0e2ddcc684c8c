// Drawing surface and helpers of the bitmap generator: a cairo image in 1x units at a given scale,
// text as outlines through pango on a private font set, and procedural textures evaluated per
// device pixel (so the 2x bitmaps carry finer detail instead of enlarged pixels).
#pragma once

#include <cairo.h>
#include <pango/pango.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace PanelArt {

struct Colour {
    double r;
    double g;
    double b;
    double a = 1.0;
};

Colour mix(const Colour& a, const Colour& b, double t);
Colour scaled(const Colour& c, double factor);
void setSource(cairo_t* cr, const Colour& c);

// Fonts from the given files only, whatever the user's fontconfig set-up says; outlines unhinted,
// so that a text has the same shape and extents at every scale.
class Fonts {
public:
    explicit Fonts(const std::vector<std::string>& fontFiles);
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;
    PangoContext* context() const { return pangoContext; }

private:
    PangoFontMap* fontMap = nullptr;
    PangoContext* pangoContext = nullptr;
};

struct TextStyle {
    const char* family = "Liberation Sans";
    bool bold = true;
    bool italic = false;
    double size = 9.0;       // pixels (em size)
    double tracking = 0.0;   // extra pixels between letters
};

enum class Align { Left, Centre, Right };

struct TextExtents {
    double left;
    double top;
    double width;
    double height;
};

class Canvas {
public:
    Canvas(int width, int height, double scale);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return context; }
    double scale() const { return pixelScale; }
    int width() const { return unitWidth; }
    int height() const { return unitHeight; }
    cairo_surface_t* surface() const { return image; }
    void writePng(const std::string& path) const;

    // An image of the canvas's device size whose pixel at device (i, j) is shade(x, y) with x, y
    // the pixel centre in 1x units. Paint it with paintTexture inside the current clip.
    cairo_surface_t* makeTexture(const std::function<Colour(double, double)>& shade) const;
    void paintTexture(cairo_surface_t* texture, double alpha = 1.0) const;

private:
    int unitWidth;
    int unitHeight;
    double pixelScale;
    cairo_surface_t* image;
    cairo_t* context;
};

// Adds the outline of a text to the current path. x is the left, centre or right of its ink, y its
// baseline. Returns the ink extents in user units.
TextExtents addText(cairo_t* cr, const Fonts& fonts, std::string_view text, const TextStyle& style, double x,
                    double y, Align align);
// The ink extents of a text set at baseline 0 with its ink's left at 0.
TextExtents measureText(const Fonts& fonts, std::string_view text, const TextStyle& style);
// Adds a text whose ink box is centred on (cx, cy).
void addTextCentred(cairo_t* cr, const Fonts& fonts, std::string_view text, const TextStyle& style, double cx,
                    double cy);

// Smooth value noise in [0, 1] on a lattice of the given cell size (1x units), fixed by the seed.
double valueNoise(double x, double y, double cellX, double cellY, unsigned seed);
// A hash of lattice coordinates in [0, 1): the same number for the same inputs on every run.
double latticeHash(long ix, long iy, unsigned seed);

void roundedRectangle(cairo_t* cr, double x, double y, double width, double height, double radius);

}  // namespace PanelArt
