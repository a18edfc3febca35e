#pragma once
// An ordinary button (caption, images or colour) whose pop-up row of filter-type icons adds a
// band of the chosen type through one command. The undo step, when there is one, is the parent
// panel's own (pcCreateUndoObject: the system group panel's, a family panel's).

#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/FilterTypeItem.h"
#include "ui/toolkit/TypePopupList.h"

#include <vector>

class CEQAddBandButtonControl : public CButtonControl
{
public:
    enum : uint32_t
    {
        STYLE_PLAIN_GLOW = 0x2000,
        STYLE_SHORT_LIST = 0x4000,
    };

    CEQAddBandButtonControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef,
                            CXPImage* pOffImage, CXPImage* pOnImage, uint32_t ulColour, uint32_t ulStyle);
    ~CEQAddBandButtonControl() override;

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
    bool bIsPopupOpen() const { return m_bPopupOpen != 0; }
    int32_t iGetHoverItem() const { return m_iHoverItem; }

    // ---- Members, in order (after those of CButtonControl)
    uint8_t m_bPopupOpen = 0;
    int32_t m_iHoverItem = -1;
    std::vector<CFilterTypeItem*> m_vItems;

private:
    void vRecordPanelUndo();

    CTypePopupList m_cPopupList;
};
