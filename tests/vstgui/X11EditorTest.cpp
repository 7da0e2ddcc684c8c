// The editor view base in a real X server (Xvfb): attached to a host's top-level
// window through a plug frame that offers a run loop, drawn, zoomed with a resize
// request, clicked with synthetic X events, removed and attached again.
#include "TestEditor.h"
#include "ToolkitTestSupport.h"
#include "XInspector.h"
#include "XvfbServer.h"

#include "host/RecordingComponentHandler.h"
#include "host/RunLoop.h"
#include "host/editor/X11PlugFrame.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <chrono>
#include <thread>

namespace {

using namespace Steinberg;
using namespace keltor::test;
using keltor::host::HandlerCall;
using keltor::host::RunLoop;
using Kind = keltor::host::HandlerCall::Kind;

// The host's side: a top-level window and the editor host's plug frame, which resizes
// it (recording the view's requests) and hands out the run loop.
class HostWindow : public XInspector {
public:
    explicit HostWindow(const std::string& display)
        : XInspector(display), window(connected() ? createWindow(screen->root, 200, 100, true) : 0),
          plugFrame(connection, window, runLoop)
    {
    }
    ~HostWindow()
    {
        if (window)
            xcb_destroy_window(connection, window);
    }

    using XInspector::children;
    std::vector<xcb_window_t> children() { return children(window); }

    // Serves the run loop until `done` holds or ten seconds pass.
    template <typename Condition>
    bool serveUntil(Condition done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            runLoop.runPending();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }

