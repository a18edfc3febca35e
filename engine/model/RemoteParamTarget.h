#pragma once
// The target of a wall-remote item: the device's MAC (all zero while unknown) and six words: the
// device's model type, four words of the parameter address the device family defines, and the
// device id in the system.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class CXPArchive;

struct CRemoteParamTarget
{
    uint8_t m_ucMAC[6] = {};
    int32_t m_alWords[6] = {};

    int32_t lGetDeviceId() const { return m_alWords[5]; }
    void vClear() { *this = CRemoteParamTarget{}; }
    bool operator==(const CRemoteParamTarget& o) const;

    // The file position of each word: entry i names the word (0 for word 1) stored in place i.
    using WordOrder = std::array<uint8_t, 6>;
    static constexpr WordOrder WORDS_IN_ORDER = {0, 1, 2, 3, 4, 5};

    // MAC record (int32 1, 6 bytes), then the six words (in the given order); 34 bytes. Older records
    // hold only the first nWords of the order; the other words keep their values.
    void vSerialize(CXPArchive& ar, const WordOrder& aOrder = WORDS_IN_ORDER, size_t nWords = 6);
};

// A list of targets: int32 count, then the targets. On load the read targets are appended; a count
// the data cannot hold fails the archive.
void vSerializeTargetList(std::vector<CRemoteParamTarget>& vec, CXPArchive& ar,
                          const CRemoteParamTarget::WordOrder& aOrder = CRemoteParamTarget::WORDS_IN_ORDER,
                          size_t nWords = 6);
// The item walks shared by every target list.
bool bAllTargetsHaveMAC(const std::vector<CRemoteParamTarget>& vec);
void vResolveTargetsMAC(std::vector<CRemoteParamTarget>& vec, int32_t lDeviceId, const uint8_t* ucMAC);
bool bReplaceTargetsMAC(std::vector<CRemoteParamTarget>& vec, const uint8_t* ucOld, const uint8_t* ucNew);
// Targets with that MAC (never an all-zero one) take the model type as word 1.
void vSetTargetsDeviceType(std::vector<CRemoteParamTarget>& vec, const uint8_t* ucMAC, int32_t lModelType);
