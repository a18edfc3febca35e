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

void CHB6GainChangeItemData::vEncodeBody(CByteWriter& w) const
{
    w.vInt32(m_lMinGain);
    w.vInt32(m_lMaxGain);
    w.vInt32(m_lIncrement);
    vPutHB6ParamTargets(w, m_vecTargets, 5);
    w.vInt32(m_lDisplayOffset);
    w.vInt32(m_lFlags);
}
