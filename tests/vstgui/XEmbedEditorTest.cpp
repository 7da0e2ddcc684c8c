// The plug-in's editor through the built bundle, shown by the editor host's strict
// XEmbed embedder in a real X server (Xvfb): what its window announces, the XEmbed
// messages it takes, the keyboard focus it asks for and the keys it gets through the
// embedder, the Zoom setting chosen in the settings menu resizing both windows, and
// the menu and its submenu in windows of their own.
#include "ToolkitTestSupport.h"
#include "XInspector.h"
#include "XvfbServer.h"

#include "editor/EditorLayout.h"
#include "host/BundleModule.h"
#include "host/PluginInstance.h"
#include "host/editor/EditorWindow.h"
#include "params/ParameterIds.h"
#include "sdk/EditorProbe.h"

#include "pluginterfaces/base/smartpointer.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Steinberg;
using namespace keltor::test;
using keltor::host::BundleModule;
using keltor::host::EditorWindow;
using keltor::host::PluginInstance;

// kEmbeddedNotify and kRequestFocus are XEmbed message codes, carried in the second data word of
// an _XEMBED client message. sendXEmbed writes that word and received() reads it back as
// Received::code.
constexpr uint32_t kEmbeddedNotify = 0;
constexpr uint32_t kRequestFocus = 3;
// kZoomEntry is the row of the settings menu that opens the Zoom submenu, and kItemHeight is the
// height of each menu row at zoom 1. Clicks aim at the middle of a row: row 3 at zoom 1.5 lands at
// y = 3.5 * 20 * 1.5 = 105.
constexpr int kZoomEntry = 3;
constexpr int kItemHeight = 20;
// Every serveUntil waits at most this many milliseconds before the condition counts as failed.
constexpr unsigned long kPatienceMs = 10000;

// The popup menus' background.
const Pixel kMenuBackground {44, 44, 48, 255};

// A spot of the panel that no control covers, where a right click opens the settings menu.
const VSTGUI::CPoint kBarePanel(10, 200);

// Each test gets a fresh X server and an inspecting connection to it, along with the bundle, a
// plug-in instance and its editor view. The view is embedded by the host's EditorWindow; client is
// the editor's own X window inside the host window.
class XEmbedEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without an X server every test is skipped rather than failed, so the suite still passes
        // where Xvfb cannot start.
        if (!server.running())
            GTEST_SKIP() << "no X server for this test: " << server.failure();
        x = std::make_unique<XInspector>(server.display());
        ASSERT_TRUE(x->connected());
        std::string error;
        module = BundleModule::load(KELTOR_BUNDLE_PATH, error);
        ASSERT_TRUE(module) << error;
        instance = PluginInstance::create(*module, error);
        ASSERT_TRUE(instance) << error;
        // owned() adopts the reference that createView returns without adding another, so the IPtr
        // releases the view exactly once.
        IPlugView* made = controller().createView("editor");
        ASSERT_NE(made, nullptr);
        view = owned(made);
        void* found = nullptr;
        // queryInterface adds a reference that is dropped right away, which leaves probe valid
        // only while view lives. That is why TearDown clears probe before view.
        ASSERT_EQ(view->queryInterface(Keltor::IEditorProbe::iid, &found), kResultOk);
        probe = static_cast<Keltor::IEditorProbe*>(found);
        probe->release(); // the view keeps it alive
        std::ostringstream err;
        // clientWindow is read only after open has embedded the view, since that is when the
        // editor's window exists.
        ASSERT_TRUE(window.open(*view, err)) << err.str();
        client = window.clientWindow();
    }

    void TearDown() override
    {
        // Objects are torn down in the reverse of the order SetUp made them in: window first,
        // module last.
        window.close();
        probe = nullptr;
        view = nullptr;
        instance.reset();
        module.reset();
    }

    Vst::IEditController& controller() const { return *instance->controller(); }
    double param(Vst::ParamID id) const { return controller().getParamNormalized(id); }

    template <typename Condition>
    bool serveUntil(Condition done)
    {
        // Every wait in the tests goes through here with the same patience; a false result is
        // treated as a timeout.
        return window.serveUntil(done, kPatienceMs);
    }

    std::string dump() const
    {
        // The first dumpTree call gets the text's length from a null buffer. The second call fills
        // a buffer one byte longer for the terminator, which pop_back then removes.
        std::string text(static_cast<size_t>(probe->dumpTree(nullptr, 0)) + 1, '\0');
        probe->dumpTree(text.data(), static_cast<int32>(text.size()));
        text.pop_back();
        return text;
    }

    // The centre of the value box of a tag, in editor coordinates.
    static VSTGUI::CPoint valueBoxOf(int32_t tag)
    {
        // The tag's place is found by a linear search of the layout table. An unknown tag records
        // a non-fatal failure and yields (0, 0), so the caller still clicks, at the editor's
        // origin.
        for (const keltor::ControlPlace& place : keltor::ControlLayout) {
            if (place.tag == tag)
                return {place.editX + keltor::kValueEditWidth / 2.0, place.editY + keltor::kValueEditHeight / 2.0};
        }
        ADD_FAILURE() << "no value box for tag " << tag;
        return {};
    }

    void clickEditor(const VSTGUI::CPoint& where, double zoom, uint8_t button = 1)
    {
        // Editor coordinates scale by zoom and truncate to client pixels. kBarePanel (10, 200) at
        // zoom 1.5 becomes (15, 300).
        x->click(client, static_cast<int>(where.x * zoom), static_cast<int>(where.y * zoom), button);
    }

    // The popup window that shows exactly `rect` (editor coordinates) at `zoom`, or 0.
    xcb_window_t popupWindowOf(const VSTGUI::CRect& rect, double zoom)
    {
        // Popups are children of the root, so the expected spot is the client's root origin plus
        // the scaled rectangle. Left and top are floored and right and bottom are ceiled, so
        // fractional edges round outward: left 10.5 and right 60.3 at zoom 2 give x 21 and width
        // 121 - 21 = 100. The first popup whose root position and size both match is returned.
        const auto origin = x->rootPosition(client);
        const int left = static_cast<int>(std::floor(rect.left * zoom));
        const int top = static_cast<int>(std::floor(rect.top * zoom));
        const std::pair<int, int> position {origin.first + left, origin.second + top};
        const std::pair<int, int> size {static_cast<int>(std::ceil(rect.right * zoom)) - left,
                                        static_cast<int>(std::ceil(rect.bottom * zoom)) - top};
        for (const xcb_window_t popup : x->popups()) {
            if (x->rootPosition(popup) == position && x->sizeOf(popup) == size)
                return popup;
        }
        return 0;
    }

    XvfbServer server;
    std::unique_ptr<XInspector> x;
    std::unique_ptr<BundleModule> module;
    std::unique_ptr<PluginInstance> instance;
    IPtr<IPlugView> view;
    Keltor::IEditorProbe* probe = nullptr;
    EditorWindow window;
    xcb_window_t client = 0;
};

