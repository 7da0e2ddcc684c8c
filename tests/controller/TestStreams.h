// Streams and state images for feeding component states to a controller.
#pragma once

#include "params/ParameterIds.h"

#include "pluginterfaces/base/ibstream.h"
#include "pluginterfaces/base/smartpointer.h"

#include <array>
#include <cstdint>
#include <vector>

namespace keltor::test {

using StateItems = std::array<double, kParameterCount>;

// Item k = the table default of id k; item 0 zero.
StateItems defaultStateItems();

// The 704-byte image of `items` (little-endian doubles).
std::vector<uint8_t> encodeState(const StateItems& items);

// A memory stream holding `bytes`, positioned at its start.
Steinberg::IPtr<Steinberg::IBStream> memoryStream(const std::vector<uint8_t>& bytes);

// Hands out `bytes` at most `chunkSize` bytes per read; from byte `failAt` on
// every read reports kResultFalse (no failure when failAt is past the end).
class ChunkedStream : public Steinberg::IBStream {
public:
    ChunkedStream(std::vector<uint8_t> bytes, int32_t chunkSize, std::size_t failAt);
    virtual ~ChunkedStream();

    Steinberg::tresult PLUGIN_API read(void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesRead)
        SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API write(void* buffer, Steinberg::int32 numBytes,
                                        Steinberg::int32* numBytesWritten) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API seek(Steinberg::int64 pos, Steinberg::int32 mode, Steinberg::int64* result)
        SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API tell(Steinberg::int64* pos) SMTG_OVERRIDE;

    DECLARE_FUNKNOWN_METHODS

private:
    std::vector<uint8_t> data;
    int32_t chunk;
    std::size_t failOffset;
    std::size_t position = 0;
};

} // namespace keltor::test
