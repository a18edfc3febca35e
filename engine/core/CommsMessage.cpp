#include "core/CommsMessage.h"

#include "core/SpareBlockAllocator.h"

#include <cstring>

namespace
{

void vPutInt32(uint8_t* p, int32_t v)
{
    const uint32_t u = static_cast<uint32_t>(v);
    p[0] = static_cast<uint8_t>(u);
    p[1] = static_cast<uint8_t>(u >> 8);
    p[2] = static_cast<uint8_t>(u >> 16);
    p[3] = static_cast<uint8_t>(u >> 24);
}

// Payload bytes actually held by the record (never more than its buffer).
uint32_t ulHeldPayload(const CCommsMessage& m)
{
    if (!m.m_pchBuffer || m.m_ulSize < COMMS_HEADER_SIZE)
        return 0;
    return m.m_ulSize - COMMS_HEADER_SIZE;
}

// Compares the payload span [offset, offset + length) of two messages of equal payload length.
// When the span does not lie inside the payloads, only whole-payload equality makes them equal:
// a message of an unexpected size is never dropped because of bytes that are not there.
bool bSameSpan(const CCommsMessage& a, const CCommsMessage& b, uint32_t ulOffset, uint32_t ulLength)
{
    const uint32_t nA = ulHeldPayload(a);
    const uint32_t nB = ulHeldPayload(b);
    if (nA != nB)
        return false;
    const uint8_t* pA = a.pchGetPayload();
    const uint8_t* pB = b.pchGetPayload();
    if (nA == 0)
        return true;
    if (ulOffset <= nA && ulLength <= nA - ulOffset)
        return std::memcmp(pA + ulOffset, pB + ulOffset, ulLength) == 0;
    return std::memcmp(pA, pB, nA) == 0;
}

} // namespace

void* CCommsMessage::operator new(std::size_t nBytes)
{
    if (nBytes == sizeof(CCommsMessage))
        return CSpareBlockAllocator<CCommsMessage>().allocate(1);
    return ::operator new(nBytes);
}

void CCommsMessage::operator delete(void* p, std::size_t nBytes)
{
    if (nBytes == sizeof(CCommsMessage))
        CSpareBlockAllocator<CCommsMessage>().deallocate(static_cast<CCommsMessage*>(p), 1);
    else
        ::operator delete(p);
}

void CCommsMessage::vSetMessage(int32_t lChannel, int32_t lObject, int32_t ulMethod, uint32_t ulLength,
                                const void* pPayload, bool bExpectingReply)
{
    m_lChannel = lChannel;
    m_lObject = lObject;
    m_ulMethod = ulMethod;
    m_ulLength = static_cast<int32_t>(ulLength);
    m_bExpectingReply = bExpectingReply;
    m_bNoRepeatCheck = false;
    m_ulKeyOffset = 0;
    m_ulKeyLength = 0;

    m_ulSize = 0;
    const uint32_t ulSize = COMMS_HEADER_SIZE + ulLength;
    m_pchBuffer.pchAssign(ulSize); // zero-filled: nothing uninitialised goes out
    vPutInt32(m_pchBuffer.get() + 0, lChannel);
    vPutInt32(m_pchBuffer.get() + 4, lObject);
    vPutInt32(m_pchBuffer.get() + 8, ulMethod);
    vPutInt32(m_pchBuffer.get() + 12, static_cast<int32_t>(ulLength));
    if (ulLength > 0 && pPayload)
        std::memcpy(m_pchBuffer.get() + COMMS_HEADER_SIZE, pPayload, ulLength);
    m_ulSize = ulSize;
}

std::unique_ptr<CCommsMessage> CCommsMessage::pcMake(int32_t lChannel, int32_t lObject, int32_t lMethod,
                                                     uint32_t ulLength, const void* pPayload,
                                                     bool bExpectingReply, int32_t lTimeout)
{
    auto pcMsg = std::make_unique<CCommsMessage>();
    pcMsg->vSetMessage(lChannel, lObject, lMethod, ulLength, pPayload, bExpectingReply);
    pcMsg->m_ulTimeout = lTimeout;
    return pcMsg;
}

bool bIsRepeatMessage(const CCommsMessage& queued, const CCommsMessage& newer)
{
    if (queued.m_bNoRepeatCheck)
        return false;
    if (queued.m_lChannel != newer.m_lChannel || queued.m_lObject != newer.m_lObject ||
        queued.m_ulMethod != newer.m_ulMethod || queued.m_ulLength != newer.m_ulLength)
        return false;

    if (queued.m_lChannel != PEER_MESSAGE_CHANNEL)
    {
        // Same header: a newer value of the same parameter, unless the payload names another target.
        if (queued.m_ulKeyLength == 0 && newer.m_ulKeyLength == 0)
            return true;
        if (queued.m_ulKeyOffset != newer.m_ulKeyOffset || queued.m_ulKeyLength != newer.m_ulKeyLength)
            return false;
        return bSameSpan(queued, newer, queued.m_ulKeyOffset, queued.m_ulKeyLength);
    }

    // Peer messages: the same parameter of the same target only.
    switch (queued.m_lObject)
    {
    case -3:
    case -4:
        return bSameSpan(queued, newer, 36, 40); // group GUID and parameter reference
    case -2:
        return bSameSpan(queued, newer, 32, 24); // parameter reference
    default:
        return bSameSpan(queued, newer, 32, 32); // device MAC, reserved bytes, parameter reference
    }
}
