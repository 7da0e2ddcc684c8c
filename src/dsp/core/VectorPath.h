// The widest vector instructions the hot loops may use on this processor. The bundle is
// built for any x86-64; a few loops are compiled again for AVX2 and AVX-512 and chosen
// here once, when the library loads. Those copies run the same IEEE operations in the same
// order (the build never contracts a multiply and an add into one), so every path gives
// the same output bit for bit; only the width of the registers changes.
//
// KELTOR_VECTOR_PATH=baseline (or avx2) in the environment caps the choice, to compare
// the paths or to rule them out when a fault is looked into.
#pragma once

#include <cstdint>

namespace keltor {

enum class VectorPath : uint8_t {
    Baseline, // SSE2
    Avx2,
    Avx512,
};

// The path of this process (fixed after load).
VectorPath vectorPath() noexcept;

// The name used by KELTOR_VECTOR_PATH: "baseline", "avx2" or "avx512".
const char* vectorPathName(VectorPath path) noexcept;

// What the processor supports, capped by the environment variable's value (if any).
// Exposed for tests; vectorPath() is this, taken once at load time.
VectorPath detectVectorPath(const char* cap) noexcept;

} // namespace keltor

// The function attributes of the wider copies.
#define KELTOR_TARGET_AVX2 gnu::target("avx2")
#define KELTOR_TARGET_AVX512 gnu::target("avx512f,avx512vl,avx512bw,avx512dq")

// Marks the lambda handed to onWidestPath, so that its body, and what it inlines, is
// compiled into each path's copy.
#define KELTOR_PATH_BODY __attribute__((always_inline))

namespace keltor {

// The register width of a path's copy, in bytes, handed to the body it runs, for loops
// whose vectors are sized to the registers.
template <int32_t Bytes>
struct VectorBytes {
    static constexpr int32_t value = Bytes;
};

template <typename Body>
[[KELTOR_TARGET_AVX2, gnu::flatten]] void runOnAvx2(const Body& body) noexcept
{
    body(VectorBytes<32>{});
}

template <typename Body>
[[KELTOR_TARGET_AVX512, gnu::flatten]] void runOnAvx512(const Body& body) noexcept
{
    body(VectorBytes<64>{});
}

// Runs body compiled for the widest path this processor has, passing it that path's
// VectorBytes. body: a lambda taking one auto argument, marked KELTOR_PATH_BODY; whatever
// it calls must be inline for the wider copies to reach it.
template <typename Body>
[[gnu::always_inline]] inline void onWidestPath(const Body& body) noexcept
{
    switch (vectorPath()) {
    case VectorPath::Avx512:
        runOnAvx512(body);
        return;
    case VectorPath::Avx2:
        runOnAvx2(body);
        return;
    case VectorPath::Baseline:
        break;
    }
    body(VectorBytes<16>{});
}

} // namespace keltor
