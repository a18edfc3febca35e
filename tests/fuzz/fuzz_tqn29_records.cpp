// libs: vantor_tqn29 vantor_model vantor_core
// Arbitrary bytes as the archive of one TQN29 record; the first byte picks it (settings image, memory
// record, information record). A load that fails leaves the record exactly as it was; one that
// succeeds stores and reloads to the same bytes. The device forms of the fixed records give back the
// bytes they were read from.

#include "FuzzRecordRoundTrip.h"

#include "devices/tqn29/TQN29DeviceInfo.h"
#include "devices/tqn29/TQN29DeviceMemoryInfo.h"
#include "devices/tqn29/TQN29ProcObjSet.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace fuzzrecord;
    return iRunPicked(data, size,
                      {vRecord<CTQN29ProcObjSet>, vFixedRecord<TQN29DeviceMemoryInfo, TQN29_MEMORY_INFO_SIZE>,
                       vFixedRecord<TQN29DeviceInfo, TQN29_DEVICE_INFO_SIZE>});
}
