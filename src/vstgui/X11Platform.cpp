// The frame on screen: an xcb child window of the host's window, painted from an
// offscreen image, with its own X connection whose events the host's run loop
// hands to CFrame::handlePlatformEvents.
#include "vstgui/FrameInternals.h"

#include <cairo-xcb.h>
#include <cairo.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace VSTGUI {
namespace {

constexpr uint32_t kDoubleClickMs = 300;

xcb_visualtype_t* findVisual(xcb_connection_t* connection, xcb_visualid_t id)
{
    for (auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection)); screens.rem; xcb_screen_next(&screens)) {
        for (auto depths = xcb_screen_allowed_depths_iterator(screens.data); depths.rem; xcb_depth_next(&depths)) {
            for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals)) {
                if (visuals.data->visual_id == id)
                    return visuals.data;
            }
        }
    }
    return nullptr;
}

int32_t modifiersOf(uint16_t state)
{
    int32_t bits = 0;
    if (state & XCB_MOD_MASK_SHIFT)
        bits |= kShift;
    if (state & XCB_MOD_MASK_CONTROL)
        bits |= kControl;
    if (state & XCB_MOD_MASK_1)
        bits |= kAlt;
    return bits;
}

int32_t heldButtonsOf(uint16_t state)
{
    int32_t bits = 0;
    if (state & XCB_BUTTON_MASK_1)
        bits |= kLButton;
    if (state & XCB_BUTTON_MASK_2)
        bits |= kMButton;
    if (state & XCB_BUTTON_MASK_3)
        bits |= kRButton;
    return bits;
}

int32_t buttonOf(xcb_button_t detail)
{
    switch (detail) {
    case 1: return kLButton;
    case 2: return kMButton;
    case 3: return kRButton;
    case 8: return kButton4;
    case 9: return kButton5;
    default: return 0;
    }
}

class X11Window final : public CFrame::Platform {
public:
    X11Window(CFrame& frame, xcb_connection_t* connection, xcb_window_t window, xcb_visualtype_t* visual, int width,
              int height)
        : frame(frame), connection(connection), windowId(window), visual(visual), width(width), height(height)
    {
        surface = cairo_xcb_surface_create(connection, window, visual, width, height);
        loadKeyboardMapping();
    }

    ~X11Window() override
    {
        cairo_surface_destroy(surface);
        xcb_destroy_window(connection, windowId);
        xcb_flush(connection);
        xcb_disconnect(connection);
    }

