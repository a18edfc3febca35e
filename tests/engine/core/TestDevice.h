#pragma once
// A device of no family for the link and base-class tests: it provides only what a concrete class
// must, records what the link hands it, and queues what a test scripts for the connection.

#include "core/DSPDevice.h"
#include "core/DeviceLink.h"

#include <condition_variable>
#include <chrono>
#include <functional>
#include <mutex>
#include <vector>

// One frame as the link handed it to the device.
struct CHandledFrame
{
    int32_t lChannel = 0;
    int32_t lObject = 0;
    int32_t lMethod = 0;
    std::vector<uint8_t> payload;
};

class CTestDevice : public CDSPDevice
{
public:
    // pCore: the core whose lock the device's link takes (none by default).
    explicit CTestDevice(int32_t lModel = 201, int32_t lId = 1, const uint8_t* mac = nullptr,
                         CCore* pCore = nullptr)
        : CDSPDevice(pCore, lModel, lId, CXPString("Test"), mac)
    {
    }

    // Pure operations.
    bool bValidateLoadedSettings(CXPString&) override { return true; }
    int32_t vDrawDeviceTile(IGraphicsContext*, const CXPRect&) override { return 0; }
    int32_t nDrawTileChannels(IGraphicsContext*, bool, const CXPRect&) override { return 0; }
    CXPRect cGetTileChannelRect(IGraphicsContext*, const CXPRect&) override { return CXPRect{}; }
    uint32_t ulGetLatestFirmwareVersion() override { return 0; }
    std::wstring strGetLatestFirmwarePath() override { return std::wstring(); }

    uint32_t ulGetMaxChannels() override { return m_ulMaxChannels; }
    bool bMovesReferences(const ParamRef& r) const override
    {
        return m_fnMovesReferences && m_fnMovesReferences(r);
    }
    // Names as a family whose reference names read some references as a unit's input or output
    // (m_bNamedChannels), else the base's.
    CXPString strGetChannelName(uint32_t ulChannel) override
    {
        return m_bNamedChannels ? CXPString("Output " + std::to_string(ulChannel + 1))
                                : CDSPDevice::strGetChannelName(ulChannel);
    }
    CXPString strGetChannelNameForRef(const ParamRef& r) override
    {
        return m_bNamedChannels ? CXPString("AES In " + std::to_string(r.ulChIdx + 1))
                                : CDSPDevice::strGetChannelNameForRef(r);
    }

    // Queue in order, repeats removed: the processor families' form.
    void vAddCommsMessage(CCommsMessage* p) override
    {
        vQueueCommsMessage(p, m_ePosition, m_bCrossPointRule);
    }

    void vHandleDeviceMessage(int32_t ulMethod, uint32_t ulLength, const uint8_t* p) override
    {
        vRecord(-1, 0, ulMethod, ulLength, p);
        if (m_fnOnDeviceFrame)
            m_fnOnDeviceFrame(*this, std::vector<uint8_t>(p, p + ulLength));
    }
    bool bHandleChannelMessage(CCommsMessage* m, uint32_t ulLength) override
    {
        vRecord(m->m_lChannel, m->m_lObject, m->m_ulMethod, ulLength, m->pchGetPayload());
        return m_bChannelFramesCount;
    }
    bool vHandleModuleMessage(CCommsMessage* m, uint32_t ulLength) override
    {
        vRecord(-2, m->m_lObject, m->m_ulMethod, ulLength, m->pchGetPayload());
        return true;
    }
    void vSyncSettings(uint32_t ulMode) override
    {
        m_vecSyncModes.push_back(ulMode);
        if (m_fnOnSync)
            m_fnOnSync(*this);
    }

    std::vector<CHandledFrame> vecHandled()
    {
        std::lock_guard<std::mutex> lock(m_cRecordMutex);
        return m_vecHandled;
    }
    bool bWaitHandled(size_t n, std::chrono::milliseconds timeout)
    {
        std::unique_lock<std::mutex> lock(m_cRecordMutex);
        return m_cRecorded.wait_for(lock, timeout, [&] { return m_vecHandled.size() >= n; });
    }

    // Queues a message (expects a reply unless said) through vAddCommsMessage.
    void vQueue(int32_t lChannel, int32_t lObject, int32_t lMethod, std::vector<uint8_t> payload,
                bool bExpectsReply = true, int32_t lTimeout = 30)
    {
        auto* p = new CCommsMessage();
        p->vSetMessage(lChannel, lObject, lMethod, static_cast<uint32_t>(payload.size()), payload.data(),
                       bExpectsReply);
        p->m_ulTimeout = lTimeout;
        vAddCommsMessage(p);
    }

    std::vector<int32_t> vecQueuedMethods()
    {
        std::lock_guard<std::mutex> lock(m_pcLink->m_cQueueMutex);
        std::vector<int32_t> v;
        for (CCommsMessage* p : m_pcLink->m_vecQueue)
            v.push_back(p->m_ulMethod);
        return v;
    }

    size_t nKeptTransferLength() { return m_pcLink->nGetKeptTransferLength(); }
    uint32_t ulTransfersGivenUp() { return m_pcLink->ulGetTransfersGivenUp(); }

    using CDevice::eQueueAtEnd;
    using CDevice::eQueueAtEndUnlessBulk;
    using CDevice::eQueueBehindHead;
    using CDevice::EQueuePosition;

    uint32_t m_ulMaxChannels = 12;
    bool m_bChannelFramesCount = true;
    EQueuePosition m_ePosition = eQueueAtEnd;
    bool m_bCrossPointRule = false;
    std::function<void(CTestDevice&)> m_fnOnSync;
    // Runs after a device frame is recorded, within its handling (the link's lock held).
    std::function<void(CTestDevice&, const std::vector<uint8_t>& payload)> m_fnOnDeviceFrame;
    std::function<bool(const ParamRef&)> m_fnMovesReferences;
    bool m_bNamedChannels = false;
    std::vector<uint32_t> m_vecSyncModes;

private:
    void vRecord(int32_t ch, int32_t ob, int32_t me, uint32_t len, const uint8_t* p)
    {
        {
            std::lock_guard<std::mutex> lock(m_cRecordMutex);
            m_vecHandled.push_back({ch, ob, me, std::vector<uint8_t>(p, p + len)});
        }
        m_cRecorded.notify_all();
    }

    std::mutex m_cRecordMutex;
    std::condition_variable m_cRecorded;
    std::vector<CHandledFrame> m_vecHandled;
};

// Little-endian frame bytes written out field by field.
inline void vPutLE32(std::vector<uint8_t>& v, uint32_t x)
{
    v.push_back(uint8_t(x));
    v.push_back(uint8_t(x >> 8));
    v.push_back(uint8_t(x >> 16));
    v.push_back(uint8_t(x >> 24));
}

inline std::vector<uint8_t> vecFrame(int32_t ch, int32_t ob, int32_t me, const std::vector<uint8_t>& payload)
{
    std::vector<uint8_t> v;
    vPutLE32(v, uint32_t(ch));
    vPutLE32(v, uint32_t(ob));
    vPutLE32(v, uint32_t(me));
    vPutLE32(v, uint32_t(payload.size()));
    v.insert(v.end(), payload.begin(), payload.end());
    return v;
}
