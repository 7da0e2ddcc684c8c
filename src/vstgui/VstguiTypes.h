// Basic types of the view toolkit: coordinates, string pointers, platform types.
#pragma once

#include <cstdint>

namespace VSTGUI {

using CCoord = double;
using UTF8StringPtr = const char*;
using CViewAttributeID = uint32_t;

enum class PlatformType : int32_t {
    kHWND,
    kWindowRef,
    kNSView,
    kUIView,
    kHIView,
    kX11EmbedWindowID,
    kGdkWindow,
    kDefaultNative = kX11EmbedWindowID,
};

// Knob drag modes the editor reports to the toolkit.
enum CKnobMode : int32_t {
    kCircularMode = 0,
    kRelativCircularMode,
    kLinearMode,
};

// Opaque platform configuration passed to CFrame::open (unused on this platform).
class IPlatformFrameConfig {
public:
    virtual ~IPlatformFrameConfig() = default;
};

} // namespace VSTGUI
