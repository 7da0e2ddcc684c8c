// What the amplifier's change handlers write, as a snapshot: the coefficient targets of
// every network, the part-dependent fields of every valve stage, the clip, the loop
// scalars, the shelves, the gains. Comparing two snapshots tells which of them a
// parameter change reached.
#pragma once

#include "dsp/amp/C1987X.h"

#include <array>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace keltor {

enum Observable : uint64_t {
    InputSection1 = 1ULL << 0,
    InputSection2 = 1ULL << 1,
    JumpInput = 1ULL << 2,
    Ch1Volume = 1ULL << 3,
    JumpVolume = 1ULL << 4,
    Ch2Volume = 1ULL << 5,
    CascadeNetwork = 1ULL << 6,
    InterStage = 1ULL << 7,
    ChOutput = 1ULL << 8,
    ChLowInput = 1ULL << 9,
    ToneStack = 1ULL << 10,
    DriverClip = 1ULL << 11,
    Loop = 1ULL << 12,
    LoopScalars = 1ULL << 13,
    SpeakerLoad = 1ULL << 14,
    EnvelopeScale = 1ULL << 15,
    PpiNetworkA = 1ULL << 16,
    PpiNetworkB = 1ULL << 17,
    HalfA = 1ULL << 18,
    HalfB = 1ULL << 19,
    Stage1 = 1ULL << 20,
    Stage2 = 1ULL << 21,
    Stage3 = 1ULL << 22,
    Stage4 = 1ULL << 23,
    InputCurves = 1ULL << 24,
    LowShelf = 1ULL << 25,
    HighShelf = 1ULL << 26,
    BoostGain = 1ULL << 27,
    PowerValves = 1ULL << 28,
    RebuildPending = 1ULL << 29,
};

inline constexpr std::array<const char*, 30> kObservableNames = {
    "InputSection1", "InputSection2", "JumpInput",   "Ch1Volume",   "JumpVolume", "Ch2Volume",
    "CascadeNetwork", "InterStage",   "ChOutput",    "ChLowInput",  "ToneStack",  "DriverClip",
    "Loop",           "LoopScalars",  "SpeakerLoad", "EnvelopeScale", "PpiNetworkA", "PpiNetworkB",
    "HalfA",          "HalfB",        "Stage1",      "Stage2",      "Stage3",     "Stage4",
    "InputCurves",    "LowShelf",     "HighShelf",   "BoostGain",   "PowerValves", "RebuildPending"};

// Joins the names of the set bits in ascending bit order, separated by single spaces, so mask
// 0b101 gives "InputSection1 JumpInput". Bits 30 and above have no entry and are skipped. A mask
// with none of the named bits gives "(none)" rather than an empty string.
inline std::string observableNames(uint64_t mask)
{
    std::string names;
    for (std::size_t k = 0; k < kObservableNames.size(); ++k) {
        if ((mask & (1ULL << k)) != 0) {
            // A space goes before every name except the first.
            names += names.empty() ? "" : " ";
            names += kObservableNames[k];
        }
    }
    return names.empty() ? "(none)" : names;
}

