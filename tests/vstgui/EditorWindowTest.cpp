// The editor host's window as a strict XEmbed embedder, under Xvfb, with a view that
// makes a plain child window of its own (with or without _XEMBED_INFO, mapping itself
// or not), so the embedder's checks are proven on windows the test controls.
#include "XInspector.h"
#include "XvfbServer.h"

#include "host/editor/EditorWindow.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <chrono>
#include <optional>
#include <sstream>
#include <thread>

namespace {

using namespace Steinberg;
using namespace keltor::test;
using keltor::host::EditorWindow;

// These are XEmbed protocol message codes, carried in XEMBED client messages: EMBEDDED_NOTIFY,
// WINDOW_ACTIVATE, REQUEST_FOCUS and FOCUS_IN.
constexpr uint32_t kEmbeddedNotify = 0;
constexpr uint32_t kWindowActivate = 1;
constexpr uint32_t kRequestFocus = 3;
constexpr uint32_t kFocusIn = 4;

// Waits (ten seconds at most) until `done` holds.
template <typename Condition>
bool eventually(Condition done)
{
    // The loop polls every 5 ms, and the final check runs after the deadline too, so a condition
    // met at the last moment still counts.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return done();
}

// A view whose window is a plain child of the host's window, made on the test's own
// connection: with _XEMBED_INFO (version 0, `flags`) when asked, mapped by itself when
// asked. It takes every size the host grants, or none (takesSizes).
class ChildWindowView : public IPlugView {
public:
    ChildWindowView(XInspector& x, std::optional<uint32_t> flags, bool mapsItself)
        : x(x), flags(flags), mapsItself(mapsItself)
    {
    }

