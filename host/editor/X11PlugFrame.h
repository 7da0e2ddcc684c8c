// The host's plug frame for a view in an X11 top-level window: resizes the window
// when the view asks (then grants the view its new size) and offers the host's run
// loop. Not reference counted: its owner keeps it alive while the view may use it.
#pragma once

#include "host/RunLoop.h"

#include "pluginterfaces/gui/iplugview.h"

#include <xcb/xcb.h>

namespace keltor::host {

class X11PlugFrame : public Steinberg::IPlugFrame {
public:
    X11PlugFrame(xcb_connection_t* connection, xcb_window_t window, RunLoop& runLoop);
    virtual ~X11PlugFrame() = default;

    Steinberg::tresult PLUGIN_API resizeView(Steinberg::IPlugView* view, Steinberg::ViewRect* newSize) override;
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    xcb_connection_t* connection;
    xcb_window_t window;
    RunLoop& runLoop;
};

} // namespace keltor::host
