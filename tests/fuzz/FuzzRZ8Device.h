#pragma once
// A fresh RZ8 device to read a fuzzed device's record into (FuzzSystemRoundTrip.h). The memory
// versions of the name records are the unit's: a system file's are read and dropped, so the fresh
// device holds the fuzzed device's own, as the same unit would.

#include "devices/rz8/RZ8Device.h"

#include <memory>

inline std::unique_ptr<CRZ8Device> pcFreshRZ8Device(const CRZ8Device& d)
{
    auto pc = std::make_unique<CRZ8Device>(nullptr, d.m_ulModelId, 1, CXPString("fresh"));
    pc->m_sCurrentPresetInfo.ulMemVersion = d.m_sCurrentPresetInfo.ulMemVersion;
    for (uint32_t p = 0; p < RZ8_PRESET_SLOTS; ++p)
        pc->m_sPresetInfo[p].ulMemVersion = d.m_sPresetInfo[p].ulMemVersion;
    return pc;
}
