/*
 * Renders a take through the plug-in and measures the result. playTake builds one instance from
 * the module, loads the take's starting state, prepares it with the take's rate, largest block,
 * sample size and output layout, then runs the block loop at the matching sample type and stops
 * the instance. The loop cuts the input by the repeating size pattern, applies pending state
 * loads, feeds both inputs the same samples, turns changes inside the block into queue points at
 * their offset, and copies out the audio and the reported latency. The other functions measure
 * rendered outputs or make a test tone.
 */
#include "BundleRender.h"

#include "host/ProcessBlock.h"
#include "params/ParameterConversion.h"
#include "params/ParameterTable.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace keltor::test {

using namespace Steinberg;

namespace {

Vst::ParamValue normalized(int32_t id, double plain)
{
    // The id indexes ParameterTable directly, so it must be a valid index into the table.
    return normalizedFromPlain(ParameterTable[static_cast<size_t>(id)], plain);
}

int32_t largestBlock(const Take& take)
{
    // The pattern must hold at least one size; a largest size below 1 is raised to 1.
    return std::max(1, *std::max_element(take.blocks.begin(), take.blocks.end()));
}

template <typename T>
TakeOutput play(BundleProcessor& plugin, const Take& take)
{
    TakeOutput out;
    const int32_t maxBlock = largestBlock(take);
    // The block always has two inputs, while the output count follows the take's layout.
    const int32 outputs = take.stereoOutput ? 2 : 1;
    host::ProcessBlock<T> block(2, outputs, maxBlock, take.rate);
    const auto length = static_cast<int64_t>(take.input.size());
    out.left.assign(take.input.size(), 0.0);
    // With one output, outputs - 1 is 0, so the right channel reads output 0 and repeats the left.
    out.right.assign(take.input.size(), 0.0);
    std::size_t pattern = 0;
    std::size_t nextLoad = 0;
    for (int64_t done = 0; done < length;) {
        // The pattern repeats, and the last block is cut to what remains: {333, 7} over 700
        // samples gives blocks of 333, 7, 333, 7 and 20.
        const auto count =
            static_cast<int32_t>(std::min<int64_t>(take.blocks[pattern++ % take.blocks.size()], length - done));
        // A load whose sample lies inside a block waits for the next block start. The index only
        // moves forward, so loads must be sorted by sample.
        while (nextLoad < take.loads.size() && take.loads[nextLoad].sample <= done) {
            EXPECT_EQ(plugin.loadState(encodeState(take.loads[nextLoad].items)), kResultOk);
            ++nextLoad;
        }
        for (int32 i = 0; i < count; ++i) {
            const auto x = static_cast<T>(take.input[static_cast<size_t>(done + i)]);
            block.input(0)[i] = x;
            block.input(1)[i] = x;
        }
        // Every change is checked against each block. A change at sample 9600 with blocks of 512
        // rides in the block starting at 9216, at offset 384.
        for (const TimedChange& change : take.changes) {
            if (change.sample >= done && change.sample < done + count) {
                block.inputChanges().addChange(static_cast<Vst::ParamID>(change.id),
                                               static_cast<int32>(change.sample - done),
                                               normalized(change.id, change.plain));
            }
        }
        if (processBlock(plugin.processor(), block, count) != kResultOk) {
            ADD_FAILURE() << "a block of " << count << " at " << done << " failed";
            // An empty output tells the caller that a block failed.
            return {};
        }
        for (int32 i = 0; i < count; ++i) {
            out.left[static_cast<size_t>(done + i)] = static_cast<double>(block.output(0)[i]);
            out.right[static_cast<size_t>(done + i)] = static_cast<double>(block.output(outputs - 1)[i]);
        }
        // One latency entry per block.
        out.latency.push_back(plugin.processor().getLatencySamples());
        done += count;
    }
    return out;
}

} // namespace

StateItems takeState(const Take& take)
{
    StateItems items = defaultStateItems(0.0);
    for (const auto& [id, plain] : take.settings) {
        // A later setting with the same id overwrites an earlier one.
        items[static_cast<size_t>(id)] = plain;
    }
    return items;
}

TakeOutput playTake(host::BundleModule& module, const Take& take)
{
    BundleProcessor plugin(module);
    // The state goes in before prepare, so the settings are already in place when processing
    // starts.
    if (plugin.loadState(encodeState(takeState(take))) != kResultOk) {
        ADD_FAILURE() << "the state was refused";
        return {};
    }
    ProcessingSetUp setUp;
    setUp.sampleRate = take.rate;
    setUp.maxBlock = largestBlock(take);
    setUp.sampleSize = take.doublePrecision ? Vst::kSample64 : Vst::kSample32;
    setUp.output = take.stereoOutput ? Vst::SpeakerArr::kStereo : Vst::SpeakerArr::kMono;
    if (plugin.prepare(setUp) != kResultOk) {
        ADD_FAILURE() << "the set-up was refused";
        return {};
    }
    // The sample size set above and the instantiation chosen here both follow doublePrecision, so
    // they always agree.
    TakeOutput out = take.doublePrecision ? play<double>(plugin, take) : play<float>(plugin, take);
    // stop runs whether or not a block failed.
    plugin.stop();
    return out;
}

double largestStep(const std::vector<double>& x, std::size_t begin, std::size_t end)
{
    double step = 0.0;
    // Starting at 1 keeps i - 1 valid, and end is clamped to the size. Fewer than two samples
    // gives 0.
    for (std::size_t i = std::max<std::size_t>(begin, 1); i < std::min(end, x.size()); ++i) {
        step = std::max(step, std::abs(x[i] - x[i - 1]));
    }
    return step;
}

double rms(const std::vector<double>& x, std::size_t begin, std::size_t end)
{
    double sum = 0.0;
    for (std::size_t i = begin; i < end; ++i) {
        sum += x[i] * x[i];
    }
    // The caller must pass begin < end <= x.size(); the range is not clamped.
    return std::sqrt(sum / static_cast<double>(end - begin));
}

double largestDifference(const TakeOutput& a, const TakeOutput& b, std::size_t from)
{
    double difference = 0.0;
    // The loop stops at the shorter left channel, and each take's right channel must be at least
    // as long as its left.
    for (std::size_t i = from; i < a.left.size() && i < b.left.size(); ++i) {
        difference = std::max({difference, std::abs(a.left[i] - b.left[i]), std::abs(a.right[i] - b.right[i])});
    }
    return difference;
}

double decibels(double level)
{
    return level > 0.0 ? 20.0 * std::log10(level) : -400.0;
}

std::vector<double> steadyNote(std::size_t count, double rate, double frequency, double peak)
{
    std::vector<double> x(count);
    const double w = 2.0 * std::numbers::pi * frequency / rate;
    for (std::size_t i = 0; i < count; ++i) {
        const double n = static_cast<double>(i);
        // The weights 0.8 + 0.15 + 0.05 sum to 1, so no sample exceeds peak in magnitude.
        x[i] = peak * (0.8 * std::sin(w * n + 0.3) + 0.15 * std::sin(2.0 * w * n + 1.1) + 0.05 * std::sin(3.0 * w * n));
    }
    return x;
}

} // namespace keltor::test
