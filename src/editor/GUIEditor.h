// The plug-in's editor view: the frame with the background panel, the settings
// menu, the product's controls, the status overlay and the About view, and the
// one listener of every control. Each user edit goes to the controller and the
// host; a settings choice also takes effect in the editor at once. The layout
// of the amplifier's controls is the derived class's (KeltorGUIEditor).
#pragma once

#include "controller/ProcessorFlags.h"
#include "sdk/VSTGUIEditor.h"
#include "vstgui/vstgui.h"

#include <array>
#include <cstdint>
#include <string>

namespace VSTGUI {
class CMenu;
class CAbout;
}

namespace Steinberg::Vst {

class Controller;

// A tabless tab view over the parent at (x, y), the size of the bitmap, with
// the bitmap as its background.
VSTGUI::CTabView* createBitmapView(VSTGUI::CResourceDescription bitmap, VSTGUI::CViewContainer* parent, double x,
                                   double y);

class GUIEditor : public VSTGUIEditor, public VSTGUI::IControlListener {
public:
    static constexpr int32_t kTagCount = 80;
    static constexpr uint32_t kTooltipDelay = 1000;

    // The flag words may be null (the processor had not linked yet); the
    // editor reads them only through the controller, which drops them when
    // the processor goes.
    GUIEditor(Controller* controller, const keltor::FlagWord* busFlags, const keltor::FlagWord* statusFlags);
    ~GUIEditor() override;

    uint32 PLUGIN_API addRef() override { return VSTGUIEditor::addRef(); }
    uint32 PLUGIN_API release() override { return VSTGUIEditor::release(); }

    bool PLUGIN_API open(void* parent, const VSTGUI::PlatformType& platformType = VSTGUI::PlatformType::kDefaultNative) override;
    void PLUGIN_API close() override;

    // The edit dispatcher of every control and of the settings menu.
    void valueChanged(VSTGUI::CControl* control) override;
    // Every idle tick: the linked processor reports what its audio thread found (a latency change).
    void doIdleStuff() override;
    // The host grants a size: one of the five zoom sizes draws at that zoom; any other
    // size leaves the drawn size (and getSize) as it is and answers kResultFalse.
    tresult PLUGIN_API onSize(ViewRect* newSize) override;

    virtual void createControls() {}
    virtual int32_t reservedQuery() { return 0; }
    virtual void refreshStatus() { refreshStatusOverlay(); }
    virtual void updateTooltips();
    virtual void reservedAction() {}
    virtual void createInputSourceControl() {}
    virtual void removeInputSourceControl() {}
    virtual void updatePartsValueVisibility() {}
    virtual std::string getPartsValueText(int32_t tag);

    virtual VSTGUI::CView* createPanel();
    virtual VSTGUI::CView* createStatusOverlay();
    virtual VSTGUI::COnOffButton* createButton(int32_t tag, int32_t x, int32_t y,
                                               VSTGUI::CResourceDescription bitmap);
    virtual VSTGUI::CKnob* createKnob(int32_t tag, int32_t x, int32_t y, VSTGUI::CResourceDescription background,
                                      VSTGUI::CResourceDescription handle);
    virtual VSTGUI::CAnimKnob* createAnimKnob(int32_t tag, int32_t x, int32_t y, int32_t frameCount,
                                              VSTGUI::CResourceDescription bitmap);
    virtual VSTGUI::CHorizontalSlider* createSlider(int32_t tag, int32_t x, int32_t y,
                                                    VSTGUI::CResourceDescription background,
                                                    VSTGUI::CResourceDescription handle, int32_t minimumInset,
                                                    int32_t maximumInset);
    virtual VSTGUI::CTextLabel* createLabel(int32_t x, int32_t y, int32_t width, int32_t height, const char* text);
    virtual VSTGUI::CTextEdit* createValueEdit(int32_t tag, int32_t x, int32_t y, int32_t width, int32_t height);

    // Shows the value of the tag in its value edit, or its part value in its
    // parts label (Shows Parts Value); tags without a value edit are skipped.
    void updateValueText(int32_t tag);
    // Checks the loaded factory preset (the program change 'prst') in the settings
    // menu, or nothing when no preset is loaded; nothing while closed.
    void updateFactoryPresetCheck();
    // Removes the status overlay and makes it anew from the processor's status
    // (an unsupported sample rate shows "invalid.png"); nothing while closed.
    void refreshStatusOverlay();

    // The control of a tag 0..79 while open, else null.
    VSTGUI::CControl* getControl(int32_t tag) const;
    bool hasFrame() const { return frame != nullptr; }

protected:
    Controller* getKeltorController() const;
    // The flag words as the controller holds them now, or null when the
    // editor was made before the processor linked or the processor has gone.
    const keltor::FlagWord* currentBusFlags() const;
    const keltor::FlagWord* currentStatusFlags() const;
    // Moves a view made while the editor is open (the input-source control, the
    // status overlay) below the About view, so that About, when shown, keeps
    // covering it and taking its clicks; nothing before About exists.
    void placeBelowAbout(VSTGUI::CView* view);
    // The Language setting as an index: 0 English, 1 Japanese.
    int32_t language() const;
    double normalizedValue(int32_t id) const;

    std::array<VSTGUI::CControl*, kTagCount> controls{};
    std::array<VSTGUI::CTextEdit*, kTagCount> valueEdits{};
    std::array<VSTGUI::CTextLabel*, kTagCount> partsLabels{};

private:
    // Asks the host for the size of a new zoom; the view and frame follow in onSize.
    void applyZoom(double zoom);
    // Sets the view size and the frame's zoom to a zoom factor.
    void resizeTo(double zoom);
    void chooseMenuItem();
    void chooseSetting(int32_t id, int32_t index);

    // Whether the processor had handed the controller its flag words when
    // this editor was made.
    bool busFlagsLinked;
    bool statusFlagsLinked;
    VSTGUI::CView* statusOverlay = nullptr;
    VSTGUI::CMenu* menu = nullptr;
    VSTGUI::CAbout* about = nullptr;
};

} // namespace Steinberg::Vst
