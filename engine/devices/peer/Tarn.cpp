#include "devices/peer/Tarn.h"

#include "core/CommsMessage.h"
#include "core/Core.h"
#include "core/CoreGroupLinks.h"
#include "core/CoreMethods.h"
#include "core/CoreObjectFactory.h"
#include "core/CorePeerLink.h"
#include "foundation/SharedHelpers.h"
#include "foundation/XPArchive.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace
{

constexpr int32_t TILE_HEIGHT = 30;
constexpr size_t RECORD_NAME_AT = 24; // model, GUID and name length come first
const CXPColour NAME_TEXT(255, 220, 220, 220);
const CGfxColour BORDER{0.8, 0.8, 0.8, 1.0};

uint32_t ulRead(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

void vPut(std::vector<uint8_t>& v, uint32_t x)
{
    for (int i = 0; i < 4; ++i)
        v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}

} // namespace

CTarn::CTarn(CCore* pCore, int32_t ulModelId, int32_t ulDeviceId, const CXPString& strName)
    : CDSPDevice(pCore, ulModelId, ulDeviceId, strName, nullptr)
{
    m_ulPort = PEER_PORT;
}

CTarn::~CTarn() = default;

void CTarn::vSerialize(CXPArchive& ar)
{
    CDevice::vSerialize(ar);
    if (ar.bIsStoring())
    {
        ar.vWriteInt32(1);
        vSerializeGUID(m_cGUID, ar);
        vArchiveWriteString(ar, m_strName.m_strString);
        vArchiveWriteString(ar, m_strIPAddress.m_strString);
        ar.vWriteUInt32(m_ulRxCounter);
        ar.vWriteUInt32(m_ulTxCounter);
        return;
    }
    int32_t lVersion = 0;
    if (!ar.bReadInt32(lVersion))
        return;
    if (lVersion != 1)
    {
        ar.vSetFailed(); // the rest of the file cannot be found past a record of another version
        return;
    }
    // Into temporaries: a record cut short changes nothing.
    CGUID cGUID = m_cGUID;
    vSerializeGUID(cGUID, ar);
    std::string strName = m_strName.m_strString;
    vArchiveReadString(ar, strName);
    std::string strAddress; // the live address comes only from discovery
    vArchiveReadString(ar, strAddress);
    uint32_t ulRx = 0, ulTx = 0;
    ar.bReadUInt32(ulRx);
    ar.bReadUInt32(ulTx);
    if (!ar.bIsGood())
        return;
    m_cGUID = cGUID;
    m_strName = CXPString(strName);
    m_ulRxCounter = ulRx;
    m_ulTxCounter = ulTx;
}

bool CTarn::bValidateLoadedSettings(CXPString&)
{
    return true;
}

void CTarn::vHandleDeviceMessage(int32_t ulMethod, uint32_t ulLength, const uint8_t* p)
{
    if (ulLength == 4 && p && static_cast<int32_t>(ulRead(p)) == PEER_ACK_VALUE)
    {
        if (ulMethod != PEER_METHOD_QUIET)
            std::printf("Tarn Message %d ACKed\n", ulMethod);
        return;
    }
    if (ulMethod == PEER_METHOD_SET_GLOBAL_MUTE)
    {
        std::printf("SET_GLOBAL_MUTE\n");
        return;
    }
    if (ulMethod != DEVICE_INFO_METHOD || !p || ulLength < RECORD_NAME_AT)
        return;

    // The peer's record: model, GUID, name, and (answering our request) counters, mute and time online.
    std::memcpy(m_cGUID.m_UUID.data(), p + 4, 16);
    const uint32_t ulName = ulRead(p + 20);
    if (ulName > ulLength - RECORD_NAME_AT || ulLength - RECORD_NAME_AT - ulName < 16)
        return; // a discovery answer (or a record cut short): the GUID only
    const uint8_t* q = p + RECORD_NAME_AT + ulName;
    const uint32_t ulTheirRx = ulRead(q);     // what the peer received from us
    const uint32_t ulTheirTx = ulRead(q + 4); // what the peer sent us
    const bool bTheirMute = ulRead(q + 8) != 0;
    const uint32_t ulTheirSeconds = ulRead(q + 12);
    std::printf("Received TX Message Counter %d Current TX Message Counter %d\n",
                static_cast<int32_t>(ulTheirRx), static_cast<int32_t>(m_ulTxCounter.load()));
    std::printf("Received RX Message Counter %d Current RX Message Counter %d\n",
                static_cast<int32_t>(ulTheirTx), static_cast<int32_t>(m_ulRxCounter.load()));
    if (!m_pCore)
        return;

    // The copy that has been online longer keeps the global mute it has.
    if (bTheirMute != m_pCore->m_bGlobalMute && ulTheirSeconds > ulGetOnlineSeconds(*m_pCore))
    {
        ParamRef r;
        r.ulDeviceId = PARAMREF_CORE;
        r.ulMthd = CORE_METHOD_GLOBAL_MUTE;
        CParamValue cMute(r);
        cMute.ulValueType = PVT_INTEGER;
        cMute.ulValue = bTheirMute ? 1 : 0;
        m_pCore->ulExecuteCommand(cMute, nullptr, nullptr, CExecuteFlags{.bSend = true});
    }

    // No count with this peer yet (this copy started without the system file that keeps it): take
    // up the count where the peer has it. Counting from 0 again, every change we send would look
    // older than the last one the peer had from us, and the peer would drop it. The devices were
    // read when this copy went online, so nothing is read again.
    if (m_ulRxCounter == 0 && m_ulTxCounter == 0)
    {
        m_ulRxCounter = ulTheirTx;
        m_ulTxCounter = ulTheirRx;
        return;
    }
    // Counters ahead of ours: the peer changed devices while we did not hear it; read them again.
    if (ulTheirTx > m_ulRxCounter || ulTheirRx > m_ulTxCounter)
    {
        if (m_ulRxCounter < ulTheirTx)
            m_ulRxCounter = ulTheirTx;
        if (m_ulTxCounter < ulTheirRx)
            m_ulTxCounter = ulTheirRx;
        m_pCore->vResyncConnectedDevices();
    }
}

int32_t CTarn::vDrawDeviceTile(IGraphicsContext* pContext, const CXPRect& rcTile)
{
    const int32_t lHeight = iScale(TILE_HEIGHT);
    if (!pContext)
        return lHeight;
    IGraphicsContext& c = *pContext;
    const int32_t L = rcTile.left, T = rcTile.top, R = rcTile.right;
    const int32_t B = T + lHeight;
    const CXPRect rc{L, T, R, B};
    c.vSaveGState();
    c.vSaveGState();
    c.vBeginPath();
    c.vAddRect(cGfxRect(rc));
    c.vClip(EFillRule::NonZero);
    c.vDrawLinearGradient(
        {{0.0, {0.12, 0.14, 0.18, 1.0}}, {0.5, {0.20, 0.23, 0.28, 1.0}}, {1.0, {0.12, 0.14, 0.18, 1.0}}},
        CGfxPoint{double(L), double(T)}, CGfxPoint{double(L), double(B)}, 0);
    c.vRestoreGState();
    c.vSetStrokeColour(BORDER);
    c.vSetLineWidth(1.0);
    c.vStrokeRect({L + 0.5, T + 0.5, double(R - L) - 0.5, double(lHeight) - 0.5});
    const int32_t lLed = iScale(12);
    const CXPRect rcLed{R - iScale(8) - lLed, T + (lHeight - lLed) / 2, R - iScale(8),
                        T + (lHeight + lLed) / 2};
    vDrawStatusLED(&c, rcLed, m_bConnected ? 1 : 0);
    const CXPRect rcName{L + iScale(8), T, rcLed.left - iScale(6), B};
    vDrawText(c, rcName, CXPString("Oxygen"), 12, m_strName, TEXT_ALIGN_LEFT, NAME_TEXT);
    c.vRestoreGState();
    return lHeight;
}

int32_t CTarn::nDrawTileChannels(IGraphicsContext*, bool, const CXPRect&)
{
    return 0;
}

CXPRect CTarn::cGetTileChannelRect(IGraphicsContext*, const CXPRect&)
{
    return CXPRect{};
}

uint32_t CTarn::ulExecuteCommand(const CParamValue&, CExecuteFlags)
{
    return 0;
}

CParamValue CTarn::cGetParameter(const ParamRef&)
{
    return CParamValue();
}

bool CTarn::bIsParameterEnabled(const ParamRef&)
{
    return true;
}

bool CTarn::bIsParameterHidden(const ParamRef&)
{
    return false;
}

bool CTarn::bIsParameterLocked(const ParamRef&)
{
    return false;
}

uint32_t CTarn::ulGetLatestFirmwareVersion()
{
    return 0;
}

std::wstring CTarn::strGetLatestFirmwarePath()
{
    return std::wstring();
}

uint32_t CTarn::ulGetParamType(const ParamRef& cRef)
{
    return cRef.ulChIdx == -1 ? 2 : 1;
}

void CTarn::vAddCommsMessage(CCommsMessage* pMessage)
{
    vQueueCommsMessage(pMessage, eQueueAtEndUnlessBulk, true);
}

bool CTarn::bHandleChannelMessage(CCommsMessage*, uint32_t)
{
    return false;
}

void CTarn::vSyncSettings(uint32_t)
{
    ++m_ulOnlineCount;
    std::printf("Tarn: %s has gone online %d times\n", m_strName.m_strString.c_str(),
                static_cast<int32_t>(m_ulOnlineCount));
    vRequestPeerInfo();
}

void CTarn::vRequestPeerInfo()
{
    const CGUID cNil(1);
    const CGUID& cOurs = m_pCore && m_pCore->m_pTarnGUID ? *m_pCore->m_pTarnGUID : cNil;
    auto* pMessage = new CCommsMessage();
    pMessage->vSetMessage(-1, 0, DEVICE_INFO_METHOD, 16, cOurs.m_UUID.data(), true);
    vAddCommsMessage(pMessage);
}

CCommsMessage* CTarn::pcBuildPeerMessage(const CParamValue& cValue)
{
    if (!m_pCore)
        return nullptr;
    const ParamRef& r = cValue.m_cParamRef;
    std::vector<uint8_t> payload;
    const CGUID cNil(1);
    const CGUID& cOurs = m_pCore->m_pTarnGUID ? *m_pCore->m_pTarnGUID : cNil;
    const uint32_t ulTx = m_ulTxCounter + 1;
    payload.insert(payload.end(), cOurs.m_UUID.begin(), cOurs.m_UUID.end());
    vPut(payload, ulTx);
    payload.resize(32, 0);

    // The target: a device by its MAC, the core, or a group by its counter and GUID.
    IGroupObjectFactory* pcGroups = pcGetGroupObjects(*m_pCore);
    ICoreObjectFactory* pcFactory = m_pCore->pcGetObjectFactory();
    int32_t lObject = 0;
    switch (r.ulDeviceId)
    {
    case PARAMREF_CORE:
        lObject = PARAMREF_CORE;
        break;
    case PARAMREF_SYSTEM_GROUP:
    case PARAMREF_LINK_GROUP:
    {
        lObject = r.ulDeviceId;
        uint32_t ulCounter = 0;
        const CGUID* pGUID = nullptr;
        if (r.ulDeviceId == PARAMREF_SYSTEM_GROUP)
        {
            CSystemGroup* pGroup = m_pCore->pcGetSystemGroup(r.ulChIdx);
            if (pGroup && pcGroups && pcFactory)
            {
                ulCounter = pcGroups->ulGetSystemGroupMessageCounter(pGroup);
                pGUID = pcFactory->pcGetSystemGroupGUID(pGroup);
            }
        }
        else
        {
            CLinkGroup* pGroup = m_pCore->pcGetLinkGroup(r.ulChIdx);
            if (pGroup && pcGroups && pcFactory)
            {
                ulCounter = pcGroups->ulGetLinkGroupMessageCounter(pGroup);
                pGUID = pcFactory->pcGetLinkGroupGUID(pGroup);
            }
        }
        if (pGUID)
        {
            vPut(payload, ulCounter);
            payload.insert(payload.end(), pGUID->m_UUID.begin(), pGUID->m_UUID.end());
        }
        break;
    }
    default:
    {
        CDevice* pDevice = r.ulDeviceId > 0 ? m_pCore->pcGetDevice(r.ulDeviceId) : nullptr;
        if (!pDevice || bIsZeroMAC(pDevice->m_ucMAC))
            return nullptr;
        payload.insert(payload.end(), pDevice->m_ucMAC, pDevice->m_ucMAC + 6);
        payload.push_back(0);
        payload.push_back(0);
        break;
    }
    }

    // The reference as we number it, the kind and the value.
    for (int32_t l :
         {r.ulDeviceId, r.ulChIdx, r.ulObj, r.ulMthd, r.ulExData1, r.ulExData2, cValue.ulValueType})
        vPut(payload, static_cast<uint32_t>(l));
    switch (cValue.ulValueType)
    {
    case PVT_LEVEL:
        vPut(payload, static_cast<uint32_t>(cValue.lValue));
        break;
    case PVT_TEXT:
        vPut(payload, static_cast<uint32_t>(cValue.strValue.m_strString.size()));
        payload.insert(payload.end(), cValue.strValue.m_strString.begin(), cValue.strValue.m_strString.end());
        break;
    case PVT_INT64:
        vPut(payload, static_cast<uint32_t>(static_cast<uint64_t>(cValue.llValue)));
        vPut(payload, static_cast<uint32_t>(static_cast<uint64_t>(cValue.llValue) >> 32));
        break;
    default:
        if (cValue.ulValueType >= 2 && cValue.ulValueType <= 13)
            vPut(payload, cValue.ulValue);
        break;
    }

    // Group membership changes name their device by MAC, which the peer knows it by.
    const bool bNamesDevice =
        (r.ulDeviceId == PARAMREF_SYSTEM_GROUP && (r.ulMthd == 104 || r.ulMthd == 105)) ||
        (r.ulDeviceId == PARAMREF_LINK_GROUP && r.ulMthd >= 113 && r.ulMthd <= 116);
    if (bNamesDevice)
        if (CDevice* pDevice = r.ulExData1 > 0 ? m_pCore->pcGetDevice(r.ulExData1) : nullptr)
        {
            payload.insert(payload.end(), pDevice->m_ucMAC, pDevice->m_ucMAC + 6);
            payload.push_back(0);
            payload.push_back(0);
        }

    if (payload.size() > PEER_MAX_FRAME_PAYLOAD)
        return nullptr; // a text too long for one frame
    m_ulTxCounter = ulTx;
    auto* pMessage = new CCommsMessage();
    pMessage->vSetMessage(PEER_MESSAGE_CHANNEL, lObject, 0, static_cast<uint32_t>(payload.size()),
                          payload.data(), true);
    return pMessage;
}
