// The plug-in as a DAW runs it: the built bundle loaded through the test host, one
// instance set up for stereo in and out of 32-bit samples, fed a guitar-like signal.
//
//   realTime/block/rate     default settings; counter "realtime" = seconds of audio
//                           processed per second of CPU time (the real-time factor)
//   settingsVariant/v       the same at 48 kHz, 256-sample blocks, with one setting
//                           changed (Up Sampling off or at 352.8/384 kHz, Ambience off,
//                           each channel mode): what a stage costs by difference
//   worstCall/upSampling/rate/scenario
//                           64-sample blocks for 20 s of audio while knobs turn every
//                           block, and factory presets, Ch.Mode, the circuit resistors,
//                           Input Source and (changesUpSampling:1) Up Sampling change;
//                           the thread CPU time of each process() call, least of three
//                           runs per block: counters "worst", "p999" and "median" as a
//                           fraction of the block period, "worst_us"; "worst_raw" the
//                           worst call of the quietest run, interference included
//
// Usage: keltor_bench_bundle [--bundle=/path/to/Keltor.vst3] [Google Benchmark flags]
// (else KELTOR_BENCH_BUNDLE, else the bundle of this build).
#include "GuitarSignal.h"

#include "host/BundleModule.h"
#include "host/PluginInstance.h"
#include "host/ProcessBlock.h"
#include "params/ParameterConversion.h"
#include "params/ParameterIds.h"
#include "params/ParameterTable.h"

#include "pluginterfaces/base/smartpointer.h"
#include "public.sdk/source/common/memorystream.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace keltor {
namespace {

using namespace Steinberg;

std::string bundlePath = KELTOR_BUNDLE_PATH;
std::unique_ptr<host::BundleModule> bundle;

host::BundleModule& module()
{
    if (!bundle) {
        std::string error;
        bundle = host::BundleModule::load(bundlePath, error);
        if (!bundle) {
            std::fprintf(stderr, "cannot load %s: %s\n", bundlePath.c_str(), error.c_str());
            std::exit(1);
        }
    }
    return *bundle;
}

struct Setting {
    int32_t id;
    double plain;
};

double normalized(int32_t id, double plain)
{
    return normalizedFromPlain(ParameterTable[static_cast<std::size_t>(id)], plain);
}

// A component state of 88 little-endian doubles: the table defaults with `settings` applied.
std::vector<uint8_t> stateWith(const std::vector<Setting>& settings)
{
    std::array<double, kParameterCount> items{};
    for (std::size_t id = 1; id < items.size(); ++id) {
        items[id] = ParameterTable[id].defaultValue;
    }
    for (const Setting& s : settings) {
        items[static_cast<std::size_t>(s.id)] = s.plain;
    }
    std::vector<uint8_t> bytes;
    for (double value : items) {
        auto bits = std::bit_cast<uint64_t>(value);
        for (int byte = 0; byte < 8; ++byte) {
            bytes.push_back(static_cast<uint8_t>(bits & 0xFF));
            bits >>= 8;
        }
    }
    return bytes;
}

// Ten seconds of the guitar signal at a rate, played in a loop; made once per rate.
const std::array<std::vector<float>, 2>& guitarSignal(double rate)
{
    static std::map<double, std::array<std::vector<float>, 2>> made;
    auto& signal = made[rate];
    if (signal[0].empty()) {
        test::GuitarSignal guitar(rate);
        const auto length = static_cast<std::size_t>(10.0 * rate);
        signal[0].resize(length);
        signal[1].resize(length);
        for (std::size_t i = 0; i < length; ++i) {
            const auto sample = guitar.next();
            signal[0][i] = static_cast<float>(sample[0]);
            signal[1][i] = static_cast<float>(sample[1]);
        }
    }
    return signal;
}

// One plug-in instance prepared as a DAW prepares it, and the guitar signal to feed it.
class Session {
public:
    Session(double rate, int32_t maxBlock, const std::vector<Setting>& settings)
        : sampleRate(rate), block(2, 2, maxBlock, rate)
    {
        std::string error;
        plugin = host::PluginInstance::create(module(), error);
        if (!plugin) {
            std::fprintf(stderr, "cannot create the plug-in: %s\n", error.c_str());
            std::exit(1);
        }
        std::vector<uint8_t> state = stateWith(settings);
        IPtr<MemoryStream> stream = owned(new MemoryStream(state.data(), static_cast<TSize>(state.size())));
        plugin->component()->setState(stream);
        Vst::SpeakerArrangement stereo[] = {Vst::SpeakerArr::kStereo};
        plugin->processor()->setBusArrangements(stereo, 1, stereo, 1);
        Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, maxBlock, rate};
        plugin->processor()->setupProcessing(setup);
        plugin->component()->setActive(true);
        plugin->processor()->setProcessing(true);
    }

