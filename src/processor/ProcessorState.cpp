/*
 * Converts between the processor's plain values and the fixed-size binary state record. Reading
 * pulls the whole record into a byte buffer first, so a short or failed read returns false with
 * `values` untouched. Each item is a double's bit pattern stored lowest byte first, and decoded
 * values pass through sanitizePlainValue with their parameter row. Item 0 is left as zero bytes on
 * write and skipped on read.
 */
#include "processor/ProcessorState.h"

#include "params/ParameterConversion.h"
#include "params/ParameterTable.h"

#include <bit>
#include <cstddef>

namespace keltor {

namespace {

using StateBytes = std::array<uint8_t, kStateSize>;

// Streams may hand over fewer bytes than asked for per call; keep asking until
// the record is complete or the stream stops delivering.
bool readExactly(Steinberg::IBStream& stream, uint8_t* buffer, int32_t size)
{
    int32_t done = 0;
    while (done < size) {
        Steinberg::int32 count = 0;
        // Checking count <= 0 matters: a stream that reports success but delivers nothing would
        // otherwise loop forever.
        if (stream.read(buffer + done, size - done, &count) != Steinberg::kResultOk || count <= 0) {
            return false;
        }
        done += count;
    }
    return true;
}

bool writeExactly(Steinberg::IBStream& stream, uint8_t* buffer, int32_t size)
{
    int32_t done = 0;
    while (done < size) {
        Steinberg::int32 count = 0;
        if (stream.write(buffer + done, size - done, &count) != Steinberg::kResultOk || count <= 0) {
            return false;
        }
        done += count;
    }
    return true;
}

double decodeItem(const StateBytes& bytes, int32_t item)
{
    uint64_t bits = 0;
    // Walking from the highest offset down puts the first stored byte lowest: stored bytes 01 00
    // 00 00 00 00 00 00 build bits == 1.
    for (int32_t byte = kStateItemSize - 1; byte >= 0; --byte) {
        bits = (bits << 8) | bytes[static_cast<std::size_t>(item * kStateItemSize + byte)];
    }
    return std::bit_cast<double>(bits);
}

void encodeItem(StateBytes& bytes, int32_t item, double value)
{
    uint64_t bits = std::bit_cast<uint64_t>(value);
    for (int32_t byte = 0; byte < kStateItemSize; ++byte) {
        // Taking the low eight bits and then shifting writes little-endian on any host byte order.
        bytes[static_cast<std::size_t>(item * kStateItemSize + byte)] = static_cast<uint8_t>(bits & 0xFF);
        bits >>= 8;
    }
}

} // namespace

bool readProcessorState(Steinberg::IBStream& stream, PlainValues& values)
{
    StateBytes bytes {};
    if (!readExactly(stream, bytes.data(), kStateSize)) {
        return false;
    }
    // Starting at id 1 skips item 0, so values[0] keeps whatever it held.
    for (int32_t id = 1; id < kParameterCount; ++id) {
        const auto row = static_cast<std::size_t>(id);
        values[row] = sanitizePlainValue(ParameterTable[row], decodeItem(bytes, id));
    }
    return true;
}

bool writeProcessorState(Steinberg::IBStream& stream, const PlainValues& values)
{
    // Zero-initialised, so the unwritten item 0 goes out as eight zero bytes.
    StateBytes bytes {};
    for (int32_t id = 1; id < kParameterCount; ++id) {
        encodeItem(bytes, id, values[static_cast<std::size_t>(id)]);
    }
    return writeExactly(stream, bytes.data(), kStateSize);
}

} // namespace keltor
