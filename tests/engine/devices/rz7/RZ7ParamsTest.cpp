// RZ7 parameter access and channel writes through the family's rows: device values, meters offline,
// online and under the fire-alarm mute, the restriction word (disabled, refused), the inputs a model
// lacks, linked channels, the preset-modified mark, the matrix's routing rule, bypass-all, the
// automatic limiter, the PEQ reset, peers, and the gains record of the wall remotes against bytes
// from its table.

#include "core/CommsMessage.h"
#include "core/Core.h"
#include "core/DeviceLink.h"
#include "devices/rz7/RZ7Device.h"
#include "devices/rz7/RZ7ParameterTable.h"
#include "model/ModelObjectFactory.h"
#include "model/UndoRedoObject.h"
#include "RZ7StubPanel.h"
#include "support/DeviceTestBytes.h"
#include "support/HeadlessPlatformServices.h"
#include "support/TestFamilyDevice.h"

#include <boost/asio.hpp>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

using namespace devtest;

namespace
{

// An RZ7 device that records its preset-modified marks as well as making them.
class CMarkingRZ7Device : public CRZ7Device
{
public:
    using CRZ7Device::CRZ7Device;
    void vSetPresetModified(bool bModified) override
    {
        m_vecMarks.push_back(bModified);
        CRZ7Device::vSetPresetModified(bModified);
    }
    std::vector<bool> m_vecMarks;
};

class RZ7Params : public ::testing::Test
{
protected:
    void vMake(int32_t lModel)
    {
        m_pcCore = std::make_unique<CCore>();
        m_pcDevice = new CMarkingRZ7Device(m_pcCore.get(), lModel, 41, CXPString("Matrix"));
        m_pcCore->vAddDevice(m_pcDevice, 0, false);
        m_pcCore->m_bOnline = true; // no sockets: only the command path looks at it
    }
    void SetUp() override { vMake(501); }
    void TearDown() override { m_pcCore.reset(); }

    CMarkingRZ7Device& dev() { return *m_pcDevice; }
    CRZ7ProcObjSet& cur() { return dev().m_cCurrentProcObjs; }
    ParamRef ref(int32_t lChannel, int32_t lObject, int32_t lMethod, int32_t lEx1 = 0, int32_t lEx2 = 0) const
    {
        return ParamRef{m_pcDevice->m_ulDeviceId, lChannel, lObject, lMethod, lEx1, lEx2};
    }
    CParamValue cGet(int32_t lChannel, int32_t lObject, int32_t lMethod, int32_t lEx1 = 0, int32_t lEx2 = 0)
    {
        return dev().cGetParameter(ref(lChannel, lObject, lMethod, lEx1, lEx2));
    }
    bool bEnabled(const ParamRef& r) { return dev().bIsParameterEnabled(r); }
    CParamValue cLevel(int32_t lChannel, int32_t lObject, int32_t lMethod, int32_t lLevel, int32_t lEx1 = 0,
                       int32_t lEx2 = 0) const
    {
        CParamValue v(ref(lChannel, lObject, lMethod, lEx1, lEx2));
        v.ulValueType = PVT_LEVEL;
        v.lValue = lLevel;
        return v;
    }
    CParamValue cWord(int32_t lChannel, int32_t lObject, int32_t lMethod, int32_t lKind, uint32_t ulValue,
                      int32_t lEx1 = 0, int32_t lEx2 = 0) const
    {
        CParamValue v(ref(lChannel, lObject, lMethod, lEx1, lEx2));
        v.ulValueType = lKind;
        v.ulValue = ulValue;
        return v;
    }
    void vRun(const CParamValue& v, bool bSend = true)
    {
        dev().ulExecuteCommand(v, CExecuteFlags{.bSend = bSend});
    }
    // Locked (PIN 1234) with the restricted panel unless ucMode says otherwise.
    void vRestrict(uint32_t ulFlags, uint16_t usMode = 0x0002)
    {
        dev().m_cDeviceInfo.usLockCode = 1234;
        dev().m_cDeviceInfo.usLockMode = usMode;
        dev().m_cDeviceInfo.ulRestrictionFlags = ulFlags;
    }
    std::vector<CQueued> vecOf(const std::vector<CQueued>& q, int32_t lChannel, int32_t lObject)
    {
        std::vector<CQueued> v;
        for (const CQueued& m : q)
            if (m.lChannel == lChannel && m.lObject == lObject)
                v.push_back(m);
        return v;
    }
    void vLink(std::initializer_list<uint32_t> channels)
    {
        uint8_t ucMask = 0;
        for (uint32_t c : channels)
            ucMask |= uint8_t(1u << (c % 8));
        for (uint32_t c : channels)
            dev().m_cCurrentMemInfo.aucLinkMask[c] = ucMask;
    }

    CHeadlessPlatformServices m_cPlatform;
    std::unique_ptr<CCore> m_pcCore;
    CMarkingRZ7Device* m_pcDevice = nullptr;
};

// A wall remote that keeps the gains records it is handed.
class CRZ7TableRemote : public CTestFamilyDevice
{
public:
    using CTestFamilyDevice::CTestFamilyDevice;
    void vSendControlPanelGains(uint32_t ulLength, const uint8_t* pchTable) override
    {
        m_vecTables.emplace_back(pchTable, pchTable + ulLength);
    }
    std::vector<Bytes> m_vecTables;
};

} // namespace

TEST(RZ7ParameterTable, NoRowIsShadowed)
{
    EXPECT_TRUE(CRZ7ParameterTable::cGet().vecShadowedRows().empty());
}

