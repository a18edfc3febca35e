/*
 * Keeps the record as one flat byte array and reads or writes each field in place at a fixed
 * offset, so the same bytes serve the unit, the archive and comparison. Text goes through the
 * fixed-field helper, numbers through the 32-bit byte-order helpers. The slot accessors check
 * their index, while the word accessors and vSetBytes leave offsets and length to the caller.
 * Loading fills a copy, which replaces the record only at the end.
 */
#include "devices/j9/J9DeviceMemoryInfo.h"

#include "devices/common/FixedTextField.h"
#include "devices/common/ObjectRecordArchive.h"
#include "devices/common/RecordWordsArchive.h"
#include "foundation/ByteOrder.h"
#include "foundation/XPArchive.h"

#include <cstring>
#include <span>

namespace
{
constexpr size_t J9_NAMES_OFFSET = 44;
constexpr size_t J9_LINKS_OFFSET = 148;
constexpr uint32_t J9_AFTER_LINKS = J9_LINKS_OFFSET + J9_NAME_SLOTS;

// The archive's forms: version 2 the whole record, version 1 all but the link bytes.
constexpr familyarchive::RecordRun J9_RECORD_V2[] = {{0, J9_MEMORY_INFO_SIZE, false}};
// Leaves out bytes 148-155: the first run ends before 148 and the second resumes at 148 + 8 = 156,
// so version 1 carries 148 + 12 = 160 bytes.
constexpr familyarchive::RecordRun J9_RECORD_V1[] = {{0, J9_LINKS_OFFSET, false},
                                                     {J9_AFTER_LINKS, J9_MEMORY_INFO_SIZE, false}};
} // namespace

J9DeviceMemoryInfo::J9DeviceMemoryInfo()
{
    vSetSampleRate(96000);
}

uint32_t J9DeviceMemoryInfo::ulWord(size_t nOffset) const
{
    return ulGet32(m_aucBytes.data() + nOffset);
}

void J9DeviceMemoryInfo::vSetWord(size_t nOffset, uint32_t ulValue)
{
    vPut32(m_aucBytes.data() + nOffset, ulValue);
}

CXPString J9DeviceMemoryInfo::strGetName() const
{
    return CFixedTextField::strRead(m_aucBytes.data(), J9_MEMORY_NAME_FIELD);
}

void J9DeviceMemoryInfo::vSetName(const CXPString& strName)
{
    CFixedTextField::vWrite(m_aucBytes.data(), J9_MEMORY_NAME_FIELD, strName);
}

CXPString J9DeviceMemoryInfo::strGetChannelName(uint32_t ulSlot) const
{
    if (ulSlot >= J9_NAME_SLOTS)
        return CXPString();
    // Slot 2, for example, starts at 44 + 2 * 12 = 68.
    return CFixedTextField::strRead(m_aucBytes.data() + J9_NAMES_OFFSET + ulSlot * J9_CHANNEL_NAME_FIELD,
                                    J9_CHANNEL_NAME_FIELD);
}

void J9DeviceMemoryInfo::vSetChannelName(uint32_t ulSlot, const CXPString& strName)
{
    if (ulSlot < J9_NAME_SLOTS)
        CFixedTextField::vWrite(m_aucBytes.data() + J9_NAMES_OFFSET + ulSlot * J9_CHANNEL_NAME_FIELD,
                                J9_CHANNEL_NAME_FIELD, strName);
}

void J9DeviceMemoryInfo::vSetLink(uint32_t ulSlot, uint8_t ucMask)
{
    if (ulSlot < J9_NAME_SLOTS)
        m_aucBytes[J9_LINKS_OFFSET + ulSlot] = ucMask;
}

void J9DeviceMemoryInfo::vSetDefaultLinks()
{
    // Link bits count within one side, so slots 4-7 repeat the masks of slots 0-3: slot 5 gets 1
    // << 1 = 2.
    for (uint32_t s = 0; s < J9_NAME_SLOTS; ++s)
        m_aucBytes[J9_LINKS_OFFSET + s] = static_cast<uint8_t>(1u << (s % 4));
}

void J9DeviceMemoryInfo::vSetBytes(const uint8_t* p)
{
    std::memcpy(m_aucBytes.data(), p, J9_MEMORY_INFO_SIZE);
}

void J9DeviceMemoryInfo::vSerialize(CXPArchive& ar)
{
    if (ar.bIsStoring())
    {
        ar.vWriteInt32(2);
        familyarchive::vWriteRecordRuns(ar, m_aucBytes.data(), J9_RECORD_V2);
        return;
    }
    int32_t lVersion = 0;
    if (!familyarchive::bReadVersion(ar, lVersion, 1, 2))
        return;
    // A read that fails halfway spoils only this copy.
    J9DeviceMemoryInfo cRead(*this);
    if (!familyarchive::bReadRecordRuns(ar, cRead.m_aucBytes.data(),
                                        lVersion == 2
                                            ? std::span<const familyarchive::RecordRun>(J9_RECORD_V2)
                                            : std::span<const familyarchive::RecordRun>(J9_RECORD_V1)))
        return;
    // Must come after the read: the copy still holds the previous record's links, which a version
    // 1 archive does not overwrite.
    if (lVersion == 1)
        cRead.vSetDefaultLinks();
    *this = cRead;
}
