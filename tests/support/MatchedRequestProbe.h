#pragma once
// A reply handed to a device's link as its socket would hand it, with a request in flight whose
// header (channel, object, method) the reply bears: whether the device's handler kept the request.

#include "core/CommsMessage.h"
#include "core/Device.h"
#include "core/DeviceLink.h"
#include "core/DeviceModelLock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace matchedprobe
{

inline void vPutWord(std::vector<uint8_t>& v, int32_t l)
{
    const auto u = static_cast<uint32_t>(l);
    v.insert(v.end(), {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)});
}

// A request of the device's awaiting its reply, put in the link's slot as its send would put it.
inline const CCommsMessage* pcPutInFlight(CDevice& d, int32_t lChannel, int32_t lObject, int32_t lMethod,
                                          const std::vector<uint8_t>& request)
{
    CDeviceLink& cLink = *d.m_pcLink;
    cLink.m_pcInFlight = std::make_unique<CCommsMessage>();
    cLink.m_pcInFlight->vSetMessage(lChannel, lObject, lMethod, static_cast<uint32_t>(request.size()),
                                    request.data(), true);
    return cLink.m_pcInFlight.get();
}

// One frame from the unit in a datagram of its own, handed to the device's link as its socket would.
inline void vHandFrame(CDevice& d, int32_t lChannel, int32_t lObject, int32_t lMethod,
                       const std::vector<uint8_t>& payload)
{
    std::vector<uint8_t> frame;
    vPutWord(frame, lChannel);
    vPutWord(frame, lObject);
    vPutWord(frame, lMethod);
    vPutWord(frame, static_cast<int32_t>(payload.size()));
    frame.insert(frame.end(), payload.begin(), payload.end());
    // The link was never connected: its device's endpoint is the unset one. Under the locks the
    // socket's handler holds, the core's and then the link's: a handler that takes the core's lock
    // (a firmware block's network-receiving request) would otherwise take it after the link's, against
    // a comms thread's timer holding them the other way round.
    const CDeviceModelLock cLock = cLockDeviceModel(d);
    d.vHandleReceivedDatagram(frame.data(), frame.size(), "0.0.0.0", 0);
}

// True when the request (its payload given) of lMethod is still in flight, unchanged, after the reply,
// which the link matched to it; the slot is emptied again either way.
inline bool bRequestStaysInFlight(CDevice& d, int32_t lMethod, const std::vector<uint8_t>& request,
                                  const std::vector<uint8_t>& reply, int32_t lChannel = -1,
                                  int32_t lObject = 0)
{
    CDeviceLink& cLink = *d.m_pcLink;
    pcPutInFlight(d, lChannel, lObject, lMethod, request);
    vHandFrame(d, lChannel, lObject, lMethod, reply);
    const CCommsMessage* pcLeft = cLink.m_pcInFlight.get();
    const bool bStays =
        pcLeft && pcLeft->m_ulMethod == lMethod &&
        pcLeft->m_ulLength == static_cast<int32_t>(request.size()) &&
        (request.empty() ||
         std::vector<uint8_t>(pcLeft->pchGetPayload(), pcLeft->pchGetPayload() + request.size()) == request);
    cLink.m_pcInFlight.reset();
    return bStays;
}

// One reply to a request (its payload), and whether the request stays in flight after it.
struct CKeepCase
{
    const char* pszName;
    int32_t lMethod;
    std::vector<uint8_t> asked;
    std::vector<uint8_t> reply;
    bool bKept;
};

// Every case in turn on a device in a load: a kept reply counts nothing for the load.
inline void vExpectKeeps(CDevice& d, const std::vector<CKeepCase>& vecCases)
{
    d.m_bBulkLoad = true;
    d.m_ulLoadExpected = 1000;
    d.m_ulLoadReceived = 0;
    for (const CKeepCase& c : vecCases)
    {
        const uint32_t ulCounted = d.m_ulLoadReceived;
        EXPECT_EQ(bRequestStaysInFlight(d, c.lMethod, c.asked, c.reply), c.bKept) << c.pszName;
        if (c.bKept)
        {
            EXPECT_EQ(d.m_ulLoadReceived, ulCounted) << c.pszName;
        }
    }
}

} // namespace matchedprobe
