#pragma once
// One module of the module library: its name, notes and the bytes of its module file.

#include <cstdint>
#include <string>

class CModuleLibraryEntry
{
public:
    std::string m_strName;
    std::string m_strNotes;
    std::string m_strData;         // the bytes of a module file
    uint32_t m_ulCapabilities = 0; // bits 0 to 4
};
