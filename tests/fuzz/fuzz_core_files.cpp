// libs: vantor_core vantor_graphics vantor_foundation
// Arbitrary bytes as the two small files the core reads at start beside the preferences: the PIN
// lockout file (an archive) and a module library file (text lines). Neither reader may read outside
// the data, keep more entries than the data can hold, or build a tree deeper than a user's module
// folders; the lockout list read back from what it writes is the list read.
#include "core/Core.h"
#include "core/ModuleLibraryFolder.h"
#include "core/ModuleLibraryManufacturer.h"
#include "core/ModuleLibraryScan.h"
#include "core/PINLockoutTracker.h"
#include "foundation/XPArchive.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Version, MAC record (version and six bytes), failures and lock time.
constexpr size_t LOCKOUT_ENTRY_BYTES = 4 + 4 + 6 + 4 + 8;
constexpr size_t MAX_LIBRARY_DEPTH = 32;

CCore& cCore()
{
    static CCore* s_pCore = new CCore();
    return *s_pCore;
}

void vCheckLockoutFile(const uint8_t* pchData, size_t nSize)
{
    CXPArchive ar(pchData, int(nSize));
    CPINLockoutTracker cRead;
    cRead.vSerialize(ar);
    if (cRead.m_vecEntries.size() * LOCKOUT_ENTRY_BYTES > nSize)
        std::abort();

    CXPArchive cOut;
    cRead.vSerialize(cOut);
    int32_t lLength = 0;
    const std::unique_ptr<uint8_t[]> pchOut(cOut.pchCopyStreamData(lLength));
    CXPArchive cBack(pchOut.get(), lLength);
    CPINLockoutTracker cAgain;
    cAgain.vSerialize(cBack);
    if (cAgain.m_vecEntries.size() != cRead.m_vecEntries.size())
        std::abort();
    for (size_t i = 0; i < cRead.m_vecEntries.size(); ++i)
    {
        const CPINLockoutEntry& a = cRead.m_vecEntries[i];
        const CPINLockoutEntry& b = cAgain.m_vecEntries[i];
        if (std::memcmp(a.m_ucMAC, b.m_ucMAC, sizeof a.m_ucMAC) != 0 || a.m_ulFailures != b.m_ulFailures ||
            a.m_llLockTime != b.m_llLockTime)
            std::abort();
    }
}

// Entries below a folder; aborts past the depth a library may reach.
size_t nCountEntries(const std::vector<CModuleLibraryFolder*>& vecFolders, size_t nDepth)
{
    if (!vecFolders.empty() && nDepth >= MAX_LIBRARY_DEPTH)
        std::abort();
    size_t n = 0;
    for (const CModuleLibraryFolder* p : vecFolders)
        n += p->m_vecEntries.size() + nCountEntries(p->m_vecFolders, nDepth + 1);
    return n;
}

void vCheckLibraryFile(const uint8_t* pchData, size_t nSize)
{
    CCore& core = cCore();
    const std::string strText(reinterpret_cast<const char*>(pchData), nSize);
    (void)bReadModuleLibraryText(&core, "fuzz.QVLlib", strText);
    // At most one node, and each entry takes a record's three lines.
    size_t nLines = 0;
    for (char c : strText)
        nLines += c == '\n';
    if (core.m_vecModuleLibrary.size() > 1)
        std::abort();
    for (CModuleLibraryManufacturer* pNode : core.m_vecModuleLibrary)
    {
        if (nCountEntries(pNode->m_vecFolders, 0) * 3 > nLines + 1)
            std::abort();
        delete pNode;
    }
    core.m_vecModuleLibrary.clear();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pchData, size_t nSize)
{
    if (nSize > (1u << 20))
        return 0;
    vCheckLockoutFile(pchData, nSize);
    vCheckLibraryFile(pchData, nSize);
    return 0;
}
