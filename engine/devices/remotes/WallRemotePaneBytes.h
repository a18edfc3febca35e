#pragma once
// The byte forms both wall remotes write into their pane and page messages (the touch remote's, which
// the button remote's pages take too): a fixed text field, parameter targets and the gain body. All
// little-endian with no padding, written through a CByteWriter that checks its capacity; small enough
// to be written where they are used.

#include "foundation/PlatformServices.h"
#include "model/ByteWriter.h"
#include "model/RemoteParamTarget.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// A fixed text field: the text up to its first NUL, cut to nField - 1 bytes before a character that
// would not fit whole (the remote shows UTF-8: half a character is garbage on its screen), then zeros.
inline void vPutHB6Text(CByteWriter& w, const std::string& str, size_t nField)
{
    if (nField == 0)
        return;
    const std::string strText =
        sCutUTF8(std::string(str.data(), ::strnlen(str.data(), str.size())), nField - 1);
    w.vBytes(strText.data(), strText.size());
    for (size_t i = strText.size(); i < nField; ++i)
        w.vUInt8(0);
}

// MAC (6 bytes), then the first nWords words of the target (5: the 26-byte form, 4: the 22-byte one).
inline void vPutHB6ParamTarget(CByteWriter& w, const CRemoteParamTarget& t, int nWords)
{
    w.vBytes(t.m_ucMAC, sizeof t.m_ucMAC);
    for (int i = 0; i < nWords && i < 6; ++i)
        w.vInt32(t.m_alWords[i]);
}

inline int64_t llHB6ParamTargetsSize(const std::vector<CRemoteParamTarget>& vec, int nWords)
{
    return 4 + static_cast<int64_t>(vec.size()) * (6 + 4 * nWords);
}

// int32 count, then each target.
inline void vPutHB6ParamTargets(CByteWriter& w, const std::vector<CRemoteParamTarget>& vec, int nWords)
{
    w.vInt32(static_cast<int32_t>(vec.size()));
    for (const CRemoteParamTarget& t : vec)
        vPutHB6ParamTarget(w, t, nWords);
}

// The gain body of both remotes' messages: minimum, maximum, increment, the targets of five words,
// display offset, flags.
inline void vPutHB6GainBody(CByteWriter& w, int32_t lMin, int32_t lMax, int32_t lIncrement,
                            const std::vector<CRemoteParamTarget>& vecTargets, int32_t lOffset,
                            int32_t lFlags)
{
    w.vInt32(lMin);
    w.vInt32(lMax);
    w.vInt32(lIncrement);
    vPutHB6ParamTargets(w, vecTargets, 5);
    w.vInt32(lOffset);
    w.vInt32(lFlags);
}
