#pragma once
// One outgoing device frame, held from creation through the send queue to its reply.
//
// Frame (little-endian): int32 channel, int32 object, int32 method, uint32 payload length, payload.

#include "core/FrameBytes.h"
#include "core/ParamValue.h"

#include <boost/container/small_vector.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>

inline constexpr int32_t DEVICE_ACK_VALUE = 2222;
inline constexpr int32_t KEEP_ALIVE_METHOD = 1066;
inline constexpr uint32_t COMMS_HEADER_SIZE = 16;
inline constexpr uint32_t COMMS_MAX_FRAME_PAYLOAD = 4096;
// Where every model's device information record (method 104, the discovery answer and the link's
// reply alike) holds the unit's MAC: payload bytes 60-65.
inline constexpr uint32_t DEVICE_INFO_MAC_OFFSET = 60;

// The name field of the device-name message (113) and of the units' information records: at most
// 49 bytes of the name and a zero.
inline constexpr uint32_t DEVICE_NAME_FIELD_SIZE = 50;

// Shared method ids of the device protocol.
enum EDeviceMethod : int32_t
{
    START_FIRMWARE_LOAD = 100,
    SEND_FIRMWARE_BLOCK = 101,
    END_FIRMWARE_LOAD = 102,
    FIRMWARE_LOAD_ERROR = 103,
    DEVICE_INFO_METHOD = 104,
    STATUS_METERS_METHOD = 111,
    IDENTIFY_METHOD = 112,
    SET_DEVICE_NAME = 113,
    SET_GLOBAL_MUTE = 123,
    REMOTE_PAGE_CHANGE = 135,
    CONTROL_PANEL_GET_GAINS = 136,
    CONTROL_PANEL_GET_MUTES = 139,
    RESET_IP_TO_DHCP = 193,
    SET_IP_SETTINGS_BROADCAST_ACK = 195,
    BARE_ACK_METHOD = 2222,
};

class CCommsMessage
{
public:
    CCommsMessage() = default;
    ~CCommsMessage() = default;
    CCommsMessage(const CCommsMessage&) = delete;
    CCommsMessage& operator=(const CCommsMessage&) = delete;

    void vSetMessage(int32_t lChannel, int32_t lObject, int32_t ulMethod, uint32_t ulLength,
                     const void* pPayload, bool bExpectingReply);
    // A new record holding that frame (vSetMessage), awaiting its reply for lTimeout.
    static std::unique_ptr<CCommsMessage> pcMake(int32_t lChannel, int32_t lObject, int32_t lMethod,
                                                 uint32_t ulLength, const void* pPayload,
                                                 bool bExpectingReply, int32_t lTimeout);

    const uint8_t* pchGetPayload() const
    {
        return m_pchBuffer ? m_pchBuffer.get() + COMMS_HEADER_SIZE : nullptr;
    }

    // Records are made on the caller's thread and freed on the comms thread: a few freed ones are kept
    // for the next (CSpareBlockAllocator).
    static void* operator new(std::size_t nBytes);
    static void operator delete(void* p, std::size_t nBytes);

    uint32_t m_ulSize = 0;
    CFrameBytes m_pchBuffer;
    bool m_bExpectingReply = false;
    bool m_bNoRepeatCheck = false;
    // Queued ahead of a bulk load: later changes that jump the load go behind it, in their order.
    bool m_bAheadOfBulk = false;
    // A request asked for while the link applied a frame that answered none of its requests (see
    // CDeviceLink::vQueue).
    bool m_bAskedUnasked = false;
    // A report of the unit's own bore this message's header while the message waited for its
    // acknowledgement (CDeviceLink::bKeepMatchedRequestPastReport): the model shows the report's values
    // until the acknowledgement says the unit holds ours.
    bool m_bPassedByReport = false;
    int32_t m_ulTimeout = 30;
    int32_t m_lChannel = 0;
    int32_t m_lObject = 0;
    int32_t m_ulMethod = 0;
    int32_t m_ulLength = 0;

    // Where the payload names the target of a change that shares its header with changes of other
    // targets (a filter band, a graphic-EQ band, a matrix cross-point). A queued message is only
    // superseded by a newer one whose bytes in this span are equal. Length 0: no such span. Cleared by
    // vSetMessage; builders set it afterwards, like the wait period.
    uint32_t m_ulKeyOffset = 0;
    uint32_t m_ulKeyLength = 0;

    void vSetRepeatKey(uint32_t ulOffset, uint32_t ulLength)
    {
        m_ulKeyOffset = ulOffset;
        m_ulKeyLength = ulLength;
    }

    // The user's changes the message carries, under the queue lock of the link that holds it (see
    // CDeviceLink::vQueue): the change being executed when it was queued, and those of every queued
    // message it replaced. Held in the record: one or two of them take no heap block.
    using CarriedChanges = boost::container::small_vector<std::shared_ptr<const CParamValue>, 2>;
    CarriedChanges m_vecUserChanges;
};

// True when the queued message is superseded by the newer one and must be dropped.
bool bIsRepeatMessage(const CCommsMessage& queued, const CCommsMessage& newer);

// Peer-message channel and the payload spans that name the parameter of a peer change.
inline constexpr int32_t PEER_MESSAGE_CHANNEL = -5;
