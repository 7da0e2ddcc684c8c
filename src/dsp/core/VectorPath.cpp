/*
 * Chooses the vector path once, while the library loads. It detects AVX-512 (all four subsets the
 * wide copies are built with) or AVX2, and the environment variable can lower that choice, never
 * raise it.
 */
#include "dsp/core/VectorPath.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace keltor {

namespace {

VectorPath supportedPath() noexcept
{
    // Needed before __builtin_cpu_supports when it runs during static initialisation, as here.
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
        __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512dq")) {
        return VectorPath::Avx512;
    }
    if (__builtin_cpu_supports("avx2")) {
        return VectorPath::Avx2;
    }
    return VectorPath::Baseline;
}

// Taken while the library loads, on the thread that loads it: never on the audio thread.
const VectorPath chosenPath = detectVectorPath(std::getenv("KELTOR_VECTOR_PATH"));

} // namespace

VectorPath detectVectorPath(const char* cap) noexcept
{
    const VectorPath supported = supportedPath();
    if (cap == nullptr) {
        return supported;
    }
    // Only baseline and avx2 act as caps; any other value, avx512 included, keeps the supported
    // path. Enum order makes the smaller the narrower path, so avx2 on an SSE2-only processor
    // still gives baseline.
    for (const VectorPath path : {VectorPath::Baseline, VectorPath::Avx2}) {
        if (std::strcmp(cap, vectorPathName(path)) == 0) {
            return path < supported ? path : supported;
        }
    }
    return supported;
}

VectorPath vectorPath() noexcept
{
    return chosenPath;
}

const char* vectorPathName(VectorPath path) noexcept
{
    switch (path) {
    case VectorPath::Avx2:
        return "avx2";
    case VectorPath::Avx512:
        return "avx512";
    case VectorPath::Baseline:
        break;
    }
    return "baseline";
}

} // namespace keltor
