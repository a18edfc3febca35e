#include "devices/remotes/PXRGFSeriesSourceSelectItemData.h"

#include "foundation/XPArchive.h"

void CPXRGFSeriesSourceSelectItemData::vSerializeBody(CXPArchive& ar)
{
    static constexpr CRemoteParamTarget::WordOrder s_aPXRGFOrder = {1, 2, 3, 4, 0, 5};
    int32_t lVersion = 1;
    if (!ar.bXfer(lVersion) || lVersion != 1)
        return;
    vSerializeSourceStateList(m_vecStates, ar, s_aPXRGFOrder);
}
