/*
 * Checks the host's attribute list, a keyed store where each key holds one value of one type:
 * integer, float, UTF-16 string or binary block. Each test gets a fresh list from the fixture. It
 * checks results through the returned result codes and through values(), the map of stored
 * entries.
 */
#include "host/AttributeList.h"
#include "host/Text.h"

#include "pluginterfaces/base/smartpointer.h"

#include <gtest/gtest.h>

namespace keltor::host {
namespace {

using namespace Steinberg;

class AttributeListTest : public ::testing::Test {
protected:
    // owned() takes over the reference the new list starts with, so the fixture holds the only one
    // and the list is freed when each test ends.
    IPtr<AttributeList> list = owned(new AttributeList);
};

TEST_F(AttributeListTest, EachTypeReadsBackAndOnlyAsItsOwnType)
{
    const std::u16string text = u"Mono";
    const uint8_t bytes[] = {1, 2, 3};
    ASSERT_EQ(list->setInt("int", -5), kResultOk);
    ASSERT_EQ(list->setFloat("float", 0.25), kResultOk);
    // The u16string buffer is reinterpreted as TChar, so this relies on TChar being a 16-bit
    // character type.
    ASSERT_EQ(list->setString("string", reinterpret_cast<const Vst::TChar*>(text.c_str())), kResultOk);
    ASSERT_EQ(list->setBinary("binary", bytes, 3), kResultOk);

    int64 integer = 0;
    double real = 0;
    Vst::String128 string {};
    const void* data = nullptr;
    uint32 size = 0;
    EXPECT_EQ(list->getInt("int", integer), kResultOk);
    EXPECT_EQ(integer, -5);
    EXPECT_EQ(list->getFloat("float", real), kResultOk);
    EXPECT_EQ(real, 0.25);
    // The size is in bytes: sizeof of the 128-element String128 array, not a character count.
    EXPECT_EQ(list->getString("string", string, sizeof(string)), kResultOk);
    EXPECT_EQ(toUtf8(string, 128), "Mono");
    EXPECT_EQ(list->getBinary("binary", data, size), kResultOk);
    ASSERT_EQ(size, 3u);
    EXPECT_EQ(static_cast<const uint8_t*>(data)[2], 3);

    // A key read as a different type is refused with kResultFalse and is not converted, so the -5
    // is never read back as a float.
    EXPECT_EQ(list->getInt("float", integer), kResultFalse);
    EXPECT_EQ(list->getFloat("int", real), kResultFalse);
    EXPECT_EQ(list->getString("binary", string, sizeof(string)), kResultFalse);
    EXPECT_EQ(list->getBinary("string", data, size), kResultFalse);
    // The refused getBinary sets size to 0, replacing the 3 left by the earlier successful read.
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(list->getInt("missing", integer), kResultFalse);
    // The failed reads created no entries, so only the four keys that were set remain.
    EXPECT_EQ(list->values().size(), 4u);
}

TEST_F(AttributeListTest, SettingAKeyAgainReplacesValueAndType)
{
    list->setInt("key", 1);
    list->setFloat("key", 2.0);
    int64 integer = 0;
    double real = 0;
    // The float set under the same key replaces the integer outright, so reading it as an integer
    // now fails and only one entry remains.
    EXPECT_EQ(list->getInt("key", integer), kResultFalse);
    EXPECT_EQ(list->getFloat("key", real), kResultOk);
    EXPECT_EQ(real, 2.0);
    EXPECT_EQ(list->values().size(), 1u);
}

TEST_F(AttributeListTest, StringIsTruncatedToTheBufferAndTerminated)
{
    const std::u16string text = u"Avg L+R";
    list->setString("s", reinterpret_cast<const Vst::TChar*>(text.c_str()));
    Vst::TChar small[4] = {u'x', u'x', u'x', u'x'};
    // sizeof(small) is 8 bytes, room for 4 characters: the first 3 of "Avg L+R" plus the
    // terminator at index 3.
    EXPECT_EQ(list->getString("s", small, sizeof(small)), kResultOk);
    EXPECT_EQ(toUtf8(small, 4), "Avg");
    EXPECT_EQ(small[3], 0);
    // One byte is half a 16-bit character, so even the terminator cannot be written.
    EXPECT_EQ(list->getString("s", small, 1), kResultFalse); // no room even for the terminator
}

TEST_F(AttributeListTest, NullArgumentsAreRefused)
{
    EXPECT_EQ(list->setInt(nullptr, 1), kInvalidArgument);
    EXPECT_EQ(list->setString("s", nullptr), kInvalidArgument);
    EXPECT_EQ(list->setBinary("b", nullptr, 4), kInvalidArgument);
    // A null pointer is accepted when the size is 0, and the call still creates the key.
    EXPECT_EQ(list->setBinary("b", nullptr, 0), kResultOk);
    EXPECT_TRUE(list->values().count("b"));
}

} // namespace
} // namespace keltor::host
