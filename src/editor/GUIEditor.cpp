/*
 * Builds and runs the editor view. open makes a frame and adds its views in stacking order: the
 * panel bitmap, the settings menu, the derived class's controls and finally the About view on top.
 * close clears every stored view pointer before the frame goes. Each control reports to
 * valueChanged, which writes the value to the controller and, except for the factory preset, sends
 * it to the host as an edit. Settings-menu picks go through chooseMenuItem and chooseSetting,
 * which also apply Language, tooltips, zoom and parts-value display at once. Zoom changes ask the
 * host for a size in applyZoom and land in resizeTo, either directly or through onSize.
 */
#include "editor/GUIEditor.h"

#include "controller/Controller.h"
#include "editor/CAbout.h"
#include "editor/CMenu.h"
#include "editor/EditorLayout.h"
#include "editor/EditorTexts.h"
#include "editor/PartsValueText.h"
#include "params/FactoryPresets.h"
#include "params/ParameterIds.h"
#include "params/ParameterTable.h"
#include "params/UserTextLanguage.h"
#include "params/ValueLists.h"

#include <cstddef>
#include <string>

namespace Steinberg::Vst {

using VSTGUI::CColor;
using VSTGUI::CRect;

namespace {

// Colors of value text and of label and edit backgrounds and frames: labels get the grey frame,
// value edits the cyan one.
constexpr CColor kTextColor(240, 240, 240, 255);
constexpr CColor kBlack(0, 0, 0, 255);
constexpr CColor kLabelFrameColor(127, 127, 127, 255);
constexpr CColor kEditFrameColor(0, 255, 255, 255);
constexpr int32_t kKnobDrawStyle = 3;
constexpr int32_t kSliderStyleAtConstruction = 8;
constexpr int32_t kSliderHorizontalStyle = 1;
// A value edit shows at most this many UTF-16 units of the parameter's formatted string.
constexpr std::size_t kValueTextLength = 15;

// True when the parameter table marks the id as a list; the id indexes the table directly, so it
// must be a valid row.
bool isListRow(int32_t id)
{
    return keltor::ParameterTable[static_cast<std::size_t>(id)].kind == keltor::ParameterKind::List;
}

// Tags index the three per-tag arrays, so only 0 to kTagCount - 1 (0..79) pass.
bool validTag(int32_t tag)
{
    return tag >= 0 && tag < GUIEditor::kTagCount;
}

// The view rectangle of the editor at a zoom factor, each side truncated.
ViewRect zoomedRect(double zoom)
{
    return ViewRect(0, 0, static_cast<int32>(keltor::kEditorWidth * zoom),
                    static_cast<int32>(keltor::kEditorHeight * zoom));
}

} // namespace

// The tab view gets no tabs and the bitmap as background, so it only paints the image at the
// bitmap's own size.
VSTGUI::CTabView* createBitmapView(VSTGUI::CResourceDescription bitmap, VSTGUI::CViewContainer* parent, double x,
                                   double y)
{
    auto* image = new VSTGUI::CBitmap(bitmap);
    const CRect size(x, y, x + image->getWidth(), y + image->getHeight());
    auto* view = new VSTGUI::CTabView(size, size, image, nullptr, VSTGUI::CTabView::kPositionTop, 0);
    // forget drops the reference that new gave this function, leaving the bitmap to the view it
    // was handed to.
    image->forget();
    // With a null parent the view is returned unattached, and the caller must add it somewhere or
    // release it.
    if (parent != nullptr)
        parent->addView(view);
    return view;
}

// Only whether each flag word existed at construction is kept; the pointers are fetched fresh from
// the controller by currentBusFlags and currentStatusFlags.
GUIEditor::GUIEditor(Controller* controller, const keltor::FlagWord* busFlags,
                     const keltor::FlagWord* statusFlags)
    : VSTGUIEditor(controller)
    , busFlagsLinked(busFlags != nullptr)
    , statusFlagsLinked(statusFlags != nullptr)
{
    // The initial size follows the saved Zoom setting: a normalized 0.5 gives factor 1.5, so
    // getSize reports the zoomed size even before open.
    rect = zoomedRect(1.0 + normalizedValue(keltor::Zoom));
}

// close returns at once when the frame is already gone, so a host that did remove the view first
// gets no second teardown.
GUIEditor::~GUIEditor()
{
    // A host may release the view without removing it first.
    close();
}

Controller* GUIEditor::getKeltorController() const
{
    // getController returns the base type; the cast relies on the controller given at construction
    // being a Controller.
    return static_cast<Controller*>(getController());
}

void GUIEditor::doIdleStuff()
{
    if (Controller* controller = getKeltorController())
        controller->onEditorIdle();
}

const keltor::FlagWord* GUIEditor::currentBusFlags() const
{
    Controller* owner = getKeltorController();
    // The controller is asked on every call because it may have dropped the word since the editor
    // was made.
    return busFlagsLinked && owner != nullptr ? owner->getBusFlags() : nullptr;
}

const keltor::FlagWord* GUIEditor::currentStatusFlags() const
{
    Controller* owner = getKeltorController();
    return statusFlagsLinked && owner != nullptr ? owner->getStatusFlags() : nullptr;
}

double GUIEditor::normalizedValue(int32_t id) const
{
    EditController* owner = getController();
    // With no controller every parameter reads as 0.0; ids are cast straight to ParamID.
    return owner != nullptr ? owner->getParamNormalized(static_cast<ParamID>(id)) : 0.0;
}

int32_t GUIEditor::language() const
{
    return keltor::languageIndex(normalizedValue(keltor::Language));
}

VSTGUI::CControl* GUIEditor::getControl(int32_t tag) const
{
    // Null for an out-of-range tag, a tag without a control, and every tag after close clears the
    // array.
    return validTag(tag) ? controls[static_cast<std::size_t>(tag)] : nullptr;
}

bool PLUGIN_API GUIEditor::open(void* parent, const VSTGUI::PlatformType& /*platformType*/)
{
    // The frame is built at the unzoomed editor size; the saved zoom is applied once all views
    // exist.
    frame = new VSTGUI::CFrame(CRect(0, 0, keltor::kEditorWidth, keltor::kEditorHeight), this);
    // The platform type the host passes is ignored; the frame always opens with the default native
    // type.
    frame->open(parent, VSTGUI::PlatformType::kDefaultNative, nullptr);

    // The panel is added first so it is drawn beneath every later view.
    createPanel();

    menu = new VSTGUI::CMenu(CRect(0, 0, keltor::kEditorWidth, keltor::kEditorHeight), this);
    frame->addView(menu);
    EditController* owner = getController();
    // Seeds each setting submenu from the controller: list settings take their plain index
    // (normalized 0.5 on a list with four steps gives 2), others the normalized value itself.
    for (int32_t k = 0; k < VSTGUI::CMenu::kSettingEntryCount; ++k) {
        const int32_t id = keltor::kFirstSettingId + k;
        double v = normalizedValue(id);
        if (isListRow(id))
            v = owner->normalizedParamToPlain(static_cast<ParamID>(id), v);
        menu->getSettingMenu(k)->setValue(static_cast<float>(v));
    }
    updateFactoryPresetCheck();
    menu->setLanguage(language());

    createControls();
    updateTooltips();
    updatePartsValueVisibility();
    // Every tag is tried; updateValueText skips those lacking a value edit or a control.
    for (int32_t tag = 0; tag < kTagCount; ++tag)
        updateValueText(tag);
    frame->setZoom(1.0 + normalizedValue(keltor::Zoom));

    // About is added last so it lies above all other views; views made later are moved beneath it
    // by placeBelowAbout.
    about = new VSTGUI::CAbout(CRect(0, 0, keltor::kEditorWidth, keltor::kEditorHeight), this, frame);
    frame->addView(about);

    // A status overlay made while opening keeps the tooltips on.
    frame->enableTooltips(normalizedValue(keltor::ShowsTooltips) != 0.0 || statusOverlay != nullptr, kTooltipDelay);
    return true;
}

void PLUGIN_API GUIEditor::close()
{
    if (frame == nullptr)
        return;
    // The frame is kept in a local so it can still be closed after the member is cleared.
    VSTGUI::CFrame* closing = frame;
    // Cleared first: nothing reaches a view while the frame goes.
    frame = nullptr;
    statusOverlay = nullptr;
    // These arrays hold pointers to the frame's children without owning them; nulling them makes
    // getControl and updateValueText return early until the next open.
    controls.fill(nullptr);
    valueEdits.fill(nullptr);
    partsLabels.fill(nullptr);
    menu = nullptr;
    about = nullptr;
    // Closing the frame takes its child views with it.
    closing->close();
}

void GUIEditor::valueChanged(VSTGUI::CControl* control)
{
    if (control == nullptr)
        return;
    // The settings menu's main menu is not a parameter; its picks are routed to chooseMenuItem
    // instead of being written under its tag.
    if (menu != nullptr && control == menu->getMainMenu()) {
        chooseMenuItem();
        return;
    }
    EditController* owner = getController();
    if (owner == nullptr)
        return;
    const auto tag = static_cast<ParamID>(control->getTag());
    const auto value = static_cast<double>(control->getValueNormalized());
    // The controller's copy is updated first and performEdit then tells the host; the factory
    // preset tag is only written to the controller, never sent to the host as an edit.
    owner->setParamNormalized(tag, value);
    if (tag != keltor::kFactoryPresetParamId)
        owner->performEdit(tag, value);
}

void GUIEditor::chooseMenuItem()
{
    EditController* owner = getController();
    int32_t index = -1;
    // getLastItemMenu returns the submenu the pick came from and writes the picked entry's index
    // into index.
    VSTGUI::COptionMenu* chosen = menu->getMainMenu()->getLastItemMenu(index);
    if (chosen == nullptr || owner == nullptr)
        return;
    if (chosen == menu->getFactoryPresetsMenu()) {
        // Preset entries map to one-based programs: entry 0 selects program 1, converted to the
        // preset parameter's normalized value.
        const ParamValue program =
            owner->plainParamToNormalized(keltor::kFactoryPresetParamId, static_cast<ParamValue>(index + 1));
        owner->setParamNormalized(keltor::kFactoryPresetParamId, program);
        return;
    }
    for (int32_t k = 0; k < VSTGUI::CMenu::kSettingEntryCount; ++k) {
        if (chosen == menu->getSettingMenu(k)) {
            chooseSetting(keltor::kFirstSettingId + k, index);
            return;
        }
    }
    // Picks from any other submenu are ignored; only main-menu entries remain to handle.
    if (chosen != menu->getMainMenu())
        return;
    if (index == VSTGUI::CMenu::kResetEntry) {
        // Reset is written as 1.0 locally and also sent to the host as an edit.
        owner->setParamNormalized(keltor::kResetParamId, 1.0);
        owner->performEdit(keltor::kResetParamId, 1.0);
    } else if (index == VSTGUI::CMenu::kAboutEntry && about != nullptr) {
        about->show(language());
    }
}

void GUIEditor::chooseSetting(int32_t id, int32_t index)
{
    EditController* owner = getController();
    const auto tag = static_cast<ParamID>(id);
    // List settings convert the picked index to normalized (index 2 on a list with four steps
    // gives 0.5); other settings use the index itself, so entry 1 becomes 1.0.
    const ParamValue v =
        isListRow(id) ? owner->plainParamToNormalized(tag, static_cast<ParamValue>(index)) : ParamValue(index);
    // Picking the entry already in force changes nothing and sends nothing.
    if (v == owner->getParamNormalized(tag))
        return;
    owner->setParamNormalized(tag, v);
    owner->performEdit(tag, v);
    // Besides the host edit, the value is also passed to the controller's sendSetting.
    getKeltorController()->sendSetting(tag, v);
    // Settings that affect the editor itself take effect here at once.
    switch (id) {
    case keltor::Language:
        menu->setLanguage(language());
        updateTooltips();
        break;
    case keltor::ShowsTooltips:
        frame->enableTooltips(v != 0.0, kTooltipDelay);
        break;
    case keltor::Zoom:
        // The factor is the normalized value plus one, e.g. 0.25 gives 1.25.
        applyZoom(v + 1.0);
        break;
    case keltor::ShowsPartsValue:
        updatePartsValueVisibility();
        break;
    default:
        break;
    }
}

void GUIEditor::applyZoom(double zoom)
{
    // The host compares the asked size with getSize, resizes its window and then calls
    // onSize (at once or later): the view must still report its old size when it asks.
    // Without a plug frame, or when the host refuses, the view resizes at once.
    if (plugFrame != nullptr) {
        ViewRect requested = zoomedRect(zoom);
        // On kResultTrue rect is left as it was; it changes only when onSize arrives with the
        // granted size.
        if (plugFrame->resizeView(this, &requested) == kResultTrue)
            return;
    }
    resizeTo(zoom);
}

void GUIEditor::resizeTo(double zoom)
{
    rect = zoomedRect(zoom);
    // setZoom is skipped when the frame already shows this factor.
    if (frame != nullptr && frame->getZoom() != zoom)
        frame->setZoom(zoom);
}

tresult PLUGIN_API GUIEditor::onSize(ViewRect* newSize)
{
    if (newSize == nullptr)
        return kInvalidArgument;
    // The Zoom entries' factors: 1 + the entry's normalized value (index / 4).
    for (std::size_t step = 0; step < keltor::ZoomOptions.size(); ++step) {
        // With five zoom options the steps give factors 1.0, 1.25, 1.5, 1.75 and 2.0.
        const double zoom = 1.0 + static_cast<double>(step) / static_cast<double>(keltor::ZoomOptions.size() - 1);
        const ViewRect drawn = zoomedRect(zoom);
        // Only an exact width and height match counts; a size off by a pixel from all five is
        // refused and nothing changes.
        if (newSize->getWidth() == drawn.getWidth() && newSize->getHeight() == drawn.getHeight()) {
            resizeTo(zoom);
            return kResultTrue;
        }
    }
    return kResultFalse;
}

void GUIEditor::updateFactoryPresetCheck()
{
    if (menu == nullptr)
        return;
    const double program = normalizedValue(static_cast<int32_t>(keltor::kFactoryPresetParamId));
    // The preset's normalized value is turned back into an entry index for the check mark.
    menu->checkFactoryPreset(keltor::programIndexFromNormalized(program));
}

void GUIEditor::updateValueText(int32_t tag)
{
    if (!validTag(tag))
        return;
    const auto index = static_cast<std::size_t>(tag);
    VSTGUI::CTextEdit* edit = valueEdits[index];
    VSTGUI::CControl* control = controls[index];
    EditController* owner = getController();
    if (edit == nullptr || control == nullptr || owner == nullptr)
        return;

    // The controller formats the control's current normalized value rather than the stored
    // parameter value.
    String128 wide{};
    owner->getParamStringByValue(static_cast<ParamID>(tag), static_cast<double>(control->getValueNormalized()),
                                 wide);
    std::string text;
    // The copy stops at the first zero or after 15 units, and each unit keeps only its low byte.
    for (std::size_t i = 0; i < kValueTextLength && wide[i] != 0; ++i)
        text.push_back(static_cast<char>(wide[i] & 0xff));

    // The edit is hidden while its text changes and shown again only when it is the view that
    // should be visible.
    edit->setVisible(false);
    edit->setText(text.c_str());
    VSTGUI::CTextLabel* label = partsLabels[index];
    // Without a parts label the value edit is always the one shown.
    if (label == nullptr) {
        edit->setVisible(true);
        edit->setDirty(true);
        return;
    }
    label->setVisible(false);
    const std::string partText = getPartsValueText(tag);
    // The part text also becomes the edit's tooltip, so it can be read while the label is hidden.
    edit->setTooltipText(partText.c_str());
    label->setText(partText.c_str());
    // Shows Parts Value decides which of the two is made visible; the other stays hidden from the
    // earlier setVisible(false).
    if (normalizedValue(keltor::ShowsPartsValue) != 0.0) {
        label->setVisible(true);
        label->setDirty(true);
    } else {
        edit->setVisible(true);
        edit->setDirty(true);
    }
}

std::string GUIEditor::getPartsValueText(int32_t tag)
{
    EditController* owner = getController();
    if (owner == nullptr)
        return keltor::toFixedString(0.0, 2);
    const auto id = static_cast<ParamID>(tag);
    // The plain value, not the normalized one, is formatted; without a controller 0.0 is formatted
    // instead.
    return keltor::toFixedString(owner->normalizedParamToPlain(id, owner->getParamNormalized(id)), 2);
}

void GUIEditor::updateTooltips()
{
    // The language index picks the entry of each help text table.
    const auto l = static_cast<std::size_t>(language());
    if (menu != nullptr) {
        const std::string text =
            std::string(keltor::MenuHelpGesture[l]) + ": " + keltor::MenuHelpAction[l];
        menu->setTooltipText(text.c_str());
    }
    // Tooltips go only to controls that exist; before createControls or after close these slots
    // are null.
    if (VSTGUI::CControl* upSampling = controls[keltor::UpSampling])
        upSampling->setTooltipText(keltor::UpSamplingHelp[l]);
    if (VSTGUI::CControl* output = controls[keltor::Output]) {
        output->setTooltipText(keltor::OutputHelp[l]);
        if (VSTGUI::CTextEdit* edit = valueEdits[keltor::Output])
            edit->setTooltipText(keltor::OutputHelp[l]);
    }
    // Ends with refreshStatus, so the status overlay is rebuilt with the new language's help text.
    refreshStatus();
}

void GUIEditor::refreshStatusOverlay()
{
    if (frame == nullptr)
        return;
    if (statusOverlay != nullptr) {
        // Tooltips go back to the user's setting before the old overlay leaves, since an overlay
        // forces them on.
        frame->enableTooltips(normalizedValue(keltor::ShowsTooltips) != 0.0, kTooltipDelay);
        // removeView with true releases the overlay, so the pointer is nulled straight after.
        frame->removeView(statusOverlay, true);
        statusOverlay = nullptr;
    }
    statusOverlay = createStatusOverlay();
    if (statusOverlay != nullptr) {
        placeBelowAbout(statusOverlay);
        // While an overlay is up, tooltips stay on whatever the setting, so its help text can
        // show.
        frame->enableTooltips(true, kTooltipDelay);
    }
}

void GUIEditor::placeBelowAbout(VSTGUI::CView* view)
{
    // Only views already among the frame's children are moved.
    if (frame == nullptr || about == nullptr || view == nullptr || !frame->isChild(view))
        return;
    // The frame keeps its reference across the move.
    frame->removeView(view, false);
    // Passing about as the before-view inserts the view just beneath About in the drawing order.
    frame->addView(view, about);
}

VSTGUI::CView* GUIEditor::createStatusOverlay()
{
    const keltor::FlagWord* status = currentStatusFlags();
    // No overlay when the status word is absent or has the supported-sample-rate flag set.
    if (status == nullptr || (*status & keltor::StatusFlagSampleRateSupported) != 0)
        return nullptr;
    // The overlay starts at the frame origin at the bitmap's size and is added to the frame at
    // once.
    VSTGUI::CView* overlay = createBitmapView(VSTGUI::CResourceDescription("invalid.png"), frame, 0.0, 0.0);
    overlay->setTooltipText(keltor::InvalidSampleRateHelp[static_cast<std::size_t>(language())]);
    overlay->setTransparency(false);
    return overlay;
}

VSTGUI::CView* GUIEditor::createPanel()
{
    return createBitmapView(VSTGUI::CResourceDescription("panel.png"), frame, 0.0, 0.0);
}

VSTGUI::COnOffButton* GUIEditor::createButton(int32_t tag, int32_t x, int32_t y,
                                              VSTGUI::CResourceDescription bitmap)
{
    auto* image = new VSTGUI::CBitmap(bitmap);
    // The bitmap holds the two states stacked vertically, so the button is half its height: a
    // 40-pixel bitmap gives a 20-pixel button.
    const CRect size(x, y, x + image->getWidth(), y + image->getHeight() * 0.5);
    auto* button = new VSTGUI::COnOffButton(size, this, tag, image, 0);
    image->forget();
    // Like every create method here, the control starts at the controller's current value before
    // it joins the frame.
    button->setValueNormalized(static_cast<float>(normalizedValue(tag)));
    frame->addView(button);
    return button;
}

VSTGUI::CKnob* GUIEditor::createKnob(int32_t tag, int32_t x, int32_t y, VSTGUI::CResourceDescription background,
                                     VSTGUI::CResourceDescription handle)
{
    auto* backgroundImage = new VSTGUI::CBitmap(background);
    auto* handleImage = new VSTGUI::CBitmap(handle);
    // The knob covers the background bitmap's size at (x, y).
    const CRect size(x, y, x + backgroundImage->getWidth(), y + backgroundImage->getHeight());
    auto* knob =
        new VSTGUI::CKnob(size, this, tag, backgroundImage, handleImage, VSTGUI::CPoint(0, 0), 0);
    backgroundImage->forget();
    handleImage->forget();
    knob->setDrawStyle(kKnobDrawStyle);
    knob->setValueNormalized(static_cast<float>(normalizedValue(tag)));
    frame->addView(knob);
    return knob;
}

VSTGUI::CAnimKnob* GUIEditor::createAnimKnob(int32_t tag, int32_t x, int32_t y, int32_t frameCount,
                                             VSTGUI::CResourceDescription bitmap)
{
    auto* image = new VSTGUI::CBitmap(bitmap);
    // The bitmap is a vertical strip of frameCount equal frames: a 600-pixel strip with 20 frames
    // gives 30-pixel frames and a 30-pixel-high knob.
    const double frameHeight = image->getHeight() / frameCount;
    const CRect size(x, y, x + image->getWidth(), y + frameHeight);
    auto* knob = new VSTGUI::CAnimKnob(size, this, tag, frameCount, frameHeight, image, VSTGUI::CPoint(0, 0));
    image->forget();
    knob->setValueNormalized(static_cast<float>(normalizedValue(tag)));
    frame->addView(knob);
    return knob;
}

VSTGUI::CHorizontalSlider* GUIEditor::createSlider(int32_t tag, int32_t x, int32_t y,
                                                   VSTGUI::CResourceDescription background,
                                                   VSTGUI::CResourceDescription handle, int32_t minimumInset,
                                                   int32_t maximumInset)
{
    auto* backgroundImage = new VSTGUI::CBitmap(background);
    auto* handleImage = new VSTGUI::CBitmap(handle);
    const auto backgroundWidth = static_cast<int32_t>(backgroundImage->getWidth());
    const auto handleWidth = static_cast<int32_t>(handleImage->getWidth());
    const CRect size(x, y, x + backgroundImage->getWidth(), y + backgroundImage->getHeight());
    // The handle travels from x plus minimumInset to where its right edge meets the background's
    // right edge minus maximumInset: x 10, background 200, handle 20 and no insets give 10 to 190.
    const int32_t minimumPosition = x + minimumInset;
    const int32_t maximumPosition = backgroundWidth + x - (handleWidth + maximumInset);
    auto* slider = new VSTGUI::CHorizontalSlider(size, this, tag, minimumPosition, maximumPosition, handleImage,
                                                 backgroundImage, VSTGUI::CPoint(0, 0),
                                                 kSliderStyleAtConstruction);
    backgroundImage->forget();
    handleImage->forget();
    // The style given to the constructor is replaced here by kSliderHorizontalStyle.
    slider->setStyle(kSliderHorizontalStyle);
    slider->setValueNormalized(static_cast<float>(normalizedValue(tag)));
    frame->addView(slider);
    return slider;
}

VSTGUI::CTextLabel* GUIEditor::createLabel(int32_t x, int32_t y, int32_t width, int32_t height, const char* text)
{
    // Labels get no listener, so they never reach valueChanged.
    auto* label = new VSTGUI::CTextLabel(CRect(x, y, x + width, y + height), text, nullptr, 0);
    label->setFont(VSTGUI::kNormalFont);
    label->setFontColor(kTextColor);
    label->setBackColor(kBlack);
    label->setFrameColor(kLabelFrameColor);
    frame->addView(label);
    return label;
}

VSTGUI::CTextEdit* GUIEditor::createValueEdit(int32_t tag, int32_t x, int32_t y, int32_t width, int32_t height)
{
    // The edit takes the control's tag, so a typed value goes through valueChanged to the same
    // parameter.
    auto* edit = new VSTGUI::CTextEdit(CRect(x, y, x + width, y + height), this, tag, "", nullptr, 0);
    edit->setFont(VSTGUI::kNormalFont);
    edit->setFontColor(kTextColor);
    edit->setBackColor(kBlack);
    edit->setFrameColor(kEditFrameColor);
    frame->addView(edit);
    return edit;
}

} // namespace Steinberg::Vst
