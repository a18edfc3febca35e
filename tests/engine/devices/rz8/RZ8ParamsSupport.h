#pragma once
// Shared pieces of the RZ8 parameter tests: a core with one RZ8 device whose control panel is a
// fake holding the selections the parameters read, and helpers that fill a settings image by hand.

#include "core/Core.h"
#include "devices/rz8/RZ8Device.h"
#include "devices/rz8/RZ8Panel.h"
#include "model/ModelObjectFactory.h"
#include "support/HeadlessPlatformServices.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace rz8paramtest
{

class CFakeRZ8ParamPanel : public IRZ8Panel
{
public:
    CBaseControlPanel* pcGetBasePanel() override { return nullptr; }
    bool bIsShown() const override { return false; }
    void vSetView(int32_t nView) override { m_nView = nView; }
    int32_t nGetView() const override { return m_nView; }
    void vSelectChannel(uint32_t ulChannel) override { m_nEdited = int32_t(ulChannel); }
    uint32_t ulGetSelectedChannel() const override { return uint32_t(m_nEdited); }

    int32_t nGetEditedChannel() const override { return m_nEdited; }
    int32_t nGetSelectedModule() const override { return m_nModule; }
    int32_t nGetSelectedBand() const override { return m_nBand; }
    int32_t nGetChannelSubPage() const override { return m_nChannelSubPage; }
    int32_t nGetOutputSubPage() const override { return m_nOutputSubPage; }
    int32_t nGetView65SubPage() const override { return m_nView65SubPage; }
    int32_t nGetSettingsPage() const override { return m_nSettingsPage; }
    int32_t nGetPresetPage() const override { return m_nPresetPage; }
    bool bGetShowSmaart() const override { return m_bShowSmaart; }
    int32_t nGetEQGraphHighlight(int32_t) const override { return m_nHighlight; }

    int32_t m_nView = 0;
    int32_t m_nEdited = -1;
    int32_t m_nModule = -1;
    int32_t m_nBand = -1;
    int32_t m_nChannelSubPage = 0;
    int32_t m_nOutputSubPage = 0;
    int32_t m_nView65SubPage = 0;
    int32_t m_nSettingsPage = 0;
    int32_t m_nPresetPage = 0;
    bool m_bShowSmaart = false;
    int32_t m_nHighlight = -1;
};

inline const uint8_t* pucRZ8TestMAC()
{
    static const uint8_t s_auc[6] = {0x00, 0x1C, 0x7A, 0x10, 0x20, 0x30};
    return s_auc;
}

// A band of the channel itself with a band index and frequency.
inline void vOwnBand(CFilterDynObj& c, uint8_t ucIndex, uint32_t ulFrequency)
{
    c.vSetGroupId(FILTER_GROUP_CHANNEL);
    c.vSetBandIndex(ucIndex);
    c.m_ulFrequency = ulFrequency;
}

// Places bands in an output's pool: own(band index, pool position, frequency), and a band of a
// system group slot: group(slot, band index, pool position, frequency).
class COutputBands
{
public:
    explicit COutputBands(CRZ8OutputChannel& c) : m_c(c) {}
    COutputBands& own(uint8_t ucIndex, size_t nPosition, uint32_t ulFrequency)
    {
        vOwnBand(m_c.m_acBands[nPosition], ucIndex, ulFrequency);
        return *this;
    }
    COutputBands& group(int32_t lSlot, uint8_t ucIndex, size_t nPosition, uint32_t ulFrequency)
    {
        CFilterDynObj& b = m_c.m_acBands[nPosition];
        b.vSetGroupId(lSlot);
        b.vSetBandIndex(ucIndex);
        b.m_ulFrequency = ulFrequency;
        return *this;
    }

private:
    CRZ8OutputChannel& m_c;
};

// The empty value: every field zero, the reference included.
inline bool bIsEmpty(const CParamValue& v)
{
    const ParamRef& r = v.m_cParamRef;
    return v.ulValueType == PVT_EMPTY && v.ulValue == 0 && v.lValue == 0 && v.strValue.m_strString.empty() &&
           v.llValue == 0 && r.ulDeviceId == 0 && r.ulChIdx == 0 && r.ulObj == 0 && r.ulMthd == 0 &&
           r.ulExData1 == 0 && r.ulExData2 == 0;
}

// The value where its kind keeps it: levels in the second word, texts, 64-bit values, else the first.
inline void vExpectValue(const CParamValue& v, int32_t lKind, int64_t llValue, const char* pszText)
{
    switch (lKind)
    {
    case PVT_LEVEL:
        EXPECT_EQ(v.lValue, llValue);
        EXPECT_EQ(v.ulValue, 0u);
        break;
    case PVT_TEXT:
        EXPECT_EQ(v.strValue.m_strString, std::string(pszText ? pszText : ""));
        break;
    case PVT_INT64:
        EXPECT_EQ(v.llValue, llValue);
        break;
    default:
        EXPECT_EQ(v.ulValue, uint32_t(llValue));
        EXPECT_EQ(v.lValue, 0);
        break;
    }
}

class RZ8ParamsFixture : public ::testing::Test
{
public:
    // A core with one device of the model, its panel the fake.
    class CScopedDevice
    {
    public:
        explicit CScopedDevice(int32_t lModel = RZ8_MODEL_GF73)
            : m_pcPreviousFactory(pcSetCoreObjectFactory(&m_cFactory))
        {
            m_pcCore = std::make_unique<CCore>();
            m_pcDevice =
                new CRZ8Device(m_pcCore.get(), lModel, 21, CXPString("GF under test"), pucRZ8TestMAC());
            m_pcCore->vAddDevice(m_pcDevice, 0, false);
            auto pcPanel = std::make_unique<CFakeRZ8ParamPanel>();
            m_pcPanel = pcPanel.get();
            m_pcDevice->m_pControlPanel = std::move(pcPanel);
        }
        ~CScopedDevice()
        {
            m_pcCore.reset();
            pcSetCoreObjectFactory(m_pcPreviousFactory);
        }
        CScopedDevice(const CScopedDevice&) = delete;
        CScopedDevice& operator=(const CScopedDevice&) = delete;
        CRZ8Device& dev() { return *m_pcDevice; }
        CFakeRZ8ParamPanel& panel() { return *m_pcPanel; }
        CCore& core() { return *m_pcCore; }
        int32_t id() const { return m_pcDevice->m_ulDeviceId; }

    private:
        CHeadlessPlatformServices m_cPlatform;
        // Groups and links of the core are reached through the model's factory.
        CModelObjectFactory m_cFactory;
        ICoreObjectFactory* m_pcPreviousFactory = nullptr;
        std::unique_ptr<CCore> m_pcCore;
        CRZ8Device* m_pcDevice = nullptr; // owned by the core
        CFakeRZ8ParamPanel* m_pcPanel = nullptr;
    };

protected:
    void SetUp() override { m_pcScoped = std::make_unique<CScopedDevice>(); }
    void TearDown() override { m_pcScoped.reset(); }

    CRZ8Device& dev() { return m_pcScoped->dev(); }
    CFakeRZ8ParamPanel& panel() { return m_pcScoped->panel(); }
    CCore& core() { return m_pcScoped->core(); }
    int32_t id() const { return m_pcScoped->id(); }

    // System group slot s in use, holding module m of this device (id and MAC).
    void vUseSystemSlot(uint32_t s, int32_t m)
    {
        dev().m_sCurrentPresetInfo.ucSystemGroupInUse[s] = 1;
        CRZ8GroupMember& member = dev().m_cCurrentSystemGroups[s].sMember[0];
        member.ulDeviceId = id();
        std::copy(pucRZ8TestMAC(), pucRZ8TestMAC() + 6, member.ucMAC.begin());
        member.ulMember = m;
    }
    void vUsePreset(uint32_t p, const std::string& strName)
    {
        dev().m_ucPresetInUse[p] = 1;
        dev().m_sPresetInfo[p].vSetName(strName);
    }

    std::unique_ptr<CScopedDevice> m_pcScoped;
};

} // namespace rz8paramtest
