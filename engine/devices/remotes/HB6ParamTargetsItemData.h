#pragma once
// A pane acting on one list of DSP parameter targets (the gain and routing panes).

#include "devices/remotes/HB6ItemData.h"
#include "model/RemoteParamTarget.h"

class CHB6ParamTargetsItemData : public CHB6ItemData
{
public:
    using CHB6ItemData::CHB6ItemData;

    bool bIsResolved() const override { return bAllTargetsHaveMAC(m_vecTargets); }
    void vResolveDeviceMAC(int32_t lDeviceId, const uint8_t* ucMAC) override
    {
        vResolveTargetsMAC(m_vecTargets, lDeviceId, ucMAC);
    }
    bool bReplaceMAC(const uint8_t* ucOld, const uint8_t* ucNew) override
    {
        return bReplaceTargetsMAC(m_vecTargets, ucOld, ucNew);
    }

    std::vector<CRemoteParamTarget> m_vecTargets;
};