TEST_F(XEmbedEditorTest, TheEditorsWindowIsAnXEmbedClientThatMapsItself)
{
    // Version and flags come from the client's _XEMBED_INFO, as the embedder read it.
    EXPECT_EQ(window.clientInfo().version, 0u);
    EXPECT_EQ(window.clientInfo().flags, 0u) << "no XEMBED_MAPPED: the window maps itself";
    // The host window holds exactly one child, the editor's window, and at zoom 1 both are 720 by
    // 500.
    EXPECT_EQ(x->children(window.window()), std::vector<xcb_window_t> {client});
    EXPECT_TRUE(x->isViewable(client));
    EXPECT_EQ(x->sizeOf(client), std::make_pair(720, 500));
    EXPECT_EQ(x->sizeOf(window.window()), std::make_pair(720, 500));
}

TEST_F(XEmbedEditorTest, TheEditorTakesEveryXEmbedMessageAndAsksTheEmbedderItWasLastToldOf)
{
    // Every message of the protocol and some it does not know, with odd data.
    for (const uint32_t message : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 12u, 13u, 14u, 15u, 99u, 0xffffffffu})
        x->sendXEmbed(client, message, 0xffffffffu, 0xffffffffu, 0xffffffffu);
    // Then a new embedder: a window of the test's own.
    const xcb_window_t other = x->createWindow(x->screen->root, 10, 10, false);
    // EMBEDDED_NOTIFY names `other` in its data1 word as the embedder, even though `other` is
    // unmapped and does not contain the client.
    x->sendXEmbed(client, kEmbeddedNotify, 0, other, 0);
    // Earlier messages with all-ones data must leave the editor working, so this click still has
    // to produce a focus request.
    clickEditor(valueBoxOf(keltor::Bass), 1.0);
    bool asked = false;
    ASSERT_TRUE(serveUntil([&] {
        // received() drains the events on each call, so `asked` accumulates across polls; a match
        // seen in an earlier poll would otherwise be lost.
        for (const XInspector::Received& event : x->received())
            asked = asked || event == XInspector::Received {other, XCB_CLIENT_MESSAGE, kRequestFocus};
        return asked;
    })) << "the value box's entry asks the embedder it was last told of for the focus";
    // The request must go to `other`, not to the real embedder, which therefore counts none.
    EXPECT_EQ(window.focusRequests(), 0);
    EXPECT_TRUE(x->isViewable(client));
}

