#pragma once
// What every family's device tests need to write payloads by hand and to look at what a device
// queued: little-endian byte writers and a copy of the link's send queue.

#include "core/CommsMessage.h"
#include "core/Device.h"
#include "core/DeviceLink.h"
#include "core/ExecuteFlags.h"
#include "core/ParamValue.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace devtest
{

using Bytes = std::vector<uint8_t>;

// ---- Byte writers -----------------------------------------------------------------------------------

inline void vU32(Bytes& v, uint32_t x)
{
    for (int i = 0; i < 4; ++i)
        v.push_back(uint8_t(x >> (8 * i)));
}
inline void vI32(Bytes& v, int32_t x)
{
    vU32(v, static_cast<uint32_t>(x));
}
inline void vU16(Bytes& v, uint16_t x)
{
    v.push_back(uint8_t(x));
    v.push_back(uint8_t(x >> 8));
}
inline void vU8(Bytes& v, uint8_t x)
{
    v.push_back(x);
}
inline void vZeros(Bytes& v, size_t n)
{
    v.insert(v.end(), n, 0);
}
// The text in a zero-filled field of nField bytes, cut to the field.
inline void vText(Bytes& v, const std::string& s, size_t nField)
{
    Bytes field(nField, 0);
    std::memcpy(field.data(), s.data(), std::min(s.size(), nField));
    v.insert(v.end(), field.begin(), field.end());
}
// Writes the word at nOffset, growing the bytes with zeros as needed.
inline void vPutAt(Bytes& v, size_t nOffset, uint32_t x)
{
    if (v.size() < nOffset + 4)
        v.resize(nOffset + 4, 0);
    for (int i = 0; i < 4; ++i)
        v[nOffset + size_t(i)] = uint8_t(x >> (8 * i));
}
// The first n bytes of v (all of it when shorter): an archive cut short.
inline Bytes vecCutTo(const Bytes& v, size_t n)
{
    return Bytes(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(std::min(n, v.size())));
}

// The n bytes of v from nAt.
inline Bytes vecSliceOf(const Bytes& v, size_t nAt, size_t n)
{
    return Bytes(v.begin() + static_cast<std::ptrdiff_t>(nAt),
                 v.begin() + static_cast<std::ptrdiff_t>(nAt + n));
}

// A gain object's archive record: version 1, gain, two extra levels, flags, lock byte.
inline Bytes vecArchivedGain(int32_t lGain, uint8_t ucFlags, uint8_t ucLock)
{
    Bytes v;
    vI32(v, 1);
    vI32(v, lGain);
    vI32(v, 0);
    vI32(v, 0);
    vU8(v, ucFlags);
    vU8(v, ucLock);
    return v;
}

inline uint32_t ulAt(const uint8_t* p, size_t nOffset)
{
    return uint32_t(p[nOffset]) | (uint32_t(p[nOffset + 1]) << 8) | (uint32_t(p[nOffset + 2]) << 16) |
           (uint32_t(p[nOffset + 3]) << 24);
}

// ---- Queue inspection -------------------------------------------------------------------------------

struct CQueued
{
    int32_t lChannel = 0;
    int32_t lObject = 0;
    int32_t lMethod = 0;
    Bytes payload;
    bool bExpectingReply = false;
    bool bNoRepeatCheck = false;
    int32_t lTimeout = 0;
};

// The device's send queue, oldest first.
inline std::vector<CQueued> vecQueued(CDevice& d)
{
    std::lock_guard<std::mutex> lock(d.m_pcLink->m_cQueueMutex);
    std::vector<CQueued> v;
    for (CCommsMessage* p : d.m_pcLink->m_vecQueue)
    {
        CQueued q;
        q.lChannel = p->m_lChannel;
        q.lObject = p->m_lObject;
        q.lMethod = p->m_ulMethod;
        q.payload.assign(p->pchGetPayload(), p->pchGetPayload() + p->m_ulLength);
        q.bExpectingReply = p->m_bExpectingReply;
        q.bNoRepeatCheck = p->m_bNoRepeatCheck;
        q.lTimeout = p->m_ulTimeout;
        v.push_back(std::move(q));
    }
    return v;
}

// The same, taken out of the queue (the messages freed).
inline std::vector<CQueued> vecTakeQueued(CDevice& d)
{
    std::vector<CQueued> v = vecQueued(d);
    std::lock_guard<std::mutex> lock(d.m_pcLink->m_cQueueMutex);
    for (CCommsMessage* p : d.m_pcLink->m_vecQueue)
        delete p;
    d.m_pcLink->m_vecQueue.clear();
    return v;
}

// The methods of queued messages, in order.
inline std::vector<int32_t> vecMethodsOf(const std::vector<CQueued>& v)
{
    std::vector<int32_t> m;
    for (const CQueued& q : v)
        m.push_back(q.lMethod);
    return m;
}

// ---- Device commands ---------------------------------------------------------------------------------

// A device command (channel -1) handed to the device as the core hands it on, with the links and
// peers flags: a text value when strText is not empty, an integer otherwise.
inline void vRunDeviceCommand(CDevice& d, int32_t lMethod, uint32_t ulValue = 0, int32_t lObj = 0,
                              int32_t lEx1 = 0, int32_t lEx2 = 0, const std::string& strText = std::string(),
                              bool bSend = true)
{
    CParamValue v(ParamRef{d.m_ulDeviceId, -1, lObj, lMethod, lEx1, lEx2});
    v.ulValueType = strText.empty() ? PVT_INTEGER : PVT_TEXT;
    v.ulValue = ulValue;
    v.strValue = CXPString(strText);
    d.ulExecuteCommand(v, CExecuteFlags{.bSend = bSend, .bLinks = true, .bPeers = true});
}

// A message's payload bytes.
inline Bytes vecPayloadOf(const CCommsMessage& c)
{
    return Bytes(c.pchGetPayload(), c.pchGetPayload() + c.m_ulLength);
}

} // namespace devtest
