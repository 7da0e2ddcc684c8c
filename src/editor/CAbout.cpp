/*
 * Implements the About view's show/hide cycle. show creates the bitmap and up to eight text labels
 * as frame views above this one, then lets this view take the mouse. While shown, onMouseDown
 * closes on a left click into the close square: it calls hide to remove those views, then notifies
 * the listener with a null control. Calling show again while already shown does nothing.
 */
#include "editor/CAbout.h"

#include "editor/GUIEditor.h"
#include "entry/Version.h"
#include "params/UserTextLanguage.h"

namespace VSTGUI {

namespace {

constexpr CCoord kLineLeft = 20.0;
constexpr CCoord kFirstLineTop = 70.0;
constexpr CCoord kLineHeight = 20.0;

struct SplitLine {
    const char* first;
    const char* second;
    int32_t width;
};

struct AboutTexts {
    const char* fftCredit;
    SplitLine disclaimer;
    SplitLine licence;
};

// The FFT library the build links (FFTW) and the licence it is distributed under
// (GPL-3.0-or-later, text in COPYING); each sentence fits one line at 720 px.
constexpr AboutTexts EnglishTexts = {
    "\"FFTW\" is used to perform FFT.",
    {"We are not liable for any damages resulting from the use ", "of this software.", 375},
    {"This is free software under the GNU General Public License, version 3 or later: ",
     "see the file COPYING.", 375},
};

// Every width figure in both tables is below 721, so pairLines joins each sentence into one line
// and leaves the second slot empty.
constexpr AboutTexts JapaneseTexts = {
    "\"FFTW\" を FFT の演算で使用しています。",
    {"本件ソフトウェアを利用した事によるいかなる損害について、", "Pellmoor は一切責任を負いません。", 595},
    {"本件ソフトウェアは GNU GPL バージョン 3 以降のもとで配布されます。", "詳しくは COPYING をご覧ください。", 375},
};

constexpr const char* kMakerNotice = "Copyright (c) Pellmoor.";
constexpr const char* kTrademarkNotice = "VST is a trademark of Steinberg Media Technologies GmbH.";

} // namespace

CAbout::CAbout(const CRect& size, IControlListener* listener, CFrame* frame)
    : CView(size)
    , listener(listener)
    , frame(frame)
{
    setTransparency(true);
    setMouseEnabled(false);
}

CAbout::~CAbout() = default;

void CAbout::pairLines(Lines& slots, std::size_t i, const char* first, const char* second, int32_t width)
{
    // Example: width 375 puts first + second into slots[i] and clears slots[i + 1], which the
    // label loop then skips.
    if (width < 721) {
        slots[i] = std::string(first) + second;
        slots[i + 1].clear();
    } else {
        slots[i] = first;
        slots[i + 1] = second;
    }
}

void CAbout::show(int32_t language)
{
    if (frame == nullptr || image != nullptr)
        return;
    image = Steinberg::Vst::createBitmapView(CResourceDescription("about.png"), frame, 0.0, 0.0);
    // The image and the lines lie above this view: they let the clicks through to it.
    image->setMouseEnabled(false);

    const AboutTexts& texts = language == keltor::kEnglish ? EnglishTexts : JapaneseTexts;
    Lines slots;
    slots[0] = std::string("version: ") + keltor::kVersionString + ",  SSE";
    slots[1] = kMakerNotice;
    slots[2] = kTrademarkNotice;
    slots[3] = texts.fftCredit;
    pairLines(slots, 4, texts.disclaimer.first, texts.disclaimer.second, texts.disclaimer.width);
    pairLines(slots, 6, texts.licence.first, texts.licence.second, texts.licence.width);

    const CCoord width = frame->getViewSize().getWidth();
    int32_t made = 0;
    for (std::size_t slot = 0; slot < slots.size(); ++slot) {
        if (slots[slot].empty())
            continue;
        // made counts only the labels created, so empty slots leave no gaps. With slots 5 and 7
        // empty, slots 0..4 sit at tops 70..150 and slot 6 at 170.
        const CCoord top = kFirstLineTop + kLineHeight * made;
        auto* label = new CTextLabel(CRect(kLineLeft, top, width - kLineLeft, top + kLineHeight),
                                     slots[slot].c_str(), nullptr, 0);
        label->setFont(kNormalFont);
        label->setFontColor(CColor(255, 255, 255, 255));
        label->setBackColor(CColor(255, 255, 255, 0));
        label->setFrameColor(CColor(255, 255, 255, 0));
        label->setMouseEnabled(false);
        frame->addView(label);
        // Kept per slot so hide removes exactly the labels this call added.
        lines[slot] = label;
        label->sizeToFit();
        ++made;
    }
    // Only now does this view take mouse clicks, which the image and the labels let through to it.
    setTransparency(false);
    setMouseEnabled(true);
}

void CAbout::hide()
{
    if (frame != nullptr && image != nullptr)
        frame->removeView(image, true);
    // Cleared even without a frame, so isShown reports false afterwards and show can run again.
    image = nullptr;
    for (CTextLabel*& line : lines) {
        if (line != nullptr && frame != nullptr)
            frame->removeView(line, true);
        line = nullptr;
    }
    setTransparency(true);
    setMouseEnabled(false);
}

CMouseEventResult CAbout::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    if (image == nullptr)
        return kMouseEventNotImplemented;
    if (!buttons.isLeftButton())
        return kMouseEventNotImplemented;
    const double zoom = frame->getZoom();
    // A zoom of 0 or below counts as 1. At zoom 1 on a 720-px-wide frame, the close square spans x
    // from 695 and y up to 25.
    const CCoord unzoomedWidth = frame->getWidth() / (zoom > 0.0 ? zoom : 1.0);
    if (where.x < unzoomedWidth - kCloseSquare || where.y > kCloseSquare)
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    hide();
    if (listener != nullptr)
        listener->valueChanged(nullptr);
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

} // namespace VSTGUI
