/*
 * Archives one timed preset and encodes it as the message for its row; both carry the schedule
 * bytes as they stand.
 */
#include "devices/remotes/HB6TimedPresetRecallItemData.h"

#include "devices/remotes/HB6ItemData.h"
#include "foundation/XPArchive.h"
#include "model/ByteWriter.h"

bool CHB6TimedPresetRecallItemData::bSerialize(CXPArchive& ar)
{
    int32_t lVersion = 2;
    if (!ar.bXfer(lVersion) || (lVersion != 1 && lVersion != 2))
        return ar.bIsGood();
    if (ar.bIsStoring())
        vArchiveWriteString(ar, m_strName);
    else
        vArchiveReadString(ar, m_strName);
    ar.bXferBytes(m_ucSchedule, sizeof m_ucSchedule);
    vSerializePresetTargetList(m_vecTargets, ar, lVersion == 2);
    return ar.bIsGood();
}

size_t CHB6TimedPresetRecallItemData::nEncode(int32_t lRow, uint8_t* pchBuffer, size_t nCapacity) const
{
    // The fixed 72 bytes are row 4, schedule 4, name 60 and count 4, so three targets need 102.
    // Checking first means a small buffer is never partly written.
    const int64_t llSize = llGetEncodedSize();
    if (!pchBuffer || llSize > static_cast<int64_t>(nCapacity))
        return 0;
    CByteWriter w(pchBuffer, nCapacity);
    w.vInt32(lRow);
    w.vBytes(m_ucSchedule, sizeof m_ucSchedule);
    vPutHB6Text(w, m_strName, HB6_NAME_FIELD_BYTES);
    vPutHB6PresetTargets(w, m_vecTargets);
    return w.nGetPosition();
}
