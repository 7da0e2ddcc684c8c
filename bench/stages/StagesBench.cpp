// Samples per second of the noise gate (each mode), the cabinet (each convolver form), the
// stereo spread and the room (mono and stereo output), for float and double.
#include "dsp/stages/CabinetSimulator.h"
#include "dsp/stages/NoiseGateStage.h"
#include "dsp/stages/RoomAmbience.h"
#include "dsp/stages/StereoSpread.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace keltor {
namespace {

constexpr double kRate = 48000.0;

template <typename T>
std::vector<T> signal(int32_t count)
{
    std::vector<T> x(static_cast<std::size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        x[static_cast<std::size_t>(i)] = static_cast<T>(0.3 * std::sin(0.013 * i) + 0.05 * std::sin(0.31 * i));
    }
    return x;
}

// range(0): GateMode.
template <typename T>
void noiseGate(benchmark::State& state)
{
    const int32_t block = 256;
    NoiseGateStage<T> gate;
    gate.setStrength(T(1));
    gate.setSampleRate(static_cast<T>(kRate));
    gate.setMode(static_cast<GateMode>(state.range(0)), static_cast<T>(kRate));
    gate.setThreshold(static_cast<T>(std::pow(10.0, -105.0 / 20.0)));
    const auto x = signal<T>(block);
    std::vector<T> y(x);
    for (auto _ : state) {
        std::copy(x.begin(), x.end(), y.begin());
        gate.process(y.data(), block, false);
        benchmark::DoNotOptimize(y.data());
    }
    state.SetItemsProcessed(state.iterations() * block);
}

// The crossover gate over 256 samples cut into blocks of range(0) samples, as a host with
// short blocks (or automation that splits them) runs it.
template <typename T>
void noiseGateShortBlocks(benchmark::State& state)
{
    const int32_t total = 256;
    const auto block = static_cast<int32_t>(state.range(0));
    NoiseGateStage<T> gate;
    gate.setStrength(T(1));
    gate.setSampleRate(static_cast<T>(kRate));
    gate.setMode(GateMode::Crossover, static_cast<T>(kRate));
    gate.setThreshold(static_cast<T>(std::pow(10.0, -105.0 / 20.0)));
    const auto x = signal<T>(total);
    std::vector<T> y(x);
    for (auto _ : state) {
        std::copy(x.begin(), x.end(), y.begin());
        for (int32_t start = 0; start < total; start += block) {
            gate.process(y.data() + start, std::min(block, total - start), false);
        }
        benchmark::DoNotOptimize(y.data());
    }
    state.SetItemsProcessed(state.iterations() * total);
}

// range(0): block length (short blocks run the convolvers' direct form).
template <typename T>
void cabinet(benchmark::State& state)
{
    const auto block = static_cast<int32_t>(state.range(0));
    CabinetSimulator<T> cab;
    cab.selectType(1, static_cast<T>(kRate));
    cab.designLowPass(static_cast<T>(kRate));
    cab.allocateBuffers(static_cast<uint64_t>(block));
    const auto x = signal<T>(block);
    std::vector<T> y(x);
    for (auto _ : state) {
        std::copy(x.begin(), x.end(), y.begin());
        cab.process(y.data(), block, false);
        benchmark::DoNotOptimize(y.data());
    }
    state.SetItemsProcessed(state.iterations() * block);
}

template <typename T>
void stereoSpread(benchmark::State& state)
{
    const int32_t block = 256;
    StereoSpread<T> spread;
    spread.setStereoizerOn(true);
    spread.setSampleRate(static_cast<T>(kRate));
    const auto x = signal<T>(block);
    std::vector<T> left(x);
    std::vector<T> right(x.size());
    for (auto _ : state) {
        std::copy(x.begin(), x.end(), left.begin());
        spread.process(right.data(), left.data(), block, false);
        benchmark::DoNotOptimize(right.data());
    }
    state.SetItemsProcessed(state.iterations() * block);
}

// range(0): 1 for stereo output.
template <typename T>
void room(benchmark::State& state)
{
    const int32_t block = 256;
    const bool stereo = state.range(0) != 0;
    RoomAmbience<T> r;
    r.init(BuiltInRoomConfig<T>, T(0.5));
    r.setSampleRate(static_cast<T>(kRate));
    r.setLevel(T(0.2));
    const auto x = signal<T>(block);
    std::vector<T> left(x);
    std::vector<T> right(x);
    for (auto _ : state) {
        if (stereo) {
            r.processStereo(left.data(), right.data(), x.data(), block, false);
        } else {
            // The mono output adds to its input: start every block from the signal, or the
            // block would grow from round to round until its values were no longer numbers.
            std::copy(x.begin(), x.end(), left.begin());
            r.processMono(left.data(), block, false);
        }
        benchmark::DoNotOptimize(left.data());
    }
    state.SetItemsProcessed(state.iterations() * block);
}

BENCHMARK(noiseGate<float>)->ArgName("mode")->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(noiseGate<double>)->ArgName("mode")->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(noiseGateShortBlocks<float>)->ArgName("block")->Arg(1)->Arg(4)->Arg(16)->Arg(32)->Arg(64);
BENCHMARK(noiseGateShortBlocks<double>)->ArgName("block")->Arg(1)->Arg(4)->Arg(16)->Arg(32)->Arg(64);
BENCHMARK(cabinet<float>)->ArgName("block")->Arg(32)->Arg(64)->Arg(256)->Arg(1024);
BENCHMARK(cabinet<double>)->ArgName("block")->Arg(32)->Arg(64)->Arg(256)->Arg(1024);
BENCHMARK(stereoSpread<float>);
BENCHMARK(stereoSpread<double>);
BENCHMARK(room<float>)->ArgName("stereo")->Arg(0)->Arg(1);
BENCHMARK(room<double>)->ArgName("stereo")->Arg(0)->Arg(1);

} // namespace
} // namespace keltor
