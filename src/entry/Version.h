// What the factory tells the host about the maker and the classes.
#pragma once

namespace keltor {

inline constexpr const char* kVendor = "Pellmoor";
inline constexpr const char* kVendorUrl = "https://www.pellmoor.com";
inline constexpr const char* kVendorEmail = "support@pellmoor.com";

inline constexpr const char* kProcessorName = "Keltor (SSE)";
inline constexpr const char* kControllerName = "Keltor (SSE)Controller";
inline constexpr const char* kSubCategories = "Fx|Distortion";
inline constexpr const char* kVersionString = "1.0.3.11";
// The SDK level the plug-in presents itself at, whatever the headers carry.
inline constexpr const char* kSdkVersionString = "VST 3.8.0";

} // namespace keltor
