// Tooltips of the open editor do not linger: a shown tooltip goes when a popup
// opens (and stays away while it is open and after it closes, by a choice, by a
// click outside or by Escape) and when a knob or slider drag starts; it comes
// back only once the pointer has moved again and rested for the delay.
#include "EditorFixture.h"
#include "params/ParameterIds.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace keltor::test {
namespace {

using namespace Steinberg;

constexpr int32 kEscapeKey = 6;
constexpr int32 kReturnKey = 4;
constexpr int32 kDownKey = 14;
constexpr uint32 kPastTheDelay = 1100;
constexpr uint32 kLongRest = 3000;

class EditorTooltipTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        setParam(Language, 0.0);
        setParam(ShowsTooltips, 1.0);
        ASSERT_EQ(plugin->prepare({}), kResultOk);
        openEditor();
    }

    std::string shown() const { return tree().shownTooltip.value_or(""); }

    // The centre of the control of `tag`.
    std::pair<double, double> centreOf(int32_t tag, const std::string& kind) const
    {
        const ViewTree views = tree();
        const ViewRecord* view = views.find(tag, kind);
        EXPECT_NE(view, nullptr) << kind << " " << tag;
        if (view == nullptr)
            return {0.0, 0.0};
        return {(view->left + view->right) / 2, (view->top + view->bottom) / 2};
    }

    // Rests the pointer on (x, y) until the tooltip shows; returns its text.
    std::string hover(double x, double y)
    {
        probe->mouseMoved(x, y, 0);
        probe->advanceTime(kPastTheDelay);
        return shown();
    }
};

struct PopupCase {
    const char* what;
    int32_t tag;                  // the option menu (a left click opens it), or -1: the settings menu
    std::function<void(Keltor::IEditorProbe&, double, double)> close; // with the popup's opening point
};

const std::vector<PopupCase>& popupCases()
{
    static const std::vector<PopupCase> cases = {
        {"Up Sampling closed by a click on an entry", UpSampling,
         [](Keltor::IEditorProbe& probe, double x, double y) {
             // The popup hangs below the menu: its second entry.
             probe.mouseMoved(x, y + 40, 0);
             probe.mouseDown(x, y + 40, kLeftButton);
             probe.mouseUp(x, y + 40, kLeftButton);
         }},
        {"Up Sampling closed by a chosen key", UpSampling,
         [](Keltor::IEditorProbe& probe, double, double) {
             probe.keyVirtual(kDownKey, 0);
             probe.keyVirtual(kReturnKey, 0);
         }},
        {"Up Sampling closed by Escape", UpSampling,
         [](Keltor::IEditorProbe& probe, double x, double y) {
             probe.mouseMoved(x, y + 30, 0);
             probe.advanceTime(kLongRest);
             probe.keyVirtual(kEscapeKey, 0);
         }},
        {"Up Sampling closed by a click outside", UpSampling,
         [](Keltor::IEditorProbe& probe, double, double) {
             probe.mouseDown(600, 480, kLeftButton);
             probe.mouseUp(600, 480, kLeftButton);
         }},
        {"settings menu closed by Escape", -1,
         [](Keltor::IEditorProbe& probe, double, double) {
             probe.advanceTime(kLongRest);
             probe.keyVirtual(kEscapeKey, 0);
         }},
        {"settings menu closed by a click outside", -1,
         [](Keltor::IEditorProbe& probe, double, double) {
             probe.mouseDown(20, 20, kLeftButton);
             probe.mouseUp(20, 20, kLeftButton);
         }},
    };
    return cases;
}

TEST_F(EditorTooltipTest, APopupHidesTheTooltipUntilThePointerMovesAndRestsAgain)
{
    for (const PopupCase& c : popupCases()) {
        SCOPED_TRACE(c.what);
        const bool settings = c.tag < 0;
        const auto [x, y] = settings ? std::pair {712.0, 494.0} : centreOf(c.tag, "COptionMenu");
        ASSERT_NE(hover(x, y), "") << "a tooltip to start from";

        probe->mouseDown(x, y, settings ? kRightButton : kLeftButton);
        probe->mouseUp(x, y, settings ? kRightButton : kLeftButton);
        ASSERT_EQ(tree().popups.size(), 1u);
        EXPECT_EQ(shown(), "") << "hidden when the popup opens";
        probe->advanceTime(kLongRest);
        EXPECT_EQ(shown(), "") << "not while the popup is open";

        c.close(*probe, x, y);
        ASSERT_TRUE(tree().popups.empty());
        EXPECT_EQ(shown(), "");
        probe->advanceTime(kLongRest);
        EXPECT_EQ(shown(), "") << "not back without a move";

        // Moved and rested: the tooltip of the view under the pointer.
        probe->mouseMoved(x + 1, y, 0);
        probe->advanceTime(kPastTheDelay / 2);
        EXPECT_EQ(shown(), "") << "not before the delay";
        probe->advanceTime(kPastTheDelay);
        EXPECT_NE(shown(), "");
        probe->mouseMoved(x - 1, y, 0);
    }
}

struct DragCase {
    Vst::ParamID tag;
    const char* kind;
    double dx;
    double dy;
};

TEST_F(EditorTooltipTest, ADragHidesTheTooltipUntilThePointerMovesAndRestsAgain)
{
    const std::vector<DragCase> cases = {
        {Treble, "CKnob", 0.0, -8.0},
        {Input, "CKnob", 0.0, 8.0},
        {DumpingFactor, "CHorizontalSlider", -6.0, 0.0},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.kind + std::string(" ") + std::to_string(c.tag));
        const auto [x, y] = centreOf(static_cast<int32_t>(c.tag), c.kind);
        const std::string tooltip = hover(x, y);
        ASSERT_NE(tooltip, "");

        handler().clear();
        probe->mouseDown(x, y, kLeftButton);
        EXPECT_EQ(shown(), "") << "hidden when the drag starts";
        for (int step = 1; step <= 4; ++step) {
            probe->mouseMoved(x + c.dx * step, y + c.dy * step, kLeftButton);
            probe->advanceTime(kPastTheDelay);
            EXPECT_EQ(shown(), "") << "not during the drag, step " << step;
        }
        probe->mouseUp(x + c.dx * 4, y + c.dy * 4, kLeftButton);
        EXPECT_FALSE(handler().calls().empty()) << "the drag reached the host";
        probe->advanceTime(kLongRest);
        EXPECT_EQ(shown(), "") << "not back after the drag without a move";

        EXPECT_EQ(hover(x, y), tooltip) << "back once moved and rested";
        probe->mouseMoved(10, 10, 0);
    }
}

// The rule does not stop tooltips from following the pointer from view to view.
TEST_F(EditorTooltipTest, MovingFromViewToViewShowsEachTooltipAfterTheDelay)
{
    const auto [tx, ty] = centreOf(Treble, "CKnob");
    const auto [bx, by] = centreOf(Bass, "CKnob");
    EXPECT_EQ(hover(tx, ty), "Adjusts the high-end response.");
    probe->mouseMoved(bx, by, 0);
    EXPECT_EQ(shown(), "");
    probe->advanceTime(kPastTheDelay);
    EXPECT_EQ(shown(), "Adjusts the low-end response.");
}

} // namespace
} // namespace keltor::test
