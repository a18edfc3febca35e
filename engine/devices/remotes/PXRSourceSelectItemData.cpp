/*
 * Keeps two lists, outputs and source states, that go through archiving, MAC and device type
 * updates, sizing and encoding together, outputs first. That order is part of the record and of
 * the encoded body.
 */
#include "devices/remotes/PXRSourceSelectItemData.h"

#include "devices/remotes/HB6ItemData.h"
#include "model/ByteWriter.h"

#include "foundation/XPArchive.h"

void CPXRSourceSelectItemData::vSerializeBody(CXPArchive& ar)
{
    // Zero-based word indexes; version 1 stops after five entries, at index 4.
    static constexpr CRemoteParamTarget::WordOrder s_aPXRSourceOrder = {1, 2, 3, 0, 4, 5};
    int32_t lVersion = 2;
    if (!ar.bXfer(lVersion) || (lVersion != 1 && lVersion != 2))
        return;
    const size_t nWords = lVersion == 2 ? 6 : 5;
    vSerializeTargetList(m_vecOutputs, ar, s_aPXRSourceOrder, nWords);
    vSerializeSourceStateList(m_vecStates, ar, s_aPXRSourceOrder, nWords);
}

void CPXRSourceSelectItemData::vResolveDeviceMAC(int32_t lDeviceId, const uint8_t* ucMAC)
{
    vResolveTargetsMAC(m_vecOutputs, lDeviceId, ucMAC);
    vResolveStatesMAC(m_vecStates, lDeviceId, ucMAC);
}

bool CPXRSourceSelectItemData::bReplaceMAC(const uint8_t* ucOld, const uint8_t* ucNew)
{
    const bool bOutputs = bReplaceTargetsMAC(m_vecOutputs, ucOld, ucNew);
    // The states come left of the || so that they are always updated; with bOutputs first, a match
    // in the outputs would skip them and leave the old MAC there.
    return bReplaceStatesMAC(m_vecStates, ucOld, ucNew) || bOutputs;
}

void CPXRSourceSelectItemData::vSetTargetDeviceType(int32_t, const uint8_t* ucMAC, int32_t lModelType)
{
    vSetTargetsDeviceType(m_vecOutputs, ucMAC, lModelType);
    vSetStatesDeviceType(m_vecStates, ucMAC, lModelType);
}

// The outputs and the state targets travel with words 1 to 4.
int64_t CPXRSourceSelectItemData::llGetBodySize() const
{
    return llHB6ParamTargetsSize(m_vecOutputs, 4) + llHB6StatesSize(m_vecStates, 4);
}

void CPXRSourceSelectItemData::vEncodeBody(CByteWriter& w) const
{
    vPutHB6ParamTargets(w, m_vecOutputs, 4);
    vPutHB6States(w, m_vecStates, 4);
}
