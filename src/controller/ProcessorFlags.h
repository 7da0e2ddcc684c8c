// The processor's flag words as the controller and the editor see them. The
// processor owns the words and hands the controller their addresses once the
// two are linked; both sides read and write them on the host's main thread.
#pragma once

#include <cstdint>

namespace keltor {

using FlagWord = uint32_t;

// Bits of BusFlags.
inline constexpr FlagWord BusFlagStereoInput = 1u << 0;
inline constexpr FlagWord BusFlagStereoOutput = 1u << 1;

// Bits of StatusFlags.
inline constexpr FlagWord StatusFlagSampleRateSupported = 1u << 0;

} // namespace keltor