    ~Session()
    {
        plugin->processor()->setProcessing(false);
        plugin->component()->setActive(false);
    }

    host::ParameterChanges& changes() { return block.inputChanges(); }

    // Fills the next `count` samples of input; the caller adds changes, then calls process().
    void prepareBlock(int32_t count)
    {
        block.setBlockSize(count);
        for (int32_t c = 0; c < 2; ++c) {
            float* in = block.input(c);
            for (int32_t i = 0; i < count; ++i) {
                in[i] = signal[static_cast<std::size_t>(c)][(position + static_cast<std::size_t>(i)) % signal[0].size()];
            }
        }
        position = (position + static_cast<std::size_t>(count)) % signal[0].size();
    }

    void process()
    {
        plugin->processor()->process(block.data());
        block.inputChanges().clear();
        benchmark::DoNotOptimize(block.output(0)[0]);
    }

    double rate() const { return sampleRate; }

private:
    double sampleRate;
    std::unique_ptr<host::PluginInstance> plugin;
    host::ProcessBlock<float> block;
    const std::array<std::vector<float>, 2>& signal = guitarSignal(sampleRate);
    std::size_t position = 0;
};

// Plays a few seconds first, so that the output-gain rise and the envelopes settle.
void warmUp(Session& session, int32_t block)
{
    const auto blocks = static_cast<int64_t>(2.0 * session.rate() / block);
    for (int64_t b = 0; b < blocks; ++b) {
        session.prepareBlock(block);
        session.process();
    }
}

void realTime(benchmark::State& state, const std::vector<Setting>& settings, int32_t block, double rate)
{
    Session session(rate, block, settings);
    warmUp(session, block);
    for (auto _ : state) {
        session.prepareBlock(block);
        session.process();
    }
    state.counters["realtime"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * block / rate, benchmark::Counter::kIsRate);
}

void realTimeDefaults(benchmark::State& state)
{
    realTime(state, {}, static_cast<int32_t>(state.range(0)), static_cast<double>(state.range(1)));
}

struct Variant {
    const char* name;
    std::vector<Setting> settings;
};

const std::vector<Variant>& variants()
{
    static const std::vector<Variant> list = {
        {"defaults", {}},
        {"upSamplingOff", {{UpSampling, 0}}},
        {"upSampling88k96k", {{UpSampling, 1}}},
        {"upSampling352k384k", {{UpSampling, 3}}},
        {"ambienceOff", {{Ambience, 0}}},
        {"upSamplingOffAmbienceOff", {{UpSampling, 0}, {Ambience, 0}}},
        {"srcPhaseLinear", {{SrcPhase, 1}}},
        {"ch1High", {{ChMode, 0}}},
        {"ch2High", {{ChMode, 2}, {Loudness2, 6}}},
        {"parallel", {{ChMode, 5}, {Loudness2, 6}}},
        {"cascade", {{ChMode, 6}, {Loudness2, 6}}},
        {"chHigh", {{ChMode, 7}}},
        {"chLow", {{ChMode, 8}}},
    };
    return list;
}