// ---- Values -----------------------------------------------------------------------------------------

TEST_F(RZ7Params, DeviceValuesFromTheRecords)
{
    // Active preset: none, then preset 5 changed since its recall.
    EXPECT_EQ(cGet(-1, 0, 31).ulValueType, PVT_TEXT);
    EXPECT_TRUE(cGet(-1, 0, 31).strValue.bIsEmpty());
    dev().m_acPresetMemInfo[4].vSetName(CXPString("Matinee"));
    dev().m_cDeviceInfo.ucActivePreset = 0x80 | 5;
    EXPECT_EQ(cGet(-1, 0, 31).strValue.sGetString(), "*Matinee");

    // Preset list: names ("--" for an empty slot), used flags, the selection at index 100.
    dev().m_abPresetUsed[4] = 1;
    dev().m_ulSelectedPreset = 4;
    EXPECT_EQ(cGet(-1, 0, 18, 4).strValue.sGetString(), "Matinee");
    EXPECT_EQ(cGet(-1, 0, 18, 3).strValue.sGetString(), "--");
    EXPECT_EQ(cGet(-1, 0, 18, 4, 1).ulValue, 1u);
    EXPECT_EQ(cGet(-1, 0, 18, 100).ulValueType, PVT_INTEGER);
    EXPECT_EQ(cGet(-1, 0, 18, 100).ulValue, 4u);
    EXPECT_EQ(cGet(-1, 0, 18, 101).ulValueType, PVT_ONOFF);

    // Recall options: 0-3 stored inverted, 4 plain; an unused preset or another option has none.
    dev().m_acPresetMemInfo[4].ulRecallFlags = 0x12;
    const struct
    {
        int32_t lPreset, lOption;
        uint32_t ulOn;
    } options[] = {{4, 0, 1}, {4, 1, 0}, {4, 3, 1}, {4, 4, 1}, {4, 5, 0}, {3, 0, 0}, {200, 0, 0}};
    for (const auto& o : options)
        EXPECT_EQ(cGet(-1, 0, 19, o.lPreset, o.lOption).ulValue, o.ulOn) << o.lPreset << "/" << o.lOption;

    // Linked channel names, joined; a channel alone names itself.
    EXPECT_EQ(cGet(-1, 9, 30).strValue.sGetString(), "Output 2");
    vLink({8, 9, 11});
    EXPECT_EQ(cGet(-1, 9, 30).strValue.sGetString(), "Output 1 \\ Output 2 \\ Output 4");

    // The unit's own words: GPIO mode and preset, network outputs, failover.
    dev().m_cDeviceInfo.aucGPIOConfig[2] = (7 << 3) | 5;
    dev().m_cDeviceInfo.aulNetworkOutConfig[3] = (2u << 16) | 6;
    dev().m_cDeviceInfo.bDanteInputFailover = 3;
    EXPECT_EQ(cGet(-1, 0, 36, 2).ulValue, 5u);
    EXPECT_EQ(cGet(-1, 0, 42, 2).ulValue, 7u);
    EXPECT_EQ(cGet(-1, 0, 36, 9).ulValue, 0u); // no GPIO 9
    EXPECT_EQ(cGet(-1, 0, 40, 3).ulValue, 6u);
    EXPECT_EQ(cGet(-1, 0, 41, 2, 3).ulValue, 1u);
    EXPECT_EQ(cGet(-1, 0, 41, 1, 3).ulValue, 0u);
    EXPECT_EQ(cGet(-1, 0, 41, 0, 99).ulValue, 0u);
    EXPECT_EQ(cGet(-1, 0, 38).ulValue, 1u);

    EXPECT_EQ(cGet(-1, 0, 10).strValue.sGetString(), "Matrix");
    // Method 11 answers off; the routing wizard's command (22) has no value of its own.
    EXPECT_EQ(cGet(-1, 0, 11).ulValueType, PVT_ONOFF);
    EXPECT_EQ(cGet(-1, 0, 22).ulValueType, PVT_EMPTY);
    EXPECT_EQ(cGet(-1, 0, 51).strValue.sGetString(), "Offline");
    EXPECT_EQ(cGet(-1, 0, 1009).ulValue, 0xFFFFFFFFu);
    // Without a panel the view buttons answer nothing.
    EXPECT_EQ(cGet(-1, 0, 3).ulValueType, PVT_EMPTY);
    EXPECT_EQ(cGet(-1, 0, 2000).ulValueType, PVT_EMPTY);
}

TEST_F(RZ7Params, ChannelObjectsByTheirNumbers)
{
    cur().m_cInputPEQ[2 * 8 + 7].m_ulFrequency = 31000;
    cur().m_cInputHighPass[2].m_ulFrequency = 4000;
    cur().m_cOutputLowPass[3].m_ulFrequency = 1500000;
    cur().m_cOutputEQGain[3].m_lGain = -450;
    cur().m_cNetworkMatrixGain[5 * 8 + 3].m_lGain = -900;
    cur().m_cMatrixGain[5 * 8 + 3].m_lGain = -800;
    EXPECT_EQ(cGet(2, 3, 2, 7).ulValue, 31000u);
    EXPECT_EQ(cGet(2, 3, 2, 8).ulValue, 4000u);
    EXPECT_EQ(cGet(11, 3, 2, 17).ulValue, 1500000u);
    EXPECT_EQ(cGet(11, 13, 0).lValue, -450);
    EXPECT_EQ(cGet(11, 12, 0, 41, 5).lValue, -900);
    EXPECT_EQ(cGet(11, 1, 0, 41, 5).lValue, -800);
    // Bands and objects outside the table, object 11 and numbers beyond 13 answer nothing.
    for (const ParamRef& r : {ref(2, 3, 2, 9), ref(11, 3, 2, 18), ref(2, 6, 2, 2), ref(2, 4, 0),
                              ref(2, 11, 0), ref(9, 14, 0), ref(16, 0, 0), ref(2, -1, 36)})
        EXPECT_EQ(dev().cGetParameter(r).ulValueType, PVT_EMPTY)
            << r.ulChIdx << "/" << r.ulObj << "/" << r.ulMthd << "/" << r.ulExData1;
    EXPECT_EQ(cGet(2, -1, 34).ulValueType, PVT_ONOFF);
    EXPECT_EQ(cGet(2, -1, 35).ulValue, 0u);
}

