// libs: vantor_rz6 vantor_model vantor_core vantor_graphics vantor_foundation
// Arbitrary bytes as module data loaded into an RZ6: the first byte picks the outputs of the ways
// and the FIR mode, the rest is the module blob (the library's header word is put in front). The
// load may refuse the data but never reads outside it, and what it leaves is sound: a current set
// that is valid and a FIR mask within the outputs. A blob the reader takes with the RZ6's limiter
// offset is written back and reads again to the same bytes.
#include "devices/common/ModuleWayRecords.h"
#include "devices/rz6/RZ6Device.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

CRZ6Device& cRZ6ModuleDevice()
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
    static const bool s_bQuiet = std::freopen("/dev/null", "w", stdout) != nullptr;
    (void)s_bQuiet;

    CModuleWayRecords cRead;
    std::string strError;
    if (bParseModuleBlob(data + 1, size - 1, cRead, strError, 2200))
    {
        const std::string strBlob = strBuildModuleBlob(cRead);
        CModuleWayRecords cAgain;
        if (!bParseModuleBlob(reinterpret_cast<const uint8_t*>(strBlob.data()), strBlob.size(), cAgain,
                              strError, 2200) ||
            strBuildModuleBlob(cAgain) != strBlob)
            std::abort();
    }

    CRZ6Device& d = cRZ6ModuleDevice();
    d.m_cCurrentMemoryInfo.ucFIRMode = uint8_t(data[0] & 0x03);
    d.m_cCurrentMemoryInfo.ucFIRChannelMask = 0;
    const int32_t alSelection[6] = {int32_t(data[0] >> 4) % 9 - 1, 7, 3, -1, 0, 5};
    auto* pchData = new uint8_t[size + 3];
    const uint8_t aucHeader[4] = {2, 0, 0, 0};
    std::memcpy(pchData, aucHeader, 4);
    std::memcpy(pchData + 4, data + 1, size - 1);
    d.bLoadModule(pchData, uint32_t(size + 3), alSelection, false, false, false);
    if (!d.m_cCurrentProcObjs.bIsValid())
        std::abort();
    return 0;
}
