#pragma once
// Another copy of this program on the network, seen as a device: its link carries the changes this
// program shares (global mute, group and link changes, shared device parameters) and the records of
// the two programs, whose message counters tell when the other copy changed devices behind our back.

#include "core/DSPDevice.h"
#include "core/PeerIdentity.h"
#include "core/PeerMessageBuilder.h"
#include "foundation/GUID.h"

#include <atomic>
#include <vector>

class CTarn : public CDSPDevice, public IPeerIdentity, public IPeerMessageBuilder, public IPeerCounters
{
public:
    CTarn(CCore* pCore, int32_t ulModelId, int32_t ulDeviceId, const CXPString& strName);
    ~CTarn() override;

    // Base record, then int32 version 1, the GUID record, the name, the address text (read and not
    // used), the RX and TX counters.
    void vSerialize(CXPArchive& ar) override;
    bool bValidateLoadedSettings(CXPString& strError) override;
    // Acknowledgements, the peer's record (GUID, counters, global mute).
    void vHandleDeviceMessage(int32_t ulMethod, uint32_t ulLength, const uint8_t* pchPayload) override;
    int32_t vDrawDeviceTile(IGraphicsContext* pContext, const CXPRect& rcTile) override;
    int32_t nDrawTileChannels(IGraphicsContext* pContext, bool bMetersOnly, const CXPRect& rcArea) override;
    CXPRect cGetTileChannelRect(IGraphicsContext* pContext, const CXPRect& rcArea) override;
    uint32_t ulExecuteCommand(const CParamValue& cValue, CExecuteFlags cFlags) override;
    CParamValue cGetParameter(const ParamRef& cRef) override;
    bool bIsParameterEnabled(const ParamRef& cRef) override;
    bool bIsParameterHidden(const ParamRef& cRef) override;
    bool bIsParameterLocked(const ParamRef& cRef) override;
    uint32_t ulGetLatestFirmwareVersion() override;
    std::wstring strGetLatestFirmwarePath() override;
    uint32_t ulGetParamType(const ParamRef& cRef) override;
    void vAddCommsMessage(CCommsMessage* pMessage) override;
    bool bHandleChannelMessage(CCommsMessage* pMessage, uint32_t ulLength) override;
    // Counts the connection and asks the peer for its record.
    void vSyncSettings(uint32_t ulMode) override;

    // The change message of a shared value (channel -5, method 0), or null when its target cannot be
    // named to the peer (a device without MAC or unknown). Increments m_ulTxCounter.
    CCommsMessage* pcBuildPeerMessage(const CParamValue& cValue) override;

    const CGUID& cGetPeerGUID() const override { return m_cGUID; }
    uint32_t ulGetRxCounter() const override { return m_ulRxCounter; }
    void vSetRxCounter(uint32_t ulCounter) override { m_ulRxCounter = ulCounter; }
    uint32_t ulGetTxCounter() const override { return m_ulTxCounter; }
    void vRequestPeerInfo() override;

    // Read by the comms thread's record answers while the thread that runs the command interface
    // counts messages.
    std::atomic<uint32_t> m_ulRxCounter{0};
    std::atomic<uint32_t> m_ulTxCounter{0};
    CGUID m_cGUID{1};
    uint32_t m_ulOnlineCount = 0;
};
