/*
 * Archives the amplifier gain pane and writes its message body. Both begin with increment, offset
 * and flags, but the archive keeps versioned target records where the message has bare 14-byte
 * entries.
 */
#include "devices/remotes/HB6KVXGainChangeItemData.h"

#include "foundation/XPArchive.h"
#include "model/ByteWriter.h"
#include "model/RemoteRecordList.h"

void CHB6KVXGainChangeItemData::vSerializeBody(CXPArchive& ar)
{
    int32_t lVersion = 1;
    if (!bXferBodyVersion(ar, lVersion) || lVersion != 1)
        return;
    ar.bXfer(m_lIncrement);
    ar.bXfer(m_lDisplayOffset);
    ar.bXfer(m_lFlags);
    // A target takes at least its version word.
    vSerializeRemoteRecordList(m_vecTargets, ar, 4,
                               [](CKVXGainTarget& t, CXPArchive& a) { t.vSerialize(a); });
}

// Two targets give 16 + 2 × 14 = 44 bytes, as llGetBodySize declares; a field added here must be
// added there as well.
void CHB6KVXGainChangeItemData::vEncodeBody(CByteWriter& w) const
{
    w.vInt32(m_lIncrement);
    w.vInt32(m_lDisplayOffset);
    w.vInt32(m_lFlags);
    w.vInt32(static_cast<int32_t>(m_vecTargets.size()));
    for (const CKVXGainTarget& t : m_vecTargets)
    {
        w.vBytes(t.m_ucMAC, sizeof t.m_ucMAC);
        w.vBytes(t.m_ucIPAddress, sizeof t.m_ucIPAddress);
        w.vUInt32(t.m_ulChannelMask);
    }
}
