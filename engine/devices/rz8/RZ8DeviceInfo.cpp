/*
 * Converts the device block between its fields and 108 packed bytes. Packing and unpacking walk
 * the fields in one shared sequence without written offsets, so a field's place follows from the
 * sizes before it: 50 + 2 + 6 + 2 bytes put the firmware version at 60. A change to the sequence
 * in one must be made in the other, or every later field is read from the wrong place.
 */
#include "devices/rz8/RZ8DeviceInfo.h"

#include "model/ByteReader.h"
#include "model/ByteWriter.h"

#include <algorithm>

CRZ8DeviceInfo::CRZ8DeviceInfo()
{
    m_ulSampleRate = 96000;
    m_ulFlags = 8;
    m_lDeviceValue80 = 10;
    m_aucDeviceValues84 = {0, 1, 64};
}

void CRZ8DeviceInfo::vPack(uint8_t* pchOut) const
{
    CByteWriter w(pchOut, PACKED_SIZE);
    w.vBytes(m_achName.data(), m_achName.size());
    w.vBytes(m_aucPad50.data(), m_aucPad50.size());
    w.vBytes(m_aucMAC.data(), m_aucMAC.size());
    w.vBytes(m_aucPad58.data(), m_aucPad58.size());
    w.vUInt32(m_ulFirmwareVersion);
    w.vUInt32(m_ulSampleRate);
    w.vUInt32(m_ulFlags);
    w.vUInt8(m_ucStatus);
    w.vUInt8(m_ucActivePresetFlags);
    w.vUInt8(m_ucAddressMode);
    w.vBytes(m_aucIPAddress.data(), m_aucIPAddress.size());
    w.vUInt8(m_ucPrefixLength);
    w.vInt32(m_lDeviceValue80);
    w.vBytes(m_aucDeviceValues84.data(), m_aucDeviceValues84.size());
    w.vUInt8(m_ucPad87);
    for (int32_t l : m_alDeviceValues88)
        w.vInt32(l);
    w.vUInt8(m_ucDeviceValue104);
    w.vBytes(m_aucPad105.data(), m_aucPad105.size());
}

void CRZ8DeviceInfo::vUnpack(const uint8_t* pchIn)
{
    CByteReader r(pchIn, PACKED_SIZE);
    r.vBytes(m_achName.data(), m_achName.size());
    r.vBytes(m_aucPad50.data(), m_aucPad50.size());
    r.vBytes(m_aucMAC.data(), m_aucMAC.size());
    r.vBytes(m_aucPad58.data(), m_aucPad58.size());
    m_ulFirmwareVersion = r.ulUInt32();
    m_ulSampleRate = r.ulUInt32();
    m_ulFlags = r.ulUInt32();
    m_ucStatus = r.ucUInt8();
    m_ucActivePresetFlags = r.ucUInt8();
    m_ucAddressMode = r.ucUInt8();
    r.vBytes(m_aucIPAddress.data(), m_aucIPAddress.size());
    m_ucPrefixLength = r.ucUInt8();
    m_lDeviceValue80 = r.lInt32();
    r.vBytes(m_aucDeviceValues84.data(), m_aucDeviceValues84.size());
    m_ucPad87 = r.ucUInt8();
    for (int32_t& l : m_alDeviceValues88)
        l = r.lInt32();
    m_ucDeviceValue104 = r.ucUInt8();
    r.vBytes(m_aucPad105.data(), m_aucPad105.size());
}

std::string CRZ8DeviceInfo::strGetName() const
{
    // A name that fills all 50 bytes has no zero; the search then ends at the array's end and the
    // whole array is the name.
    const auto it = std::find(m_achName.begin(), m_achName.end(), '\0');
    return std::string(m_achName.begin(), it);
}

void CRZ8DeviceInfo::vSetName(const std::string& strName)
{
    // Clearing first removes the tail of a longer old name, which would otherwise go out with the
    // block and make two blocks with the same name compare unequal.
    m_achName.fill('\0');
    std::copy_n(strName.begin(), std::min(strName.size(), m_achName.size() - 1), m_achName.begin());
}
