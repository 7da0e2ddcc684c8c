// Samples per second (at the host rate) of the three-resampler chain in every
// configuration, and of the convolver in both forms, for float and double.
#include "dsp/core/FftConvolver.h"
#include "dsp/engine/OversamplingFactor.h"
#include "dsp/stages/Resampler.h"
#include "dsp/stages/ResamplerFirTables.h"
#include "dsp/stages/ResamplerSetup.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <utility>
#include <vector>

namespace keltor {
namespace {

template <typename T>
void chain(benchmark::State& state)
{
    const auto rate = static_cast<int32_t>(state.range(0));
    const auto upSampling = static_cast<int32_t>(state.range(1));
    const bool minimumPhase = state.range(2) != 0;
    const int32_t block = 256;
    Resampler<T> up(true);
    Resampler<T> down(false);
    Resampler<T> out(true);
    ResamplerRates rates;
    rates.host = rate;
    float latency = 0.0F;
    setupUpsampler(up, rates, oversamplingFactor(rate, upSampling), minimumPhase, latency);
    // down is set up from up, so up must be configured first; latency goes through all three
    // setups in this order.
    setupDownsampler(down, up, rates, true, minimumPhase, latency);
    setupOutputUpsampler(out, rates, minimumPhase, latency);
    // Each stage is prepared for the sample count it handles: with block 256 and an up factor of
    // 4, up prepares 1024.
    up.prepare(block * up.getFactor());
    down.prepare(block / down.getFactor());
    out.prepare(block * out.getFactor());
    std::vector<T> x(block);
    // main holds eight times the block, so the up factor must not exceed 8 for any argument passed
    // here.
    std::vector<T> main(static_cast<std::size_t>(block * 8));
    for (int i = 0; i < block; ++i) {
        x[static_cast<std::size_t>(i)] = static_cast<T>(std::sin(0.01 * i));
    }
    for (auto _ : state) {
        int32_t mainCount = 0;
        int32_t postCount = 0;
        int32_t hostCount = 0;
        // When up is not active, the main-domain buffer is x itself, and down and out work on x in
        // place.
        T* m = up.isActive() ? main.data() : x.data();
        // mainCount, set by up, is the sample count handed to down; out then runs on a full host
        // block of x.
        up.processBlock(m, x.data(), block, false, &mainCount, true, false);
        down.processBlock(x.data(), m, mainCount, false, &postCount, true, false);
        out.processBlock(x.data(), x.data(), block, false, &hostCount, true, true);
        benchmark::DoNotOptimize(x.data());
    }
    // Items count host-rate samples, one block per iteration, so items per second compare across
    // oversampling settings.
    state.SetItemsProcessed(state.iterations() * block);
}

// Loads the linear-phase kernel of the resampler stage with `taps` taps (the last stage's
// when no stage has that many) into conv.
template <typename T>
void loadStageKernel(FftConvolver<T>& conv, int32_t taps)
{
    // Stage 6, the last of the seven, is the fallback; the loop keeps the last stage whose tap
    // count matches, so a later duplicate wins.
    int32_t stage = 6;
    for (int32_t s = 0; s < 7; ++s) {
        if (kResamplerStageTaps[static_cast<std::size_t>(s)] == taps) {
            stage = s;
        }
    }
    const ResamplerKernelPair<T> pair = resamplerFirTables<T>(stage);
    conv.reserve(static_cast<uint64_t>(taps));
    conv.setKernel(static_cast<uint64_t>(taps), pair.linearSpectrum, pair.linearTaps, 0, T(1));
}

template <typename T>
void convolver(benchmark::State& state)
{
    const auto taps = static_cast<int32_t>(state.range(0));
    const bool direct = state.range(1) != 0;
    const auto block = static_cast<int32_t>(state.range(2));
    FftConvolver<T> conv(true);
    loadStageKernel(conv, taps);
    // The second argument is the block length when direct is 1 and zero when it is 0; this is the
    // only difference between the two forms as measured here.
    conv.prepare(static_cast<uint64_t>(block), direct ? static_cast<uint64_t>(block) : 0);
    std::vector<T> x(static_cast<std::size_t>(block), T(0.1));
    // x is overwritten in place, so each call convolves the previous call's output; only the time
    // is of interest.
    for (auto _ : state) {
        conv.process(x.data(), block, 1);
        benchmark::DoNotOptimize(x.data());
    }
    state.SetItemsProcessed(state.iterations() * block);
}

// The decimator's direct form alone: P taps, keeping every M-th of a block of samples
// (the chunk the convolver sees is at most P long).
template <typename T>
void decimator(benchmark::State& state)
{
    const auto taps = static_cast<int32_t>(state.range(0));
    const auto stride = static_cast<int32_t>(state.range(1));
    const auto block = static_cast<int32_t>(state.range(2));
    FftConvolver<T> conv(false);
    loadStageKernel(conv, taps);
    conv.prepare(static_cast<uint64_t>(block), static_cast<uint64_t>(block));
    std::vector<T> x(static_cast<std::size_t>(block));
    for (int32_t i = 0; i < block; ++i) {
        x[static_cast<std::size_t>(i)] = static_cast<T>(std::sin(0.01 * i));
    }
    std::vector<T> y(x.size());
    for (auto _ : state) {
        // y is refilled from x before every call, so each call decimates the same sine block,
        // unlike the convolver benchmark.
        y = x;
        // With block 512 and stride 16, 32 samples are kept, yet the items counted below are all
        // 512 inputs.
        conv.process(y.data(), block, stride);
        benchmark::DoNotOptimize(y.data());
    }
    state.SetItemsProcessed(state.iterations() * block);
}

void chainArguments(benchmark::internal::Benchmark* b)
{
    // Four Up Sampling settings and both phases at each of ten rates: 80 runs per sample type,
    // minimum phase first.
    for (const int rate : {44100, 48000, 88200, 96000, 176400, 192000, 352800, 384000, 705600, 768000}) {
        for (const int upSampling : {0, 1, 2, 3}) {
            for (const int minimumPhase : {1, 0}) {
                b->Args({rate, upSampling, minimumPhase});
            }
        }
    }
}

void convolverArguments(benchmark::internal::Benchmark* b)
{
    // Four kernel lengths, each in both forms and at two block sizes: 16 runs per sample type.
    for (const int taps : {64, 128, 256, 512}) {
        for (const int direct : {0, 1}) {
            for (const int block : {32, 256}) {
                b->Args({taps, direct, block});
            }
        }
    }
}

void decimatorArguments(benchmark::internal::Benchmark* b)
{
    // The decimating stages (taps, factor) and the up stages' kernels used to decimate.
    for (const auto& [taps, stride] : {std::pair{64, 2}, std::pair{128, 4}, std::pair{256, 8}, std::pair{512, 16}}) {
        // Two block sizes per pair, eight runs per sample type; 32 is shorter and 512 longer than
        // every kernel.
        for (const int block : {32, 512}) {
            b->Args({taps, stride, block});
        }
    }
}

BENCHMARK_TEMPLATE(chain, float)->Apply(chainArguments);
BENCHMARK_TEMPLATE(chain, double)->Apply(chainArguments);
BENCHMARK_TEMPLATE(convolver, float)->Apply(convolverArguments);
BENCHMARK_TEMPLATE(convolver, double)->Apply(convolverArguments);
BENCHMARK_TEMPLATE(decimator, float)->Apply(decimatorArguments);
BENCHMARK_TEMPLATE(decimator, double)->Apply(decimatorArguments);

} // namespace
} // namespace keltor
