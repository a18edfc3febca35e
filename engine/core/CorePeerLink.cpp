#include "core/CorePeerLink.h"

#include "core/CommsMessage.h"
#include "core/Core.h"
#include "core/CoreGroupLinks.h"
#include "core/CoreObjectFactory.h"
#include "core/Device.h"
#include "core/PeerIdentity.h"
#include "foundation/SharedHelpers.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <utility>

namespace
{

constexpr size_t PEER_HEADER_SIZE = 16;
constexpr size_t MAX_PEER_NAME = 255;

int32_t lRead(const uint8_t* p)
{
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                                (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

uint32_t ulRead(const uint8_t* p)
{
    return static_cast<uint32_t>(lRead(p));
}

void vPut(std::vector<uint8_t>& v, uint32_t x)
{
    for (int i = 0; i < 4; ++i)
        v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}

std::vector<uint8_t> vecPeerFrame(int32_t lChannel, int32_t lObject, int32_t lMethod,
                                  const std::vector<uint8_t>& payload)
{
    std::vector<uint8_t> v;
    v.reserve(PEER_HEADER_SIZE + payload.size());
    vPut(v, static_cast<uint32_t>(lChannel));
    vPut(v, static_cast<uint32_t>(lObject));
    vPut(v, static_cast<uint32_t>(lMethod));
    vPut(v, static_cast<uint32_t>(payload.size()));
    v.insert(v.end(), payload.begin(), payload.end());
    return v;
}

std::vector<uint8_t> vecAck(int32_t lChannel, int32_t lObject, int32_t lMethod)
{
    std::vector<uint8_t> payload;
    vPut(payload, static_cast<uint32_t>(PEER_ACK_VALUE));
    return vecPeerFrame(lChannel, lObject, lMethod, payload);
}

ParamRef cReadRef(const uint8_t* p)
{
    ParamRef r;
    r.ulDeviceId = lRead(p);
    r.ulChIdx = lRead(p + 4);
    r.ulObj = lRead(p + 8);
    r.ulMthd = lRead(p + 12);
    r.ulExData1 = lRead(p + 16);
    r.ulExData2 = lRead(p + 20);
    return r;
}

// Reads the value that follows the kind word at nAt as the builder wrote it; advances nAt. False when
// the payload is too short for it.
bool bReadValue(CParamValue& cValue, const uint8_t* p, uint32_t ulLength, size_t& nAt)
{
    switch (cValue.ulValueType)
    {
    case PVT_LEVEL:
        if (nAt + 4 > ulLength)
            return false;
        cValue.lValue = lRead(p + nAt);
        nAt += 4;
        return true;
    case PVT_TEXT:
    {
        if (nAt + 4 > ulLength)
            return false;
        const uint32_t ulText = ulRead(p + nAt);
        nAt += 4;
        if (ulText > ulLength - nAt)
            return false;
        cValue.strValue = CXPString(std::string(reinterpret_cast<const char*>(p + nAt), ulText));
        nAt += ulText;
        return true;
    }
    case PVT_INT64:
    {
        if (nAt + 8 > ulLength)
            return false;
        const uint64_t ull =
            static_cast<uint64_t>(ulRead(p + nAt)) | (static_cast<uint64_t>(ulRead(p + nAt + 4)) << 32);
        cValue.llValue = static_cast<int64_t>(ull);
        nAt += 8;
        return true;
    }
    default:
        if (cValue.ulValueType >= 2 && cValue.ulValueType <= 13)
        {
            if (nAt + 4 > ulLength)
                return false;
            cValue.ulValue = ulRead(p + nAt);
            nAt += 4;
        }
        return true;
    }
}

bool bIsZeroRef(const ParamRef& r)
{
    return r.ulDeviceId == 0 && r.ulChIdx == 0 && r.ulObj == 0 && r.ulMthd == 0 && r.ulExData1 == 0 &&
           r.ulExData2 == 0;
}

// A change carries nothing when neither its kind nor any value says something. (A value of 0 with a
// kind, such as global mute off or 0 dB, is a change like any other.)
bool bIsEmptyValue(const CParamValue& v)
{
    return v.ulValueType == PVT_EMPTY && v.ulValue == 0 && v.lValue == 0 && v.llValue == 0 &&
           v.strValue.m_strString.empty();
}

// An answer of another program rather than a request to this one: an acknowledgement (one word
// 2222, or a bare one: method 2222 without payload), or a peer record answering an information
// request. Such a frame is never answered back: the answer would go to the other program's peer
// socket, which would answer it again, and a single forged datagram would keep two programs (or
// one, with its own address as the sender) sending to each other for ever.
bool bIsPeerAnswer(int32_t lObject, int32_t lMethod, const uint8_t* p, uint32_t ulLength)
{
    if (ulLength == 4 && lRead(p) == PEER_ACK_VALUE)
        return true;
    if (lMethod == BARE_ACK_METHOD && lObject == 0 && ulLength == 0)
        return true;
    return lMethod == DEVICE_INFO_METHOD && ulLength >= 24 && lRead(p) == PEER_MODEL_ID;
}

IPeerCounters* pcCounters(CDevice* pPeer)
{
    return dynamic_cast<IPeerCounters*>(pPeer);
}

} // namespace

uint32_t ulGetOnlineSeconds(const CCore& core)
{
    if (!core.m_bOnline)
        return 0;
    const auto d = std::chrono::system_clock::now() - core.m_tOnlineSince;
    const auto s = std::chrono::duration_cast<std::chrono::seconds>(d).count();
    return s <= 0 ? 0 : static_cast<uint32_t>(std::min<int64_t>(s, UINT32_MAX));
}

CDevice* pcFindPeerByGUID(CCore& core, const uint8_t* pchGUID)
{
    for (CDevice* pPeer : core.m_vecPeers)
        if (auto* pIdentity = dynamic_cast<IPeerIdentity*>(pPeer))
            if (std::memcmp(pIdentity->cGetPeerGUID().m_UUID.data(), pchGUID, 16) == 0)
                return pPeer;
    return nullptr;
}

std::vector<uint8_t> vecBuildPeerInfoReply(CCore& core, const uint8_t* pchAskingGUID)
{
    std::vector<uint8_t> payload;
    vPut(payload, static_cast<uint32_t>(PEER_MODEL_ID));
    const CGUID cNil(1);
    const CGUID& cGUID = core.m_pTarnGUID ? *core.m_pTarnGUID : cNil;
    payload.insert(payload.end(), cGUID.m_UUID.begin(), cGUID.m_UUID.end());
    std::string strName = CCore::strGetUserName();
    if (strName.size() > MAX_PEER_NAME)
        strName.resize(MAX_PEER_NAME);
    vPut(payload, static_cast<uint32_t>(strName.size()));
    payload.insert(payload.end(), strName.begin(), strName.end());
    uint32_t ulRx = 0;
    uint32_t ulTx = 0;
    if (pchAskingGUID)
        if (IPeerCounters* pcPeer = pcCounters(pcFindPeerByGUID(core, pchAskingGUID)))
        {
            ulRx = pcPeer->ulGetRxCounter();
            ulTx = pcPeer->ulGetTxCounter();
        }
    vPut(payload, ulRx);
    vPut(payload, ulTx);
    vPut(payload, core.m_bGlobalMute ? 1 : 0);
    vPut(payload, ulGetOnlineSeconds(core));
    return vecPeerFrame(-1, 0, DEVICE_INFO_METHOD, payload);
}

void vHandlePeerMessage(CCore& core, int32_t lObject, const uint8_t* p, uint32_t ulLength)
{
    // GUID, counter and 12 zero bytes come first whatever the target.
    if (!p || ulLength < 32)
        return;

    // 1. The sender's counter: an older one than the last means the sender missed something of ours.
    const uint32_t ulCounter = ulRead(p + 16);
    if (IPeerCounters* pcPeer = pcCounters(pcFindPeerByGUID(core, p)))
    {
        if (ulCounter >= pcPeer->ulGetRxCounter())
            pcPeer->vSetRxCounter(ulCounter);
        else if (core.m_bNetworkReceivingShown == 0)
        {
            pcPeer->vRequestPeerInfo();
            return;
        }
    }
    std::printf("ulIncommingMessageCounter %d\n", static_cast<int32_t>(ulCounter));

    // 2. The target and the local reference.
    IGroupObjectFactory* pcGroups = pcGetGroupObjects(core);
    CParamValue cValue;
    size_t nKind = 0;
    CDevice* pTarget = nullptr;
    CSystemGroup* pSystemGroup = nullptr;
    CLinkGroup* pLinkGroup = nullptr;
    switch (lObject)
    {
    case PARAMREF_CORE:
        if (ulLength < 60)
            return;
        cValue.m_cParamRef = cReadRef(p + 32);
        nKind = 56;
        break;
    case 0:
    {
        if (ulLength < 68 || bIsZeroMAC(p + 32))
            return;
        pTarget = core.pcGetDeviceFromMAC(p + 32);
        if (!pTarget)
            return;
        ParamRef r = cReadRef(p + 40);
        r.ulDeviceId = pTarget->m_ulDeviceId;
        if (r.ulChIdx >= 0 && (r.ulObj == 1 || r.ulObj == 12))
            r.ulExData1 = pTarget->m_ulDeviceId; // the cross-point names its own device
        cValue.m_cParamRef = r;
        nKind = 64;
        break;
    }
    case PARAMREF_LINK_GROUP:
    {
        if (ulLength < 80 || !pcGroups)
            return;
        const uint32_t ulGroupCounter = ulRead(p + 32);
        CGUID cGUID(1);
        std::memcpy(cGUID.m_UUID.data(), p + 36, 16);
        pLinkGroup = core.pcGetLinkGroupFromGUID(cGUID);
        if (!pLinkGroup)
            return;
        if (ulGroupCounter >= pcGroups->ulGetLinkGroupMessageCounter(pLinkGroup))
            pcGroups->vSetLinkGroupMessageCounter(pLinkGroup, ulGroupCounter);
        else if (ulGroupCounter >= 2)
        {
            std::printf("Incorrect Link Message Counter %d\n", static_cast<int32_t>(ulGroupCounter));
            return;
        }
        ParamRef r = cReadRef(p + 52);
        r.ulChIdx = core.pcGetObjectFactory() ? core.pcGetObjectFactory()->lGetLinkGroupId(pLinkGroup) : 0;
        cValue.m_cParamRef = r;
        nKind = 76;
        break;
    }
    case PARAMREF_SYSTEM_GROUP:
    {
        if (ulLength < 80 || !pcGroups)
            return;
        const uint32_t ulGroupCounter = ulRead(p + 32);
        CGUID cGUID(1);
        std::memcpy(cGUID.m_UUID.data(), p + 36, 16);
        pSystemGroup = core.pcGetSystemGroupFromGUID(cGUID);
        ParamRef r = cReadRef(p + 52);
        if (pSystemGroup)
        {
            // The stored counter is one below the last accepted one, so that a repeat of it passes;
            // a count that starts again at 0 must not wrap below zero.
            if (ulGroupCounter >= pcGroups->ulGetSystemGroupMessageCounter(pSystemGroup))
                pcGroups->vSetSystemGroupMessageCounter(pSystemGroup,
                                                        std::max<uint32_t>(ulGroupCounter, 1) - 1);
            else if (ulGroupCounter >= 2)
            {
                std::printf("Incorrect Group Message Counter %d\n", static_cast<int32_t>(ulGroupCounter));
                return;
            }
            r.ulChIdx =
                core.pcGetObjectFactory() ? core.pcGetObjectFactory()->lGetSystemGroupId(pSystemGroup) : 0;
        }
        else if (r.ulMthd == 104)
            r.ulChIdx = 0; // a group this program does not hold yet
        else
            return;
        cValue.m_cParamRef = r;
        nKind = 76;
        break;
    }
    default:
        return;
    }

    // 3. The value.
    cValue.ulValueType = lRead(p + nKind);
    size_t nAt = nKind + 4;
    if (!bReadValue(cValue, p, ulLength, nAt))
        return;

    // 4. Group membership changes name their device by MAC.
    ParamRef& r = cValue.m_cParamRef;
    const bool bGroupKnown = pSystemGroup || pLinkGroup;
    const bool bNamesDevice = (lObject == PARAMREF_SYSTEM_GROUP && (r.ulMthd == 104 || r.ulMthd == 105)) ||
                              (lObject == PARAMREF_LINK_GROUP && r.ulMthd >= 113 && r.ulMthd <= 116);
    if (bNamesDevice)
    {
        const bool bHasMAC = nAt + 8 <= ulLength;
        CDevice* pDevice = bHasMAC && !bIsZeroMAC(p + nAt) ? core.pcGetDeviceFromMAC(p + nAt) : nullptr;
        if (pDevice && bGroupKnown)
            r.ulExData1 = pDevice->m_ulDeviceId;
        else if (pDevice)
        {
            // A group made elsewhere on one of our devices: the device tells us about it.
            pDevice->vRequestAllSettings();
            return;
        }
        else if (bHasMAC && bGroupKnown)
        {
            r.ulExData1 = 0;
            cValue.strValue = CXPString(std::string(reinterpret_cast<const char*>(p + nAt), 6));
            std::printf("\nDevice Mac: %s \n", strMacToText(p + nAt).m_strString.c_str());
        }
        else if (!bGroupKnown)
            return;
    }

    // 5. Apply, without sending it back to the peers.
    if (bIsZeroRef(r) || bIsEmptyValue(cValue))
        return;
    switch (lObject)
    {
    case PARAMREF_CORE:
        // Of the core's requests a peer program shares only those it sends (global mute, groups and
        // links made or removed, network receiving). Any other, from whoever sent it, would act on
        // this program from elsewhere and here on the comms thread: take it offline, open windows,
        // reach out to the measurement program.
        if (!core.bIsParameterSharedWithPeers(cValue))
            return;
        if (r.ulMthd == 6)
            std::printf("CoreMethodGlobalMuteReceived\n");
        core.ulExecuteCommand(cValue, nullptr, nullptr, CExecuteFlags{});
        break;
    case PARAMREF_SYSTEM_GROUP:
        if (pSystemGroup)
            pcGroups->vApplySystemGroupPeerParameter(pSystemGroup, cValue);
        break;
    case PARAMREF_LINK_GROUP:
        pcGroups->vApplyLinkGroupPeerParameter(pLinkGroup, cValue);
        break;
    default:
        if (CDevice* pDevice = core.pcGetDevice(r.ulDeviceId))
            pDevice->vApplyPeerParameter(cValue);
        break;
    }
}

std::vector<std::vector<uint8_t>> vecHandlePeerDatagram(CCore& core, const uint8_t* pchData, size_t nLength,
                                                        const char* pchReader)
{
    std::vector<std::vector<uint8_t>> vecAnswers;
    if (!pchData)
        return vecAnswers;
    // One record a datagram: a program asks with one frame a datagram, and a datagram packed with
    // requests under a forged sender would have this program send many times its size to that sender.
    bool bRecordGiven = false;
    size_t nAt = 0;
    while (nAt + PEER_HEADER_SIZE <= nLength)
    {
        const int32_t lChannel = lRead(pchData + nAt);
        const int32_t lObject = lRead(pchData + nAt + 4);
        const int32_t lMethod = lRead(pchData + nAt + 8);
        const uint32_t ulLength = ulRead(pchData + nAt + 12);
        if (ulLength > PEER_MAX_FRAME_PAYLOAD || ulLength > nLength - nAt - PEER_HEADER_SIZE)
            break;
        const uint8_t* pchPayload = pchData + nAt + PEER_HEADER_SIZE;
        nAt += PEER_HEADER_SIZE + ulLength;
        if ((lChannel == PEER_MESSAGE_CHANNEL || (lChannel == -1 && lObject == 0)) &&
            bIsPeerAnswer(lObject, lMethod, pchPayload, ulLength))
            continue;
        try
        {
            if (lChannel == PEER_MESSAGE_CHANNEL)
            {
                if (lMethod == PEER_METHOD_SET_GLOBAL_MUTE || lMethod == PEER_METHOD_QUIET)
                    std::printf("Tarn Object Method %d\n", lMethod);
                else
                    vHandlePeerMessage(core, lObject, pchPayload, ulLength);
                vecAnswers.push_back(vecAck(lChannel, lObject, lMethod));
            }
            else if (lChannel == -1 && lObject == 0)
            {
                if (lMethod == DEVICE_INFO_METHOD)
                {
                    if (!std::exchange(bRecordGiven, true))
                        vecAnswers.push_back(
                            vecBuildPeerInfoReply(core, ulLength >= 16 ? pchPayload : nullptr));
                }
                else
                {
                    if (lMethod == PEER_METHOD_SET_GLOBAL_MUTE)
                        std::printf("DEVICE_OBJECT with method SET_GLOBAL_MUTE\n");
                    // Acknowledged like any request, so that the sender's link does not wait for
                    // an answer that never comes and take this program for lost.
                    vecAnswers.push_back(vecAck(lChannel, lObject, lMethod));
                }
            }
        }
        catch (const std::exception& e)
        {
            std::printf("%s() error - %s\n", pchReader, e.what());
        }
    }
    return vecAnswers;
}