TEST_F(XEmbedEditorTest, AValueBoxAsksTheEmbedderForFocusAndGetsTheKeysTypedAtIt)
{
    const double before = param(keltor::Bass);
    clickEditor(valueBoxOf(keltor::Bass), 1.0);
    // Exactly one request: a second one would mean the click asked twice.
    ASSERT_TRUE(serveUntil([&] { return window.focusRequests() == 1; })) << "no REQUEST_FOCUS";
    // The entry starts from the shown text: clear it first.
    for (int i = 0; i < 8; ++i)
        x->typeKey(window.window(), 0xff08); // BackSpace
    // Keys are sent to the host window, not the client, so they reach the entry only if the
    // embedder forwards them.
    x->typeKey(window.window(), '7');
    x->typeKey(window.window(), 0xff0d); // Return
    // A typed 7 followed by Return must leave Bass's normalized value at 0.7, within 1e-6.
    EXPECT_TRUE(serveUntil([&] { return std::abs(param(keltor::Bass) - 0.7) < 1e-6; }))
        << "Bass " << param(keltor::Bass) << " (was " << before << ")";
}

TEST_F(XEmbedEditorTest, ZoomChosenInTheSettingsMenuResizesBothWindowsThroughTheHost)
{
    // entry is the Zoom submenu row to choose, zoom is the factor it should give, and size is the
    // pixel size both windows should then have.
    struct Step {
        int entry;
        double zoom;
        std::pair<int, int> size;
    };
    double zoom = 1.0;
    // The steps go 1 to 1.5 to 2 and back to 1. Each step starts from the zoom the previous one
    // left, so its clicks scale by that zoom.
    for (const Step& step : {Step {2, 1.5, {1080, 750}}, Step {4, 2.0, {1440, 1000}}, Step {0, 1.0, {720, 500}}}) {
        SCOPED_TRACE("from zoom " + std::to_string(zoom) + " to entry " + std::to_string(step.entry));
        // The request count is taken beforehand so the check below can demand exactly one new
        // resize request for this step.
        const size_t requests = window.resizeRequests().size();
        // Button 3 is a right click on a spot no control covers, which opens the settings menu.
        clickEditor(kBarePanel, zoom, 3);
        ASSERT_TRUE(serveUntil([&] { return x->popups().size() == 1; })) << dump();
        // Index 0 of the dump's popups is the main menu and index 1 its submenu; the submenu's
        // rectangle stays empty until it opens.
        const VSTGUI::CRect main = popupRect(dump(), 0);
        const xcb_window_t mainWindow = popupWindowOf(main, zoom);
        ASSERT_NE(mainWindow, 0u) << "the main menu's window is not its rectangle\n" << dump();
        // The click targets the Zoom row inside the main menu's own window, in that window's
        // pixels.
        x->click(mainWindow, static_cast<int>(10 * zoom), static_cast<int>((kZoomEntry + 0.5) * kItemHeight * zoom));
        ASSERT_TRUE(serveUntil([&] { return popupRect(dump(), 1).getWidth() > 0; })) << dump();
        const VSTGUI::CRect submenu = popupRect(dump(), 1);

        // Above the submenu, beside the main menu: neither covers it, the editor shows.
        const VSTGUI::CPoint free((submenu.left + submenu.right) / 2, (main.top + submenu.top) / 2);
        // The spot lies horizontally within the submenu but vertically between the two menus'
        // tops, so it must fall outside both menus and inside the 720 by 500 editor.
        ASSERT_FALSE(main.pointInside(free) || submenu.pointInside(free)) << dump();
        ASSERT_TRUE(VSTGUI::CRect(0, 0, 720, 500).pointInside(free)) << dump();
        const std::string path = temporaryPath("xembed_editor.png");
        // The editor is rendered offscreen to learn what the screen should show at the spot; the
        // check that follows demands a colour distinguishable from black.
        ASSERT_EQ(probe->renderPng(path.c_str()), kResultOk);
        const Pixel editor = PngImage(path).at(static_cast<int>(free.x * zoom), static_cast<int>(free.y * zoom));
        std::remove(path.c_str());
        ASSERT_FALSE(near(editor, Pixel {0, 0, 0, 255})) << "the spot must not be black in the editor itself";
        // shown maps editor coordinates to root pixels through the client's position on the
        // screen.
        const auto origin = x->rootPosition(client);
        const auto shown = [&](const VSTGUI::CPoint& where) {
            return x->screenPixel(origin.first + static_cast<int>(where.x * zoom),
                                  origin.second + static_cast<int>(where.y * zoom));
        };
        // Once the submenu is on the screen (its background inside its right edge), so is
        // everything drawn with it.
        const VSTGUI::CPoint insideSubmenu(submenu.right - 4, submenu.top + 4);
        // A screen pixel is taken only after the submenu's background appears near its right edge,
        // which shows the popup drawing has reached the screen.
        ASSERT_TRUE(serveUntil([&] { return near(shown(insideSubmenu), kMenuBackground); })) << dump();
        const Pixel between = shown(free);
        EXPECT_TRUE(near(between, editor))
            << "the screen shows " << int(between.red) << "," << int(between.green) << "," << int(between.blue)
            << " where the editor has " << int(editor.red) << "," << int(editor.green) << "," << int(editor.blue);

        // One window per menu, exactly its rectangle.
        ASSERT_EQ(x->popups().size(), 2u);
        // Opening the submenu must neither move nor replace the main menu's window, checked
        // against the one found earlier.
        const xcb_window_t submenuWindow = popupWindowOf(submenu, zoom);
        ASSERT_NE(submenuWindow, 0u) << "the submenu's window is not its rectangle\n" << dump();
        EXPECT_EQ(popupWindowOf(main, zoom), mainWindow);

        // Choosing row `entry` should close both menus and resize both the host window and the
        // client.
        x->click(submenuWindow, static_cast<int>(10 * zoom), static_cast<int>((step.entry + 0.5) * kItemHeight * zoom));
        EXPECT_TRUE(serveUntil([&] {
            return x->popups().empty() && x->sizeOf(window.window()) == step.size && x->sizeOf(client) == step.size;
        })) << "host " << x->sizeOf(window.window()).first << " x " << x->sizeOf(window.window()).second << ", view "
            << x->sizeOf(client).first << " x " << x->sizeOf(client).second;
        ViewRect size;
        // The view's own size must agree with what the X server reports for the windows.
        ASSERT_EQ(view->getSize(&size), kResultTrue);
        EXPECT_EQ(std::make_pair(static_cast<int>(size.getWidth()), static_cast<int>(size.getHeight())), step.size);
        EXPECT_DOUBLE_EQ(probe->getZoom(), step.zoom);
        // The Zoom parameter is the row over 4: row 2 gives 0.5, row 4 gives 1.0 and row 0 gives
        // 0.0.
        EXPECT_DOUBLE_EQ(param(keltor::Zoom), step.entry / 4.0);
        ASSERT_EQ(window.resizeRequests().size(), requests + 1);
        EXPECT_EQ(window.resizeRequests().back().getWidth(), step.size.first);
        // The next step's clicks use this step's zoom.
        zoom = step.zoom;
    }
}

