#pragma once
// A top node of the module library: one library file's manufacturer, or the "User Library".

#include "core/ModuleLibraryFolder.h"

#include <cstdint>
#include <string>
#include <vector>

class CModuleLibraryManufacturer
{
public:
    CModuleLibraryManufacturer() = default;
    CModuleLibraryManufacturer(const CModuleLibraryManufacturer&) = delete;
    CModuleLibraryManufacturer& operator=(const CModuleLibraryManufacturer&) = delete;
    ~CModuleLibraryManufacturer()
    {
        for (CModuleLibraryFolder* p : m_vecFolders)
            delete p;
    }

    std::string m_strName;
    std::string m_strVersion;
    std::string m_strVersionNotes;
    int32_t m_lManufacturerId = 0;
    std::vector<CModuleLibraryFolder*> m_vecFolders; // owned
};
