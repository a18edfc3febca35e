/*
 * Writes a snapshot to an archive, reads it back, and deep-copies entries between snapshots. One
 * routine serves both directions, chosen by whether the archive is storing, so its two halves must
 * keep the same field order. Loading gathers everything in locals and changes the snapshot only
 * after the name, the last field, has been read. The entry list holds raw owning pointers: new
 * entries stay in a unique_ptr until they are released into it, and clearing deletes them.
 */
#include "core/SystemSnapshot.h"

#include "foundation/XPArchive.h"

#include <cstring>
#include <memory>
#include <utility>

namespace
{

// Device id word, then the entry record: version, device id, flag, length, bytes.
constexpr uint64_t SNAPSHOT_ENTRY_MIN_BYTES = 8;

void vStoreEntry(const CDeviceSettingsBlob& cEntry, CXPArchive& ar)
{
    ar.vWriteInt32(1);
    ar.vWriteInt32(cEntry.m_ulDeviceId);
    ar.vWriteUInt8(cEntry.m_ucFlag);
    // A length without bytes behind it is written as none.
    const int32_t lLength = (cEntry.m_lLength > 0 && !cEntry.m_pchData) ? 0 : cEntry.m_lLength;
    ar.vWriteInt32(lLength);
    if (lLength > 0)
        ar.vWriteBytes(cEntry.m_pchData.get(), static_cast<size_t>(lLength));
}

// False when the archive failed (the entry is then dropped with the whole snapshot).
bool bLoadEntry(CDeviceSettingsBlob& cEntry, CXPArchive& ar)
{
    int32_t lVersion = 0;
    if (!ar.bReadInt32(lVersion))
        return false;
    // Past an entry of another version nothing can be found: the file fails whole.
    if (lVersion != 1)
    {
        ar.vSetFailed();
        return false;
    }
    int32_t lId = 0;
    uint8_t ucFlag = 0;
    int32_t lLength = 0;
    // These results are not tested one by one; the single test of the archive below covers all
    // three reads before any value is used.
    ar.bReadInt32(lId);
    ar.bReadUInt8(ucFlag);
    ar.bReadInt32(lLength);
    if (!ar.bIsGood())
        return false;
    std::unique_ptr<uint8_t[]> pchData;
    if (lLength > 0)
    {
        // The length is held against the bytes left before the buffer is made, so a damaged one
        // cannot ask for a huge allocation: 5000 with 100 bytes left fails here. A length of zero
        // or less skips this block and is kept without bytes.
        if (static_cast<uint64_t>(lLength) > ar.ullGetRemaining())
        {
            ar.vSetFailed();
            return false;
        }
        pchData = std::make_unique<uint8_t[]>(static_cast<size_t>(lLength));
        if (!ar.bReadBytes(pchData.get(), static_cast<size_t>(lLength)))
            return false;
    }
    cEntry.m_ulDeviceId = lId;
    cEntry.m_ucFlag = ucFlag;
    cEntry.m_lLength = lLength;
    cEntry.m_pchData = std::move(pchData);
    return true;
}

} // namespace

void CSystemSnapshot::vClearEntries()
{
    for (CDeviceSettingsBlob* p : m_vecEntries)
        delete p;
    m_vecEntries.clear();
}

void CSystemSnapshot::vSerialize(CXPArchive& ar)
{
    if (ar.bIsStoring())
    {
        ar.vWriteInt32(SNAPSHOT_ARCHIVE_VERSION);
        vSerializeGUID(m_cGUID, ar);
        ar.vWriteInt32(static_cast<int32_t>(m_vecEntries.size()));
        for (const CDeviceSettingsBlob* p : m_vecEntries)
        {
            // The device id goes out twice, here and inside the record; on load the record's id
            // replaces this one.
            ar.vWriteInt32(p->m_ulDeviceId);
            vStoreEntry(*p, ar);
        }
        m_strName.vSerialize(ar);
        return;
    }

    int32_t lVersion = 0;
    if (!ar.bReadInt32(lVersion))
        return;
    // Past a snapshot of another version nothing can be found: the file fails whole.
    if (lVersion != SNAPSHOT_ARCHIVE_VERSION)
    {
        ar.vSetFailed();
        return;
    }
    CGUID cGUID = m_cGUID;
    vSerializeGUID(cGUID, ar);
    int32_t lCount = 0;
    ar.bReadInt32(lCount);
    // The sign is tested first, because a negative count would become huge in the cast.
    // Multiplying in 64 bits cannot overflow: a count of 1000 needs at least 8000 bytes left.
    if (lCount < 0 || static_cast<uint64_t>(lCount) * SNAPSHOT_ENTRY_MIN_BYTES > ar.ullGetRemaining())
        ar.vSetFailed();
    if (!ar.bIsGood())
        return;
    std::vector<std::unique_ptr<CDeviceSettingsBlob>> vecEntries;
    for (int32_t i = 0; i < lCount; ++i)
    {
        auto pEntry = std::make_unique<CDeviceSettingsBlob>();
        int32_t lId = 0;
        if (!ar.bReadInt32(lId))
            return;
        pEntry->m_ulDeviceId = lId;
        pEntry->m_ucFlag = 1;
        if (!bLoadEntry(*pEntry, ar))
            return;
        vecEntries.push_back(std::move(pEntry));
    }
    CXPString strName = m_strName;
    strName.vSerialize(ar);
    if (!ar.bIsGood())
        return;
    m_cGUID = cGUID;
    m_strName = strName;
    vClearEntries();
    for (auto& p : vecEntries)
        m_vecEntries.push_back(p.release());
}

void vCopySnapshotEntry(CDeviceSettingsBlob& cTo, const CDeviceSettingsBlob& cFrom)
{
    cTo.m_ulDeviceId = cFrom.m_ulDeviceId;
    cTo.m_ucFlag = cFrom.m_ucFlag;
    cTo.m_lLength = cFrom.m_lLength;
    // The old buffer goes even when the source has no bytes, so none of them outlast the new
    // length. Both arguments must be different entries, as the source is read only after this.
    cTo.m_pchData.reset();
    if (cFrom.m_pchData && cFrom.m_lLength > 0)
    {
        cTo.m_pchData = std::make_unique<uint8_t[]>(static_cast<size_t>(cFrom.m_lLength));
        std::memcpy(cTo.m_pchData.get(), cFrom.m_pchData.get(), static_cast<size_t>(cFrom.m_lLength));
    }
}

void vAssignSnapshotEntries(CSystemSnapshot& cTarget, const CSystemSnapshot& cSource)
{
    // Without this test a snapshot assigned to itself would delete its entries before copying
    // them.
    if (&cTarget == &cSource)
        return;
    cTarget.vClearEntries();
    for (const CDeviceSettingsBlob* pFrom : cSource.m_vecEntries)
    {
        if (!pFrom)
            continue;
        auto pCopy = std::make_unique<CDeviceSettingsBlob>();
        vCopySnapshotEntry(*pCopy, *pFrom);
        cTarget.m_vecEntries.push_back(pCopy.release());
    }
}
