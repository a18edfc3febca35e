/*
 * Lists preset targets as numbered rows from its own copies in m_vecTargets, where the index is
 * the row. The core supplies a preset's text each time its row is asked for, so no text is cached
 * here. Mouse events pass through the base control and then vSelectOnPress, and m_nSelectedRow
 * picks the target that cGetSelectedTarget returns.
 */
#include "ui/toolkit/DevicePresetListControl.h"

#include "core/Core.h"
#include "foundation/SharedHelpers.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

CDevicePresetListControl::CDevicePresetListControl(CBaseControlPanel* pPanel, const CXPRect& cRect,
                                                   const ParamRef& cRef, uint32_t ulStyle)
    : CScrollableListControl(pPanel, cRect, cRef, ulStyle)
{
    vSetListColours();
}

CDevicePresetListControl::~CDevicePresetListControl() = default;

void CDevicePresetListControl::vRemoveAllTargets()
{
    m_vecTargets.clear();
}

void CDevicePresetListControl::vAddTarget(const CRemotePresetTarget& cTarget)
{
    m_vecTargets.push_back(cTarget);
}

bool CDevicePresetListControl::bContainsDevice(const CRemotePresetTarget& cTarget, int32_t lDeviceId) const
{
    // While the target has no MAC, the id compared is the lDeviceId argument and not the target's
    // own m_lDeviceId.
    const bool bByMAC = !bIsZeroMAC(cTarget.m_ucMAC);
    return std::any_of(m_vecTargets.begin(), m_vecTargets.end(),
                       [&](const CRemotePresetTarget& t) {
                           return bByMAC ? std::memcmp(t.m_ucMAC, cTarget.m_ucMAC, 6) == 0
                                         : t.m_lDeviceId == lDeviceId;
                       });
}

CRemotePresetTarget CDevicePresetListControl::cGetSelectedTarget() const
{
    // Removing the targets does not reset m_nSelectedRow, so after a shorter refill it can lie
    // beyond the rows.
    if (m_nSelectedRow < 0 || static_cast<size_t>(m_nSelectedRow) >= m_vecTargets.size())
        return CRemotePresetTarget{};
    return m_vecTargets[static_cast<size_t>(m_nSelectedRow)];
}

uint32_t CDevicePresetListControl::ulGetRowCount()
{
    return static_cast<uint32_t>(m_vecTargets.size());
}

std::string CDevicePresetListControl::strGetRowText(uint32_t ulRow)
{
    if (ulRow >= m_vecTargets.size())
        return std::string();
    const CRemotePresetTarget& t = m_vecTargets[ulRow];
    char ach[24];
    // Rows count from 1 on screen: row 0 shows "1. ". Even the longest 32-bit number fits, taking
    // 14 of the 24 bytes with its sign, ". " and terminator.
    std::snprintf(ach, sizeof ach, "%d. ", static_cast<int>(ulRow + 1));
    const std::string strPreset =
        g_pCore
            ? g_pCore
                  ->strGetPresetDescription(t.m_ucMAC, static_cast<uint32_t>(t.m_lPresetIndex), t.m_lDeviceId)
                  .sGetString()
            : std::string();
    return ach + strPreset;
}

void CDevicePresetListControl::vOnMouse(int32_t nType, const CXPPoint& p, int32_t nReserved,
                                        std::vector<CXPRect>& vecDirty, int32_t nWheel)
{
    CScrollableListControl::vOnMouse(nType, p, nReserved, vecDirty, nWheel);
    vSelectOnPress(nType, p, vecDirty, m_bPressed, true);
}

CXPRect CDevicePresetListControl::cOnParamChanged(const CParamValue& cValue)
{
    return cListChanged(cValue);
}
