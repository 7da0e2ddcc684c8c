// The mailbox from the main thread to the audio thread: requests posted before
// the audio thread comes round are merged in their order.
#include "processor/MainThreadHandOver.h"

#include <gtest/gtest.h>

#include <string>

namespace keltor {
namespace {

PlainValues stateWith(double value)
{
    PlainValues values {};
    values.fill(value);
    return values;
}

// What the owner of the engine does, in order, for the request it takes:
// "C" for a clear, "S<value>" for a state.
std::string takeAll(MainThreadHandOver& handOver)
{
    std::string steps;
    const bool taken = handOver.take([&](const HandOverRequest& request) {
        if (request.clearBefore) {
            steps += "C";
        }
        if (request.hasState) {
            steps += 'S';
            steps += std::to_string(static_cast<int>(request.state[1]));
        }
        if (request.clearAfter) {
            steps += "C";
        }
    });
    return taken ? steps : "-";
}

struct MergeCase {
    const char* posted; // "C" a clear, a digit a state of that value
    const char* applied;
};

const MergeCase kMergeCases[] = {
    {"", "-"},        {"C", "C"},          {"1", "S1"},       {"C1", "CS1"},     {"1C", "S1C"},
    {"12", "S2"},     {"CC", "C"},         {"1C2", "CS2"},    {"C1C2", "CS2"},   {"1C2C", "CS2C"},
};

void PrintTo(const MergeCase& c, std::ostream* out)
{
    *out << "posted \"" << c.posted << "\"";
}

class HandOverMergeTest : public ::testing::TestWithParam<MergeCase> {};

TEST_P(HandOverMergeTest, KeepsClearsAroundTheLatestState)
{
    MainThreadHandOver handOver;
    for (const char* step = GetParam().posted; *step != 0; ++step) {
        if (*step == 'C') {
            handOver.postClear();
        } else {
            handOver.postState(stateWith(*step - '0'), static_cast<uint64_t>(*step - '0'));
        }
    }
    EXPECT_EQ(takeAll(handOver), GetParam().applied);
    EXPECT_EQ(takeAll(handOver), "-");
}

INSTANTIATE_TEST_SUITE_P(Sequences, HandOverMergeTest, ::testing::ValuesIn(kMergeCases));

TEST(MainThreadHandOver, TheLatestStateCarriesItsSerial)
{
    MainThreadHandOver handOver;
    handOver.postState(stateWith(3), 11);
    handOver.postClear();
    handOver.postState(stateWith(4), 12);
    uint64_t serial = 0;
    ASSERT_TRUE(handOver.take([&](const HandOverRequest& request) { serial = request.stateSerial; }));
    EXPECT_EQ(serial, 12u);
}

} // namespace
} // namespace keltor
