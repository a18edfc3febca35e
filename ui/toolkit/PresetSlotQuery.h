#pragma once
// A preset list's slot holds a preset: the slot-used query (ExData1 = the slot, ExData2 = 1) on the
// list's reference answers 1. The preset lists of every family ask it the same way.

#include <cstdint>

class CBaseControl;

bool bIsPresetSlotUsed(const CBaseControl& cControl, int32_t nSlot);