    void resize(int newWidth, int newHeight) override
    {
        width = std::max(1, newWidth);
        height = std::max(1, newHeight);
        const uint32_t values[] = {static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
        xcb_configure_window(connection, windowId, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
        cairo_xcb_surface_set_size(surface, width, height);
        xcb_flush(connection);
    }

    void paint() override
    {
        cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
        cairo_t* cr = cairo_create(image);
        cairo_scale(cr, frame.getZoom(), frame.getZoom());
        {
            CDrawContext context(cr, frame.getZoom());
            frame.drawAll(&context);
        }
        cairo_destroy(cr);
        cairo_t* target = cairo_create(surface);
        cairo_set_source_surface(target, image, 0, 0);
        cairo_set_operator(target, CAIRO_OPERATOR_SOURCE);
        cairo_paint(target);
        cairo_destroy(target);
        cairo_surface_destroy(image);
        cairo_surface_flush(surface);
        xcb_flush(connection);
    }

    int fileDescriptor() const override { return xcb_get_file_descriptor(connection); }

    uint32_t window() const override { return windowId; }

    void dispatchEvents() override
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            handle(event);
            std::free(event);
        }
    }

private:
    void loadKeyboardMapping()
    {
        const xcb_setup_t* setup = xcb_get_setup(connection);
        minKeycode = setup->min_keycode;
        const uint8_t count = static_cast<uint8_t>(setup->max_keycode - setup->min_keycode + 1);
        xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
            connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, count), nullptr);
        if (!reply)
            return;
        keysymsPerKeycode = reply->keysyms_per_keycode;
        const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(reply);
        keysyms.assign(symbols, symbols + xcb_get_keyboard_mapping_keysyms_length(reply));
        std::free(reply);
    }

    VstKeyCode keyOf(xcb_keycode_t keycode, uint16_t state) const
    {
        VstKeyCode key;
        if (state & XCB_MOD_MASK_SHIFT)
            key.modifier |= MODIFIER_SHIFT;
        if (state & XCB_MOD_MASK_CONTROL)
            key.modifier |= MODIFIER_CONTROL;
        if (state & XCB_MOD_MASK_1)
            key.modifier |= MODIFIER_ALTERNATE;
        if (keysymsPerKeycode == 0 || keycode < minKeycode)
            return key;
        const size_t base = static_cast<size_t>(keycode - minKeycode) * keysymsPerKeycode;
        if (base >= keysyms.size())
            return key;
        xcb_keysym_t symbol = keysyms[base];
        if ((state & XCB_MOD_MASK_SHIFT) && keysymsPerKeycode > 1 && keysyms[base + 1] != 0)
            symbol = keysyms[base + 1];
        switch (symbol) {
        case 0xff08: key.virt = VKEY_BACK; break;
        case 0xff09: key.virt = VKEY_TAB; break;
        case 0xff0d: key.virt = VKEY_RETURN; break;
        case 0xff1b: key.virt = VKEY_ESCAPE; break;
        case 0xff8d: key.virt = VKEY_ENTER; break;
        case 0xff51: key.virt = VKEY_LEFT; break;
        case 0xff52: key.virt = VKEY_UP; break;
        case 0xff53: key.virt = VKEY_RIGHT; break;
        case 0xff54: key.virt = VKEY_DOWN; break;
        case 0xffff: key.virt = VKEY_DELETE; break;
        default:
            if (symbol >= 0x20 && symbol <= 0xff)
                key.character = static_cast<int32_t>(symbol);
            else if (symbol >= 0xffb0 && symbol <= 0xffb9)
                key.character = static_cast<int32_t>('0' + symbol - 0xffb0);
            else if (symbol == 0xffae)
                key.character = '.';
            else if (symbol == 0xffad)
                key.character = '-';
            else if ((symbol & 0xff000000) == 0x01000000)
                key.character = static_cast<int32_t>(symbol & 0x00ffffff);
        }
        return key;
    }

    void handle(xcb_generic_event_t* event)
    {
        switch (event->response_type & 0x7f) {
        case XCB_EXPOSE:
            frame.invalid();
            break;
        case XCB_BUTTON_PRESS: {
            const auto* press = reinterpret_cast<xcb_button_press_event_t*>(event);
            CPoint where(press->event_x, press->event_y);
            const int32_t modifiers = modifiersOf(press->state);
            if (press->detail >= 4 && press->detail <= 7) {
                const float distance = (press->detail == 4 || press->detail == 6) ? 1.f : -1.f;
                frame.platformOnMouseWheel(where, press->detail <= 5 ? kMouseWheelAxisY : kMouseWheelAxisX, distance,
                                           CButtonState(modifiers | heldButtonsOf(press->state)));
                break;
            }
            xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, windowId, XCB_CURRENT_TIME);
            int32_t buttons = buttonOf(press->detail) | modifiers;
            if (press->detail == lastPressButton && press->time - lastPressTime < kDoubleClickMs)
                buttons |= kDoubleClick;
            lastPressButton = press->detail;
            lastPressTime = press->time;
            frame.platformOnMouseDown(where, CButtonState(buttons));
            break;
        }
        case XCB_BUTTON_RELEASE: {
            const auto* release = reinterpret_cast<xcb_button_release_event_t*>(event);
            if (release->detail >= 4 && release->detail <= 7)
                break;
            CPoint where(release->event_x, release->event_y);
            frame.platformOnMouseUp(where, CButtonState(buttonOf(release->detail) | modifiersOf(release->state)));
            break;
        }
        case XCB_MOTION_NOTIFY: {
            const auto* motion = reinterpret_cast<xcb_motion_notify_event_t*>(event);
            CPoint where(motion->event_x, motion->event_y);
            frame.platformOnMouseMoved(where, CButtonState(heldButtonsOf(motion->state) | modifiersOf(motion->state)));
            break;
        }
        case XCB_LEAVE_NOTIFY:
            frame.platformOnMouseExited();
            break;
        case XCB_KEY_PRESS: {
            const auto* press = reinterpret_cast<xcb_key_press_event_t*>(event);
            VstKeyCode key = keyOf(press->detail, press->state);
            if (key.virt != 0 || key.character != 0)
                frame.platformOnKeyDown(key);
            break;
        }
        default:
            break;
        }
    }

    CFrame& frame;
    xcb_connection_t* connection;
    xcb_window_t windowId;
    xcb_visualtype_t* visual;
    cairo_surface_t* surface = nullptr;
    int width;
    int height;
    std::vector<xcb_keysym_t> keysyms;
    uint8_t keysymsPerKeycode = 0;
    xcb_keycode_t minKeycode = 0;
    xcb_button_t lastPressButton = 0;
    xcb_timestamp_t lastPressTime = 0;
};

} // namespace

std::unique_ptr<CFrame::Platform> CFrame::Platform::open(CFrame& frame, uint32_t parent, int width, int height)
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, parent), nullptr);
    if (!attributes) {
        xcb_disconnect(connection);
        return nullptr;
    }
    xcb_visualtype_t* visual = findVisual(connection, attributes->visual);
    std::free(attributes);
    if (!visual) {
        xcb_disconnect(connection);
        return nullptr;
    }
    const xcb_window_t window = xcb_generate_id(connection);
    const uint32_t mask = XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK;
    const uint32_t values[] = {0,
                               XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE
                                   | XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_KEY_PRESS
                                   | XCB_EVENT_MASK_KEY_RELEASE | XCB_EVENT_MASK_LEAVE_WINDOW
                                   | XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    const xcb_void_cookie_t created = xcb_create_window_checked(
        connection, XCB_COPY_FROM_PARENT, window, parent, 0, 0, static_cast<uint16_t>(std::max(1, width)),
        static_cast<uint16_t>(std::max(1, height)), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, mask, values);
    if (xcb_generic_error_t* error = xcb_request_check(connection, created)) {
        std::free(error);
        xcb_disconnect(connection);
        return nullptr;
    }
    xcb_map_window(connection, window);
    xcb_flush(connection);
    return std::make_unique<X11Window>(frame, connection, window, visual, std::max(1, width), std::max(1, height));
}

} // namespace VSTGUI
