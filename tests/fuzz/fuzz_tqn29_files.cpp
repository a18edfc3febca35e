// libs: vantor_tqn29 vantor_rz7 vantor_model vantor_core vantor_graphics vantor_foundation
// Arbitrary bytes as a TQN29 family file: the first byte picks the loader (library, preset, locked
// preset, output channel file on outputs 1-16 of a device whose outputs 3 and 9 are linked), the
// rest is the file. A loader may refuse the file but never read outside it, and what it leaves must
// be sound: only the thirty slots, each marked 0 or 1, a current image that is valid, an
// acknowledgement count the presets can give, no preset active after a settings file; a file it took
// saves and loads again to the same bytes, and a system holding the device is saved and opens again
// as it was.
#include "FuzzFamilyFiles.h"
#include "FuzzSystemRoundTrip.h"
#include "devices/tqn29/TQN29Device.h"
#include "foundation/PlatformServices.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace
{

CTQN29Device& cTQN29Device()
{
    static CTQN29Device* s_pcDevice = []
    {
        auto* pc = new CTQN29Device(nullptr, 505, 1, CXPString("Fuzz"));
        pc->m_sCurrentMemoryInfo.aulLinkMask[2] = pc->m_sCurrentMemoryInfo.aulLinkMask[8] =
            (1u << 2) | (1u << 8);
        return pc;
    }();
    return *s_pcDevice;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const std::wstring strIn = fuzzfiles::strTakeInput("tqn29", data, size);
    const std::wstring strOut = fuzzfiles::strScratchPath("tqn29", "out");
    CTQN29Device& d = cTQN29Device();
    d.m_sDeviceInfo.ucActivePreset = 3;
    // A settings file loaded before brings its own link masks: outputs 3 and 9 linked, the others alone.
    for (uint32_t o = 0; o < TQN29_NUM_OUTPUTS; ++o)
        d.m_sCurrentMemoryInfo.aulLinkMask[o] = (o == 2 || o == 8) ? (1u << 2) | (1u << 8) : 1u << o;
    const uint32_t ulKind = data[0] % 19;
    const uint32_t ulOutput = ulKind >= 3 ? ulKind - 3 : 0;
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
            d.bSaveLockedPresetFile(strOut, d.m_cCurrentProcObjs, d.m_sCurrentMemoryInfo, CXPString("pw")) &&
            d.bLoadLockedPresetFileNoPassword(strOut);
        break;
    default:
        bLoaded = d.bLoadOutputChannelFile(ulOutput, strIn) && d.bSaveOutputChannelFile(ulOutput, strOut) &&
                  d.bLoadOutputChannelFile(ulOutput, strOut);
        break;
    }
    // What was loaded and saved again reads back to the same file.
    if (bLoaded && ulKind != 2)
    {
        const std::vector<char> first = fuzzfiles::vecFileBytes(strOut);
        const std::wstring strAgain = fuzzfiles::strScratchPath("tqn29", "again");
        const bool bSaved = ulKind == 0   ? d.bSaveLibraryFile(strAgain)
                            : ulKind == 1 ? d.bSavePresetFile(strAgain)
                                          : d.bSaveOutputChannelFile(ulOutput, strAgain);
        if (!bSaved || fuzzfiles::vecFileBytes(strAgain) != first)
            __builtin_trap();
    }
    for (uint8_t b : d.m_abPresetUsed)
        if (b > 1)
            __builtin_trap();
    if (d.m_ulNetSectionsExpected > 10 * TQN29_NUM_PRESETS || !d.m_cCurrentProcObjs.bIsValid())
        __builtin_trap();
    if (bLoaded && ulKind >= 1 && ulKind <= 2 && d.m_sDeviceInfo.ucActivePreset != 0)
        __builtin_trap();
    // The linked outputs stay alike after a channel file for one of them. (Another output's file leaves
    // them as a settings file loaded before may have set them apart.)
    if (bLoaded && (ulOutput == 2 || ulOutput == 8) && ulKind >= 3 &&
        d.m_cCurrentProcObjs.m_cOutputGain[2].m_lGain != d.m_cCurrentProcObjs.m_cOutputGain[8].m_lGain)
        __builtin_trap();
    fuzzroundtrip::vCheckSavesAndReopens(
        d, [] { return std::make_unique<CTQN29Device>(nullptr, 505, 1, CXPString("Fuzz")); });
    d.vClearQueue();
    return 0;
}
