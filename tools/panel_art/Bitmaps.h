// The editor's bitmaps, each drawn on a canvas of its 1x size (at whatever scale the canvas has).
#pragma once

#include "Canvas.h"
#include "Layout.h"

#include <array>
#include <string_view>

namespace PanelArt {

void drawPanel(const Canvas& canvas, const Fonts& fonts);
void drawLargeKnob(const Canvas& canvas, const Fonts& fonts);
void drawSmallKnob(const Canvas& canvas, const Fonts& fonts);
void drawBrownHandle(const Canvas& canvas, const Fonts& fonts);
void drawBlackHandle(const Canvas& canvas, const Fonts& fonts);
void drawLargeSlider(const Canvas& canvas, const Fonts& fonts);
void drawSmallSlider(const Canvas& canvas, const Fonts& fonts);
void drawSliderHandle(const Canvas& canvas, const Fonts& fonts);
void drawButton(const Canvas& canvas, const Fonts& fonts);
void drawAbout(const Canvas& canvas, const Fonts& fonts);
void drawStatusBadge(const Canvas& canvas, const Fonts& fonts);

// One generated bitmap: the 1x size of its canvas and the function that draws into it.
struct BitmapSpec {
    std::string_view name;   // file name without ".png"
    Size size;
    void (*draw)(const Canvas&, const Fonts&);
};

// Canvas size of a two-frame strip; drawButton places its second frame one frame height below the
// first.
constexpr Size doubledHeight(Size s) { return {s.width, s.height * 2}; }

// Eleven entries, one per draw function declared above; a shorter list would leave the last
// entries with a null draw pointer, so the count and the list must change together.
constexpr std::array<BitmapSpec, 11> Bitmaps{{
    {"panel", PanelSize, drawPanel},
    {"knob_L", LargeKnobSize, drawLargeKnob},
    {"knob_handle_Br", BrownHandleSize, drawBrownHandle},
    {"knob_S", SmallKnobSize, drawSmallKnob},
    {"knob_handle_Bk", BlackHandleSize, drawBlackHandle},
    {"slider_h_L", LargeSliderSize, drawLargeSlider},
    {"slider_h_S", SmallSliderSize, drawSmallSlider},
    {"slider_h_handle", SliderHandleSize, drawSliderHandle},
    {"buttonInv", doubledHeight(ButtonFrameSize), drawButton},
    {"about", AboutSize, drawAbout},
    {"invalid", StatusBadgeSize, drawStatusBadge},
}};

}  // namespace PanelArt
