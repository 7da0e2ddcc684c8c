// The plug-in's editor opened as a host opens it: the built bundle's processor
// and controller set up by BundleProcessor, the view made by createView("editor"),
// given a plug frame that offers the host's run loop, and attached to a parent
// window (no display: the frame draws offscreen). The view's probe draws it,
// dumps its view tree and takes injected mouse and key events.
#pragma once

#include "BundleProcessor.h"
#include "TestPlugFrame.h"
#include "ViewTree.h"
#include "host/RecordingComponentHandler.h"
#include "host/RunLoop.h"
#include "sdk/EditorProbe.h"

#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace keltor::test {

// Mouse buttons as the probe takes them.
inline constexpr Steinberg::int32 kLeftButton = 1 << 1;
inline constexpr Steinberg::int32 kMiddleButton = 1 << 2;
inline constexpr Steinberg::int32 kRightButton = 1 << 3;
inline constexpr Steinberg::int32 kShiftHeld = 1 << 4;
inline constexpr Steinberg::int32 kControlHeld = 1 << 5;
inline constexpr Steinberg::int32 kAltHeld = 1 << 6;
inline constexpr Steinberg::int32 kDoubleClickButton = 1 << 10;

// A PNG the editor drew, as 0xAARRGGBB pixels.
struct RenderedImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]; }
    bool operator==(const RenderedImage&) const = default;
};

// The edits (begin, perform, end) of one id among the calls a component handler recorded.
std::vector<host::HandlerCall> editsOf(const std::vector<host::HandlerCall>& calls, Steinberg::Vst::ParamID id);

class EditorTest : public BundleProcessorTest {
protected:
    void SetUp() override;
    void TearDown() override;

    Steinberg::Vst::IEditController& controller() const { return *plugin->plugin().controller(); }
    host::RecordingComponentHandler& handler() const { return plugin->plugin().handler(); }
    void setParam(Steinberg::Vst::ParamID id, double normalized) { controller().setParamNormalized(id, normalized); }
    double param(Steinberg::Vst::ParamID id) const { return controller().getParamNormalized(id); }

    // createView("editor"), setFrame and attached, as a host opens the editor.
    void openEditor();
    // removed, setFrame(null) and the host's reference dropped.
    void closeEditor();

    ViewTree tree() const;
    std::string dump() const;
    // The dump and the view tree of any open view, through its probe.
    static std::string dumpOf(Keltor::IEditorProbe& viewProbe);
    static ViewTree treeOf(Keltor::IEditorProbe& viewProbe) { return ViewTree::parse(dumpOf(viewProbe)); }
    Steinberg::int32 click(double x, double y, Steinberg::int32 buttons = kLeftButton);
    // Pops the settings menu up with a right click on the bare panel.
    void openSettingsMenu();
    // Chooses, in the open settings menu, the entry `entry` of the main menu, or
    // the entry `subEntry` of the submenu that main entry `entry` opens.
    void chooseSetting(int entry, int subEntry = -1);
    // Draws the editor into a PNG in the test's temporary folder and reads it back.
    RenderedImage renderPng(const std::string& name) const;

    host::RunLoop runLoop;
    TestPlugFrame plugFrame{runLoop};
    Steinberg::IPtr<Steinberg::IPlugView> view;
    Keltor::IEditorProbe* probe = nullptr;
};

} // namespace keltor::test
