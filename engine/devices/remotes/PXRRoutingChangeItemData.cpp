#include "devices/remotes/PXRRoutingChangeItemData.h"

#include "foundation/XPArchive.h"

void CPXRRoutingChangeItemData::vSerializeBody(CXPArchive& ar)
{
    int32_t lVersion = 2;
    if (!ar.bXfer(lVersion) || (lVersion != 1 && lVersion != 2))
        return;
    vSerializeTargetList(m_vecTargets, ar, WORD_ORDER, lVersion == 2 ? 6 : 4);
}
