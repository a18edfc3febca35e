#pragma once
// What the core's K37 copy buffer holds (CCore::m_cK37Copy.pcRecord): the copied channel of each
// side and a snapshot of the source device's current settings and memory record. The buffer's
// state says which kind of copy it is (1 device, 2 output channel, 3 input channel).

#include "devices/k37/K37DeviceMemoryInfo.h"
#include "devices/k37/K37ProcObjSet.h"

#include <cstdint>

inline constexpr int32_t K37_COPY_EMPTY = 0;
inline constexpr int32_t K37_COPY_DEVICE = 1;
inline constexpr int32_t K37_COPY_OUTPUT_CHANNEL = 2;
inline constexpr int32_t K37_COPY_INPUT_CHANNEL = 3;

struct K37CopyRecord
{
    int32_t lOutputChannel = 4; // 4-11
    int32_t lInputChannel = 0;  // 0-3
    CK37ProcObjSet cSettings;
    K37DeviceMemoryInfo sMemoryInfo;
};
