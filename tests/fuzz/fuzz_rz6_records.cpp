// libs: vantor_rz6 vantor_model vantor_core
// Arbitrary bytes as the archive of one RZ6 record; the first byte picks it (processing-object
// set, memory record, device information, network settings). A load that fails leaves the record
// exactly as it was; one that succeeds stores and reloads to the same bytes. The device forms of
// the fixed records are read from and written to their sizes only.

#include "FuzzRecordRoundTrip.h"

#include "devices/rz6/RZ6DeviceInfo.h"
#include "devices/rz6/RZ6DeviceMemoryInfo.h"
#include "devices/rz6/RZ6NetworkSettings.h"
#include "devices/rz6/RZ6ProcObjSet.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace fuzzrecord;
    return iRunPicked(data, size,
                      {vRecord<CRZ6ProcObjSet>, vFixedRecord<RZ6DeviceMemoryInfo, RZ6_MEMORY_INFO_SIZE>,
                       vFixedRecord<RZ6DeviceInfo, DEVICE_INFO_RECORD_SIZE>,
                       vFixedRecord<RZ6NetworkSettings, RZ6_NETWORK_SETTINGS_SIZE>});
}
