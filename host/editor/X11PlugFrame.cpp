#include "host/editor/X11PlugFrame.h"

namespace keltor::host {

using namespace Steinberg;

X11PlugFrame::X11PlugFrame(xcb_connection_t* connection, xcb_window_t window, RunLoop& runLoop)
    : connection(connection), window(window), runLoop(runLoop)
{
}

tresult PLUGIN_API X11PlugFrame::resizeView(IPlugView* view, ViewRect* newSize)
{
    if (!view || !newSize)
        return kInvalidArgument;
    const uint32_t values[] = {static_cast<uint32_t>(newSize->getWidth()), static_cast<uint32_t>(newSize->getHeight())};
    xcb_configure_window(connection, window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
    xcb_flush(connection);
    return view->onSize(newSize);
}

tresult PLUGIN_API X11PlugFrame::queryInterface(const TUID iid, void** obj)
{
    if (FUnknownPrivate::iidEqual(iid, Linux::IRunLoop::iid)) {
        *obj = static_cast<Linux::IRunLoop*>(&runLoop);
        return kResultOk;
    }
    if (FUnknownPrivate::iidEqual(iid, IPlugFrame::iid) || FUnknownPrivate::iidEqual(iid, FUnknown::iid)) {
        *obj = static_cast<IPlugFrame*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

} // namespace keltor::host
