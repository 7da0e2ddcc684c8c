/*
 * Loads a bitmap's PNG files from the resource directory into cairo image surfaces and paints them
 * through a CDrawContext. The constructor resolves the name against getResourceDirectory, loads
 * NAME.png and NAME_2x.png separately, and takes the logical size from whichever one loaded,
 * halving the double-resolution one. On each call, draw picks a surface from the context's scale
 * factor. The destructor releases whatever surfaces were loaded. The directory override is
 * module-wide state that every bitmap constructed after it is set reads.
 */
#include "vstgui/CBitmap.h"

#include "sdk/ModuleInit.h"
#include "vstgui/CDrawContext.h"

#include <cairo.h>

#include <filesystem>

namespace VSTGUI {
namespace {

// A function-local static exists before its first use, whatever the order of static
// initialisation.
std::string& resourceDirectoryOverride()
{
    static std::string directory;
    return directory;
}

cairo_surface_t* loadPng(const std::filesystem::path& path)
{
    // The error_code overload makes a missing or unreadable path count as "not a regular file"
    // instead of throwing.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    // A failed load still yields a surface, in an error state, that must be destroyed before the
    // caller sees null.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return surface;
}

} // namespace

void setResourceDirectory(const std::string& directory)
{
    resourceDirectoryOverride() = directory;
}

std::string getResourceDirectory()
{
    // An empty override falls back to the bundle path, so setting an empty string restores the
    // default.
    if (!resourceDirectoryOverride().empty())
        return resourceDirectoryOverride();
    return keltor::sdk::bundleResourcesPath();
}

CBitmap::CBitmap(const CResourceDescription& description) : description(description)
{
    // Only string-named resources load; any other description leaves both surfaces null and the
    // size 0 x 0.
    if (description.type != CResourceDescription::kStringType || !description.u.name)
        return;
    name = description.u.name;
    const std::filesystem::path file = std::filesystem::path(getResourceDirectory()) / name;
    image = loadPng(file);
    std::filesystem::path file2x = file;
    // For example, knob.png becomes knob_2x.png in the same folder.
    file2x.replace_filename(file.stem().string() + "_2x" + file.extension().string());
    image2x = loadPng(file2x);
    // The 1x image fixes the size when it is present; a lone 2x image of 200 x 100 pixels gives a
    // 100 x 50 bitmap.
    if (image) {
        width = cairo_image_surface_get_width(image);
        height = cairo_image_surface_get_height(image);
    } else if (image2x) {
        width = cairo_image_surface_get_width(image2x) / 2.0;
        height = cairo_image_surface_get_height(image2x) / 2.0;
    }
}

CBitmap::CBitmap(CCoord width, CCoord height) : width(width), height(height) {}

CBitmap::~CBitmap()
{
    if (image)
        cairo_surface_destroy(image);
    if (image2x)
        cairo_surface_destroy(image2x);
}

void CBitmap::draw(CDrawContext* context, const CRect& rect, const CPoint& offset, float alpha)
{
    cairo_surface_t* source = image;
    double scale = 1.0;
    // The 2x surface is used above 100 % zoom, or when it is the only one loaded; at zoom 1 with
    // both loaded, the 1x surface is used.
    if (image2x && (!image || context->getScaleFactor() > 1.0)) {
        source = image2x;
        scale = 2.0;
    }
    // This check comes after the choice, so a bitmap with only a 2x file still draws.
    if (!source || rect.isEmpty())
        return;
    cairo_t* cr = context->getCairo();
    cairo_save(cr);
    cairo_rectangle(cr, rect.left, rect.top, rect.getWidth(), rect.getHeight());
    cairo_clip(cr);
    // Puts image pixel (offset.x, offset.y) at rect's top-left corner; the clip hides everything
    // outside rect.
    cairo_translate(cr, rect.left - offset.x, rect.top - offset.y);
    cairo_scale(cr, 1.0 / scale, 1.0 / scale);
    cairo_set_source_surface(cr, source, 0, 0);
    // Nearest-neighbour filtering applies only when one image pixel lands on exactly one device
    // pixel (1x at zoom 1, 2x at zoom 2); any other ratio is filtered smoothly.
    cairo_pattern_set_filter(cairo_get_source(cr),
                             context->getScaleFactor() * 1.0 / scale == 1.0 ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
    // The call's alpha is multiplied by the context's global alpha; cairo_restore then undoes the
    // clip and the transform.
    cairo_paint_with_alpha(cr, alpha * context->getGlobalAlpha());
    cairo_restore(cr);
}

} // namespace VSTGUI
