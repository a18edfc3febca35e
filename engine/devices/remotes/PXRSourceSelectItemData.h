#pragma once
// Selects one of several states, each enabling its sources on the outputs. Records keep the words
// in the order 2, 3, 4, 1, 5, 6; those of the first version hold words 2, 3, 4, 1 and 5.

#include "devices/remotes/PXRItemData.h"
#include "model/RemoteParamTarget.h"
#include "model/RemoteSourceState.h"

#include <vector>

class CPXRSourceSelectItemData : public CPXRItemData
{
public:
    using CPXRItemData::CPXRItemData;

    int32_t nGetType() const override { return PXR_ITEM_SOURCE_SELECT; }
    // Only the outputs are examined.
    bool bIsResolved() const override { return bAllTargetsHaveMAC(m_vecOutputs); }
    bool bTargetsPresent(const CWallRemoteTargetPresence& c) const override
    {
        return c.bOutputsThere(m_vecOutputs);
    }
    // The outputs and the targets of every state.
    void vResolveDeviceMAC(int32_t lDeviceId, const uint8_t* ucMAC) override;
    bool bReplaceMAC(const uint8_t* ucOld, const uint8_t* ucNew) override;
    void vSetTargetDeviceType(int32_t lDeviceId, const uint8_t* ucMAC, int32_t lModelType) override;

    std::vector<CRemoteParamTarget> m_vecOutputs;
    std::vector<CRemoteSourceState> m_vecStates;

protected:
    // Version 2 (written): outputs, then the states with their targets.
    void vSerializeBody(CXPArchive& ar) override;
    int64_t llGetBodySize() const override;
    void vEncodeBody(CByteWriter& w) const override;
};
