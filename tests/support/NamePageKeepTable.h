#pragma once
// Replies to a request for a page of network names (a word, the page, eight names of 64 bytes), each
// handed to the device's link with its request in flight: whether the request stays in flight, and
// one name of the device's afterwards. A kept reply changes no name.

#include "core/Device.h"
#include "support/DeviceTestBytes.h"
#include "support/MatchedRequestProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace matchedprobe
{

// A page as the unit sends it, its names strPrefix + 0 .. 7, less its last nCut bytes.
inline std::vector<uint8_t> vecNamePage(int32_t lPage, const std::string& strPrefix, size_t nCut = 0)
{
    std::vector<uint8_t> v;
    devtest::vI32(v, 0);
    devtest::vI32(v, lPage);
    for (int k = 0; k < 8; ++k)
        devtest::vText(v, strPrefix + std::to_string(k), 64);
    v.resize(v.size() - std::min(nCut, v.size()));
    return v;
}

struct CNamePageCase
{
    const char* pszName;
    std::vector<uint8_t> asked;
    std::vector<uint8_t> reply;
    bool bKept;
    size_t nEntry;           // the name looked at afterwards
    std::string strExpected; // and what it holds
};

inline void vExpectNamePageKeeps(CDevice& d, int32_t lMethod, const std::vector<CNamePageCase>& vecCases,
                                 const std::function<std::string(size_t)>& fnName)
{
    for (const CNamePageCase& c : vecCases)
    {
        EXPECT_EQ(bRequestStaysInFlight(d, lMethod, c.asked, c.reply), c.bKept) << c.pszName;
        EXPECT_EQ(fnName(c.nEntry), c.strExpected) << c.pszName;
    }
}

} // namespace matchedprobe
