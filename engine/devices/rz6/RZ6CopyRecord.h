#pragma once
// What the core's RZ6 copy buffer holds (CCore::m_cRZ6Copy.pcRecord): the model copied from, the
// copied channel of each side and a snapshot of a settings set with its memory record. The buffer's
// state says which kind of copy it is.

#include "devices/rz6/RZ6DeviceMemoryInfo.h"
#include "devices/rz6/RZ6ProcObjSet.h"

#include <cstdint>

inline constexpr int32_t RZ6_COPY_EMPTY = 0;
inline constexpr int32_t RZ6_COPY_DEVICE = 1;
inline constexpr int32_t RZ6_COPY_OUTPUT_CHANNEL = 2;
inline constexpr int32_t RZ6_COPY_INPUT_CHANNEL = 3;

struct RZ6CopyRecord
{
    int32_t lModel = 0;
    int32_t lOutputChannel = 4; // 4-11
    int32_t lInputChannel = 0;  // 0-3
    CRZ6ProcObjSet cSettings;
    RZ6DeviceMemoryInfo sMemoryInfo;
};
