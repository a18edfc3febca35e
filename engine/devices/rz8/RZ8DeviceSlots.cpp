// The small answers of an RZ8 device to the core's virtual operations (constants, members and
// one-line rules), going offline, and the two resets of the current output routing.

#include "devices/rz8/RZ8Device.h"

#include "core/Core.h"
#include "devices/rz8/RZ8Panel.h"
#include "foundation/PlatformServices.h"

namespace
{
// Security is set up on the unit: bit 7 of the first byte of its status flags.
constexpr uint32_t RZ8_SECURITY_ON = 0x80;
// The low seven bits hold the preset number, counted from 1; bit 7 is masked off before the number
// is used.
constexpr uint32_t RZ8_ACTIVE_PRESET_MASK = 0x7F;
constexpr int32_t RZ8_METHOD_ANALOGUE_OUTPUT_SOURCE = 56;
constexpr int32_t RZ8_METHOD_AES_OUTPUT_SOURCE = 58;
} // namespace

CDeviceSettingsBlob* CRZ8Device::pcGetSettingsBlob()
{
    return nullptr; // the family keeps no settings snapshot blob
}

// A blob handed in is ignored, in line with pcGetSettingsBlob, which has none to give.
void CRZ8Device::vApplySettingsBlob(CDeviceSettingsBlob*) {}

bool CRZ8Device::bIsLocked()
{
    // Locked unless the first user profile is the one logged in.
    return (m_cDeviceInfo.m_ulFlags & RZ8_SECURITY_ON) != 0 && m_nActiveSecurityUser != 0;
}

uint32_t CRZ8Device::ulGetPrefixLength()
{
    return m_cDeviceInfo.m_ucPrefixLength;
}

// The result counts from 0: a stored 0x83 masks to 3 and gives 2, while a stored number of 0 gives
// -1.
int32_t CRZ8Device::nGetActivePreset()
{
    return static_cast<int32_t>(m_cDeviceInfo.m_ucActivePresetFlags & RZ8_ACTIVE_PRESET_MASK) - 1;
}

// A request to copy a channel from another device changes nothing here.
void CRZ8Device::vCopyChannelFromDevice(CDevice*, uint32_t, uint32_t, uint32_t) {}

CRemoteFile* CRZ8Device::pcGetRemoteFile()
{
    return &m_cRemoteFile;
}

void CRZ8Device::vGoOffline()
{
    // The base class goes offline first, so the redraw posted at the end comes after the state has
    // changed.
    CDSPDevice::vGoOffline();
    m_ulFireAlarmMute = 0;
    // A panel in its own window shows the device offline.
    if (IRZ8Panel* pcPanel = m_pControlPanel.get(); pcPanel && pcPanel->bIsShown())
        PostUIMessage(pcGetCore(), UIMSG_REDRAW_PANEL_ALL_2,
                      reinterpret_cast<uintptr_t>(pcPanel->pcGetBasePanel()), 0);
}

// ---- Routing resets -----------------------------------------------------------------------------

void CRZ8Device::vExecuteOwnCommand(int32_t lChannel, int32_t lObject, int32_t lMethod, int32_t lExData1,
                                    int32_t lKind, int32_t lValue, CExecuteFlags cFlags)
{
    // The reference always names this device, so callers pass only the channel, object, method and
    // first extra index; the second extra index stays 0.
    CParamValue v(ParamRef{m_ulDeviceId, lChannel, lObject, lMethod, lExData1, 0});
    v.ulValueType = lKind;
    // A level goes into the signed member, which keeps a value such as -1000 negative. Other kinds
    // go into the unsigned member.
    if (lKind == PVT_LEVEL)
        v.lValue = lValue;
    else
        v.ulValue = static_cast<uint32_t>(lValue);
    // The result is dropped, so a caller that loops over outputs carries on whatever a single
    // command returns.
    ulExecuteCommand(v, cFlags);
}

