// A short built-in guitar phrase for demonstrations: plucked strings made by the
// Karplus-Strong method (a noise burst circulating in a delay line of one period
// through a gentle low-pass), at roughly the level of a guitar's direct signal.
#pragma once

#include "host/render/AudioBuffer.h"

namespace keltor::host {

// The phrase (about 4.5 seconds, mono) at `sampleRate`; the same samples on every call.
AudioBuffer pluckedStringPhrase(int sampleRate);

} // namespace keltor::host
