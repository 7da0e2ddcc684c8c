// Golden renders: the built bundle, driven as a DAW drives it, renders a guitar-like
// signal for a table of cases, and a 64-bit FNV-1a checksum of the raw output samples
// must equal the one recorded for the case. Every case sets its parameters through a
// full component state before activation and plays signal from the first sample to the
// last; knob automation of non-structural parameters arrives as points of the blocks'
// queues. The cases with discrete changes (factory presets, Ch.Mode, the circuit parts,
// Up Sampling, Input Source, SRC Phase, Bypass) send them as points while knobs turn, so
// the change fade, the held-back knob values and the rebuild are part of the output.
//
// The expected checksums were printed by this test itself:
//   KELTOR_GOLDEN_PRINT=1 build/tests/golden/keltor_golden_tests | grep '^GOLDEN ' | cut -c8-
// (KELTOR_GOLDEN_BUNDLE=/path/to/Keltor.vst3 renders another build of the bundle).
// Regenerate the table only when a change is meant to alter the output, and say so in
// the commit; an optimisation must leave every checksum as it is. The checksums hold for
// one kind of machine: FFTW picks its SIMD kernels by the CPU it runs on, which may move
// the last bits of the convolvers' output on another processor; on a CPU of another kind
// (kRecordedCpuKind) the cases are skipped with a message.
#include "BundleProcessor.h"
#include "GuitarSignal.h"

