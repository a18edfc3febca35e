#pragma once
// A button-remote item acting on one list of DSP parameter targets (the gain and routing items),
// whose records keep the words in the order 2, 3, 4, 5, 1, 6; the records of their first versions
// hold words 2 to 5 only.

#include "devices/remotes/PXRItemData.h"
#include "model/RemoteParamTarget.h"

#include <vector>

class CPXRParamTargetsItemData : public CPXRItemData
{
public:
    using CPXRItemData::CPXRItemData;

    static constexpr CRemoteParamTarget::WordOrder WORD_ORDER = {1, 2, 3, 4, 0, 5};

    bool bIsResolved() const override { return bAllTargetsHaveMAC(m_vecTargets); }
    void vResolveDeviceMAC(int32_t lDeviceId, const uint8_t* ucMAC) override
    {
        vResolveTargetsMAC(m_vecTargets, lDeviceId, ucMAC);
    }
    bool bReplaceMAC(const uint8_t* ucOld, const uint8_t* ucNew) override
    {
        return bReplaceTargetsMAC(m_vecTargets, ucOld, ucNew);
    }
    void vSetTargetDeviceType(int32_t, const uint8_t* ucMAC, int32_t lModelType) override
    {
        vSetTargetsDeviceType(m_vecTargets, ucMAC, lModelType);
    }

    std::vector<CRemoteParamTarget> m_vecTargets;
};
