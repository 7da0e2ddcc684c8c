// The editor view base in a real X server (Xvfb): attached to a host's top-level
// window through a plug frame that offers a run loop, drawn, zoomed with a resize
// request, clicked with synthetic X events, removed and attached again.
#include "TestEditor.h"
#include "ToolkitTestSupport.h"
#include "XvfbServer.h"

#include "host/RecordingComponentHandler.h"
#include "host/RunLoop.h"
#include "host/editor/X11PlugFrame.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

using namespace Steinberg;
using namespace keltor::test;
using keltor::host::HandlerCall;
using keltor::host::RunLoop;
using Kind = keltor::host::HandlerCall::Kind;

// The host's side: a top-level window and the editor host's plug frame, which resizes
// it (recording the view's requests) and hands out the run loop.
class HostWindow {
public:
    explicit HostWindow(const std::string& display)
        : connection(xcb_connect(display.c_str(), nullptr)),
          screen(xcb_connection_has_error(connection) ? nullptr
                                                      : xcb_setup_roots_iterator(xcb_get_setup(connection)).data),
          window(screen ? createWindow(connection, screen) : 0), plugFrame(connection, window, runLoop)
    {
    }
    ~HostWindow()
    {
        if (window)
            xcb_destroy_window(connection, window);
        xcb_disconnect(connection);
    }

    std::vector<xcb_window_t> children()
    {
        std::vector<xcb_window_t> list;
        if (xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr)) {
            const xcb_window_t* ids = xcb_query_tree_children(tree);
            list.assign(ids, ids + xcb_query_tree_children_length(tree));
            std::free(tree);
        }
        return list;
    }
    std::pair<int, int> sizeOf(xcb_window_t id)
    {
        std::pair<int, int> size {0, 0};
        if (xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr)) {
            size = {geometry->width, geometry->height};
            std::free(geometry);
        }
        return size;
    }
    Pixel pixel(xcb_window_t id, int x, int y)
    {
        Pixel result;
        xcb_get_image_reply_t* image = xcb_get_image_reply(
            connection, xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, id, static_cast<int16_t>(x),
                                      static_cast<int16_t>(y), 1, 1, ~0u),
            nullptr);
        if (image && xcb_get_image_data_length(image) >= 4) {
            const uint8_t* data = xcb_get_image_data(image);
            result = {data[2], data[1], data[0], 255};
        }
        std::free(image);
        return result;
    }
    // The mapped override-redirect windows on the screen (popups).
    std::vector<xcb_window_t> popups()
    {
        std::vector<xcb_window_t> list;
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, screen->root), nullptr);
        if (!tree)
            return list;
        const xcb_window_t* ids = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            xcb_get_window_attributes_reply_t* attributes =
                xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, ids[i]), nullptr);
            if (attributes && attributes->override_redirect && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
                list.push_back(ids[i]);
            std::free(attributes);
        }
        std::free(tree);
        return list;
    }
    std::pair<int, int> rootPosition(xcb_window_t id)
    {
        std::pair<int, int> position {0, 0};
        if (xcb_translate_coordinates_reply_t* reply = xcb_translate_coordinates_reply(
                connection, xcb_translate_coordinates(connection, id, screen->root, 0, 0), nullptr)) {
            position = {reply->dst_x, reply->dst_y};
            std::free(reply);
        }
        return position;
    }
    void sendButton(xcb_window_t id, uint8_t type, int x, int y)
    {
        xcb_button_press_event_t event {};
        event.response_type = type;
        event.detail = 1;
        event.time = XCB_CURRENT_TIME;
        event.root = screen->root;
        event.event = id;
        event.event_x = static_cast<int16_t>(x);
        event.event_y = static_cast<int16_t>(y);
        event.state = type == XCB_BUTTON_RELEASE ? XCB_BUTTON_MASK_1 : 0;
        event.same_screen = 1;
        xcb_send_event(connection, 0, id,
                       type == XCB_BUTTON_PRESS ? XCB_EVENT_MASK_BUTTON_PRESS : XCB_EVENT_MASK_BUTTON_RELEASE,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(connection);
    }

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

    xcb_connection_t* connection;
    xcb_screen_t* screen;
    xcb_window_t window;
    RunLoop runLoop {RunLoop::Clock::Manual};
    keltor::host::X11PlugFrame plugFrame;

private:
    static xcb_window_t createWindow(xcb_connection_t* connection, xcb_screen_t* screen)
    {
        const xcb_window_t id = xcb_generate_id(connection);
        const uint32_t values[] = {screen->black_pixel};
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, id, screen->root, 0, 0, 200, 100, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, values);
        xcb_map_window(connection, id);
        xcb_flush(connection);
        return id;
    }
};

TEST(X11Editor, AttachDrawZoomClickRemoveAndAttachAgain)
{
    XvfbServer server;
    if (!server.running())
        GTEST_SKIP() << "no X server for this test: " << server.failure();
    HostWindow host(server.display());
    ASSERT_EQ(xcb_connection_has_error(host.connection), 0);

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
