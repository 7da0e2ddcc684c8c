// Shared helpers of the toolkit tests: generated PNG resources, pixel reading,
// recording listeners and an editor interface that records gestures.
#pragma once

#include "vstgui/vstgui.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace keltor::test {

// A fresh folder of PNG files, set as the toolkit's resource folder while it lives.
class TestResources {
public:
    TestResources();
    ~TestResources();
    TestResources(const TestResources&) = delete;
    TestResources& operator=(const TestResources&) = delete;

    // A width × height image of one colour; with `lower`, the lower half has that colour.
    void addPng(const std::string& name, int width, int height, const VSTGUI::CColor& color);
    void addPng(const std::string& name, int width, int height, const VSTGUI::CColor& upper,
                const VSTGUI::CColor& lower);
    const std::string& directory() const { return folder; }

private:
    std::string folder;
};

struct Pixel {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t alpha = 0;
    bool operator==(const Pixel&) const = default;
};

class PngImage {
public:
    explicit PngImage(const std::string& path);
    int width() const { return imageWidth; }
    int height() const { return imageHeight; }
    Pixel at(int x, int y) const;
    // Pixels in [left, right) × [top, bottom) whose colour is within `tolerance` of `color`.
    int countNear(int left, int top, int right, int bottom, const Pixel& color, int tolerance = 40) const;

private:
    int imageWidth = 0;
    int imageHeight = 0;
    std::vector<Pixel> pixels;
};

Pixel pixelOf(const VSTGUI::CColor& color);
bool near(const Pixel& a, const Pixel& b, int tolerance = 8);
std::string temporaryPath(const std::string& name);

struct ListenerEvent {
    enum class Kind { Begin, Changed, End };
    Kind kind;
    VSTGUI::CControl* control;
    float value;
};

class RecordingListener : public VSTGUI::IControlListener {
public:
    void valueChanged(VSTGUI::CControl* control) override;
    void controlBeginEdit(VSTGUI::CControl* control) override;
    void controlEndEdit(VSTGUI::CControl* control) override;
    // "B", "C", "E" per event, e.g. "BCCE".
    std::string sequence() const;
    std::vector<ListenerEvent> events;
};

class RecordingEditor : public VSTGUI::VSTGUIEditorInterface {
public:
    int32_t getKnobMode() const override { return knobMode; }
    void beginEdit(int32_t index) override { log += "begin " + std::to_string(index) + ";"; }
    void endEdit(int32_t index) override { log += "end " + std::to_string(index) + ";"; }
    int32_t knobMode = VSTGUI::kLinearMode;
    std::string log;
};

// A view that records the mouse-down events it gets and answers `result`.
class ProbeView : public VSTGUI::CView {
public:
    ProbeView(const VSTGUI::CRect& size, VSTGUI::CMouseEventResult result) : CView(size), result(result) {}
    VSTGUI::CMouseEventResult onMouseDown(VSTGUI::CPoint& where, const VSTGUI::CButtonState& buttons) override
    {
        ++clicks;
        lastPoint = where;
        return result;
    }
    VSTGUI::CMouseEventResult result;
    int clicks = 0;
    VSTGUI::CPoint lastPoint;
};

// A frame of 720 × 500, opened offscreen.
VSTGUI::CFrame* openOffscreenFrame(VSTGUI::VSTGUIEditorInterface* editor,
                                   const VSTGUI::CRect& size = VSTGUI::CRect(0, 0, 720, 500));

// A fixture around an offscreen frame of 720 × 500 (opened in SetUp, released in
// TearDown), the editor interface that records its gestures and a listener for the
// controls a test adds.
class OffscreenFrameTest : public ::testing::Test {
protected:
    void SetUp() override { frame = openOffscreenFrame(&editor); }
    void TearDown() override { frame->forget(); }

    RecordingEditor editor;
    RecordingListener listener;
    VSTGUI::CFrame* frame = nullptr;
};

// Mouse helpers in window pixels.
VSTGUI::CMouseEventResult click(VSTGUI::CFrame& frame, double x, double y, int32_t buttons = VSTGUI::kLButton);
void drag(VSTGUI::CFrame& frame, const VSTGUI::CPoint& from, const VSTGUI::CPoint& to, int32_t buttons = VSTGUI::kLButton,
          int steps = 4);
// The rectangle of popup level `level` in the frame's dump, or in a view-tree dump
// (empty when not open).
VSTGUI::CRect popupRect(const VSTGUI::CFrame& frame, int level);
VSTGUI::CRect popupRect(const std::string& dump, int level);

} // namespace keltor::test
