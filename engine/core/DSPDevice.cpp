/*
 * Common helpers for the device classes built on CDevice: sending the mute and name messages,
 * running the window in which a unit sends its settings, and classing a unit by its model id.
 * Messages are built here and handed to the device's queue. The receiving window is opened by a
 * request to the core and kept open by the link's timer, and the section counters decide whether
 * it closes or is extended. The model tests read only m_ulModelId, so they need neither a link nor
 * a lock.
 */
#include "core/DSPDevice.h"

#include "foundation/ByteOrder.h"
#include "foundation/PlatformServices.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>
#include <utility>

namespace
{

// Model ids and inclusive ranges of model ids.
using ModelRange = std::pair<int32_t, int32_t>;

// Both ends of a range belong to it, and an empty list matches nothing. The two r helpers below
// build the entries: r(508) becomes {508, 508} and r(501, 504) matches 501, 502, 503 and 504.
bool bModelIn(int32_t lModel, std::initializer_list<ModelRange> ranges)
{
    return std::any_of(ranges.begin(), ranges.end(),
                       [lModel](const ModelRange& r) { return lModel >= r.first && lModel <= r.second; });
}

ModelRange r(int32_t a)
{
    return {a, a};
}
ModelRange r(int32_t a, int32_t b)
{
    return {a, b};
}

} // namespace

CDSPDevice::CDSPDevice(CCore* pCore, int32_t ulModelId, int32_t ulDeviceId, const CXPString& strName,
                       const uint8_t* ucMAC)
    : CDevice(pCore, ulModelId, ulDeviceId, strName, ucMAC)
{
}

CDSPDevice::~CDSPDevice() = default;

void CDSPDevice::vSendGlobalMute(bool bOn)
{
    auto* pMessage = new CCommsMessage();
    // The flag sits in the lowest byte of a little-endian int32, so on is 1, 0, 0, 0.
    const uint8_t payload[4] = {static_cast<uint8_t>(bOn ? 1 : 0), 0, 0, 0};
    pMessage->vSetMessage(-1, 0, SET_GLOBAL_MUTE, sizeof payload, payload, true);
    vAddCommsMessage(pMessage);
}

void CDSPDevice::vKeepDeviceName(const CXPString& strName)
{
    // One byte less than the field, because the field in the name message has to end with a zero.
    m_strName = CXPString(sCutUTF8(strName.m_strString, DEVICE_NAME_FIELD_SIZE - 1));
}

void CDSPDevice::vSendDeviceNameMessage(int32_t lWaitMs)
{
    // Zeroed at the start, so whatever the name leaves free in the field, the last byte included,
    // goes out as zeros.
    std::array<uint8_t, 4 + DEVICE_NAME_FIELD_SIZE> achPayload{};
    vPut32(achPayload.data(), DEVICE_NAME_FIELD_SIZE);
    // Cut again because m_strName can also come from the constructor or a loaded record, neither
    // of which limits its length; the copy below relies on the limit.
    const std::string str = sCutUTF8(m_strName.m_strString, DEVICE_NAME_FIELD_SIZE - 1);
    std::memcpy(achPayload.data() + 4, str.data(), str.size());
    auto* pMessage = new CCommsMessage();
    pMessage->vSetMessage(-1, 0, SET_DEVICE_NAME, static_cast<uint32_t>(achPayload.size()), achPayload.data(),
                          true);
    pMessage->m_ulTimeout = lWaitMs;
    vAddCommsMessage(pMessage);
}

void CDSPDevice::vStartNetworkReceiving(uint32_t ulMilliseconds, int32_t lValue)
{
    vExecuteNetworkReceivingRequest(121, lValue, PVT_TEXT, 0, true);
    vArmNetReceiveTimer(ulMilliseconds);
}

void CDSPDevice::vCheckNetworkReceivingDone()
{
    // With no sections expected there is nothing to close or extend.
    if (m_ulNetSectionsExpected == 0)
        return;
    if (m_ulNetSectionsExpected == m_ulNetSectionsReceived)
        vExecuteNetworkReceivingRequest(122, 0, PVT_INTEGER, 1, false);
    else if (m_ulNetSectionsReceived < m_ulNetSectionsExpected)
        vStartNetworkReceiving(4000, 0);
}

bool CDSPDevice::bIsQVLDevice() const
{
    return bModelIn(m_ulModelId, {r(201), r(208), r(209), r(219), r(223), r(226), r(301), r(302), r(311),
                                  r(312), r(319), r(401), r(405), r(501, 504), r(508), r(600, 602)});
}

bool CDSPDevice::bIsOKTDevice() const
{
    return bModelIn(m_ulModelId, {r(202), r(203), r(206), r(207), r(217), r(225), r(228), r(305), r(306),
                                  r(313), r(314), r(407), r(511, 514), r(521, 524)});
}

bool CDSPDevice::bHasLetteredOutputs() const
{
    // This test cuts across the brand tests: 206 is also matched by bIsOKTDevice and 210 by
    // bIsBraskNineDevice, so a new model may need an entry in both kinds of list.
    return bModelIn(m_ulModelId,
                    {r(206), r(207), r(210), r(211), r(213), r(214), r(221), r(222), r(225), r(228),
                     r(230, 233), r(236), r(237), r(242), r(243), r(511, 514), r(521, 526)});
}

bool CDSPDevice::bIsBraskNineDevice() const
{
    return bModelIn(m_ulModelId, {r(204), r(205), r(210), r(211), r(227), r(230), r(231), r(315), r(316)});
}

bool CDSPDevice::bIsTarpoDevice() const
{
    return bModelIn(m_ulModelId, {r(213, 215), r(218), r(232, 234), r(303), r(304)});
}

bool CDSPDevice::bIsWENDevice() const
{
    return bModelIn(m_ulModelId, {r(241, 243), r(505, 507), r(525), r(526)});
}

bool CDSPDevice::bIsGrindleDevice() const
{
    return bModelIn(m_ulModelId, {r(220, 222), r(236, 238), r(318)});
}

bool CDSPDevice::bIsLXMDevice() const
{
    return bModelIn(m_ulModelId, {r(239), r(240), r(317)});
}
bool CDSPDevice::bIsVKHDevice() const
{
    return m_ulModelId == 235;
}
bool CDSPDevice::bIsPavoxDevice() const
{
    return m_ulModelId == 320;
}
bool CDSPDevice::bIsModel321() const
{
    return m_ulModelId == 321;
}
bool CDSPDevice::bIsLumenyDevice() const
{
    return m_ulModelId == 322;
}
bool CDSPDevice::bIsValumyDevice() const
{
    return m_ulModelId == 323;
}
bool CDSPDevice::bIsMirelaneDevice() const
{
    return m_ulModelId == 324;
}
