// libs: vantor_rz6 vantor_k37 vantor_model vantor_core vantor_graphics vantor_foundation
// Arbitrary bytes as an RZ6 family file: the first byte picks the loader (library, preset, locked
// preset, K37 and RZ7 output-channel files or the RZ7 preset import, K37 preset and library imports,
// the RZ6 output-channel file) and the output, the rest is the file. A loader may refuse the file but never
// read outside it, and what it leaves must be sound: slots marked 0 or 1, a current set that is valid, no
// preset active after a settings file; a file it took saves and loads again, and saves again to the same
// bytes; a system holding the device is saved and opens again as it was.
#include "FuzzFamilyFiles.h"
#include "FuzzSystemRoundTrip.h"
#include "devices/rz6/RZ6Device.h"
#include "foundation/PlatformServices.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace
{

CRZ6Device& cRZ6Device()
{
    static CRZ6Device* s_pcDevice = []
    {
        auto* p = new CRZ6Device(nullptr, 301, 1, CXPString("Fuzz"));
        p->m_cInfo.ulFirmwareVersion = 100200;
        return p;
    }();
    return *s_pcDevice;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const std::wstring strIn = fuzzfiles::strTakeInput("rz6", data, size);
    const std::wstring strOut = fuzzfiles::strScratchPath("rz6", "out");
    CRZ6Device& d = cRZ6Device();
    d.m_cInfo.ucActivePreset = 3;
    const uint32_t ulKind = data[0] & 0x07;
    const uint32_t ulChannel = 4 + (data[0] >> 3) % 8;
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
            d.bSaveLockedPresetFile(strOut, d.m_cCurrentProcObjs, d.m_cCurrentMemoryInfo, CXPString("pw")) &&
            d.bLoadLockedPresetFile(strOut, CXPString("pw"));
        break;
    case 3:
        bLoaded = d.bLoadK37OutputChannelFile(ulChannel, strIn) &&
                  d.bSaveOutputChannelFile(ulChannel, strOut) && d.bLoadOutputChannelFile(ulChannel, strOut);
        break;
    case 4:
        if (data[0] & 0x40) // the RZ7 preset import
        {
            bLoaded = d.bLoadRZ7PresetFile(strIn) && d.bSavePresetFile(strOut) && d.bLoadPresetFile(strOut);
            break;
        }
        bLoaded = d.bLoadRZ7OutputChannelFile(ulChannel, strIn) &&
                  d.bSaveOutputChannelFile(ulChannel, strOut) && d.bLoadOutputChannelFile(ulChannel, strOut);
        break;
    case 5:
        bLoaded = d.bLoadK37PresetFile(strIn) && d.bSavePresetFile(strOut) && d.bLoadPresetFile(strOut);
        break;
    case 6:
        bLoaded = d.bLoadK37LibraryFile(strIn) && d.bSaveLibraryFile(strOut) && d.bLoadLibraryFile(strOut);
        break;
    default:
        bLoaded = d.bLoadOutputChannelFile(ulChannel, strIn) && d.bSaveOutputChannelFile(ulChannel, strOut) &&
                  d.bLoadOutputChannelFile(ulChannel, strOut);
        break;
    }
    // What was loaded and saved again reads back to the same file.
    if (bLoaded && ulKind != 2)
    {
        const std::vector<char> first = fuzzfiles::vecFileBytes(strOut);
        const std::wstring strAgain = fuzzfiles::strScratchPath("rz6", "again");
        const bool bSaved = ulKind == 0 || ulKind == 6 ? d.bSaveLibraryFile(strAgain)
                            : ulKind == 1 || ulKind == 5 || (ulKind == 4 && (data[0] & 0x40))
                                ? d.bSavePresetFile(strAgain)
                                : d.bSaveOutputChannelFile(ulChannel, strAgain);
        if (!bSaved || fuzzfiles::vecFileBytes(strAgain) != first)
            __builtin_trap();
    }
    for (uint32_t k = 0; k < RZ6_NUM_PRESETS; ++k)
        if (d.m_abPresetUsed[k] > 1 || (d.m_abPresetUsed[k] && !d.m_acPresetProcObjs[k].bIsValid()))
            __builtin_trap();
    if (!d.m_cCurrentProcObjs.bIsValid())
        __builtin_trap();
    if (bLoaded && (ulKind == 1 || ulKind == 2 || ulKind == 5) && d.m_cInfo.ucActivePreset != 0)
        __builtin_trap();
    fuzzroundtrip::vCheckSavesAndReopens(d,
                                         []
                                         {
                                             auto p = std::make_unique<CRZ6Device>(nullptr, 301, 1,
                                                                                   CXPString("Fuzz"));
                                             p->m_cInfo.ulFirmwareVersion = 100200;
                                             return p;
                                         });
    d.vClearQueue();
    return 0;
}
