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
// "C" for a clear, "S<value>" for a state, a letter for a setting ('a' for id 80,
// 'b' for 81, ...).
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
        for (int32_t index = 0; index < kSettingCount; ++index) {
            if ((request.settingMask & (1U << index)) != 0) {
                steps += static_cast<char>('a' + index);
            }
        }
        if (request.clearAfter) {
            steps += "C";
        }
    });
    return taken ? steps : "-";
}

struct MergeCase {
    const char* posted; // "C" a clear, a digit a state of that value, a letter a setting
    const char* applied;
};

// A state replaces the settings posted before it; a setting posted after a clear
// that follows values comes before that clear (which then applies it at once).
const MergeCase kMergeCases[] = {
    {"", "-"},        {"C", "C"},          {"1", "S1"},       {"C1", "CS1"},     {"1C", "S1C"},
    {"12", "S2"},     {"CC", "C"},         {"1C2", "CS2"},    {"C1C2", "CS2"},   {"1C2C", "CS2C"},
    {"a", "a"},       {"Ca", "Ca"},        {"aC", "aC"},      {"1a", "S1a"},     {"a1", "S1"},
    {"ha", "ah"},     {"aCa", "aC"},       {"aC1", "CS1"},    {"1ag", "S1ag"},   {"1Cf", "S1fC"},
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
        } else if (*step >= 'a' && *step <= 'h') {
            handOver.postSetting(kFirstSettingId + (*step - 'a'), 1.0, 1);
        } else {
            handOver.postState(stateWith(*step - '0'), static_cast<uint64_t>(*step - '0'));
        }
    }
    EXPECT_EQ(takeAll(handOver), GetParam().applied);
    EXPECT_EQ(takeAll(handOver), "-");
}

INSTANTIATE_TEST_SUITE_P(Sequences, HandOverMergeTest, ::testing::ValuesIn(kMergeCases));

// A setting carries its own value alone, never the other values, which the audio
// thread may have changed since the main thread last saw them.
TEST(MainThreadHandOver, ASettingCarriesOnlyItsOwnValue)
{
    MainThreadHandOver handOver;
    handOver.postSetting(SrcPhase, 1.0, 5);
    handOver.postSetting(Zoom, 3.0, 6);
    handOver.postSetting(Output, 2.0, 7);
    HandOverRequest taken;
    ASSERT_TRUE(handOver.take([&](const HandOverRequest& request) { taken = request; }));
    EXPECT_FALSE(taken.hasState);
    EXPECT_EQ(taken.settingMask, (1U << (SrcPhase - kFirstSettingId)) | (1U << (Zoom - kFirstSettingId)));
    EXPECT_EQ(taken.settings[SrcPhase - kFirstSettingId], 1.0);
    EXPECT_EQ(taken.settings[Zoom - kFirstSettingId], 3.0);
    EXPECT_EQ(taken.serial, 6u);
}

TEST(MainThreadHandOver, TheLatestStateCarriesItsSerial)
{
    MainThreadHandOver handOver;
    handOver.postState(stateWith(3), 11);
    handOver.postClear();
    handOver.postState(stateWith(4), 12);
    uint64_t serial = 0;
    ASSERT_TRUE(handOver.take([&](const HandOverRequest& request) { serial = request.serial; }));
    EXPECT_EQ(serial, 12u);
}

} // namespace
} // namespace keltor
