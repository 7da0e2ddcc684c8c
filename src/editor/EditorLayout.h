// Where the editor's controls stand on the 720 x 500 panel (pixels at zoom
// 100 %), in creation order, with the bitmaps and the typed-text conversion of
// each, and the tags whose help texts come from AmpHelpTexts.
#pragma once

#include "params/ParameterIds.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace keltor {

inline constexpr int32_t kEditorWidth = 720;
inline constexpr int32_t kEditorHeight = 500;

enum class ControlKind : int32_t { Button, OptionMenu, LargeKnob, SmallKnob, LargeSlider, SmallSlider };
enum class TypedText : int32_t { None, Knob, Gain, Boost, GateThresholdRange, PTubeBiasRange };

struct ControlPlace {
    int32_t tag;
    ControlKind kind;
    int32_t x;
    int32_t y;
    // Value edit (50 x 20) at (editX, editY), or none when typedText is None.
    int32_t editX;
    int32_t editY;
    TypedText typedText;
    // A parts label lies over the value edit.
    bool partsLabel;
};

inline constexpr int32_t kOptionMenuWidth = 80;
inline constexpr int32_t kPresenceTypeMenuWidth = 70;
inline constexpr int32_t kOptionMenuHeight = 20;
inline constexpr int32_t kValueEditWidth = 50;
inline constexpr int32_t kValueEditHeight = 20;
inline constexpr int32_t kInputSourceX = 264;
inline constexpr int32_t kInputSourceY = 40;

namespace layout {

constexpr ControlPlace largeKnob(int32_t tag, int32_t i)
{
    return {tag, ControlKind::LargeKnob, 49 + 112 * i, 97, 55 + 112 * i, 166, TypedText::Knob, false};
}

// The first three small knobs have their edits 15 px to the left, the others 2 px.
constexpr ControlPlace smallKnob(int32_t tag, int32_t k, TypedText typed)
{
    const int32_t x = 50 + 82 * k;
    return {tag, ControlKind::SmallKnob, x, 227, x - (k < 3 ? 15 : 2), 278, typed, false};
}

constexpr ControlPlace partSlider(int32_t tag, int32_t column, int32_t row)
{
    const int32_t x = 79 + 164 * column;
    const int32_t y = 354 + 27 * row;
    return {tag, ControlKind::SmallSlider, x, y, x + 63, y - 2, TypedText::Knob, true};
}

} // namespace layout

// Every control that createControls makes, in creation order (the Input
// Source control of tag 3 is made apart, at kInputSourceX/Y).
inline constexpr std::array<ControlPlace, 41> ControlLayout = {{
    {Bypass, ControlKind::Button, 178, 42, 0, 0, TypedText::None, false},
    {UpSampling, ControlKind::OptionMenu, 376, 40, 0, 0, TypedText::None, false},
    {ChMode, ControlKind::OptionMenu, 488, 40, 0, 0, TypedText::None, false},
    {Attenuator, ControlKind::OptionMenu, 600, 40, 0, 0, TypedText::None, false},
    layout::largeKnob(Presence, 0),
    layout::largeKnob(Bass, 1),
    layout::largeKnob(Middle, 2),
    layout::largeKnob(Treble, 3),
    layout::largeKnob(Loudness1, 4),
    layout::largeKnob(Loudness2, 5),
    layout::smallKnob(Input, 0, TypedText::Gain),
    layout::smallKnob(Output, 1, TypedText::Gain),
    layout::smallKnob(GateThreshold, 2, TypedText::GateThresholdRange),
    layout::smallKnob(Master, 3, TypedText::Knob),
    layout::smallKnob(PpiVolume, 4, TypedText::Knob),
    layout::smallKnob(Low, 5, TypedText::Knob),
    layout::smallKnob(High, 6, TypedText::Knob),
    layout::smallKnob(Ambience, 7, TypedText::Knob),
    {Boost, ControlKind::LargeSlider, 115, 316, 199, 314, TypedText::Boost, false},
    {PTubeBias, ControlKind::LargeSlider, 361, 316, 445, 314, TypedText::PTubeBiasRange, false},
    {PresenceType, ControlKind::OptionMenu, 612, 314, 0, 0, TypedText::None, false},
    {DumpingFactor, ControlKind::SmallSlider, 79, 354, 142, 352, TypedText::Knob, false},
    layout::partSlider(R9, 0, 1),
    layout::partSlider(R10, 0, 2),
    layout::partSlider(R13, 0, 3),
    layout::partSlider(R21, 0, 4),
    layout::partSlider(VR5, 1, 0),
    layout::partSlider(VR6, 1, 1),
    layout::partSlider(VR7, 1, 2),
    layout::partSlider(VR8, 1, 3),
    layout::partSlider(C1, 1, 4),
    layout::partSlider(C2, 2, 0),
    layout::partSlider(C3, 2, 1),
    layout::partSlider(C4, 2, 2),
    layout::partSlider(C5, 2, 3),
    layout::partSlider(C6, 2, 4),
    layout::partSlider(C7, 3, 0),
    layout::partSlider(C8, 3, 1),
    layout::partSlider(C9, 3, 2),
    layout::partSlider(C10, 3, 3),
    layout::partSlider(C12, 3, 4),
}};

// The tags of the circuit-part sliders that carry a parts label, in order.
inline constexpr std::array<int32_t, 19> PartsLabelTags = {R9, R10, R13, R21, VR5, VR6, VR7, VR8, C1, C2,
                                                           C3, C4, C5, C6, C7, C8, C9, C10, C12};

// The tag of each AmpHelpTexts entry; entries 12 and on go to the control and
// its parts label, the others to the control and its value edit.
inline constexpr std::array<int32_t, 31> AmpHelpTextTags = {
    Presence, Bass, Middle, Treble, Loudness1, Loudness2, Master, PpiVolume, Low, High, PTubeBias,
    DumpingFactor, R9, R10, R13, R21, VR5, VR6, VR7, VR8, C1, C2, C3, C4, C5, C6, C7, C8, C9, C10, C12};
inline constexpr std::size_t kFirstPartHelpText = 12;

} // namespace keltor
