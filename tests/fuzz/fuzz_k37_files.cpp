// libs: vantor_k37 vantor_model vantor_core vantor_graphics vantor_foundation
// Arbitrary bytes as a K37 family file: the first byte picks the loader (library, preset, locked
// preset, output-channel file on output 1 to 8), the rest is the file. A loader may refuse the file
// but never read outside it, and what it leaves must be sound: slots only 0-29 used and marked 0 or
// 1, a current image that is valid, an acknowledgement count the presets can give, a preset mark
// cleared by every settings load; and a system holding the device is saved and opens again as it
// was (FuzzSystemRoundTrip.h).
#include "FuzzSystemRoundTrip.h"
#include "devices/k37/K37Device.h"
#include "foundation/PlatformServices.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace
{

CK37Device& cDevice()
{
    static CK37Device* s_pcDevice = new CK37Device(nullptr, 201, 1, CXPString("Fuzz"));
    return *s_pcDevice;
}

const std::wstring& strPath()
{
    static const std::wstring s_str = wstrFromUTF8("/tmp/fuzz_k37_files." + std::to_string(getpid()));
    return s_str;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    {
        std::ofstream f(CFileSystemPath(strPath()).pchGetPath(), std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data + 1), std::streamsize(size - 1));
    }
    CK37Device& d = cDevice();
    d.m_sDeviceInfo.m_ulFirmwareVersion = (data[0] & 0x80) ? 600000 : 0;
    d.m_sDeviceInfo.m_ucPresetFlags = 3;
    const uint32_t ulKind = data[0] & 0x0F;
    switch (ulKind)
    {
    case 0:
        d.bLoadLibraryFile(strPath());
        break;
    case 1:
        d.vLoadPresetFile(strPath());
        break;
    case 2:
        d.vLoadLockedPresetFile(strPath());
        break;
    default:
        d.vLoadOutputChannelFile(4 + (ulKind - 3) % 8, strPath());
        break;
    }

    for (uint32_t k = 0; k < K37_PRESET_SLOTS; ++k)
        if (d.m_ucPresetUsed[k] > 1 || (k >= K37_NUM_PRESETS && d.m_ucPresetUsed[k] != 0))
            __builtin_trap();
    if (d.m_ulNetSectionsExpected > 4 * K37_NUM_PRESETS)
        __builtin_trap();
    if (!d.m_cCurrentSettings.bIsValid())
        __builtin_trap();
    if ((ulKind == 1 || ulKind == 2) && d.m_sDeviceInfo.m_ucPresetFlags != 3 &&
        d.m_sDeviceInfo.m_ucPresetFlags != 0)
        __builtin_trap();
    // Whatever a file brought in is saved with the system and opens again.
    fuzzroundtrip::vCheckSavesAndReopens(
        d, [] { return std::make_unique<CK37Device>(nullptr, 201, 1, CXPString("Fuzz")); });
    d.vClearQueue();
    return 0;
}
