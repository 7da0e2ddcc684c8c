// Parts of CFrame kept out of its public header: the popup-menu overlay and the
// on-screen platform window.
#pragma once

#include "vstgui/CDrawContext.h"
#include "vstgui/CFrame.h"
#include "vstgui/COptionMenu.h"

#include <memory>
#include <string>
#include <vector>

namespace VSTGUI {

// Open option-menu popup: one level per open (sub)menu, in unzoomed frame
// coordinates. Offscreen the frame draws it above its views; on screen each level is
// shown in an override-redirect window of its own, which may reach beyond the frame.
struct CFrame::Popup {
    struct Level {
        COptionMenu* menu;
        CRect rect;
        int32_t hover = -1;
    };

    Popup(COptionMenu* root, const CPoint& where, const CRect& bounds, PopupChoice onChoice);
    ~Popup();
    Popup(const Popup&) = delete;
    Popup& operator=(const Popup&) = delete;

    void draw(CDrawContext& context) const;
    // Draws one level (the menu, its rows and marks) inside its rectangle.
    void drawLevel(CDrawContext& context, size_t level) const;
    // Each returns whether the popup stays open; `choice` is set when an entry was chosen.
    struct Choice {
        COptionMenu* menu = nullptr;
        int32_t index = -1;
    };
    bool mouseDown(const CPoint& where, Choice& choice);
    void mouseMoved(const CPoint& where);
    bool keyDown(const VstKeyCode& key, Choice& choice);
    bool involves(const CView* view) const;
    std::string dump() const;

    static constexpr CCoord kItemHeight = 20;

    std::vector<Level> levels;
    CRect bounds;
    PopupChoice onChoice;

private:
    CRect layout(COptionMenu* menu, CPoint where, bool alignCurrent) const;
    void openSubmenu(size_t level, int32_t index);
    bool hit(const CPoint& where, size_t& level, int32_t& index) const;
};

// The frame's window while it is on screen.
struct CFrame::Platform {
    virtual ~Platform() = default;
    // Null when no X server answers or the parent is not a window.
    static std::unique_ptr<Platform> open(CFrame& frame, uint32_t parent, int width, int height);
    virtual void resize(int width, int height) = 0;
    virtual void paint() = 0;
    virtual int fileDescriptor() const = 0;
    virtual void dispatchEvents() = 0;
    virtual uint32_t window() const = 0;
    // A view that takes key input got the focus: the window asks for the keyboard focus
    // where that is another window's to give (an XEmbed embedder).
    virtual void requestFocus() = 0;
    // Where popups may lie: the screen, in unzoomed frame coordinates.
    virtual CRect popupArea(double zoom) = 0;
    // Asks for the CLIPBOARD selection's text; the answer comes to
    // CFrame::platformOnClipboardText (none when the clipboard holds no text).
    virtual void requestClipboardText() = 0;
};

// Tooltip box drawing (unzoomed frame coordinates).
void drawTooltip(CDrawContext& context, const std::string& text, const CPoint& where, const CRect& bounds);

} // namespace VSTGUI