TEST_F(RZ7Params, MetersOfflineOnlineAndUnderTheFireAlarmMute)
{
    cur().m_cChannelMeter[9].vSetLevel(-1200);
    cur().m_cLimiterMeter[1].vSetLevel(-300);
    cur().m_cCompressorMeter[2].vSetLevel(-400);
    cur().m_cDEQMeter[2 * 2 + 1].vSetLevel(-500);
    struct Row
    {
        ParamRef r;
        int32_t lOffline, lOnline, lFireAlarm;
    };
    const Row rows[] = {
        {ref(9, 7, 0), -20000, -1200, -20000}, // the channel meter goes silent under the mute
        {ref(9, 8, 0), 0, -300, -300},         {ref(9, 10, 0), -20000, -300, -300},
        {ref(2, 10, 0), -20000, -400, -400},   {ref(2, 9, 0, 1), 0, -500, -500},
    };
    for (int nState = 0; nState < 3; ++nState)
    {
        dev().m_bConnected = nState != 0;
        dev().m_ulFireAlarmMute = nState == 2 ? 1 : 0;
        for (const Row& row : rows)
        {
            const CParamValue v = dev().cGetParameter(row.r);
            EXPECT_EQ(v.ulValueType, PVT_LEVEL);
            EXPECT_EQ(v.lValue, nState == 0   ? row.lOffline
                                : nState == 1 ? row.lOnline
                                              : row.lFireAlarm)
                << "state " << nState << " channel " << row.r.ulChIdx << " object " << row.r.ulObj;
        }
    }
    // A meter value is stored, never sent, and marks nothing.
    vRun(cLevel(9, 7, 0, -700));
    EXPECT_EQ(cur().m_cChannelMeter[9].m_lLevel, -700);
    EXPECT_TRUE(vecQueued(dev()).empty());
    EXPECT_TRUE(dev().m_vecMarks.empty());
}

TEST(RZ7ParamsModels, LimiterLineAndHeadroomByModel)
{
    struct Row
    {
        int32_t lModel;
        int32_t lChannel;
        int32_t lMaxGain;
    };
    // Lettered models keep 1400 for outputs 1-4 (channels 8-11), 2200 above; others 2200 throughout.
    const Row rows[] = {{511, 8, 1400}, {511, 11, 1400}, {511, 12, 2200}, {511, 3, 2200},
                        {501, 8, 2200}, {501, 11, 2200}, {524, 9, 1400}};
    for (const Row& row : rows)
    {
        CRZ7Device d(nullptr, row.lModel, 3, CXPString("Matrix"));
        EXPECT_EQ(d.nGetMaxGain(static_cast<uint32_t>(row.lChannel)), row.lMaxGain)
            << row.lModel << "/" << row.lChannel;
        if (row.lChannel < 8)
            continue;
        // The level meter's line shows the limiter threshold without its headroom: at the offset, 0 dB.
        d.m_cCurrentProcObjs.m_cLimiter[row.lChannel - 8].m_lThreshold = row.lMaxGain;
        const CParamValue v = d.cGetParameter(ParamRef{3, row.lChannel, 7, 1, 0, 0});
        EXPECT_EQ(v.ulValueType, PVT_LEVEL);
        EXPECT_EQ(v.lValue, 0) << row.lModel << "/" << row.lChannel;
    }
    CRZ7Device d(nullptr, 501, 3, CXPString("Matrix"));
    EXPECT_EQ(d.cGetParameter(ParamRef{3, 2, 7, 1, 0, 0}).lValue, 0);
}

// ---- Restrictions -----------------------------------------------------------------------------------

