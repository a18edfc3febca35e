// libs: vantor_j9 vantor_model vantor_core
// Arbitrary bytes as the archive of one J9 record; the first byte picks it (settings image, memory
// record, device information, a whole device's part of the system file). A load that fails leaves
// the record exactly as it was; one that succeeds stores and reloads to the same bytes.

#include "FuzzRecordRoundTrip.h"

#include "devices/j9/J9Device.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace
{
// A device's part is read past its base record; what it loaded must save and open again whole (a
// load that failed part way is not a file we wrote, and is not checked further).
void vJ9DevicePart(const uint8_t* data, size_t size)
{
    auto pcLoaded = std::make_unique<CJ9Device>(nullptr, 226, 1, CXPString("fuzz"));
    CXPArchive ar(data, static_cast<int>(size));
    pcLoaded->vSerialize(ar);
    if (!ar.bIsGood())
        return;
    const std::vector<uint8_t> stored = fuzzrecord::vecStore([&](CXPArchive& a) { pcLoaded->vSerialize(a); });
    auto pcFresh = std::make_unique<CJ9Device>(nullptr, 226, 1, CXPString("fuzz"));
    CXPArchive again(stored.data(), static_cast<int>(stored.size()));
    pcFresh->vSerialize(again);
    if (!again.bIsGood() || fuzzrecord::vecStore([&](CXPArchive& a) { pcFresh->vSerialize(a); }) != stored)
        __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace fuzzrecord;
    return iRunPicked(
        data, size,
        {vRecord<CJ9ProcObjSet>, vRecord<J9DeviceMemoryInfo>, vRecord<J9DeviceInfo>, vJ9DevicePart});
}
