/*
 * Moves the button remote's settings between the fields of CPXRDeviceSettings and a 108-byte
 * record. One template, vMapBytes, walks the layout in both directions. The archive and the two
 * short messages also go through those bytes, so a layout change belongs there and in the offsets.
 */
#include "devices/remotes/PXRDeviceSettings.h"

#include "devices/common/RecordLayout.h"
#include "devices/remotes/WallRemoteRecordArchive.h"
#include "devices/remotes/WallRemoteSettingsLayout.h"
#include "foundation/XPArchive.h"

#include <algorithm>
#include <cstring>

namespace
{

// Offsets of the record.
constexpr uint32_t PXRS_MAC = 52;
constexpr uint32_t PXRS_DISPLAY = 84;
constexpr uint32_t PXRS_STATIC = 92; // end of the ten archived int32; the bytes follow
// The six network bytes fill 92 to 97, and the ten reserved bytes from here end the record at 108.
constexpr uint32_t PXRS_TAIL = 98;

} // namespace

template <class Self, class Io> void CPXRDeviceSettings::vMapBytes(Self& s, Io& io)
{
    wallremote::vMapSettingsHead(s, io);
    wallremote::vMapNetworkSettings(s, io, PXRS_STATIC);
    io.vBytes(PXRS_TAIL, s.m_aucReserved);
}

void CPXRDeviceSettings::vFromBytes(const uint8_t* p)
{
    CRecordBytesReader io(p);
    vMapBytes(*this, io);
}

void CPXRDeviceSettings::vToBytes(uint8_t* p) const
{
    std::memset(p, 0, SIZE);
    CRecordBytesWriter io(p);
    vMapBytes(*this, io);
}

// The two messages are cut from the record's bytes.
void CPXRDeviceSettings::vToDisplaySettings(uint8_t* p) const
{
    uint8_t aucBytes[SIZE];
    vToBytes(aucBytes);
    std::memcpy(p, aucBytes + PXRS_DISPLAY, DISPLAY_SETTINGS_SIZE);
}

void CPXRDeviceSettings::vToNetworkSettings(uint8_t* p) const
{
    uint8_t aucBytes[SIZE];
    vToBytes(aucBytes);
    std::memcpy(p, aucBytes + PXRS_STATIC, NETWORK_SETTINGS_SIZE);
}

bool CPXRDeviceSettings::bSerialize(CXPArchive& ar)
{
    uint8_t aucBytes[SIZE];
    vToBytes(aucBytes);
    if (!bSerializeWallRemoteRecord(ar, aucBytes, SIZE, NAME_FIELD, PXRS_MAC, PXRS_STATIC))
        return false;
    // A load reaches the fields only after the whole record was read, so a failed one leaves them
    // as they were.
    if (!ar.bIsStoring())
        vFromBytes(aucBytes);
    return true;
}

std::string CPXRDeviceSettings::strGetName() const
{
    // Bounded, because a name from the wire may fill all 50 bytes without a zero.
    return std::string(m_szName, strnlen(m_szName, NAME_FIELD));
}

void CPXRDeviceSettings::vSetName(const std::string& strName)
{
    std::memset(m_szName, 0, sizeof m_szName);
    std::memcpy(m_szName, strName.data(), std::min<size_t>(strName.size(), NAME_FIELD - 1));
}
