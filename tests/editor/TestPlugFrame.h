// The host side of an editor view: a plug frame that records the view's resize
// requests (and grants them, as a host does, with onSize) and offers the host's
// run loop, as a Linux DAW's plug frame does.
#pragma once

#include "host/RunLoop.h"

#include "pluginterfaces/gui/iplugview.h"

#include <vector>

namespace keltor::test {

class TestPlugFrame : public Steinberg::IPlugFrame {
public:
    explicit TestPlugFrame(host::RunLoop& runLoop) : runLoop(runLoop) {}
    virtual ~TestPlugFrame() = default;

    Steinberg::tresult PLUGIN_API resizeView(Steinberg::IPlugView* view, Steinberg::ViewRect* newSize) override;

    const std::vector<Steinberg::ViewRect>& resizeRequests() const { return requests; }
    void clear() { requests.clear(); }

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    // Not reference counted: the test keeps it alive while a view may use it.
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    host::RunLoop& runLoop;
    std::vector<Steinberg::ViewRect> requests;
};

} // namespace keltor::test