#include "host/BundleModule.h"
#include "host/ProcessBlock.h"
#include "params/FactoryPresets.h"
#include "params/ParameterConversion.h"
#include "params/ParameterIds.h"
#include "params/ParameterTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace keltor::test {
namespace {

using namespace Steinberg;

struct Knob {
    int32_t id;
    double plain;
};

// A knob turned linearly from `from` to `to` over the whole render.
struct Ramp {
    int32_t id;
    double from;
    double to;
};

// A discrete change: a point at the sample nearest `second`. `id` is a parameter id, or
// kFactoryPresetParamId with the preset's number as `plain`.
struct Change {
    double second;
    uint32_t id;
    double plain;
};

// Block size 0: the varying pattern kVaryingBlocks, repeated.
constexpr std::array<int32_t, 9> kVaryingBlocks = {1, 17, 64, 333, 1000, 7, 4096, 128, 2};
constexpr int32_t kMaxBlock = 4096;

struct GoldenCase {
    std::string name;
    std::vector<Knob> settings {};
    std::vector<Ramp> ramps {};
    std::vector<Change> changes {};
    int32_t preset = 0; // 1..7: the factory preset's row instead of the defaults
    double rate = 48000.0;
    int32_t block = 256;
    // The largest block announced at set-up (0: kMaxBlock). Announcing short blocks makes
    // the convolvers run their direct form instead of the FFT.
    int32_t maxBlock = 0;
    bool doubleSamples = false;
    bool stereoInput = true;
    bool stereoOutput = true;
    double seconds = 2.0;
};

struct GoldenChecksum {
    std::string_view name;
    uint64_t checksum;
};

// Printed from the bundle built at the start of the speed work; see the top of the file.
constexpr GoldenChecksum kGoldenChecksums[] = {
    {"Defaults", 0x1BAA12387A43714EULL},
    {"ChMode0", 0xD8DDEC28B9F66837ULL},
    {"ChMode1", 0x23F2A104A5C377C8ULL},
    {"ChMode2", 0x27FE25D2096C72A2ULL},
    {"ChMode3", 0xB83980E5A043F918ULL},
    {"ChMode4", 0xD70B173A1BE8F5F2ULL},
    {"ChMode5", 0x2859F24313350AC4ULL},
    {"ChMode6", 0x4ECD15EA5D68B5A5ULL},
    {"ChMode7", 0x7322303D0764C1F0ULL},
    {"ChMode8", 0x0FA506E6D9F0E2AFULL},
    {"FactoryPreset1", 0x1BAA12387A43714EULL},
    {"FactoryPreset2", 0x39B822DC7EBE0A85ULL},
    {"FactoryPreset3", 0x77B86F71BB75BD8BULL},
    {"FactoryPreset4", 0x32533C6F3F554249ULL},
    {"FactoryPreset5", 0x9A2DD51A7C1DF2A6ULL},
    {"FactoryPreset6", 0xAB244F3457E77DAAULL},
    {"FactoryPreset7", 0x55A0D6FEBFE2C86EULL},
    {"ParallelPartsR1R2C2", 0x0B9537F1AC61FB87ULL},
    {"CascadePartsR17R20R11", 0xC9310B3B93A2A5BFULL},
    {"LowFeedbackWideVR8", 0x539DE5211B551893ULL},
    {"BoostColdBias", 0x2D6556306B3DDA20ULL},
    {"HotBiasPresenceType", 0x5BFE1BDCE602D21CULL},
    {"AttenuatorDamping", 0xF8CB5AF2A757D93BULL},
    {"AttenuatorLowDamping", 0xA058A74348E286D3ULL},
    {"ToneExtremes", 0xBBB42EAE9086EAB0ULL},
    {"PowerTubeSaturationChLow", 0xCE16CFEA00B1ADC6ULL},
    {"HotInputChHigh", 0xA79F2F3B2B92B06AULL},
    {"HotInputJump", 0xD3B8A515CCD91A2EULL},
    {"TrimsAndCaps", 0xE6C109E3D098D0B8ULL},
    {"OutputLevel", 0x015D526DCDA46E7CULL},
    {"UpSampling0", 0x681C8444CEAAFB28ULL},
    {"UpSampling1", 0xC2E38318BCD82317ULL},
    {"UpSampling3", 0x809004CEED9877B4ULL},
    {"UpSampling3At44k", 0x216ED3DA218933D5ULL},
    {"SrcPhase1", 0x68D2661D321B97B5ULL},
    {"SrcPhase1At44k", 0x6547958E1CF7A5BCULL},
    {"SrcPhase1UpSampling3", 0x4D640675F4A30C86ULL},
    {"GateThresholdHigh", 0xC2CF0D234BD621ACULL},
    {"AmbienceOff", 0xB142F5E8D0469D2EULL},
    {"AmbienceFull", 0xA1F0527E9A2DF496ULL},
    {"InputSource1", 0x27D2BF48BB0F9738ULL},
    {"InputSource2", 0xA6EE7D007BB8908EULL},
    {"InputSource3", 0xC60AECF6595C2842ULL},
    {"AutomationTone", 0x07A88D8AD95E8B3AULL},
    {"AutomationToneVaryingBlocks", 0x4F79D1B4E3865C8EULL},
    {"AutomationToneDouble", 0xE8FA61BC76FFF63BULL},
    {"AutomationToneCascade", 0x885A5F812884BCD7ULL},
    {"AutomationLevels", 0x66B493FDE938813CULL},
    {"AutomationPartsCh2", 0x5F1FAFE6867FDA5EULL},
    {"Rate44k", 0xC9FBD285A19596DEULL},
    {"Rate96k", 0xCBD9D326DEC41ED2ULL},
    {"Rate96kUpSampling3", 0xDDB2631F2589263CULL},
    {"Rate192k", 0x91BB53937F05844EULL},
    {"Rate192kUpSampling3ChHigh", 0x16698D9B540E1A3FULL},
    {"Rate44kChMode6", 0x5EDE6D45B67C8C5BULL},
    {"Block1", 0xD70BFBC73F040EAEULL},
    {"Block64", 0x773F1A6016826DA3ULL},
    {"Block1000", 0xB5829D8B12B2CE3EULL},
    {"Block4096", 0x900BB80903A49C77ULL},
    {"BlockVarying", 0xCC234E65FA73D2D9ULL},
    {"BlockVaryingUpSampling3At44k", 0x3D18C7D38B30B02EULL},
    {"Double", 0x0202503FF12BB1D0ULL},
    {"DoubleChMode7", 0xAEA4A10741CD1B41ULL},
    {"DoubleRate96kBlock64", 0xF9A4693987E822BCULL},
    {"MonoInMonoOut", 0xA24FA8814CBCC825ULL},
    {"MonoInStereoOut", 0x1BAA12387A43714EULL},
    {"StereoInMonoOut", 0xA24FA8814CBCC825ULL},
    {"DoubleMonoChMode1", 0x3801C4E37422DD74ULL},
    {"DirectFormBlock64", 0x38F171E4242208F9ULL},
    {"DirectFormBlock32At44k", 0x8C69A30CBB00C77BULL},
    {"DirectFormBlock48Double", 0xAE786F5DA3A0033EULL},
    {"DirectFormBlock16UpSampling3", 0x94358A89B585EAABULL},
    // Printed later, from the build whose structural changes switch at the bottom of the
    // change fade (the output around a change differs from the start of the speed work).
    {"ChangesPresetsModesParts", 0x0DF2156DF409F850ULL},
    {"ChangesPresetsModesPartsDouble", 0x0FA50C4D27559DACULL},
    {"ChangesSettings", 0x94592E859C78DF7BULL},
    {"ChangesSettingsAt44kDouble", 0x9B6B065286724F0EULL},
    {"ChangesInJump", 0x2AD3AB9AF32B1DD5ULL},
    {"ChangesHeldPartJumps", 0xAB44E99638D5C7E6ULL},
};

std::vector<GoldenCase> goldenCases()
{
    std::vector<GoldenCase> cases;
    cases.push_back({.name = "Defaults"});
    // LOUDNESS2 stands at 0 by default, which all but mutes the modes that use it.
    for (int32_t mode = 0; mode < 9; ++mode) {
        cases.push_back({.name = "ChMode" + std::to_string(mode), .settings = {{ChMode, double(mode)}, {Loudness2, 6.5}}});
    }
    for (int32_t preset = 1; preset <= 7; ++preset) {
        cases.push_back({.name = "FactoryPreset" + std::to_string(preset), .preset = preset});
    }
    // Parts and knobs away from their defaults.
    cases.push_back({.name = "ParallelPartsR1R2C2", .settings = {{ChMode, 5}, {R1, 8}, {R2, 1}, {C2, 0}, {C5, 9}}});
    cases.push_back({.name = "CascadePartsR17R20R11", .settings = {{ChMode, 6}, {Loudness2, 6}, {R17, 9}, {R20, 2}, {R11, 7.5}}});
    cases.push_back({.name = "LowFeedbackWideVR8", .settings = {{R21, 1}, {VR8, 9.5}, {R18, 2}}});
    cases.push_back({.name = "BoostColdBias", .settings = {{Boost, 15}, {PTubeBias, -45}, {ChMode, 7}}});
    cases.push_back({.name = "HotBiasPresenceType", .settings = {{PTubeBias, -22}, {PresenceType, 1}, {BypassMaster, 0}}});
    cases.push_back({.name = "AttenuatorDamping", .settings = {{Attenuator, 0}, {DumpingFactor, 10}, {ChMode, 2}, {Loudness2, 8}}});
    cases.push_back({.name = "AttenuatorLowDamping", .settings = {{Attenuator, 4}, {DumpingFactor, 0}, {ChMode, 0}}});
    cases.push_back({.name = "ToneExtremes", .settings = {{Bass, 10}, {Middle, 0}, {Treble, 10}, {Presence, 10}, {Master, 3}}});
    cases.push_back({.name = "PowerTubeSaturationChLow", .settings = {{ChMode, 8}, {Input, 12}, {Loudness1, 10}, {Loudness2, 10}, {Master, 10}}});
    cases.push_back({.name = "HotInputChHigh", .settings = {{ChMode, 7}, {Input, 15}, {Loudness2, 10}}});
    cases.push_back({.name = "HotInputJump", .settings = {{ChMode, 4}, {Input, 15}, {Loudness2, 9}}});
    cases.push_back({.name = "TrimsAndCaps", .settings = {{R7, 3}, {R9, 2}, {R12, 9}, {R22, 2}, {R44, 1}, {VR5, 1}, {VR6, 9}, {C9, 1}, {C16, 10}}});
    cases.push_back({.name = "OutputLevel", .settings = {{Output, -12}, {Input, 6}}});
    // Up Sampling and the resamplers' phase.
    for (int32_t upSampling : {0, 1, 3}) {
        cases.push_back({.name = "UpSampling" + std::to_string(upSampling), .settings = {{UpSampling, double(upSampling)}}});
    }
    cases.push_back({.name = "UpSampling3At44k", .settings = {{UpSampling, 3}}, .rate = 44100.0});
    cases.push_back({.name = "SrcPhase1", .settings = {{SrcPhase, 1}}});
    cases.push_back({.name = "SrcPhase1At44k", .settings = {{SrcPhase, 1}}, .rate = 44100.0});
    cases.push_back({.name = "SrcPhase1UpSampling3", .settings = {{SrcPhase, 1}, {UpSampling, 3}}});
    // Short blocks announced as the largest: the cabinet's and resamplers' direct forms.
    cases.push_back({.name = "DirectFormBlock64", .block = 64, .maxBlock = 64});
    cases.push_back({.name = "DirectFormBlock32At44k", .rate = 44100.0, .block = 32, .maxBlock = 32});
    cases.push_back({.name = "DirectFormBlock48Double", .block = 48, .maxBlock = 48, .doubleSamples = true});
    cases.push_back({.name = "DirectFormBlock16UpSampling3", .settings = {{UpSampling, 3}}, .block = 16, .maxBlock = 16});
    // Stages after the amplifier, and the input source.
    cases.push_back({.name = "GateThresholdHigh", .settings = {{GateThreshold, -80}}});
    cases.push_back({.name = "AmbienceOff", .settings = {{Ambience, 0}}});
    cases.push_back({.name = "AmbienceFull", .settings = {{Ambience, 10}}});
    for (int32_t source : {1, 2, 3}) {
        cases.push_back({.name = "InputSource" + std::to_string(source), .settings = {{InputSource, double(source)}}});
    }
    // Knob automation.
    const std::vector<Ramp> toneRamps = {{Loudness1, 10, 3}, {Bass, 2, 9}, {Treble, 7, 1}, {Presence, 6, 10}, {Master, 10, 4}};
    cases.push_back({.name = "AutomationTone", .ramps = toneRamps, .block = 64});
    cases.push_back({.name = "AutomationToneVaryingBlocks", .ramps = toneRamps, .block = 0});
    cases.push_back({.name = "AutomationToneDouble", .ramps = toneRamps, .block = 1000, .doubleSamples = true});
    cases.push_back({.name = "AutomationToneCascade", .settings = {{ChMode, 6}, {Loudness2, 7}}, .ramps = toneRamps, .block = 256});
    cases.push_back({.name = "AutomationLevels", .ramps = {{Input, -6, 9}, {Output, 0, -10}, {Ambience, 2, 8}, {Middle, 4, 8}}, .block = 128});
    cases.push_back({.name = "AutomationPartsCh2", .settings = {{ChMode, 2}, {Loudness2, 7}}, .ramps = {{R7, 9, 2}, {C3, 6, 1}, {VR3, 10, 4}, {Boost, 0, 12}, {PTubeBias, -34.5, -45}}, .block = 512});
    // Host rates.
    cases.push_back({.name = "Rate44k", .rate = 44100.0});
    cases.push_back({.name = "Rate96k", .rate = 96000.0});
    cases.push_back({.name = "Rate96kUpSampling3", .settings = {{UpSampling, 3}}, .rate = 96000.0});
    cases.push_back({.name = "Rate192k", .rate = 192000.0, .seconds = 1.0});
    cases.push_back({.name = "Rate192kUpSampling3ChHigh", .settings = {{UpSampling, 3}, {ChMode, 7}}, .rate = 192000.0, .seconds = 1.0});
    cases.push_back({.name = "Rate44kChMode6", .settings = {{ChMode, 6}, {Loudness2, 5}}, .rate = 44100.0});
    // Block sizes.
    cases.push_back({.name = "Block1", .block = 1, .seconds = 1.0});
    cases.push_back({.name = "Block64", .block = 64});
    cases.push_back({.name = "Block1000", .block = 1000});
    cases.push_back({.name = "Block4096", .block = 4096});
    cases.push_back({.name = "BlockVarying", .block = 0});
    cases.push_back({.name = "BlockVaryingUpSampling3At44k", .settings = {{UpSampling, 3}}, .rate = 44100.0, .block = 0});
    // Sample types and bus layouts.
    cases.push_back({.name = "Double", .doubleSamples = true});
    cases.push_back({.name = "DoubleChMode7", .settings = {{ChMode, 7}}, .doubleSamples = true});
    cases.push_back({.name = "DoubleRate96kBlock64", .rate = 96000.0, .block = 64, .doubleSamples = true});
    cases.push_back({.name = "MonoInMonoOut", .stereoInput = false, .stereoOutput = false});
    cases.push_back({.name = "MonoInStereoOut", .stereoInput = false});
    cases.push_back({.name = "StereoInMonoOut", .stereoOutput = false});
    // Discrete changes while the knobs turn: each waits for the change fade, and the ones
    // that touch the circuit rebuild it.
    const auto circuitParts = [](double second, double plain) {
        std::vector<Change> parts;
        for (int32_t id : {R1, R2, R11, R17, R20, R21, R18, VR8, R9, C3, VR3}) {
            parts.push_back({second, static_cast<uint32_t>(id), plain});
        }
        return parts;
    };
    std::vector<Change> presetsAndModes = {{0.3, kFactoryPresetParamId, 3}, {0.8, ChMode, 4}, {1.3, kFactoryPresetParamId, 5},
                                           {1.8, ChMode, 6}, {2.6, ChMode, 0}, {3.1, kFactoryPresetParamId, 7}};
    for (const Change& part : circuitParts(2.2, 8.5)) {
        presetsAndModes.push_back(part);
    }
    const std::vector<Change> settingsChanges = {{0.3, UpSampling, 3},     {0.7, InputSource, 2}, {1.1, UpSampling, 2},
                                                 {1.5, SrcPhase, 1},       {1.9, kFactoryPresetParamId, 4},
                                                 {2.3, Bypass, 1},         {2.5, Bypass, 0},      {2.9, UpSampling, 1},
                                                 {3.2, ChMode, 4},         {3.2, UpSampling, 3}};
    const std::vector<Ramp> jumpRamps = {{Loudness1, 2, 10}, {Loudness2, 9, 3}, {Bass, 8, 2}, {Presence, 3, 9}};
    cases.push_back({.name = "ChangesPresetsModesParts", .ramps = toneRamps, .changes = presetsAndModes, .block = 64, .seconds = 3.5});
    cases.push_back({.name = "ChangesPresetsModesPartsDouble", .ramps = toneRamps, .changes = presetsAndModes, .block = 0, .doubleSamples = true, .seconds = 3.5});
    cases.push_back({.name = "ChangesSettings", .ramps = toneRamps, .changes = settingsChanges, .block = 64, .seconds = 3.5});
    cases.push_back({.name = "ChangesSettingsAt44kDouble", .ramps = toneRamps, .changes = settingsChanges, .rate = 44100.0, .block = 128, .doubleSamples = true, .seconds = 3.5});
    cases.push_back({.name = "ChangesInJump", .settings = {{ChMode, 4}}, .ramps = jumpRamps,
                     .changes = {{0.4, InputSource, 1}, {0.9, R9, 1}, {0.9, VR3, 9}, {1.4, UpSampling, 2}, {1.9, InputSource, 0}},
                     .block = 256, .seconds = 2.5});
    // Large part jumps without up-sampling, where the volume networks' poles sit nearest
    // z = -1: held back behind changes without a rebuild, then behind one with a rebuild.
    cases.push_back({.name = "ChangesHeldPartJumps", .settings = {{ChMode, 2}, {Loudness2, 5}, {UpSampling, 0}},
                     .changes = {{0.5, InputSource, 1}, {0.503, VR4, 0}, {0.9, InputSource, 0}, {0.903, R9, 0},
                                 {1.3, InputSource, 2}, {1.303, VR4, 10}, {1.303, R9, 8}, {1.303, R1, 3}},
                     .rate = 44100.0, .block = 64, .seconds = 1.8});
    cases.push_back({.name = "DoubleMonoChMode1", .settings = {{ChMode, 1}}, .doubleSamples = true, .stereoInput = false, .stereoOutput = false});
    return cases;
}

StateItems stateItemsFor(const GoldenCase& c)
{
    StateItems items = defaultStateItems(0.0);
    if (c.preset > 0) {
        const FactoryPresetRow& row = FactoryPresetTable[static_cast<std::size_t>(c.preset)];
        for (std::size_t id = 1; id < row.size(); ++id) {
            items[id] = row[id];
        }
    }
    for (const Knob& knob : c.settings) {
        items[static_cast<std::size_t>(knob.id)] = knob.plain;
    }
    for (const Ramp& ramp : c.ramps) {
        items[static_cast<std::size_t>(ramp.id)] = ramp.from;
    }
    return items;
}

void fnv1a(uint64_t& hash, const void* data, std::size_t bytes)
{
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < bytes; ++i) {
        hash = (hash ^ p[i]) * 0x100000001B3ULL;
    }
}

