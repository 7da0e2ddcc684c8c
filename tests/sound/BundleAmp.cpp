/*
 * Runs the bundle's processor as a mono amplifier on 32-bit samples for sound tests. The
 * constructor prepares the plug-in at the given rate and largest block, then sends the settings in
 * one block of silence. A failed step records a message in failure, and every later call to
 * process then returns false. play cuts a whole signal into blocks of at most maxBlock() samples.
 * Each block is converted to float on the way in and copied back into doubles on the way out.
 * renderThroughBundle wraps this with a largest block of 512 and hands back an error string.
 */
#include "BundleAmp.h"

#include "params/ParameterConversion.h"
#include "params/ParameterTable.h"

#include <algorithm>

namespace keltor::test {

using namespace Steinberg;

namespace {

// The id indexes ParameterTable directly, so each parameter id must equal its position in the
// table. The plain value is then turned into the host's normalized value for that entry.
Vst::ParamValue normalized(int32_t id, double plain)
{
    return normalizedFromPlain(ParameterTable[static_cast<size_t>(id)], plain);
}

} // namespace

BundleAmp::BundleAmp(host::BundleModule& module, double sampleRate, int32_t maxBlock,
                     const std::vector<Setting>& settings)
    : rate(sampleRate), plugin(module), block(1, 1, maxBlock, sampleRate)
{
    prepare(settings);
}

bool BundleAmp::prepare(const std::vector<Setting>& settings)
{
    // Mono in and mono out with 32-bit samples, at the rate and largest block given to the
    // constructor.
    const ProcessingSetUp setUp{rate, block.maxBlockSize(), Vst::kSample32, Vst::SpeakerArr::kMono,
                                Vst::SpeakerArr::kMono};
    if (plugin.prepare(setUp) != kResultOk) {
        failure = "the plug-in refused a mono input and output of 32-bit samples at " + std::to_string(rate) + " Hz";
        return false;
    }
    // A block of silence carries the settings: with no signal and no tail the
    // structural ones are applied at once.
    std::vector<Change> changes;
    // Every setting is queued at sample offset 0, so it takes effect from the first sample of the
    // silent block.
    for (const Setting& setting : settings) {
        changes.push_back({setting.id, 0, setting.plain});
    }
    std::vector<double> silence(static_cast<size_t>(block.maxBlockSize()), 0.0);
    // One silent buffer serves as both input and output. This works because process converts all
    // of the input into the block before it writes any output.
    if (!process(silence.data(), silence.data(), block.maxBlockSize(), changes)) {
        failure = "the plug-in refused the settings";
        return false;
    }
    return true;
}

bool BundleAmp::process(const double* input, double* output, int32_t count, std::span<const Change> changes)
{
    // Once failure is set, the plug-in is never called again.
    if (!failure.empty()) {
        return false;
    }
    // Changes from the previous block are cleared first, so they are not sent a second time.
    block.inputChanges().clear();
    for (const Change& change : changes) {
        // If the queue refuses a change, the block is abandoned before anything is processed.
        if (!block.inputChanges().addChange(static_cast<Vst::ParamID>(change.id), change.offset,
                                            normalized(change.id, change.plain))) {
            return false;
        }
    }
    if (!block.setBlockSize(count)) {
        return false;
    }
    // The doubles are narrowed to float here, because the processor was prepared for 32-bit
    // samples.
    std::transform(input, input + count, block.input(0), [](double x) { return static_cast<float>(x); });
    const tresult result = processBlock(plugin.processor(), block, count);
    // The output is copied back even when processing failed, and the result code then decides the
    // return value.
    std::copy_n(block.output(0), count, output);
    return result == kResultOk;
}

std::vector<double> BundleAmp::play(const std::vector<double>& input)
{
    std::vector<double> output(input.size(), 0.0);
    for (size_t done = 0; done < input.size();) {
        // For example, 1300 samples with a largest block of 512 are played as blocks of 512, 512
        // and 276.
        const auto count = static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(maxBlock()), input.size() - done));
        if (!process(input.data() + done, output.data() + done, count)) {
            // A refused block throws away everything played so far, so the caller sees an empty
            // vector.
            output.clear();
            return output;
        }
        done += static_cast<size_t>(count);
    }
    return output;
}

std::vector<double> renderThroughBundle(host::BundleModule& module, double sampleRate,
                                        const std::vector<Setting>& settings, const std::vector<double>& input,
                                        std::string& error)
{
    BundleAmp amp(module, sampleRate, 512, settings);
    error = amp.error();
    if (!error.empty()) {
        return {};
    }
    std::vector<double> output = amp.play(input);
    // An empty result counts as a failure only when the input was not empty, so empty input gives
    // empty output and no error.
    if (output.empty() && !input.empty()) {
        error = "the plug-in refused a block";
    }
    return output;
}

} // namespace keltor::test
