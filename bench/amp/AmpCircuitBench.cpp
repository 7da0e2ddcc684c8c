// Cost of the amplifier model's audio path and of a circuit rebuild.
//
// processMain: nanoseconds per oversampled sample, per channel mode, float and double;
// at rest, and with a knob turned every block so that the mode's networks always glide.
// processPost: nanoseconds per sample of the tone shelves and output gain, at rest and
// gliding.
// Rebuild: the circuit group pushed again and settle, from the constructor's operating
// point (the dearest start), at every main rate. The budget is one 64-sample block at
// 48 kHz, 1.33 ms.
#include "dsp/amp/C1987X.h"
#include "dsp/core/ParameterPointerVector.h"
#include "params/ParameterIds.h"
#include "params/ParameterTable.h"

#include <benchmark/benchmark.h>
#include <xmmintrin.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace keltor {
namespace {

constexpr std::array<int32_t, 10> kMainRates = {44100, 48000, 88200, 96000, 176400, 192000, 352800, 384000, 705600, 768000};

template <typename T>
class AmpBenchRig {
public:
    explicit AmpBenchRig(int32_t mainRate)
        : rates{48000, mainRate, 48000}, pointers(makeParameterPointerVector(values.data())),
          amp(pointers, RatePointers{&rates[0], &rates[1], &rates[2]})
    {
        for (int32_t id = 0; id < kAudioParameterCount; ++id) {
            values[static_cast<std::size_t>(id)] = ParameterTable[static_cast<std::size_t>(id)].defaultValue;
        }
        // Valve fields as the change handlers set them at the default parts, so that
        // every settling loop has a real operating point to find.
        for (TriodeStage<T>& stage : amp.triodeStages) {
            stage.biasFeedback = T(0.3);
            stage.gridSlope = T(1);
            stage.gridFloor = T(-30);
        }
        for (PhaseInverterHalf<T>& half : amp.phaseInverterHalves) {
            half.biasFeedback = T(0.8);
            half.gridSlope = T(1.5);
            half.gridLimit = {T(0.004), T(0.006), T(0.005), T(250), T(0.002)};
        }
        for (int32_t domain = PreDomain; domain <= PostDomain; ++domain) {
            for (int32_t id = kFirstAmpParameterId; id < kAudioParameterCount; ++id) {
                amp.setParameter(id, domain);
                amp.snapParameter(id, domain);
            }
            amp.setSampleRate(domain);
            amp.setDomainFilters(domain);
        }
        rebuild();
    }

    void rebuild() noexcept
    {
        for (const int32_t id : {ChMode, R1, R2, R11, R17, R20}) {
            amp.setParameter(id, AllDomains);
        }
        amp.settle();
    }

    void selectMode(int32_t mode) noexcept
    {
        values[ChMode] = mode;
        rebuild();
    }

