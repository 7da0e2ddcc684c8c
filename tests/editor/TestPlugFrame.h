// The host side of an editor view: a plug frame that records the view's resize
// requests and offers the host's run loop, as a Linux DAW's plug frame does. By
// default it answers a request as the VST 3 SDK's editor host does: nothing when the
// view's getSize already reports the asked size, else onSize with the new size at once.
// It can also refuse requests, or grant them and call onSize later (deliverPending).
#pragma once

#include "host/RunLoop.h"

#include "pluginterfaces/gui/iplugview.h"

#include <optional>
#include <vector>

namespace keltor::test {

class TestPlugFrame : public Steinberg::IPlugFrame {
public:
    enum class Mode { Grant, Refuse, Defer };

    explicit TestPlugFrame(host::RunLoop& runLoop) : runLoop(runLoop) {}
    virtual ~TestPlugFrame() = default;

    Steinberg::tresult PLUGIN_API resizeView(Steinberg::IPlugView* view, Steinberg::ViewRect* newSize) override;

    void setMode(Mode newMode) { mode = newMode; }
    // Defer: calls onSize with the last granted size; its result (kResultFalse when none waits).
    Steinberg::tresult deliverPending();

    const std::vector<Steinberg::ViewRect>& resizeRequests() const { return requests; }
    // What the view's getSize reported when it asked, one per request.
    const std::vector<Steinberg::ViewRect>& sizesAtRequest() const { return reportedSizes; }
    void clear()
    {
        requests.clear();
        reportedSizes.clear();
    }

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    // Not reference counted: the test keeps it alive while a view may use it.
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    host::RunLoop& runLoop;
    Mode mode = Mode::Grant;
    std::vector<Steinberg::ViewRect> requests;
    std::vector<Steinberg::ViewRect> reportedSizes;
    Steinberg::IPlugView* pendingView = nullptr;
    std::optional<Steinberg::ViewRect> pendingSize;
};

} // namespace keltor::test
