/*
 * Paints a picture through a borrowed pointer, so the image must outlive the control's last draw.
 */
#include "ui/toolkit/ImageControl.h"

#include "graphics/XPImage.h"

CImageControl::CImageControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef,
                             CXPImage* pImage, uint32_t ulStyle)
    : CBaseControl(pPanel, cRect, cRef, ulStyle), m_pImage(pImage)
{
}

CImageControl::~CImageControl() = default;

void CImageControl::vDraw(IGraphicsContext& cContext, const CXPRect&)
{
    if (bIsVisible() && m_pImage)
        m_pImage->vDraw(cContext, m_cRect);
}

void CImageControl::vOnMouse(int32_t, const CXPPoint&, int32_t, std::vector<CXPRect>&, int32_t) {}

CXPRect CImageControl::cOnParamChanged(const CParamValue&)
{
    // The value is not looked at: each change passed in asks for a repaint, although the picture
    // itself does not depend on it.
    return cGetRect();
}

CXPString CImageControl::strGetClassName()
{
    return CXPString("CImageControl");
}

CXPRect CImageControl::cOnMouseLeave()
{
    return CXPRect{};
}

CXPRect CImageControl::cOnMouseEnter()
{
    return CXPRect{};
}