TEST_F(XEmbedEditorTest, TheOpenMenusHoldThePointerAndAClickOutsideThemClosesThem)
{
    clickEditor(kBarePanel, 1.0, 3);
    ASSERT_TRUE(serveUntil([&] { return x->popups().size() == 1; })) << dump();
    const VSTGUI::CRect main = popupRect(dump(), 0);
    const xcb_window_t mainWindow = popupWindowOf(main, 1.0);
    ASSERT_NE(mainWindow, 0u) << dump();
    x->click(mainWindow, 10, static_cast<int>((kZoomEntry + 0.5) * kItemHeight));
    ASSERT_TRUE(serveUntil([&] { return x->popups().size() == 2; })) << dump();
    // While both menus are open, another client holds the pointer, so the inspector's own grab
    // attempt fails.
    EXPECT_TRUE(x->pointerGrabbedElsewhere());

    // The grab reports a click anywhere else to the first menu's window, relative to it.
    x->sendButton(mainWindow, XCB_BUTTON_PRESS, -40, -40);
    // A press at (-40, -40) relative to the main menu lies outside both menus and must close them
    // all.
    EXPECT_TRUE(serveUntil([&] { return x->popups().empty(); })) << dump();
    // The outside click chose no entry, so Zoom keeps its starting value of 0.
    EXPECT_DOUBLE_EQ(param(keltor::Zoom), 0.0);
    EXPECT_FALSE(x->pointerGrabbedElsewhere()) << "the grab ends with the menus";
}

} // namespace
