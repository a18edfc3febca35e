#pragma once
// Hand-written bytes of the touch remote's records and messages, and targets to fill panes with.

#include "../../foundation/ArchiveTestUtil.h"

#include "devices/remotes/KVXChannelTarget.h"
#include "devices/remotes/KVXGainTarget.h"
#include "model/RemoteParamTarget.h"
#include "model/RemotePresetTarget.h"

#include <algorithm>
#include <array>
#include <string>

// MAC record: int32 1, then 00:00:00:00:00:<last>.
inline CBytes& cMacRecord(CBytes& b, uint8_t ucLast)
{
    return b.i32(1).u8(0).u8(0).u8(0).u8(0).u8(0).u8(ucLast);
}

// The six MAC bytes alone, as the messages carry them.
inline CBytes& cMacBytes(CBytes& b, uint8_t ucLast)
{
    return b.u8(0).u8(0).u8(0).u8(0).u8(0).u8(ucLast);
}

// Base part of a pane record: version 1, name, colour record (alpha, red, green, blue).
inline CBytes& cPaneBase(CBytes& b, const std::string& strName, uint32_t ulColour)
{
    b.i32(1).str(strName).i32(1);
    return b.u8(uint8_t(ulColour >> 24))
        .u8(uint8_t(ulColour >> 16))
        .u8(uint8_t(ulColour >> 8))
        .u8(uint8_t(ulColour));
}

// A fixed text field: the text, then zeros up to the field's width.
inline CBytes& cField(CBytes& b, const std::string& str, size_t nField)
{
    return b.raw(str).raw(std::string(nField - str.size(), '\0'));
}

inline CRemoteParamTarget cParamTarget(uint8_t ucMACLast, int32_t w1, int32_t w2, int32_t w3, int32_t w4,
                                       int32_t w5, int32_t w6)
{
    CRemoteParamTarget t;
    t.m_ucMAC[5] = ucMACLast;
    const int32_t al[6] = {w1, w2, w3, w4, w5, w6};
    for (int i = 0; i < 6; ++i)
        t.m_alWords[i] = al[i];
    return t;
}

inline CRemotePresetTarget cPresetTarget(uint8_t ucMACLast, int32_t lPreset, int32_t lDeviceId)
{
    CRemotePresetTarget t;
    t.m_ucMAC[5] = ucMACLast;
    t.m_lPresetIndex = lPreset;
    t.m_lDeviceId = lDeviceId;
    return t;
}

inline CKVXGainTarget cKVXGainTarget(uint8_t ucMACLast, std::array<uint8_t, 4> aIP, uint32_t ulMask)
{
    CKVXGainTarget t;
    t.m_ucMAC[5] = ucMACLast;
    std::copy(aIP.begin(), aIP.end(), t.m_ucIPAddress);
    t.m_ulChannelMask = ulMask;
    return t;
}

inline CKVXChannelTarget cKVXChannelTarget(uint8_t ucMACLast, std::array<uint8_t, 4> aIP, int32_t lChannel,
                                           int32_t lSource)
{
    CKVXChannelTarget t;
    t.m_ucMAC[5] = ucMACLast;
    std::copy(aIP.begin(), aIP.end(), t.m_ucIPAddress);
    t.m_lChannel = lChannel;
    t.m_lSource = lSource;
    return t;
}
