/*
 * Implements a container that holds pages and shows only the selected one. addTab adds the view as
 * a child and appends it to the page list, and selectTab sets the visibility of every page. The
 * tab bitmap is held by reference from construction to destruction.
 */
#include "vstgui/CTabView.h"

#include "vstgui/CBitmap.h"

namespace VSTGUI {

CTabView::CTabView(const CRect& size, CBitmap* background, CBitmap* tabBitmap, TabPosition tabPosition,
                   int32_t style)
    : CTabView(size, size, background, tabBitmap, tabPosition, style)
{
}

CTabView::CTabView(const CRect& size, const CRect& tabSize, CBitmap* background, CBitmap* tabBitmap,
                   TabPosition tabPosition, int32_t style)
    : CViewContainer(size), tabSize(tabSize), tabBitmap(tabBitmap), tabPosition(tabPosition), style(style)
{
    if (background)
        setBackground(background);
    if (tabBitmap)
        tabBitmap->remember();
}

CTabView::~CTabView()
{
    if (tabBitmap)
        tabBitmap->forget();
}

bool CTabView::addTab(CView* view, UTF8StringPtr name, CBitmap* bitmap)
{
    // If addView fails, the view is not recorded as a page.
    if (!view || !addView(view))
        return false;
    pages.push_back(view);
    // The first page selects itself and is shown; each later page starts hidden.
    if (currentTab < 0)
        return selectTab(0);
    view->setVisible(false);
    return true;
}

bool CTabView::selectTab(int32_t index)
{
    // An out-of-range index leaves the current selection and visibility unchanged.
    if (index < 0 || index >= getNbTabs())
        return false;
    currentTab = index;
    for (int32_t page = 0; page < getNbTabs(); ++page)
        pages[static_cast<size_t>(page)]->setVisible(page == index);
    return true;
}

} // namespace VSTGUI
