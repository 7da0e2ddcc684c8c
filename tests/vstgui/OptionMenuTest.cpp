// Option menus: the popup, the choice in a submenu (its value and check mark), the
// menu and index that getLastItemMenu reports, and the listener's one valueChanged.
#include "ToolkitTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace VSTGUI;
using namespace keltor::test;

// Height of one popup entry as the tests place it: entry i spans top + 20·i to top + 20·(i + 1),
// so choose clicks at top + 20·i + 10, e.g. entry 2 at top + 50.
constexpr CCoord kRow = 20;

class OptionMenuTest : public OffscreenFrameTest {
protected:
    // The main menu uses the popup style and reports to the fixture's listener; its entries are
    // Zoom (index 0, three check-style entries), Language (index 1, two entries) and the plain
    // Reset (index 2).
    void SetUp() override
    {
        OffscreenFrameTest::SetUp();
        main = new COptionMenu();
        main->setListener(&listener);
        main->setStyle(kPopupStyle);
        zoom = new COptionMenu();
        zoom->setStyle(kCheckStyle);
        for (const char* title : {"100%", "125%", "150%"})
            zoom->addEntry(title);
        language = new COptionMenu();
        language->setStyle(kCheckStyle);
        language->addEntry("English");
        language->addEntry("日本語");
        main->addEntry(zoom, "Zoom");
        main->addEntry(language, "Language");
        main->addEntry("Reset");
    }
    // None of the three menus is added to the view tree, so the fixture releases each reference it
    // got from new, after the base has torn down the frame.
    void TearDown() override
    {
        OffscreenFrameTest::TearDown();
        zoom->forget();
        language->forget();
        main->forget();
    }

    // Clicks entry `index` of popup level `level`.
    void choose(int level, int index)
    {
        const CRect rect = popupRect(*frame, level);
        // popupRect gives an empty rect for a level that is not open, so the tree dump is printed
        // to show what is open instead.
        ASSERT_FALSE(rect.isEmpty()) << "popup level " << level << " is not open:\n" << frame->dumpTree();
        // Ten pixels in from the left edge keeps the click inside the entry horizontally for any
        // popup width.
        click(*frame, rect.left + 10, rect.top + kRow * index + kRow / 2);
    }

    COptionMenu* main = nullptr;
    COptionMenu* zoom = nullptr;
    COptionMenu* language = nullptr;
};

TEST_F(OptionMenuTest, ChoiceInASubmenuSetsItsValueAndCheckMarkAndTellsTheListenerOnce)
{
    zoom->setValue(0);
    // Value 0 makes Zoom the current entry, and the popup style puts the current entry at the
    // click point, so level 0 opens with its top at y = 150.
    ASSERT_TRUE(main->popup(frame, CPoint(200, 150)));
    EXPECT_TRUE(frame->isPopupMenuOpen());
    EXPECT_EQ(popupRect(*frame, 0).top, 150) << "current entry 0 at the click point";
    choose(0, 0);
    ASSERT_EQ(popupRect(*frame, 1).top, 150) << "the submenu opens beside its entry";
    EXPECT_NE(frame->dumpTree().find("entries=\"100%|125%|150%\""), std::string::npos);
    // Picks "150%", the third Zoom entry, in the submenu that choose(0, 0) opened.
    choose(1, 2);

    EXPECT_FALSE(frame->isPopupMenuOpen());
    EXPECT_EQ(listener.sequence(), "BCE");
    // The second of the three listener events names main, not the submenu the choice was made in;
    // the submenu is found through getLastItemMenu.
    EXPECT_EQ(listener.events[1].control, main);
    int32_t index = -1;
    EXPECT_EQ(main->getLastItemMenu(index), zoom);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(zoom->getValue(), 2.f);
    EXPECT_TRUE(zoom->getEntry(2)->isChecked());
    EXPECT_FALSE(zoom->getEntry(0)->isChecked());
    // editor.log stays empty because this menu was never added to the frame's views, unlike the
    // control in OptionMenuControl below.
    EXPECT_EQ(editor.log, "") << "a menu outside the view tree sends no gesture to the editor";
}

TEST_F(OptionMenuTest, PlainEntryOfTheMainMenuIsReportedWithTheMainMenu)
{
    main->popup(frame, CPoint(200, 150));
    choose(0, 2);
    int32_t index = -1;
    // A plain entry of the main menu reports main itself, with the entry's own index 2.
    EXPECT_EQ(main->getLastItemMenu(index), main);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(listener.sequence(), "BCE");
}

TEST_F(OptionMenuTest, CheckMarkShowsInThePopupOnTheCurrentEntry)
{
    language->setValue(1);
    main->popup(frame, CPoint(100, 100));
    choose(0, 1);
    const std::string dump = frame->dumpTree();
    EXPECT_NE(dump.find("Popup level=1"), std::string::npos);
    // checked=1 in the level-1 dump comes from language->setValue(1) before the popup opened.
    EXPECT_NE(dump.find("checked=1 hover=-1 entries=\"English|日本語\""), std::string::npos) << dump;
}

