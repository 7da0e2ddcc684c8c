// A value edit on screen, in a real X server (Xvfb): key presses sent as X events
// reach it as the toolkit's keys (Home, End, the keypad with and without NumLock,
// control+A), and control+V pastes the CLIPBOARD selection of another client (the
// test), as UTF8_STRING or, when the owner offers no UTF-8, as Latin-1 STRING.
#include "TestEditor.h"
#include "XvfbServer.h"

#include "host/RecordingComponentHandler.h"
#include "host/RunLoop.h"
#include "host/editor/X11PlugFrame.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Steinberg;
using namespace keltor::test;
using keltor::host::HandlerCall;
using Kind = keltor::host::HandlerCall::Kind;

// Keysyms the test presses.
constexpr xcb_keysym_t kHome = 0xff50;
constexpr xcb_keysym_t kEnd = 0xff57;
constexpr xcb_keysym_t kReturn = 0xff0d;
constexpr xcb_keysym_t kKeypadHome = 0xff95;
constexpr xcb_keysym_t kKeypadLeft = 0xff96;
constexpr xcb_keysym_t kKeypadRight = 0xff98;
constexpr xcb_keysym_t kKeypadEnd = 0xff9c;
constexpr xcb_keysym_t kKeypadDelete = 0xff9f;
constexpr xcb_keysym_t kKeypadEnter = 0xff8d;
constexpr xcb_keysym_t kKeypadSeven = 0xffb7;
constexpr xcb_keysym_t kNumLock = 0xff7f;

// The host's top-level window with the editor in it, the run loop, and this test as
// an X client that can press keys in the editor's window and own the CLIPBOARD.
class X11Session {
public:
    // Members are initialised in declaration order, so the run loop exists before the plug frame
    // gets it. When the connection fails, the screen stays null and no window is made.
    explicit X11Session(const std::string& display)
        : connection(xcb_connect(display.c_str(), nullptr)),
          screen(xcb_connection_has_error(connection) ? nullptr : xcb_setup_roots_iterator(xcb_get_setup(connection)).data),
          window(screen ? makeWindow(screen->root, 200, 100) : 0), plugFrame(connection, window, runLoop)
    {
        // The keyboard map is read once, and `keycodeOf` then looks keys up in it.
        if (screen)
            loadKeyboard();
    }
    // The windows are destroyed while the connection is still open; disconnecting comes last.
    ~X11Session()
    {
        if (owner)
            xcb_destroy_window(connection, owner);
        if (window)
            xcb_destroy_window(connection, window);
        xcb_disconnect(connection);
    }

    bool ready() const { return screen != nullptr && !xcb_connection_has_error(connection); }