const char* bundlePath()
{
    const char* overridden = std::getenv("KELTOR_GOLDEN_BUNDLE");
    return overridden != nullptr && *overridden != '\0' ? overridden : KELTOR_BUNDLE_PATH;
}

class GoldenRenderTest : public ::testing::TestWithParam<GoldenCase> {
protected:
    void SetUp() override
    {
        std::string error;
        module = host::BundleModule::load(bundlePath(), error);
        ASSERT_TRUE(module) << error;
    }

    // Renders the case and returns the checksum of its output: channel after channel,
    // each over the whole render.
    template <typename T>
    uint64_t render(const GoldenCase& c)
    {
        BundleProcessor plugin(*module);
        const StateItems items = stateItemsFor(c);
        EXPECT_EQ(plugin.loadState(encodeState(items)), kResultOk);
        // The plug-in took every setting the case asks for.
        const StateItems held = plugin.stateItems();
        for (int32_t id = 1; id < kParameterCount; ++id) {
            if (isAvailable(id) && id != Language) {
                EXPECT_EQ(held[static_cast<std::size_t>(id)], items[static_cast<std::size_t>(id)]) << "id " << id;
            }
        }
        const int32_t inputs = c.stereoInput ? 2 : 1;
        const int32_t outputs = c.stereoOutput ? 2 : 1;
        const int32_t maxBlock = c.maxBlock > 0 ? c.maxBlock : kMaxBlock;
        const ProcessingSetUp setUp {c.rate, maxBlock, host::ProcessBlock<T>::symbolicSampleSize(),
                                     c.stereoInput ? Vst::SpeakerArr::kStereo : Vst::SpeakerArr::kMono,
                                     c.stereoOutput ? Vst::SpeakerArr::kStereo : Vst::SpeakerArr::kMono};
        EXPECT_EQ(plugin.prepare(setUp), kResultOk);

        host::ProcessBlock<T> block(inputs, outputs, maxBlock, c.rate);
        GuitarSignal signal(c.rate);
        const auto total = static_cast<int64_t>(std::llround(c.seconds * c.rate));
        std::vector<std::vector<T>> rendered(static_cast<std::size_t>(outputs));
        for (auto& channel : rendered) {
            channel.reserve(static_cast<std::size_t>(total));
        }
        std::size_t pattern = 0;
        for (int64_t done = 0; done < total;) {
            const int32_t wanted = c.block > 0 ? c.block : kVaryingBlocks[pattern++ % kVaryingBlocks.size()];
            const auto count = static_cast<int32_t>(std::min<int64_t>(wanted, total - done));
            for (int32_t i = 0; i < count; ++i) {
                const std::array<double, 2> sample = signal.next();
                for (int32_t channel = 0; channel < inputs; ++channel) {
                    const T value = static_cast<T>(sample[static_cast<std::size_t>(channel)]);
                    if (value == T(0)) {
                        ADD_FAILURE() << "the test signal has a silent sample at " << done + i;
                    }
                    block.input(channel)[i] = value;
                }
            }
            for (const Ramp& ramp : c.ramps) {
                for (int32_t offset : {0, count - 1}) {
                    const double where = static_cast<double>(done + offset) / static_cast<double>(total - 1);
                    const double plain = ramp.from + (ramp.to - ramp.from) * where;
                    const Vst::ParamValue value =
                        normalizedFromPlain(ParameterTable[static_cast<std::size_t>(ramp.id)], plain);
                    EXPECT_TRUE(block.inputChanges().addChange(static_cast<Vst::ParamID>(ramp.id), offset, value));
                    if (count == 1) {
                        break;
                    }
                }
            }
            for (const Change& change : c.changes) {
                const auto at = static_cast<int64_t>(std::llround(change.second * c.rate));
                if (at >= done && at < done + count) {
                    const Vst::ParamValue value =
                        change.id == kFactoryPresetParamId
                            ? change.plain / static_cast<double>(kFactoryProgramCount - 1)
                            : normalizedFromPlain(ParameterTable[static_cast<std::size_t>(change.id)], change.plain);
                    EXPECT_TRUE(block.inputChanges().addChange(change.id, static_cast<int32_t>(at - done), value));
                }
            }
            EXPECT_EQ(processBlock(plugin.processor(), block, count), kResultOk);
            for (int32_t channel = 0; channel < outputs; ++channel) {
                const T* out = block.output(channel);
                rendered[static_cast<std::size_t>(channel)].insert(rendered[static_cast<std::size_t>(channel)].end(),
                                                                   out, out + count);
            }
            done += count;
        }
        uint64_t hash = 0xCBF29CE484222325ULL;
        for (const auto& channel : rendered) {
            // Output that is silent or not finite is a broken case, not a golden one.
            EXPECT_TRUE(std::all_of(channel.begin(), channel.end(), [](T x) { return std::isfinite(x); }));
            EXPECT_TRUE(std::any_of(channel.begin(), channel.end(), [](T x) { return std::abs(x) > T(1e-3); }));
            fnv1a(hash, channel.data(), channel.size() * sizeof(T));
        }
        return hash;
    }

