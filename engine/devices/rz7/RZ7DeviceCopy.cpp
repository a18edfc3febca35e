// Copies into an RZ7 device: from another RZ7 device when it joins a device or channel link (the
// link's flags keep parts out), and from one channel to another within the current settings (the
// routing wizard's link groups, a module's linked outputs). The copy is made in the current
// settings, which the unit then receives as whole blocks. Also the device's information text.

#include "devices/rz7/RZ7Device.h"

#include "core/Core.h"
#include "devices/common/InOutObjectSet.h"
#include "devices/common/LinkCopyParts.h"
#include "devices/common/ModuleOutputAssignment.h"
#include "devices/common/PanelMessages.h"
#include "devices/common/UnitInfoText.h"
#include "devices/rz7/RZ7DeviceSync.h"
#include "devices/rz7/RZ7Panel.h"
#include "foundation/ByteOrder.h"

#include <cstring>
#include <mutex>
#include <string>

namespace
{
using RZ7Objects = CInOutObjectSet<CRZ7ProcObjSet>;

// The family's own objects beside the shared ones: an input's dynamic-EQ bands, an output's second
// gain and the network cross-points feeding it.
void vCopyRZ7Input(CRZ7ProcObjSet& d, uint32_t ulTo, const CRZ7ProcObjSet& s, uint32_t ulFrom,
                   uint32_t ulParts)
{
    RZ7Objects::vCopyInputParts(d, ulTo, s, ulFrom, ulParts);
    if (ulParts & LINK_PART_DEQ)
        for (uint32_t b = 0; b < RZ7_DEQ_BANDS; ++b)
            d.m_cInputDEQ[ulTo * RZ7_DEQ_BANDS + b] = s.m_cInputDEQ[ulFrom * RZ7_DEQ_BANDS + b];
}

void vCopyRZ7Output(CRZ7ProcObjSet& d, uint32_t ulTo, const CRZ7ProcObjSet& s, uint32_t ulFrom,
                    uint32_t ulParts)
{
    RZ7Objects::vCopyOutputParts(d, ulTo, s, ulFrom, ulParts);
    if (ulParts & LINK_PART_GAIN)
        d.m_cOutputEQGain[ulTo] = s.m_cOutputEQGain[ulFrom];
    if (ulParts & LINK_PART_MATRIX)
        for (uint32_t k = 0; k < RZ7_NUM_NETWORK_CHANNELS; ++k)
            d.m_cNetworkMatrixGain[k * RZ7_NUM_OUTPUTS + ulTo] =
                s.m_cNetworkMatrixGain[k * RZ7_NUM_OUTPUTS + ulFrom];
}

} // namespace

void CRZ7Device::vRedrawCurvesAndPanel()
{
    vRebuildPanelCurves();
    vMessagePanel(UIMSG_REDRAW_PANEL_ALL);
}

void CRZ7Device::vCopyChannelSettings(uint32_t ulFrom, uint32_t ulTo)
{
    if (ulFrom >= RZ7_NUM_CHANNELS || ulTo >= RZ7_NUM_CHANNELS)
        return;
    const bool bInput = ulFrom < RZ7_NUM_INPUTS;
    if (bInput != (ulTo < RZ7_NUM_INPUTS))
        return; // only within one side
    CRZ7ProcObjSet& c = m_cCurrentProcObjs;
    c.m_cChannelMeter[ulTo] = c.m_cChannelMeter[ulFrom];
    if (bInput)
        vCopyRZ7Input(c, ulTo, c, ulFrom, RZ7Objects::PARTS_CHANNEL | LINK_PART_DEQ);
    else
    {
        vCopyRZ7Output(c, ulTo - RZ7_NUM_INPUTS, c, ulFrom - RZ7_NUM_INPUTS, RZ7Objects::PARTS_CHANNEL);
        c.vFitLimiterThresholds();
    }
}

