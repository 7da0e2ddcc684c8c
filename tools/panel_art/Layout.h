// Where the editor puts its controls on the 720 x 500 panel (pixels at zoom 100 %), and the pixel
// sizes of the bitmaps drawn for them. The panel's captions and scales are laid out from these
// tables only, so that the controls the editor draws on top line up with them.
#pragma once

#include <array>
#include <string_view>

namespace PanelArt {

struct Size {
    int width;
    int height;
};

// Bitmap sizes at 1x; every bitmap is also written at twice these sizes as NAME_2x.png.
constexpr Size PanelSize{720, 500};
constexpr Size LargeKnobSize{62, 62};       // knob_L.png
constexpr Size SmallKnobSize{46, 46};       // knob_S.png
constexpr Size BrownHandleSize{20, 20};     // knob_handle_Br.png (dot at its centre)
constexpr Size BlackHandleSize{14, 14};     // knob_handle_Bk.png (dot at its centre)
constexpr Size LargeSliderSize{80, 16};     // slider_h_L.png
constexpr Size SmallSliderSize{60, 16};     // slider_h_S.png
constexpr Size SliderHandleSize{10, 16};    // slider_h_handle.png
constexpr Size ButtonFrameSize{56, 16};     // buttonInv.png holds two frames: off above, on below
constexpr Size StatusBadgeSize{176, 64};    // invalid.png, shown at (0, 0) over the logo
constexpr Size AboutSize{720, 500};         // about.png
constexpr int AboutCloseCorner = 25;        // the About view closes on a click in this top-right square
constexpr int AboutTextTop = 70;            // the About view's text rows: y = 70 + 20 r, r = 0..5
constexpr int AboutTextRows = 6;
constexpr int AboutTextLeft = 20;

// A knob draws its handle bitmap centred on a circle of radius width/2 - trunc(handle width/2 + 2.5),
// from 135 degrees (value 0, lower left) clockwise on screen through 270 degrees (value 1, lower right).
constexpr double KnobStartDegrees = 135.0;
constexpr double KnobRangeDegrees = 270.0;
constexpr int knobHandleInset(int handleWidth) { return static_cast<int>(handleWidth / 2.0 + 2.5); }

// How a scale around a knob or under a slider is labelled.
enum class Scale {
    ZeroToTen,       // 0 ... 10, every step numbered
    Decibels25,      // -25 ... +25 dB
    GateDecibels,    // -130 ... -80 dB
    BoostDecibels,   // 0 ... 20 dB
    BiasVolts,       // -50 ... -20 V
    PartTicks,       // 0 ... 10, ticks only
};

struct KnobPlace {
    int tag;
    std::string_view caption;
    int x;
    int y;
    Scale scale;
};

struct SliderPlace {
    int tag;
    std::string_view caption;
    int x;
    int y;
    Scale scale;
};

struct MenuPlace {
    int tag;
    std::string_view caption;
    int x;
    int y;
    int width;
    int height;
};

struct Box {
    int x;
    int y;
    int width;
    int height;
};

struct ButtonPlacement {
    int tag;
    std::string_view caption;
    int x;
    int y;
};

constexpr ButtonPlacement ButtonPlace{1, "AMP", 178, 42};

constexpr std::array<MenuPlace, 5> Menus{{
    {3, "INPUT SOURCE", 264, 40, 80, 20},
    {4, "UP SAMPLING", 376, 40, 80, 20},
    {12, "CH. MODE", 488, 40, 80, 20},
    {13, "ATTENUATOR", 600, 40, 80, 20},
    {26, "PRESENCE TYPE", 612, 314, 70, 20},
}};

constexpr std::array<KnobPlace, 6> LargeKnobs{{
    {14, "PRESENCE", 49, 97, Scale::ZeroToTen},
    {15, "BASS", 161, 97, Scale::ZeroToTen},
    {16, "MIDDLE", 273, 97, Scale::ZeroToTen},
    {17, "TREBLE", 385, 97, Scale::ZeroToTen},
    {18, "LOUDNESS1", 497, 97, Scale::ZeroToTen},
    {19, "LOUDNESS2", 609, 97, Scale::ZeroToTen},
}};

constexpr std::array<KnobPlace, 8> SmallKnobs{{
    {6, "INPUT", 50, 227, Scale::Decibels25},
    {7, "OUTPUT", 132, 227, Scale::Decibels25},
    {10, "GATE THRESHOLD", 214, 227, Scale::GateDecibels},
    {20, "MASTER", 296, 227, Scale::ZeroToTen},
    {21, "PPI VOLUME", 378, 227, Scale::ZeroToTen},
    {22, "LOW", 460, 227, Scale::ZeroToTen},
    {23, "HIGH", 542, 227, Scale::ZeroToTen},
    {11, "AMBIENCE", 624, 227, Scale::ZeroToTen},
}};

// Headings over groups of the small knobs: first and last index into SmallKnobs.
struct KnobGroup {
    std::string_view heading;
    int first;
    int last;
};
constexpr std::array<KnobGroup, 4> SmallKnobGroups{{
    {"LEVELS & GATE", 0, 2},
    {"VOLUME", 3, 4},
    {"CABINET", 5, 6},
    {"ROOM", 7, 7},
}};

constexpr std::array<SliderPlace, 2> LargeSliders{{
    {24, "BOOST", 115, 316, Scale::BoostDecibels},
    {25, "P.TUBE BIAS", 361, 316, Scale::BiasVolts},
}};

constexpr std::array<SliderPlace, 20> PartSliders{{
    {28, "DAMPING FACTOR", 79, 354, Scale::PartTicks},
    {37, "R9", 79, 381, Scale::PartTicks},
    {38, "R10", 79, 408, Scale::PartTicks},
    {41, "R13", 79, 435, Scale::PartTicks},
    {47, "R21 (NFB)", 79, 462, Scale::PartTicks},
    {60, "VR5", 243, 354, Scale::PartTicks},
    {61, "VR6", 243, 381, Scale::PartTicks},
    {62, "VR7", 243, 408, Scale::PartTicks},
    {63, "VR8", 243, 435, Scale::PartTicks},
    {64, "C1", 243, 462, Scale::PartTicks},
    {65, "C2", 407, 354, Scale::PartTicks},
    {66, "C3", 407, 381, Scale::PartTicks},
    {67, "C4", 407, 408, Scale::PartTicks},
    {68, "C5", 407, 435, Scale::PartTicks},
    {69, "C6", 407, 462, Scale::PartTicks},
    {70, "C7", 571, 354, Scale::PartTicks},
    {71, "C8", 571, 381, Scale::PartTicks},
    {72, "C9", 571, 408, Scale::PartTicks},
    {73, "C10", 571, 435, Scale::PartTicks},
    {75, "C12", 571, 462, Scale::PartTicks},
}};

// The value fields the editor lays over the panel (50 x 20 each): kept free of print.
constexpr Size ValueEditSize{50, 20};
constexpr int LargeKnobEditDx = 6;       // right of the knob, at y = 166
constexpr int LargeKnobEditY = 166;
constexpr int SmallKnobEditY = 278;      // 15 px left of the knob for the first three, 2 px for the rest
constexpr int SliderEditDx = 84;         // Boost and P.Tube Bias: edit at x + 84, y - 2
constexpr int PartEditDx = 63;           // circuit parts: edit at x + 63, y - 2

constexpr int smallKnobEditX(int index, int knobX) { return index < 3 ? knobX - 15 : knobX - 2; }

// Plates of the faceplate.
constexpr Box ControlPlate{10, 66, 700, 236};   // the two knob rows, gold
constexpr Box CircuitPlate{10, 306, 700, 186};  // sliders and circuit parts, dark steel
constexpr Box LogoArea{16, 6, 156, 56};

}  // namespace PanelArt