TEST_F(RZ7Params, TheRestrictionWordDisablesOnlyLockedWithTheRestrictedPanel)
{
    struct Row
    {
        uint32_t ulBit;
        ParamRef r;
    };
    const Row rows[] = {
        {0, ref(2, 0, 0)},       {0, ref(2, 0, 1)},          {22, ref(2, 0, 2)},
        {12, ref(9, 0, 0)},      {24, ref(9, 0, 1)},         {23, ref(9, 0, 2)},
        {2, ref(2, 3, 2, 4)},    {2, ref(2, -1, 34)},        {2, ref(-1, 0, 35, 3)},
        {4, ref(2, 6, 2, 1)},    {6, ref(2, 2, 0)},          {18, ref(9, 2, 0)},
        {8, ref(2, 5, 0)},       {10, ref(9, 1, 0, 41, 3)},  {14, ref(9, 3, 2, 16)},
        {14, ref(9, 13, 0)},     {14, ref(9, 9, 2, 3)},      {14, ref(9, -1, 35)},
        {14, ref(-1, 0, 34, 9)}, {16, ref(9, 12, 0, 41, 2)}, {20, ref(9, 4, 0)},
        {29, ref(-1, 0, 40, 1)}, {29, ref(-1, 0, 41, 1, 2)},
    };
    for (const Row& row : rows)
    {
        const std::string strRow = std::to_string(row.ulBit) + ": " + std::to_string(row.r.ulChIdx) + "/" +
                                   std::to_string(row.r.ulObj) + "/" + std::to_string(row.r.ulMthd);
        dev().m_cDeviceInfo = RZ7DeviceInfo();
        EXPECT_TRUE(bEnabled(row.r)) << strRow;
        vRestrict(1u << row.ulBit);
        EXPECT_FALSE(bEnabled(row.r)) << strRow;
        // Locked without the restricted panel: the word is not in force.
        vRestrict(1u << row.ulBit, 0x0001);
        EXPECT_TRUE(bEnabled(row.r)) << strRow;
        // Every other bit leaves it alone (the view bit of its pair included).
        vRestrict(~(1u << row.ulBit));
        if (row.ulBit != 0 || row.r.ulMthd != 1) // bit 0 and bit 24 are different sides
        {
            EXPECT_TRUE(bEnabled(row.r) || row.r.ulChIdx == -1 || row.r.ulObj == -1) << strRow;
        }
    }
    // Phase is its own bit: bit 22 leaves the input mute alone.
    vRestrict(1u << 22);
    EXPECT_TRUE(bEnabled(ref(2, 0, 1)));
    // Meters are never restricted, nor are the EQ functions of a channel that is no input or output.
    vRestrict(0xFFFFFFFFu);
    EXPECT_TRUE(bEnabled(ref(9, 7, 0)));
    for (const int32_t lChannel : {-1, 16, 200})
    {
        EXPECT_TRUE(bEnabled(ref(-1, 0, 34, lChannel))) << lChannel;
        EXPECT_TRUE(bEnabled(ref(-1, 0, 35, lChannel))) << lChannel;
    }
}

TEST_F(RZ7Params, NetworkEditControlsFollowTheLinkAndTheStaticAddressChoice)
{
    CRZ7StubPanel cPanel;
    bool bPanel = false;
    dev().m_fnPanel = [&] { return bPanel ? &cPanel : nullptr; };
    struct Row
    {
        int32_t lMethod;
        bool bPanel;
        int32_t nView;
        bool bConnected, bStaticSelected;
        uint8_t ucStatic;
        bool bEnabled;
    };
    const Row rows[] = {
        // Apply: only with the panel on view 1 or 37, whatever the link.
        {44, false, 1, true, true, 1, false},
        {44, true, 1, false, false, 0, true},
        {44, true, 37, false, false, 0, true},
        {44, true, 0, true, true, 1, false},
        // DHCP choice and send: the static address chosen, then the link.
        {46, true, 0, true, false, 1, false},
        {46, true, 0, false, true, 1, false},
        {46, true, 0, true, true, 0, true},
        {49, true, 0, true, false, 0, false},
        {49, true, 0, false, true, 0, false},
        {49, true, 0, true, true, 0, true},
        // Address and prefix: chosen, linked and the static byte 1.
        {47, true, 0, true, false, 1, false},
        {47, true, 0, false, true, 1, false},
        {47, true, 0, true, true, 0, false},
        {47, true, 0, true, true, 1, true},
        {48, true, 0, false, true, 1, false},
        {48, true, 0, true, true, 0, false},
        {48, true, 0, true, true, 1, true},
        // The choice itself and the rest stay enabled offline.
        {45, false, 0, false, false, 0, true},
        {51, false, 0, false, false, 0, true},
    };
    for (const Row& row : rows)
    {
        bPanel = row.bPanel;
        cPanel.m_nView = row.nView;
        dev().m_bConnected = row.bConnected;
        dev().m_bStaticIPSelected = row.bStaticSelected;
        dev().m_cNetworkEditInfo.bStaticIP = row.ucStatic;
        EXPECT_EQ(bEnabled(ref(-1, 0, row.lMethod)), row.bEnabled)
            << "method " << row.lMethod << " panel " << row.bPanel << " view " << row.nView << " connected "
            << row.bConnected << " static " << row.bStaticSelected << "/" << int(row.ucStatic);
    }
    // The link's text follows the link.
    dev().m_bConnected = true;
    EXPECT_EQ(cGet(-1, 0, 51).strValue.sGetString(), "Online");
    dev().m_bConnected = false;
    EXPECT_EQ(cGet(-1, 0, 51).strValue.sGetString(), "Offline");
    dev().m_fnPanel = nullptr;
}

TEST_F(RZ7Params, ARestrictedChangeToBeSentIsRefusedWhileTheUnitsOwnIsApplied)
{
    vRestrict(1u << 12); // output gains
    vRun(cLevel(9, 0, 0, -600));
    EXPECT_EQ(cur().m_cChannelGain[9].m_lGain, 0);
    EXPECT_TRUE(vecQueued(dev()).empty());
    vRun(cLevel(9, 0, 0, -600), false);
    EXPECT_EQ(cur().m_cChannelGain[9].m_lGain, -600);
    // The view bit of the pair refuses too.
    vRestrict(1u << 13);
    vRun(cLevel(9, 0, 0, -300));
    EXPECT_EQ(cur().m_cChannelGain[9].m_lGain, -600);
}

