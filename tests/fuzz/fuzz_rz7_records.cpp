// libs: vantor_rz7 vantor_model vantor_core
// Arbitrary bytes as the archive of one RZ7 record; the first byte picks it (processing-object set,
// memory record, information record). A load that fails leaves the record exactly as it was; one
// that succeeds stores and reloads to the same bytes. The device forms of the fixed records give
// back the bytes they were read from.

#include "FuzzRecordRoundTrip.h"

#include "devices/rz7/RZ7DeviceInfo.h"
#include "devices/rz7/RZ7DeviceMemoryInfo.h"
#include "devices/rz7/RZ7ProcObjSet.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace fuzzrecord;
    return iRunPicked(data, size,
                      {vRecord<CRZ7ProcObjSet>, vFixedRecord<RZ7DeviceMemoryInfo, RZ7_MEMORY_INFO_SIZE>,
                       vFixedRecord<RZ7DeviceInfo, RZ7_DEVICE_INFO_SIZE>});
}
