/*
 * Archives the states of a source-select item and runs the target-list helpers over the targets of
 * each state. A state is stored as its name followed by its target list, so the list serializer
 * for targets is nested inside the one for states.
 */
#include "model/RemoteSourceState.h"

#include "foundation/XPArchive.h"
#include "model/RemoteRecordList.h"

// The count is tested against 8 bytes per state before a load begins: with 20 bytes left a count
// of 3 needs 24 and fails the archive, while 2 goes on to be read. The word order is captured by
// reference, which holds because the records are done before this returns.
void vSerializeSourceStateList(std::vector<CRemoteSourceState>& vec, CXPArchive& ar,
                               const CRemoteParamTarget::WordOrder& aOrder, size_t nWords)
{
    // A state takes at least its name length and target count.
    vSerializeRemoteRecordList(vec, ar, 8,
                               [&aOrder, nWords](CRemoteSourceState& s, CXPArchive& a)
                               {
                                   if (a.bIsStoring())
                                       vArchiveWriteString(a, s.m_strName);
                                   else
                                       vArchiveReadString(a, s.m_strName);
                                   vSerializeTargetList(s.m_vecTargets, a, aOrder, nWords);
                               });
}

bool bAllStateTargetsHaveMAC(const std::vector<CRemoteSourceState>& vec)
{
    for (const CRemoteSourceState& s : vec)
        if (!bAllTargetsHaveMAC(s.m_vecTargets))
            return false;
    return true;
}

void vResolveStatesMAC(std::vector<CRemoteSourceState>& vec, int32_t lDeviceId, const uint8_t* ucMAC)
{
    for (CRemoteSourceState& s : vec)
        vResolveTargetsMAC(s.m_vecTargets, lDeviceId, ucMAC);
}

bool bReplaceStatesMAC(std::vector<CRemoteSourceState>& vec, const uint8_t* ucOld, const uint8_t* ucNew)
{
    bool bChanged = false;
    // The call stands left of the || so that it runs for every state. With bChanged first, states
    // after the first match would keep the old MAC.
    for (CRemoteSourceState& s : vec)
        bChanged = bReplaceTargetsMAC(s.m_vecTargets, ucOld, ucNew) || bChanged;
    return bChanged;
}

void vSetStatesDeviceType(std::vector<CRemoteSourceState>& vec, const uint8_t* ucMAC, int32_t lModelType)
{
    for (CRemoteSourceState& s : vec)
        vSetTargetsDeviceType(s.m_vecTargets, ucMAC, lModelType);
}
