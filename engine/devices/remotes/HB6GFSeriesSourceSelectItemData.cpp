/*
 * Archives the pane's states and passes a target's device type on to them, leaving both jobs to
 * shared state-list helpers.
 */
#include "devices/remotes/HB6GFSeriesSourceSelectItemData.h"

#include "foundation/XPArchive.h"
#include "model/ByteWriter.h"

void CHB6GFSeriesSourceSelectItemData::vSerializeBody(CXPArchive& ar)
{
    // Zero-based word indexes; changing them would scatter the words of records already stored.
    static constexpr CRemoteParamTarget::WordOrder s_aOrder = {1, 2, 3, 4, 0, 5};
    int32_t lVersion = 1;
    if (!bXferBodyVersion(ar, lVersion) || lVersion != 1)
        return;
    vSerializeSourceStateList(m_vecStates, ar, s_aOrder);
}

void CHB6GFSeriesSourceSelectItemData::vSetTargetDeviceType(int32_t /*lDeviceId*/, const uint8_t* ucMAC,
                                                            int32_t lModelType)
{
    vSetStatesDeviceType(m_vecStates, ucMAC, lModelType);
}
