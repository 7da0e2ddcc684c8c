// The component state: 88 little-endian IEEE 754 doubles, 704 bytes, no header.
// Item 0 is reserved (written as zeros, ignored when read); item k holds the
// plain value of id k (1..79 audio parameters, 80..87 settings). The index of
// the last factory preset (id 0) is not saved.
#pragma once

#include "params/ParameterIds.h"

#include "pluginterfaces/base/ibstream.h"

#include <array>
#include <cstdint>

namespace keltor {

inline constexpr int32_t kStateItemSize = 8;
inline constexpr int32_t kStateSize = kParameterCount * kStateItemSize; // 704

// The plain values of ids 0..87: ParameterValues followed by SettingValues.
using PlainValues = std::array<double, kParameterCount>;

// Reads a whole state before anything is used. True when all 704 bytes arrived;
// then `values` holds ids 1..87, each made valid for its row (not-available rows
// and non-finite values become the row default, others are clamped into range,
// lists and switches become valid indices); values[0] is left as it was.
// False when the stream ends early or fails: `values` is not changed.
bool readProcessorState(Steinberg::IBStream& stream, PlainValues& values);

// Writes ids 1..87 behind eight zero bytes. False when the stream takes fewer
// than 704 bytes.
bool writeProcessorState(Steinberg::IBStream& stream, const PlainValues& values);

} // namespace keltor
