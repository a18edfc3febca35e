// Channel frames and current-settings sections of the RZ7 device: decoded from the bytes alone (the
// family base's channel-frame decoder with the RZ7's layout, CRZ7CurrentSection), tried whole on
// copies of the objects they name, then applied under the core's lock as changes the unit reported
// (links and peers follow, nothing is sent back).

#include "devices/rz7/RZ7Device.h"

#include "core/Core.h"
#include "devices/common/ExecuteThroughCore.h"
#include "devices/common/MatchedRequestKeep.h"
#include "devices/common/InOutChannelFrameDecoder.h"
#include "devices/rz7/RZ7ParameterTable.h"

#include <cstdio>
#include <vector>

namespace
{
// Where the parts of the RZ7's channel reports lie.
CInOutChannelFrameDecoder::Layout cRZ7ReportLayout(bool bLettered)
{
    CInOutChannelFrameDecoder::Layout L;
    L.pszFamily = "RZ7";
    L.ulInputRecordSize = 304;
    L.ulOutputRecordSize = 520;
    L.ulInputBands = RZ7_INPUT_PEQ_BANDS;
    L.ulOutputBands = RZ7_OUTPUT_PEQ_BANDS;
    L.ulDEQBands = RZ7_DEQ_BANDS;
    L.ulInPEQAt = 128;
    L.ulInHPFAt = 288;
    L.ulInDelayAt = 300;
    L.ulMatrixInputs = RZ7_NUM_INPUTS;
    L.ulOutDelayAt = 516;
    L.lHeadroom = RZ7_DYNAMICS_OFFSET;
    L.lLowHeadroom = RZ7_LETTERED_LIMITER_OFFSET;
    L.ulLowHeadroomOutputs = bLettered ? RZ7_LETTERED_SMALL_OFFSET_OUTPUTS : 0;
    return L;
}
} // namespace

std::shared_ptr<const CChannelFrameDecoder> CRZ7Device::pcMakeChannelFrameDecoder()
{
    // Every RZ7 has sixteen channel numbers, whatever inputs its model has.
    return std::make_shared<const CInOutChannelFrameDecoder>(cRZ7ReportLayout(bHasLetteredOutputs()),
                                                             m_ulDeviceId, RZ7_NUM_INPUTS, RZ7_NUM_CHANNELS,
                                                             ulGetMaxChannels());
}

bool CRZ7Device::bApplyPreparedChannelFrame(CPreparedChannelFrame& cPrepared)
{
    // Only the family's decoder prepares this device's frames.
    auto* pcFrame = dynamic_cast<CInOutChannelFrameDecoder::CFrame*>(&cPrepared);
    if (!pcFrame)
        return false;
    CInOutChannelFrameDecoder::CFrame& f = *pcFrame;
    f.vWriteLines();
    if (f.m_bAck)
        return true;
    if (!f.m_bChannel)
        return false;
    if (!bApplyReportedValues(f.m_cBatch, false))
        std::printf("RZ7 channel %d object %d report refused: values out of range\n", f.m_lChannel,
                    f.m_lObject);
    // A whole channel's report answers its request; a single one answers nothing, not even a change
    // of ours with its header waiting for its acknowledgement.
    if (!f.m_bRecord)
        bKeepRequestPastUnitReport(*this);
    return f.m_bRecord;
}

bool CRZ7Device::bApplyReportedValues(const CReportedValueBatch& cBatch, bool bSettings)
{
    const bool bWasApplying = m_bApplyingDeviceValues;
    if (bSettings)
        m_bApplyingDeviceValues = true;
    const bool bApplied = cBatch.bApplyIfValidWithFlags(
        [this](const std::vector<CParamValue>& vecValues) { return bAllTakenByCopies(vecValues); },
        [this](const CParamValue& v, CExecuteFlags cFlags)
        {
            // The unit's own cross-points keep the routing wizard's mode.
            const bool bWasDialogOpen = m_bDialogOpen;
            if (v.m_cParamRef.ulObj == CRZ7ParameterTable::OBJ_MATRIX)
                m_bDialogOpen = true;
            familycore::vExecuteThroughCore(*this, v, cFlags);
            m_bDialogOpen = bWasDialogOpen;
        });
    m_bApplyingDeviceValues = bWasApplying;
    return bApplied;
}
