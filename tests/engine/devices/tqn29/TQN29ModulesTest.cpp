// Module data written out by hand from the module format, loaded into a TQN29's outputs: the
// question with its link words, what each way gives its output and the outputs linked with it,
// bands whose indexes leave gaps, what goes to the unit, and data refused whole.

#include "../common/ModuleTestBytes.h"
#include "engine/devices/common/ScriptedDeviceUIServices.h"

#include "core/Core.h"
#include "core/DeviceTypeTable.h"
#include "devices/tqn29/TQN29Device.h"
#include "support/DeviceTestBytes.h"
#include "support/HeadlessPlatformServices.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace modulebytes;

namespace
{

// The module channel assignment window: it records what it was opened over and, as its OK does,
// asks the device and loads the module into output 5.
class CModuleWindow : public CScriptedDeviceUIServices
{
public:
    CModuleWindow() : CScriptedDeviceUIServices(DEVICE_FAMILY_TQN29) {}
    uint32_t ulRunModuleChannelAssignDialog(CDevice& d, const uint8_t* pchData, uint32_t ulSize,
                                            const std::wstring&, const CModuleInfo&, bool bCanExport) override
    {
        m_vecData.assign(pchData, pchData + ulSize);
        m_bCanExport = bCanExport;
        const std::array<int32_t, 6> alAssignment{4, -1, -1, -1, -1, -1};
        auto* p = new uint8_t[ulSize];
        std::copy(pchData, pchData + ulSize, p);
        return d.bConfirmModuleLoad(alAssignment.data()) &&
               d.bLoadModule(p, ulSize, alAssignment.data(), false, false, false);
    }
    Bytes m_vecData;
    bool m_bCanExport = false;
};

class TQN29Modules : public ::testing::Test
{
protected:
    TQN29Modules()
    {
        m_pcCore = std::make_unique<CCore>();
        m_pcDevice = new CTQN29Device(m_pcCore.get(), 502, 47, CXPString("Matrix"));
        m_pcCore->vAddDevice(m_pcDevice, 0, false);
    }
    CTQN29Device& d() { return *m_pcDevice; }
    // Hands a copy of the bytes to the device, which owns and frees it.
    bool bLoad(const Bytes& data, std::array<int32_t, 6> alSelection)
    {
        auto* p = new uint8_t[data.size() + 1];
        std::memcpy(p, data.data(), data.size());
        return d().bLoadModule(p, uint32_t(data.size()), alSelection.data(), false, false, false);
    }
    std::vector<std::string> vecSent() { return vecSentSections(d()); }

    CHeadlessPlatformServices m_cPlatform;
    std::unique_ptr<CCore> m_pcCore;
    CTQN29Device* m_pcDevice = nullptr; // owned by the core
};

} // namespace

TEST_F(TQN29Modules, TheQuestionListsTheOutputsLinkedBeyondTheFirstEight)
{
    TQN29DeviceMemoryInfo& r = d().m_sCurrentMemoryInfo;
    r.aulLinkMask[2] = r.aulLinkMask[12] = (1u << 2) | (1u << 12); // outputs 3 and 13 linked
    const std::array<int32_t, 6> alThree{2, -1, -1, -1, -1, -1}, alBoth{2, 12, -1, -1, -1, -1};
    EXPECT_TRUE(d().bCanAssignModuleChannels(alThree.data()));
    EXPECT_FALSE(d().bCanAssignModuleChannels(alBoth.data()));
    m_cPlatform.vQueueAlertAnswers({0});
    EXPECT_TRUE(d().bConfirmModuleLoad(alThree.data()));
    EXPECT_EQ(m_cPlatform.vecAlerts().back().strText,
              "Loading this module will overwrite any changes made to the following output channels:\n"
              "Channel 3\nChannel 13\n");
    EXPECT_FALSE(d().bConfirmModuleLoad(alBoth.data()));
    EXPECT_EQ(m_cPlatform.vecAlerts().back().strText,
              "Cannot load module as 2 or more of the selected channels are linked together.\n");
}

