#pragma once
// The small square button that shows and chooses the filter type of one side of a crossover
// (high pass or low pass): an icon of the side and the short type name ("LR-24"). Press and
// release open a pop-up list of long names above the button; the button then captures the mouse
// and a click on an entry sends its type through the core with one undo step.

#include "graphics/GraphicsTypes.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/TypePopupList.h"
#include "ui/toolkit/XoverTypeItem.h"

#include <vector>

class CXoverTypeButtonControl : public CButtonControl
{
public:
    enum : uint32_t
    {
        STYLE_HIGH_PASS = 0x2000,
        STYLE_LOW_PASS = 0x4000,
        STYLE_PLAIN_GLOW = 0x8000, // the glow in the panel's accent colour unchanged, not brightened
    };

    CXoverTypeButtonControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef,
                            CXPImage* pOffImage, CXPImage* pOnImage, uint32_t ulColour, uint32_t ulStyle);
    ~CXoverTypeButtonControl() override;

    // Adds the three 48 dB entries at the end of the list, or removes them. Main thread only (the
    // open pop-up's entries are read by the drawing and the mouse).
    void vSetAllow48dB(bool bAllow);

    // ---- Overridden operations, in slot order
    void vDraw(IGraphicsContext& cContext, const CXPRect& rDirty) override;
    void vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved, std::vector<CXPRect>& vecDirty,
                  int32_t nWheel) override;
    void vSetRect(const CXPRect& cRect) override;
    CXPRect cGetRect() override;
    CXPRect cOnLoseFocus() override;
    // ---- Added operations
    virtual void vTogglePopup(std::vector<CXPRect>& vecDirty);
    virtual void vSetPopupRightMargin(int32_t iMargin);

    // ---- Own operations
    CXPRect cGetPopupRect();
    // The entry whose type the parameter holds now, or null.
    const CXoverTypeItem* pcGetCurrentItem();
    bool bIsPopupOpen() const { return m_bPopupOpen != 0; }
    int32_t iGetHoverItem() const { return m_iHoverItem; }
    const std::vector<CXoverTypeItem*>& vecGetItems() const { return m_vItems; }

    // The speech bubble every type button's pop-up is drawn in: from the top centre of the button
    // up to the pop-up rectangle, rounded corners of radius 12.
    static void vDrawPopupBubble(IGraphicsContext& cContext, const CXPRect& rButton, const CXPRect& rPopup,
                                 float fScale);
    // The panel's accent colour, red, green and blue x 1.2 (saturating) unless bPlain.
    static CXPColour cGlowColour(CBaseControlPanel* pPanel, bool bPlain);

    // ---- Members, in order (after those of CButtonControl)
    uint8_t m_bPopupOpen = 0;
    int32_t m_iHoverItem = -1;
    uint8_t m_bAllow48dB = 0;
    int32_t m_iPopupRightMargin = 0;
    std::vector<CXoverTypeItem*> m_vItems;

private:
    void vAddItem(int32_t iType, const char* pchName, const char* pchShort);

    CTypePopupList m_cPopupList;
};