TEST_F(OptionMenuTest, PopupStyleOpensWithTheCurrentEntryAtTheClickPoint)
{
    main->setValue(2);
    main->popup(frame, CPoint(200, 150));
    // With value 2 the current entry is Reset, so the popup moves up two rows to put it at the
    // click: 150 − 2·20 = 110.
    EXPECT_EQ(popupRect(*frame, 0).top, 150 - 2 * kRow);
}

TEST_F(OptionMenuTest, ClickOutsideClosesWithoutAChoice)
{
    main->popup(frame, CPoint(200, 150));
    click(*frame, 10, 480);
    EXPECT_FALSE(frame->isPopupMenuOpen());
    EXPECT_TRUE(listener.events.empty());
    // Seeded with 0, so the expected −1 shows that getLastItemMenu writes the index even when
    // nothing was chosen.
    int32_t index = 0;
    EXPECT_EQ(main->getLastItemMenu(index), nullptr);
    EXPECT_EQ(index, -1);
}

TEST_F(OptionMenuTest, EscapeClosesWithoutAChoice)
{
    main->popup(frame, CPoint(200, 150));
    VstKeyCode escape;
    escape.virt = VKEY_ESCAPE;
    // While a popup is open, the frame takes Escape and closes the menu without calling the
    // listener.
    EXPECT_TRUE(frame->platformOnKeyDown(escape));
    EXPECT_FALSE(frame->isPopupMenuOpen());
    EXPECT_TRUE(listener.events.empty());
}

TEST_F(OptionMenuTest, PopupNearTheEdgeStaysInsideTheFrame)
{
    // The point is 5 px from the right edge and bottom of the 720 × 500 frame; the popup and its
    // submenu must both be moved back inside it.
    main->popup(frame, CPoint(715, 495));
    const CRect rect = popupRect(*frame, 0);
    EXPECT_LE(rect.right, 720);
    EXPECT_LE(rect.bottom, 500);
    choose(0, 0);
    const CRect sub = popupRect(*frame, 1);
    EXPECT_LE(sub.right, 720);
    EXPECT_GE(sub.left, 0);
}

TEST(OptionMenuControl, ClickPopsUpBelowAndAChoiceSetsTheValueWithItsGesture)
{
    RecordingEditor editor;
    RecordingListener listener;
    CFrame* frame = openOffscreenFrame(&editor);
    // A menu that lives in the view tree with tag 4, so its choice also reaches the editor as a
    // begin/end gesture.
    auto* menu = new COptionMenu(CRect(376, 40, 456, 60), &listener, 4);
    for (const char* title : {"OFF", "88.2/96kHz", "176.4/192kHz", "352.8/384kHz"})
        menu->addEntry(title, -1, CMenuItem::kNoFlags);
    menu->setStyle(kCheckStyle);
    // With four entries the normalized range covers indices 0..3, so 2/3 · 3 = 2 selects
    // "176.4/192kHz".
    menu->setValueNormalized(2.f / 3.f);
    EXPECT_EQ(menu->getCurrentIndex(), 2) << "a normalized value selects the nearest entry";
    EXPECT_EQ(menu->displayText(), "176.4/192kHz");
    frame->addView(menu);

    // Outside the popup style, a click opens the list just below the control: left 376 and top 60,
    // the control's own bottom.
    click(*frame, 400, 50);
    ASSERT_TRUE(frame->isPopupMenuOpen());
    const CRect rect = popupRect(*frame, 0);
    EXPECT_EQ(rect.left, 376);
    EXPECT_EQ(rect.top, 60);
    // y = 60 + 20 + 5 = 85 lies in entry 1 ("88.2/96kHz"), giving value 1 and normalized value
    // 1/3.
    click(*frame, rect.left + 10, rect.top + kRow * 1 + 5);
    EXPECT_EQ(menu->getValue(), 1.f);
    EXPECT_NEAR(menu->getValueNormalized(), 1.f / 3.f, 1e-6);
    EXPECT_EQ(listener.sequence(), "BCE");
    EXPECT_EQ(editor.log, "begin 4;end 4;");
    EXPECT_NE(frame->dumpTree().find("COptionMenu [376,40,456,60] visible=1 mouse=1 transparent=0 tag=4 value=1 "
                                     "text=\"88.2/96kHz\" entries=4"),
              std::string::npos)
        << frame->dumpTree();
    frame->forget();
}

TEST(OptionMenuControl, RemovingTheMenuWhileItsPopupIsOpenClosesThePopup)
{
    RecordingEditor editor;
    RecordingListener listener;
    CFrame* frame = openOffscreenFrame(&editor);
    auto* menu = new COptionMenu(CRect(10, 10, 90, 30), &listener, 3);
    menu->addEntry("Stereo");
    menu->addEntry("Left");
    frame->addView(menu);
    click(*frame, 20, 20);
    ASSERT_TRUE(frame->isPopupMenuOpen());
    // Removing the view while its popup is open closes the popup. The later click at (20, 40),
    // where an entry stood, then reaches no menu and sends the listener nothing.
    frame->removeView(menu, true);
    EXPECT_FALSE(frame->isPopupMenuOpen());
    click(*frame, 20, 40);
    EXPECT_TRUE(listener.events.empty());
    frame->forget();
}

} // namespace
