/*
 * A tree node that owns its entries and subfolders through raw pointers, which is why it cannot be
 * copied.
 */
#pragma once
// A folder of the module library tree.

#include "core/ModuleLibraryEntry.h"

#include <string>
#include <vector>

class CModuleLibraryFolder
{
public:
    CModuleLibraryFolder() = default;
    CModuleLibraryFolder(const CModuleLibraryFolder&) = delete;
    CModuleLibraryFolder& operator=(const CModuleLibraryFolder&) = delete;
    ~CModuleLibraryFolder()
    {
        for (CModuleLibraryEntry* p : m_vecEntries)
            delete p;
        // Each subfolder frees its own in turn, so the recursion goes as deep as the tree.
        for (CModuleLibraryFolder* p : m_vecFolders)
            delete p;
    }

    std::string m_strName;
    std::vector<CModuleLibraryEntry*> m_vecEntries;  // owned
    std::vector<CModuleLibraryFolder*> m_vecFolders; // owned
};
