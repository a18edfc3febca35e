/*
 * Keeps the rows of a channel list in two parallel vectors, where one index gives both the device
 * and the channel. vAddChannel and vRemoveAll change both together, and must go on doing so.
 * Scrolling and selection come from the base class.
 */
#include "ui/toolkit/ChannelListControl.h"
#include "ui/toolkit/BaseControlPanel.h"

#include "core/Device.h"
#include "core/DeviceModelLock.h"

CChannelListControl::CChannelListControl(CBaseControlPanel* pPanel, const CXPRect& cRect,
                                         const ParamRef& cRef, uint32_t ulStyle)
    : CScrollableListControl(pPanel, cRect, cRef, ulStyle)
{
    vSetListColours();
}

CChannelListControl::~CChannelListControl() = default;

void CChannelListControl::vOnMouse(int32_t nType, const CXPPoint& p, int32_t nReserved,
                                   std::vector<CXPRect>& vecDirty, int32_t nWheel)
{
    CScrollableListControl::vOnMouse(nType, p, nReserved, vecDirty, nWheel);
    // Runs after the base class has handled the event; m_bPressed carries the press state from one
    // event to the next.
    vSelectOnPress(nType, p, vecDirty, m_bPressed);
}

CXPRect CChannelListControl::cOnParamChanged(const CParamValue& cValue)
{
    return cListChanged(cValue);
}

uint32_t CChannelListControl::ulGetRowCount()
{
    return static_cast<uint32_t>(m_vecDevices.size());
}

std::string CChannelListControl::strGetRowText(uint32_t ulRow)
{
    // A row out of range or with a null device gives empty text; the test must precede the lock,
    // which dereferences the device.
    if (ulRow >= m_vecDevices.size() || ulRow >= m_vecChannels.size() || !m_vecDevices[ulRow])
        return std::string();
    CDevice* pDevice = m_vecDevices[ulRow];
    // A read-back writes the names on the comms thread under these: the row copies them out.
    const CDeviceModelLock cLock = cLockDeviceModel(*pDevice);
    return pDevice->m_strName.sGetString() + " - " +
           pDevice->strGetChannelName(static_cast<uint32_t>(m_vecChannels[ulRow])).sGetString();
}

// The selected row is left as it was, so it may point past the end; the two getters below check
// for that.
void CChannelListControl::vRemoveAll()
{
    m_vecDevices.clear();
    m_vecChannels.clear();
}

void CChannelListControl::vAddChannel(CDevice* pDevice, int32_t nChannel)
{
    m_vecDevices.push_back(pDevice);
    m_vecChannels.push_back(nChannel);
}

CDevice* CChannelListControl::pcGetSelectedDevice()
{
    // The cast turns a selection of -1 into 4294967295, so one comparison rejects negative and too
    // large rows alike.
    const uint32_t n = static_cast<uint32_t>(m_nSelectedRow);
    return n < m_vecDevices.size() ? m_vecDevices[n] : nullptr;
}

int32_t CChannelListControl::nGetSelectedChannel()
{
    const uint32_t n = static_cast<uint32_t>(m_nSelectedRow);
    return n < m_vecChannels.size() ? m_vecChannels[n] : 0;
}
