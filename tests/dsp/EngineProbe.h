// Test support: an effect that records the engine's calls, an engine that exposes its
// internals to the tests, and a harness that drives an engine the way the processor does
// (values stored in place, then pushed; clears; one block at a time).
#pragma once

#include "dsp/engine/CKeltorDSP.h"
#include "dsp/engine/EngineFlags.h"
#include "dsp/core/FxFlags.h"
#include "dsp/engine/RunFlags.h"
#include "dsp/engine/ScanInputSilence.h"
#include "params/ParameterIds.h"
#include "params/ParameterTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace keltor::test {

enum class FxOp {
    Settle,
    SnapParameter,
    SetParameter,
    SetSampleRate,
    SetDomainFilters,
    ProcessPre,
    ProcessMain,
    ProcessPost,
    ClearState,
    SnapAll,
};

struct FxCall {
    FxOp op;
    int32_t first;  // index, domain or sample count
    int32_t second; // domain, or -1
    bool glidesLand = false; // the engine's glidesLandBeforeNextSample at the call
};

// Records every call into storage reserved up front (so recording never allocates).
template <typename T>
class ProbeEffect : public CFX<T> {
public:
    static constexpr std::size_t kCapacity = 1 << 16;

    ProbeEffect(const ParameterPointerVector& pointers, const RatePointers& rates) : CFX<T>(pointers, rates)
    {
        calls.reserve(kCapacity);
        this->flags = FxFlags::PreActive | FxFlags::PostActive;
    }

    void settle() noexcept override { record(FxOp::Settle, -1, -1); }
    void snapParameter(int32_t index, int32_t domain) noexcept override
    {
        record(FxOp::SnapParameter, index, domain);
    }
    void setParameter(int32_t index, int32_t domain) noexcept override { record(FxOp::SetParameter, index, domain); }
    void setSampleRate(int32_t domain) noexcept override
    {
        record(FxOp::SetSampleRate, domain, -1);
        if (domain == MainDomain) {
            this->holds[MainDomain].hold = mainHold;
            this->holds[MainDomain].counter = 0;
        }
    }
    void setDomainFilters(int32_t domain) noexcept override { record(FxOp::SetDomainFilters, domain, -1); }
    void processPre(T* buffer, int32_t count) noexcept override { record(FxOp::ProcessPre, count, -1); }
    void processMain(T* buffer, int32_t count) noexcept override
    {
        record(FxOp::ProcessMain, count, -1);
        if (overloadOnMain) {
            this->flags |= FxFlags::Overload;
        }
    }
    void processPost(T* buffer, int32_t count) noexcept override { record(FxOp::ProcessPost, count, -1); }
    void clearState(int32_t domain) noexcept override { record(FxOp::ClearState, domain, -1); }
    void snapAll(int32_t domain) noexcept override { record(FxOp::SnapAll, domain, -1); }

    std::size_t count(FxOp op, int32_t first = -1, int32_t second = -1) const
    {
        return static_cast<std::size_t>(std::count_if(calls.begin(), calls.end(), [&](const FxCall& call) {
            return call.op == op && (first == -1 || call.first == first) && (second == -1 || call.second == second);
        }));
    }
    // Position of the first matching call, or calls.size().
    std::size_t indexOf(FxOp op, int32_t first = -1, int32_t second = -1) const
    {
        const auto found = std::find_if(calls.begin(), calls.end(), [&](const FxCall& call) {
            return call.op == op && (first == -1 || call.first == first) && (second == -1 || call.second == second);
        });
        return static_cast<std::size_t>(found - calls.begin());
    }

    std::vector<FxCall> calls;
    int32_t mainHold = 0;
    bool overloadOnMain = false;

private:
    void record(FxOp op, int32_t first, int32_t second) noexcept
    {
        if (calls.size() < kCapacity) {
            calls.push_back({op, first, second, this->glidesLandBeforeNextSample});
        }
    }
};

// The engine with its internals public; optionally with a ProbeEffect in the amplifier's slot.
template <typename T>
class EngineProbe : public CKeltorDSP<T> {
    using Base = CDSP<T>;

public:
    EngineProbe(const double* parameterValues, const double* settingValues, bool withProbeEffect)
        : CKeltorDSP<T>(parameterValues, settingValues),
          probe(makeParameterPointerVector(parameterValues),
                RatePointers{&this->domainRates[PreDomain].requested, &this->domainRates[MainDomain].requested,
                             &this->domainRates[PostDomain].requested})
    {
        if (withProbeEffect) {
            this->useEffect(probe);
        }
    }

    // With cabinetPassesThrough the cabinet stage hands its block and idle flag on
    // untouched (the resamplers keep their cabinet-on set-up).
    bool processCabinet(T* buffer, int32_t count, bool idleIn) noexcept override
    {
        return cabinetPassesThrough ? idleIn : CKeltorDSP<T>::processCabinet(buffer, count, idleIn);
    }

    using Base::amplifier;
    using Base::cabinet;
    using Base::changeFade;
    using Base::domainRates;
    using Base::effect;
    using Base::engineFlags;
    using Base::levelRamp;
    using Base::noiseGate;
    using Base::outputUpsampler;
    using Base::oversampledBuffer;
    using Base::oversamplingFactor;
    using Base::room;
    using Base::stereoSpread;
    using Base::structuralSettings;
    using Base::downsampler;
    using Base::upsampler;

