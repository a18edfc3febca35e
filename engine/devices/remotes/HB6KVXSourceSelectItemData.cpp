/*
 * Archives the amplifier source pane and writes its message body, a list of named states that each
 * hold a list of channel targets. The size method walks the same states as the encoder, and the
 * two have to change together.
 */
#include "devices/remotes/HB6KVXSourceSelectItemData.h"

#include "foundation/XPArchive.h"
#include "model/ByteWriter.h"
#include "model/RemoteRecordList.h"

void CHB6KVXSourceSelectItemData::vSerializeBody(CXPArchive& ar)
{
    int32_t lVersion = 1;
    if (!bXferBodyVersion(ar, lVersion) || lVersion != 1)
        return;
    // A state takes at least its version word.
    vSerializeRemoteRecordList(m_vecStates, ar, 4,
                               [](CKVXChannelSourceData& s, CXPArchive& a) { s.vSerialize(a); });
}

// One state with two targets takes 4 + 60 + 4 + 2 × 18 = 104 bytes. A state without targets still
// costs 64, as its name and zero count are sent.
int64_t CHB6KVXSourceSelectItemData::llGetBodySize() const
{
    int64_t llSize = 4;
    for (const CKVXChannelSourceData& s : m_vecStates)
        llSize +=
            static_cast<int64_t>(HB6_NAME_FIELD_BYTES) + 4 + 18 * static_cast<int64_t>(s.m_vecTargets.size());
    return llSize;
}

void CHB6KVXSourceSelectItemData::vEncodeBody(CByteWriter& w) const
{
    w.vInt32(static_cast<int32_t>(m_vecStates.size()));
    for (const CKVXChannelSourceData& s : m_vecStates)
    {
        // The name fills a fixed field, so its length never alters the body size.
        vPutHB6Text(w, s.m_strName, HB6_NAME_FIELD_BYTES);
        w.vInt32(static_cast<int32_t>(s.m_vecTargets.size()));
        for (const CKVXChannelTarget& t : s.m_vecTargets)
        {
            w.vBytes(t.m_ucMAC, sizeof t.m_ucMAC);
            w.vBytes(t.m_ucIPAddress, sizeof t.m_ucIPAddress);
            w.vInt32(t.m_lChannel);
            w.vInt32(t.m_lSource);
        }
    }
}
