// The GF-series source choosers of the remote panels (here the button remote's): the types a source
// row offers, the channels of each type by the processor's counts, the pending source the remote keeps
// through its commands, and the row equality the editors keep the trees' open branches with.

#include "PXRPanelTestSupport.h"

#include "devices/remotes/PXRGFSeriesSourceSelectItemData.h"
#include "devices/remotes/PXRParameterTable.h"
#include "support/LockWaitProbe.h"
#include "support/TestFamilyDevice.h"
#include "ui/panels/remotes/GFSeriesSourceChooser.h"
#include "ui/toolkit/ComboBoxControl.h"
#include "ui/toolkit/GFSeriesDSPChannelListControl.h"
#include "ui/toolkit/SourceSelectListControl.h"
#include "ui/toolkit/TreeListItem.h"

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

extern CCore* g_pCore;

using namespace pxrpanel;

namespace
{
// A GF-series processor with the counts of one model: inputs, outputs, and the analogue, AES, Dante
// and failover sources.
class CGFChooserProcessor : public CTestFamilyDevice
{
public:
    CGFChooserProcessor(CCore* pCore, int32_t lId, uint32_t ulFamily, std::array<uint32_t, 6> aCounts)
        : CTestFamilyDevice(pCore, 600, lId, CXPString("GF"), ulFamily), m_aCounts(aCounts)
    {
        m_ucMAC[5] = static_cast<uint8_t>(lId);
    }
    uint32_t ulGetNumInputs() override { return m_aCounts[0]; }
    uint32_t ulGetNumOutputs() override { return m_aCounts[1]; }
    uint32_t ulGetNumChannels() override { return m_aCounts[0] + m_aCounts[1]; }
    uint32_t ulGetNumAnalogueInputs() override { return m_aCounts[2]; }
    uint32_t ulGetNumAESInputs() override { return m_aCounts[3]; }
    uint32_t ulGetNumDanteInputs() override { return m_aCounts[4]; }
    uint32_t ulGetNumFailoverSources() override { return m_aCounts[5]; }
    std::array<uint32_t, 6> m_aCounts;
};

class GFSeriesSourceChooserTest : public PXRPanelTest
{
protected:
    void SetUp() override
    {
        PXRPanelTest::SetUp();
        m_pcPreviousCore = g_pCore;
        g_pCore = m_pcCore.get();
        // Model 600: 8 inputs, 8 outputs, 8 analogue, 8 AES, 16 Dante, 8 failover; model 602: 4, 8, 4,
        // 0, 0, 0; a processor of another family with the 600's counts.
        m_pc600 = pcAddProcessor(40, DEVICE_FAMILY_RZ8, {8, 8, 8, 8, 16, 8});
        m_pc602 = pcAddProcessor(41, DEVICE_FAMILY_RZ8, {4, 8, 4, 0, 0, 0});
        m_pcOther = pcAddProcessor(42, DEVICE_FAMILY_K37, {8, 8, 8, 8, 16, 8});
        cAddPage<CPXRGFSeriesSourceSelectItemData>(PXR_ITEM_GF_SERIES_SOURCE_SELECT).m_vecStates.resize(1);
        panel().vUpdateControls();
    }
    void TearDown() override
    {
        g_pCore = m_pcPreviousCore;
        PXRPanelTest::TearDown();
    }
    CGFChooserProcessor* pcAddProcessor(int32_t lId, uint32_t ulFamily, std::array<uint32_t, 6> aCounts)
    {
        auto* p = new CGFChooserProcessor(m_pcCore.get(), lId, ulFamily, aCounts);
        m_pcCore->vAddDevice(p, 0, false);
        return p;
    }
    // The channel list holds one row, of the kind, on the processor's channel, and it is selected.
    void vSelectRow(CDevice* pcDevice, int32_t nType, int32_t nChannel)
    {
        CGFSeriesDSPChannelListControl& cList = *panel().m_pcGFDSPChannelList;
        cList.vRemoveAllItems();
        auto pc = std::make_unique<CTreeListItem>(nType, pcDevice->m_ucMAC, pcDevice->m_ulDeviceId);
        pc->m_nChannel = nChannel;
        pc->m_bShown = 1;
        cList.m_vecItems.push_back(std::move(pc));
        cList.m_nSelectedRow = 0;
    }
    std::vector<std::string> vecItems(CComboBoxControl* pc)
    {
        std::vector<std::string> vec;
        for (const CXPString& s : pc->m_vecItems)
            vec.push_back(s.sGetString());
        return vec;
    }
    std::vector<std::string> vecTypes() { return vecItems(panel().m_pcGFSourceTypeCombo); }
    std::vector<std::string> vecChannels() { return vecItems(panel().m_pcGFSourceChannelCombo); }

