#include "devices/remotes/PXRPresetRecallItemData.h"

#include "foundation/XPArchive.h"

void CPXRPresetRecallItemData::vSerializeBody(CXPArchive& ar)
{
    int32_t lVersion = 2;
    if (!ar.bXfer(lVersion) || (lVersion != 1 && lVersion != 2))
        return;
    vSerializePresetTargetList(m_vecTargets, ar, lVersion == 2);
}
