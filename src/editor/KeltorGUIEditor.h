// The amplifier's editor: the panel's controls, value edits and parts labels,
// the input-source control that follows the processor's input bus, the
// tooltips in English or Japanese and the circuit-part value texts.
#pragma once

#include "editor/GUIEditor.h"

#include <string>

namespace Steinberg::Vst {

class KeltorGUIEditor : public GUIEditor {
public:
    using GUIEditor::GUIEditor;
    ~KeltorGUIEditor() override = default;

    uint32 PLUGIN_API addRef() override { return GUIEditor::addRef(); }
    uint32 PLUGIN_API release() override { return GUIEditor::release(); }

    void createControls() override;
    void updateTooltips() override;
    void createInputSourceControl() override;
    void removeInputSourceControl() override;
    void updatePartsValueVisibility() override;
    std::string getPartsValueText(int32_t tag) override;

    // The Input help in a language around a calibration text.
    static std::string inputLevelHelpText(uint32_t language, const char* calibration);

private:
    template <std::size_t N>
    VSTGUI::COptionMenu* createOptionMenu(int32_t tag, const std::array<const char*, N>& entries, double x,
                                          double y, double width, double height);
    void setTooltip(int32_t tag, const char* text, bool onEdit, bool onLabel);
};

} // namespace Steinberg::Vst