    // After attach, the first child of the host window is the editor's window. The result is 0
    // when there is none.
    xcb_window_t editorWindow()
    {
        xcb_window_t child = 0;
        if (xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr)) {
            if (xcb_query_tree_children_length(tree) > 0)
                child = xcb_query_tree_children(tree)[0];
            std::free(tree);
        }
        return child;
    }

    void click(xcb_window_t target, int x, int y)
    {
        // A press is sent, then a release. The release carries the Button1 mask because the button
        // is held at that moment.
        for (const uint8_t type : {uint8_t {XCB_BUTTON_PRESS}, uint8_t {XCB_BUTTON_RELEASE}}) {
            xcb_button_press_event_t event {};
            event.response_type = type;
            event.detail = 1;
            event.root = screen->root;
            event.event = target;
            event.event_x = static_cast<int16_t>(x);
            event.event_y = static_cast<int16_t>(y);
            event.state = type == XCB_BUTTON_RELEASE ? XCB_BUTTON_MASK_1 : 0;
            event.same_screen = 1;
            // The event is sent with propagation off and is delivered to `target` under the press
            // or release mask.
            xcb_send_event(connection, 0, target,
                           type == XCB_BUTTON_PRESS ? XCB_EVENT_MASK_BUTTON_PRESS : XCB_EVENT_MASK_BUTTON_RELEASE,
                           reinterpret_cast<const char*>(&event));
        }
        // Flushing hands the requests to the server before the caller starts serving the run loop.
        xcb_flush(connection);
    }

    // Presses the key that carries `symbol` (in either of its first two columns) with
    // the modifier `state`; false when the keyboard has no such key.
    bool press(xcb_window_t target, xcb_keysym_t symbol, uint16_t state = 0)
    {
        // Valid X keycodes are at least 8, so 0 safely marks a keysym with no key.
        const xcb_keycode_t code = keycodeOf(symbol);
        if (code == 0)
            return false;
        xcb_key_press_event_t event {};
        event.response_type = XCB_KEY_PRESS;
        event.detail = code;
        event.root = screen->root;
        event.event = target;
        // `state` carries the modifier bits, such as control, shift or the NumLock mask. No key
        // release is sent.
        event.state = state;
        event.same_screen = 1;
        xcb_send_event(connection, 0, target, XCB_EVENT_MASK_KEY_PRESS, reinterpret_cast<const char*>(&event));
        xcb_flush(connection);
        return true;
    }

    // The modifier bit of Num_Lock in the server's modifier mapping (0 when none).
    uint16_t numLockMask()
    {
        // The mapping lists 8 modifiers with keycodes_per_modifier codes each. With 4 per
        // modifier, Num_Lock at index 17 is modifier 17 / 4 = 4, so the mask is 1 << 4 = 16. When
        // the code appears more than once, the last match sets the mask.
        uint16_t mask = 0;
        const xcb_keycode_t numLock = keycodeOf(kNumLock);
        xcb_get_modifier_mapping_reply_t* reply =
            xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr);
        if (!reply)
            return 0;
        const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(reply);
        for (int i = 0; i < 8 * reply->keycodes_per_modifier; ++i) {
            if (numLock != 0 && codes[i] == numLock)
                mask = static_cast<uint16_t>(1u << (i / reply->keycodes_per_modifier));
        }
        std::free(reply);
        return mask;
    }

    // Owns the CLIPBOARD with `text`, offered as UTF8_STRING, or (`utf8` false) only as
    // STRING, whose bytes are Latin-1.
    void ownClipboard(const std::string& text, bool utf8)
    {
        // The text and format are kept for `answer`. The owner window is made on the first call
        // and reused after that.
        clipboardText = text;
        offersUtf8 = utf8;
        if (!owner)
            owner = makeWindow(screen->root, 1, 1);
        xcb_set_selection_owner(connection, owner, atom("CLIPBOARD"), XCB_CURRENT_TIME);
        xcb_flush(connection);
    }

    // Runs the host's run loop (and answers the editor's clipboard requests) until
    // `done` holds or ten seconds pass.
    bool serveUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            // Every queued event is drained, but only selection requests are acted on. Masking
            // with 0x7f clears the bit that marks events sent by another client.
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
                if ((event->response_type & 0x7f) == XCB_SELECTION_REQUEST)
                    answer(*reinterpret_cast<xcb_selection_request_event_t*>(event));
                std::free(event);
            }
            // Requests are answered before the run loop runs, so the editor can find a reply while
            // handling its own work.
            runLoop.runPending();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // One last check after the deadline catches a condition met during the final sleep.
        return done();
    }

    // Counts every request answered, refused ones included; the paste test reads it as a
    // difference.
    int clipboardRequests = 0;
    xcb_connection_t* connection;
    xcb_screen_t* screen;
    xcb_window_t window;
    keltor::host::RunLoop runLoop {keltor::host::RunLoop::Clock::Manual};
    keltor::host::X11PlugFrame plugFrame;

private:
    xcb_window_t makeWindow(xcb_window_t parent, uint16_t width, uint16_t height)
    {
        const xcb_window_t id = xcb_generate_id(connection);
        // A black background pixel; the window is mapped right away so it exists on screen.
        const uint32_t values[] = {screen->black_pixel};
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, id, parent, 0, 0, width, height, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, values);
        xcb_map_window(connection, id);
        xcb_flush(connection);
        return id;
    }

    // Each call is a round trip to the server. With only_if_exists 0 the atom is created when
    // missing, and XCB_NONE is returned only if no reply comes.
    xcb_atom_t atom(const char* name)
    {
        xcb_atom_t found = XCB_NONE;
        if (xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
                connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr)) {
            found = reply->atom;
            std::free(reply);
        }
        return found;
    }

    void loadKeyboard()
    {
        const xcb_setup_t* setup = xcb_get_setup(connection);
        minKeycode = setup->min_keycode;
        // The keycode range is inclusive: min 8 and max 255 give 248 codes, which fits the uint8_t
        // count.
        const auto count = static_cast<uint8_t>(setup->max_keycode - setup->min_keycode + 1);
        if (xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
                connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, count), nullptr)) {
            perKeycode = reply->keysyms_per_keycode;
            const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(reply);
            // The table is flat, one row of `perKeycode` keysyms per keycode starting at
            // `minKeycode`.
            keysyms.assign(symbols, symbols + xcb_get_keyboard_mapping_keysyms_length(reply));
            std::free(reply);
        }
    }

    xcb_keycode_t keycodeOf(xcb_keysym_t symbol) const
    {
        // Only the first two columns, unshifted and shifted, are searched. All of column 0 is
        // checked before column 1, so an unshifted match wins. With 7 per keycode, code 3 in
        // column 1 sits at index 22.
        for (std::size_t column = 0; column < 2 && column < perKeycode; ++column) {
            for (std::size_t code = 0; code * perKeycode + column < keysyms.size(); ++code) {
                if (keysyms[code * perKeycode + column] == symbol)
                    return static_cast<xcb_keycode_t>(minKeycode + code);
            }
        }
        return 0;
    }

    // The property stays XCB_NONE, which refuses the request, unless the target can be served.
    // UTF8_STRING is served only while UTF-8 is offered; STRING always gets the same bytes. A
    // refused UTF-8 request is what makes the editor ask again for STRING.
    void answer(const xcb_selection_request_event_t& request)
    {
        ++clipboardRequests;
        xcb_selection_notify_event_t notify {};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request.time;
        notify.requestor = request.requestor;
        notify.selection = request.selection;
        notify.target = request.target;
        notify.property = XCB_NONE;
        const bool utf8 = request.target == atom("UTF8_STRING");
        if ((utf8 && offersUtf8) || request.target == XCB_ATOM_STRING) {
            // Format 8 makes the length a byte count.
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request.requestor, request.property, request.target,
                                8, static_cast<uint32_t>(clipboardText.size()), clipboardText.data());
            notify.property = request.property;
        }
        // With an empty event mask the notify still goes to the client that made the request.
        xcb_send_event(connection, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
        xcb_flush(connection);
    }

    xcb_window_t owner = 0;
    std::string clipboardText;
    bool offersUtf8 = true;
    std::vector<xcb_keysym_t> keysyms;
    std::size_t perKeycode = 0;
    xcb_keycode_t minKeycode = 0;
};

