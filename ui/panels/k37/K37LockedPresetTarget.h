#pragma once
// The K37 family's copies as the locked preset options window sees them: eight PEQ bands per
// output; output k's channel is 4 + k; its link mask is entry 4 + k of the record's link bytes.

#include "devices/common/InOutLockedPresetTarget.h"
#include "devices/k37/K37Device.h"

#include <algorithm>

class CK37LockedPresetTarget final : public CInOutLockedPresetTarget<CK37ProcObjSet>
{
public:
    // None of the three is owned; the copies outlive the window.
    CK37LockedPresetTarget(CK37Device* pDevice, CK37ProcObjSet* pProcObjs, K37DeviceMemoryInfo* pMemInfo)
        : CInOutLockedPresetTarget(*pProcObjs, pMemInfo ? pMemInfo->ucLinks + K37_NUM_INPUTS : nullptr,
                                   pDevice ? std::min(pDevice->ulGetNumOutputs(), K37_NUM_OUTPUTS) : 0,
                                   K37_NUM_INPUTS)
    {
    }
};
