/*
 * Archives, sizes and encodes the state list of a GF-series page for CPXRItemData.
 */
#include "devices/remotes/PXRGFSeriesSourceSelectItemData.h"

#include "devices/remotes/HB6ItemData.h"
#include "model/ByteWriter.h"

#include "foundation/XPArchive.h"

void CPXRGFSeriesSourceSelectItemData::vSerializeBody(CXPArchive& ar)
{
    static constexpr CRemoteParamTarget::WordOrder s_aPXRGFOrder = {1, 2, 3, 4, 0, 5};
    int32_t lVersion = 1;
    if (!ar.bXfer(lVersion) || lVersion != 1)
        return;
    vSerializeSourceStateList(m_vecStates, ar, s_aPXRGFOrder);
}

int64_t CPXRGFSeriesSourceSelectItemData::llGetBodySize() const
{
    // The 5 must match the one in vEncodeBody, as nEncode answers 0 when the written length
    // differs from this size.
    return llHB6StatesSize(m_vecStates, 5);
}

void CPXRGFSeriesSourceSelectItemData::vEncodeBody(CByteWriter& w) const
{
    vPutHB6States(w, m_vecStates, 5);
}
