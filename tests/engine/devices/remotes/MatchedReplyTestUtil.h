#pragma once
// A reply handed to a remote's link as its socket would hand it, with a request of one word in flight
// whose header the reply bears: what the device's handler made of the request.

#include "../../foundation/ArchiveTestUtil.h"

#include "support/MatchedRequestProbe.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

// True when the request {lAskedWord} of lMethod is still in flight (unchanged) after the reply, which
// the link matched to it.
inline bool bRequestStaysInFlight(CDevice& d, int32_t lMethod, int32_t lAskedWord, const Bytes& reply)
{
    return matchedprobe::bRequestStaysInFlight(d, lMethod, CBytes().i32(lAskedWord).v(), reply);
}

// One reply to a request of one word, and whether the request stays in flight after it.
struct CMatchedReplyCase
{
    const char* pchName;
    int32_t lMethod;
    int32_t lAsked; // the request's word
    Bytes reply;
    bool bKept;
};

// Every case in turn; fnAfter clears what a case left behind (the queue).
inline void vExpectMatchedReplies(CDevice& d, const std::vector<CMatchedReplyCase>& vecCases,
                                  const std::function<void()>& fnAfter)
{
    for (const CMatchedReplyCase& c : vecCases)
    {
        EXPECT_EQ(bRequestStaysInFlight(d, c.lMethod, c.lAsked, c.reply), c.bKept) << c.pchName;
        fnAfter();
    }
}
