#pragma once
// Shared pieces of the RZ8 reply and sync tests: little-endian writers for hand-written payloads,
// a fake control panel, a device that records what it is asked to execute, queue inspection and a
// fixture with a core and the headless platform.

#include "core/Core.h"
#include "core/DeviceLink.h"
#include "devices/rz8/RZ8Device.h"
#include "devices/rz8/RZ8Panel.h"
#include "support/DeviceTestBytes.h"
#include "support/HeadlessPlatformServices.h"
#include "support/MatchedRequestProbe.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace rz8reply
{

using namespace devtest;

inline Bytes vecRZ8Words(std::initializer_list<int32_t> words)
{
    Bytes v;
    for (int32_t w : words)
        vI32(v, w);
    return v;
}

// ---- Fake panel -------------------------------------------------------------------------------------

class CRZ8ReplyPanel : public IRZ8Panel
{
public:
    CBaseControlPanel* pcGetBasePanel() override { return reinterpret_cast<CBaseControlPanel*>(this); }
    bool bIsShown() const override { return m_bShown; }
    void vSetView(int32_t n) override { m_nView = n; }
    int32_t nGetView() const override { return m_nView; }
    void vSelectChannel(uint32_t c) override { m_ulSelected = c; }
    uint32_t ulGetSelectedChannel() const override { return m_ulSelected; }
    void vSetSampleRate(uint32_t ulRate) override { m_vecRates.push_back(ulRate); }
    void vShowTransferProgress(int32_t nSend) override { m_vecTransfers.push_back(nSend); }
    void vFillPresetCombos() override { ++m_nPresetFills; }
    int32_t nGetChannelSubPage() const override { return m_nSubPage; }

    bool m_bShown = false;
    int32_t m_nView = 0;
    int32_t m_nSubPage = 0;
    uint32_t m_ulSelected = 0;
    std::vector<uint32_t> m_vecRates;
    std::vector<int32_t> m_vecTransfers;
    int m_nPresetFills = 0;
};

// ---- A device that records what the core asks it to execute -------------------------------------------

class CRZ8ReplyDevice : public CRZ8Device
{
public:
    using CRZ8Device::CRZ8Device;

    uint32_t ulExecuteCommand(const CParamValue& cValue, CExecuteFlags cFlags) override
    {
        m_vecExecuted.push_back(cValue);
        m_vecFlags.push_back(cFlags);
        return 0;
    }
    // An answer no reported value equals, so that the core always passes a value on.
    CParamValue cGetParameter(const ParamRef& cRef) override
    {
        CParamValue v(cRef);
        v.lValue = INT32_MIN + 12345;
        v.ulValue = 0xDEADBEEF;
        return v;
    }
    CRZ8ReplyPanel* pcAttachPanel()
    {
        auto p = std::make_unique<CRZ8ReplyPanel>();
        CRZ8ReplyPanel* pRaw = p.get();
        m_pControlPanel = std::move(p);
        return pRaw;
    }
    void vReply(int32_t lMethod, const Bytes& payload)
    {
        vHandleDeviceMessage(lMethod, static_cast<uint32_t>(payload.size()), payload.data());
    }

    std::vector<CParamValue> m_vecExecuted;
    std::vector<CExecuteFlags> m_vecFlags;
};

// ---- Queue inspection ---------------------------------------------------------------------------------

using CRZ8Queued = CQueued;
inline std::vector<CQueued> vecRZ8Queued(CDevice& d)
{
    return vecQueued(d);
}

inline std::vector<int32_t> vecRZ8Methods(const std::vector<CRZ8Queued>& q)
{
    std::vector<int32_t> v;
    for (const CRZ8Queued& m : q)
        v.push_back(m.lMethod);
    return v;
}

// ---- Fixture -------------------------------------------------------------------------------------------

class RZ8ReplyFixture : public ::testing::Test
{
protected:
    void SetUp() override { m_pcCore = std::make_unique<CCore>(); }
    void TearDown() override { m_pcCore.reset(); }

    // A recording device of the model, owned by the core.
    CRZ8ReplyDevice* pcAddDevice(int32_t lModel = 600, const uint8_t* ucMAC = nullptr)
    {
        auto* p =
            new CRZ8ReplyDevice(m_pcCore.get(), lModel, ++m_lNextId, CXPString("RZ8 under test"), ucMAC);
        m_pcCore->vAddDevice(p, 0, false);
        return p;
    }

    CHeadlessPlatformServices m_cPlatform;
    std::unique_ptr<CCore> m_pcCore;
    int32_t m_lNextId = 200;
};

} // namespace rz8reply
