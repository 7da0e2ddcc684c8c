// Text edits: a click starts typing, Enter or a click elsewhere commits through the
// text-to-value function (between beginEdit and endEdit), Escape restores the text.
#include "ToolkitTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace VSTGUI;
using namespace keltor::test;

class TextEditTest : public OffscreenFrameTest {
protected:
    void SetUp() override
    {
        OffscreenFrameTest::SetUp();
        frame->addView(new CView(CRect(0, 0, 720, 500)));
        edit = new CTextEdit(CRect(55, 166, 105, 186), &listener, 14, "5.00");
        edit->setValue(0.5f);
        // Knob positions 0..10 to 0..1, as the editor's value edits read them.
        edit->setStringToValueFunction([this](UTF8StringPtr text, float& value, CTextEdit* textEdit) {
            ++conversions;
            lastEdit = textEdit;
            const float typed = std::strtof(text, nullptr);
            value = typed >= 10.f ? 1.f : typed > 0.f ? typed * 0.1f : 0.f;
            return true;
        });
        frame->addView(edit);
    }

    void type(const std::string& text)
    {
        for (const char c : text) {
            VstKeyCode key;
            key.character = c;
            frame->platformOnKeyDown(key);
        }
    }
    void press(uint8_t virtualKey)
    {
        VstKeyCode key;
        key.virt = virtualKey;
        frame->platformOnKeyDown(key);
    }

    CTextEdit* edit = nullptr;
    int conversions = 0;
    CTextEdit* lastEdit = nullptr;
};

TEST_F(TextEditTest, EnterCommitsTheConvertedValueInsideAGesture)
{
    click(*frame, 60, 170);
    ASSERT_TRUE(edit->isEditingText());
    EXPECT_EQ(frame->getFocusView(), edit);
    press(VKEY_BACK);
    press(VKEY_BACK);
    press(VKEY_BACK);
    press(VKEY_BACK);
    type("7.5");
    EXPECT_EQ(edit->getEditText().getString(), "7.5");
    press(VKEY_RETURN);
    EXPECT_FALSE(edit->isEditingText());
    EXPECT_EQ(frame->getFocusView(), nullptr);
    EXPECT_FLOAT_EQ(edit->getValue(), 0.75f);
    EXPECT_EQ(edit->getText().getString(), "7.5");
    EXPECT_EQ(conversions, 1);
    EXPECT_EQ(lastEdit, edit);
    EXPECT_EQ(listener.sequence(), "BCE");
    EXPECT_FLOAT_EQ(listener.events[1].value, 0.75f);
    EXPECT_EQ(editor.log, "begin 14;end 14;");
}

TEST_F(TextEditTest, EscapeCancelsAndRestoresTheText)
{
    click(*frame, 60, 170);
    type("3");
    EXPECT_EQ(edit->getEditText().getString(), "5.003");
    press(VKEY_ESCAPE);
    EXPECT_FALSE(edit->isEditingText());
    EXPECT_EQ(edit->getText().getString(), "5.00");
    EXPECT_FLOAT_EQ(edit->getValue(), 0.5f);
    EXPECT_EQ(conversions, 0);
    EXPECT_TRUE(listener.events.empty());
    EXPECT_EQ(editor.log, "");
}

TEST_F(TextEditTest, ClickElsewhereCommits)
{
    click(*frame, 60, 170);
    for (int i = 0; i < 4; ++i)
        press(VKEY_BACK);
    type("12");
    press(VKEY_BACK);
    click(*frame, 400, 400);
    EXPECT_FALSE(edit->isEditingText());
    EXPECT_FLOAT_EQ(edit->getValue(), 0.1f);
    EXPECT_EQ(listener.sequence(), "BCE");
}

TEST_F(TextEditTest, ValuesBeyondTheRangeAreClampedByTheFunction)
{
    for (const auto& [typed, expected] : {std::pair {"10", 1.f}, {"9.99", 0.999f}, {"-3", 0.f}, {"abc", 0.f}}) {
        click(*frame, 60, 170);
        for (int i = 0; i < 8; ++i)
            press(VKEY_BACK);
        type(typed);
        press(VKEY_ENTER);
        EXPECT_FLOAT_EQ(edit->getValue(), expected) << typed;
    }
}

TEST_F(TextEditTest, KeysReachNoViewWithoutAFocus)
{
    VstKeyCode key;
    key.character = '4';
    EXPECT_FALSE(frame->platformOnKeyDown(key));
    EXPECT_EQ(edit->getText().getString(), "5.00");
}

TEST_F(TextEditTest, RemovingTheEditWhileTypingCommitsNothing)
{
    click(*frame, 60, 170);
    type("1");
    frame->removeView(edit);
    EXPECT_EQ(frame->getFocusView(), nullptr);
    EXPECT_TRUE(listener.events.empty());
    EXPECT_EQ(conversions, 0);
}

TEST(TextEditWithoutFunction, ReadsTheTextAsANumber)
{
    RecordingEditor editor;
    RecordingListener listener;
    CFrame* frame = openOffscreenFrame(&editor);
    auto* edit = new CTextEdit(CRect(0, 0, 50, 20), &listener, 2, "");
    frame->addView(edit);
    click(*frame, 10, 10);
    VstKeyCode key;
    for (const char c : std::string("0.25")) {
        key.character = c;
        frame->platformOnKeyDown(key);
    }
    key.character = 0;
    key.virt = VKEY_RETURN;
    frame->platformOnKeyDown(key);
    EXPECT_FLOAT_EQ(edit->getValue(), 0.25f);
    frame->forget();
}

} // namespace
