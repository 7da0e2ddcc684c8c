// The default of the Language setting follows the system's preferred language:
// the first entry of LANGUAGE, else LC_ALL, LC_MESSAGES, LANG. Seen in the state
// of a new instance of the bundle.
#include "BundleProcessor.h"

#include "processor/PreferredLanguage.h"

#include <cstdlib>
#include <string>

namespace keltor::test {
namespace {

using namespace Steinberg;

// One environment: the four variables, where nullptr means unset, and the Language default it
// should give, 1.0 for Japanese and 0.0 otherwise.
struct Environment {
    const char* language;
    const char* all;
    const char* messages;
    const char* lang;
    double expected;
};

// Only the first preference counts: "en_US:ja_JP" wins over a Japanese LANG and ":ja" is not
// Japanese. A set LC_MESSAGES of "C" overrides LANG. The match is on "ja" exactly, so "ja_KR",
// "jam" and "JA" all give 0.0.
const Environment kEnvironments[] = {
    {"ja_JP.UTF-8", nullptr, nullptr, nullptr, 1.0},
    {"ja", nullptr, nullptr, nullptr, 1.0},
    {"ja-JP:en_US", nullptr, nullptr, nullptr, 1.0},
    {"en_US:ja_JP", nullptr, nullptr, "ja_JP.UTF-8", 0.0},
    {"", nullptr, nullptr, "ja_JP.eucJP", 1.0},
    {":ja", nullptr, nullptr, "en_GB.UTF-8", 0.0},
    {nullptr, "ja_JP@kana", "en_US", "en_US", 1.0},
    {nullptr, "", "ja_JP", "en_US", 1.0},
    {nullptr, nullptr, "C", "ja_JP.UTF-8", 0.0},
    {nullptr, nullptr, nullptr, "ja_JP.UTF-8", 1.0},
    {nullptr, nullptr, nullptr, "ja_KR.UTF-8", 0.0},
    {nullptr, nullptr, nullptr, "jam", 0.0},
    {nullptr, nullptr, nullptr, "JA", 0.0},
    {nullptr, nullptr, nullptr, nullptr, 0.0},
};

void PrintTo(const Environment& e, std::ostream* out)
{
    // Set values are printed in quotes and unset ones as unset, so an empty value can be told
    // apart from a missing one.
    const auto show = [](const char* value) {
        std::string shown = value ? "\"" : "unset";
        if (value) {
            shown += value;
            shown += '"';
        }
        return shown;
    };
    *out << "LANGUAGE " << show(e.language) << " LC_ALL " << show(e.all) << " LC_MESSAGES " << show(e.messages)
         << " LANG " << show(e.lang);
}

class PreferredLanguageTest : public ::testing::TestWithParam<Environment> {
protected:
    // Same order as the Environment fields and the values array in SetUp; the loops over 4 depend
    // on it.
    static constexpr const char* kVariables[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

    void SetUp() override
    {
        // The process environment is saved before the case overwrites it, so TearDown can restore
        // it for later tests.
        for (const char* name : kVariables) {
            const char* value = std::getenv(name);
            // The optional keeps an unset variable apart from one set to an empty string when it
            // is restored.
            saved.emplace_back(value ? std::optional<std::string>(value) : std::nullopt);
        }
        const Environment& e = GetParam();
        const char* values[] = {e.language, e.all, e.messages, e.lang};
        for (size_t i = 0; i < 4; ++i) {
            set(kVariables[i], values[i]);
        }
    }

    void TearDown() override
    {
        for (size_t i = 0; i < 4; ++i) {
            set(kVariables[i], saved[i] ? saved[i]->c_str() : nullptr);
        }
    }

    // POSIX setenv with overwrite 1 replaces any existing value; a null value unsets the variable.
    static void set(const char* name, const char* value)
    {
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }

    std::vector<std::optional<std::string>> saved;
};

TEST_P(PreferredLanguageTest, PicksJapaneseOnlyForAJapaneseFirstPreference)
{
    // The choice is checked both directly and in the state of a new instance.
    EXPECT_EQ(defaultLanguageSetting(), GetParam().expected);

    std::string error;
    // The bundle instance is created after SetUp has changed the environment, so its default must
    // reflect this case.
    auto module = host::BundleModule::load(KELTOR_BUNDLE_PATH, error);
    ASSERT_TRUE(module) << error;
    BundleProcessor plugin(*module);
    EXPECT_EQ(plugin.stateItems()[Language], GetParam().expected);

    // A stored Language replaces the system's choice.
    StateItems items = plugin.stateItems();
    // Flipping between 0.0 and 1.0 makes the stored value always differ from the system's choice.
    items[Language] = 1.0 - GetParam().expected;
    ASSERT_EQ(plugin.loadState(encodeState(items)), kResultOk);
    EXPECT_EQ(plugin.stateItems()[Language], 1.0 - GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Environments, PreferredLanguageTest, ::testing::ValuesIn(kEnvironments));

} // namespace
} // namespace keltor::test
