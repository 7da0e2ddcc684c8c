#include "controller/ComponentStateReader.h"

#include <bit>
#include <cstddef>
#include <cstdint>

namespace keltor {

namespace {

double decodeLittleEndianDouble(const uint8_t* bytes) noexcept
{
    uint64_t bits = 0;
    for (int32_t i = kComponentStateItemSize - 1; i >= 0; --i)
        bits = (bits << 8) | bytes[i];
    return std::bit_cast<double>(bits);
}

} // namespace

std::optional<ComponentStateValues> readComponentState(Steinberg::IBStream& stream)
{
    std::array<uint8_t, kComponentStateSize> bytes{};
    int32_t received = 0;
    // A stream may hand out fewer bytes per call than asked for: keep reading
    // until the state is complete or the stream has nothing more.
    while (received < kComponentStateSize) {
        Steinberg::int32 count = 0;
        const Steinberg::tresult result =
            stream.read(bytes.data() + received, kComponentStateSize - received, &count);
        if (result != Steinberg::kResultOk || count <= 0 || count > kComponentStateSize - received)
            return std::nullopt;
        received += count;
    }

    ComponentStateValues values{};
    for (std::size_t item = 0; item < values.size(); ++item)
        values[item] = decodeLittleEndianDouble(bytes.data() + item * kComponentStateItemSize);
    return values;
}

} // namespace keltor
