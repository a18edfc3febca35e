#pragma once
// A button-remote item acting on one list of DSP parameter targets (the gain and routing items),
// whose records keep the words in the order 2, 3, 4, 5, 1, 6; the records of their first versions
// hold words 2 to 5 only. Its targets learn the model type of their devices.

#include "devices/remotes/PXRItemData.h"
#include "devices/remotes/WallRemoteParamTargets.h"

class CPXRParamTargetsItemData : public TWallRemoteParamTargets<CPXRItemData>
{
public:
    using TWallRemoteParamTargets<CPXRItemData>::TWallRemoteParamTargets;

    static constexpr CRemoteParamTarget::WordOrder WORD_ORDER = {1, 2, 3, 4, 0, 5};

    void vSetTargetDeviceType(int32_t, const uint8_t* ucMAC, int32_t lModelType) override
    {
        vSetTargetsDeviceType(m_vecTargets, ucMAC, lModelType);
    }
};
