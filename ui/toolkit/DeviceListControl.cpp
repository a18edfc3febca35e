/*
 * Lists devices by name and reports which one is selected. The owner fills it with plain device
 * pointers; the list keeps them in the order given and does not own them, so each must stay valid
 * while it is listed. Names are read whenever a row's text is wanted, and a null entry still takes
 * up a row, with empty text.
 */
#include "ui/toolkit/DeviceListControl.h"
#include "ui/toolkit/BaseControlPanel.h"

#include "core/Device.h"
#include "core/DeviceModelLock.h"

CDeviceListControl::CDeviceListControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef,
                                       uint32_t ulStyle)
    : CScrollableListControl(pPanel, cRect, cRef, ulStyle)
{
    vSetListColours();
}

CDeviceListControl::~CDeviceListControl() = default;

void CDeviceListControl::vOnMouse(int32_t nType, const CXPPoint& p, int32_t nReserved,
                                  std::vector<CXPRect>& vecDirty, int32_t nWheel)
{
    CScrollableListControl::vOnMouse(nType, p, nReserved, vecDirty, nWheel);
    vSelectOnPress(nType, p, vecDirty, m_bPressed);
}

CXPRect CDeviceListControl::cOnParamChanged(const CParamValue& cValue)
{
    return cListChanged(cValue);
}

uint32_t CDeviceListControl::ulGetRowCount()
{
    return static_cast<uint32_t>(m_vecDevices.size());
}

std::string CDeviceListControl::strGetRowText(uint32_t ulRow)
{
    if (ulRow >= m_vecDevices.size() || !m_vecDevices[ulRow])
        return std::string();
    // A read-back writes the names on the comms thread under these: the row copies them out.
    const CDeviceModelLock cLock = cLockDeviceModel(*m_vecDevices[ulRow]);
    return m_vecDevices[ulRow]->m_strName.sGetString();
}

void CDeviceListControl::vRemoveAll()
{
    // Drops the pointers only; the devices live on and the selected row number stays.
    m_vecDevices.clear();
}

void CDeviceListControl::vAddDevice(CDevice* pDevice)
{
    m_vecDevices.push_back(pDevice);
}

CDevice* CDeviceListControl::pcGetSelectedDevice()
{
    // A negative selection is huge as unsigned and so gives null.
    const uint32_t n = static_cast<uint32_t>(m_nSelectedRow);
    return n < m_vecDevices.size() ? m_vecDevices[n] : nullptr;
}