TEST(RZ7ParamsModels, TheUnitWithoutNetworkChannelsTakesNoNetworkChange)
{
    auto pcCore = std::make_unique<CCore>();
    auto* pcDevice = new CRZ7Device(pcCore.get(), 508, 7, CXPString("No network"));
    pcCore->vAddDevice(pcDevice, 0, false);
    pcCore->m_bOnline = true;
    CParamValue v(ParamRef{7, 9, 12, 0, 7, 2});
    v.ulValueType = PVT_LEVEL;
    v.lValue = -1000;
    pcDevice->ulExecuteCommand(v, CExecuteFlags{.bSend = true});
    EXPECT_EQ(pcDevice->m_cCurrentProcObjs.m_cNetworkMatrixGain[2 * 8 + 1].m_lGain, 0);
    EXPECT_TRUE(vecQueued(*pcDevice).empty());
    EXPECT_FALSE(pcDevice->bIsParameterEnabled(v.m_cParamRef));
    EXPECT_FALSE(pcDevice->bIsParameterEnabled(ParamRef{7, -1, 0, 40, 0, 0}));
    // The same on a unit that has them.
    auto* pcOther = new CRZ7Device(pcCore.get(), 501, 8, CXPString("Network"));
    pcCore->vAddDevice(pcOther, 0, false);
    v.m_cParamRef.ulDeviceId = 8;
    pcOther->ulExecuteCommand(v, CExecuteFlags{.bSend = true});
    EXPECT_EQ(pcOther->m_cCurrentProcObjs.m_cNetworkMatrixGain[2 * 8 + 1].m_lGain, -1000);
    EXPECT_EQ(vecQueued(*pcOther).size(), 1u);
}

TEST(RZ7ParamsModels, AnInputTheModelLacksShowsItsFiltersButTakesNoFilterChange)
{
    auto pcCore = std::make_unique<CCore>();
    auto* pcDevice = new CRZ7Device(pcCore.get(), 511, 7, CXPString("Four inputs"));
    pcCore->vAddDevice(pcDevice, 0, false);
    CRZ7ProcObjSet& s = pcDevice->m_cCurrentProcObjs;
    s.m_cInputPEQ[5 * 8 + 2].m_ulFrequency = 20000;
    EXPECT_EQ(pcDevice->cGetParameter(ParamRef{7, 5, 3, 2, 2, 0}).ulValue, 20000u);
    CParamValue v(ParamRef{7, 5, 3, 2, 2, 0});
    v.ulValueType = PVT_FREQUENCY;
    v.ulValue = 30000;
    pcDevice->ulExecuteCommand(v, CExecuteFlags{});
    EXPECT_EQ(s.m_cInputPEQ[5 * 8 + 2].m_ulFrequency, 20000u);
    // Object 9 names the filter there (online), and changes it.
    v.m_cParamRef.ulObj = 9;
    pcDevice->ulExecuteCommand(v, CExecuteFlags{});
    EXPECT_EQ(s.m_cInputPEQ[5 * 8 + 2].m_ulFrequency, 30000u);
    pcDevice->m_bConnected = true;
    EXPECT_EQ(pcDevice->cGetParameter(v.m_cParamRef).ulValue, 30000u);
    // No dynamic EQ there; the inputs it has keep theirs.
    EXPECT_EQ(pcDevice->cGetParameter(ParamRef{7, 5, 6, 2, 0, 0}).ulValueType, PVT_EMPTY);
    EXPECT_EQ(pcDevice->cGetParameter(ParamRef{7, 3, 6, 2, 0, 0}).ulValueType, PVT_FREQUENCY);
    EXPECT_FALSE(pcDevice->bIsParameterEnabled(ParamRef{7, 5, 6, 2, 0, 0}));
}

// ---- Writes -----------------------------------------------------------------------------------------

TEST_F(RZ7Params, LinkedChannelsTakeGainsButNotMutesOrPolarity)
{
    vLink({0, 1});
    vRun(cLevel(0, 0, 0, -500));
    EXPECT_EQ(cur().m_cChannelGain[0].m_lGain, -500);
    EXPECT_EQ(cur().m_cChannelGain[1].m_lGain, -500);
    std::vector<CQueued> q = vecTakeQueued(dev());
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].lChannel, 0);
    for (const int32_t lMethod : {1, 2})
    {
        vRun(cWord(0, 0, lMethod, PVT_ONOFF, 1));
        EXPECT_EQ(vecTakeQueued(dev()).size(), 1u);
    }
    EXPECT_EQ(cur().m_cChannelGain[0].m_ucFlags & 0x03, 0x03);
    EXPECT_EQ(cur().m_cChannelGain[1].m_ucFlags & 0x03, 0x00);
    // Links never cross sides: output 1 is channel 8, whose bit 0 is its own.
    EXPECT_FALSE(dev().bIsChannelLinked(0, 8));
    EXPECT_TRUE(dev().bIsChannelLinked(8, 8));
    EXPECT_FALSE(dev().bIsChannelLinked(16, 16));
}

TEST_F(RZ7Params, AMuteLeavesTheActivePresetUnmarkedAGainMarksIt)
{
    dev().m_cDeviceInfo.ucActivePreset = 3;
    vRun(cWord(9, 0, 1, PVT_ONOFF, 1));
    EXPECT_EQ(dev().m_cDeviceInfo.ucActivePreset, 3);
    dev().m_bApplyingDeviceValues = true;
    vRun(cLevel(9, 0, 0, -100), false);
    EXPECT_EQ(dev().m_cDeviceInfo.ucActivePreset, 3);
    dev().m_bApplyingDeviceValues = false;
    vRun(cLevel(9, 0, 0, -200));
    EXPECT_EQ(dev().m_cDeviceInfo.ucActivePreset, 0x83);
    EXPECT_EQ(cGet(-1, 0, 31).strValue.sGetString(), "*Preset 3");
}

