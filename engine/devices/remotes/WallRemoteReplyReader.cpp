/*
 * Reads the counted lists of a remote's reply: parameter targets, source states holding such
 * targets, and preset targets. Each list starts with a count that is checked against the bytes
 * left before its records are read. Records are appended to the caller's vector, which may already
 * hold some when a read fails.
 */
#include "devices/remotes/WallRemoteReplyReader.h"

#include <cstring>

namespace
{

constexpr size_t WALL_REMOTE_STATE_NAME = 60;

} // namespace

bool CWallRemoteReplyReader::bCount(uint32_t nRecordBytes, uint32_t& ulCount)
{
    const int32_t lCount = m_cReader.lInt32();
    const size_t nPos = m_cReader.nGetPosition();
    if (m_cReader.bIsShort() || lCount < 0 || nPos > m_ulLength)
        return false;
    // Multiplied in 64 bits so that a huge count cannot wrap: with 52 bytes left, two 26-byte
    // records pass and three (78) are refused. The position check above keeps the subtraction from
    // wrapping.
    if (static_cast<uint64_t>(lCount) * nRecordBytes > m_ulLength - nPos)
        return false;
    ulCount = static_cast<uint32_t>(lCount);
    return true;
}

std::string CWallRemoteReplyReader::strText(size_t nField)
{
    std::string s(nField, '\0');
    m_cReader.vBytes(s.data(), nField);
    // A text that fills its field has no NUL and keeps all nField bytes.
    s.resize(strnlen(s.data(), nField));
    return s;
}

bool bReadWallRemoteParamTargets(CWallRemoteReplyReader& c, std::vector<CRemoteParamTarget>& vec, int nWords)
{
    uint32_t n = 0;
    if (!c.bCount(6 + 4 * static_cast<uint32_t>(nWords), n))
        return false;
    for (uint32_t i = 0; i < n; ++i)
    {
        CRemoteParamTarget t;
        c.r().vBytes(t.m_ucMAC, 6);
        for (int w = 0; w < nWords; ++w)
            t.m_alWords[w] = c.r().lInt32();
        vec.push_back(t);
    }
    return c.bGood();
}

bool bReadWallRemoteStates(CWallRemoteReplyReader& c, std::vector<CRemoteSourceState>& vec, int nWords)
{
    uint32_t nStates = 0;
    // 64 bytes is the smallest state, a name and a target count of zero; the nested read checks
    // the targets themselves.
    if (!c.bCount(WALL_REMOTE_STATE_NAME + 4, nStates))
        return false;
    for (uint32_t s = 0; s < nStates; ++s)
    {
        CRemoteSourceState cState;
        cState.m_strName = c.strText(WALL_REMOTE_STATE_NAME);
        if (!bReadWallRemoteParamTargets(c, cState.m_vecTargets, nWords))
            return false;
        vec.push_back(std::move(cState));
    }
    return c.bGood();
}

bool bReadWallRemotePresetTargets(CWallRemoteReplyReader& c, std::vector<CRemotePresetTarget>& vec)
{
    uint32_t n = 0;
    // Six MAC bytes and a four-byte preset index.
    if (!c.bCount(10, n))
        return false;
    for (uint32_t i = 0; i < n; ++i)
    {
        CRemotePresetTarget t;
        c.r().vBytes(t.m_ucMAC, 6);
        t.m_lPresetIndex = c.r().lInt32();
        vec.push_back(t);
    }
    return c.bGood();
}
