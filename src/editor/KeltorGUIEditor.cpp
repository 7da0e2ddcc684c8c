/*
 * Lays out the amplifier's controls and their help texts on top of the base editor. createControls
 * walks the layout table once, making each control by its kind, a value edit where the place has a
 * typed-text conversion and a parts label where it asks for one, all stored by tag in the base's
 * arrays. It then refreshes the status overlay and makes the input-source control, whose form
 * depends on whether the processor reports a stereo input. That control is rebuilt, along with the
 * status overlay, whenever tooltips are updated while open. Parts labels and value edits share a
 * spot and are shown one at a time by the Shows Parts Value setting.
 */
#include "editor/KeltorGUIEditor.h"

#include "controller/Controller.h"
#include "editor/EditorLayout.h"
#include "editor/EditorTexts.h"
#include "editor/PartsValueText.h"
#include "editor/TypedTextConversion.h"
#include "params/HelpTexts.h"
#include "params/ParameterIds.h"
#include "params/ValueLists.h"

#include <cstddef>

namespace Steinberg::Vst {

using keltor::ControlKind;
using keltor::ControlPlace;
using keltor::TypedText;

namespace {

// Option menus draw yellow text on black with a green frame.
constexpr VSTGUI::CColor kMenuFontColor(255, 255, 0, 255);
constexpr VSTGUI::CColor kMenuBackColor(0, 0, 0, 255);
constexpr VSTGUI::CColor kMenuFrameColor(0, 255, 0, 255);

using TextToValue = bool (*)(const char*, float&, VSTGUI::CTextEdit*);

// Maps a place's typed-text kind to the function that parses typed text into a value; None gives
// null, which createControls takes as no value edit.
TextToValue conversionOf(TypedText typed)
{
    switch (typed) {
    case TypedText::Knob:
        return keltor::knobTextToValue;
    case TypedText::Gain:
        return keltor::gainTextToValue;
    case TypedText::Boost:
        return keltor::boostTextToValue;
    case TypedText::GateThresholdRange:
        return keltor::gateThresholdTextToValue;
    case TypedText::PTubeBiasRange:
        return keltor::pTubeBiasTextToValue;
    case TypedText::None:
        break;
    }
    return nullptr;
}

// Built once: the Attenuator help with its common ending.
const std::array<std::string, 2>& attenuatorHelp()
{
    // The function-local static builds both language strings on the first call and keeps them, so
    // the c_str pointers handed out as tooltips stay valid.
    static const std::array<std::string, 2> texts = {
        std::string(keltor::AttenuatorHelpBase[0]) + keltor::AttenuatorHelpEnding,
        std::string(keltor::AttenuatorHelpBase[1]) + keltor::AttenuatorHelpEnding,
    };
    return texts;
}

} // namespace

template <std::size_t N>
VSTGUI::COptionMenu* KeltorGUIEditor::createOptionMenu(int32_t tag, const std::array<const char*, N>& entries,
                                                       double x, double y, double width, double height)
{
    auto* menu = new VSTGUI::COptionMenu(VSTGUI::CRect(x, y, x + width, y + height), this, tag, nullptr, nullptr, 0);
    for (const char* entry : entries)
        menu->addEntry(entry, -1, 0);
    // Set after the entries are added, since the menu's value range follows its entry count.
    menu->setValueNormalized(static_cast<float>(normalizedValue(tag)));
    menu->setFont(VSTGUI::kNormalFont);
    menu->setFontColor(kMenuFontColor);
    menu->setBackColor(kMenuBackColor);
    menu->setFrameColor(kMenuFrameColor);
    // Check style marks the current entry with a check.
    menu->setStyle(VSTGUI::kCheckStyle);
    frame->addView(menu);
    return menu;
}

void KeltorGUIEditor::createControls()
{
    for (const ControlPlace& place : keltor::ControlLayout) {
        const auto index = static_cast<std::size_t>(place.tag);
        switch (place.kind) {
        case ControlKind::Button:
            controls[index] = createButton(place.tag, place.x, place.y, VSTGUI::CResourceDescription("buttonInv.png"));
            break;
        case ControlKind::OptionMenu:
            // Option menus are told apart by tag; any tag other than these three gets the
            // presence-type entries and the wider presence-type width.
            if (place.tag == keltor::UpSampling)
                controls[index] = createOptionMenu(place.tag, keltor::UpSamplingOptions, place.x, place.y,
                                                   keltor::kOptionMenuWidth, keltor::kOptionMenuHeight);
            else if (place.tag == keltor::ChMode)
                controls[index] = createOptionMenu(place.tag, keltor::ChModeOptions, place.x, place.y,
                                                   keltor::kOptionMenuWidth, keltor::kOptionMenuHeight);
            else if (place.tag == keltor::Attenuator)
                controls[index] = createOptionMenu(place.tag, keltor::AttenuatorOptions, place.x, place.y,
                                                   keltor::kOptionMenuWidth, keltor::kOptionMenuHeight);
            else
                controls[index] = createOptionMenu(place.tag, keltor::PresenceTypeOptions, place.x, place.y,
                                                   keltor::kPresenceTypeMenuWidth, keltor::kOptionMenuHeight);
            break;
        case ControlKind::LargeKnob:
            controls[index] = createKnob(place.tag, place.x, place.y, VSTGUI::CResourceDescription("knob_L.png"),
                                         VSTGUI::CResourceDescription("knob_handle_Br.png"));
            break;
        case ControlKind::SmallKnob:
            controls[index] = createKnob(place.tag, place.x, place.y, VSTGUI::CResourceDescription("knob_S.png"),
                                         VSTGUI::CResourceDescription("knob_handle_Bk.png"));
            break;
        case ControlKind::LargeSlider:
            controls[index] = createSlider(place.tag, place.x, place.y, VSTGUI::CResourceDescription("slider_h_L.png"),
                                           VSTGUI::CResourceDescription("slider_h_handle.png"), 0, 0);
            break;
        case ControlKind::SmallSlider:
            controls[index] = createSlider(place.tag, place.x, place.y, VSTGUI::CResourceDescription("slider_h_S.png"),
                                           VSTGUI::CResourceDescription("slider_h_handle.png"), 0, 0);
            break;
        }
        // A value edit is made only where the typed text has a conversion, and typed input is
        // parsed with that function.
        if (const TextToValue conversion = conversionOf(place.typedText)) {
            VSTGUI::CTextEdit* edit = createValueEdit(place.tag, place.editX, place.editY, keltor::kValueEditWidth,
                                                      keltor::kValueEditHeight);
            edit->setStringToValueFunction(conversion);
            valueEdits[index] = edit;
        }
        // The parts label takes the value edit's position and size, since only one of the two is
        // shown at a time.
        if (place.partsLabel) {
            partsLabels[index] = createLabel(place.editX, place.editY, keltor::kValueEditWidth,
                                             keltor::kValueEditHeight, nullptr);
        }
    }
    refreshStatus();
    // During open About does not exist yet, so placeBelowAbout leaves the control in place; About,
    // added afterwards, ends up above it anyway.
    createInputSourceControl();
}

void KeltorGUIEditor::createInputSourceControl()
{
    if (frame == nullptr)
        return;
    const auto l = static_cast<std::size_t>(language());
    const keltor::FlagWord* busFlags = currentBusFlags();
    VSTGUI::CControl* control = nullptr;
    // With a bus word lacking the stereo-input flag, a fixed "Mono" label stands in; with no word
    // at all, or a stereo input, the selectable menu is made.
    if (busFlags != nullptr && (*busFlags & keltor::BusFlagStereoInput) == 0) {
        control = createLabel(keltor::kInputSourceX, keltor::kInputSourceY, keltor::kOptionMenuWidth,
                              keltor::kOptionMenuHeight, "Mono");
        control->setTooltipText(keltor::InputSourceMonoHelp[l]);
    } else {
        control = createOptionMenu(keltor::InputSource, keltor::InputSourceOptions, keltor::kInputSourceX,
                                   keltor::kInputSourceY, keltor::kOptionMenuWidth, keltor::kOptionMenuHeight);
        control->setTooltipText(keltor::InputSourceHelp[l]);
    }
    placeBelowAbout(control);
    // Either form is stored under the InputSource tag, so removeInputSourceControl finds it.
    controls[keltor::InputSource] = control;
}

void KeltorGUIEditor::removeInputSourceControl()
{
    VSTGUI::CControl*& control = controls[keltor::InputSource];
    // removeView with true releases the view; the slot is nulled in every case so the next create
    // starts empty.
    if (frame != nullptr && control != nullptr)
        frame->removeView(control, true);
    control = nullptr;
}

std::string KeltorGUIEditor::inputLevelHelpText(uint32_t language, const char* calibration)
{
    // Any language other than 0 takes the second text; the calibration string goes between the
    // beginning and the ending.
    const std::size_t l = language == 0 ? 0 : 1;
    return std::string(keltor::InputLevelHelpBeginning[l]) + calibration + keltor::InputLevelHelpEnding[l];
}

void KeltorGUIEditor::setTooltip(int32_t tag, const char* text, bool onEdit, bool onLabel)
{
    const auto index = static_cast<std::size_t>(tag);
    // The control always gets the text; onEdit and onLabel also give it to the value edit or the
    // parts label where these exist.
    if (VSTGUI::CControl* control = controls[index])
        control->setTooltipText(text);
    if (onEdit && valueEdits[index] != nullptr)
        valueEdits[index]->setTooltipText(text);
    if (onLabel && partsLabels[index] != nullptr)
        partsLabels[index]->setTooltipText(text);
}

void KeltorGUIEditor::updateTooltips()
{
    // The base sets the menu, up-sampling and output tooltips and refreshes the status.
    GUIEditor::updateTooltips();
    const auto l = static_cast<std::size_t>(language());

    setTooltip(keltor::Bypass, keltor::OnOffHelp[l], false, false);
    const std::string input = inputLevelHelpText(static_cast<uint32_t>(l), keltor::InputLevelCalibration);
    setTooltip(keltor::Input, input.c_str(), true, false);
    setTooltip(keltor::ChMode, keltor::ChModeHelp[l], false, false);
    setTooltip(keltor::Attenuator, attenuatorHelp()[l].c_str(), false, false);
    // Entries from kFirstPartHelpText on go to the parts label, earlier ones to the value edit; if
    // that index were 5, entry 4 would go to the edit and entry 5 to the label.
    for (std::size_t entry = 0; entry < keltor::AmpHelpTexts.size(); ++entry) {
        const bool part = entry >= keltor::kFirstPartHelpText;
        setTooltip(keltor::AmpHelpTextTags[entry], keltor::AmpHelpTexts[entry][l], !part, part);
    }
    setTooltip(keltor::Boost, keltor::BoostHelp[l], true, false);
    setTooltip(keltor::PresenceType, keltor::PresenceTypeHelp[l], false, false);
    setTooltip(keltor::GateThreshold, keltor::GateThresholdHelp[l], true, false);
    setTooltip(keltor::Ambience, keltor::AmbienceHelp[l], true, false);

    // While open, the input-source control is rebuilt so its tooltip and its mono or stereo form
    // follow the current language and bus flags, and the status overlay is rebuilt after it.
    if (frame != nullptr) {
        removeInputSourceControl();
        createInputSourceControl();
        refreshStatusOverlay();
    }
}

void KeltorGUIEditor::updatePartsValueVisibility()
{
    // The setting is read afresh; for each tag with a parts label the value edit is hidden while
    // labels show, and the reverse.
    const bool show = normalizedValue(keltor::ShowsPartsValue) != 0.0;
    for (const int32_t tag : keltor::PartsLabelTags) {
        const auto index = static_cast<std::size_t>(tag);
        if (VSTGUI::CTextEdit* edit = valueEdits[index]) {
            edit->setVisible(!show);
            edit->setDirty(true);
        }
        if (VSTGUI::CTextLabel* label = partsLabels[index]) {
            label->setVisible(show);
            label->setDirty(true);
        }
    }
}

std::string KeltorGUIEditor::getPartsValueText(int32_t tag)
{
    // Tags without a part value fall back to the base's plain value text.
    if (!keltor::hasPartValue(tag))
        return GUIEditor::getPartsValueText(tag);
    EditController* owner = getController();
    const auto id = static_cast<ParamID>(tag);
    const double normalized = owner->getParamNormalized(id);
    const double position = owner->normalizedParamToPlain(id, normalized);
    const auto presenceId = static_cast<ParamID>(keltor::PresenceType);
    // The part value also depends on the current Presence Type, read as a plain value.
    const double presenceType = owner->normalizedParamToPlain(presenceId, owner->getParamNormalized(presenceId));
    return keltor::formatWithUnitPrefix(keltor::partValue(tag, normalized, position, presenceType));
}

} // namespace Steinberg::Vst