    CCore* m_pcPreviousCore = nullptr;
    CGFChooserProcessor* m_pc600 = nullptr;
    CGFChooserProcessor* m_pc602 = nullptr;
    CGFChooserProcessor* m_pcOther = nullptr;
};

const std::vector<std::string> s_vecGFInputTypes = {"Unused Source", "Analogue in.", "AES in.", "Dante in.",
                                                    "Failover"};
} // namespace

TEST_F(GFSeriesSourceChooserTest, ASourceRowOffersTheTypesOfItsChannel)
{
    // An input channel's source: five types; an output module's: six, "Input Proc." last.
    vSelectRow(m_pc600, CTreeListItem::TYPE_SOURCE, 2);
    vCommand(PXR_PARAM_GF_SOURCE_TYPES);
    EXPECT_EQ(vecTypes(), s_vecGFInputTypes);
    EXPECT_TRUE(panel().bIsGainTreeLeafSelected());
    vSelectRow(m_pc600, CTreeListItem::TYPE_SOURCE, 10);
    vCommand(PXR_PARAM_GF_SOURCE_TYPES);
    ASSERT_EQ(vecTypes().size(), 6u);
    EXPECT_EQ(vecTypes().back(), "Input Proc.");
    EXPECT_EQ(panel().m_pcGFSourceTypeCombo->m_vecValues.back(), 5);
    // A channel past the processor's channels offers none.
    vSelectRow(m_pc600, CTreeListItem::TYPE_SOURCE, 16);
    vCommand(PXR_PARAM_GF_SOURCE_TYPES);
    EXPECT_TRUE(vecTypes().empty());
}

TEST_F(GFSeriesSourceChooserTest, AnyOtherRowEmptiesBothChoosersAndTheRemotesPendingSource)
{
    vSelectRow(m_pc600, CTreeListItem::TYPE_SOURCE, 2);
    vCommand(PXR_PARAM_GF_SOURCE_TYPES);
    vCommand(PXR_PARAM_GF_SOURCE_TYPE, 4);
    vCommand(PXR_PARAM_GF_SOURCE_CHANNEL, 3);
    EXPECT_EQ(m_pcDevice->m_nGFSourceType, 4);
    EXPECT_EQ(m_pcDevice->m_nGFSourceChannel, 3);
    EXPECT_FALSE(vecChannels().empty());
    // Selecting another source row keeps the pending source.
    vSelectRow(m_pc600, CTreeListItem::TYPE_SOURCE, 3);
    vCommand(PXR_PARAM_GF_SOURCE_TYPES);
    EXPECT_EQ(m_pcDevice->m_nGFSourceType, 4);
    EXPECT_EQ(m_pcDevice->m_nGFSourceChannel, 3);
    for (const int32_t nType : {CTreeListItem::TYPE_DEVICE, CTreeListItem::TYPE_INPUT_GROUP,
                                CTreeListItem::TYPE_CHANNEL, CTreeListItem::TYPE_MODULE})
    {
        vSelectRow(m_pc600, CTreeListItem::TYPE_SOURCE, 2);
        vCommand(PXR_PARAM_GF_SOURCE_TYPES);
        vCommand(PXR_PARAM_GF_SOURCE_TYPE, 1);
        vSelectRow(m_pc600, nType, 2);
        vCommand(PXR_PARAM_GF_SOURCE_TYPES);
        EXPECT_TRUE(vecTypes().empty()) << nType;
        EXPECT_TRUE(vecChannels().empty()) << nType;
        EXPECT_EQ(m_pcDevice->m_nGFSourceType, 0) << nType;
        EXPECT_EQ(m_pcDevice->m_nGFSourceChannel, 0) << nType;
        EXPECT_FALSE(m_pcDevice->bIsParameterEnabled(panel().m_pcGFSourceTypeCombo->cGetParamRef())) << nType;
    }
    // With no row at all, or a device that has gone, the same.
    panel().m_pcGFDSPChannelList->vRemoveAllItems();
    vCommand(PXR_PARAM_GF_SOURCE_TYPES);
    EXPECT_TRUE(vecTypes().empty());
    EXPECT_FALSE(panel().bIsGainTreeLeafSelected());
}