TEST_F(TQN29Modules, WaysFillTheirOutputsAndTheOutputsLinkedWithThem)
{
    TQN29DeviceMemoryInfo& r = d().m_sCurrentMemoryInfo;
    r.aulLinkMask[2] = r.aulLinkMask[12] = (1u << 2) | (1u << 12);
    CTQN29ProcObjSet& S = d().m_cCurrentProcObjs;
    S.m_cPEQ[12 * 16 + 9].m_lGain = 500; // a band of the linked output that the copy resets
    S.m_cOutputGain[12].m_ucLockByte = 0x04;
    const Bytes data =
        vecModData(vecModRecord(2, {"Twenty characters!!!", "Sub"}), {vecModLimits(), vecModLimits()},
                   {vecModOutput(-450, {{{7, 0, -600}}, {{2, 1, 300}}}), vecModOutput(-120, {})});
    vecSent();
    ASSERT_TRUE(bLoad(data, {2, 15, -1, -1, -1, -1}));
    for (uint32_t o : {2u, 12u})
    {
        SCOPED_TRACE("output " + std::to_string(o + 1));
        EXPECT_EQ(S.m_cOutputGain[o].m_lGain, -450);
        EXPECT_EQ(S.m_cDelay[o].m_ulDelay, 250u);
        EXPECT_EQ(S.m_cHPF[o].m_ulFrequency, 8000u);
        EXPECT_EQ(S.m_cLPF[o].m_ulFrequency, 1200000u);
        EXPECT_EQ(S.m_cPEQ[o * 16 + 0].m_lGain, -600);
        EXPECT_EQ(S.m_cPEQ[o * 16 + 1].m_lGain, 300);
        EXPECT_EQ(S.m_cPEQ[o * 16 + 9].m_lGain, CFilterObj().m_lGain);
        EXPECT_EQ(S.m_cLimiter[o].m_lThreshold, -600);
        EXPECT_EQ(S.m_cLimiter[o].m_ulAttack, 2000u);
        EXPECT_EQ(r.strGetOutputName(o).sGetString(), "Twenty char");
    }
    // The loaded output's lock bytes come from the way; the linked output keeps its own.
    EXPECT_EQ(S.m_cOutputGain[2].m_ucLockByte, 0);
    EXPECT_EQ(S.m_cOutputGain[12].m_ucLockByte, 0x04);
    EXPECT_EQ(S.m_cOutputGain[15].m_lGain, -120);
    EXPECT_EQ(r.strGetOutputName(15).sGetString(), "Sub");
    EXPECT_EQ(S.m_cOutputGain[0].m_lGain, 0);
    // The record, then the network matrix and the four sections of the outputs.
    EXPECT_EQ(vecSent(), (std::vector<std::string>{"125", "126/0", "126/6", "126/7", "126/8", "126/9"}));
}

TEST_F(TQN29Modules, BandsWhoseIndexesLeaveGapsAreAllKeptInOrder)
{
    // Band indexes 0, 2 and 5 (and 18, which no output band takes): the three fill the first three
    // bands in their order, and the unused bands are locked by the module's option.
    const Bytes data =
        vecModData(vecModRecord(1, {"W"}, 2), {vecModLimits()},
                   {vecModOutput(0, {{{4, 5, 500}}, {{7, 0, -600}}, {{9, 18, 100}}, {{2, 2, 300}}})});
    ASSERT_TRUE(bLoad(data, {6, -1, -1, -1, -1, -1}));
    const CTQN29ProcObjSet& S = d().m_cCurrentProcObjs;
    EXPECT_EQ(S.m_cPEQ[6 * 16 + 0].m_lGain, -600);
    EXPECT_EQ(S.m_cPEQ[6 * 16 + 1].m_lGain, 300);
    EXPECT_EQ(S.m_cPEQ[6 * 16 + 2].m_lGain, 500);
    for (uint32_t k = 3; k < 16; ++k)
    {
        EXPECT_EQ(S.m_cPEQ[6 * 16 + k].m_lGain, CFilterObj().m_lGain) << k;
        EXPECT_EQ(S.m_cPEQ[6 * 16 + k].m_ucLockByte, 0x80) << k;
    }
    EXPECT_EQ(S.m_cPEQ[6 * 16 + 2].m_ucLockByte, 0x08);
}