    std::unique_ptr<host::BundleModule> module;
};

// The instruction sets by which FFTW picks its kernels: the checksums hold where they are
// the ones the table was recorded on.
std::string fftKernelCpuKind()
{
    std::string kind;
    for (const auto& [name, present] : {std::pair {"avx", __builtin_cpu_supports("avx")},
                                        std::pair {"avx2", __builtin_cpu_supports("avx2")},
                                        std::pair {"fma", __builtin_cpu_supports("fma")},
                                        std::pair {"avx512f", __builtin_cpu_supports("avx512f")}}) {
        if (present) {
            kind += kind.empty() ? name : std::string(" ") + name;
        }
    }
    return kind;
}

constexpr const char* kRecordedCpuKind = "avx avx2 fma avx512f";

TEST_P(GoldenRenderTest, OutputMatchesRecordedChecksum)
{
    const GoldenCase& c = GetParam();
    const bool printing = std::getenv("KELTOR_GOLDEN_PRINT") != nullptr;
    if (!printing && fftKernelCpuKind() != kRecordedCpuKind) {
        GTEST_SKIP() << "checksums were recorded on a CPU with [" << kRecordedCpuKind << "], this one has ["
                     << fftKernelCpuKind() << "]: FFTW's kernels may round differently here; record the table"
                     << " on this kind of machine from the commit that recorded it";
    }
    const uint64_t checksum = c.doubleSamples ? render<double>(c) : render<float>(c);
    if (printing) {
        std::printf("GOLDEN     {\"%s\", 0x%016" PRIX64 "ULL},\n", c.name.c_str(), checksum);
        return;
    }
    const auto* expected = std::find_if(std::begin(kGoldenChecksums), std::end(kGoldenChecksums),
                                        [&](const GoldenChecksum& g) { return g.name == c.name; });
    ASSERT_NE(expected, std::end(kGoldenChecksums)) << "no recorded checksum for " << c.name;
    EXPECT_EQ(checksum, expected->checksum) << c.name << ": the output changed";
}

INSTANTIATE_TEST_SUITE_P(Cases, GoldenRenderTest, ::testing::ValuesIn(goldenCases()),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) { return info.param.name; });

// Every case has a distinct name, and the table records each case exactly once.
TEST(GoldenRenderTable, EveryCaseHasOneRecordedChecksum)
{
    const std::vector<GoldenCase> cases = goldenCases();
    EXPECT_EQ(cases.size(), std::size(kGoldenChecksums));
    for (const GoldenCase& c : cases) {
        EXPECT_EQ(std::count_if(std::begin(kGoldenChecksums), std::end(kGoldenChecksums),
                                [&](const GoldenChecksum& g) { return g.name == c.name; }),
                  1)
            << c.name;
    }
}

} // namespace
} // namespace keltor::test
