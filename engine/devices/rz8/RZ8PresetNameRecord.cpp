/*
 * Packs and unpacks a preset name record as a fixed run of bytes, and reads and sets the texts
 * inside it. The fields follow the same sequence as in RZ8PresetInfo, with the memory version
 * handled as a signed number here. Position alone tells the fields apart, so vPack and vUnpack
 * must keep identical order and widths.
 */
#include "devices/rz8/RZ8PresetNameRecord.h"

#include "model/ByteReader.h"
#include "model/ByteWriter.h"

#include <algorithm>

void CRZ8PresetNameRecord::vPack(uint8_t* pchOut) const
{
    // The caller's buffer must have room for PACKED_SIZE bytes, since only the pointer is passed
    // in.
    CByteWriter w(pchOut, PACKED_SIZE);
    w.vBytes(m_achName.data(), m_achName.size());
    w.vUInt32(m_ulRecallFlags);
    w.vInt32(m_lMemoryVersion);
    for (const auto* pa : {&m_aucModuleSlotMap, &m_aucInputSourceExclusions, &m_aucInputExclusions,
                           &m_aucModuleSourceExclusions, &m_aucModuleExclusions})
        w.vBytes(pa->data(), pa->size());
    w.vUInt32(m_ulFailoverExclusions);
    w.vUInt32(m_ulNetworkInputExclusions);
    w.vUInt32(m_ulRoutingExclusions);
    w.vBytes(m_aucSystemGroupInUse.data(), m_aucSystemGroupInUse.size());
    w.vBytes(m_aucLinkInUse.data(), m_aucLinkInUse.size());
    w.vBytes(m_achNotes.data(), m_achNotes.size());
    w.vUInt32(m_ulStoreFlags);
}

void CRZ8PresetNameRecord::vUnpack(const uint8_t* pchIn)
{
    CByteReader r(pchIn, PACKED_SIZE);
    r.vBytes(m_achName.data(), m_achName.size());
    m_ulRecallFlags = r.ulUInt32();
    m_lMemoryVersion = r.lInt32();
    // The list order must match the one in vPack, or the slot map and the exclusions would trade
    // places without any error.
    for (auto* pa : {&m_aucModuleSlotMap, &m_aucInputSourceExclusions, &m_aucInputExclusions,
                     &m_aucModuleSourceExclusions, &m_aucModuleExclusions})
        r.vBytes(pa->data(), pa->size());
    m_ulFailoverExclusions = r.ulUInt32();
    m_ulNetworkInputExclusions = r.ulUInt32();
    m_ulRoutingExclusions = r.ulUInt32();
    r.vBytes(m_aucSystemGroupInUse.data(), m_aucSystemGroupInUse.size());
    r.vBytes(m_aucLinkInUse.data(), m_aucLinkInUse.size());
    r.vBytes(m_achNotes.data(), m_achNotes.size());
    m_ulStoreFlags = r.ulUInt32();
}

std::string CRZ8PresetNameRecord::strGetName() const
{
    // The text ends at the first zero, or at the end of the array when unpacked bytes hold none.
    return std::string(m_achName.begin(), std::find(m_achName.begin(), m_achName.end(), '\0'));
}

void CRZ8PresetNameRecord::vSetName(const std::string& strName)
{
    m_achName.fill('\0');
    // Copying at most size - 1 characters keeps the last byte zero from the fill above, so a name
    // that is too long is cut and still terminated.
    std::copy_n(strName.begin(), std::min(strName.size(), m_achName.size() - 1), m_achName.begin());
}

std::string CRZ8PresetNameRecord::strGetNotes() const
{
    return std::string(m_achNotes.begin(), std::find(m_achNotes.begin(), m_achNotes.end(), '\0'));
}
