/*
 * Handles the view's resize requests and hands out the host's run loop. resizeView logs each
 * request, resizes the X window, lets the view take the size through onSize and then follows the
 * size the view reports; the resizing flag refuses requests nested in that sequence.
 */
#include "host/editor/X11PlugFrame.h"

namespace keltor::host {

using namespace Steinberg;

namespace {

bool sameSize(const ViewRect& a, const ViewRect& b)
{
    return a.getWidth() == b.getWidth() && a.getHeight() == b.getHeight();
}

} // namespace

X11PlugFrame::X11PlugFrame(xcb_connection_t* connection, xcb_window_t window, RunLoop& runLoop)
    : connection(connection), window(window), runLoop(runLoop)
{
}

tresult PLUGIN_API X11PlugFrame::resizeView(IPlugView* view, ViewRect* newSize)
{
    if (!view || !newSize)
        return kInvalidArgument;
    // Logged before any check, so refused and nested requests also appear in resizeRequests.
    requests.push_back(*newSize);
    // A view that asks again from inside its onSize gets nothing more.
    if (resizing)
        return kResultFalse;
    ViewRect current;
    if (view->getSize(&current) != kResultTrue)
        return kInternalError;
    // Only width and height are compared; a match changes neither the window nor the view.
    if (sameSize(current, *newSize))
        return kResultTrue;
    resizing = true;
    resizeWindow(*newSize);
    // onSize gets a copy, so newSize keeps the asked size for the comparison below even if the
    // view writes into it.
    ViewRect granted = *newSize;
    view->onSize(&granted);
    ViewRect reported;
    if (view->getSize(&reported) == kResultTrue && !sameSize(reported, *newSize))
        resizeWindow(reported);
    resizing = false;
    return kResultTrue;
}

void X11PlugFrame::resizeWindow(const ViewRect& size)
{
    // Zero or negative extents leave the window as it is.
    if (size.getWidth() <= 0 || size.getHeight() <= 0)
        return;
    const uint32_t values[] = {static_cast<uint32_t>(size.getWidth()), static_cast<uint32_t>(size.getHeight())};
    xcb_configure_window(connection, window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
    xcb_flush(connection);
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
