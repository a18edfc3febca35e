// libs: vantor_rz7 vantor_model vantor_core vantor_graphics vantor_foundation
// Arbitrary bytes as an RZ7 family file: the first byte picks the loader (library, preset, locked
// preset with its locks or with its password, output-channel file of the RZ7, TQN29 or RZ6, and the
// RZ6 preset and library conversions) and the output, the rest is the file. A loader may refuse the
// file but never read outside it, and what it leaves must be sound: slots marked 0 or 1, every used
// preset and the current set valid, no preset active after a settings file; a file it took saves and
// loads again, and saves again to the same bytes; a system holding the device is saved and opens
// again as it was.
#include "FuzzFamilyFiles.h"
#include "FuzzSystemRoundTrip.h"
#include "devices/rz7/RZ7Device.h"
#include "devices/rz7/RZ7DeviceFiles.h"
#include "foundation/PlatformServices.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int32_t FUZZ_RZ7_MODEL = 501;

CRZ7Device& cRZ7Device()
{
    static CRZ7Device* s_pcDevice = new CRZ7Device(nullptr, FUZZ_RZ7_MODEL, 1, CXPString("Fuzz"));
    return *s_pcDevice;
}

enum EFuzzKind : uint32_t
{
    LIBRARY,
    PRESET,
    LOCKED,
    UNLOCKED,
    CHANNEL,
    RZ6_CHANNEL,
    RZ6_PRESET,
    RZ6_LIBRARY,
};

// What a taken file of the kind is saved as.
enum class ESavedAs
{
    LIBRARY,
    PRESET,
    CHANNEL,
};

ESavedAs eSavedAs(uint32_t ulKind)
{
    switch (ulKind)
    {
    case LIBRARY:
    case RZ6_LIBRARY:
        return ESavedAs::LIBRARY;
    case CHANNEL:
    case RZ6_CHANNEL:
        return ESavedAs::CHANNEL;
    default:
        return ESavedAs::PRESET;
    }
}

bool bSave(CRZ7Device& d, ESavedAs eAs, uint32_t ulChannel, const std::wstring& strPath)
{
    switch (eAs)
    {
    case ESavedAs::LIBRARY:
        return d.vSaveLibraryFile(strPath);
    case ESavedAs::CHANNEL:
        return d.vSaveOutputChannelFile(ulChannel, strPath);
    case ESavedAs::PRESET:
        break;
    }
    return d.vSavePresetFile(strPath);
}

bool bLoadOwn(CRZ7Device& d, ESavedAs eAs, uint32_t ulChannel, const std::wstring& strPath)
{
    switch (eAs)
    {
    case ESavedAs::LIBRARY:
        return d.bLoadLibraryFile(strPath);
    case ESavedAs::CHANNEL:
        return d.vLoadOutputChannelFile(ulChannel, strPath);
    case ESavedAs::PRESET:
        break;
    }
    return d.vLoadPresetFile(strPath);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const std::wstring strIn = fuzzfiles::strTakeInput("rz7", data, size);
    const std::wstring strOut = fuzzfiles::strScratchPath("rz7", "out");
    CRZ7Device& d = cRZ7Device();
    d.m_cDeviceInfo.ucActivePreset = 3;
    const uint32_t ulKind = data[0] & 0x07;
    const uint32_t ulChannel = RZ7_NUM_INPUTS + (data[0] >> 3) % RZ7_NUM_OUTPUTS;
    // Links of the output's group, from the same byte: the group's other members follow the file.
    d.m_cCurrentMemInfo.aucLinkMask[ulChannel] =
        static_cast<uint8_t>(1u << (ulChannel - RZ7_NUM_INPUTS)) | (data[0] & 0x40 ? 0x81 : 0x00);
    const auto fnPassword = [](std::string& s)
    {
        s = "pw";
        return true;
    };
    bool bLoaded = false;
    switch (ulKind)
    {
    case LIBRARY:
        bLoaded = d.bLoadLibraryFile(strIn);
        break;
    case PRESET:
        bLoaded = d.vLoadPresetFile(strIn);
        break;
    case LOCKED:
        bLoaded =
            d.vLoadLockedPresetFileNoPassword(strIn) &&
            d.vSaveLockedPresetFile(strOut, d.m_cCurrentProcObjs, d.m_cCurrentMemInfo, CXPString("pw")) &&
            rz7files::bLoadLockedPresetWithPassword(d, strOut, fnPassword);
        break;
    case UNLOCKED:
        bLoaded = rz7files::bLoadLockedPresetWithPassword(d, strIn, fnPassword);
        break;
    case CHANNEL:
        bLoaded = d.vLoadOutputChannelFile(ulChannel, strIn);
        break;
    case RZ6_CHANNEL:
        bLoaded = d.vLoadRZ6OutputChannelFile(ulChannel, strIn);
        break;
    case RZ6_PRESET:
        bLoaded = d.vLoadRZ6PresetFile(strIn);
        break;
    default:
        bLoaded = d.bLoadRZ6LibraryFile(strIn);
        break;
    }
    // What was taken saves, loads again as the family's own file, and saves again to the same bytes.
    if (bLoaded)
    {
        const ESavedAs eAs = eSavedAs(ulKind);
        if (!bSave(d, eAs, ulChannel, strOut) || !bLoadOwn(d, eAs, ulChannel, strOut))
            __builtin_trap();
        const std::vector<char> first = fuzzfiles::vecFileBytes(strOut);
        const std::wstring strAgain = fuzzfiles::strScratchPath("rz7", "again");
        if (!bSave(d, eAs, ulChannel, strAgain) || fuzzfiles::vecFileBytes(strAgain) != first)
            __builtin_trap();
    }
    for (uint32_t k = 0; k < RZ7_NUM_PRESETS; ++k)
        if (d.m_abPresetUsed[k] > 1 || (d.m_abPresetUsed[k] && !d.m_acPresetProcObjs[k].bIsValid()))
            __builtin_trap();
    if (!d.m_cCurrentProcObjs.bIsValid())
        __builtin_trap();
    const bool bSettingsFile =
        ulKind == PRESET || ulKind == LOCKED || ulKind == UNLOCKED || ulKind == RZ6_PRESET;
    if (bLoaded && bSettingsFile && d.m_cDeviceInfo.ucActivePreset != 0)
        __builtin_trap();
    fuzzroundtrip::vCheckSavesAndReopens(
        d, [] { return std::make_unique<CRZ7Device>(nullptr, FUZZ_RZ7_MODEL, 1, CXPString("Fuzz")); });
    d.vClearQueue();
    return 0;
}
