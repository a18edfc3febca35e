#pragma once
// Shared pieces of the RZ6 device tests.

#include "core/CommsMessage.h"
#include "core/Core.h"
#include "core/DeviceLink.h"
#include "devices/rz6/RZ6Device.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace rz6test
{
// An RZ6 device that records its preset-modified marks instead of making them.
class CMarkingRZ6Device : public CRZ6Device
{
public:
    using CRZ6Device::CRZ6Device;
    void vSetPresetModified(bool bModified) override { m_vecModified.push_back(bModified); }
    std::vector<bool> m_vecModified;
};

// An RZ6 panel that records what the device asks it to refresh, in order: "PEQ" (every channel's PEQ
// graph and EQ thumbnail), "DEQ", "GEQ", "compressor", "all curves" (the family base's rebuild of
// every graph), and "view N" when a view is set. It has no base panel, so that no interface message
// names it. pcInstall gives it to a device, which owns it.
class CRecordingRZ6Panel : public IRZ6Panel
{
public:
    static CRecordingRZ6Panel* pcInstall(CRZ6Device& d)
    {
        auto pcPanel = std::make_unique<CRecordingRZ6Panel>();
        CRecordingRZ6Panel* pc = pcPanel.get();
        std::lock_guard<std::recursive_mutex> lock(d.m_cCommsMutex);
        d.m_pControlPanel = std::move(pcPanel);
        return pc;
    }

    CBaseControlPanel* pcGetBasePanel() override { return nullptr; }
    bool bIsShown() const override { return m_bShown; }
    void vSetView(int32_t nView) override
    {
        m_nView = nView;
        m_vecCalls.push_back("view " + std::to_string(nView));
    }
    int32_t nGetView() const override { return m_nView; }
    void vSelectChannel(uint32_t ulChannel) override { m_ulSelected = ulChannel; }
    uint32_t ulGetSelectedChannel() const override { return m_ulSelected; }
    void vSetRequestedView(uint32_t ulCommand) override { m_ulRequested = ulCommand; }
    uint32_t ulGetRequestedView() const override { return m_ulRequested; }
    void vSetShowGlobalEQ(bool) override {}
    void vSetSampleRate(uint32_t ulSampleRate) override { m_vecSampleRates.push_back(ulSampleRate); }
    void vStartPresetRename() override {}
    void vUpdateSmaartControl() override { m_vecCalls.push_back("measurement list"); }
    void vSetChannelControlsDirty() override { m_vecCalls.push_back("PEQ"); }
    void vSetDEQCurvesDirty() override { m_vecCalls.push_back("DEQ"); }
    void vSetGEQCurvesDirty() override { m_vecCalls.push_back("GEQ"); }
    void vUpdateCompressorGraphs() override { m_vecCalls.push_back("compressor"); }
    void vRebuildCurves() override { m_vecCalls.push_back("all curves"); }

    // The calls recorded so far, taken out.
    std::vector<std::string> vecTakeCalls() { return std::exchange(m_vecCalls, {}); }

    bool m_bShown = false;
    int32_t m_nView = 0;
    uint32_t m_ulSelected = 0;
    uint32_t m_ulRequested = 9; // view 0's outputs show the routing matrix, as a panel starts
    std::vector<std::string> m_vecCalls;
    std::vector<uint32_t> m_vecSampleRates; // each rate given to the graphs, in order
};

// One message as the device queued it.
struct SQueued
{
    int32_t lMethod;
    std::vector<uint8_t> payload;
    int32_t lWait;
    bool bNoRepeat;
};

// The device's queue, taken out (and freed) in its order.
inline std::vector<SQueued> vecDrainQueue(CRZ6Device& d)
{
    std::vector<SQueued> v;
    std::lock_guard<std::mutex> lock(d.m_pcLink->m_cQueueMutex);
    for (CCommsMessage* p : d.m_pcLink->m_vecQueue)
    {
        v.push_back({p->m_ulMethod,
                     std::vector<uint8_t>(p->pchGetPayload(), p->pchGetPayload() + p->m_ulLength),
                     p->m_ulTimeout, p->m_bNoRepeatCheck});
        delete p;
    }
    d.m_pcLink->m_vecQueue.clear();
    return v;
}

// The methods of queued messages, in order.
inline std::vector<int32_t> vecMethods(const std::vector<SQueued>& q)
{
    std::vector<int32_t> v;
    for (const SQueued& m : q)
        v.push_back(m.lMethod);
    return v;
}
// A core holding one RZ6 device (id 41) of a model, made again on every call.
class CRZ6CoreFixture : public ::testing::Test
{
protected:
    CRZ6Device& dev(int32_t lModel = 301, const char* pchName = "RZ6 under test")
    {
        m_pcCore = std::make_unique<CCore>();
        m_pcDevice = new CRZ6Device(m_pcCore.get(), lModel, 41, CXPString(pchName));
        m_pcCore->vAddDevice(m_pcDevice, 0, false);
        return *m_pcDevice;
    }
    void TearDown() override { m_pcCore.reset(); }

    std::unique_ptr<CCore> m_pcCore;
    CRZ6Device* m_pcDevice = nullptr;
};
} // namespace rz6test
