#pragma once
// Reading what a wall remote reports about one of its items: a reader that bounds every count by
// the bytes that arrived, and the target lists both remotes' item replies share.

#include "model/ByteReader.h"
#include "model/RemoteParamTarget.h"
#include "model/RemotePresetTarget.h"
#include "model/RemoteSourceState.h"

#include <cstdint>
#include <string>
#include <vector>

class CWallRemoteReplyReader
{
public:
    CWallRemoteReplyReader(const uint8_t* p, uint32_t ulLength) : m_cReader(p, ulLength), m_ulLength(ulLength)
    {
    }
    CByteReader& r() { return m_cReader; }
    // A count of records of nRecordBytes each: refused (false) when negative or beyond the bytes left.
    bool bCount(uint32_t nRecordBytes, uint32_t& ulCount);
    // A fixed text field: its bytes up to the first zero.
    std::string strText(size_t nField);
    bool bGood() const { return !m_cReader.bIsShort(); }

private:
    CByteReader m_cReader;
    uint32_t m_ulLength;
};

// int32 count, then each target: MAC, then its first nWords words.
bool bReadWallRemoteParamTargets(CWallRemoteReplyReader& c, std::vector<CRemoteParamTarget>& vec, int nWords);
// int32 count, then each state: 60-byte name, its targets.
bool bReadWallRemoteStates(CWallRemoteReplyReader& c, std::vector<CRemoteSourceState>& vec, int nWords);
// int32 count, then each target: MAC, int32 preset index.
bool bReadWallRemotePresetTargets(CWallRemoteReplyReader& c, std::vector<CRemotePresetTarget>& vec);

// The gain body: minimum, maximum, increment, targets of five words; then the display offset and
// flags when the record (ulRecordLength bytes) goes on past the targets, which end ulTargetsStart +
// 26 n bytes into it (older firmware ends the record there: both are then 0).
template <class TGain>
bool bReadWallRemoteGainBody(CWallRemoteReplyReader& c, TGain& cGain, uint32_t ulRecordLength,
                             uint32_t ulTargetsStart)
{
    CByteReader& r = c.r();
    cGain.m_lMinGain = r.lInt32();
    cGain.m_lMaxGain = r.lInt32();
    cGain.m_lIncrement = r.lInt32();
    if (!bReadWallRemoteParamTargets(c, cGain.m_vecTargets, 5))
        return false;
    cGain.m_lDisplayOffset = 0;
    cGain.m_lFlags = 0;
    if (ulRecordLength > ulTargetsStart + 26 * cGain.m_vecTargets.size())
    {
        cGain.m_lDisplayOffset = r.lInt32();
        cGain.m_lFlags = r.lInt32();
    }
    return c.bGood();
}