TEST_F(RZ7Params, AHandMadeMatrixGainLeavesTheWizardsRoutingMode)
{
    struct Row
    {
        uint8_t ucMode;
        bool bDialogOpen;
        int32_t lGain;
        uint8_t ucModeAfter;
    };
    const Row rows[] = {
        {2, false, 0, 2}, {2, false, -600, 0}, {2, true, -600, 2}, {1, false, -600, 1}, {5, false, -100, 0}};
    for (const Row& row : rows)
    {
        dev().m_cCurrentMemInfo.ucRoutingMode = row.ucMode;
        dev().m_bDialogOpen = row.bDialogOpen;
        vRun(cLevel(10, 1, 0, row.lGain, 41, 4));
        EXPECT_EQ(cur().m_cMatrixGain[4 * 8 + 2].m_lGain, row.lGain);
        EXPECT_EQ(dev().m_cCurrentMemInfo.ucRoutingMode, row.ucModeAfter)
            << int(row.ucMode) << "/" << row.lGain;
        const std::vector<CQueued> q = vecTakeQueued(dev());
        const std::vector<CQueued> names = vecOf(q, -1, 0);
        if (row.ucMode == row.ucModeAfter)
        {
            EXPECT_TRUE(names.empty());
            continue;
        }
        // Names with the mode (122: 193, sixteen 12-byte names, the mode byte) and links (127).
        ASSERT_EQ(names.size(), 2u);
        EXPECT_EQ(names[0].lMethod, 122);
        ASSERT_EQ(names[0].payload.size(), 197u);
        EXPECT_EQ(ulAt(names[0].payload.data(), 0), 193u);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(names[0].payload.data()) + 4 + 12 * 9),
                  "Output 2");
        EXPECT_EQ(names[0].payload[196], 0);
        EXPECT_EQ(names[1].lMethod, 127);
        EXPECT_EQ(names[1].payload.size(), 16u);
    }
}

TEST_F(RZ7Params, BypassAllLeavesBandsBypassedBeforeItAlone)
{
    CFilterObj& cBand3 = cur().m_cOutputPEQ[1 * 16 + 3];
    cBand3.m_ucBypass = 1;
    cur().m_cOutputPEQ[1 * 16 + 5].m_ucLockByte = 0x10; // held by a locked preset
    vRun(cWord(9, -1, 34, PVT_ONOFF, 1));
    EXPECT_EQ(dev().m_abEQBypassed[9], 1);
    EXPECT_EQ(dev().m_aulEQBypassMask[9], 0xFFFFu & ~(1u << 3) & ~(1u << 5));
    for (uint32_t b = 0; b < 16; ++b)
        EXPECT_EQ(cur().m_cOutputPEQ[16 + b].m_ucBypass, b == 5 ? 0 : 1) << b;
    // One message a band it switched, each kept whatever follows it.
    const std::vector<CQueued> q = vecTakeQueued(dev());
    EXPECT_EQ(q.size(), 14u);
    for (const CQueued& m : q)
        EXPECT_TRUE(m.bNoRepeatCheck);
    vRun(cWord(9, -1, 34, PVT_ONOFF, 0));
    EXPECT_EQ(dev().m_abEQBypassed[9], 0);
    EXPECT_EQ(dev().m_aulEQBypassMask[9], 0u);
    for (uint32_t b = 0; b < 16; ++b)
        EXPECT_EQ(cur().m_cOutputPEQ[16 + b].m_ucBypass, b == 3 ? 1 : 0) << b;
}

TEST_F(RZ7Params, AnAutomaticLimiterTakesTheHighPassReference)
{
    cur().m_cLimiter[1].m_ulAutomatic = 1;
    cur().m_cOutputHighPass[1].m_ulFrequency = 12000;
    cur().m_cOutputHighPass[1].m_ucBypass = 0;
    struct Row
    {
        int32_t lMethod;
        uint32_t ulValue;
        uint32_t ulAttack; // the limiter's attack for the reference it took
    };
    // Bypassed: reference 0 (45 ms); back: the frequency 120 Hz (8 ms); a new frequency of a bypassed
    // high-pass: 0; back again: 150 Hz (4 ms).
    const Row rows[] = {{5, 1, 45000}, {5, 0, 8000}, {5, 1, 45000}, {2, 15000, 45000}, {5, 0, 4000}};
    for (const Row& row : rows)
    {
        vRun(cWord(9, 3, row.lMethod, row.lMethod == 2 ? PVT_FREQUENCY : PVT_ONOFF, row.ulValue, 16));
        EXPECT_EQ(cur().m_cLimiter[1].m_ulAttack, row.ulAttack) << row.lMethod << "/" << row.ulValue;
        // The limiter's whole form goes to the unit; the attack is its second word.
        const std::vector<CQueued> q = vecOf(vecTakeQueued(dev()), 9, 4);
        ASSERT_EQ(q.size(), 1u) << row.lMethod << "/" << row.ulValue;
        EXPECT_EQ(q[0].lMethod, 0);
        ASSERT_GE(q[0].payload.size(), 8u);
        EXPECT_EQ(ulAt(q[0].payload.data(), 4), row.ulAttack) << row.lMethod << "/" << row.ulValue;
    }
    // A limiter that is not automatic follows nothing.
    cur().m_cLimiter[1].m_ulAutomatic = 0;
    vRun(cWord(9, 3, 5, PVT_ONOFF, 1, 16));
    EXPECT_TRUE(vecOf(vecTakeQueued(dev()), 9, 4).empty());
}

