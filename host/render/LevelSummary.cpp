/*
 * Measures rendered audio in one pass over every sample of every channel and formats the peak and
 * RMS levels as decibels relative to full scale.
 */
#include "host/render/LevelSummary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace keltor::host {

namespace {

std::string decibels(double level)
{
    // The negated test also sends NaN to "-inf". Otherwise the value is 20·log10 of an amplitude,
    // so 0.5 prints "-6.02 dBFS".
    if (!(level > 0.0)) {
        return "-inf dBFS";
    }
    char text[32];
    std::snprintf(text, sizeof(text), "%.2f dBFS", 20.0 * std::log10(level));
    return text;
}

} // namespace

LevelSummary LevelSummary::of(const AudioBuffer& audio)
{
    LevelSummary summary;
    double sum = 0.0;
    size_t count = 0;
    for (const std::vector<double>& channel : audio.channels) {
        for (double sample : channel) {
            summary.peak = std::max(summary.peak, std::abs(sample));
            sum += sample * sample;
        }
        count += channel.size();
    }
    // All channels count as one pool of samples; an empty buffer gives 0, shown as "-inf".
    summary.rms = count > 0 ? std::sqrt(sum / static_cast<double>(count)) : 0.0;
    return summary;
}

std::string LevelSummary::describe() const
{
    return "peak " + decibels(peak) + ", RMS " + decibels(rms);
}

} // namespace keltor::host
