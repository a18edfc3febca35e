#pragma once
// The button that shows the icon of its EQ band's filter type and opens a row of type icons
// above itself. The type can be changed only while the band is bypassed; otherwise the pop-up
// says "Bypass filter to change type". A chosen type goes through the core with one undo step.

#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/FilterTypeItem.h"
#include "ui/toolkit/TypePopupList.h"

#include <vector>

class CEQTypeButtonControl : public CButtonControl
{
public:
    enum : uint32_t
    {
        STYLE_PLAIN_GLOW = 0x2000, // the accent colour unchanged for the glow, not brightened
        STYLE_SHORT_LIST = 0x4000, // the dynamic-EQ types only (Parametric, Low Shelf, High Shelf)
    };

    CEQTypeButtonControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef,
                         CXPImage* pOffImage, CXPImage* pOnImage, uint32_t ulColour, uint32_t ulStyle);
    ~CEQTypeButtonControl() override;

    // ---- Overridden operations, in slot order
    void vDraw(IGraphicsContext& cContext, const CXPRect& rDirty) override;
    void vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved, std::vector<CXPRect>& vecDirty,
                  int32_t nWheel) override;
    void vSetRect(const CXPRect& cRect) override;
    CXPRect cGetRect() override;
    CXPRect cOnLoseFocus() override;
    virtual void vTogglePopup(std::vector<CXPRect>& vecDirty);

    // ---- Own operations
    CXPRect cGetPopupRect();
    const CFilterTypeItem* pcGetCurrentItem();
    // The band's bypass flag: method 5 of a filter band, method 11 of a dynamic-EQ band, 1 = bypassed.
    bool bIsBandBypassed();
    // The chosen type through the core, with one undo step of the type, gain, frequency and Q.
    void vChooseType(int32_t iType, std::vector<CXPRect>& vecDirty);
    bool bIsPopupOpen() const { return m_bPopupOpen != 0; }
    int32_t iGetHoverItem() const { return m_iHoverItem; }

    // ---- Members, in order (after those of CButtonControl)
    uint8_t m_bPopupOpen = 0;
    int32_t m_iHoverItem = -1;
    std::vector<CFilterTypeItem*> m_vItems;

private:
    CTypePopupList m_cPopupList;
};