// The GF73 models ignore lVariant, the two OEM models accept 0 or 1, and other models are left as
// they are. Each change runs as a command of its own.
void CRZ8Device::vResetOutputRouting(int32_t lVariant)
{
    const CExecuteFlags cAll{.bSend = true, .bNoRepeatCheck = true, .bLinks = true};
    switch (m_ulModelId)
    {
    case RZ8_MODEL_GF73_OLD:
    case RZ8_MODEL_GF73:
        // The analogue inputs set the loop count, so output i gets a command only if analogue
        // input i exists as well.
        for (uint32_t i = 0; i < ulGetNumAnalogueInputs(); ++i)
        {
            if (i < ulGetNumAnalogueOutputs())
                vExecuteOwnCommand(-1, 0, RZ8_METHOD_ANALOGUE_OUTPUT_SOURCE, int32_t(i), PVT_INTEGER, 2,
                                   cAll);
            if (i < ulGetNumAESOutputs())
                vExecuteOwnCommand(-1, 0, RZ8_METHOD_AES_OUTPUT_SOURCE, int32_t(i), PVT_INTEGER, 1, cAll);
        }
        return;
    case RZ8_MODEL_OEM_A:
    case RZ8_MODEL_OEM_B:
    {
        // An unknown variant is turned away before the first command, so gains and sources can't
        // end up half reset.
        if (lVariant != 0 && lVariant != 1)
            return;
        // Unlike the source commands, the gain commands leave the repeat check on.
        const CExecuteFlags cGain{.bSend = true, .bNoRepeatCheck = false, .bLinks = true};
        // Output channels are numbered after the inputs. Variant 1 sets each output gain to -1000,
        // variant 0 to 0.
        for (uint32_t j = 0; j < ulGetNumOutputs(); ++j)
            vExecuteOwnCommand(int32_t(RZ8_NUM_INPUTS + j), 0, 0, 0, PVT_LEVEL, lVariant == 1 ? -1000 : 0,
                               cGain);
        for (uint32_t i = 0; i < ulGetNumAnalogueOutputs(); ++i)
            vExecuteOwnCommand(-1, 0, RZ8_METHOD_ANALOGUE_OUTPUT_SOURCE, int32_t(i), PVT_INTEGER,
                               lVariant == 1 ? 6 : 2, cAll);
        return;
    }
    default:
        return;
    }
}

// On the GF73 models the map is edited in place and then queued for the unit as one message; the
// OEM models get one command per analogue output instead.
void CRZ8Device::vResetRoutingMap(int32_t lVariant)
{
    switch (m_ulModelId)
    {
    case RZ8_MODEL_GF73_OLD:
    case RZ8_MODEL_GF73:
    {
        const uint32_t ulNetwork = ulGetNumDanteOutputs();
        // One index serves an analogue and an AES output at once, so half the network output count
        // is enough: 6 network outputs give i = 0 to 2.
        if (ulNetwork >= 2)
            for (uint32_t i = 0; i < ulNetwork / 2; ++i)
            {
                // Writes the two halves of one routing entry: method 0 takes the source index i,
                // method 1 the source kind. Nothing is sent from here; the unit learns of it from
                // the map message below.
                auto fnSelect = [&](CSourceSelectObj& c, uint32_t ulKind)
                {
                    for (const auto& [lMethod, ulValue] : {std::pair{0, i}, std::pair{1, ulKind}})
                    {
                        CParamValue v(ParamRef{m_ulDeviceId, -1, 0, lMethod, int32_t(i), 0});
                        v.ulValueType = PVT_INTEGER;
                        v.ulValue = ulValue;
                        c.pcSetParameter(v, false);
                    }
                };
                // The unit's own count and the fixed table size both limit i. AES entries start
                // after all RZ8_ANALOGUE_OUTPUTS analogue ones, however many analogue outputs the
                // unit has.
                if (i < ulGetNumAnalogueOutputs() && i < RZ8_ANALOGUE_OUTPUTS)
                    fnSelect(m_cCurrentOutputRouting.m_acEntries[i], RZ8_SOURCE_ANALOGUE);
                if (i < ulGetNumAESOutputs() && i < RZ8_AES_OUTPUTS)
                    fnSelect(m_cCurrentOutputRouting.m_acEntries[RZ8_ANALOGUE_OUTPUTS + i], RZ8_SOURCE_AES);
            }
        // The whole routing goes to the unit, whatever the network output count.
        vAddCommsMessage(pcBuildChannelMapMessage(0));
        return;
    }
    case RZ8_MODEL_OEM_A:
    case RZ8_MODEL_OEM_B:
    {
        if (lVariant != 0 && lVariant != 1)
            return;
        const CExecuteFlags cAll{.bSend = true, .bNoRepeatCheck = true, .bLinks = true};
        // Gains stay untouched here, and the variants carry other values than in
        // vResetOutputRouting: variant 0 sends 1 here but 2 there.
        for (uint32_t i = 0; i < ulGetNumAnalogueOutputs(); ++i)
            vExecuteOwnCommand(-1, 0, RZ8_METHOD_ANALOGUE_OUTPUT_SOURCE, int32_t(i), PVT_INTEGER,
                               lVariant == 0 ? 1 : 2, cAll);
        return;
    }
    default:
        return;
    }
}