TEST_F(RZ7Params, PEQResetResetsLinkedChannelsAndSendsTheirBlocksOnce)
{
    vLink({2, 3});
    for (const uint32_t c : {2u, 3u})
        for (uint32_t b = 0; b < 8; ++b)
            cur().m_cInputPEQ[c * 8 + b].m_ulFrequency = 77700;
    cur().m_cInputPEQ[3 * 8 + 6].m_ucLockByte = 0x80;
    vRun(cWord(2, -1, 35, PVT_ONOFF, 1));
    const uint32_t aulFrequencies[8] = {3175, 6250, 12500, 25000, 50000, 100000, 200000, 400000};
    for (const uint32_t c : {2u, 3u})
        for (uint32_t b = 0; b < 8; ++b)
            EXPECT_EQ(cur().m_cInputPEQ[c * 8 + b].m_ulFrequency,
                      c == 3 && b == 6 ? 77700u : aulFrequencies[b])
                << c << "/" << b;
    std::vector<uint32_t> vecBlocks;
    for (const CQueued& m : vecTakeQueued(dev()))
    {
        ASSERT_EQ(m.lMethod, 126);
        vecBlocks.push_back(ulAt(m.payload.data(), 4));
    }
    EXPECT_EQ(vecBlocks, (std::vector<uint32_t>{0, 1}));
}

TEST_F(RZ7Params, GainChangesHandTheWallRemotesTheGainsRecord)
{
    auto* pcRemote = new CRZ7TableRemote(m_pcCore.get(), 401, 90, CXPString("Wall"), 4);
    m_pcCore->vAddDevice(pcRemote, 0, false);
    const uint8_t aucMAC[6] = {0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F};
    std::memcpy(dev().m_ucMAC, aucMAC, 6);
    cur().m_cChannelGain[15].m_lGain = -1500;
    cur().m_cMatrixGain[3 * 8 + 7].m_lGain = -2500;        // input 4 into output 8
    cur().m_cNetworkMatrixGain[6 * 8 + 0].m_lGain = -3500; // network input 7 into output 1
    vRun(cLevel(0, 0, 0, -100));
    Bytes want;
    vI32(want, 501);
    for (uint8_t b : aucMAC)
        vU8(want, b);
    vZeros(want, 2);
    vI32(want, 144);
    for (int32_t c = 0; c < 16; ++c)
        vI32(want, c == 0 ? -100 : c == 15 ? -1500 : 0);
    for (uint32_t o = 0; o < 8; ++o)
        for (uint32_t k = 0; k < 8; ++k)
            vI32(want, o == 7 && k == 3 ? -2500 : 0);
    for (uint32_t o = 0; o < 8; ++o)
        for (uint32_t k = 0; k < 8; ++k)
            vI32(want, o == 0 && k == 6 ? -3500 : 0);
    ASSERT_EQ(want.size(), 592u);
    ASSERT_EQ(pcRemote->m_vecTables.size(), 1u);
    EXPECT_EQ(pcRemote->m_vecTables[0], want);
    // Both matrices hand it on too; a mute, or a gain not sent, does not.
    vRun(cLevel(9, 1, 0, -100, 41, 3));
    vRun(cLevel(9, 12, 0, -100, 41, 3));
    EXPECT_EQ(pcRemote->m_vecTables.size(), 3u);
    vRun(cWord(9, 0, 1, PVT_ONOFF, 1));
    vRun(cLevel(10, 0, 0, -100), false);
    EXPECT_EQ(pcRemote->m_vecTables.size(), 3u);
}

// ---- Peers ------------------------------------------------------------------------------------------

TEST_F(RZ7Params, PeersShareChangesButNeverMeters)
{
    for (int32_t lObject : {-1, 0, 1, 2, 3, 4, 5, 6, 11, 12, 13, 40})
        EXPECT_TRUE(dev().bIsParameterSharedWithPeers(cLevel(9, lObject, 0, 0))) << lObject;
    for (int32_t lObject : {7, 8, 9, 10})
        EXPECT_FALSE(dev().bIsParameterSharedWithPeers(cLevel(9, lObject, 0, 0))) << lObject;
    for (int32_t m : {10, 13, 15, 17, 19, 21, 24, 26, 29, 32, 34, 36, 40, 41, 42, 1003, 1006, 1009})
        EXPECT_TRUE(dev().bIsParameterSharedWithPeers(cWord(-1, 0, m, PVT_ONOFF, 0))) << m;
    for (int32_t m : {0, 11, 14, 16, 18, 33, 35, 54, 1000, 1002, 1008, 55, 5000})
        EXPECT_FALSE(dev().bIsParameterSharedWithPeers(cWord(-1, 0, m, PVT_ONOFF, 0))) << m;
    // An input the model lacks: its filters' number is shared, its meters' numbers are not.
    vMake(511);
    for (int32_t lObject : {-1, 0, 2, 3, 5, 6})
        EXPECT_TRUE(dev().bIsParameterSharedWithPeers(cLevel(5, lObject, 0, 0, 2))) << lObject;
    for (int32_t lObject : {7, 9, 10})
        EXPECT_FALSE(dev().bIsParameterSharedWithPeers(cLevel(5, lObject, 0, 0, 2))) << lObject;
}

