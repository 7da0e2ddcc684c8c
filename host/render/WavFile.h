// Reading and writing WAV files (through libsndfile).
#pragma once

#include "host/render/AudioBuffer.h"

#include <string>

namespace keltor::host {

enum class WavSampleFormat { Float32, Pcm16, Pcm24 };

// Reads the whole file; false with a readable reason when it cannot be read.
bool readWav(const std::string& path, AudioBuffer& audio, std::string& error);

// Writes every channel of `audio`; PCM formats clip at full scale.
bool writeWav(const std::string& path, const AudioBuffer& audio, WavSampleFormat format, std::string& error);

} // namespace keltor::host
