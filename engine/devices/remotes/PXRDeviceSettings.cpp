#include "devices/remotes/PXRDeviceSettings.h"

#include "devices/remotes/WallRemoteRecordArchive.h"
#include "foundation/ByteOrder.h"
#include "foundation/XPArchive.h"

#include <algorithm>
#include <cstring>

namespace
{

// Offsets of the record.
constexpr uint32_t PXRS_MAC = 52;
constexpr uint32_t PXRS_FIRMWARE = 60;
constexpr uint32_t PXRS_RESERVED = 64;
constexpr uint32_t PXRS_LOCK = 76;
constexpr uint32_t PXRS_FLAGS = 80;
constexpr uint32_t PXRS_DISPLAY = 84;
constexpr uint32_t PXRS_STATIC = 92; // end of the ten archived int32; the bytes follow
constexpr uint32_t PXRS_ADDRESS = 93;
constexpr uint32_t PXRS_PREFIX = 97;
constexpr uint32_t PXRS_TAIL = 98;

} // namespace

void CPXRDeviceSettings::vFromBytes(const uint8_t* p)
{
    std::memcpy(m_szName, p, NAME_FIELD);
    std::memcpy(m_aucMAC, p + PXRS_MAC, 6);
    std::memcpy(m_aucMACTail, p + PXRS_MAC + 6, 2);
    m_ulFirmwareVersion = ulGet32(p + PXRS_FIRMWARE);
    for (uint32_t i = 0; i < 3; ++i)
        m_alReserved[i] = lGet32(p + PXRS_RESERVED + 4 * i);
    m_ulLockWord = ulGet32(p + PXRS_LOCK);
    m_ulControlPanelFlags = lGet32(p + PXRS_FLAGS);
    m_ulScreensaverTimeout = lGet32(p + PXRS_DISPLAY);
    m_ulDisplayOffTimeout = lGet32(p + PXRS_DISPLAY + 4);
    m_ucStaticIP = p[PXRS_STATIC];
    std::memcpy(m_aucIPAddress, p + PXRS_ADDRESS, 4);
    m_ucPrefixLength = p[PXRS_PREFIX];
    std::memcpy(m_aucReserved, p + PXRS_TAIL, sizeof m_aucReserved);
}

void CPXRDeviceSettings::vToBytes(uint8_t* p) const
{
    std::memset(p, 0, SIZE);
    std::memcpy(p, m_szName, NAME_FIELD);
    std::memcpy(p + PXRS_MAC, m_aucMAC, 6);
    std::memcpy(p + PXRS_MAC + 6, m_aucMACTail, 2);
    vPut32(p + PXRS_FIRMWARE, m_ulFirmwareVersion);
    for (uint32_t i = 0; i < 3; ++i)
        vPut32(p + PXRS_RESERVED + 4 * i, static_cast<uint32_t>(m_alReserved[i]));
    vPut32(p + PXRS_LOCK, m_ulLockWord);
    vPut32(p + PXRS_FLAGS, static_cast<uint32_t>(m_ulControlPanelFlags));
    vToDisplaySettings(p + PXRS_DISPLAY);
    vToNetworkSettings(p + PXRS_STATIC);
    std::memcpy(p + PXRS_TAIL, m_aucReserved, sizeof m_aucReserved);
}

void CPXRDeviceSettings::vToDisplaySettings(uint8_t* p) const
{
    vPut32(p, static_cast<uint32_t>(m_ulScreensaverTimeout));
    vPut32(p + 4, static_cast<uint32_t>(m_ulDisplayOffTimeout));
}

void CPXRDeviceSettings::vToNetworkSettings(uint8_t* p) const
{
    p[0] = m_ucStaticIP;
    std::memcpy(p + 1, m_aucIPAddress, 4);
    p[5] = m_ucPrefixLength;
}

bool CPXRDeviceSettings::bSerialize(CXPArchive& ar)
{
    uint8_t aucBytes[SIZE];
    vToBytes(aucBytes);
    if (!bSerializeWallRemoteRecord(ar, aucBytes, SIZE, NAME_FIELD, PXRS_MAC, PXRS_STATIC))
        return false;
    if (!ar.bIsStoring())
        vFromBytes(aucBytes);
    return true;
}

std::string CPXRDeviceSettings::strGetName() const
{
    return std::string(m_szName, strnlen(m_szName, NAME_FIELD));
}

void CPXRDeviceSettings::vSetName(const std::string& strName)
{
    std::memset(m_szName, 0, sizeof m_szName);
    std::memcpy(m_szName, strName.data(), std::min<size_t>(strName.size(), NAME_FIELD - 1));
}
