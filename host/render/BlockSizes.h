// The lengths of the blocks a render hands to the plug-in: one fixed size, a list
// of sizes used in turn, or sizes drawn at random (reproducibly) up to a maximum.
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace keltor::host {

class BlockSizes {
public:
    // "512", "1,7,512,33" or "random" / "random:MAX"; nothing for anything else
    // (sizes must be 1 to 1048576).
    static std::optional<BlockSizes> parse(const std::string& text);

    // The largest block: what the plug-in is set up for.
    int32_t maximum() const { return largest; }
    // The next block's length.
    int32_t next();
    std::string describe() const;

private:
    std::vector<int32_t> sizes;
    size_t position = 0;
    bool random = false;
    int32_t largest = 0;
    std::mt19937 generator {20240611};
};

} // namespace keltor::host
