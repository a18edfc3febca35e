#pragma once
// What the wall-remote editors show of a target: its device and the device's description of the
// gain item the target names. The target's words are read as the five reference words (channel,
// object, method, extra 1, extra 2) followed by the device id.

#include "foundation/XPString.h"

#include <cstdint>

class CCore;
class CDevice;
struct CRemoteParamTarget;

enum ERemoteTargetWord : int32_t
{
    TARGET_WORD_CHANNEL = 0,
    TARGET_WORD_OBJECT = 1,
    TARGET_WORD_METHOD = 2,
    TARGET_WORD_EXDATA1 = 3,
    TARGET_WORD_EXDATA2 = 4,
    TARGET_WORD_DEVICE_ID = 5,
};

// The target's device: by device id while the target's MAC is all zero, else by MAC; null when the
// core knows none.
CDevice* pcFindTargetDevice(const CCore& cCore, const uint8_t* ucMAC, int32_t lDeviceId);
CDevice* pcFindTargetDevice(const CCore& cCore, const CRemoteParamTarget& cTarget);

// The device's gain-item text for the target's method, extra-1 and object words, or
// "Device Unavailable" when its device is unknown.
CXPString strGetGainDescription(const CCore& cCore, const CRemoteParamTarget& cTarget);
