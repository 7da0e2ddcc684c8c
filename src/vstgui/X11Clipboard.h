// Reading the X11 CLIPBOARD selection as text, as ICCCM has it: the selection's
// owner is asked to convert it to UTF8_STRING (else to STRING, Latin-1) into a
// property of our window; its SelectionNotify event says when the text is there.
#pragma once

#include <xcb/xcb.h>

#include <optional>
#include <string>

namespace VSTGUI {

class X11Clipboard {
public:
    X11Clipboard(xcb_connection_t* connection, xcb_window_t window);

    // Asks the owner for the text; `time` is the timestamp of the event that asked
    // (a key press). A new request replaces one still unanswered.
    void request(xcb_timestamp_t time);

    enum class Answer {
        NotOurs,  // the event answers no request of ours
        Pending,  // no UTF8_STRING: asked again for STRING
        None,     // the clipboard has no text (no owner, no conversion, an incremental transfer)
        Text,
    };
    // Handles a SelectionNotify event; with Answer::Text, `text` holds the clipboard's
    // text as UTF-8 (as sent, apart from the conversion from Latin-1).
    Answer handleNotify(const xcb_selection_notify_event_t& event, std::string& text);

private:
    xcb_atom_t atom(const char* name);
    void convert(xcb_atom_t target);
    std::optional<std::string> takeProperty(xcb_atom_t& type);

    xcb_connection_t* connection;
    xcb_window_t window;
    xcb_atom_t clipboard = XCB_NONE;
    xcb_atom_t utf8String = XCB_NONE;
    xcb_atom_t incremental = XCB_NONE;
    xcb_atom_t property = XCB_NONE;
    xcb_atom_t pendingTarget = XCB_NONE;
    xcb_timestamp_t requestTime = XCB_CURRENT_TIME;
};

} // namespace VSTGUI
