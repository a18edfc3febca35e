#pragma once
// Files a test writes and reads back in the temporary root of the headless platform services, and
// the last alert they led to: the family-file tests' folder.

#include "support/HeadlessPlatformServices.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

class CScratchFileFolder
{
public:
    explicit CScratchFileFolder(const CHeadlessPlatformServices& cPlatform) : m_cPlatform(cPlatform) {}

    std::wstring strPath(const std::string& strName) const
    {
        return (m_cPlatform.cGetRoot() / strName).wstring();
    }
    // The bytes written to a file of the name; its path.
    std::wstring strWrite(const std::string& strName, const std::vector<uint8_t>& b) const
    {
        std::ofstream(m_cPlatform.cGetRoot() / strName, std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
        return strPath(strName);
    }
    static std::vector<uint8_t> vecRead(const std::wstring& strFile)
    {
        std::ifstream f(std::filesystem::path(strFile), std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
    // The last alert's text holds psz.
    bool bLastAlertSays(const char* psz) const
    {
        const std::vector<std::string> v = m_cPlatform.vecAlertTexts();
        return !v.empty() && v.back().find(psz) != std::string::npos;
    }

private:
    const CHeadlessPlatformServices& m_cPlatform;
};
