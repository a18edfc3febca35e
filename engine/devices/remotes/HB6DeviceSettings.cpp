/*
 * Converts the settings record between its fields and its 116 bytes. One map, run with a reader or
 * a writer, fixes the layout, and the wire, the display-settings message and the archive all go
 * through those bytes.
 */
#include "devices/remotes/HB6DeviceSettings.h"

#include "devices/common/RecordLayout.h"
#include "devices/remotes/WallRemoteRecordArchive.h"
#include "devices/remotes/WallRemoteSettingsLayout.h"
#include "foundation/XPArchive.h"

#include <algorithm>
#include <cstring>

namespace
{

// Offsets of the record.
constexpr uint32_t HB6S_MAC = 52;
constexpr uint32_t HB6S_DISPLAY = 84;
constexpr uint32_t HB6S_WORDS_END = 100; // end of the 12 archived int32
constexpr uint32_t HB6S_NETWORK = 104;
constexpr uint32_t HB6S_TAIL = 110;

} // namespace

// A field added here is both read and written. The network part takes 1 + 4 + 1 bytes from 104, so
// the tail starts at 110.
template <class Self, class Io> void CHB6DeviceSettings::vMapBytes(Self& s, Io& io)
{
    wallremote::vMapSettingsHead(s, io);
    io.vWord(92, s.m_ulOrientation);
    io.vWord(96, s.m_ulBezelColour);
    io.vByte(100, s.m_ucBezelFollowsPane);
    io.vByte(101, s.m_ucDaylightSaving);
    io.vByte(102, s.m_ucDSTRegion);
    io.vByte(103, s.m_ucBezelOffTimeout);
    wallremote::vMapNetworkSettings(s, io, HB6S_NETWORK);
    io.vBytes(HB6S_TAIL, s.m_aucReserved);
}

void CHB6DeviceSettings::vFromBytes(const uint8_t* p)
{
    CRecordBytesReader io(p);
    vMapBytes(*this, io);
}

void CHB6DeviceSettings::vToBytes(uint8_t* p) const
{
    // The map skips the padding, which would otherwise keep whatever the caller's buffer held.
    std::memset(p, 0, HB6_SETTINGS_SIZE);
    CRecordBytesWriter io(p);
    vMapBytes(*this, io);
}

void CHB6DeviceSettings::vToDisplaySettings(uint8_t* p) const
{
    uint8_t aucBytes[HB6_SETTINGS_SIZE];
    vToBytes(aucBytes);
    std::memcpy(p, aucBytes + HB6S_DISPLAY, DISPLAY_SETTINGS_SIZE);
}

bool CHB6DeviceSettings::bSerialize(CXPArchive& ar)
{
    uint8_t aucBytes[HB6_SETTINGS_SIZE];
    vToBytes(aucBytes);
    if (!bSerializeWallRemoteRecord(ar, aucBytes, HB6_SETTINGS_SIZE, HB6_NAME_FIELD, HB6S_MAC,
                                    HB6S_WORDS_END))
        return false;
    // Only a complete load reaches the fields.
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
    // The last byte stays 0: a name of 60 bytes is cut to 49.
    std::memcpy(m_szName, strName.data(), std::min<size_t>(strName.size(), HB6_NAME_FIELD - 1));
}
