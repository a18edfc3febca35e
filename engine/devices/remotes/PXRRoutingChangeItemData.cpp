/*
 * Archives the mute targets and encodes them with five words each, whichever record version they
 * came from.
 */
#include "devices/remotes/PXRRoutingChangeItemData.h"

#include "devices/remotes/HB6ItemData.h"
#include "model/ByteWriter.h"

#include "foundation/XPArchive.h"

void CPXRRoutingChangeItemData::vSerializeBody(CXPArchive& ar)
{
    int32_t lVersion = 2;
    if (!ar.bXfer(lVersion) || (lVersion != 1 && lVersion != 2))
        return;
    vSerializeTargetList(m_vecTargets, ar, WORD_ORDER, lVersion == 2 ? 6 : 4);
}

int64_t CPXRRoutingChangeItemData::llGetBodySize() const
{
    // The 5 must equal the one in vEncodeBody, or size and bytes disagree.
    return llHB6ParamTargetsSize(m_vecTargets, 5);
}

void CPXRRoutingChangeItemData::vEncodeBody(CByteWriter& w) const
{
    vPutHB6ParamTargets(w, m_vecTargets, 5);
}
