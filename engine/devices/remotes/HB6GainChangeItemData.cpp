/*
 * Archives the gain pane behind a version check, with the maximum before the minimum, while the
 * pane message puts the minimum first, so neither order can be copied from the other.
 */
#include "devices/remotes/HB6GainChangeItemData.h"

#include "foundation/XPArchive.h"
#include "model/ByteWriter.h"
#include "model/RemoteGainChangeItemData.h"

void CHB6GainChangeItemData::vSerializeBody(CXPArchive& ar)
{
    int32_t lVersion = 1;
    if (!bXferBodyVersion(ar, lVersion) || lVersion != 1)
        return;
    vSerializeRemoteGainFields(ar, m_lMaxGain, m_lMinGain, m_lIncrement, m_lDisplayOffset, m_lFlags,
                               m_vecTargets);
}
