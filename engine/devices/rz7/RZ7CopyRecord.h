#pragma once
// What the core's RZ7 copy buffer holds (CCore::m_cRZ7Copy.pcRecord): the copied channel of each side
// and a snapshot of the source device's current settings and memory record. The buffer's state says which
// kind of copy it is (1 device, 2 output channel, 3 input channel).

#include "devices/rz7/RZ7DeviceMemoryInfo.h"
#include "devices/rz7/RZ7ProcObjSet.h"

#include <cstdint>

inline constexpr int32_t RZ7_COPY_EMPTY = 0;
inline constexpr int32_t RZ7_COPY_DEVICE = 1;
inline constexpr int32_t RZ7_COPY_OUTPUT_CHANNEL = 2;
inline constexpr int32_t RZ7_COPY_INPUT_CHANNEL = 3;

struct RZ7CopyRecord
{
    int32_t lOutputChannel = 8; // 8-15
    int32_t lInputChannel = 0;  // 0-7
    CRZ7ProcObjSet cSettings;
    RZ7DeviceMemoryInfo sMemoryInfo;
};
