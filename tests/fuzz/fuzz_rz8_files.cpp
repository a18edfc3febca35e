// libs: vantor_rz8 vantor_model vantor_core vantor_graphics vantor_foundation
// Arbitrary bytes as an RZ8 family file or file text: the first byte picks the reader (library,
// settings file, locked preset file, FIR coefficient text, display flash file), the rest is the
// input. A reader may refuse it but never read outside it, and what it leaves must be sound: preset
// flags 0 or 1, a library it took in saved again opens, a current channel set that passes its checks, at most
// 1024 FIR values whose sum is within the limit when accepted; and a system holding the device is saved and
// opens again as it was (FuzzSystemRoundTrip.h).
#include "FuzzRZ8Device.h"
#include "FuzzSystemRoundTrip.h"
#include "devices/rz8/RZ8Device.h"
#include "foundation/PlatformServices.h"

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

CRZ8Device& cRZ8FuzzDevice()
{
    static CRZ8Device* s_pcDevice = new CRZ8Device(nullptr, 600, 1, CXPString("Fuzz"));
    return *s_pcDevice;
}

const std::wstring& strRZ8FuzzPath()
{
    static const std::wstring s_str = wstrFromUTF8("/tmp/fuzz_rz8_files." + std::to_string(getpid()));
    return s_str;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t* p = data + 1;
    const size_t n = size - 1;
    switch (data[0] & 0x07)
    {
    case 3:
    {
        std::vector<float> vec;
        double dSum = 0.0;
        const int32_t l = CRZ8Device::nParseFIRCoefficients(reinterpret_cast<const char*>(p), n, vec, dSum);
        if (vec.size() > 1024 || (l == CRZ8Device::RZ8_FIR_OK && (vec.empty() || dSum > 4.0)))
            __builtin_trap();
        return 0;
    }
    case 4:
    {
        const int32_t l = CRZ8Device::nCheckEVEFlashData(p, n);
        if (l != CRZ8Device::RZ8_EVE_OK && l != CRZ8Device::RZ8_EVE_BAD_HEADER &&
            l != CRZ8Device::RZ8_EVE_BAD_CHECKSUM)
            __builtin_trap();
        if (l == CRZ8Device::RZ8_EVE_OK && n < 80)
            __builtin_trap();
        return 0;
    }
    default:
        break;
    }
    {
        std::ofstream f(CFileSystemPath(strRZ8FuzzPath()).pchGetPath(), std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(p), std::streamsize(n));
    }
    CRZ8Device& d = cRZ8FuzzDevice();
    d.m_cDeviceInfo.m_ulFirmwareVersion = (data[0] & 0x80) ? 10300000 : 0;
    switch (data[0] & 0x07)
    {
    case 0:
        // A library taken in is saved again, and that file opens.
        if (d.bLoadLibraryFile(strRZ8FuzzPath()))
        {
            const std::wstring strAgain = strRZ8FuzzPath() + L".again";
            if (!d.bSaveLibraryFile(strAgain) || !d.bLoadLibraryFile(strAgain))
                __builtin_trap();
        }
        break;
    case 1:
        d.bLoadPresetFile(strRZ8FuzzPath());
        break;
    default:
        d.bLoadLockedPresetFileNoPassword(strRZ8FuzzPath());
        break;
    }
    for (uint32_t k = 0; k < RZ8_PRESET_SLOTS; ++k)
        if (d.m_ucPresetInUse[k] > 1)
            __builtin_trap();
    if (!CRZ8Device::ulAppendErrorCodes(d.m_cCurrentChannels))
        __builtin_trap();
    // Whatever a file brought in is saved with the system and opens again.
    fuzzroundtrip::vCheckSavesAndReopens(d, [&] { return pcFreshRZ8Device(d); });
    d.vClearQueue();
    return 0;
}
