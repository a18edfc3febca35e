// libs: vantor_rz8 vantor_model vantor_core vantor_graphics vantor_foundation
// Arbitrary bytes as the data of a module file, and as the text lines of a module library file:
// the readers may call the module invalid or the text meaningless, but never read outside what
// they were given. The RZ8 family's reader of the ways' records is installed, as in the program.
#include "core/ModuleLibraryEntry.h"
#include "core/ModuleLibraryScan.h"
#include "devices/rz8/RZ8Family.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static const bool s_bRegistered = []
    {
        vRegisterRZ8Family();
        return true;
    }();
    (void)s_bRegistered;
    const std::string strBytes(reinterpret_cast<const char*>(pData), nSize);

    CModuleLibraryEntry cEntry;
    cEntry.m_strData = strBytes;
    cEntry.m_strNotes = strGetModuleNotes(strBytes);
    if (bIsModuleValid(cEntry))
    {
        // The capability tests of the scan: K37 and the matrices, with and without the flag.
        static const uint32_t aulTests[][2] = {{2, 0}, {5, 0}, {8, 0}, {6, 0}, {8, 16}};
        for (const auto& t : aulTests)
            (void)bModuleFitsFamily(cEntry, t[0], t[1]);
    }

    // The same bytes as lines of a library file.
    (void)strBase64DecodeText(strBytes);
    (void)strGetChecksumFromLine(strBytes);
    (void)strGetModuleNameFromPath(strBytes);
    (void)bIsKnownManufacturerID(strBytes);
    for (int32_t n = -1; n <= 4; ++n)
        (void)strGetPathFolder(strBytes, n);
    return 0;
}
