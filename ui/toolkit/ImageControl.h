#pragma once
// A picture (a logo, a decoration) drawn into the control rectangle. It reacts to nothing; an image
// that did not load draws nothing.

#include "ui/toolkit/BaseControl.h"

class CXPImage;

class CImageControl : public CBaseControl
{
public:
    // The image is not owned (null: nothing to draw).
    CImageControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef, CXPImage* pImage,
                  uint32_t ulStyle);
    ~CImageControl() override;

    // ---- Overridden operations, in slot order
    void vDraw(IGraphicsContext& cContext, const CXPRect& rDirty) override;
    void vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved, std::vector<CXPRect>& vecDirty,
                  int32_t nWheel) override;
    // The rectangle, visible or not.
    CXPRect cOnParamChanged(const CParamValue& cValue) override;
    CXPString strGetClassName() override;
    // Nothing to redraw; the hover flag stays as it is.
    CXPRect cOnMouseLeave() override;
    CXPRect cOnMouseEnter() override;

    // ---- Members, in order (after those of CBaseControl)
    CXPImage* m_pImage;
};
