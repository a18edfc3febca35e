/*
 * Shows mute targets as numbered rows and, when built with state boxes, lets a press switch a
 * row's state through the remote. Callers fill m_vecTargets with copies, and a row's number is its
 * index there, so text, hit testing, the selection and the row sent to the remote share one index.
 * A left press goes from vOnMouse to vOnPress, which selects the row and, in a box, writes the new
 * state, reads it back and stores it in the row's TARGET_WORD_EXDATA2. vDrawRow fills the box from
 * that word.
 */
#include "ui/toolkit/DeviceMuteListControl.h"

#include "core/Core.h"
#include "core/DeviceModelLock.h"
#include "foundation/SharedHelpers.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "model/RemoteTargetText.h"
#include "ui/toolkit/BaseControlPanel.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

CDeviceMuteListControl::CDeviceMuteListControl(CBaseControlPanel* pPanel, const CXPRect& cRect,
                                               const ParamRef& cRef, uint8_t bStateBoxes, uint32_t ulStyle)
    : CScrollableListControl(pPanel, cRect, cRef, ulStyle), m_bStateBoxes(bStateBoxes)
{
    vSetListColours();
}

CDeviceMuteListControl::~CDeviceMuteListControl() = default;

void CDeviceMuteListControl::vRemoveAllTargets()
{
    m_vecTargets.clear();
}

void CDeviceMuteListControl::vAddTarget(const CRemoteParamTarget& cTarget)
{
    m_vecTargets.push_back(cTarget);
}

bool CDeviceMuteListControl::bContainsTarget(const CRemoteParamTarget& cTarget) const
{
    // The target sought decides the comparison for all rows: with a MAC, a row of equal device id
    // but another MAC does not match; without one, the MACs are not looked at.
    const bool bByMAC = !bIsZeroMAC(cTarget.m_ucMAC);
    return std::any_of(m_vecTargets.begin(), m_vecTargets.end(),
                       [&](const CRemoteParamTarget& t)
                       {
                           const bool bSameDevice = bByMAC ? std::memcmp(t.m_ucMAC, cTarget.m_ucMAC, 6) == 0
                                                           : t.lGetDeviceId() == cTarget.lGetDeviceId();
                           return bSameDevice &&
                                  t.m_alWords[TARGET_WORD_OBJECT] == cTarget.m_alWords[TARGET_WORD_OBJECT] &&
                                  t.m_alWords[TARGET_WORD_METHOD] == cTarget.m_alWords[TARGET_WORD_METHOD] &&
                                  t.m_alWords[TARGET_WORD_EXDATA1] == cTarget.m_alWords[TARGET_WORD_EXDATA1];
                       });
}

CRemoteParamTarget CDeviceMuteListControl::cGetSelectedTarget() const
{
    // vRemoveAllTargets leaves m_nSelectedRow as it is, so after a refill with fewer rows it can
    // point past the end; such an index, like a negative one, gives the cleared target.
    if (m_nSelectedRow < 0 || static_cast<size_t>(m_nSelectedRow) >= m_vecTargets.size())
        return CRemoteParamTarget{};
    return m_vecTargets[static_cast<size_t>(m_nSelectedRow)];
}

uint32_t CDeviceMuteListControl::ulGetRowCount()
{
    return static_cast<uint32_t>(m_vecTargets.size());
}

std::string CDeviceMuteListControl::strGetRowText(uint32_t ulRow)
{
    if (ulRow >= m_vecTargets.size())
        return std::string();
    const CRemoteParamTarget& t = m_vecTargets[ulRow];
    char ach[24];
    std::snprintf(ach, sizeof ach, "%d. ", static_cast<int>(ulRow + 1));
    CDevice* pDevice = g_pCore ? g_pCore->pcGetRemoteTargetDevice(t.m_ucMAC, t.lGetDeviceId()) : nullptr;
    // Without a core the row is just its number, such as "3. " for row index 2.
    if (!pDevice)
        return ach + std::string(g_pCore ? "Device Unavailable" : "");
    // A read-back writes the names on the comms thread under these: the row copies them out.
    const CDeviceModelLock cLock = cLockDeviceModel(*pDevice);
    return ach + g_pCore
                     ->strGetMuteDescription(t.m_ucMAC, t.m_alWords[TARGET_WORD_OBJECT],
                                             t.m_alWords[TARGET_WORD_METHOD],
                                             t.m_alWords[TARGET_WORD_EXDATA1], t.lGetDeviceId())
                     .sGetString();
}

