#pragma once
// Selects one of several states, each enabling its sources on the outputs.

#include "devices/remotes/HB6ItemData.h"
#include "model/RemoteParamTarget.h"
#include "model/RemoteSourceState.h"

class CHB6SourceSelectItemData : public CHB6ItemData
{
public:
    CHB6SourceSelectItemData(const std::string& strName, uint32_t ulColour) : CHB6ItemData(strName, ulColour)
    {
    }

    int32_t nGetType() const override { return HB6_PANE_SOURCE_SELECT; }
    // Only the outputs are examined.
    bool bIsResolved() const override { return bAllTargetsHaveMAC(m_vecOutputs); }
    bool bTargetsPresent(const CWallRemoteTargetPresence& c) const override
    {
        return c.bOutputsThere(m_vecOutputs);
    }
    void vResolveDeviceMAC(int32_t lDeviceId, const uint8_t* ucMAC) override;
    bool bReplaceMAC(const uint8_t* ucOld, const uint8_t* ucNew) override;

    std::vector<CRemoteParamTarget> m_vecOutputs;
    std::vector<CRemoteSourceState> m_vecStates;

protected:
    // Version 2 (written): outputs, then the states, each target with its words in order. Version
    // 1 stores the words of every target in the order 2, 3, 4, 1, 5, 6.
    void vSerializeBody(CXPArchive& ar) override;
    // Outputs and sources go in the 22-byte form (words 1 to 4).
    int64_t llGetBodySize() const override
    {
        return llHB6ParamTargetsSize(m_vecOutputs, 4) + llHB6StatesSize(m_vecStates, 4);
    }
    void vEncodeBody(CByteWriter& w) const override;
};
