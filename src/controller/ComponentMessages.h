// Ids of the messages the controller sends to the processor and of their attributes.
#pragma once

namespace keltor {

// Introduces the controller to the processor; attribute kControllerAttribute
// holds the controller's address (ControllerRegistry::identityOf) and
// kControllerSerialAttribute its serial (ControllerRegistry::serialOf).
inline constexpr const char* kAddressMessageId = "Address";
inline constexpr const char* kControllerAttribute = "Controller";
inline constexpr const char* kControllerSerialAttribute = "ControllerSerial";

// Asks the processor to clear every stage; no attributes.
inline constexpr const char* kClearMessageId = "Clear";

} // namespace keltor
