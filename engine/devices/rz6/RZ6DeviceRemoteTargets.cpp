// What an RZ6 device offers the wall remotes (its used presets, channel gains and mutes and matrix
// cross-points, through the family base's in-out targets), the information text of its System
// view and the models whose inputs and outputs have a selectable mode.

#include "devices/rz6/RZ6Device.h"

#include "devices/common/InOutRemoteTargets.h"
#include "devices/common/UnitInfoText.h"

#include <algorithm>
#include <string>

namespace
{

// The model's own counts go in beside the family's fixed ones. The two can differ: a model may
// have fewer inputs, yet output channels are still numbered from RZ6_NUM_INPUTS.
SInOutTargetDevice cRZ6TargetDevice(CRZ6Device& d)
{
    return SInOutTargetDevice{d.m_ucMAC,           static_cast<int32_t>(d.m_ulModelId),
                              d.m_ulDeviceId,      d.ulGetNumInputs(),
                              d.ulGetNumOutputs(), RZ6_NUM_INPUTS,
                              RZ6_NUM_CHANNELS};
}

// Names come from the current settings record at the moment of the call, so a label follows a
// renamed channel or a recalled preset.
std::string strRZ6TargetLabel(CRZ6Device& d, uint32_t ulChannel, uint32_t ulInput, int32_t lObject,
                              const char* pchMatrix, const char* pchInvalid)
{
    return strInOutTargetLabel(
        d.m_strName.sGetString(), cRZ6TargetDevice(d),
        [&d](uint32_t c) { return d.m_cCurrentMemoryInfo.strGetChannelName(c).sGetString(); }, ulChannel,
        ulInput, lObject, pchMatrix, pchInvalid);
}

bool bRZ6ModelIn(int32_t lModel, std::initializer_list<int32_t> lModels)
{
    return std::find(lModels.begin(), lModels.end(), lModel) != lModels.end();
}

} // namespace

void CRZ6Device::vGetPresetList(std::vector<CRemotePresetTarget>& vecList)
{
    vAppendUsedPresetTargets(vecList, cRZ6TargetDevice(*this), m_abPresetUsed.data(), RZ6_NUM_PRESETS);
}

CXPString CRZ6Device::strGetPresetItemText(uint32_t ulPreset)
{
    // The range test must come first, as it guards the table index. A table value other than 1
    // counts as unused, and the name below is read just for a used preset.
    const bool bUsed = ulPreset < RZ6_NUM_PRESETS && m_abPresetUsed[ulPreset] == 1;
    return CXPString(
        strRemotePresetLabel(m_strName.sGetString(), bUsed,
                             bUsed ? m_acPresetMemoryInfo[ulPreset].strGetName().sGetString() : ""));
}

void CRZ6Device::vGetGainTargets(std::vector<CRemoteParamTarget>& vecList, int32_t lSet)
{
    vAppendInOutGainTargets(vecList, cRZ6TargetDevice(*this), lSet);
}

CXPString CRZ6Device::strGetGainItemText(uint32_t ulChannel, uint32_t ulInput, int32_t lObject)
{
    return CXPString(
        strRZ6TargetLabel(*this, ulChannel, ulInput, lObject, " - Matrix Gain from ", "Invalid Gain"));
}

void CRZ6Device::vGetMuteTargets(std::vector<CRemoteParamTarget>& vecList)
{
    // Every channel, then every cross-point: the gains' whole set.
    vAppendInOutGainTargets(vecList, cRZ6TargetDevice(*this), 0);
}

CXPString CRZ6Device::strGetMuteItemText(uint32_t ulChannel, uint32_t ulInput, int32_t lObject)
{
    return CXPString(
        strRZ6TargetLabel(*this, ulChannel, ulInput, lObject, " - Matrix Mute from ", "Invalid Mute"));
}

CXPString CRZ6Device::strGetDeviceInfoText() const
{
    std::string s = strUnitInfoLines(m_cInfo.ucMAC, m_cInfo.ulSampleRate, m_cInfo.ulFirmwareVersion);
    // The serial number is the calibration record's last word, least significant byte first.
    const size_t n = m_acCalInfo.size();
    // Each byte is widened to 32 unsigned bits before its shift; a plain int would push a top byte
    // of 0x80 or more into the sign bit. Last bytes 39 30 00 00 (hex) give 0x3039, serial number
    // 12345.
    const uint32_t ulSerial =
        static_cast<uint32_t>(m_acCalInfo[n - 4]) | (static_cast<uint32_t>(m_acCalInfo[n - 3]) << 8) |
        (static_cast<uint32_t>(m_acCalInfo[n - 2]) << 16) | (static_cast<uint32_t>(m_acCalInfo[n - 1]) << 24);
    s += strSerialNumberLine(ulSerial);
    // The count is the word vHandleStatus kept from a status reply, so it is as old as that reply.
    s += "Message Error Count : " + std::to_string(m_ulStatusWord) + "\n";
    return CXPString(s);
}

bool CRZ6Device::bHasInputModeSelect() const
{
    const int32_t m = static_cast<int32_t>(m_ulModelId);
    // The ranges include both ends: 311 and 318 match, while 319 lies between the two ranges and
    // does not.
    return bRZ6ModelIn(m, {235, 301, 304, 305, 306}) || (m >= 311 && m <= 318) || (m >= 320 && m <= 324);
}

bool CRZ6Device::bHasOutputModeSelect() const
{
    const int32_t m = static_cast<int32_t>(m_ulModelId);
    // The same models as for the inputs, less 306, which has selectable input modes but not output
    // modes. A new model has to be entered in both tests if it has both.
    return bRZ6ModelIn(m, {235, 301, 304, 305}) || (m >= 311 && m <= 318) || (m >= 320 && m <= 324);
}
