#pragma once
// A passive icon of an EQ band's current filter type on a rounded face; no pop-up, no mouse.

#include "graphics/XPColour.h"
#include "ui/toolkit/BaseControl.h"
#include "ui/toolkit/FilterTypeItem.h"

#include <vector>

class CXPImage;

class CEQTypeIndicatorControl : public CBaseControl
{
public:
    // The two images are accepted for the constructor's shape and not used; the colour is 0xAARRGGBB.
    CEQTypeIndicatorControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef,
                            CXPImage* pOffImage, CXPImage* pOnImage, uint32_t ulColour, uint32_t ulStyle);
    ~CEQTypeIndicatorControl() override;

    // ---- Overridden operations, in slot order
    void vDraw(IGraphicsContext& cContext, const CXPRect& rDirty) override;
    void vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved, std::vector<CXPRect>& vecDirty,
                  int32_t nWheel) override;
    CXPRect cOnParamChanged(const CParamValue& cValue) override;
    CXPRect cGetRect() override;
    CXPRect cOnLoseFocus() override;

    const CFilterTypeItem* pcGetCurrentItem();

    // ---- Members, in order
    std::vector<CFilterTypeItem*> m_vItems;
    int32_t m_iCornerRadius = 5;
    CXPColour m_cColour;
};
