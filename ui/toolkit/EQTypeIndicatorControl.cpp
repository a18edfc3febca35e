/*
 * Paints the icon of a band's current filter type and takes no input. The type is read through
 * cReadValue at each draw, so no copy of it can go stale and a parameter change needs only a
 * repaint. The icon images are shared by the indicators under a user count, in a table separate
 * from the one the type buttons use.
 */
#include "ui/toolkit/EQTypeIndicatorControl.h"

#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "graphics/XPImage.h"

namespace
{
int g_nIndicatorUsers = 0;
CXPImage* g_apcIndicatorIcons[CFilterTypeItem::NUM_TYPES] = {};
} // namespace

CEQTypeIndicatorControl::CEQTypeIndicatorControl(CBaseControlPanel* pPanel, const CXPRect& cRect,
                                                 const ParamRef& cRef, CXPImage*, CXPImage*,
                                                 uint32_t ulColour, uint32_t ulStyle)
    : CBaseControl(pPanel, cRect, cRef, ulStyle), m_cColour(ulColour)
{
    CFilterTypeItem::vAcquireIcons(g_nIndicatorUsers, g_apcIndicatorIcons);
    CFilterTypeItem::vFillList(m_vItems, CFilterTypeItem::NUM_TYPES, g_apcIndicatorIcons);
}

CEQTypeIndicatorControl::~CEQTypeIndicatorControl()
{
    // Items are deleted before the icons they point to are released.
    for (CFilterTypeItem* p : m_vItems)
        delete p;
    CFilterTypeItem::vReleaseIcons(g_nIndicatorUsers, g_apcIndicatorIcons);
}

const CFilterTypeItem* CEQTypeIndicatorControl::pcGetCurrentItem()
{
    const uint32_t ulType = cReadValue(m_cParamRef).ulValue;
    for (const CFilterTypeItem* p : m_vItems)
        if (static_cast<uint32_t>(p->m_iType) == ulType)
            return p;
    return nullptr;
}

void CEQTypeIndicatorControl::vDraw(IGraphicsContext& c, const CXPRect&)
{
    if (!bIsVisible() || bIsHidden(m_cParamRef))
        return;
    // A type without an item leaves the area unpainted, face included.
    const CFilterTypeItem* p = pcGetCurrentItem();
    if (!p)
        return;
    c.vSaveGState();
    vFillRoundedRectColour(c, m_cRect, static_cast<uint32_t>(std::max(0, m_iCornerRadius)),
                           CXPColour(0xFF, static_cast<uint8_t>(m_cColour.m_ucRed * 0.5),
                                     static_cast<uint8_t>(m_cColour.m_ucGreen * 0.5),
                                     static_cast<uint8_t>(m_cColour.m_ucBlue * 0.5)));
    if (p->m_pIcon)
        p->m_pIcon->vDraw(c,
                          CXPRect{m_cRect.left + 3, m_cRect.top + 3, m_cRect.right - 3, m_cRect.bottom - 3});
    c.vRestoreGState();
}

// Left empty so that mouse events have no effect on the indicator.
void CEQTypeIndicatorControl::vOnMouse(int32_t, const CXPPoint&, int32_t, std::vector<CXPRect>&, int32_t) {}

CXPRect CEQTypeIndicatorControl::cOnParamChanged(const CParamValue&)
{
    // The changed value is not examined; pcGetCurrentItem reads the type anew when the returned
    // area is drawn.
    return bIsVisible() ? cGetRect() : CXPRect{};
}

CXPRect CEQTypeIndicatorControl::cGetRect()
{
    return m_cRect;
}

CXPRect CEQTypeIndicatorControl::cOnLoseFocus()
{
    return m_cRect;
}