TEST_F(TQN29Modules, DataRefusedWholeChangesNothingAndSaysWhy)
{
    const Bytes good = vecModData(vecModRecord(1, {"W"}), {vecModLimits()}, {vecModOutput(-450, {})});
    Bytes truncated = good;
    truncated.resize(truncated.size() - 10);
    struct
    {
        const char* pchName;
        Bytes data;
        std::array<int32_t, 6> alSelection;
    } const aCases[] = {
        {"cut short", truncated, {0, -1, -1, -1, -1, -1}},
        {"an output the unit does not have", good, {16, -1, -1, -1, -1, -1}},
        {"two ways to one output",
         vecModData(vecModRecord(2, {"A", "B"}), {vecModLimits(), vecModLimits()},
                    {vecModOutput(-450, {}), vecModOutput(-300, {})}),
         {1, 1, -1, -1, -1, -1}},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pchName);
        const CTQN29ProcObjSet cBefore = d().m_cCurrentProcObjs;
        vecSent();
        const size_t nAlerts = m_cPlatform.vecAlerts().size();
        EXPECT_FALSE(bLoad(c.data, c.alSelection));
        EXPECT_EQ(d().m_cCurrentProcObjs.m_cOutputGain[0].m_lGain, cBefore.m_cOutputGain[0].m_lGain);
        EXPECT_EQ(d().m_cCurrentProcObjs.m_cOutputGain[1].m_lGain, cBefore.m_cOutputGain[1].m_lGain);
        EXPECT_EQ(d().m_sCurrentMemoryInfo.strGetOutputName(1).sGetString(), "Output 2");
        EXPECT_TRUE(vecSent().empty());
        ASSERT_EQ(m_cPlatform.vecAlerts().size(), nAlerts + 1);
        EXPECT_EQ(m_cPlatform.vecAlerts().back().strText, "Load Failed - Module file corrupt");
    }
}

TEST_F(TQN29Modules, ALibraryModuleOpensTheAssignmentWindowOverItsData)
{
    CModuleWindow cWindow;
    const Bytes data = vecModData(vecModRecord(1, {"Top"}), {vecModLimits()}, {vecModOutput(-450, {})});
    const auto strText = [](const Bytes& b) { return strLibraryText(b); };
    const auto vCommand = [this](const CXPString& str)
    {
        CParamValue v(ParamRef{d().m_ulDeviceId, -1, 0, 40, 0, 0});
        v.ulValueType = PVT_TEXT;
        v.strValue = str;
        EXPECT_TRUE(d().bAsksUser(v.m_cParamRef)) << "the window opens outside the core's lock";
        std::vector<CXPRect> vecRects;
        m_pcCore->ulExecuteCommand(v, &vecRects, nullptr, EXECUTE_USER_CHANGE);
    };
    m_cPlatform.vQueueAlertAnswers({0});
    vCommand(strText(data));
    EXPECT_EQ(cWindow.m_vecData, data);
    EXPECT_TRUE(cWindow.m_bCanExport) << "a module without a password may be exported";
    EXPECT_EQ(d().m_cCurrentProcObjs.m_cOutputGain[4].m_lGain, -450);
    EXPECT_EQ(d().m_sCurrentMemoryInfo.strGetOutputName(4).sGetString(), "Top");

    // Text that holds no module: refused and told, no window.
    cWindow.m_vecData.clear();
    const size_t nAlerts = m_cPlatform.vecAlerts().size();
    vCommand(strText(Bytes(data.begin(), data.begin() + 20)));
    vCommand(CXPString("not an archive"));
    EXPECT_TRUE(cWindow.m_vecData.empty());
    EXPECT_EQ(m_cPlatform.vecAlerts().size(), nAlerts + 2);
}
