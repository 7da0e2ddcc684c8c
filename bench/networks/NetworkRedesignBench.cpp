// Control-rate cost of the preamp network designers at each main-domain rate (the
// oversampled rate, or the host rate with oversampling off).
#include "dsp/networks/CascadeNetworks.h"
#include "dsp/networks/ChannelVolumeNetworks.h"
#include "dsp/networks/InputNetwork.h"
#include "dsp/networks/JumpVolumeNetwork.h"
#include "dsp/networks/SingleChannelNetworks.h"
#include "dsp/networks/ToneStack.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

namespace {

using namespace keltor;

constexpr std::array<int64_t, 10> kMainRates = {44100,  48000,  88200,  96000,  176400,
                                                192000, 352800, 384000, 705600, 768000};

VolumeNetworkInputs defaultInputs()
{
    return volumeNetworkInputs({9, 9, 6, 6, 4, 5, 5, 6},
                               {0.998, 0.3, 820, 100000, 100000, 470000, 470000, 820, 1e6, 1e6}, 0.998);
}

// Every network of every mode, as after a rate change (every parameter pushed again).
template <typename T>
void fullRedesign(benchmark::State& state)
{
    // The rate is the benchmark's only argument, so every design call in the loop below sees the
    // same fs and fixed parts.
    const double fs = static_cast<double>(state.range(0));
    const InputNetworkParts inputParts{0.998, 820, 820, 100000, 100000};
    const VolumeNetworkInputs in = defaultInputs();
    const ToneStackParts tone = toneStackParts({10, 1, 4.5, 10, 8, 10, 5, 6, 6}, 25000);
    for (auto _ : state) {
        // Eight input-network designs per iteration, for modes 0 to 7, ahead of the volume and
        // tone designers.
        for (int32_t mode = 0; mode <= 7; ++mode) {
            benchmark::DoNotOptimize(designInputNetwork<T>(mode, inputParts, fs));
        }
        // DoNotOptimize takes each returned design, so the compiler cannot drop a designer whose
        // result is otherwise unused.
        benchmark::DoNotOptimize(designVolumeNetworkParallel<T>(in, fs));
        benchmark::DoNotOptimize(designVolumeNetworkJump<T>(in, fs));
        benchmark::DoNotOptimize(designVolumeNetworkCascade<T>(in, fs));
        benchmark::DoNotOptimize(designVolumeNetworkChHigh<T>(in, fs));
        benchmark::DoNotOptimize(designVolumeNetworkChLow<T>(in, fs));
        benchmark::DoNotOptimize(designToneStack<T>(tone, 0.028, 0.4, 0.7, fs));
    }
}

// Times one designer with the default inputs at range(0)'s rate; the design is passed in as a
// lambda so the designer call can be inlined.
template <typename Design>
void designer(benchmark::State& state, Design design)
{
    const double fs = static_cast<double>(state.range(0));
    const VolumeNetworkInputs in = defaultInputs();
    for (auto _ : state) {
        benchmark::DoNotOptimize(design(in, fs));
    }
}

// The single-designer benchmarks below use float only and run at 352.8 kHz alone.
void ch1Volume(benchmark::State& state)
{
    designer(state, [](const VolumeNetworkInputs& in, double fs) { return designVolumeNetworkCh1<float>(in, fs); });
}

void ch2Volume(benchmark::State& state)
{
    designer(state, [](const VolumeNetworkInputs& in, double fs) { return designVolumeNetworkCh2<float>(in, fs); });
}

void cascade(benchmark::State& state)
{
    designer(state, [](const VolumeNetworkInputs& in, double fs) { return designVolumeNetworkCascade<float>(in, fs); });
}

void toneStack(benchmark::State& state)
{
    const double fs = static_cast<double>(state.range(0));
    // Differs from fullRedesign's tone parts in its first two values only.
    const ToneStackParts tone = toneStackParts({7, 0, 4.5, 10, 8, 10, 5, 6, 6}, 25000);
    for (auto _ : state) {
        benchmark::DoNotOptimize(designToneStack<float>(tone, 0.028, 0.4, 0.7, fs));
    }
}

// Turns each of the ten main rates into one run, from 44.1 kHz up to 768 kHz (16 times 48 kHz).
void rates(benchmark::internal::Benchmark* b)
{
    for (const int64_t rate : kMainRates) {
        b->Arg(rate);
    }
}

// fullRedesign is measured at every main rate for both float and double; the single designers only
// at one rate.
BENCHMARK(fullRedesign<float>)->Apply(rates);
BENCHMARK(fullRedesign<double>)->Apply(rates);
BENCHMARK(ch1Volume)->Arg(352800);
BENCHMARK(ch2Volume)->Arg(352800);
BENCHMARK(cascade)->Arg(352800);
BENCHMARK(toneStack)->Arg(352800);

} // namespace

BENCHMARK_MAIN();