    ProbeEffect<T> probe;
    bool cabinetPassesThrough = false;
};

// Drives an engine as the processor does: ParameterValues and SettingValues owned here,
// filled with the table defaults; a changed value is stored, then pushed.
template <typename T>
class EngineHarness {
public:
    explicit EngineHarness(bool withProbeEffect = false)
        : values(defaultValues()), engine(values.data(), values.data() + kFirstSettingId, withProbeEffect)
    {
        for (int32_t id = Bypass; id < kParameterCount; ++id) {
            engine.applyParameter(id);
        }
    }

    // Leaves the engine's own path alone in the chain: the noise gate, the room and the
    // stereo spread switched off, the cabinet passing its block through. Together with
    // the probe effect, what remains is the input stage, the resamplers, the host-rate
    // filters, the output level and the change fade.
    void isolateEnginePath() noexcept
    {
        set(GateType, 0.0);
        set(Ambience, 0.0);
        set(Stereoizer, 0.0);
        engine.cabinetPassesThrough = true;
    }

    // setupProcessing and setActive(true): the rate, a clear, the buffers, a clear.
    void setUp(int32_t rate, int32_t maxBlock)
    {
        engine.setSampleRate(rate);
        clear();
        engine.allocateBuffers(maxBlock);
        clear();
    }

    // Pending changes applied, every stage cleared, the tails gone.
    void clear() noexcept
    {
        engine.applyPendingChanges();
        engine.resetStageStates();
        runFlags |= RunFlags::ChainIdle;
    }

    void set(int32_t id, double value) noexcept
    {
        if (values[static_cast<std::size_t>(id)] != value) {
            values[static_cast<std::size_t>(id)] = value;
            engine.applyParameter(id);
        }
    }

    double value(int32_t id) const noexcept { return values[static_cast<std::size_t>(id)]; }

    // One host block: in1 may be null for mono input, out1 null for mono output.
    void runBlock(const T* in0, const T* in1, T* out0, T* out1, int32_t count, uint64_t hostSilence = 0) noexcept
    {
        const bool stereoInput = in1 != nullptr;
        const bool stereoOutput = out1 != nullptr;
        const std::array<const T*, 2> inputs{in0, stereoInput ? in1 : in0};
        const std::array<T*, 2> outputs{out0, stereoOutput ? out1 : out0};
        runFlags = (runFlags & RunFlags::ChainIdle) | (hostSilence & RunFlags::Channel0Silent);
        if (!stereoInput || (hostSilence & RunFlags::Channel1Silent) != 0) {
            runFlags |= RunFlags::Channel1Silent;
        }
        const int32_t source =
            stereoInput ? engine.structuralSettings[StructuralSlot::InputSource].appliedIndex() : 0;
        scanInputSilence(&runFlags, inputs.data(), count, source);

        if (engine.appliedSetting(StructuralSlot::Bypass) != 0.0) {
            std::copy(in0, in0 + count, out0);
            if (stereoOutput) {
                std::copy(inputs[1], inputs[1] + count, out1);
                engine.fadeChangeStereo(outputs.data(), count);
            } else {
                engine.fadeChangeMono(outputs.data(), count);
            }
            engine.flushStages();
            return;
        }
        constexpr uint64_t allSilent = RunFlags::InputSilent | RunFlags::ChainIdle;
        if ((runFlags & allSilent) == allSilent) {
            std::fill(out0, out0 + count, T(0));
            if (stereoOutput) {
                std::fill(out1, out1 + count, T(0));
            }
            engine.skipSilentBlock(count);
            return;
        }
        engine.processInput(out0, inputs.data(), count, stereoInput);
        engine.processChain(out0, count, &runFlags);
        engine.processOutput(outputs.data(), count, stereoOutput, &runFlags);
    }

    // A mono block in, a mono block out.
    std::vector<T> runMono(const std::vector<T>& input, uint64_t hostSilence = 0)
    {
        std::vector<T> output(input.size());
        runBlock(input.data(), nullptr, output.data(), nullptr, static_cast<int32_t>(input.size()), hostSilence);
        return output;
    }

    std::array<double, kParameterCount> values;
    EngineProbe<T> engine;
    uint64_t runFlags = 0;

private:
    static std::array<double, kParameterCount> defaultValues() noexcept
    {
        std::array<double, kParameterCount> defaults{};
        for (int32_t id = Bypass; id < kParameterCount; ++id) {
            defaults[static_cast<std::size_t>(id)] = ParameterTable[static_cast<std::size_t>(id)].defaultValue;
        }
        defaults[Language] = 0.0;
        return defaults;
    }
};

using SampleTypes = ::testing::Types<float, double>;

template <typename T>
std::vector<T> constantBlock(std::size_t count, T value)
{
    return std::vector<T>(count, value);
}

// Tolerance for comparing a ramp computed in T with the same ramp computed exactly.
template <typename T>
constexpr double rampTolerance() noexcept
{
    return sizeof(T) == sizeof(float) ? 2e-5 : 1e-12;
}

} // namespace keltor::test
