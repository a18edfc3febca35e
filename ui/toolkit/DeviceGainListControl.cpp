/*
 * Shows a flat list of gain targets and lets a held row be dragged to another place. The owner
 * fills in copies of the targets; row texts are looked up afresh each time they are asked for,
 * under the device's model lock. Mouse events go to the base class first, then to the selection,
 * and only then is a move read as a drag. A drag sends a command and moves the selection, while
 * the stored targets keep their order until the owner refills them.
 */
#include "ui/toolkit/DeviceGainListControl.h"
#include "ui/toolkit/BaseControlPanel.h"

#include "core/Core.h"
#include "core/Device.h"
#include "core/DeviceModelLock.h"
#include "model/RemoteTargetText.h"

#include <cstdio>

CDeviceGainListControl::CDeviceGainListControl(CBaseControlPanel* pPanel, const CXPRect& cRect,
                                               const ParamRef& cRef, uint32_t ulStyle)
    : CScrollableListControl(pPanel, cRect, cRef, ulStyle)
{
    vSetListColours();
}

CDeviceGainListControl::~CDeviceGainListControl() = default;

CDevice* CDeviceGainListControl::pcTargetDevice(const CRemoteParamTarget& cTarget)
{
    return g_pCore ? pcFindTargetDevice(*g_pCore, cTarget) : nullptr;
}

std::string CDeviceGainListControl::strRowNumber(uint32_t ulRow)
{
    char ach[24];
    std::snprintf(ach, sizeof ach, "%d. ", static_cast<int>(ulRow + 1));
    return ach;
}

void CDeviceGainListControl::vOnMouse(int32_t nType, const CXPPoint& p, int32_t nReserved,
                                      std::vector<CXPRect>& vecDirty, int32_t nWheel)
{
    CScrollableListControl::vOnMouse(nType, p, nReserved, vecDirty, nWheel);
    vSelectOnPress(nType, p, vecDirty, m_bPressed);
    if (nType != MOUSE_MOVE || !m_bPressed || !(m_ulStyle & STYLE_REORDER) || !bIsVisible() ||
        !bRectContains(m_cRect, p) || bRectContains(cGetScrollBarRect(), p))
        return;
    const int32_t i = nGetFirstRowAt(p);
    // With row 1 selected, a move over row 3 sends the value 3 and selects row 3, so further moves
    // inside row 3 end here and send nothing.
    if (i < 0 || i == m_nSelectedRow)
        return;
    if (m_cParamRef.ulDeviceId != PARAMREF_CORE)
    {
        // The owner moves the target at the old selection to row i and refills this list.
        const ParamRef r{m_cParamRef.ulDeviceId, m_cParamRef.ulChIdx, m_cParamRef.ulObj,
                         METHOD_MOVE_TARGET,     m_cParamRef.ulMthd,  0};
        vExecute(cMakeValue(r, PVT_INTEGER, i), vecDirty);
    }
    m_nSelectedRow = i;
}

CXPRect CDeviceGainListControl::cOnParamChanged(const CParamValue& cValue)
{
    return cListChanged(cValue);
}

uint32_t CDeviceGainListControl::ulGetRowCount()
{
    return static_cast<uint32_t>(m_vecTargets.size());
}

std::string CDeviceGainListControl::strGetRowText(uint32_t ulRow)
{
    if (ulRow >= m_vecTargets.size())
        return std::string();
    const CRemoteParamTarget& t = m_vecTargets[ulRow];
    std::string s = strRowNumber(ulRow);
    CDevice* pDevice = pcTargetDevice(t);
    if (!pDevice)
        return s + "Device Unavailable";
    // A read-back writes the names on the comms thread under these: the row copies them out.
    const CDeviceModelLock cLock = cLockDeviceModel(*pDevice);
    // A device was found, so g_pCore is not null here.
    s += strGetGainDescription(*g_pCore, t).sGetString();
    if ((m_ulStyle & STYLE_CHANNEL_SUFFIX) && t.m_alWords[TARGET_WORD_OBJECT] == 0)
    {
        const uint32_t ulMethod = static_cast<uint32_t>(t.m_alWords[TARGET_WORD_METHOD]);
        // With 12 input slots, method 12 and up gets the suffix and method 5 does not.
        if (pDevice->bRZ8Capability36() && ulMethod >= pDevice->ulGetNumInputSlots())
            s += " - " + pDevice->strGetChannelName(ulMethod).sGetString();
    }
    return s;
}

void CDeviceGainListControl::vAddTarget(const CRemoteParamTarget& cTarget)
{
    m_vecTargets.push_back(cTarget);
}

void CDeviceGainListControl::vRemoveAllTargets()
{
    m_vecTargets.clear();
}

CRemoteParamTarget CDeviceGainListControl::cGetSelectedTarget()
{
    // A selection of -1 becomes 4294967295 as unsigned, so one test covers both ends.
    const uint32_t n = static_cast<uint32_t>(m_nSelectedRow);
    return n < m_vecTargets.size() ? m_vecTargets[n] : CRemoteParamTarget{};
}
