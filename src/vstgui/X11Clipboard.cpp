/*
 * Reads the CLIPBOARD selection as text in two steps. request interns the atoms it needs on its
 * first call, then asks the selection's owner to convert the selection into a property of our
 * window. handleNotify later matches the answering SelectionNotify against the one pending target,
 * retries once with STRING when UTF8_STRING was refused, and reads and deletes the property
 * through takeProperty. Only one request is pending at a time.
 */
#include "vstgui/X11Clipboard.h"

#include "vstgui/EditableText.h"

#include <cstdlib>
#include <cstring>

namespace VSTGUI {
namespace {

// Longest text read, in 32-bit units of the property protocol (4 MB).
constexpr uint32_t kMaximumLength = 1u << 20;

} // namespace

X11Clipboard::X11Clipboard(xcb_connection_t* connection, xcb_window_t window) : connection(connection), window(window)
{
}

// With only_if_exists 0 the server creates a missing atom; XCB_NONE comes back only when there is
// no reply.
xcb_atom_t X11Clipboard::atom(const char* name)
{
    xcb_atom_t found = XCB_NONE;
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    if (reply) {
        found = reply->atom;
        std::free(reply);
    }
    return found;
}

// Atoms are interned while the clipboard atom is still unknown, so a failed lookup is tried again
// on the next request. The request time is kept so that a STRING retry uses the same timestamp.
void X11Clipboard::request(xcb_timestamp_t time)
{
    if (clipboard == XCB_NONE) {
        clipboard = atom("CLIPBOARD");
        utf8String = atom("UTF8_STRING");
        incremental = atom("INCR");
        property = atom("VSTGUI_CLIPBOARD_TEXT");
    }
    if (clipboard == XCB_NONE || property == XCB_NONE)
        return;
    requestTime = time;
    convert(utf8String != XCB_NONE ? utf8String : static_cast<xcb_atom_t>(XCB_ATOM_STRING));
}

// The property is deleted first so that text left from an earlier answer cannot be read as this
// one. The flush sends the request at once, since its answer comes only as an event.
void X11Clipboard::convert(xcb_atom_t target)
{
    pendingTarget = target;
    xcb_delete_property(connection, window, property);
    xcb_convert_selection(connection, window, clipboard, target, property, requestTime);
    xcb_flush(connection);
}

// Reads with delete set, so the property is removed once read, and reads at most kMaximumLength
// units. Only 8-bit data gives a value; any other format returns nothing but still sets `type`.
// With no reply `type` is left unchanged.
std::optional<std::string> X11Clipboard::takeProperty(xcb_atom_t& type)
{
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 1, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, kMaximumLength),
        nullptr);
    if (!reply)
        return std::nullopt;
    type = reply->type;
    std::optional<std::string> value;
    if (reply->format == 8)
        value = std::string(static_cast<const char*>(xcb_get_property_value(reply)),
                            static_cast<size_t>(xcb_get_property_value_length(reply)));
    std::free(reply);
    return value;
}

// Events for another window, selection or target are NotOurs and leave the request pending. A
// matching event clears pendingTarget, so a second event for the same request is ignored.
X11Clipboard::Answer X11Clipboard::handleNotify(const xcb_selection_notify_event_t& event, std::string& text)
{
    if (pendingTarget == XCB_NONE || event.requestor != window || event.selection != clipboard
        || event.target != pendingTarget)
        return Answer::NotOurs;
    const xcb_atom_t target = pendingTarget;
    pendingTarget = XCB_NONE;
    // A NONE property means the owner refused the conversion, or there was no owner.
    if (event.property == XCB_NONE) {
        // No conversion to UTF-8: try Latin-1.
        if (target == utf8String && utf8String != XCB_NONE) {
            convert(XCB_ATOM_STRING);
            return Answer::Pending;
        }
        return Answer::None;
    }
    xcb_atom_t type = XCB_NONE;
    const std::optional<std::string> value = takeProperty(type);
    // Sends the deletion made by reading the property.
    xcb_flush(connection);
    // An INCR type means the owner sends the text in pieces, which is not read here, so it counts
    // as no text.
    if (!value || type == incremental)
        return Answer::None;
    // STRING is Latin-1 and is converted; text of any other type is passed on unchanged.
    text = type == XCB_ATOM_STRING ? latin1ToUtf8(*value) : *value;
    return Answer::Text;
}

} // namespace VSTGUI
