// The RZ8 device's small queries on its current settings, the panel's share of a settings load,
// the data the panel's refresh helpers show, and the device's windows and progress: each read
// against settings laid out by hand, each index outside the records answering nothing.

#include "RZ8ParamsSupport.h"

#include "devices/rz8/RZ8UIServices.h"
#include "model/LinkGroup.h"
#include "model/SystemGroup.h"

#include <vector>

using namespace rz8paramtest;

namespace
{

class CRZ8QueriesPanel : public CFakeRZ8ParamPanel
{
public:
    void vFillPresetCombos() override { ++m_nPresetFills; }
    void vUpdateModuleNames() override { ++m_nNameUpdates; }
    void vUpdateModuleToolTips() override { ++m_nToolTipUpdates; }
    int32_t m_nPresetFills = 0;
    int32_t m_nNameUpdates = 0;
    int32_t m_nToolTipUpdates = 0;
};

class CRZ8FakeUIServices : public IRZ8UIServices
{
public:
    IDevicePanel* pcCreateControlPanel(CDevice&, CCore*) override { return nullptr; }
    bool bSetProgressDialogValue(CDevice&, int32_t) override { return false; }
    bool bIsFirmwareLoadDialogOpen(CDevice&) override { return m_bProgressOpen; }
    bool bSetFirmwareLoadProgress(CDevice&, int32_t nPercent) override
    {
        m_vecPercents.push_back(nPercent);
        if (nPercent > 99)
            m_bProgressOpen = false;
        return true;
    }
    bool bRunSecuritySettings(CRZ8Device&, const CSecuritySettings&, SecurityAnswer& cAnswer) override
    {
        cAnswer = m_cAnswer;
        return true;
    }
    bool m_bProgressOpen = false;
    std::vector<int32_t> m_vecPercents;
    SecurityAnswer m_cAnswer;
};

class RZ8Queries : public RZ8ParamsFixture
{
protected:
    void SetUp() override
    {
        RZ8ParamsFixture::SetUp();
        auto pcPanel = std::make_unique<CRZ8QueriesPanel>();
        m_pcPanel = pcPanel.get();
        dev().m_pControlPanel = std::move(pcPanel);
    }
    CRZ8QueriesPanel* m_pcPanel = nullptr;
};

TEST_F(RZ8Queries, ModulesAndTheirOutputs)
{
    // Module 0 on outputs 0 and 1, module 1 on output 4; modules 2-7 without ways.
    for (size_t m = 0; m < RZ8_MODULE_SLOTS; ++m)
        dev().m_cCurrentModules[m].m_ulNumWays = 0;
    dev().m_cCurrentModules[0].m_ulNumWays = 2;
    dev().m_cCurrentModules[0].m_ucWayOutputs[0] = 0;
    dev().m_cCurrentModules[0].m_ucWayOutputs[1] = 1;
    dev().m_cCurrentModules[1].m_ulNumWays = 1;
    dev().m_cCurrentModules[1].m_ucWayOutputs[0] = 4;
    struct Row
    {
        int32_t lChannel, lModule;
    } rows[] = {{1, 0}, {9, 0}, {4, 1}, {12, 1}, {3, -1}, {11, -1}, {-1, -1}, {16, -1}};
    for (const Row& row : rows)
        EXPECT_EQ(dev().nGetModuleOfChannel(row.lChannel), row.lModule) << row.lChannel;
    EXPECT_EQ(dev().ulGetModuleNumChannels(0), 2u);
    EXPECT_EQ(dev().ulGetModuleNumChannels(8), 0u);
    EXPECT_EQ(dev().pcGetModuleGuid(8), nullptr);
    dev().m_cCurrentModules[1].m_strLabel = std::string("Sub\0junk", 8);
    EXPECT_EQ(dev().strGetModuleName(1).m_strString, "Sub");
    EXPECT_EQ(dev().strGetModuleName(-1).m_strString, "");

    // Room: output 1 has 49 bands in use, output 0 a total delay of 1.2 s.
    for (size_t k = 0; k < 49; ++k)
        vOwnBand(dev().m_cCurrentChannels.m_acOutputs[1].m_acBands[k], uint8_t(k), 100000);
    dev().m_cCurrentChannels.m_acOutputs[0].m_cDelay.m_ulDelay = 1200000;
    EXPECT_TRUE(dev().bCanModuleJoinGroup(1, 0, 0));
    EXPECT_FALSE(dev().bCanModuleJoinGroup(2, 0, 0));
    EXPECT_TRUE(dev().bCanModuleJoinGroup(1, 100000, 0));
    EXPECT_FALSE(dev().bCanModuleJoinGroup(1, 100001, 0));
    EXPECT_TRUE(dev().bCanModuleJoinGroup(50, 2000000, 5)); // no ways
    EXPECT_TRUE(dev().bModuleOutputsHaveFreeBands(0));
    vOwnBand(dev().m_cCurrentChannels.m_acOutputs[1].m_acBands[49], 49, 100000);
    EXPECT_FALSE(dev().bModuleOutputsHaveFreeBands(0));

    // The selected module's ways for the panel.
    m_pcPanel->m_nModule = 0;
    std::vector<int32_t> vecWays{7};
    dev().vGetModuleWayOutputs(vecWays);
    EXPECT_EQ(vecWays, (std::vector<int32_t>{7, 0, 1}));
}

TEST_F(RZ8Queries, AModuleHasFreeBandsUntilOneOfItsOutputsHasAllFiftyTaken)
{
    // Bands as the unit reports them (16-byte form): the last byte is the owner, 0xFF a free band,
    // 0xFE the channel's own, 3 system group slot 3.
    auto vReport = [this](uint32_t ulOutput, uint32_t ulOwn, uint32_t ulGroup)
    {
        auto& acBands = dev().m_cCurrentChannels.m_acOutputs[ulOutput].m_acBands;
        for (uint32_t b = 0; b < RZ8_PEQ_BANDS; ++b)
        {
            const uint8_t ucOwner = b < ulOwn ? 0xFE : b < ulOwn + ulGroup ? 3 : 0xFF;
            const uint8_t aucBand[16] = {
                0xA0,   0x86, 0x01, 0x00, 0,
                0,      0,    0,    0x2C, 0x01,
                0,      0,    0,    1,    static_cast<uint8_t>(ucOwner == 0xFF ? 255 : b),
                ucOwner};
            ASSERT_EQ(acBands[b].ulUnpack(aucBand, sizeof aucBand), 16u);
        }
    };
    for (size_t m = 0; m < RZ8_MODULE_SLOTS; ++m)
        dev().m_cCurrentModules[m].m_ulNumWays = 0;
    dev().m_cCurrentModules[0].m_ulNumWays = 2;
    dev().m_cCurrentModules[0].m_ucWayOutputs[0] = 0;
    dev().m_cCurrentModules[0].m_ucWayOutputs[1] = 1;
    struct Row
    {
        int32_t lModule;
        uint32_t ulOwn0, ulGroup0, ulOwn1, ulGroup1;
        bool bFree;
    } rows[] = {
        {0, 0, 0, 0, 0, true},    // a fresh unit: every band free
        {0, 30, 19, 0, 49, true}, // one band left on each way
        {0, 50, 0, 0, 0, false},  // the first way full of its own bands
        {0, 0, 0, 20, 30, false}, // the second way full, part of it lent to a group
        {3, 50, 0, 50, 0, true},  // a slot without ways has no output to fill
        {-1, 50, 0, 50, 0, true}, {8, 50, 0, 50, 0, true},
    };
    for (const Row& row : rows)
    {
        vReport(0, row.ulOwn0, row.ulGroup0);
        vReport(1, row.ulOwn1, row.ulGroup1);
        EXPECT_EQ(dev().bModuleOutputsHaveFreeBands(row.lModule), row.bFree)
            << row.lModule << ": " << row.ulOwn0 << "+" << row.ulGroup0 << ", " << row.ulOwn1 << "+"
            << row.ulGroup1;
    }
}

TEST_F(RZ8Queries, GroupsAndLinksOfTheDevice)
{
    // System group slot 2 in use, named, holding module 3 twice; slot 5 free.
    vUseSystemSlot(2, 3);
    dev().m_cCurrentSystemGroups[2].sMember[4] = dev().m_cCurrentSystemGroups[2].sMember[0];
    dev().m_cCurrentSystemGroups[2].vSetName("Flown");
    EXPECT_EQ(dev().strGetSystemGroupName(2), "Flown");
    EXPECT_EQ(dev().strGetSystemGroupName(5), "Not In Use");
    EXPECT_EQ(dev().strGetSystemGroupName(20), "Not In Use");
    std::vector<int32_t> vecSlots;
    dev().vGetSystemGroupsOfChannel(11, vecSlots); // output 3, driven by module 3
    EXPECT_EQ(vecSlots, (std::vector<int32_t>{2, 2}));
    vecSlots.clear();
    dev().vGetSystemGroupsOfChannel(3, vecSlots); // input 3 is no member, whatever its number
    EXPECT_TRUE(vecSlots.empty());

    // Link slot 1 of kind 2 (modules) named "Left", holding module 6.
    CRZ8LinkGroupSlot& link = dev().m_cCurrentLinkGroups[1];
    link.ulKind = 2;
    link.vSetName("Left");
    link.sMember[0].ulDeviceId = id();
    link.sMember[0].ulMember = 6;
    EXPECT_EQ(dev().strGetLinkName(6, 1), "Left");
    EXPECT_EQ(dev().strGetLinkName(6, 4), "");
    EXPECT_EQ(dev().strGetLinkName(5, 1), "");

    // Room in a group of the core: its slot's free entries, else a free slot.
    CSystemGroup cGroup(&core(), 3);
    dev().m_cCurrentSystemGroups[2].cGuid = cGroup.cGetGuid();
    EXPECT_TRUE(dev().bHasRoomInSystemGroup(&cGroup));
    for (CRZ8GroupMember& m : dev().m_cCurrentSystemGroups[2].sMember)
        m.ulDeviceId = 40;
    EXPECT_FALSE(dev().bHasRoomInSystemGroup(&cGroup));
    CLinkGroup cLink(&core(), 4);
    EXPECT_TRUE(dev().bHasRoomInLinkGroup(&cLink)); // slots with a nil identity are free
    for (CRZ8LinkGroupSlot& s : dev().m_cCurrentLinkGroups)
        s.cGuid = CGUID(); // a fresh identity each: no slot is free
    EXPECT_FALSE(dev().bHasRoomInLinkGroup(&cLink));
}

TEST_F(RZ8Queries, ParameterTypesForChannelLinks)
{
    struct Row
    {
        int32_t lChannel, lMethod;
        uint32_t ulType;
    } rows[] = {{3, 0, 1}, {-2, 0, 1}, {-1, 15, 10}, {-1, 36, 10}, {-1, 11, 2}, {-1, 1005, 1}, {-1, 128, 2}};
    for (const Row& row : rows)
        EXPECT_EQ(dev().ulGetParamType(ParamRef{id(), row.lChannel, 0, row.lMethod, 0, 0}), row.ulType)
            << row.lChannel << "/" << row.lMethod;
}

TEST_F(RZ8Queries, OnlyTheEndOfALoadRefreshesThePanel)
{
    dev().m_ulLoadExpected = 9;
    dev().m_ulLoadReceived = 0;
    dev().m_bBulkLoad = true;
    for (int32_t k = 0; k < 9; ++k)
    {
        dev().vIncrementLoadProgress();
        EXPECT_EQ(m_pcPanel->m_nPresetFills, k == 8 ? 1 : 0) << k;
    }
    EXPECT_EQ(m_pcPanel->m_nToolTipUpdates, 1);
    // Every output has its module: the names follow.
    EXPECT_EQ(m_pcPanel->m_nNameUpdates, 1);
}

TEST_F(RZ8Queries, SourceListsMetersAndToolTipsForThePanel)
{
    dev().m_astrNetworkInLabels[0] = "Stage Left";
    dev().m_astrNetworkInLabels[2].clear();
    const std::vector<CRZ8Device::SourceItem> vecNetwork = dev().vecGetSourceItems(RZ8_SOURCE_NETWORK);
    ASSERT_EQ(vecNetwork.size(), dev().ulGetNumDanteInputs());
    EXPECT_EQ(vecNetwork[0], (CRZ8Device::SourceItem{"Stage Left", 0}));
    EXPECT_EQ(vecNetwork[2], (CRZ8Device::SourceItem{"Channel 3", 2}));
    EXPECT_EQ(dev().vecGetSourceItems(RZ8_SOURCE_NONE),
              (std::vector<CRZ8Device::SourceItem>{{"Unavailable", 0}}));
    EXPECT_EQ(dev().vecGetSourceItems(RZ8_SOURCE_FAILOVER)[7], (CRZ8Device::SourceItem{"Channel 8", 7}));
    EXPECT_TRUE(dev().vecGetSourceItems(9).empty());
    // AES entries follow the analogue ones in the I/O name table.
    const std::vector<CRZ8Device::SourceItem> vecAES = dev().vecGetSourceItems(RZ8_SOURCE_AES);
    ASSERT_FALSE(vecAES.empty());
    EXPECT_EQ(vecAES[0].strText, dev().strGetInputName(dev().ulGetNumAnalogueInputs(), false).m_strString);

    auto& sources = dev().m_cCurrentChannels.m_acFailovers[1].m_acSources;
    struct Row
    {
        uint8_t ucType;
        int32_t lNumber;
        ParamRef expected;
    } rows[] = {
        {0, 4, {id(), 0, 7, 2, 0, 0}},
        {1, 4, {id(), 4, 7, 0, 1, 0}},
        {2, 4, {id(), 12, 7, 0, 1, 0}},
        {3, 5, {id(), 21, 7, 0, 1, 0}},
    };
    for (const Row& row : rows)
    {
        sources[2].m_ucSourceType = row.ucType;
        sources[2].m_lSource = row.lNumber;
        const ParamRef r = dev().cGetFailoverSourceMeterRef(1, 2);
        EXPECT_TRUE(bIsSameParamRef(r, row.expected))
            << int(row.ucType) << ": " << r.ulChIdx << "/" << r.ulMthd;
    }
    const std::string strTip = dev().strGetModuleToolTip(3);
    EXPECT_EQ(strTip.substr(strTip.size() - 7), "\n[MI:3]");
}

TEST_F(RZ8Queries, RemovingSecurityClearsEveryUserAndTellsTheUnit)
{
    CRZ8FakeUIServices cUI;
    IRZ8UIServices* pcPrevious = pcSetRZ8UIServices(&cUI);
    dev().m_cDeviceInfo.m_ulFlags = 0x81;
    dev().m_nActiveSecurityUser = 2;
    dev().m_cSecuritySettings.m_sUserProfile[0].ulPIN = 1234;
    core().m_bOnline = false;
    cUI.m_cAnswer.bDisableSecurity = true;
    dev().vRunSecuritySettings();
    EXPECT_EQ(dev().m_cSecuritySettings, CSecuritySettings{});
    EXPECT_EQ(dev().m_nActiveSecurityUser, -1);
    EXPECT_EQ(dev().m_cDeviceInfo.m_ulFlags, 0x01u);

    // Edited profiles replace the device's.
    cUI.m_cAnswer.bDisableSecurity = false;
    cUI.m_cAnswer.cSettings.m_sUserProfile[1].ulPIN = 4321;
    dev().vRunSecuritySettings();
    EXPECT_EQ(dev().m_cSecuritySettings.m_sUserProfile[1].ulPIN, 4321u);
    pcSetRZ8UIServices(pcPrevious);
}

TEST_F(RZ8Queries, TheWatchdogClosesTheProgressOfASilentTransfer)
{
    CRZ8FakeUIServices cUI;
    IRZ8UIServices* pcPrevious = pcSetRZ8UIServices(&cUI);
    cUI.m_bProgressOpen = true;
    // The unit answered since the last look: the dialog stays.
    dev().m_bUploadActive = 1;
    dev().vOnTransferWatchdog();
    EXPECT_TRUE(cUI.m_bProgressOpen);
    EXPECT_EQ(dev().m_bUploadActive, 0);
    // Silent for a whole period: closed, and the lost connection told.
    dev().vOnTransferWatchdog();
    EXPECT_FALSE(cUI.m_bProgressOpen);
    EXPECT_EQ(cUI.m_vecPercents, (std::vector<int32_t>{100}));
    dev().vStopTransferWatchdog();
    pcSetRZ8UIServices(pcPrevious);
}

} // namespace
