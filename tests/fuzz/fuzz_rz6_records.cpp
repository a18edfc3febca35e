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
#include <vector>

namespace
{
template <class T, size_t N> void vDeviceForm(const uint8_t* data, size_t size)
{
    if (size < N)
        return;
    T t;
    t.vFromBytes(data);
    std::vector<uint8_t> out(N);
    t.vToBytes(out.data());
    if (!std::equal(out.begin(), out.end(), data))
        __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 20))
        return 0;
    const uint8_t which = data[0];
    ++data;
    --size;
    switch (which % 4)
    {
    case 0:
        fuzzrecord::vRecord<CRZ6ProcObjSet>(data, size);
        break;
    case 1:
        fuzzrecord::vRecord<RZ6DeviceMemoryInfo>(data, size);
        vDeviceForm<RZ6DeviceMemoryInfo, RZ6_MEMORY_INFO_SIZE>(data, size);
        break;
    case 2:
        fuzzrecord::vRecord<RZ6DeviceInfo>(data, size);
        vDeviceForm<RZ6DeviceInfo, DEVICE_INFO_RECORD_SIZE>(data, size);
        break;
    default:
        fuzzrecord::vRecord<RZ6NetworkSettings>(data, size);
        vDeviceForm<RZ6NetworkSettings, RZ6_NETWORK_SETTINGS_SIZE>(data, size);
        break;
    }
    return 0;
}
