#pragma once
// The custom-drawn drop-down list of the control panels: a box showing the current choice of an
// enumerated parameter (kind 5, shown by item text) or a text parameter (kind 6), an arrow square
// at its right, and a list of items that opens below or above the box. A press on the box opens the
// list and captures the mouse; moves highlight the item under the pointer; the next press chooses
// the item under it (sent through the core with one undo step) or, outside the list, closes it.
//
// Style bits: 0x2 no undo step; 0x4 open upward when the list would end below the panel (decided
// at each drawing and opening); 0x10 always open upward (when 0x4 is clear).

#include "foundation/XPString.h"
#include "graphics/XPColour.h"
#include "ui/toolkit/BaseControl.h"

#include <cstdint>
#include <vector>

class CComboBoxControl : public CBaseControl
{
public:
    enum : uint32_t
    {
        STYLE_NO_UNDO = 0x2,
        STYLE_OPEN_BY_ROOM = 0x4,
        STYLE_OPEN_UP = 0x10,
    };

    // The colour (0xAARRGGBB) fills the highlighted item.
    CComboBoxControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef, uint32_t ulColour,
                     uint32_t ulStyle);
    ~CComboBoxControl() override;

    // Item lists. Any change of the list forgets the highlighted item.
    void vAddItem(const CXPString& strText, int32_t lValue);
    void vRemoveAllItems();

    // The open list: the box and one row of the box's height per item, without the arrow square.
    CXPRect cGetListRect() const;
    // Item i's row of the list.
    CXPRect cGetItemRect(int32_t nIndex) const;
    // The arrow square at the right end of the box.
    CXPRect cGetArrowRect() const;

    // ---- Overridden operations, in slot order
    void vDraw(IGraphicsContext& cContext, const CXPRect& rDirty) override;
    void vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved, std::vector<CXPRect>& vecDirty,
                  int32_t nWheel) override;
    CXPRect cOnParamChanged(const CParamValue& cValue) override;
    CXPString strGetClassName() override;
    // The open list, or the box, grown by a pixel on every side.
    CXPRect cGetRect() override;
    CXPRect cOnMouseLeave() override;
    // Closes an open list (the list rectangle to redraw), else the control rectangle.
    CXPRect cOnLoseFocus() override;

    // ---- Added operations
    // One item's text (the value's own text for a text parameter); subclasses draw it their way.
    virtual void vDrawValueText(IGraphicsContext& cContext, int32_t nIndex, const CXPRect& r,
                                CXPColour cColour);

    // Sends the highlighted item's value (with the undo step of the choice).
    void vSelectItem(std::vector<CXPRect>& vecDirty);
    // Decides whether the list opens upward (styles 0x4 and 0x10).
    void vUpdateOpeningSide();
    // The item whose row holds the point, -1 for none.
    int32_t nGetItemAt(const CXPPoint& cPoint) const;

    // ---- Members, in order (after those of CBaseControl)
    uint8_t m_bOpen = 0;
    uint8_t m_bOpensUp = 0;
    int32_t m_iRadius = 5;
    CXPColour m_cColour;
    CXPColour m_cTextColour{0xFFFFFFFF};
    CXPString m_strCaption;
    int32_t m_nFontSize = 9;
    int32_t m_nHighlighted = -1;
    std::vector<CXPString> m_vecItems;
    std::vector<int32_t> m_vecValues;

private:
    void vClose();
    // The item matching the current value, -1 for none.
    int32_t nGetCurrentIndex(const CParamValue& cValue) const;
};
