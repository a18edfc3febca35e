#pragma once
// Scratch files of the family-file fuzz targets: the input written where a loader can open it, the
// files saved back read as bytes. Paths are per family and per process.

#include "foundation/PlatformServices.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace fuzzfiles
{
inline std::wstring strScratchPath(const char* pszFamily, const char* pszWhich)
{
    return wstrFromUTF8("/tmp/fuzz_" + std::string(pszFamily) + "_files." + std::string(pszWhich) + "." +
                        std::to_string(getpid()));
}

inline void vWriteFile(const std::wstring& strPath, const uint8_t* data, size_t size)
{
    std::ofstream f(CFileSystemPath(strPath).pchGetPath(), std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

inline std::vector<char> vecFileBytes(const std::wstring& strPath)
{
    std::ifstream f(CFileSystemPath(strPath).pchGetPath(), std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// The fuzz input (without its first byte, which picks the loader) as the family's input file, with
// the loaders' printing silenced; the file's path.
inline std::wstring strTakeInput(const char* pszFamily, const uint8_t* data, size_t size)
{
    static const bool s_bQuiet = std::freopen("/dev/null", "w", stdout) != nullptr;
    (void)s_bQuiet;
    const std::wstring strIn = strScratchPath(pszFamily, "in");
    vWriteFile(strIn, data + 1, size - 1);
    return strIn;
}
} // namespace fuzzfiles
