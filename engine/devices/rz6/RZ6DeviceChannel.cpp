// Channel frames of the RZ6 device: decoded by the family's decoder with the link's lock only
// (RZ6ChannelFrameDecoder), tried whole on copies of the objects they name, then applied under the
// core's lock as changes reported by the unit (links and peers follow, nothing is sent back).

#include "devices/rz6/RZ6Device.h"

#include "core/Core.h"
#include "devices/common/ExecuteThroughCore.h"
#include "devices/common/MatchedRequestKeep.h"
#include "devices/rz6/RZ6ChannelFrameDecoder.h"
#include "devices/rz6/RZ6ParameterTable.h"
#include "foundation/PlatformServices.h"

#include <cstdio>
#include <vector>

std::shared_ptr<const CChannelFrameDecoder> CRZ6Device::pcMakeChannelFrameDecoder()
{
    return std::make_shared<const CRZ6ChannelFrameDecoder>(m_ulDeviceId, ulGetNumInputs(), ulGetNumChannels(),
                                                           ulGetMaxChannels());
}

bool CRZ6Device::bApplyPreparedChannelFrame(CPreparedChannelFrame& cPrepared)
{
    // Only this family's decoder prepares this device's frames.
    auto* pcFrame = dynamic_cast<CRZ6ChannelFrameDecoder::CFrame*>(&cPrepared);
    if (!pcFrame)
        return false;
    CRZ6ChannelFrameDecoder::CFrame& f = *pcFrame;
    f.vWriteLines();
    if (f.m_bAck)
        return true;
    if (!f.m_bChannel)
        return false;

    // Every value tried on copies first: one the objects cannot hold refuses the whole frame, and
    // the channel keeps the last good settings.
    const bool bApplied = f.m_cBatch.bApplyIfValidWithFlags(
        [this](const std::vector<CParamValue>& vecValues) { return bAllTakenByCopies(vecValues); },
        [this, &f](const CParamValue& v, CExecuteFlags cFlags)
        {
            // A record does not mark the preset modified, and its matrix keeps the routing mode
            // (whatever the wizard's own flag was, it is put back after).
            const bool bWasApplying = m_bApplyingSettings;
            const bool bWasDialogOpen = m_bDialogOpen;
            if (f.m_bRecord)
                m_bApplyingSettings = true;
            if (f.m_bRecord && v.m_cParamRef.ulObj == CRZ6ParameterTable::OBJ_MATRIX)
                m_bDialogOpen = true;
            familycore::vExecuteThroughCore(*this, v, cFlags);
            m_bDialogOpen = bWasDialogOpen;
            m_bApplyingSettings = bWasApplying;
        });
    if (!bApplied)
        std::printf("RZ6 channel %d object %d report refused: values out of range\n", f.m_lChannel,
                    f.m_lObject);
    if (!f.m_bRecord)
    {
        // The unit's own report of a value changed on its side, whatever its header: no answer to a
        // change of ours waiting for its acknowledgement.
        bKeepRequestPastUnitReport(*this);
        return false;
    }
    // A whole record answers its request and counts a section of the load, even when refused.
    vIncrementLoadProgress();
    return true;
}

void CRZ6Device::vIncrementLoadProgress()
{
    // Only a read counts its records; the base ends it, and has the panel draw what the unit holds.
    if (!m_bBulkLoad)
        return;
    CDevice::vIncrementLoadProgress();
}
