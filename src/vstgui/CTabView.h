// A container of tab pages; the editor uses it without tabs, as a container that
// draws a background bitmap.
#pragma once

#include "vstgui/CViewContainer.h"

#include <vector>

namespace VSTGUI {

class CTabView : public CViewContainer {
public:
    enum TabPosition : int32_t {
        kPositionLeft = 0,
        kPositionRight,
        kPositionTop,
        kPositionBottom,
    };

    CTabView(const CRect& size, CBitmap* background, CBitmap* tabBitmap = nullptr,
             TabPosition tabPosition = kPositionTop, int32_t style = 0);
    CTabView(const CRect& size, const CRect& tabSize, CBitmap* background = nullptr,
             CBitmap* tabBitmap = nullptr, TabPosition tabPosition = kPositionTop, int32_t style = 0);
    ~CTabView() override;

    // Adds a page (a view shown while its tab is selected); the first page is selected.
    bool addTab(CView* view, UTF8StringPtr name = nullptr, CBitmap* tabBitmap = nullptr);
    bool selectTab(int32_t index);
    int32_t getCurrentSelectedTab() const { return currentTab; }
    int32_t getNbTabs() const { return static_cast<int32_t>(pages.size()); }
    const CRect& getTabSize() const { return tabSize; }
    TabPosition getTabPosition() const { return tabPosition; }
    int32_t getStyle() const { return style; }

private:
    CRect tabSize;
    CBitmap* tabBitmap;
    TabPosition tabPosition;
    int32_t style;
    std::vector<CView*> pages;
    int32_t currentTab = -1;
};

} // namespace VSTGUI