    xcb_window_t window;
    RunLoop runLoop {RunLoop::Clock::Manual};
    keltor::host::X11PlugFrame plugFrame;
};

TEST(X11Editor, AttachDrawZoomClickRemoveAndAttachAgain)
{
    XvfbServer server;
    if (!server.running())
        GTEST_SKIP() << "no X server for this test: " << server.failure();
    HostWindow host(server.display());
    ASSERT_TRUE(host.connected());

    auto* controller = new TestController();
    auto* handler = new keltor::host::RecordingComponentHandler();
    controller->setComponentHandler(handler);
    IPlugView* view = controller->createView("editor");
    ASSERT_NE(view, nullptr);
    auto* editor = static_cast<TestEditor*>(static_cast<Vst::VSTGUIEditor*>(static_cast<Vst::EditorView*>(
        static_cast<CPluginView*>(view))));
    ASSERT_EQ(view->setFrame(&host.plugFrame), kResultTrue);
    void* parent = reinterpret_cast<void*>(static_cast<uintptr_t>(host.window));

    ASSERT_EQ(view->attached(parent, kPlatformTypeX11EmbedWindowID), kResultOk);
    EXPECT_EQ(host.runLoop.timerCount(), 1u) << "the idle timer";
    EXPECT_EQ(host.runLoop.eventHandlerCount(), 1u) << "the X connection";
    ASSERT_EQ(host.children().size(), 1u);
    const xcb_window_t child = host.children().front();
    EXPECT_EQ(host.sizeOf(child), std::make_pair(200, 100));

    host.runLoop.advance(100);
    EXPECT_TRUE(host.serveUntil([&] { return host.pixel(child, 30, 30) == pixelOf(VSTGUI::kGreyCColor); }))
        << "the button's off colour";
    EXPECT_EQ(host.pixel(child, 5, 5), (Pixel {20, 90, 40, 255}));

    editor->zoomTo(2.0);
    ASSERT_EQ(host.plugFrame.resizeRequests().size(), 1u);
    EXPECT_EQ(host.plugFrame.resizeRequests()[0].getWidth(), 400);
    EXPECT_EQ(host.plugFrame.resizeRequests()[0].getHeight(), 200);
    ViewRect size;
    view->getSize(&size);
    EXPECT_EQ(size.getWidth(), 400);
    EXPECT_TRUE(host.serveUntil([&] { return host.sizeOf(child) == std::make_pair(400, 200); }));
    EXPECT_EQ(host.sizeOf(host.window), std::make_pair(400, 200)) << "the host's window follows";
    host.runLoop.advance(100);
    EXPECT_TRUE(host.serveUntil([&] { return host.pixel(child, 118, 78) == pixelOf(VSTGUI::kGreyCColor); }))
        << "the button at twice its size";

    host.sendButton(child, XCB_BUTTON_PRESS, 100, 60);
    host.sendButton(child, XCB_BUTTON_RELEASE, 100, 60);
    ASSERT_TRUE(host.serveUntil([&] { return handler->calls().size() >= 3; }));
    const std::vector<HandlerCall> expected {
        {Kind::BeginEdit, 1}, {Kind::PerformEdit, 1, 1.0}, {Kind::EndEdit, 1}};
    EXPECT_EQ(handler->calls(), expected);
    host.runLoop.advance(100);
    EXPECT_TRUE(host.serveUntil([&] { return host.pixel(child, 100, 60) == pixelOf(VSTGUI::kGreenCColor); }))
        << "the button's on colour";

    // The option menu pops up in a window of its own, just below the menu, at twice its size.
    handler->clear();
    host.sendButton(child, XCB_BUTTON_PRESS, 300, 180);
    ASSERT_TRUE(host.serveUntil([&] { return host.popups().size() == 1; }))
        << "no popup window; open: " << editor->getFrame()->isPopupMenuOpen() << "\n" << editor->getFrame()->dumpTree();
    const xcb_window_t popup = host.popups().front();
    const auto frameAt = host.rootPosition(child);
    const auto popupAt = host.rootPosition(popup);
    EXPECT_EQ(popupAt.first, frameAt.first + 240);
    EXPECT_EQ(popupAt.second, frameAt.second + 196);
    EXPECT_EQ(host.sizeOf(popup).second, 80) << "two entries of 20 at 200 %";
    host.sendButton(popup, XCB_BUTTON_PRESS, 20, 10);
    ASSERT_TRUE(host.serveUntil([&] { return handler->calls().size() >= 3 && host.popups().empty(); }))
        << handler->calls().size() << " calls, " << host.popups().size() << " popups\n" << editor->getFrame()->dumpTree();
    const std::vector<HandlerCall> chosen {
        {Kind::BeginEdit, 1}, {Kind::PerformEdit, 1, 0.0}, {Kind::EndEdit, 1}};
    EXPECT_EQ(handler->calls(), chosen) << "\"Off\" chosen in the popup window";
    EXPECT_EQ(editor->menu->getValue(), 0.f);

    ASSERT_EQ(view->removed(), kResultOk);
    EXPECT_EQ(host.runLoop.timerCount(), 0u);
    EXPECT_EQ(host.runLoop.eventHandlerCount(), 0u);
    EXPECT_TRUE(host.serveUntil([&] { return host.children().empty(); }));

    ASSERT_EQ(view->attached(parent, kPlatformTypeX11EmbedWindowID), kResultOk);
    EXPECT_EQ(editor->opens, 2);
    EXPECT_EQ(host.children().size(), 1u);
    EXPECT_EQ(host.runLoop.timerCount(), 1u);
    EXPECT_EQ(view->removed(), kResultOk);
    EXPECT_EQ(host.runLoop.timerCount(), 0u);

    // A host that releases the view while it is still attached: the run loop's
    // registrations must not keep it alive, and it takes them and its window with it.
    ASSERT_EQ(view->attached(parent, kPlatformTypeX11EmbedWindowID), kResultOk);
    EXPECT_EQ(host.runLoop.timerCount(), 1u);
    EXPECT_EQ(view->release(), 0u);
    EXPECT_EQ(host.runLoop.timerCount(), 0u);
    EXPECT_EQ(host.runLoop.eventHandlerCount(), 0u);
    EXPECT_TRUE(host.serveUntil([&] { return host.children().empty(); }));
    controller->setComponentHandler(nullptr);
    handler->release();
    controller->release();
}

} // namespace