TEST_F(GFSeriesSourceChooserTest, ChannelsOfEachTypeFollowTheProcessorsCounts)
{
    struct
    {
        const char* pszModel;
        int32_t nType;
        size_t nItems;
    } const aRows[] = {{"600", 0, 0}, {"600", 1, 8},   {"600", 2, 8},  {"600", 3, 16}, {"600", 4, 8},
                       {"600", 5, 8}, {"602", 1, 4},   {"602", 2, 0},  {"602", 3, 0},  {"602", 4, 0},
                       {"602", 5, 4}, {"other", 1, 0}, {"other", 4, 0}};
    for (const auto& row : aRows)
    {
        CDevice* pc = std::strcmp(row.pszModel, "600") == 0   ? static_cast<CDevice*>(m_pc600)
                      : std::strcmp(row.pszModel, "602") == 0 ? static_cast<CDevice*>(m_pc602)
                                                              : static_cast<CDevice*>(m_pcOther);
        vSelectRow(pc, CTreeListItem::TYPE_SOURCE, 9);
        vCommand(PXR_PARAM_GF_SOURCE_TYPES);
        // An unchanged choice sends nothing: another type first.
        vCommand(PXR_PARAM_GF_SOURCE_TYPE, row.nType == 1 ? 2 : 1);
        vCommand(PXR_PARAM_GF_SOURCE_CHANNEL, 2);
        vCommand(PXR_PARAM_GF_SOURCE_TYPE, static_cast<uint32_t>(row.nType));
        EXPECT_EQ(vecChannels().size(), row.nItems) << row.pszModel << " type " << row.nType;
        // Choosing a type always takes the pending channel back to 0.
        EXPECT_EQ(m_pcDevice->m_nGFSourceChannel, 0) << row.pszModel << " type " << row.nType;
    }
    // Failover sources are numbered from 1, their values from 0.
    vSelectRow(m_pc600, CTreeListItem::TYPE_SOURCE, 1);
    vCommand(PXR_PARAM_GF_SOURCE_TYPE, 1);
    vCommand(PXR_PARAM_GF_SOURCE_TYPE, 4);
    ASSERT_EQ(vecChannels().size(), 8u);
    EXPECT_EQ(vecChannels().front(), "Failover 1");
    EXPECT_EQ(vecChannels().back(), "Failover 8");
    EXPECT_EQ(panel().m_pcGFSourceChannelCombo->m_vecValues.back(), 7);
    // A type above 5 leaves the chooser as it is.
    panel().vFillSourceChannelCombo(6);
    EXPECT_EQ(vecChannels().size(), 8u);
}

