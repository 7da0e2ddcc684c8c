/*
 * Converts WAV files to and from the planar AudioBuffer, which keeps one sample vector per
 * channel, using libsndfile, which works in interleaved frames. readWav loads the whole file into
 * one interleaved block of doubles and splits it into channels. writeWav builds the interleaved
 * block from the channels and writes it in the chosen sample format. Each open file is held by a
 * unique_ptr, so it is closed on every return path.
 */
#include "host/render/WavFile.h"

#include <sndfile.h>

#include <memory>

namespace keltor::host {

namespace {

struct FileCloser {
    // sf_close runs when a SoundFile leaves scope; unique_ptr skips the deleter for a null handle,
    // so a failed open is not closed.
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using SoundFile = std::unique_ptr<SNDFILE, FileCloser>;

int subtypeOf(WavSampleFormat format)
{
    switch (format) {
    case WavSampleFormat::Pcm16:
        return SF_FORMAT_PCM_16;
    case WavSampleFormat::Pcm24:
        return SF_FORMAT_PCM_24;
    case WavSampleFormat::Float32:
        // Float32 leaves the switch, so it and any value outside the enum are written as 32-bit
        // float.
        break;
    }
    return SF_FORMAT_FLOAT;
}

} // namespace

bool readWav(const std::string& path, AudioBuffer& audio, std::string& error)
{
    SF_INFO info {};
    SoundFile file(sf_open(path.c_str(), SFM_READ, &info));
    if (!file) {
        // No handle exists yet, so sf_strerror(nullptr) reports the library's most recent error.
        error = path + ": " + sf_strerror(nullptr);
        return false;
    }
    if (info.channels < 1 || info.samplerate < 1) {
        error = path + ": no audio channels";
        return false;
    }
    // Interleaved layout: frame f, channel c sits at f * channels + c; in stereo, frame 3's second
    // channel is index 7.
    std::vector<double> interleaved(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
    const sf_count_t read = sf_readf_double(file.get(), interleaved.data(), info.frames);
    // A short read fails the whole call rather than returning truncated audio.
    if (read != info.frames) {
        error = path + ": read " + std::to_string(read) + " of " + std::to_string(info.frames) + " frames";
        return false;
    }
    audio.sampleRate = info.samplerate;
    // assign discards whatever the buffer held before.
    audio.channels.assign(static_cast<size_t>(info.channels), std::vector<double>(static_cast<size_t>(info.frames)));
    for (size_t frame = 0; frame < static_cast<size_t>(info.frames); ++frame) {
        for (size_t channel = 0; channel < audio.channels.size(); ++channel) {
            audio.channels[channel][frame] = interleaved[frame * audio.channels.size() + channel];
        }
    }
    return true;
}

bool writeWav(const std::string& path, const AudioBuffer& audio, WavSampleFormat format, std::string& error)
{
    SF_INFO info {};
    info.samplerate = audio.sampleRate;
    info.channels = static_cast<int>(audio.channels.size());
    // WAV container with the subtype picked by subtypeOf.
    info.format = SF_FORMAT_WAV | subtypeOf(format);
    SoundFile file(sf_open(path.c_str(), SFM_WRITE, &info));
    if (!file) {
        error = path + ": " + sf_strerror(nullptr);
        return false;
    }
    // Integer formats clip instead of wrapping around.
    sf_command(file.get(), SFC_SET_CLIPPING, nullptr, SF_TRUE);
    const size_t frames = audio.frames();
    std::vector<double> interleaved(frames * audio.channels.size());
    for (size_t frame = 0; frame < frames; ++frame) {
        for (size_t channel = 0; channel < audio.channels.size(); ++channel) {
            interleaved[frame * audio.channels.size() + channel] = audio.channels[channel][frame];
        }
    }
    const auto count = static_cast<sf_count_t>(frames);
    // Anything less than a full write is reported, with the file's own error text.
    if (sf_writef_double(file.get(), interleaved.data(), count) != count) {
        error = path + ": " + sf_strerror(file.get());
        return false;
    }
    return true;
}

} // namespace keltor::host
