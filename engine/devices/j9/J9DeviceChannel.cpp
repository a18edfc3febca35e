// Channel frames of a J9 device: acknowledgements of parameter messages, and the read of one input
// or output channel, which the family's decoder takes apart with the link's lock alone
// (J9ChannelFrameDecoder.h) and which is applied here under the core's lock: checked whole on copies
// of the objects it names first, then value by value through the core with nothing sent back,
// so that links, panels and peers follow as for a user's change.

#include "devices/j9/J9Device.h"

#include "core/Core.h"
#include "devices/common/ExecuteThroughCore.h"
#include "devices/common/ObjectTrialCopies.h"
#include "devices/j9/J9ChannelFrameDecoder.h"

#include <cstdio>
#include <memory>

std::shared_ptr<const CChannelFrameDecoder> CJ9Device::pcMakeChannelFrameDecoder()
{
    return std::make_shared<CJ9ChannelFrameDecoder>(m_ulDeviceId, ulGetNumInputs(), ulGetNumChannels(),
                                                    nGetMaxLimiterThreshold(), nGetMaxCompressorThreshold());
}

bool CJ9Device::bApplyPreparedChannelFrame(CPreparedChannelFrame& cPrepared)
{
    // Only this family's decoder prepares this device's frames.
    auto* pcFrame = dynamic_cast<CJ9ChannelFrameDecoder::CFrame*>(&cPrepared);
    if (!pcFrame)
        return false;
    CJ9ChannelFrameDecoder::CFrame& f = *pcFrame;
    f.vWriteLines();
    if (f.m_bAck)
        return true;
    if (!f.m_bRead)
        return false; // not one of the device's channels, or a record cut short
    const uint32_t n = ulGetNumInputs();
    const auto fnValid = [this, n](const std::vector<CParamValue>& vecValues)
    {
        // Every value tried on copies of the objects it names: the read enters whole or not at all,
        // and a value an object had to bring into range refuses it.
        CObjectTrialCopies cCopies(true);
        for (const CParamValue& v : vecValues)
            if (!cCopies.bTry(m_cCurrentSettings.pcGetObject(v.m_cParamRef, n), v))
                return false;
        return cCopies.bAllValid();
    };
    // The values read back do not mark the active preset modified.
    m_bSuppressPresetModified = true;
    const bool bApplied =
        f.m_cBatch.bApplyIfValidWithFlags(fnValid, [this](const CParamValue& v, CExecuteFlags cFlags)
                                          { familycore::vExecuteThroughCore(*this, v, cFlags); });
    m_bSuppressPresetModified = false;
    if (!bApplied)
    {
        std::printf("J9 channel %d read refused: values out of range\n", f.m_lChannel);
        return true; // the request was answered
    }
    // The read carries no dynamic EQ: the channel's bands go back to their defaults.
    const uint32_t c = uint32_t(f.m_lChannel);
    for (uint32_t b = 0; b < J9_DEQ_BANDS; ++b)
        if (CDEQObj* pcBand = pcGetDynamicEQ(c, b))
            pcBand->vSetDefaults();
    return true;
}
