// The faceplate's materials and small parts, shared by every bitmap: tolex, brushed gold and steel,
// piping, screws, the knob body, the logo.
#pragma once

#include "Canvas.h"

namespace PanelArt {

namespace Palette {
constexpr Colour Tolex{0.075, 0.068, 0.062};
constexpr Colour GoldLight{0.90, 0.77, 0.47};
constexpr Colour GoldDark{0.70, 0.55, 0.27};
constexpr Colour Ink{0.11, 0.075, 0.04};
constexpr Colour Cream{0.94, 0.88, 0.71};
constexpr Colour GoldPrint{0.86, 0.71, 0.40};
constexpr Colour Steel{0.19, 0.19, 0.20};
constexpr Colour Piping{0.84, 0.76, 0.55};
}  // namespace Palette

// Fills the current clip with black tolex grain.
void paintTolex(const Canvas& canvas);
// Fills the current clip with horizontally brushed metal between the two colours (top to bottom).
void paintBrushedMetal(const Canvas& canvas, const Colour& top, const Colour& bottom, double y0, double y1,
                       unsigned seed);
// A metal plate with bevelled edges and a soft shadow on what lies below it.
void drawPlate(const Canvas& canvas, double x, double y, double width, double height, const Colour& top,
               const Colour& bottom, unsigned seed);
// A countersunk cross-head screw centred on (cx, cy); angle turns its slot.
void drawScrew(const Canvas& canvas, double cx, double cy, double radius, double angleDegrees);
// The cabinet piping round a rectangle.
void drawPiping(const Canvas& canvas, double x, double y, double width, double height, double radius);
// A knob seen from above, centred on (cx, cy): knurled black skirt of radius skirt and a spun gold
// cap of radius cap.
void drawKnobBody(const Canvas& canvas, double cx, double cy, double skirt, double cap);
// A recessed paint-filled pointer dot.
void drawPointerDot(const Canvas& canvas, double cx, double cy, double radius, const Colour& paint);
// The maker's logo: "Keltor" with "Pellmoor" under it; (x, baseline) of the wordmark; size its em.
// Gold on dark grounds, engraved ink on gold ones.
enum class LogoFinish { Gold, Engraved };
void drawLogo(const Canvas& canvas, const Fonts& fonts, double x, double baseline, double size,
              LogoFinish finish = LogoFinish::Gold);

}  // namespace PanelArt