CXPRect CDeviceMuteListControl::cGetStateBoxRect(uint32_t ulRow)
{
    const CXPRect r = cCalcRowRect(ulRow);
    // A row ending at 200 with w at 14 gives a box from 184 to 198, as tall as the row. vOnPress
    // tests this same rectangle, so what is drawn is what can be pressed.
    const int32_t w = static_cast<int32_t>(iScale(14) * fScale());
    return CXPRect{r.right - 2 - w, r.top, r.right - 2, r.bottom};
}

void CDeviceMuteListControl::vDrawRow(IGraphicsContext& c, uint32_t ulRow)
{
    CScrollableListControl::vDrawRow(c, ulRow);
    if (!m_bStateBoxes || ulRow >= m_vecTargets.size())
        return;
    const CXPRect b = cGetStateBoxRect(ulRow);
    c.vSetFillColour(CGfxColour{1.0, 0.0, 0.0, 1.0});
    c.vSetLineWidth(1.0);
    c.vSetStrokeColour(m_cTextColour.cGetOpaqueDeviceRGB());
    c.vStrokeRect(cGfxRect(b));
    // The fill keeps 2 units clear of the box's edges: a box 14 wide gets a red area 10 wide.
    if (m_vecTargets[ulRow].m_alWords[TARGET_WORD_EXDATA2] != 0)
        c.vFillRect(CGfxRect{b.left + 2.0, b.top + 2.0, b.right - b.left - 4.0, b.bottom - b.top - 4.0});
}

void CDeviceMuteListControl::vOnPress(const CXPPoint& p, std::vector<CXPRect>& vecDirty)
{
    m_bPressed = 1;
    vecDirty.push_back(m_cRect);
    for (uint32_t i = 0; i < ulGetRowCount(); ++i)
    {
        if (bRectContains(cCalcRowRect(i), p))
        {
            m_nSelectedRow = static_cast<int32_t>(i);
            vecDirty.push_back(m_cRect);
        }
        // The box lies inside its row, so a press there has already selected the row before it
        // switches the state.
        if (!m_bStateBoxes || !bRectContains(cGetStateBoxRect(i), p))
            continue;
        int32_t& lState = m_vecTargets[i].m_alWords[TARGET_WORD_EXDATA2];
        const uint32_t ulNew = lState == 1 ? 0 : 1;
        vecDirty.push_back(m_cRect);
        // The request names the target by its row index, so the list's order has to match the
        // remote's order of targets for its selected item.
        const ParamRef r{
            m_cParamRef.ulDeviceId,     -1, 0, METHOD_ROUTING_MUTE_STATE, static_cast<int32_t>(i),
            static_cast<int32_t>(ulNew)};
        vExecute(cMakeValue(r, PVT_ONOFF, ulNew), vecDirty);
        // The remote's own state of the target, as it now holds it.
        lState = cReadValue(r).ulValue != 0 ? 1 : 0;
        break;
    }
}

void CDeviceMuteListControl::vOnMouse(int32_t nType, const CXPPoint& p, int32_t nReserved,
                                      std::vector<CXPRect>& vecDirty, int32_t nWheel)
{
    CScrollableListControl::vOnMouse(nType, p, nReserved, vecDirty, nWheel);
    if (nType == MOUSE_LEFT_DOWN)
    {
        // The base has had the event first, so m_bDragging is read as the base left it, and a
        // press taken as a drag selects nothing.
        if (bRectContains(m_cRect, p) && bIsVisible() && !m_bDragging)
            vOnPress(p, vecDirty);
        if (m_pcPanel)
            m_pcPanel->m_pcCaptureControl = this;
    }
    else if (nType == MOUSE_LEFT_UP)
        vReleasePress(vecDirty, m_bPressed);
}

CXPRect CDeviceMuteListControl::cOnParamChanged(const CParamValue& cValue)
{
    return cListChanged(cValue);
}