    tresult PLUGIN_API isPlatformTypeSupported(FIDString type) override
    {
        return std::string(type) == kPlatformTypeX11EmbedWindowID ? kResultTrue : kResultFalse;
    }
    tresult PLUGIN_API attached(void* parent, FIDString) override
    {
        // For the X11 embed type the parent pointer carries the host's X window id.
        host = static_cast<xcb_window_t>(reinterpret_cast<uintptr_t>(parent));
        window = x.createWindow(host, 200, 100, false);
        if (flags) {
            const xcb_atom_t info = x.atom("_XEMBED_INFO");
            // _XEMBED_INFO holds two 32-bit words, the protocol version followed by the flags,
            // stored as a property whose type is the same atom.
            const uint32_t words[] = {0, *flags};
            xcb_change_property(x.connection, XCB_PROP_MODE_REPLACE, window, info, info, 32, 2, words);
        }
        if (mapsItself)
            xcb_map_window(x.connection, window);
        // The window is made on the test's own connection, so sync makes the property and the map
        // reach the server before the host inspects the window over its own connection.
        x.sync();
        return kResultOk;
    }
    tresult PLUGIN_API removed() override
    {
        // Removals are counted so the tests can check that the host removes the view exactly once,
        // both on refusal and on close.
        ++removals;
        xcb_destroy_window(x.connection, window);
        xcb_flush(x.connection);
        return kResultOk;
    }
    tresult PLUGIN_API onWheel(float) override { return kResultFalse; }
    tresult PLUGIN_API onKeyDown(char16, int16, int16) override { return kResultFalse; }
    tresult PLUGIN_API onKeyUp(char16, int16, int16) override { return kResultFalse; }
    tresult PLUGIN_API getSize(ViewRect* asked) override
    {
        *asked = size;
        return kResultTrue;
    }
    tresult PLUGIN_API onSize(ViewRect* granted) override
    {
        ++onSizeCalls;
        // A refusing view keeps its old size, which getSize goes on reporting, so the host has to
        // return to that size.
        if (!takesSizes)
            return kResultFalse;
        size = *granted;
        return kResultTrue;
    }
    tresult PLUGIN_API onFocus(TBool) override { return kResultTrue; }
    tresult PLUGIN_API setFrame(IPlugFrame* newFrame) override
    {
        frame = newFrame;
        return kResultTrue;
    }
    tresult PLUGIN_API canResize() override { return kResultFalse; }
    tresult PLUGIN_API checkSizeConstraint(ViewRect*) override { return kResultTrue; }
    tresult PLUGIN_API queryInterface(const TUID, void** obj) override
    {
        *obj = nullptr;
        return kNoInterface;
    }
    // Reference counting does nothing: the view lives on the test's stack and is never deleted
    // through release.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    XInspector& x;
    std::optional<uint32_t> flags;
    bool mapsItself;
    xcb_window_t host = 0;
    xcb_window_t window = 0;
    IPlugFrame* frame = nullptr;
    int removals = 0;
    ViewRect size {0, 0, 200, 100};
    bool takesSizes = true;
    int onSizeCalls = 0;
};

// A case either expects the open to fail with `refusal` somewhere in the error text, or to succeed
// with the child window viewable exactly as `viewable` says.
struct EmbedCase {
    const char* name;
    std::optional<uint32_t> flags;
    bool mapsItself;
    const char* refusal; // null: taken
    bool viewable;       // once taken
};

TEST(EditorWindow, TakesOnlyWindowsThatAnnounceXEmbedAsTheyAre)
{
    XvfbServer server;
    if (!server.running())
        GTEST_SKIP() << "no X server for this test: " << server.failure();
    XInspector x(server.display());
    ASSERT_TRUE(x.connected());
    // Two of these five cases are refused: a window with no _XEMBED_INFO, and one flagged MAPPED
    // that has already mapped itself. A MAPPED window left unmapped is mapped by the embedder,
    // while flags 0 leave the mapping to the client, so an unmapped one stays unviewable.
    const EmbedCase cases[] = {
        {"no _XEMBED_INFO", std::nullopt, true, "XGetWindowProperty for _XEMBED_INFO failed", false},
        {"MAPPED while mapped", EditorWindow::kXEmbedMapped, true, "Window already mapped", false},
        {"flags 0, maps itself", 0u, true, nullptr, true},
        {"MAPPED, left to the embedder", EditorWindow::kXEmbedMapped, false, nullptr, true},
        {"flags 0, left unmapped", 0u, false, nullptr, false},
    };
    for (const EmbedCase& c : cases) {
        SCOPED_TRACE(c.name);
        ChildWindowView view(x, c.flags, c.mapsItself);
        EditorWindow window;
        std::ostringstream err;
        const bool opened = window.open(view, err);
        if (c.refusal) {
            EXPECT_FALSE(opened);
            EXPECT_NE(err.str().find(c.refusal), std::string::npos) << err.str();
            // A refused view is still removed once and has its frame cleared, and the host's
            // window is destroyed, which XInspector reports as a size of 0 by 0.
            EXPECT_EQ(view.removals, 1) << "the view is removed";
            EXPECT_EQ(view.frame, nullptr);
            EXPECT_FALSE(window.isOpen());
            EXPECT_TRUE(eventually([&] { return x.sizeOf(view.host) == std::make_pair(0, 0); }))
                << "the host's window is gone";
            continue;
        }
        ASSERT_TRUE(opened) << err.str();
        EXPECT_EQ(window.clientWindow(), view.window);
        EXPECT_EQ(window.clientInfo().version, 0u);
        EXPECT_EQ(window.clientInfo().flags, *c.flags);

        std::vector<XInspector::Received> seen;
        // This gathers what XInspector reports into `seen` across calls, so the count covers every
        // event since `seen` was last cleared.
        const auto sawAtLeast = [&](size_t count) {
            for (const XInspector::Received& event : x.received())
                seen.push_back(event);
            return seen.size() >= count;
        };
        // serveUntil runs the embedder's event handling until the condition holds. The client
        // window must get exactly EMBEDDED_NOTIFY, WINDOW_ACTIVATE and FOCUS_IN, in that order.
        ASSERT_TRUE(window.serveUntil([&] { return sawAtLeast(3); }, 10000));
        const std::vector<XInspector::Received> greeting {{view.window, XCB_CLIENT_MESSAGE, kEmbeddedNotify},
                                                          {view.window, XCB_CLIENT_MESSAGE, kWindowActivate},
                                                          {view.window, XCB_CLIENT_MESSAGE, kFocusIn}};
        EXPECT_EQ(seen, greeting);
        // Sent after the embedder mapped the window, if it did.
        EXPECT_EQ(x.isViewable(view.window), c.viewable);

        // The client asks for the focus: the embedder gives it.
        seen.clear();
        // The request goes to the embedder's own window, and the embedder counts it and answers
        // the client with FOCUS_IN.
        x.sendXEmbed(window.window(), kRequestFocus);
        ASSERT_TRUE(window.serveUntil([&] { return sawAtLeast(1); }, 10000));
        EXPECT_EQ(window.focusRequests(), 1);
        EXPECT_EQ(seen.front(), (XInspector::Received {view.window, XCB_CLIENT_MESSAGE, kFocusIn}));

        // A key typed at the embedder reaches the client's window.
        seen.clear();
        x.typeKey(window.window(), 'a');
        ASSERT_TRUE(window.serveUntil([&] { return sawAtLeast(1); }, 10000));
        // The forwarded key press keeps the keycode that XInspector typed.
        EXPECT_EQ(seen.front(), (XInspector::Received {view.window, XCB_KEY_PRESS, x.keycodeOf('a')}));

        // Closing removes the view exactly once and clears its frame.
        window.close();
        EXPECT_EQ(view.removals, 1);
        EXPECT_EQ(view.frame, nullptr);
    }
}

TEST(EditorWindow, TheWindowModeOfTheEditorHostFailsOnARefusedWindow)
{
    XvfbServer server;
    if (!server.running())
        GTEST_SKIP() << "no X server for this test: " << server.failure();
    XInspector x(server.display());
    ASSERT_TRUE(x.connected());
    ChildWindowView view(x, std::nullopt, true);
    std::ostringstream err;
    // Window mode fails on the same refusal and passes its message on, leaving the view removed
    // with no frame.
    EXPECT_FALSE(keltor::host::runEditorWindow(view, err, 100));
    EXPECT_NE(err.str().find("XGetWindowProperty for _XEMBED_INFO failed"), std::string::npos) << err.str();
    EXPECT_EQ(view.removals, 1);
    EXPECT_EQ(view.frame, nullptr);
}

TEST(EditorWindow, ResizesItsWindowAsTheViewAsksAndKeepsItAtWhatTheViewReports)
{
    XvfbServer server;
    if (!server.running())
        GTEST_SKIP() << "no X server for this test: " << server.failure();
    XInspector x(server.display());
    ASSERT_TRUE(x.connected());
    ChildWindowView view(x, 0u, true);
    EditorWindow window;
    std::ostringstream err;
    ASSERT_TRUE(window.open(view, err)) << err.str();
    // open hands the view an IPlugFrame, which the view then uses to ask for its sizes.
    ASSERT_NE(view.frame, nullptr);

    ViewRect larger(0, 0, 300, 150);
    // resizeView calls onSize once, the view takes 300 by 150, and the host window reaches that
    // size.
    EXPECT_EQ(view.frame->resizeView(&view, &larger), kResultTrue);
    EXPECT_EQ(view.onSizeCalls, 1);
    EXPECT_EQ(view.size.getWidth(), 300);
    EXPECT_TRUE(eventually([&] { return x.sizeOf(window.window()) == std::make_pair(300, 150); }));

    // Asked for the size it reports already: nothing to do.
    ViewRect same(0, 0, 300, 150);
    EXPECT_EQ(view.frame->resizeView(&view, &same), kResultTrue);
    // Asking for the size the view already reports does not call onSize again.
    EXPECT_EQ(view.onSizeCalls, 1);

    // A view that does not take the size: the window goes back to what getSize reports.
    x.watchSize(window.window());
    view.takesSizes = false;
    ViewRect refused(0, 0, 400, 200);
    // Watching the host window makes XInspector report its ConfigureNotify events. The refusal
    // still costs one onSize call, and the window first takes 400 by 200, then returns to 300 by
    // 150, the size getSize still reports.
    view.frame->resizeView(&view, &refused);
    EXPECT_EQ(view.onSizeCalls, 2);
    std::vector<std::pair<int, int>> sizes;
    EXPECT_TRUE(eventually([&] {
        for (const XInspector::Received& event : x.received()) {
            if (event.type == XCB_CONFIGURE_NOTIFY && event.window == window.window())
                sizes.emplace_back(event.width, event.height);
        }
        return sizes.size() >= 2;
    }));
    const std::vector<std::pair<int, int>> expected {{400, 200}, {300, 150}};
    EXPECT_EQ(sizes, expected);
    EXPECT_EQ(window.resizeRequests().size(), 3u);
}

} // namespace
