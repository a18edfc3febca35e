// What a wall remote did to an RZ7 unit, mirrored here: a page change the core relays (135: preset
// recalls, gains, mutes and source selects of this unit's entries, on the family base's relay) and
// the control panel's state records (136 gains, 139 mutes) of the unit's channels and both matrices,
// laid out as the gains table the wall remotes keep (the family base's WallRemoteGains).
// Comms thread; the values go through the core without a message back to the unit.

#include "devices/rz7/RZ7Device.h"

#include "core/Core.h"
#include "devices/common/ExecuteThroughCore.h"
#include "devices/common/RemotePageRelay.h"
#include "devices/common/WallRemoteGains.h"
#include "devices/rz7/RZ7DevicePresets.h"
#include "devices/rz7/RZ7ParameterTable.h"
#include "foundation/ByteOrder.h"

#include <cstdio>
#include <vector>

namespace
{
using RZ7T = CRZ7ParameterTable;

CParamValue cRZ7RemoteValue(CRZ7Device& d, int32_t lChannel, int32_t lObject, bool bMute, int32_t lInput,
                            int32_t lValue)
{
    const bool bMatrix = lObject != RZ7T::OBJ_GAIN;
    CParamValue v(ParamRef{d.m_ulDeviceId, lChannel, lObject, bMute ? 1 : 0, bMatrix ? d.m_ulDeviceId : 0,
                           bMatrix ? lInput : 0});
    if (bMute)
    {
        v.ulValueType = PVT_ONOFF;
        v.ulValue = lValue != 0 ? 1u : 0u;
    }
    else
    {
        v.ulValueType = PVT_LEVEL;
        v.lValue = lValue;
    }
    return v;
}

} // namespace

void CRZ7Device::vHandlePageChange(uint32_t ulLength, const uint8_t* p)
{
    const int32_t lId = m_ulDeviceId;
    CRemotePageRelay::Hooks h;
    h.fnRecallPreset = [this](int32_t lSlot)
    {
        if (lSlot >= 0 && lSlot < static_cast<int32_t>(RZ7_NUM_PRESETS))
            m_pcPresets->vApplyRecall(static_cast<uint32_t>(lSlot));
    };
    h.fnApply = [this, lId](int32_t lPage, int32_t lObject, int32_t lChannel, int32_t lInput, int32_t lValue)
    {
        // A channel of the unit, or a cross-point into one of its outputs from one of its inputs.
        const bool bChannel =
            lObject == RZ7T::OBJ_GAIN && lChannel >= 0 && lChannel < int32_t(RZ7_NUM_CHANNELS);
        const bool bCrossPoint = (lObject == RZ7T::OBJ_MATRIX || lObject == RZ7T::OBJ_NETWORK_MATRIX) &&
                                 lChannel >= int32_t(RZ7_NUM_INPUTS) &&
                                 lChannel < int32_t(RZ7_NUM_CHANNELS) && lInput >= 0 &&
                                 lInput < int32_t(RZ7_NUM_INPUTS);
        if (!bChannel && !bCrossPoint)
            return;
        const char* pszMatrix = lObject == RZ7T::OBJ_MATRIX ? "local" : "network";
        const bool bGain = lPage == CRemotePageRelay::PAGE_GAIN;
        if (bGain && bChannel)
            std::printf("HB_PAGE_TYPE_GAIN DeviceID = %d, gain = %d\n", lId, lValue);
        else if (bGain)
            std::printf("HB_PAGE_TYPE_GAIN DeviceID = %d, %s matrix gain = %d\n", lId, pszMatrix, lValue);
        else if (bChannel)
            std::printf("HB_PAGE_TYPE_ROUTING DeviceID = %d, mute = %d\n", lId, lValue);
        else
            std::printf("%s DeviceID = %d, op=%d, ip=%d, %s matrix mute = %d\n",
                        lPage == CRemotePageRelay::PAGE_ROUTING ? "HB_PAGE_TYPE_ROUTING"
                                                                : "PXR_SOURCE_SELECT_ITEM routing change",
                        lId, lChannel, lInput, pszMatrix, lValue);
        familycore::vExecuteThroughCore(
            *this, cRZ7RemoteValue(*this, lChannel, lObject, !bGain, lInput, lValue), EXECUTE_DEVICE_REPORT);
    };
    h.lSourceObject = RZ7T::OBJ_MATRIX;
    h.lSecondSourceObject = RZ7T::OBJ_NETWORK_MATRIX;
    h.ulSources = RZ7_NUM_INPUTS;
    if (!CRemotePageRelay::bHandle(m_ucMAC, ulLength, p, h))
        std::printf("RZ7 page change refused: too short (%u bytes)\n", ulLength);
}

void CRZ7Device::vHandleControlPanelRequest(int32_t ulMethod, uint32_t ulLength, const uint8_t* p)
{
    wallremote::vApplyState(*this, RZ7T::sWallRemoteGains(), ulMethod, ulLength, p, "RZ7");
}
