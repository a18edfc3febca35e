#pragma once
// The wall-remote file a unit keeps in its flash beside its settings, as the program stores and reads
// it: a store announced with its size (158), its 1024-byte blocks in order of their number (159), the
// store finished (160) and the file's information record set (176, an empty record deletes), the
// record read (161: its length, then the record) and the file read block by block (162). The unit
// does not look inside either. Every unit that keeps such a file answers with this one.

#include "EmulatorFrame.h"

#include <cstdint>
#include <string>
#include <vector>

class CEmulatedRemoteFile
{
public:
    static constexpr int32_t METHOD_STORE = 158;
    static constexpr int32_t METHOD_STORE_BLOCK = 159;
    static constexpr int32_t METHOD_STORE_FINISH = 160;
    static constexpr int32_t METHOD_INFO = 161;
    static constexpr int32_t METHOD_READ_BLOCK = 162;
    static constexpr int32_t METHOD_SET_INFO = 176;
    static constexpr uint32_t MAX_SIZE = 1u << 20;
    static constexpr uint32_t BLOCK_BYTES = 1024;

    // True when f is one of the methods above (device frames only): its reply is added, or, for a
    // request the unit cannot take, none is and strRefusal says why.
    bool bAnswer(const CEmulatorFrame& f, std::vector<CEmulatorFrame>& replies, std::string& strRefusal);

    std::vector<uint8_t> m_vecFile;
    std::vector<uint8_t> m_vecInfo;
    std::vector<uint8_t> m_vecStore; // a store under way, at the size 158 announced
    bool m_bStoring = false;
};
