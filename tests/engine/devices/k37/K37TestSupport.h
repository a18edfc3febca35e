#pragma once
// Shared pieces of the K37 device tests: little-endian byte writers for hand-written payloads, a
// fake control panel and interface services, a device that records every value it is asked to
// execute, and a fixture with a core and the headless platform.

#include "core/Core.h"
#include "core/DeviceLink.h"
#include "devices/k37/K37Device.h"
#include "devices/k37/K37Panel.h"
#include "devices/k37/K37UIServices.h"
#include "graphics/XPImage.h"
#include "support/DeviceTestBytes.h"
#include "support/HeadlessPlatformServices.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace k37test
{

using namespace devtest;

inline void vLE32(Bytes& v, uint32_t x)
{
    vU32(v, x);
}
inline Bytes vecAck()
{
    Bytes v;
    vI32(v, 2222);
    return v;
}
inline Bytes vecWord(int32_t x)
{
    Bytes v;
    vI32(v, x);
    return v;
}

// ---- Fake panel and services --------------------------------------------------------------------------

class CFakeK37Panel : public IK37Panel
{
public:
    CBaseControlPanel* pcGetBasePanel() override { return reinterpret_cast<CBaseControlPanel*>(this); }
    bool bIsShown() const override { return m_bShown; }
    void vSetView(int32_t nView) override
    {
        m_nView = nView;
        m_vecViewsSet.push_back(nView);
    }
    int32_t nGetView() const override { return m_nView; }
    void vSetOverviewMode(uint32_t ulMode) override { m_ulOverviewMode = ulMode; }
    uint32_t ulGetOverviewMode() const override { return m_ulOverviewMode; }
    void vSelectChannel(uint32_t ulChannel) override { m_ulSelected = ulChannel; }
    uint32_t ulGetSelectedChannel() const override { return m_ulSelected; }
    void vSetSampleRate(uint32_t ulRate) override { m_vecRates.push_back(ulRate); }
    void vInvalidateEQGraphs() override { ++m_nEQInvalidations; }
    void vInvalidateMatrixEQGraph() override { ++m_nMatrixInvalidations; }
    void vInvalidateCompressorGraphs() override { ++m_nCompressorInvalidations; }
    void vRebuildCurves() override { ++m_nCurveRebuilds; }
    void vShowEQBandCurves(bool) override {}
    void vBeginPresetRename() override {}

    bool m_bShown = false;
    int32_t m_nView = 0;
    uint32_t m_ulOverviewMode = 8;
    uint32_t m_ulSelected = 0;
    std::vector<int32_t> m_vecViewsSet;
    std::vector<uint32_t> m_vecRates;
    int m_nEQInvalidations = 0;
    int m_nMatrixInvalidations = 0;
    int m_nCompressorInvalidations = 0;
    int m_nCurveRebuilds = 0; // every graph at once, through the family base
};

class CFakeK37UIServices : public IK37UIServices
{
public:
    CFakeK37UIServices() { m_pcPrevious = pcSetK37UIServices(this); }
    ~CFakeK37UIServices() override { pcSetK37UIServices(m_pcPrevious); }

    IK37Panel* pcCreateControlPanel(CDevice&, CCore*) override
    {
        auto* p = new CFakeK37Panel();
        m_pcLastPanel = p;
        return p;
    }
    bool bSetProgressDialogValue(CDevice&, int32_t n) override
    {
        m_vecProgressValues.push_back(n);
        return true;
    }
    bool bIsFirmwareLoadDialogOpen(CDevice&) override { return m_bTransferDialogOpen; }
    bool bSetFirmwareLoadProgress(CDevice&, int32_t n) override
    {
        m_vecTransferPercents.push_back(n);
        return m_bTransferDialogOpen;
    }

    CFakeK37Panel* m_pcLastPanel = nullptr;
    std::vector<int32_t> m_vecProgressValues;
    bool m_bTransferDialogOpen = false;
    std::vector<int32_t> m_vecTransferPercents;

private:
    IK37UIServices* m_pcPrevious = nullptr;
};

// ---- A device that records what the core asks it to execute --------------------------------------------

struct CExecuted
{
    CParamValue cValue;
    bool bSend = false;
    bool bApplyingReadBack = false;
    bool bKeepRoutingMode = false;
};

class CRecordingK37Device : public CK37Device
{
public:
    using CK37Device::CK37Device;

    uint32_t ulExecuteCommand(const CParamValue& cValue, CExecuteFlags cFlags) override
    {
        m_vecExecuted.push_back({cValue, cFlags.bSend, m_bApplyingReadBack, m_bKeepRoutingMode});
        return 0;
    }
    // An answer no reported value equals, so that the core always passes the value on.
    CParamValue cGetParameter(const ParamRef& cRef) override
    {
        CParamValue v(cRef);
        v.lValue = INT32_MIN + 12345;
        v.ulValue = 0xDEADBEEF;
        v.strValue = CXPString("\x01never");
        v.llValue = INT64_MIN + 7;
        return v;
    }

    std::vector<CExecuted> m_vecExecuted;
};

// A channel frame as the link hands it over.
inline std::unique_ptr<CCommsMessage> pcFrame(int32_t lChannel, int32_t lObject, int32_t lMethod,
                                              const Bytes& payload)
{
    auto p = std::make_unique<CCommsMessage>();
    p->vSetMessage(lChannel, lObject, lMethod, static_cast<uint32_t>(payload.size()), payload.data(), true);
    return p;
}

// ---- Fixture: a core, the headless platform and the fake K37 interface -------------------------------

class K37CoreFixture : public ::testing::Test
{
protected:
    void SetUp() override { m_pcCore = std::make_unique<CCore>(); }
    void TearDown() override { m_pcCore.reset(); }

    // A recording device of the model, owned by the core.
    CRecordingK37Device* pcAddDevice(int32_t lModel = 201, const uint8_t* ucMAC = nullptr)
    {
        auto* p =
            new CRecordingK37Device(m_pcCore.get(), lModel, ++m_lNextId, CXPString("K37 under test"), ucMAC);
        m_pcCore->vAddDevice(p, 0, false);
        return p;
    }

    CHeadlessPlatformServices m_cPlatform;
    CFakeK37UIServices m_cUI;
    std::unique_ptr<CCore> m_pcCore;
    int32_t m_lNextId = 100;
};

} // namespace k37test
