/*
 * Parses and hands out render block sizes: either a fixed list cycled in order or uniform random
 * sizes from 1 to a maximum. parse fills either sizes or random with largest; next gives one size
 * per call; describe restates the setting as text.
 */
#include "host/render/BlockSizes.h"

#include <algorithm>
#include <charconv>

namespace keltor::host {

namespace {

// 1 << 20 = 1048576 frames is the largest size accepted.
constexpr int32_t kLargestBlock = 1 << 20;
constexpr int32_t kDefaultRandomMaximum = 1024;

std::optional<int32_t> parseSize(const std::string& text)
{
    int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [rest, error] = std::from_chars(text.data(), end, value);
    // Empty text, trailing characters, zero, negative values and sizes above kLargestBlock are all
    // refused.
    if (error != std::errc() || rest != end || value < 1 || value > kLargestBlock) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<BlockSizes> BlockSizes::parse(const std::string& text)
{
    BlockSizes blocks;
    if (text == "random" || text.rfind("random:", 0) == 0) {
        const std::optional<int32_t> maximum =
            text == "random" ? std::optional<int32_t>(kDefaultRandomMaximum) : parseSize(text.substr(7));
        if (!maximum) {
            return std::nullopt;
        }
        blocks.random = true;
        blocks.largest = *maximum;
        return blocks;
    }
    size_t start = 0;
    // The <= lets an empty last piece reach parseSize, so "64," and empty text fail instead of
    // passing silently.
    while (start <= text.size()) {
        const size_t comma = std::min(text.find(',', start), text.size());
        const std::optional<int32_t> size = parseSize(text.substr(start, comma - start));
        if (!size) {
            return std::nullopt;
        }
        blocks.sizes.push_back(*size);
        start = comma + 1;
    }
    // sizes is never empty here, since the loop runs at least once and every failure returns.
    blocks.largest = *std::max_element(blocks.sizes.begin(), blocks.sizes.end());
    return blocks;
}

int32_t BlockSizes::next()
{
    if (random) {
        return std::uniform_int_distribution<int32_t>(1, largest)(generator);
    }
    const int32_t size = sizes[position];
    // "64,128" gives 64, 128, 64, ...; position wraps by modulo.
    position = (position + 1) % sizes.size();
    return size;
}

std::string BlockSizes::describe() const
{
    if (random) {
        return "random 1.." + std::to_string(largest);
    }
    std::string text;
    for (int32_t size : sizes) {
        if (!text.empty()) {
            text += ',';
        }
        text += std::to_string(size);
    }
    return text;
}

} // namespace keltor::host
