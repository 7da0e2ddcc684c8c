/*
 * Implements the recording plug frame: resizeView logs each request together with the view's size
 * at that moment, then grants, refuses or defers it by mode; queryInterface hands out the frame
 * itself or the host's run loop.
 */
#include "TestPlugFrame.h"

namespace keltor::test {

using namespace Steinberg;

tresult PLUGIN_API TestPlugFrame::resizeView(IPlugView* view, ViewRect* newSize)
{
    if (view == nullptr || newSize == nullptr)
        return kInvalidArgument;
    // The size is read before onSize can change it, so sizesAtRequest holds what the view reported
    // when it asked.
    ViewRect current;
    view->getSize(&current);
    requests.push_back(*newSize);
    reportedSizes.push_back(current);
    switch (mode) {
    case Mode::Refuse:
        return kResultFalse;
    case Mode::Defer:
        pendingView = view;
        pendingSize = *newSize;
        return kResultTrue;
    case Mode::Grant:
        break;
    }
    // A request for the size the view already reports returns true without calling onSize. For
    // example, an 800x600 view asking for 800x600 gets no onSize call.
    if (current.getWidth() == newSize->getWidth() && current.getHeight() == newSize->getHeight())
        return kResultTrue;
    ViewRect granted = *newSize;
    view->onSize(&granted);
    return kResultTrue;
}

tresult TestPlugFrame::deliverPending()
{
    if (pendingView == nullptr || !pendingSize)
        return kResultFalse;
    ViewRect granted = *pendingSize;
    IPlugView* view = pendingView;
    // The pending slot is emptied before onSize runs, so a resize requested from inside onSize is
    // stored as the new pending one and is not cleared afterwards.
    pendingView = nullptr;
    pendingSize.reset();
    return view->onSize(&granted);
}

tresult PLUGIN_API TestPlugFrame::queryInterface(const TUID iid, void** obj)
{
    if (FUnknownPrivate::iidEqual(iid, IPlugFrame::iid) || FUnknownPrivate::iidEqual(iid, FUnknown::iid)) {
        *obj = static_cast<IPlugFrame*>(this);
        return kResultOk;
    }
    if (FUnknownPrivate::iidEqual(iid, Linux::IRunLoop::iid)) {
        *obj = static_cast<Linux::IRunLoop*>(&runLoop);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

} // namespace keltor::test
