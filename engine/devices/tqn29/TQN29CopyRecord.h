#pragma once
// What the core's TQN29 copy buffer holds (CCore::m_cTQN29Copy.pcRecord): the copied output and a
// snapshot of the source device's current settings and memory record (or, while a device is being
// replaced, of one of its presets). The buffer's state says which kind of copy it is.

#include "devices/tqn29/TQN29DeviceMemoryInfo.h"
#include "devices/tqn29/TQN29ProcObjSet.h"

#include <cstdint>

inline constexpr int32_t TQN29_COPY_EMPTY = 0;
inline constexpr int32_t TQN29_COPY_DEVICE = 1;
inline constexpr int32_t TQN29_COPY_OUTPUT_CHANNEL = 2;

struct TQN29CopyRecord
{
    int32_t lChannel = 0; // the copied output, 0-15
    CTQN29ProcObjSet cSettings;
    TQN29DeviceMemoryInfo sMemoryInfo;
};
