/*
 * Moves one named list of channel targets through an archive, with a single routine for both
 * directions; only the name needs a branch, because writing and reading text are separate calls.
 */
#include "devices/remotes/KVXChannelSourceData.h"

#include "foundation/XPArchive.h"
#include "model/RemoteRecordList.h"

void CKVXChannelSourceData::vSerialize(CXPArchive& ar)
{
    int32_t lVersion = 1;
    if (!ar.bXfer(lVersion) || lVersion != 1)
        return;
    if (ar.bIsStoring())
        vArchiveWriteString(ar, m_strName);
    else
        vArchiveReadString(ar, m_strName);
    // A channel target takes at least its version word.
    vSerializeRemoteRecordList(m_vecTargets, ar, 4,
                               [](CKVXChannelTarget& t, CXPArchive& a) { t.vSerialize(a); });
}