template <typename T>
struct ModelObservables {
    // Each add appends its lanes in call order, so every snapshot built by this constructor has
    // the same length and layout. That is what lets changedFrom compare two snapshots position by
    // position. Adding, removing or reordering a call shifts every later position, but it does so
    // for both snapshots alike.
    explicit ModelObservables(const C1987X<T>& amp)
    {
        add(InputSection1, amp.inputSections[0].coefficients.target);
        add(InputSection2, amp.inputSections[1].coefficients.target);
        add(JumpInput, amp.jumpInputBank.coefficients.target);
        add(Ch1Volume, amp.ch1VolumeBank.coefficients.target);
        add(JumpVolume, amp.jumpVolumeBank.coefficients.target);
        add(Ch2Volume, amp.ch2VolumeBank.coefficients.target);
        add(CascadeNetwork, amp.cascadeBank.coefficients.target);
        add(InterStage, amp.interStageBank.coefficients.target);
        add(ChOutput, amp.chOutputBank.coefficients.target);
        add(ChLowInput, amp.chLowInputBank.coefficients.target);
        add(ToneStack, amp.toneStackBank.coefficients.target);
        // The clip's five scalars are packed into an array so add can tag each of them with
        // DriverClip.
        const SoftLimit<T>& clip = amp.toneStackDriverClip;
        add(DriverClip, std::array<T, 5>{clip.knee, clip.limit, clip.level, clip.curvature, clip.shift});
        add(Loop, amp.powerAmpLoopBank.coefficients.target);
        add(LoopScalars, std::array<T, 2>{amp.loopScalarA, amp.loopScalarB});
        add(SpeakerLoad, amp.speakerLoadBank.coefficients.target);
        add(EnvelopeScale, std::array<T, 1>{amp.envelopeScale});
        add(PpiNetworkA, amp.ppiBanks[0].coefficients.target);
        add(PpiNetworkB, amp.ppiBanks[1].coefficients.target);
        for (std::size_t k = 0; k < 2; ++k) {
            const PhaseInverterHalf<T>& half = amp.phaseInverterHalves[k];
            const SoftLimit<T>& limit = half.gridLimit;
            // Half 0 reports under HalfA and half 1 under HalfB; the seven fields are the half's
            // own two fields followed by its grid limit's five.
            add(k == 0 ? HalfA : HalfB, std::array<T, 7>{half.biasFeedback, half.gridSlope, limit.knee, limit.limit,
                                                         limit.level, limit.curvature, limit.shift});
        }
        const std::array<Observable, 4> stages = {Stage1, Stage2, Stage3, Stage4};
        for (std::size_t k = 0; k < 4; ++k) {
            const TriodeStage<T>& stage = amp.triodeStages[k];
            // Each stage gives its four scalar fields and then the three coupling targets, all
            // under that stage's own bit.
            add(stages[k], std::array<T, 7>{stage.resistanceB, stage.biasFeedback, stage.gridSlope, stage.gridFloor,
                                            stage.coupling.target[0], stage.coupling.target[1],
                                            stage.coupling.target[2]});
        }
        // Only the first two triode stages are read here. Their plate and grid thresholds go in
        // under the single InputCurves bit, so a change to any of the four arrays reports the same
        // flag.
        for (std::size_t k = 0; k < 2; ++k) {
            const TriodeStage<T>& stage = amp.triodeStages[k];
            add(InputCurves, stage.plateCurve.thresholds);
            add(InputCurves, stage.gridCurve.thresholds);
        }
        add(LowShelf, amp.shelfBanks.low.bank.target);
        add(HighShelf, amp.shelfBanks.high.bank.target);
        add(BoostGain, std::array<T, 1>{amp.boostRamp.target});
        add(PowerValves, amp.powerTubeStage.ramp.target);
        // The flag is converted to T so it fits in values: false becomes 0 and true becomes 1.
        add(RebuildPending, std::array<T, 1>{static_cast<T>(amp.rebuildRampPending)});
    }

    // The observables whose values differ between two snapshots.
    uint64_t changedFrom(const ModelObservables& before) const
    {
        // Each differing lane ORs in its owner's bit, and several lanes with the same owner set
        // that bit only once. Because the comparison is !=, a NaN lane counts as changed even when
        // both snapshots hold NaN.
        uint64_t mask = 0;
        for (std::size_t k = 0; k < values.size(); ++k) {
            if (values[k] != before.values[k]) {
                mask |= owners[k];
            }
        }
        return mask;
    }

    // values and owners are parallel: owners[k] is the Observable bit of values[k].
    std::vector<T> values;
    std::vector<uint64_t> owners;

private:
    // N comes from the array's size, so each call can pass a different number of lanes under one
    // owner.
    template <std::size_t N>
    void add(Observable owner, const std::array<T, N>& lanes)
    {
        for (const T v : lanes) {
            values.push_back(v);
            owners.push_back(owner);
        }
    }
};

} // namespace keltor
