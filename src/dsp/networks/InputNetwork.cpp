#include "dsp/networks/InputNetwork.h"

#include "dsp/networks/InputCapacitanceTaper.h"
#include "dsp/networks/LaneRounding.h"
#include "dsp/networks/StageGains.h"
#include "params/ChannelMode.h"

namespace keltor {

namespace {

// Source resistance seen by the grid: the input jack's resistor, doubled in
// Ch.High where the signal passes the second jack's resistor too.
constexpr double kSourceResistance = 34000.0;
constexpr double kChHighSourceResistance = 68000.0;
// The Low inputs pad the signal by half.
constexpr double kLowInputPad = 0.5;
// Resistance of the Jump network's jack resistors (the network's constants below
// are its nodal coefficients in units of this value).
constexpr double kJumpResistance = 68000.0;

} // namespace

Prewarp inputNetworkPrewarp(double fs) noexcept
{
    return prewarp(8000.0, fs);
}

std::array<double, 3> inputSectionLanes(double resistance, double capacitance, double gain, double pad,
                                        const Prewarp& warp) noexcept
{
    const double t = warp.t;
    const double d = warp.w * resistance * capacitance + t;
    return {-2.0 * t / d, -pad * gain * t / d, -pad * gain};
}

// H1(s) = g1*(66.75 + 95.875*R*Cb*s) / Da(s) into the Ch.1 grid and H2(s) = g2*62.5 / Da(s)
// into the Ch.2 grid, Da(s) = 71 + R*(66.75*Ca + 160.5*Cb)*s + 95.875*R^2*Ca*Cb*s^2, each
// normalised by 71; the lanes are their plain bilinear images in the integrator form
// (the Ch.1 output has a tap on s1 because its numerator keeps a constant term).
std::array<double, 8> jumpInputLanes(double rotation, double gain1, double gain2, const Prewarp& warp) noexcept
{
    const double ca = InputCapacitanceJumpA.lookup(rotation);
    const double cb = InputCapacitanceJumpB.lookup(rotation);
    const double r = kJumpResistance;
    const double a1 = r * (66.75 * ca + 160.5 * cb) / 71.0;
    const double a2 = 95.875 * r * r * ca * cb / 71.0;
    const double n0 = 66.75 / 71.0;
    const double n1 = 95.875 * r * cb / 71.0;
    const double m0 = 62.5 / 71.0;
    const double w = warp.w;
    const double t = warp.t;
    const double d = a2 * w * w + a1 * w * t + t * t;
    return {
        -2.0 * t * a1 * w / d,
        2.0 * t / (a1 * w),
        gain1 * (n0 * t * t - n1 * w * t) / d,
        -gain1 * n1 / a1,
        -gain1 * n0,
        gain2 * m0 * t * t / d,
        0.0,
        -gain2 * m0,
    };
}

template <typename T>
InputNetworkDesign<T> designInputNetwork(int32_t mode, const InputNetworkParts& parts, double fs) noexcept
{
    InputNetworkDesign<T> design{};
    if (mode < 0 || mode > static_cast<int32_t>(ChannelMode::ChHigh)) {
        return design;
    }
    const auto channelMode = static_cast<ChannelMode>(mode);
    const double rotation = parts.loudness1Rotation;
    const double ch1Plate = channelMode == ChannelMode::ChHigh ? parts.r8 : parts.r7;
    const double gain1 = relativeFirstStageGain(ch1Plate, parts.r1);
    const double gain2 = relativeFirstStageGain(parts.r7, parts.r2);
    const Prewarp warp = inputNetworkPrewarp(fs);
    design.designed = true;
    design.inputGain1 = static_cast<T>(gain1);
    design.inputGain2 = static_cast<T>(gain2);

    const auto ch1 = [&](double resistance, double pad) {
        design.writesSection[0] = true;
        design.sections[0] = roundedLanes<T>(
            inputSectionLanes(resistance, InputCapacitanceCh1.lookup(rotation), gain1, pad, warp));
    };
    const auto ch2 = [&](double pad) {
        design.writesSection[1] = true;
        design.sections[1] = roundedLanes<T>(
            inputSectionLanes(kSourceResistance, InputCapacitanceCh2.lookup(rotation), gain2, pad, warp));
    };
    switch (channelMode) {
    case ChannelMode::Ch1High:
        ch1(kSourceResistance, 1.0);
        break;
    case ChannelMode::Ch1Low:
        ch1(kSourceResistance, kLowInputPad);
        break;
    case ChannelMode::Ch2High:
    case ChannelMode::Cascade:
        ch2(1.0);
        break;
    case ChannelMode::Ch2Low:
        ch2(kLowInputPad);
        break;
    case ChannelMode::Parallel:
        ch1(kSourceResistance, 1.0);
        ch2(1.0);
        break;
    case ChannelMode::ChHigh:
        ch1(kChHighSourceResistance, 1.0);
        break;
    case ChannelMode::Jump: {
        design.writesJumpBank = true;
        design.jumpLanes = roundedLanes<T>(jumpInputLanes(rotation, gain1, gain2, warp));
        break;
    }
    case ChannelMode::ChLow:
        break;
    }
    return design;
}

template InputNetworkDesign<float> designInputNetwork<float>(int32_t, const InputNetworkParts&, double) noexcept;
template InputNetworkDesign<double> designInputNetwork<double>(int32_t, const InputNetworkParts&, double) noexcept;

} // namespace keltor
