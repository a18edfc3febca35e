#pragma once
// What the core's J9 copy buffer holds (CCore::m_cJ9Copy, its state 1 a device, 2 an input channel,
// 3 an output channel): the copied channels and the current settings and record at copy time.

#include "devices/j9/J9DeviceMemoryInfo.h"
#include "devices/j9/J9ProcObjSet.h"

#include <cstdint>

struct J9CopyRecord
{
    uint32_t ulOutputChannel = 0;
    uint32_t ulInputChannel = 0;
    CJ9ProcObjSet cSettings;
    J9DeviceMemoryInfo sRecord;
};

inline constexpr int32_t J9_COPY_DEVICE = 1;
inline constexpr int32_t J9_COPY_INPUT = 2;
inline constexpr int32_t J9_COPY_OUTPUT = 3;
