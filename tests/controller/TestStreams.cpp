/*
 * Builds state images and input streams for feeding component states to a controller.
 * defaultStateItems fills items from the parameter table defaults, and encodeState turns them into
 * 8-byte little-endian doubles. memoryStream wraps such bytes in a stream rewound to its start.
 * ChunkedStream serves a byte vector in pieces of at most a set size and fails every read from a
 * chosen offset on, so a reader meets short reads and errors.
 */
#include "TestStreams.h"

#include "params/ParameterTable.h"

#include "public.sdk/source/common/memorystream.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace keltor::test {

using namespace Steinberg;

StateItems defaultStateItems()
{
    StateItems items{};
    // ParameterTable is indexed by id; item 0 stays zero.
    for (std::size_t id = 1; id < items.size(); ++id)
        items[id] = ParameterTable[id].defaultValue;
    return items;
}

std::vector<uint8_t> encodeState(const StateItems& items)
{
    std::vector<uint8_t> bytes;
    for (double value : items) {
        // bit_cast keeps the exact bits, and the loop emits the lowest byte first.
        auto bits = std::bit_cast<uint64_t>(value);
        for (int byte = 0; byte < 8; ++byte) {
            bytes.push_back(static_cast<uint8_t>(bits & 0xFF));
            bits >>= 8;
        }
    }
    return bytes;
}

IPtr<IBStream> memoryStream(const std::vector<uint8_t>& bytes)
{
    IPtr<MemoryStream> stream = owned(new MemoryStream);
    std::vector<uint8_t> copy = bytes;
    stream->write(copy.data(), static_cast<int32>(copy.size()), nullptr);
    // Rewinding is needed because the write leaves the position at the end, where a reader would
    // find nothing.
    stream->seek(0, IBStream::kIBSeekSet, nullptr);
    return stream;
}

IMPLEMENT_FUNKNOWN_METHODS(ChunkedStream, IBStream, IBStream::iid)

ChunkedStream::ChunkedStream(std::vector<uint8_t> bytes, int32_t chunkSize, std::size_t failAt)
: data(std::move(bytes)), chunk(chunkSize), failOffset(failAt)
{
    FUNKNOWN_CTOR
}

ChunkedStream::~ChunkedStream()
{
    FUNKNOWN_DTOR
}

tresult PLUGIN_API ChunkedStream::read(void* buffer, int32 numBytes, int32* numBytesRead)
{
    if (numBytesRead)
        *numBytesRead = 0;
    // At or past failOffset every read fails and reports zero bytes read.
    if (position >= failOffset)
        return kResultFalse;
    // Readable bytes end at the earlier of the data end and failOffset; e.g. with failAt 100,
    // position 96, a request of 64 and chunk 16, min(4, 64, 16) gives 4, and the next read fails.
    // A negative request reads nothing.
    const std::size_t available = std::min(data.size(), failOffset) - position;
    const auto count = std::min<std::size_t>({available, static_cast<std::size_t>(std::max(numBytes, 0)),
                                              static_cast<std::size_t>(chunk)});
    std::memcpy(buffer, data.data() + position, count);
    position += count;
    if (numBytesRead)
        *numBytesRead = static_cast<int32>(count);
    return kResultOk;
}

tresult PLUGIN_API ChunkedStream::write(void*, int32, int32*)
{
    return kNotImplemented;
}

tresult PLUGIN_API ChunkedStream::seek(int64 pos, int32 mode, int64* result)
{
    // Only absolute seeks within 0 to size are accepted; failOffset stays as it is, so seeking
    // back before it makes reads succeed again.
    if (mode != kIBSeekSet || pos < 0 || static_cast<std::size_t>(pos) > data.size())
        return kResultFalse;
    position = static_cast<std::size_t>(pos);
    if (result)
        *result = pos;
    return kResultOk;
}

tresult PLUGIN_API ChunkedStream::tell(int64* pos)
{
    if (pos)
        *pos = static_cast<int64>(position);
    return kResultOk;
}

} // namespace keltor::test
