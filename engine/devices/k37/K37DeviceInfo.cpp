/*
 * Converts the device information between its struct, its 84 wire bytes and the archive. One field
 * list, vMapBytes, serves the reader and the writer, so both directions keep the same offsets.
 * vSerialize takes the same route through the bytes and leaves the archive form to the shared
 * record.
 */
#include "devices/k37/K37DeviceInfo.h"

#include "devices/common/DeviceInfoRecord.h"
#include "devices/common/RecordLayout.h"
#include "foundation/XPArchive.h"

#include <algorithm>
#include <cstring>

template <class Self, class Io> void K37DeviceInfo::vMapBytes(Self& s, Io& io)
{
    io.vBytes(0, s.m_chName);
    io.vBytes(50, s.m_ucReserved50);
    io.vBytes(52, s.m_ucDeviceMAC);
    io.vBytes(58, s.m_ucReserved58);
    io.vWord(60, s.m_ulFirmwareVersion);
    io.vWord(64, s.m_ulSampleRate);
    io.vWord(68, s.m_ulGlobalMute);
    io.vWord(72, s.m_ulLockCode);
    io.vWord(76, s.m_ulLockOptions);
    io.vByte(80, s.m_ucReserved80);
    io.vByte(81, s.m_ucAESSetup);
    io.vByte(82, s.m_ucReserved82);
    io.vByte(83, s.m_ucPresetFlags);
}

void K37DeviceInfo::vToBytes(uint8_t* p) const
{
    CRecordBytesWriter io(p);
    vMapBytes(*this, io);
}

void K37DeviceInfo::vFromBytes(const uint8_t* p)
{
    CRecordBytesReader io(p);
    vMapBytes(*this, io);
}

CXPString K37DeviceInfo::strGetName() const
{
    return CXPString(m_chName, static_cast<unsigned>(strnlen(m_chName, sizeof m_chName)));
}

void K37DeviceInfo::vSetName(const CXPString& strName)
{
    // Clearing first leaves a zero behind the name, since at most 49 of the 50 bytes are copied.
    std::memset(m_chName, 0, sizeof m_chName);
    const size_t n = std::min<size_t>(strName.m_strString.size(), K37_DEVICE_NAME_MAX);
    std::memcpy(m_chName, strName.m_strString.data(), n);
}

void K37DeviceInfo::vSerialize(CXPArchive& ar)
{
    // The family base's 84-byte record has this layout and archive form.
    uint8_t bytes[K37_DEVICE_INFO_SIZE];
    vToBytes(bytes);
    DeviceInfoRecord sRecord;
    // The shared record starts from the current values, so what a load does not replace is written
    // back unchanged.
    sRecord.vFromBytes(bytes);
    sRecord.vSerialize(ar);
    if (ar.bIsLoading())
    {
        sRecord.vToBytes(bytes);
        vFromBytes(bytes);
    }
}

void vSplitFirmwareVersion(uint32_t ulVersion, uint32_t aulParts[4])
{
    // 600303 splits into 0, 6, 0 and 303; the last part has three digits.
    aulParts[0] = ulVersion / 10000000;
    aulParts[1] = (ulVersion / 100000) % 100;
    aulParts[2] = (ulVersion / 1000) % 100;
    aulParts[3] = ulVersion % 1000;
}
