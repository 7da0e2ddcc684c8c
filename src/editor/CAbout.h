// The editor's About view: hidden (transparent, deaf to the mouse) until shown;
// then "about.png" covers the editor with the plug-in's version and notices,
// and a left click into the 25 x 25 square at the top right closes it.
#pragma once

#include "vstgui/vstgui.h"

#include <array>
#include <cstdint>
#include <string>

namespace VSTGUI {

class CAbout : public CView {
public:
    static constexpr int32_t kLineCount = 8;
    static constexpr double kCloseSquare = 25.0;
    using Lines = std::array<std::string, kLineCount>;

    CAbout(const CRect& size, IControlListener* listener, CFrame* frame);
    ~CAbout() override;

    // 0 English, any other value Japanese.
    void show(int32_t language);
    void hide();
    bool isShown() const { return image != nullptr; }

    // A sentence in two halves: one line when the width figure is below 721,
    // else one line per half.
    static void pairLines(Lines& lines, std::size_t i, const char* first, const char* second, int32_t width);

    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;

private:
    CView* image = nullptr;
    IControlListener* listener;
    CFrame* frame;
    std::array<CTextLabel*, kLineCount> lines{};
};

} // namespace VSTGUI
