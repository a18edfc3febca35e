// The level summary an RZ8 device hands to the wall remotes after a gain change: every channel's
// gain, the four source gains of every channel and the module gains, read as the panels read them.

#include "devices/rz8/RZ8Device.h"

#include "core/Core.h"
#include "foundation/ByteOrder.h"

#include <vector>

void CRZ8Device::vSendDeviceSummaryToRemotes()
{
    // Nothing is built while no wall remote is there to take the summary.
    CCore* pcCore = m_pCore;
    if (!pcCore || !pcCore->bHasWallRemotes())
        return;
    std::vector<uint8_t> vecTable(RZ8_SUMMARY_WORDS * 4);
    uint8_t* p = vecTable.data();
    const auto vWord = [&p](uint32_t ulValue)
    {
        vPut32(p, ulValue);
        p += 4;
    };
    const auto vLevel = [&](const ParamRef& r) { vWord(uint32_t(cGetParameter(r).lValue)); };
    vWord(uint32_t(m_ulModelId));
    vWord(uint32_t(m_ucMAC[0]) | uint32_t(m_ucMAC[1]) << 8 | uint32_t(m_ucMAC[2]) << 16 |
          uint32_t(m_ucMAC[3]) << 24);
    vWord(uint32_t(m_ucMAC[4]) | uint32_t(m_ucMAC[5]) << 8);
    vWord(RZ8_SUMMARY_WORDS - 4);
    const int32_t lFirstOutput = int32_t(ulGetNumInputSlots());
    for (int32_t c = 0; c < int32_t(RZ8_NUM_INPUTS); ++c)
        vLevel(ParamRef{m_ulDeviceId, c, 0, 0, 0, 0});
    for (int32_t c = 0; c < int32_t(RZ8_NUM_OUTPUTS); ++c)
        vLevel(ParamRef{m_ulDeviceId, lFirstOutput + c, 0, 0, 0, 0});
    for (int32_t c = 0; c < int32_t(RZ8_NUM_CHANNELS); ++c)
        for (int32_t k = 0; k < int32_t(RZ8_SOURCES); ++k)
            vLevel(ParamRef{m_ulDeviceId, c, 1, 0, m_ulDeviceId, k});
    for (int32_t m = 0; m < int32_t(RZ8_MODULE_SLOTS); ++m)
        vLevel(ParamRef{m_ulDeviceId, -2, 0, 0, m, 0});
    pcCore->vNotifyWallRemotes(uint32_t(vecTable.size()), vecTable.data());
}
