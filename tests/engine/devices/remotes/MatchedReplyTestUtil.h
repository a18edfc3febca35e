#pragma once
// A reply handed to a remote's link as its socket would hand it, with a request of one word in flight
// whose header the reply bears: what the device's handler made of the request.

#include "../../foundation/ArchiveTestUtil.h"

#include "core/CommsMessage.h"
#include "core/Device.h"
#include "core/DeviceLink.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

// True when the request {lAskedWord} of lMethod is still in flight (unchanged) after the reply, which
// the link matched to it; the slot is emptied again either way.
inline bool bRequestStaysInFlight(CDevice& d, int32_t lMethod, int32_t lAskedWord, const Bytes& reply)
{
    CDeviceLink& cLink = *d.m_pcLink;
    const Bytes request = CBytes().i32(lAskedWord).v();
    cLink.m_pcInFlight = std::make_unique<CCommsMessage>();
    cLink.m_pcInFlight->vSetMessage(-1, 0, lMethod, 4, request.data(), true);
    const Bytes frame = CBytes().i32(-1).i32(0).i32(lMethod).i32(int32_t(reply.size())).raw(reply).v();
    // The link was never connected: its device's endpoint is the unset one.
    d.vHandleReceivedDatagram(frame.data(), frame.size(), "0.0.0.0", 0);
    const bool bStays =
        cLink.m_pcInFlight && cLink.m_pcInFlight->m_ulMethod == lMethod &&
        Bytes(cLink.m_pcInFlight->pchGetPayload(), cLink.m_pcInFlight->pchGetPayload() + 4) == request;
    cLink.m_pcInFlight.reset();
    return bStays;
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
