/*
 * Checks the option lists, menu texts and help texts shown to the user, and languageIndex, which
 * picks a text language from a plain value. Each list's length must equal its row's stepCount + 1.
 * The shared tables must point at the same arrays as the named lists, and chosen texts must match
 * byte for byte in English and Japanese. English texts must be pure ASCII, and Japanese texts must
 * be well-formed UTF-8 with at least one non-ASCII byte, checked by the two byte scanners defined
 * here.
 */
#include "params/HelpTexts.h"
#include "params/MenuTexts.h"
#include "params/ParameterTable.h"
#include "params/UserTextLanguage.h"
#include "params/ValueLists.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace keltor {
namespace {

std::size_t entriesOf(int32_t id)
{
    // A row with stepCount n offers n + 1 entries, e.g. ChMode's 8 steps give 9 options.
    return static_cast<std::size_t>(ParameterTable.at(static_cast<std::size_t>(id)).stepCount) + 1;
}

// True when `text` is well-formed UTF-8 (no overlong forms, no surrogates).
bool isUtf8(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        // The lead byte fixes the sequence length and the bits it contributes. A stray
        // continuation byte (10xxxxxx) or a lead of 0xF8 and up falls to the final branch and is
        // rejected.
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        uint32_t code = 0;
        if (lead < 0x80) {
            length = 1;
            code = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            code = lead & 0x1Fu;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            code = lead & 0x0Fu;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            code = lead & 0x07u;
        } else {
            return false;
        }
        // Rejects a sequence cut off by the end of the text before reading its continuation bytes.
        if (i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            code = (code << 6) | (next & 0x3Fu);
        }
        // The smallest code point each length may encode, indexed by length. A value below it is
        // an overlong form: C0 80 decodes to 0, below 0x80, and is rejected.
        const uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

bool isAscii(const std::string& text)
{
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

TEST(ValueLists, EntryCountsMatchTheirRows)
{
    struct Case {
        int32_t id;
        std::size_t size;
        std::size_t expected;
    };
    const Case cases[] = {
        {InputSource, InputSourceOptions.size(), 4}, {UpSampling, UpSamplingOptions.size(), 4},
        {CabinetSim, CabinetSimOptions.size(), 8},   {GateType, GateTypeOptions.size(), 4},
        {ChMode, ChModeOptions.size(), 9},           {Attenuator, AttenuatorOptions.size(), 9},
        {PresenceType, PresenceTypeOptions.size(), 2}, {Language, LanguageNames.size(), 2},
        {Zoom, ZoomOptions.size(), 5},               {KnobMode, KnobModeOptions.size(), 2},
        {SrcPhase, SrcPhaseOptions.size(), 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.size, c.expected) << c.id;
        EXPECT_EQ(c.size, entriesOf(c.id)) << c.id;
    }
    // The Japanese knob mode and source phase texts, the language menu and the on/off options must
    // each have as many entries as their row.
    EXPECT_EQ(KnobModeTextsJapanese.size(), entriesOf(KnobMode));
    EXPECT_EQ(SrcPhaseTextsJapanese.size(), entriesOf(SrcPhase));
    EXPECT_EQ(LanguageMenuOptions.size(), entriesOf(Language));
    EXPECT_EQ(OffOnOptions.size(), entriesOf(ShowsTooltips));
}

TEST(ValueLists, CommonListOptionsByIdMinusThree)
{
    ASSERT_EQ(CommonListOptions.size(), 6u);
    for (int32_t id = InputSource; id <= GateType; ++id) {
        // Entries are indexed by id minus kFirstCommonListId; a row in InputSource..GateType that
        // is not a List has an empty entry.
        const OptionList list = CommonListOptions[static_cast<std::size_t>(id - kFirstCommonListId)];
        const bool hasList = ParameterTable[static_cast<std::size_t>(id)].kind == ParameterKind::List;
        EXPECT_EQ(list.size(), hasList ? entriesOf(id) : 0u) << id;
    }
    // Equal data pointers show the entries view the same arrays as the named lists rather than
    // copies.
    EXPECT_EQ(CommonListOptions[0].data(), InputSourceOptions.data());
    EXPECT_EQ(CommonListOptions[5].data(), GateTypeOptions.data());
}

TEST(ValueLists, SettingsListOptionsCarryTheirCounts)
{
    // One entry per settings row from kFirstSettingId on; rows without a list carry count 0 and no
    // options.
    const int32_t expectedCounts[] = {2, 0, 5, 0, 2, 2, 0};
    ASSERT_EQ(SettingsListOptions.size(), std::size(expectedCounts));
    for (std::size_t i = 0; i < SettingsListOptions.size(); ++i) {
        const SettingsListEntry& entry = SettingsListOptions[i];
        EXPECT_EQ(entry.count, expectedCounts[i]) << i;
        EXPECT_EQ(static_cast<std::size_t>(entry.count), entry.options.size()) << i;
        if (entry.count != 0) {
            // A nonzero count must also match the row's number of entries.
            EXPECT_EQ(entry.options.size(), entriesOf(kFirstSettingId + static_cast<int32_t>(i))) << i;
        }
    }
    EXPECT_STREQ(SettingsListOptions[2].options[4], "200%");
    EXPECT_STREQ(SettingsListOptions[5].options[1], "Linear Phase");
}

TEST(UserTexts, ExactTextsInBothLanguages)
{
    struct Case {
        const char* actual;
        const char* expected;
    };
    // Compared with strcmp, so punctuation, spacing and the full-width slash in the Japanese help
    // must match exactly.
    const Case cases[] = {
        {SettingsMenuItems[kEnglish][8], "Cyclic Clear Caches (during no input)"},
        {SettingsMenuItems[kEnglish][1], "Language"},
        {SettingsMenuItems[kEnglish][10], "About"},
        {SettingsMenuItems[kJapanese][0], "ファクトリープリセット"},
        {SettingsMenuItems[kJapanese][8], "定期的なキャッシュ消去 (無入力時)"},
        {SettingsMenuItems[kJapanese][10], "このプラグインについて"},
        {KnobModeOptions[0], "Linear"},
        {KnobModeTextsJapanese[0], "Linear: 垂直"},
        {KnobModeTextsJapanese[1], "Circular: 円形"},
        {SrcPhaseOptions[0], "Minimum Phase"},
        {SrcPhaseTextsJapanese[0], "Minimum Phase: 最小位相"},
        {SrcPhaseTextsJapanese[1], "Linear Phase: 線形位相"},
        {LanguageMenuOptions[1], "日本語"},
        {InputSourceOptions[2], "Avg L+R"},
        {AttenuatorOptions[8], "1%/5%"},
        {UpSamplingOptions[3], "352.8/384kHz"},
        {ChModeOptions[7], "Ch.High"},
        {OnOffHelp[kJapanese], "信号処理をオン／オフします。"},
        {GateThresholdHelp[kEnglish], "Adjusts the threshold of noise gate.\nAdjusts for a natural-sounding decay."},
        {InputSourceMonoHelp[kJapanese], "インプットソースを選択します (ステレオトラックのみ)。"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(c.actual, c.expected);
    }
    // The help names the third source differently from its menu entry; both are shown as written.
    EXPECT_NE(std::string(InputSourceHelp[kEnglish]).find("- Ave L+R: Average of Left/Right\n"), std::string::npos);
    EXPECT_NE(std::string(InputSourceHelp[kJapanese]).find("- Ave L+R: Left/Right の平均\n"), std::string::npos);
}

TEST(UserTexts, EnglishIsAsciiJapaneseIsWellFormedUtf8)
{
    std::vector<const char*> english(SettingsMenuItems[kEnglish].begin(), SettingsMenuItems[kEnglish].end());
    std::vector<const char*> japanese(SettingsMenuItems[kJapanese].begin(), SettingsMenuItems[kJapanese].end());
    // Adds both languages of each help text pair to the two lists.
    for (const HelpTextPair* pair :
         {&OnOffHelp, &InputSourceHelp, &InputSourceMonoHelp, &BoostHelp, &GateThresholdHelp, &AmbienceHelp}) {
        english.push_back((*pair)[kEnglish]);
        japanese.push_back((*pair)[kJapanese]);
    }
    japanese.insert(japanese.end(), KnobModeTextsJapanese.begin(), KnobModeTextsJapanese.end());
    japanese.insert(japanese.end(), SrcPhaseTextsJapanese.begin(), SrcPhaseTextsJapanese.end());
    for (const char* text : english) {
        EXPECT_TRUE(isAscii(text)) << text;
    }
    for (const char* text : japanese) {
        EXPECT_TRUE(isUtf8(text)) << text;
        // Requiring a non-ASCII byte catches a Japanese slot that still holds English text.
        EXPECT_FALSE(isAscii(text)) << text;
    }
}

TEST(UserTexts, LanguageIndexFromThePlainValue)
{
    const struct {
        double value;
        int32_t index;
    } cases[] = {{0.0, 0}, {1.0, 1}, {0.999, 0}, {1.5, 1}, {7.0, 1}, {-1.0, 0},
                 {std::numeric_limits<double>::quiet_NaN(), 0}, {std::numeric_limits<double>::infinity(), 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(languageIndex(c.value), c.index) << c.value;
    }
}

} // namespace
} // namespace keltor
