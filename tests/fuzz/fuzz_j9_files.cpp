// libs: vantor_j9 vantor_model vantor_core vantor_graphics vantor_foundation
// Arbitrary bytes as a J9 family file: the first byte picks the loader (library, preset, locked
// preset, output-channel file on outputs 1-4), the rest is the file. A loader may refuse the file but
// never read outside it, and what it leaves must be sound: slots only 0-24 used and marked 0 or 1, a
// current image that is valid, an acknowledgement count the presets can give, no preset active after
// a settings file; a file it took saves and loads again to the same bytes, and a system holding the
// device is saved and opens again as it was.
#include "FuzzFamilyFiles.h"
#include "FuzzSystemRoundTrip.h"
#include "devices/j9/J9Device.h"
#include "foundation/PlatformServices.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace
{

CJ9Device& cJ9Device()
{
    static CJ9Device* s_pcDevice = new CJ9Device(nullptr, 226, 1, CXPString("Fuzz"));
    return *s_pcDevice;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const std::wstring strIn = fuzzfiles::strTakeInput("j9", data, size);
    const std::wstring strOut = fuzzfiles::strScratchPath("j9", "out");
    CJ9Device& d = cJ9Device();
    d.m_sDeviceInfo.vSetActivePreset(3);
    const uint32_t ulKind = data[0] & 0x07;
    bool bLoaded = false;
    switch (ulKind)
    {
    case 0:
        bLoaded = d.bLoadLibraryFile(strIn) && d.bSaveLibraryFile(strOut) && d.bLoadLibraryFile(strOut);
        break;
    case 1:
        bLoaded = d.bLoadPresetFile(strIn) && d.bSavePresetFile(strOut) && d.bLoadPresetFile(strOut);
        break;
    case 2:
        bLoaded =
            d.bLoadLockedPresetFileNoPassword(strIn) &&
            d.bSaveLockedPresetFile(strOut, d.m_cCurrentSettings, d.m_sCurrentMemoryInfo, CXPString("pw")) &&
            d.bLoadLockedPresetFileNoPassword(strOut);
        break;
    default:
    {
        const uint32_t ulChannel = 2 + (ulKind - 3) % 4;
        bLoaded = d.bLoadOutputChannelFile(ulChannel, strIn) && d.bSaveOutputChannelFile(ulChannel, strOut) &&
                  d.bLoadOutputChannelFile(ulChannel, strOut);
        break;
    }
    }
    // What was loaded and saved again reads back to the same file.
    if (bLoaded && ulKind != 2)
    {
        const std::vector<char> first = fuzzfiles::vecFileBytes(strOut);
        const std::wstring strAgain = fuzzfiles::strScratchPath("j9", "again");
        const bool bSaved = ulKind == 0   ? d.bSaveLibraryFile(strAgain)
                            : ulKind == 1 ? d.bSavePresetFile(strAgain)
                                          : d.bSaveOutputChannelFile(2 + (ulKind - 3) % 4, strAgain);
        if (!bSaved || fuzzfiles::vecFileBytes(strAgain) != first)
            __builtin_trap();
    }
    for (uint32_t k = 0; k < J9_PRESET_SLOTS; ++k)
        if (d.m_ucPresetUsed[k] > 1 || (k >= J9_DEVICE_PRESETS && d.m_ucPresetUsed[k] != 0))
            __builtin_trap();
    if (d.m_ulNetSectionsExpected > 2 * J9_DEVICE_PRESETS || !d.m_cCurrentSettings.bIsValid())
        __builtin_trap();
    if (bLoaded && ulKind <= 2 && ulKind >= 1 && d.m_sDeviceInfo.ucGetActivePreset() != J9_NO_ACTIVE_PRESET)
        __builtin_trap();
    fuzzroundtrip::vCheckSavesAndReopens(
        d, [] { return std::make_unique<CJ9Device>(nullptr, 226, 1, CXPString("Fuzz")); });
    d.vClearQueue();
    return 0;
}
