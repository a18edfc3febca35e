/*
 * Answers whether a slot is in use by one read on a copy of the control's reference, which itself
 * stays unchanged.
 */
#include "ui/toolkit/PresetSlotQuery.h"

#include "ui/toolkit/BaseControl.h"

bool bIsPresetSlotUsed(const CBaseControl& cControl, int32_t nSlot)
{
    ParamRef r = cControl.cGetParamRef();
    r.ulExData1 = nSlot;
    r.ulExData2 = 1;
    return CBaseControl::cReadValue(r).ulValue == 1;
}
