// A PNG image loaded by resource name from the bundle's Contents/Resources. Where
// NAME_2x.png lies beside NAME.png, the double-resolution image is used for drawing
// at zoom above 100 %. A missing file gives a 0 x 0 bitmap that draws nothing.
#pragma once

#include "vstgui/CBaseObject.h"
#include "vstgui/CRect.h"
#include "vstgui/CResourceDescription.h"

#include <string>

typedef struct _cairo_surface cairo_surface_t;

namespace VSTGUI {

class CDrawContext;

// The folder that resource names are looked up in. Empty (the default) means the
// Contents/Resources folder of the bundle that holds this module.
void setResourceDirectory(const std::string& directory);
std::string getResourceDirectory();

class CBitmap : public CBaseObject {
public:
    explicit CBitmap(const CResourceDescription& description);
    CBitmap(CCoord width, CCoord height);
    ~CBitmap() override;

    CCoord getWidth() const { return width; }
    CCoord getHeight() const { return height; }
    CPoint getSize() const { return {width, height}; }
    bool isLoaded() const { return image != nullptr; }
    bool hasHighResolution() const { return image2x != nullptr; }
    const CResourceDescription& getResourceDescription() const { return description; }
    const std::string& getResourceName() const { return name; }

    // Draws the part of the image that starts at `offset` into `rect`.
    virtual void draw(CDrawContext* context, const CRect& rect, const CPoint& offset = CPoint(0, 0),
                      float alpha = 1.f);

private:
    CResourceDescription description;
    std::string name;
    cairo_surface_t* image = nullptr;
    cairo_surface_t* image2x = nullptr;
    CCoord width = 0;
    CCoord height = 0;
};

} // namespace VSTGUI