TEST_F(GFSeriesSourceChooserTest, AnAddedSourceKeepsTheTypeAndChannelTheChoosersShow)
{
    // "Dante in." 12 of an input channel's source row, added to the page's only state.
    vSelectRow(m_pc600, CTreeListItem::TYPE_SOURCE, 2);
    panel().m_pcGFDSPChannelList->m_vecItems[0]->m_cTarget.m_alWords[2] = 2;
    vCommand(PXR_PARAM_GF_SOURCE_TYPES);
    vCommand(PXR_PARAM_GF_SOURCE_TYPE, 3);
    vCommand(PXR_PARAM_GF_SOURCE_CHANNEL, 12);
    panel().m_pcGFSourceStateList->m_nSelectedRow = 0;
    vCommand(PXR_PARAM_ADD_GF_STATE_SOURCE);
    const auto& cPage = static_cast<CPXRGFSeriesSourceSelectItemData&>(*m_pcDevice->m_apcPages[0]);
    ASSERT_EQ(cPage.m_vecStates[0].m_vecTargets.size(), 1u);
    const CRemoteParamTarget& t = cPage.m_vecStates[0].m_vecTargets[0];
    EXPECT_EQ(t.m_alWords[2], 2);
    EXPECT_EQ(t.m_alWords[3], 3);
    EXPECT_EQ(t.m_alWords[4], 12);
}

// A read-back writes a processor's names on the comms thread under the core's lock and its link's:
// the channel chooser copies them out under both before it is filled, and waits for a read-back in
// progress instead of showing a name half written.
TEST_F(GFSeriesSourceChooserTest, TheChannelChooserCopiesTheNamesUnderTheProcessorsLocks)
{
    vSelectRow(m_pc600, CTreeListItem::TYPE_SOURCE, 9);
    const std::pair<const char*, std::recursive_mutex*> aLocks[] = {{"the core's", &m_pcCore->m_cMutex},
                                                                    {"the link's", &m_pc600->m_cCommsMutex}};
    for (const auto& [pszLock, pcLock] : aLocks)
    {
        SCOPED_TRACE(pszLock);
        panel().m_pcGFSourceChannelCombo->vRemoveAllItems();
        const CLockWaitResult r = cRunWhileLockHeld(*pcLock, [this] { panel().vFillSourceChannelCombo(5); });
        EXPECT_FALSE(r.bDoneWhileHeld) << "filled while a read-back held the lock";
        EXPECT_TRUE(r.bDoneAfter);
        // Input Proc.: the processor's eight input channels by name.
        ASSERT_EQ(vecChannels().size(), 8u);
        EXPECT_EQ(vecChannels()[2], m_pc600->strGetChannelName(2).sGetString());
    }
}

TEST(GFSeriesRowEquality, NamesAndShownFlagsAsideTheRowsFieldsDecide)
{
    const uint8_t mac[6] = {0, 1, 2, 3, 4, 5};
    const auto cRow = [&mac](int32_t nType)
    {
        CTreeListItem c(nType, mac, 4);
        c.m_nDepth = 2;
        c.m_nChannel = 3;
        c.m_cTarget.m_alWords[1] = 7;
        return c;
    };
    for (const int32_t nType : {int32_t{CTreeListItem::TYPE_CHANNEL}, int32_t{CTreeListItem::TYPE_SOURCE}, 8})
    {
        CTreeListItem a = cRow(nType), b = cRow(nType);
        b.m_strName = "other";
        b.m_bShown = 1;
        EXPECT_TRUE(bIsSameDSPChannelItem(a, b));
        EXPECT_TRUE(bIsSameMuteTreeItem(a, b));
        // The target: only a mute row (kind 8) of the mute tree is told apart by it.
        b.m_cTarget.m_alWords[1] = 8;
        EXPECT_TRUE(bIsSameDSPChannelItem(a, b));
        EXPECT_EQ(bIsSameMuteTreeItem(a, b), nType != 8) << nType;
        for (const auto& fnChange :
             std::initializer_list<std::function<void(CTreeListItem&)>>{
                 [](CTreeListItem& c) { c.m_nDepth = 1; }, [](CTreeListItem& c) { c.m_nChannel = 4; },
                 [](CTreeListItem& c) { c.m_nDeviceId = 5; }, [](CTreeListItem& c) { c.m_aucMAC[0] = 9; },
                 [](CTreeListItem& c) { c.m_nType = 99; }})
        {
            CTreeListItem d = cRow(nType);
            fnChange(d);
            EXPECT_FALSE(bIsSameDSPChannelItem(a, d));
            EXPECT_FALSE(bIsSameMuteTreeItem(a, d));
        }
    }
}
