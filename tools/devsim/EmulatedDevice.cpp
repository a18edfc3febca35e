/*
 * Keeps a device's named fields and the matching bytes of its information block in step. Each
 * setter for name, MAC, firmware version and global mute stores the field first and then writes
 * the block, so assigning the members directly would leave the block stale. Nothing here locks.
 */
#include "EmulatedDevice.h"

#include "DeviceModelTable.h"
#include "EmulatorFrame.h"

#include <algorithm>
#include <cstdio>

std::string CEmulatedDevice::strMacText() const
{
    char buf[24];
    std::snprintf(buf, sizeof buf, "%02X:%02X:%02X:%02X:%02X:%02X", m_aucMAC[0], m_aucMAC[1], m_aucMAC[2],
                  m_aucMAC[3], m_aucMAC[4], m_aucMAC[5]);
    return buf;
}

void CEmulatedDevice::vSetName(const std::string& strName)
{
    // The block holds 50 bytes with the terminating zero.
    m_strName = strName.substr(0, CDeviceModelTable::NAME_SIZE - 1);
    // The block may still be shorter than the name field, and the fill and copy below need all of
    // it to exist.
    if (m_vecInfo.size() < CDeviceModelTable::NAME_SIZE)
        m_vecInfo.resize(CDeviceModelTable::NAME_SIZE, 0);
    // Zeroing the whole field first keeps the tail of a longer earlier name from showing behind a
    // shorter one, and leaves the terminating zero.
    std::fill(m_vecInfo.begin(), m_vecInfo.begin() + CDeviceModelTable::NAME_SIZE, 0);
    std::copy(m_strName.begin(), m_strName.end(), m_vecInfo.begin());
}

void CEmulatedDevice::vSetMac(const std::array<uint8_t, 6>& mac)
{
    m_aucMAC = mac;
    if (m_vecInfo.size() < CDeviceModelTable::MAC_OFFSET + 6)
        m_vecInfo.resize(CDeviceModelTable::MAC_OFFSET + 6, 0);
    std::copy(mac.begin(), mac.end(), m_vecInfo.begin() + CDeviceModelTable::MAC_OFFSET);
}

void CEmulatedDevice::vSetFirmwareVersion(uint32_t ulVersion)
{
    m_ulFirmwareVersion = ulVersion;
    vPutUInt32At(m_vecInfo, CDeviceModelTable::FIRMWARE_OFFSET, ulVersion);
}

// The layout is looked up by m_lModel, so the model has to be set first. A negative offset means
// the block has no place for the state, which then lives in m_bGlobalMute alone.
void CEmulatedDevice::vSetGlobalMute(bool bMute)
{
    m_bGlobalMute = bMute;
    const SFamilyLayout l = CDeviceModelTable::cGetLayout(m_lModel);
    if (l.lGlobalMuteOffset < 0)
        return;
    const size_t off = static_cast<size_t>(l.lGlobalMuteOffset);
    uint32_t word = 0;
    bGetUInt32At(m_vecInfo.data(), m_vecInfo.size(), off, word);
    // Changes the mask's bits only: with mask 0x4, a word of 0x9 becomes 0xD when muted and 0x9
    // again when unmuted.
    word = bMute ? (word | l.ulGlobalMuteMask) : (word & ~l.ulGlobalMuteMask);
    vPutUInt32At(m_vecInfo, off, word);
}

uint32_t CEmulatedDevice::ulGetInfoWord(size_t ulOffset) const
{
    uint32_t v = 0;
    bGetUInt32At(m_vecInfo.data(), m_vecInfo.size(), ulOffset, v);
    return v;
}

uint8_t CEmulatedDevice::ucGetInfoByte(size_t ulOffset) const
{
    return ulOffset < m_vecInfo.size() ? m_vecInfo[ulOffset] : 0;
}

void CEmulatedDevice::vSetInfoByte(size_t ulOffset, uint8_t ucValue)
{
    // The gap is filled with zeros: writing offset 12 of a 10-byte block makes it 13 bytes long,
    // with bytes 10 and 11 zero.
    if (m_vecInfo.size() <= ulOffset)
        m_vecInfo.resize(ulOffset + 1, 0);
    m_vecInfo[ulOffset] = ucValue;
}

void CEmulatedDevice::vLog(const std::string& strLine)
{
    m_vecPendingLog.push_back(strLine);
}