class X11TextEditTest : public ::testing::Test {
protected:
    // Without an X server the test is skipped, so TearDown must cope with null members.
    void SetUp() override
    {
        if (!server.running())
            GTEST_SKIP() << "no X server for this test: " << server.failure();
        session = std::make_unique<X11Session>(server.display());
        ASSERT_TRUE(session->ready());
        controller = new TestController();
        handler = new keltor::host::RecordingComponentHandler();
        controller->setComponentHandler(handler);
        view = controller->createView("editor");
        ASSERT_NE(view, nullptr);
        editor = static_cast<TestEditor*>(
            static_cast<Vst::VSTGUIEditor*>(static_cast<Vst::EditorView*>(static_cast<CPluginView*>(view))));
        ASSERT_EQ(view->setFrame(&session->plugFrame), kResultTrue);
        ASSERT_EQ(view->attached(reinterpret_cast<void*>(static_cast<uintptr_t>(session->window)),
                                 kPlatformTypeX11EmbedWindowID),
                  kResultOk);
        // The editor's window exists only after attach, and clicks and keys are sent to it.
        frameWindow = session->editorWindow();
        ASSERT_NE(frameWindow, 0u);
        // The value edit lies at (20, 60)-(70, 80) and starts empty.
        session->click(frameWindow, 45, 70);
        // Editing starts only once the run loop has delivered the click.
        ASSERT_TRUE(session->serveUntil([&] { return editor->edit->isEditingText(); }));
    }

    void TearDown() override
    {
        // The view is removed and unhooked from the plug frame before its release. The handler is
        // detached from the controller before it is released.
        if (view) {
            view->removed();
            view->setFrame(nullptr);
            view->release();
        }
        if (controller) {
            controller->setComponentHandler(nullptr);
            handler->release();
            controller->release();
        }
        // The session goes last, so the X connection and plug frame outlive the view.
        session.reset();
    }

    // Presses a key and serves until the entry holds `text` with its caret and anchor
    // (bytes) there.
    void pressAndExpect(xcb_keysym_t symbol, uint16_t state, const std::string& text, std::size_t caret,
                        std::size_t anchor)
    {
        ASSERT_TRUE(session->press(frameWindow, symbol, state)) << "no key for keysym " << std::hex << symbol;
        // The lambda reads this reference, so each poll sees the field's current state.
        const VSTGUI::EditableText& field = editor->edit->getEditField();
        EXPECT_TRUE(session->serveUntil(
            [&] { return field.text() == text && field.caret() == caret && field.anchor() == anchor; }))
            << "keysym " << std::hex << symbol << std::dec << ": \"" << field.text() << "\" caret " << field.caret()
            << " anchor " << field.anchor();
    }

    XvfbServer server;
    std::unique_ptr<X11Session> session;
    TestController* controller = nullptr;
    keltor::host::RecordingComponentHandler* handler = nullptr;
    IPlugView* view = nullptr;
    TestEditor* editor = nullptr;
    xcb_window_t frameWindow = 0;
};

