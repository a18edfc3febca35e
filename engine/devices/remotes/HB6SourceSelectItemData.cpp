/*
 * Archives the source select pane, spreads device addresses through it and encodes it for the
 * remote, handling the outputs first and the states second.
 */
#include "devices/remotes/HB6SourceSelectItemData.h"

#include "foundation/XPArchive.h"
#include "model/ByteWriter.h"

void CHB6SourceSelectItemData::vSerializeBody(CXPArchive& ar)
{
    // Indices count from 0: the first stored word is word 2, the fourth is word 1.
    static constexpr CRemoteParamTarget::WordOrder s_aFirstVersionOrder = {1, 2, 3, 0, 4, 5};
    int32_t lVersion = 2;
    if (!bXferBodyVersion(ar, lVersion) || (lVersion != 1 && lVersion != 2))
        return;
    const CRemoteParamTarget::WordOrder& aOrder =
        lVersion == 1 ? s_aFirstVersionOrder : CRemoteParamTarget::WORDS_IN_ORDER;
    vSerializeTargetList(m_vecOutputs, ar, aOrder);
    vSerializeSourceStateList(m_vecStates, ar, aOrder);
}

void CHB6SourceSelectItemData::vResolveDeviceMAC(int32_t lDeviceId, const uint8_t* ucMAC)
{
    vResolveTargetsMAC(m_vecOutputs, lDeviceId, ucMAC);
    vResolveStatesMAC(m_vecStates, lDeviceId, ucMAC);
}

bool CHB6SourceSelectItemData::bReplaceMAC(const uint8_t* ucOld, const uint8_t* ucNew)
{
    // Stored first, so that a hit in the outputs cannot short-circuit the replacement in the
    // states.
    const bool bOutputs = bReplaceTargetsMAC(m_vecOutputs, ucOld, ucNew);
    return bReplaceStatesMAC(m_vecStates, ucOld, ucNew) || bOutputs;
}

void CHB6SourceSelectItemData::vEncodeBody(CByteWriter& w) const
{
    vPutHB6ParamTargets(w, m_vecOutputs, 4);
    vPutHB6States(w, m_vecStates, 4);
}
