#pragma once
// What a device of inputs and outputs with a matrix between them offers the wall remotes: its used
// presets, its channel gains and mutes and its matrix cross-points as targets, and the labels the
// wall-remote editors show for them. A target keeps the model type, the object (0 channel,
// 1 cross-point), the channel, the input and the device id in its six words.

#include "model/RemoteParamTarget.h"
#include "model/RemotePresetTarget.h"

#include <cstdint>
#include <string>
#include <vector>

enum : int32_t
{
    REMOTE_TARGET_CHANNEL = 0,
    REMOTE_TARGET_CROSSPOINT = 1,
    REMOTE_TARGET_NETWORK_CROSSPOINT = 12, // an output's gain from a network input
};

// The shape of the device: its MAC, model and id, the inputs and outputs the model has and the
// family's full count of inputs (outputs are numbered from it) and channels.
struct SInOutTargetDevice
{
    const uint8_t* pucMAC = nullptr;
    int32_t lModel = 0;
    int32_t lDeviceId = 0;
    uint32_t ulInputs = 0, ulOutputs = 0;
    uint32_t ulMaxInputs = 0, ulMaxChannels = 0;
    // Network inputs feeding the outputs through a network matrix, and the outputs they feed (none
    // on a device without one).
    uint32_t ulNetworkInputs = 0, ulNetworkOutputs = 0;
};

// For each preset p below ulPresets whose used byte is 1: {MAC, p, device id}.
void vAppendUsedPresetTargets(std::vector<CRemotePresetTarget>& vecList, const SInOutTargetDevice& d,
                              const uint8_t* pucUsed, uint32_t ulPresets);
// Set 0: every channel the model has, then every cross-point (output by output, inputs within), then
// every network cross-point (the same way); 1 output channels; 2 cross-points of both matrices only;
// 3 input channels; other sets nothing.
void vAppendInOutGainTargets(std::vector<CRemoteParamTarget>& vecList, const SInOutTargetDevice& d,
                             int32_t lSet);
// "<device> - <preset name>", or "<device> - Invalid Preset" for an unused or unknown preset.
std::string strRemotePresetLabel(const std::string& strDevice, bool bUsed, const std::string& strPreset);

// "<device> - <channel>" (object 0), "<device> - <channel><pchMatrix><input channel>" (object 1,
// an output and an input), else "<device> - <pchInvalid>". fnName gives a channel's name.
template <class FnName>
std::string strInOutTargetLabel(const std::string& strDevice, const SInOutTargetDevice& d, FnName fnName,
                                uint32_t ulChannel, uint32_t ulInput, int32_t lObject, const char* pchMatrix,
                                const char* pchInvalid)
{
    std::string str = strDevice + " - ";
    if (lObject == REMOTE_TARGET_CHANNEL && ulChannel < d.ulMaxChannels)
        return str + fnName(ulChannel);
    if (lObject == REMOTE_TARGET_CROSSPOINT && ulChannel >= d.ulMaxInputs && ulChannel < d.ulMaxChannels &&
        ulInput < d.ulMaxInputs)
        return str + fnName(ulChannel) + pchMatrix + fnName(ulInput);
    return str + pchInvalid;
}
