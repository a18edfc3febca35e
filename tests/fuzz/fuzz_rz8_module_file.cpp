// libs: vantor_rz8 vantor_model vantor_core vantor_graphics vantor_foundation
// Arbitrary bytes as an RZ8 module file, as its decoded blob and as module data from the library:
// the readers may refuse them but never read outside what they were given, and a module they take
// is written back into a blob that reads again to the same bytes (a file we save always opens).
#include "devices/rz8/RZ8ModuleFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
void vCheckRZ8ModuleRoundTrip(const CRZ8ModuleFileData& cData)
{
    const std::string strBlob = strBuildRZ8ModuleBlob(cData);
    CRZ8ModuleFileData cAgain;
    std::string strError;
    if (!bParseRZ8ModuleBlob(reinterpret_cast<const uint8_t*>(strBlob.data()), strBlob.size(), cAgain,
                             strError))
        std::abort();
    if (strBuildRZ8ModuleBlob(cAgain) != strBlob)
        std::abort();
    if (!bParseRZ8ModuleFileBytes(strBuildRZ8ModuleFileBytes(strBlob), cAgain, strError))
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    const std::string strBytes(reinterpret_cast<const char*>(pData), nSize);
    std::string strError;
    CRZ8ModuleFileData cData;
    if (bParseRZ8ModuleFileBytes(strBytes, cData, strError))
        vCheckRZ8ModuleRoundTrip(cData);
    if (bParseRZ8ModuleBlob(pData, nSize, cData, strError))
        vCheckRZ8ModuleRoundTrip(cData);
    (void)bParseRZ8ModuleData(pData, nSize, cData, strError);
    return 0;
}
