// The choice of vector path: the environment's cap can only narrow what the processor
// supports, and an unknown value leaves the choice alone.
#include "dsp/core/VectorPath.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace keltor {
namespace {

TEST(VectorPathTest, CapNarrowsButNeverWidensTheSupportedPath)
{
    const VectorPath supported = detectVectorPath(nullptr);
    EXPECT_EQ(detectVectorPath("baseline"), VectorPath::Baseline);
    EXPECT_EQ(detectVectorPath("avx2"), supported < VectorPath::Avx2 ? supported : VectorPath::Avx2);
    // Asking for more than there is, or for something unknown, gives what is supported.
    for (const char* cap : {"avx512", "", "sse9", "AVX2"}) {
        EXPECT_EQ(detectVectorPath(cap), supported) << cap;
    }
}

TEST(VectorPathTest, ProcessPathFollowsTheEnvironmentAtLoad)
{
    EXPECT_EQ(vectorPath(), detectVectorPath(std::getenv("KELTOR_VECTOR_PATH")));
    EXPECT_STREQ(vectorPathName(VectorPath::Baseline), "baseline");
    EXPECT_STREQ(vectorPathName(VectorPath::Avx2), "avx2");
    EXPECT_STREQ(vectorPathName(VectorPath::Avx512), "avx512");
}

} // namespace
} // namespace keltor