void CRZ7Device::vCopySettingsFromDevice(CDevice* pSource, uint32_t ulFlags)
{
    auto* pcSource = dynamic_cast<CRZ7Device*>(pSource);
    if (!pcSource || pcSource == this)
        return;
    const CRZ7ProcObjSet& S = pcSource->m_cCurrentProcObjs;
    const RZ7DeviceMemoryInfo& R = pcSource->m_cCurrentMemInfo;
    const uint32_t ulIn = ulLinkInputParts(ulFlags), ulOut = ulLinkOutputParts(ulFlags);
    {
        std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
        CRZ7ProcObjSet& T = m_cCurrentProcObjs;
        for (uint32_t i = 0; i < RZ7_NUM_INPUTS; ++i)
            vCopyRZ7Input(T, i, S, i, ulIn);
        for (uint32_t o = 0; o < RZ7_NUM_OUTPUTS; ++o)
            vCopyRZ7Output(T, o, S, o, ulOut);
        T.vFitLimiterThresholds();
        m_abEQBypassed = pcSource->m_abEQBypassed;
        m_aulEQBypassMask = pcSource->m_aulEQBypassMask;
        // The record, keeping this unit's sample rate, routing mode and reserved bytes.
        m_cCurrentMemInfo.vCopyDeviceFields(R);
        m_pcSync->vQueueImage(0);
    }
    m_cDeviceInfo.ucActivePreset = 0;
    vForgetUndoSteps();
    vRedrawCurvesAndPanel();
}

void CRZ7Device::vCopyChannelFromDevice(CDevice* pSource, uint32_t ulSourceChannel, uint32_t ulTargetChannel,
                                        uint32_t ulFlags)
{
    auto* pcSource = dynamic_cast<CRZ7Device*>(pSource);
    if (!pcSource || ulSourceChannel >= RZ7_NUM_CHANNELS || ulTargetChannel >= RZ7_NUM_CHANNELS)
        return;
    const bool bInput = ulSourceChannel < RZ7_NUM_INPUTS;
    if (bInput != (ulTargetChannel < RZ7_NUM_INPUTS))
        return; // the linking panel links only channels of one side
    {
        std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
        const CRZ7ProcObjSet& S = pcSource->m_cCurrentProcObjs;
        CRZ7ProcObjSet& T = m_cCurrentProcObjs;
        if (bInput)
            vCopyRZ7Input(T, ulTargetChannel, S, ulSourceChannel, ulLinkInputParts(ulFlags));
        else
            vCopyRZ7Output(T, ulTargetChannel - RZ7_NUM_INPUTS, S, ulSourceChannel - RZ7_NUM_INPUTS,
                           ulLinkOutputParts(ulFlags) & ~LINK_PART_MATRIX);
        T.vFitLimiterThresholds();
        m_abEQBypassed[ulTargetChannel] = pcSource->m_abEQBypassed[ulSourceChannel];
        m_aulEQBypassMask[ulTargetChannel] = pcSource->m_aulEQBypassMask[ulSourceChannel];
        // The one block that holds the channel: inputs 1-4, 5-8, outputs 1-4, 5-8.
        const int32_t lBlock = bInput ? static_cast<int32_t>(ulTargetChannel / 4)
                                      : 5 + static_cast<int32_t>((ulTargetChannel - RZ7_NUM_INPUTS) / 4);
        if (CCommsMessage* p = m_pcSync->pcBuildSectionMessage(0, lBlock))
            vAddCommsMessage(p);
    }
    vRedrawCurvesAndPanel();
}

bool CRZ7Device::bCanAssignModuleChannels(const int32_t alAssignment[6])
{
    return bModuleOutputsUnlinked(alAssignment, m_cCurrentMemInfo.aucLinkMask + RZ7_NUM_INPUTS,
                                  RZ7_NUM_OUTPUTS);
}

bool CRZ7Device::bConfirmModuleLoad(const int32_t alAssignment[6])
{
    return bConfirmModuleOutputs(alAssignment, m_cCurrentMemInfo.aucLinkMask + RZ7_NUM_INPUTS,
                                 RZ7_NUM_OUTPUTS);
}

CXPString CRZ7Device::strGetDeviceInfoText() const
{
    // The serial number is the status record's last word, least significant byte first.
    const uint32_t ulSerial = ulGet32(m_aucStatus128.data() + m_aucStatus128.size() - 4);
    std::string s = strSerialNumberLine(ulSerial);
    if (s.empty())
        s = "\n";
    s += strUnitInfoLines(m_cDeviceInfo.aucMAC, m_cDeviceInfo.ulSampleRate, m_cDeviceInfo.ulFirmwareVersion);
    s += "Message Error Count : " + std::to_string(m_ulMessageErrorCount) + "\n";
    return CXPString(s);
}