TEST_F(X11TextEditTest, KeysOfTheKeyboardAndTheKeypadMoveTheCaretAndEdit)
{
    // The keypad half of the test needs the NumLock bit, so it stops early when none is mapped.
    const uint16_t numLock = session->numLockMask();
    ASSERT_NE(numLock, 0) << "the server maps no Num_Lock";
    constexpr uint16_t shift = XCB_MOD_MASK_SHIFT;
    constexpr uint16_t control = XCB_MOD_MASK_CONTROL;
    // The keysyms of Latin-1 characters equal their character codes, so '1' names the key for 1.
    pressAndExpect('1', 0, "1", 1, 1);
    pressAndExpect('2', 0, "12", 2, 2);
    pressAndExpect('3', 0, "123", 3, 3);
    pressAndExpect(kHome, 0, "123", 0, 0);
    pressAndExpect(kEnd, 0, "123", 3, 3);
    pressAndExpect(kKeypadHome, 0, "123", 0, 0);
    pressAndExpect(kKeypadRight, 0, "123", 1, 1);
    pressAndExpect(kKeypadEnd, 0, "123", 3, 3);
    pressAndExpect(kKeypadLeft, 0, "123", 2, 2);
    // Shift+Home from caret 2 selects back to the start: the caret moves to 0 and the anchor stays
    // at 2.
    pressAndExpect(kHome, shift, "123", 0, 2);
    // Keypad Delete removes the selection "12", leaving "3".
    pressAndExpect(kKeypadDelete, 0, "3", 0, 0);
    // With NumLock the keypad types digits; shift turns it back into the caret keys.
    pressAndExpect(kKeypadSeven, numLock, "73", 1, 1);
    // With NumLock and shift, keypad Home acts as Home again and moves the caret to 0.
    pressAndExpect(kKeypadHome, numLock | shift, "73", 0, 0);
    // Control+B must leave text and caret unchanged.
    pressAndExpect('b', control, "73", 0, 0);
    // Control+A selects everything: the caret goes to the end (2) and the anchor to 0.
    pressAndExpect('a', control, "73", 2, 0);
    // Typing replaces the selection.
    pressAndExpect('5', 0, "5", 1, 1);
    // Keypad Enter ends the edit like Return. The expectations pair the entry "5" with the value
    // 0.5 on parameter 2.
    ASSERT_TRUE(session->press(frameWindow, kKeypadEnter));
    ASSERT_TRUE(session->serveUntil([&] { return !editor->edit->isEditingText(); }));
    const std::vector<HandlerCall> expected {{Kind::BeginEdit, 2}, {Kind::PerformEdit, 2, 0.5}, {Kind::EndEdit, 2}};
    EXPECT_EQ(handler->calls(), expected);
}

// One paste: a label, the clipboard bytes, whether UTF-8 is offered, the text expected in the
// entry and the expected value.
struct PasteCase {
    const char* what;
    std::string clipboard;
    bool utf8;
    const char* pasted;
    double value;
};

TEST_F(X11TextEditTest, ControlVPastesTheClipboardsFirstLine)
{
    // The first case keeps only the first line and drops the tab. In the second, the trailing
    // non-digit bytes stay in the text but give the value 0.4. In the third, the single Latin-1
    // byte is expected in its two-byte UTF-8 form.
    const std::vector<PasteCase> cases = {
        {"UTF-8 with a tab and a second line", "3\t.5\r\nsecond line", true, "3.5", 0.35},
        {"UTF-8 Japanese", "4\xE6\x97\xA5", true, "4\xE6\x97\xA5", 0.4},
        {"Latin-1 only", "2.5\xB0", false, "2.5\xC2\xB0", 0.25},
    };
    for (const PasteCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing the handler lets each case check exactly its own three calls.
        handler->clear();
        session->ownClipboard(c.clipboard, c.utf8);
        const int requestsBefore = session->clipboardRequests;
        // Control+A selects whatever the entry holds from the previous case, caret at its byte
        // length and anchor at 0, so the paste replaces it.
        pressAndExpect('a', XCB_MOD_MASK_CONTROL, editor->edit->getEditField().text(),
                       editor->edit->getEditField().text().size(), 0);
        pressAndExpect('v', XCB_MOD_MASK_CONTROL, c.pasted, std::strlen(c.pasted), std::strlen(c.pasted));
        // With UTF-8 offered, one request suffices. Otherwise the UTF8_STRING request is refused
        // and a STRING request follows.
        EXPECT_EQ(session->clipboardRequests - requestsBefore, c.utf8 ? 1 : 2);
        ASSERT_TRUE(session->press(frameWindow, kReturn));
        ASSERT_TRUE(session->serveUntil([&] { return !editor->edit->isEditingText(); }));
        // The calls are begin, perform and end, so index 1 holds the performed value.
        ASSERT_EQ(handler->calls().size(), 3u);
        EXPECT_NEAR(handler->calls()[1].value, c.value, 1e-6);
        EXPECT_EQ(editor->edit->getText().getString(), c.pasted);
        // The next entry.
        session->click(frameWindow, 45, 70);
        ASSERT_TRUE(session->serveUntil([&] { return editor->edit->isEditingText(); }));
    }
}

} // namespace
