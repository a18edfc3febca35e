#include "devices/remotes/HB6DeviceSettings.h"

#include "devices/remotes/WallRemoteRecordArchive.h"
#include "foundation/ByteOrder.h"
#include "foundation/XPArchive.h"

#include <algorithm>
#include <cstring>

namespace
{

// Offsets of the record.
constexpr uint32_t HB6S_MAC = 52;
constexpr uint32_t HB6S_FIRMWARE = 60;
constexpr uint32_t HB6S_RESERVED = 64;
constexpr uint32_t HB6S_LOCK = 76;
constexpr uint32_t HB6S_FLAGS = 80;
constexpr uint32_t HB6S_DISPLAY = 84;
constexpr uint32_t HB6S_BYTES = 100;     // bezel follows pane .. static address
constexpr uint32_t HB6S_WORDS_END = 100; // end of the 12 archived int32
constexpr uint32_t HB6S_ADDRESS = 105;
constexpr uint32_t HB6S_PREFIX = 109;
constexpr uint32_t HB6S_TAIL = 110;

} // namespace

void CHB6DeviceSettings::vFromBytes(const uint8_t* p)
{
    std::memcpy(m_szName, p, HB6_NAME_FIELD);
    std::memcpy(m_aucMAC, p + HB6S_MAC, 6);
    std::memcpy(m_aucMACTail, p + HB6S_MAC + 6, 2);
    m_ulFirmwareVersion = ulGet32(p + HB6S_FIRMWARE);
    for (uint32_t i = 0; i < 3; ++i)
        m_alReserved[i] = lGet32(p + HB6S_RESERVED + 4 * i);
    m_ulLockWord = ulGet32(p + HB6S_LOCK);
    m_ulControlPanelFlags = lGet32(p + HB6S_FLAGS);
    m_ulScreensaverTimeout = lGet32(p + HB6S_DISPLAY);
    m_ulDisplayOffTimeout = lGet32(p + HB6S_DISPLAY + 4);
    m_ulOrientation = lGet32(p + HB6S_DISPLAY + 8);
    m_ulBezelColour = ulGet32(p + HB6S_DISPLAY + 12);
    m_ucBezelFollowsPane = p[HB6S_BYTES];
    m_ucDaylightSaving = p[HB6S_BYTES + 1];
    m_ucDSTRegion = p[HB6S_BYTES + 2];
    m_ucBezelOffTimeout = p[HB6S_BYTES + 3];
    m_ucStaticIP = p[HB6S_BYTES + 4];
    std::memcpy(m_aucIPAddress, p + HB6S_ADDRESS, 4);
    m_ucPrefixLength = p[HB6S_PREFIX];
    std::memcpy(m_aucReserved, p + HB6S_TAIL, 6);
}

void CHB6DeviceSettings::vToBytes(uint8_t* p) const
{
    std::memset(p, 0, HB6_SETTINGS_SIZE);
    std::memcpy(p, m_szName, HB6_NAME_FIELD);
    std::memcpy(p + HB6S_MAC, m_aucMAC, 6);
    std::memcpy(p + HB6S_MAC + 6, m_aucMACTail, 2);
    vPut32(p + HB6S_FIRMWARE, m_ulFirmwareVersion);
    for (uint32_t i = 0; i < 3; ++i)
        vPut32(p + HB6S_RESERVED + 4 * i, static_cast<uint32_t>(m_alReserved[i]));
    vPut32(p + HB6S_LOCK, m_ulLockWord);
    vPut32(p + HB6S_FLAGS, static_cast<uint32_t>(m_ulControlPanelFlags));
    vToDisplaySettings(p + HB6S_DISPLAY);
    p[HB6S_BYTES + 4] = m_ucStaticIP;
    std::memcpy(p + HB6S_ADDRESS, m_aucIPAddress, 4);
    p[HB6S_PREFIX] = m_ucPrefixLength;
    std::memcpy(p + HB6S_TAIL, m_aucReserved, 6);
}

void CHB6DeviceSettings::vToDisplaySettings(uint8_t* p) const
{
    vPut32(p, static_cast<uint32_t>(m_ulScreensaverTimeout));
    vPut32(p + 4, static_cast<uint32_t>(m_ulDisplayOffTimeout));
    vPut32(p + 8, static_cast<uint32_t>(m_ulOrientation));
    vPut32(p + 12, m_ulBezelColour);
    p[16] = m_ucBezelFollowsPane;
    p[17] = m_ucDaylightSaving;
    p[18] = m_ucDSTRegion;
    p[19] = m_ucBezelOffTimeout;
}

bool CHB6DeviceSettings::bSerialize(CXPArchive& ar)
{
    uint8_t aucBytes[HB6_SETTINGS_SIZE];
    vToBytes(aucBytes);
    if (!bSerializeWallRemoteRecord(ar, aucBytes, HB6_SETTINGS_SIZE, HB6_NAME_FIELD, HB6S_MAC,
                                    HB6S_WORDS_END))
        return false;
    if (!ar.bIsStoring())
        vFromBytes(aucBytes);
    return true;
}

std::string CHB6DeviceSettings::strGetName() const
{
    return std::string(m_szName, strnlen(m_szName, HB6_NAME_FIELD));
}

void CHB6DeviceSettings::vSetName(const std::string& strName)
{
    std::memset(m_szName, 0, sizeof m_szName);
    std::memcpy(m_szName, strName.data(), std::min<size_t>(strName.size(), HB6_NAME_FIELD - 1));
}