TEST_F(RZ7Params, APeersDeviceCommandFetchesWhatItChanged)
{
    m_pcCore->m_bOnline = true;
    const auto vecMethods = [this]
    {
        std::vector<int32_t> v;
        for (const CQueued& m : vecTakeQueued(dev()))
            v.push_back(m.lMethod);
        return v;
    };
    dev().m_cDeviceInfo.ulFirmwareVersion = 200154;
    // What each road queues on this unit, taken from the road itself.
    dev().vSyncSettings(0);
    const std::vector<int32_t> vecFetchAll = vecMethods();
    dev().vRequestAllSettings();
    const std::vector<int32_t> vecCurrent = vecMethods();
    ASSERT_FALSE(vecFetchAll.empty());
    ASSERT_NE(vecFetchAll, vecCurrent);

    struct Row
    {
        int32_t lMethod;
        uint32_t ulValue;
        std::vector<int32_t> vecQueued;
    };
    const Row rows[] = {
        // A stored or deleted preset, a library file: everything again.
        {13, 0, vecFetchAll},
        {15, 0, vecFetchAll},
        {29, 0, vecFetchAll},
        // A recall, a preset name, a preset file, a reset: the current settings.
        {14, 0, vecCurrent},
        {16, 0, vecCurrent},
        {24, 0, vecCurrent},
        {26, 0, vecCurrent},
        // The resync notice: 0 the current settings, 2 the wall-remote file, anything else everything.
        {1009, 0, vecCurrent},
        {1009, 2, {161}},
        {1009, 1, vecFetchAll},
        {1009, 7, vecFetchAll},
        // Not a peer's command: nothing.
        {18, 0, {}},
        {22, 0, {}},
        {5000, 0, {}},
    };
    for (const Row& row : rows)
    {
        dev().vApplyPeerParameter(cWord(-1, 0, row.lMethod, PVT_INTEGER, row.ulValue));
        EXPECT_EQ(vecMethods(), row.vecQueued) << row.lMethod << " value " << row.ulValue;
    }
    // Firmware without the wall-remote file asks for none.
    dev().m_cDeviceInfo.ulFirmwareVersion = 200153;
    dev().vApplyPeerParameter(cWord(-1, 0, 1009, PVT_INTEGER, 2));
    EXPECT_TRUE(vecMethods().empty());
}

TEST_F(RZ7Params, APeersChangeIsAppliedHereAndNeverSent)
{
    m_pcCore->m_bOnline = true;
    dev().vApplyPeerParameter(cLevel(9, 0, 0, -700));
    EXPECT_EQ(cur().m_cChannelGain[9].m_lGain, -700);
    dev().vApplyPeerParameter(cLevel(9, 7, 0, -900)); // meters are not taken from peers
    EXPECT_NE(cur().m_cChannelMeter[9].m_lLevel, -900);
    EXPECT_TRUE(vecTakeQueued(dev()).empty());
    // A peer that locked the unit: its information is read again.
    dev().vApplyPeerParameter(cWord(-1, 0, 32, PVT_ONOFF, 1));
    const std::vector<CQueued> q = vecTakeQueued(dev());
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].lMethod, 104);
    EXPECT_EQ(q[0].payload, Bytes(4, 0));
}

// A channel's PEQ reset ends the undo history; the history is the main thread's, and a reset a peer
// makes arrives on the comms thread, which leaves the clearing to the main thread.
TEST(RZ7PEQReset, TheUndoHistoryEndsOnTheMainThread)
{
    CHeadlessPlatformServices cPlatform;
    CModelObjectFactory cObjects;
    ICoreObjectFactory* pcPrevious = pcSetCoreObjectFactory(&cObjects);
    {
        CCore cCore;
        auto* pcDevice = new CRZ7Device(&cCore, 501, 7, CXPString("Matrix"));
        cCore.vAddDevice(pcDevice, 0, false);
        const auto vRecordStep = [&] {
            cCore.vAddUndoRedoObject(new CUndoRedoObject(2, new CParamValue(ParamRef{7, 0, 0, 0, 0, 0})));
        };
        CParamValue cReset(
            ParamRef{7, 9, CRZ7ParameterTable::OBJ_CHANNEL, CRZ7ParameterTable::CH_PEQ_RESET, 0, 0});
        cReset.ulValueType = PVT_ONOFF;
        cReset.ulValue = 1;

        vRecordStep();
        cPlatform.vClearMessages();
        std::promise<void> done;
        boost::asio::post(cCore.cGetIOContext(),
                          [&]
                          {
                              cCore.ulExecuteCommand(cReset, nullptr, nullptr, EXECUTE_DEVICE_REPORT);
                              done.set_value();
                          });
        done.get_future().wait();
        EXPECT_EQ(cCore.m_vecUndo.size(), 1u); // not touched on the comms thread
        const auto calls = cPlatform.vecMessages(UIMSG_MAIN_THREAD_CALL);
        ASSERT_FALSE(calls.empty());
        for (const auto& m : calls)
            (*reinterpret_cast<std::function<void()>*>(static_cast<uintptr_t>(m.ullData2)))();
        EXPECT_TRUE(cCore.m_vecUndo.empty());

        // Made here, on the main thread: at once.
        vRecordStep();
        cCore.ulExecuteCommand(cReset, nullptr, nullptr, EXECUTE_USER_CHANGE);
        EXPECT_TRUE(cCore.m_vecUndo.empty());
    }
    pcSetCoreObjectFactory(pcPrevious);
}
