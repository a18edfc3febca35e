/*
 * Draws a captioned box tied to a parameter reference, asks for a redraw when that parameter
 * changes and, if its style says so, sends the value 1 when clicked.
 */
#include "ui/panels/k37/K37StandInControl.h"

#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "graphics/XPColour.h"

CK37StandInControl::CK37StandInControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef,
                                       const char* pchCaption, uint32_t ulColour, uint32_t ulStyle)
    : CBaseControl(pPanel, cRect, cRef, ulStyle), m_strCaption(pchCaption), m_ulColour(ulColour)
{
}

CK37StandInControl::~CK37StandInControl() = default;

void CK37StandInControl::vDraw(IGraphicsContext& cContext, const CXPRect&)
{
    vFillRoundedRectColour(cContext, m_cRect, 3, CXPColour(m_ulColour));
    vStrokeRoundedRectColour(cContext, m_cRect, 3, 1, CXPColour(0xFFD0D0D0));
    std::string strText = m_strCaption;
    // The value is read at each draw, so no copy of it has to be kept up to date.
    if (m_ulStyle & STYLE_SHOW_VALUE)
        strText += " " + std::to_string(cReadValue(m_cParamRef).ulValue);
    vDrawText(cContext, m_cRect, CXPString("Oxygen"), 7, CXPString(strText.c_str()), 0x22,
              CXPColour(0xFFFFFFFF));
}

void CK37StandInControl::vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t,
                                  std::vector<CXPRect>& vecDirty, int32_t)
{
    // Acts on the release of the left button inside the box; other mouse events leave vecDirty
    // unchanged.
    if (nType != MOUSE_LEFT_UP || !(m_ulStyle & STYLE_CLICK_SENDS_ONE) || !bRectContains(m_cRect, cPoint))
        return;
    vExecute(cMakeValue(m_cParamRef, PVT_ONOFF, 1), vecDirty);
}

CXPRect CK37StandInControl::cOnParamChanged(const CParamValue& cValue)
{
    const ParamRef& r = cValue.m_cParamRef;
    // Here device, channel and object are enough for a match, whichever parameter changed.
    // Otherwise bIsParamRef decides below. A hidden control answers an empty rectangle, so nothing
    // is redrawn for it.
    if (m_bFollowsObject && r.ulDeviceId == m_cParamRef.ulDeviceId && r.ulChIdx == m_cParamRef.ulChIdx &&
        r.ulObj == m_cParamRef.ulObj)
        return bIsVisible() ? m_cRect : CXPRect{};
    return bIsVisible() && bIsParamRef(cValue) ? m_cRect : CXPRect{};
}

CXPString CK37StandInControl::strGetClassName()
{
    return CXPString("CK37StandInControl");
}
