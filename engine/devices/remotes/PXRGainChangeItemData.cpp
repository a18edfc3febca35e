/*
 * Archives the gain page's limits, step and targets; storing writes version 3, and a load of
 * version 1 leaves offset and flags as they were.
 */
#include "devices/remotes/PXRGainChangeItemData.h"

#include "devices/remotes/HB6ItemData.h"
#include "model/ByteWriter.h"

#include "foundation/XPArchive.h"

void CPXRGainChangeItemData::vSerializeBody(CXPArchive& ar)
{
    int32_t lVersion = 3;
    if (!ar.bXfer(lVersion) || lVersion < 1 || lVersion > 3)
        return;
    ar.bXfer(m_lMaxGain);
    ar.bXfer(m_lMinGain);
    ar.bXfer(m_lIncrement);
    if (lVersion >= 2)
    {
        ar.bXfer(m_lDisplayOffset);
        ar.bXfer(m_lFlags);
    }
    vSerializeTargetList(m_vecTargets, ar, WORD_ORDER, lVersion == 3 ? 6 : 4);
}