    std::array<int32_t, 3> rates;
    std::array<double, kAudioParameterCount> values{};
    ParameterPointerVector pointers;
    C1987X<T> amp;
};

// The engine runs its chain with denormals flushed to zero; so do the benchmarks.
class FlushDenormals {
public:
    FlushDenormals() noexcept : saved(_mm_getcsr()) { _mm_setcsr(saved | 0x8040U); }
    ~FlushDenormals() { _mm_setcsr(saved); }
    FlushDenormals(const FlushDenormals&) = delete;
    FlushDenormals& operator=(const FlushDenormals&) = delete;

private:
    unsigned int saved;
};

// One block of a 220 Hz sine at amplitude 0.3.
template <typename T>
std::vector<T> sineBlock(int32_t blockSize, double rate)
{
    std::vector<T> input(static_cast<std::size_t>(blockSize));
    for (int32_t i = 0; i < blockSize; ++i) {
        input[static_cast<std::size_t>(i)] = static_cast<T>(0.3 * std::sin(2.0 * std::numbers::pi * 220.0 * i / rate));
    }
    return input;
}

// Items and the "ns/sample" counter for blocks of blockSize samples.
void countSamples(benchmark::State& state, int32_t blockSize)
{
    state.SetItemsProcessed(state.iterations() * blockSize);
    state.counters["ns/sample"] = benchmark::Counter(static_cast<double>(state.iterations() * blockSize),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// processMain on 512 samples of a 220 Hz sine at a 192 kHz main rate in the benchmark's
// channel mode, with `beforeBlock(rig)` called ahead of each block.
template <typename T, typename BeforeBlock>
void runProcessMain(benchmark::State& state, BeforeBlock beforeBlock)
{
    const FlushDenormals flush;
    AmpBenchRig<T> rig(192000);
    rig.selectMode(static_cast<int32_t>(state.range(0)));
    constexpr int32_t blockSize = 512;
    const std::vector<T> input = sineBlock<T>(blockSize, 192000.0);
    std::vector<T> block(blockSize);
    for (auto _ : state) {
        beforeBlock(rig);
        block = input;
        rig.amp.processMain(block.data(), blockSize);
        benchmark::DoNotOptimize(block.data());
        benchmark::ClobberMemory();
    }
    countSamples(state, blockSize);
}

template <typename T>
void processMainPerMode(benchmark::State& state)
{
    runProcessMain<T>(state, [](AmpBenchRig<T>&) noexcept {});
}

// The volume knob of each mode's own networks (VR3 for Ch.High and Ch.Low, VR4 else),
// turned by a step every block: the networks glide all the time, as they do while a user
// turns the knob.
template <typename T>
void processMainWhileTurning(benchmark::State& state)
{
    const int32_t knob = state.range(0) >= 7 ? VR3 : VR4;
    bool up = false;
    runProcessMain<T>(state, [knob, &up](AmpBenchRig<T>& rig) noexcept {
        up = !up;
        rig.values[static_cast<std::size_t>(knob)] = up ? 5.2 : 5.0;
        rig.amp.setParameter(knob, AllDomains);
    });
}

// processPost (the Low and High shelves, then the output gain) on 256-sample blocks at
// 48 kHz. range(0) = 0: everything at rest; 1: Low and High turned every block, so that
// the shelves glide over the first 96 samples of each block and rest for the others.
template <typename T>
void processPost(benchmark::State& state)
{
    const FlushDenormals flush;
    AmpBenchRig<T> rig(192000);
    rig.amp.snapAll(PostDomain);
    const bool turning = state.range(0) != 0;
    constexpr int32_t blockSize = 256;
    const std::vector<T> input = sineBlock<T>(blockSize, 48000.0);
    std::vector<T> block(blockSize);
    bool up = false;
    for (auto _ : state) {
        if (turning) {
            up = !up;
            rig.values[Low] = up ? 6.0 : 5.0;
            rig.values[High] = up ? 8.0 : 7.0;
            rig.amp.setParameter(Low, PostDomain);
            rig.amp.setParameter(High, PostDomain);
        }
        block = input;
        rig.amp.processPost(block.data(), blockSize);
        benchmark::DoNotOptimize(block.data());
        benchmark::ClobberMemory();
    }
    countSamples(state, blockSize);
}

template <typename T>
void circuitRebuild(benchmark::State& state)
{
    const FlushDenormals flush;
    AmpBenchRig<T> rig(static_cast<int32_t>(state.range(0)));
    rig.selectMode(static_cast<int32_t>(state.range(1)));
    const auto savedBias = rig.amp.savedBias;
    const T restA = rig.amp.phaseInverterHalves[0].biasRest;
    const T restB = rig.amp.phaseInverterHalves[1].biasRest;
    for (auto _ : state) {
        // Start every rebuild from far away: the constructor's operating point.
        rig.amp.savedBias = {{{T(-0.22347051), T(-0.22347051)}, {T(-0.27941654), T(-0.26310978)}}};
        rig.amp.phaseInverterHalves[0].biasRest = T(-0.0044693722);
        rig.amp.phaseInverterHalves[1].biasRest = T(-0.0043606591);
        rig.rebuild();
        benchmark::DoNotOptimize(rig.amp.savedBias);
    }
    benchmark::DoNotOptimize(savedBias);
    benchmark::DoNotOptimize(restA + restB);
}

template <typename T>
void mainRateSetUp(benchmark::State& state)
{
    const FlushDenormals flush;
    AmpBenchRig<T> rig(static_cast<int32_t>(state.range(0)));
    for (auto _ : state) {
        rig.amp.triodeStages[0].biasRest = T(-0.22347051);
        rig.amp.setSampleRate(MainDomain);
        benchmark::DoNotOptimize(rig.amp.triodeStages[0].biasShift);
    }
}

void modeArguments(benchmark::internal::Benchmark* b)
{
    for (int64_t mode = 0; mode < 9; ++mode) {
        b->Arg(mode);
    }
}

void rateArguments(benchmark::internal::Benchmark* b)
{
    for (const int32_t rate : kMainRates) {
        b->Args({rate, 0});
    }
    b->Args({48000, 4}); // Jump: its own curve set
}

void rateOnlyArguments(benchmark::internal::Benchmark* b)
{
    for (const int32_t rate : kMainRates) {
        b->Arg(rate);
    }
}

BENCHMARK_TEMPLATE(processMainPerMode, float)->Apply(modeArguments);
BENCHMARK_TEMPLATE(processMainPerMode, double)->Apply(modeArguments);
BENCHMARK_TEMPLATE(processMainWhileTurning, float)->Apply(modeArguments);
BENCHMARK_TEMPLATE(processMainWhileTurning, double)->Apply(modeArguments);
BENCHMARK_TEMPLATE(processPost, float)->ArgName("turning")->Arg(0)->Arg(1);
BENCHMARK_TEMPLATE(processPost, double)->ArgName("turning")->Arg(0)->Arg(1);
BENCHMARK_TEMPLATE(circuitRebuild, float)->Apply(rateArguments)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(circuitRebuild, double)->Apply(rateArguments)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(mainRateSetUp, float)->Apply(rateOnlyArguments)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(mainRateSetUp, double)->Apply(rateOnlyArguments)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace keltor

BENCHMARK_MAIN();
