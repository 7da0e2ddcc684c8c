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

// A setting (ids 80..87) the user chose in the editor, for hosts that pass the
// editor's edits of non-automatable parameters on to nobody: integer attribute
// kSettingIdAttribute holds the id, float attribute kSettingValueAttribute the
// normalized value.
inline constexpr const char* kSettingMessageId = "Setting";
inline constexpr const char* kSettingIdAttribute = "Id";
inline constexpr const char* kSettingValueAttribute = "Value";

} // namespace keltor