void settingsVariant(benchmark::State& state)
{
    const Variant& variant = variants()[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(variant.name);
    realTime(state, variant.settings, 256, 48000.0);
}

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// One run of the worst-call scenario: 20 s of 64-sample blocks while knobs turn every
// block and presets, Ch.Mode, the circuit resistors, Input Source and (optionally) Up
// Sampling change. Per block: the thread CPU time of its process() call and the last
// discrete change before it (structural changes are applied a change fade later, so a
// costly block may follow its change by some blocks).
struct ScenarioTimes {
    std::vector<double> seconds;
    std::vector<const char*> lastChange;
    std::vector<int64_t> lastChangeBlock;
};

constexpr int32_t kWorstCallBlock = 64;

ScenarioTimes runScenario(double upSampling, double rate, bool changeUpSampling)
{
    constexpr int32_t block = kWorstCallBlock;
    const auto blocks = static_cast<std::size_t>(20.0 * rate / block);
    ScenarioTimes result{std::vector<double>(blocks), std::vector<const char*>(blocks), std::vector<int64_t>(blocks)};
    Session session(rate, block, {{UpSampling, upSampling}, {Loudness2, 5}});
    warmUp(session, block);
    const char* change = "knobs only";
    int64_t changeBlock = 0;
    for (int64_t b = 0; b < static_cast<int64_t>(blocks); ++b) {
        session.prepareBlock(block);
        host::ParameterChanges& changes = session.changes();
        // Knobs turn all the time: a point at the start and the end of every block.
        const double phase = static_cast<double>(b % 2000) / 2000.0;
        const double knob = 10.0 * (phase < 0.5 ? 2.0 * phase : 2.0 - 2.0 * phase);
        for (int32_t id : {Loudness1, Bass, Treble, Presence, Master, Input}) {
            const double plain = id == Input ? knob - 5.0 : knob;
            changes.addChange(static_cast<Vst::ParamID>(id), 0, normalized(id, plain));
            changes.addChange(static_cast<Vst::ParamID>(id), block - 1, normalized(id, plain));
        }
        if (b % 150 == 75) {
            // A preset brings its own Up Sampling; the scenario's follows it.
            const int32_t program = 1 + static_cast<int32_t>((b / 150) % 7);
            changes.addChange(kFactoryPresetParamId, 0, program / 23.0);
            changes.addChange(UpSampling, 0, normalized(UpSampling, upSampling));
            change = "factory preset";
            changeBlock = b;
        }
        if (b % 230 == 115) {
            changes.addChange(ChMode, 0, normalized(ChMode, static_cast<double>((b / 230) % 9)));
            change = "Ch.Mode";
            changeBlock = b;
        }
        if (b % 370 == 185) {
            const double value = 1.0 + static_cast<double>((b / 370) % 9);
            for (int32_t id : {R1, R2, R11, R17, R20, R21, R18, VR8}) {
                changes.addChange(static_cast<Vst::ParamID>(id), 0, normalized(id, value));
            }
            change = "circuit resistors";
            changeBlock = b;
        }
        if (b % 500 == 250) {
            changes.addChange(InputSource, 0, normalized(InputSource, static_cast<double>((b / 500) % 4)));
            change = "Input Source";
            changeBlock = b;
        }
        if (changeUpSampling && b % 1100 == 550) {
            const double other = (b / 1100) % 2 == 0 ? (upSampling == 3 ? 2 : 3) : upSampling;
            changes.addChange(UpSampling, 0, normalized(UpSampling, other));
            change = "Up Sampling";
            changeBlock = b;
        }
        const double start = threadSeconds();
        session.process();
        const auto at = static_cast<std::size_t>(b);
        result.seconds[at] = threadSeconds() - start;
        result.lastChange[at] = change;
        result.lastChangeBlock[at] = changeBlock;
    }
    return result;
}

// range(0): Up Sampling; range(1): host rate; range(2): 1 to change Up Sampling as well.
void worstCall(benchmark::State& state)
{
    const double upSampling = static_cast<double>(state.range(0));
    const auto rate = static_cast<double>(state.range(1));
    const bool changeUpSampling = state.range(2) != 0;
    const double period = kWorstCallBlock / rate;
    // The scenario is deterministic, so each block is the same work in every repetition:
    // the least time a block took over the repetitions is its cost without interference
    // from the rest of the machine, and the largest of those is the worst call.
    constexpr int kRepetitions = 3;
    ScenarioTimes least;
    double quietestRawWorst = 1e9;
    for (auto _ : state) {
        for (int repetition = 0; repetition < kRepetitions; ++repetition) {
            ScenarioTimes run = runScenario(upSampling, rate, changeUpSampling);
            quietestRawWorst = std::min(quietestRawWorst, *std::max_element(run.seconds.begin(), run.seconds.end()));
            if (repetition == 0) {
                least = run;
                continue;
            }
            for (std::size_t b = 0; b < run.seconds.size(); ++b) {
                least.seconds[b] = std::min(least.seconds[b], run.seconds[b]);
            }
        }
    }
    std::vector<double> sorted = least.seconds;
    std::sort(sorted.begin(), sorted.end());
    const double worst = sorted.back();
    const double p999 = sorted[static_cast<std::size_t>(0.999 * static_cast<double>(sorted.size() - 1))];
    const double median = sorted[sorted.size() / 2];
    state.counters["worst"] = worst / period;
    state.counters["p999"] = p999 / period;
    state.counters["median"] = median / period;
    state.counters["worst_us"] = worst * 1e6;
    // The worst call of the quietest repetition, interference included.
    state.counters["worst_raw"] = quietestRawWorst / period;
    const auto at = static_cast<std::size_t>(std::max_element(least.seconds.begin(), least.seconds.end()) -
                                             least.seconds.begin());
    state.SetLabel("worst: block " + std::to_string(at) + ", " + std::to_string(static_cast<int64_t>(at) - least.lastChangeBlock[at]) +
                   " blocks after " + least.lastChange[at]);
}

void registerBenchmarks()
{
    for (int64_t rate : {44100, 48000, 96000}) {
        for (int64_t block : {64, 256, 1024}) {
            benchmark::RegisterBenchmark("realTime", realTimeDefaults)->Args({block, rate})->ArgNames({"block", "rate"});
        }
    }
    for (std::size_t v = 0; v < variants().size(); ++v) {
        benchmark::RegisterBenchmark("settingsVariant", settingsVariant)->Arg(static_cast<int64_t>(v))->ArgName("variant");
    }
    for (int64_t upSampling : {2, 3}) {
        for (int64_t rate : {44100, 48000}) {
            benchmark::RegisterBenchmark("worstCall", worstCall)
                ->Args({upSampling, rate, 0})
                ->ArgNames({"upSampling", "rate", "changesUpSampling"})
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::RegisterBenchmark("worstCall", worstCall)
        ->Args({3, 48000, 1})
        ->ArgNames({"upSampling", "rate", "changesUpSampling"})
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
}

} // namespace
} // namespace keltor

int main(int argc, char** argv)
{
    std::vector<char*> args;
    if (const char* fromEnvironment = std::getenv("KELTOR_BENCH_BUNDLE"); fromEnvironment != nullptr && *fromEnvironment != '\0') {
        keltor::bundlePath = fromEnvironment;
    }
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--bundle=", 9) == 0) {
            keltor::bundlePath = argv[i] + 9;
        } else {
            args.push_back(argv[i]);
        }
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    keltor::registerBenchmarks();
    std::printf("bundle: %s\n", keltor::bundlePath.c_str());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    keltor::bundle.reset();
    return 0;
}
