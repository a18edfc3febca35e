// Loaded RZ8 settings adopted into the system model: the device's inputs and modules placed in the
// system view from their stored positions, groups and links the core does not know created from the
// device's slots (with the group's bands), and those the core knows left as they are.

#include "core/Core.h"
#include "core/SidePanelFactory.h"
#include "devices/rz8/RZ8Device.h"
#include "devices/rz8/RZ8Family.h"
#include "devices/rz8/RZ8Panel.h"
#include "engine/devices/families/SettingsReplacedContract.h"
#include "model/LinkGroup.h"
#include "model/ModelObjectFactory.h"
#include "model/SystemGroup.h"
#include "support/HeadlessPlatformServices.h"
#include "support/ScopedDeviceFamily.h"
#include "support/StandInSystemViewFactory.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <vector>

namespace
{

using CRZ8AddedObject = CStandInViewObject;
using CRZ8AdoptViewFactory = CStandInSystemViewFactory;

// Packs x into the low and y into the high 32 bits. Going through uint32_t first keeps a negative
// x from sign-extending into y's half: (-5, 6) becomes 0x00000006FFFFFFFB.
int64_t llRZ8AdoptPoint(int32_t x, int32_t y)
{
    return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(y)) << 32) |
                                static_cast<uint32_t>(x));
}

CGUID cRZ8AdoptGuid(uint8_t uc)
{
    CGUID c(1);
    // Overwrites whatever the constructor put in the bytes, so two test GUIDs are equal exactly
    // when their fill bytes are equal.
    c.m_UUID.fill(uc);
    return c;
}

// Records the group-owned band curves the device asks its panel to draw.
class CRZ8AdoptPanel : public family_contract::CInertPanel<IRZ8Panel>
{
public:
    // Stores the arguments in call order as {output, band index, owner} and draws nothing, so a
    // test can compare the whole list of calls at once.
    void vAddOwnerFilterCurve(uint32_t ulOutput, int32_t lBandIndex, int32_t lOwner) override
    {
        m_vecCurves.push_back({int32_t(ulOutput), lBandIndex, lOwner});
    }
    std::vector<std::array<int32_t, 3>> m_vecCurves;
};

// Holds one core with one model 600 device. The members are built in declaration order, so the
// object factory and the device family are in place before the constructor body creates the core.
class RZ8Adopt : public ::testing::Test
{
protected:
    RZ8Adopt()
        : m_pcPreviousObjects(pcSetCoreObjectFactory(&m_cObjects)),
          m_cFamily(DEVICE_FAMILY_RZ8, &pcCreateRZ8Device)
    {
        m_pcCore = std::make_unique<CCore>();
        CDevice* p = m_pcCore->pcCreateDeviceOfModel(600, 0, std::string(), std::string());
        m_pcDevice = dynamic_cast<CRZ8Device*>(p);
        const uint8_t ucMAC[6] = {0, 0x1D, 0xC1, 0x60, 0, 5};
        // The tests put these same six bytes into their group and link members, which is how a
        // member record is matched to this device.
        std::memcpy(p->m_ucMAC, ucMAC, 6);
        m_pcCore->vAddDevice(p, 0, false);
    }
    ~RZ8Adopt() override
    {
        m_pcCore.reset();
        pcSetCoreObjectFactory(m_pcPreviousObjects);
    }

    CHeadlessPlatformServices m_cPlatform;
    CModelObjectFactory m_cObjects;
    // The factory that was installed before this fixture, kept so that the destructor can restore
    // it for later tests.
    ICoreObjectFactory* m_pcPreviousObjects;
    CScopedDeviceFamily m_cFamily;
    CRZ8AdoptViewFactory m_cView;
    std::unique_ptr<CCore> m_pcCore;
    // Points at the same object that was handed to the core. The fixture does not delete it.
    CRZ8Device* m_pcDevice = nullptr;
};

TEST_F(RZ8Adopt, ObjectsGroupsAndLinksFollowTheDevicesRecords)
{
    ASSERT_NE(m_pcDevice, nullptr);
    CRZ8Device& d = *m_pcDevice;
    const int32_t lId = d.m_ulDeviceId;
    // Input 1 shown at (10, 20); input 2 has a position but is not shown.
    d.m_cCurrentChannels.m_acInputs[1].m_cInputInfo = CInputInfo();
    d.m_cCurrentChannels.m_acInputs[1].m_cInputInfo.m_lX = 10;
    d.m_cCurrentChannels.m_acInputs[1].m_cInputInfo.m_lY = 20;
    // This flag is what makes the input appear. Input 2 below gets a coordinate without the flag
    // and must be missing from vecExpected.
    d.m_cCurrentChannels.m_acInputs[1].m_cInputInfo.m_lFlags = 1;
    d.m_cCurrentChannels.m_acInputs[2].m_cInputInfo.m_lX = 30;
    // Module 0 placed at (-5, 6); module 1 has ways but is not placed; module 2 is placed without ways.
    d.m_cCurrentModules[0].m_bProperty107 = true;
    d.m_cCurrentModules[0].m_llProperty119 = llRZ8AdoptPoint(-5, 6);
    d.m_cCurrentModules[2].m_bProperty107 = true;
    // The placed flag alone is not enough: with zero ways the module must stay out of the view.
    d.m_cCurrentModules[2].m_ulNumWays = 0;

    // System group slot 3: a group the core does not know, with a band on output 0 (module 0).
    d.m_sCurrentPresetInfo.ucSystemGroupInUse[3] = 1;
    CRZ8SystemGroupSlot& g = d.m_cCurrentSystemGroups[3];
    g.vSetName("Mains");
    g.cGuid = cRZ8AdoptGuid(0x31);
    g.lPosX = 400;
    g.lPosY = 50;
    g.cGain.m_lGain = -600;
    g.cDelay.m_ulDelay = 100;
    g.cDelay.m_ulSecondDelay = 200;
    // Names this device by id and MAC, with module 0 as the last value; the adopted group's first
    // member must match all three.
    g.sMember[0] = {lId, {0, 0x1D, 0xC1, 0x60, 0, 5}, 0};
    g.ulMessageCounter = 9;
    CFilterDynObj& b = d.m_cCurrentChannels.m_acOutputs[0].m_acBands[5];
    // In the device's records the owner is the slot number, 3 here. The band sits at pool position
    // 5 but is band 2 of its group, and it is by that index that the group hands it out below.
    b.vSetGroupId(3);
    b.vSetBandIndex(2);
    b.m_lGain = 450;
    b.m_ulFrequency = 123400;

    // Link slots 0 and 1 carry the same link of modules.
    for (uint32_t l : {0u, 1u})
    {
        // Both slots get the same GUID, so the second one must find the link made from the first
        // instead of adding another.
        d.m_sCurrentPresetInfo.ucLinkGroupInUse[l] = 1;
        CRZ8LinkGroupSlot& s = d.m_cCurrentLinkGroups[l];
        s.vSetName("Delays");
        s.cGuid = cRZ8AdoptGuid(0x42);
        s.ulKind = 2;
        s.ulMessageCounter = 4;
        s.sMember[0] = {lId, {0, 0x1D, 0xC1, 0x60, 0, 5}, 0};
    }

    auto pcOwnPanel = std::make_unique<CRZ8AdoptPanel>();
    // Ownership moves to the device in the next statement, so this plain pointer is the test's way
    // back to the recorded curves.
    CRZ8AdoptPanel* pcPanel = pcOwnPanel.get();
    d.m_pControlPanel = std::move(pcOwnPanel);

    // One call does all the adoption checked below. The panel has to be attached by now, or the
    // band curve could not be recorded.
    d.vApplyModulePositions();

    ASSERT_EQ(m_cView.m_vecRemoved, std::vector<CDevice*>{&d});
    // The output's group-owned band is drawn on its graph.
    const std::vector<std::array<int32_t, 3>> vecCurves = {{0, 2, b.lGetGroupId()}};
    // The expected owner is read from the band after the call, so the check follows the id the
    // band carries by then and not the slot number 3 set earlier.
    EXPECT_EQ(pcPanel->m_vecCurves, vecCurves);
    const std::vector<CRZ8AddedObject> vecExpected = {{lId, SYSTEM_OBJECT_INPUT, 1, llRZ8AdoptPoint(10, 20)},
                                                      {lId, SYSTEM_OBJECT_MODULE, 0, llRZ8AdoptPoint(-5, 6)}};
    // The order counts too: the input comes before the module, and the three incomplete objects
    // add no entry.
    EXPECT_EQ(m_cView.m_vecAdded, vecExpected);

    CSystemGroup* pcGroup = m_pcCore->pcGetSystemGroupFromGUID(cRZ8AdoptGuid(0x31));
    ASSERT_NE(pcGroup, nullptr);
    EXPECT_EQ(pcGroup->strGetName(), "Mains");
    EXPECT_EQ(pcGroup->m_cGain.m_lGain, -600);
    EXPECT_EQ(pcGroup->m_cDelay.m_ulDelay, 100u);
    EXPECT_EQ(pcGroup->m_cDelay.m_ulSecondDelay, 200u);
    EXPECT_TRUE(pcGroup->cGetMember(0).bIs(lId, d.m_ucMAC, 0));
    EXPECT_EQ(pcGroup->m_ulMessageCounter, 9u);
    CFilterDynObj* pcBand = pcGroup->pcGetBand(2);
    ASSERT_NE(pcBand, nullptr);
    EXPECT_EQ(pcBand->m_lGain, 450);
    EXPECT_EQ(pcBand->m_ulFrequency, 123400u);
    // The group's copy of the band must carry the id the core gave the group, which need not be
    // the slot number.
    EXPECT_EQ(pcBand->lGetGroupId(), pcGroup->ulGetGroupId());

    ASSERT_EQ(m_pcCore->m_vecLinkGroups.size(), 1u); // two slots, one link
    CLinkGroup* pcLink = m_pcCore->pcGetLinkGroupFromGUID(cRZ8AdoptGuid(0x42));
    ASSERT_NE(pcLink, nullptr);
    EXPECT_EQ(pcLink->m_ulKind, 2u);
    EXPECT_EQ(pcLink->m_ulMessageCounter, 4u);
    // The test puts no module GUID in the slot; the link is expected to carry that of module 0,
    // its first member.
    EXPECT_EQ(pcLink->pcGetModuleGuid(), d.m_cCurrentModules[0].m_cGUID);
    EXPECT_TRUE(pcLink->cGetMember(0).bIs(lId, d.m_ucMAC, 0));
}

TEST_F(RZ8Adopt, AGroupTheCoreKnowsKeepsItsOwnValues)
{
    CRZ8Device& d = *m_pcDevice;
    // Creates the group through the core's own command, with the GUID passed as text, so that the
    // core knows it before the device's slot is looked at.
    CParamValue cCreate(ParamRef{PARAMREF_CORE, 0, 0, 104, 0, 0});
    cCreate.ulValueType = PVT_TEXT;
    cCreate.strValue = CXPString(strGuidToString(cRZ8AdoptGuid(0x77)));
    m_pcCore->ulExecuteCommand(cCreate, nullptr, nullptr, CExecuteFlags{});
    CSystemGroup* pcGroup = m_pcCore->pcGetSystemGroupFromGUID(cRZ8AdoptGuid(0x77));
    ASSERT_NE(pcGroup, nullptr);
    // Differs from the slot's -900, so a value copied from the device would show.
    pcGroup->m_cGain.m_lGain = -100;
    const std::string strName = pcGroup->strGetName();

    d.m_sCurrentPresetInfo.ucSystemGroupInUse[0] = 1;
    d.m_cCurrentSystemGroups[0].cGuid = cRZ8AdoptGuid(0x77);
    d.m_cCurrentSystemGroups[0].vSetName("Renamed");
    d.m_cCurrentSystemGroups[0].cGain.m_lGain = -900;
    d.vApplyModulePositions();
    // The slot with the known GUID must neither add a second group nor change the first.
    EXPECT_EQ(m_pcCore->m_vecSystemGroups.size(), 1u);
    EXPECT_EQ(pcGroup->m_cGain.m_lGain, -100);
    EXPECT_EQ(pcGroup->strGetName(), strName);
}

TEST_F(RZ8Adopt, AnOpenedSystemFileAdoptsItsDevicesRecords)
{
    CRZ8Device& d = *m_pcDevice;
    d.m_cCurrentChannels.m_acInputs[5].m_cInputInfo.m_lFlags = 1;
    d.m_cCurrentChannels.m_acInputs[5].m_cInputInfo.m_lX = 70;
    d.m_sCurrentPresetInfo.ucSystemGroupInUse[8] = 1;
    d.m_cCurrentSystemGroups[8].cGuid = cRZ8AdoptGuid(0x58);
    d.m_cCurrentSystemGroups[8].vSetName("Fills");
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "rz8dev-adopt.qvs";
    ASSERT_TRUE(m_pcCore->bSaveSystemFile(path.wstring()));
    // Saving checks the settings but adopts nothing.
    EXPECT_TRUE(m_cView.m_vecAdded.empty());
    // The first core must still not know the group, so finding it in the second core later proves
    // that opening the file created it.
    EXPECT_EQ(m_pcCore->pcGetSystemGroupFromGUID(cRZ8AdoptGuid(0x58)), nullptr);

    vRegisterRZ8Family(); // the family's traits adopt a file's settings once it is open
    CCore cOther;
    const bool bOpened = cOther.bOpenSystemFile(path.wstring());
    // Unregistering and deleting the file come before the assertions, because a failed ASSERT
    // leaves the test at once and would skip them.
    vUnregisterRZ8Family();
    std::filesystem::remove(path);
    ASSERT_TRUE(bOpened);
    ASSERT_EQ(cOther.m_vecDevices.size(), 1u);
    CSystemGroup* pcGroup = cOther.pcGetSystemGroupFromGUID(cRZ8AdoptGuid(0x58));
    ASSERT_NE(pcGroup, nullptr);
    EXPECT_EQ(pcGroup->strGetName(), "Fills");
    EXPECT_FALSE(cOther.bCanUndo()) << "what the file brought is no step of the user's";
    EXPECT_FALSE(cOther.bCanRedo());
    // The list was empty after saving, so this single entry comes from opening the file. Y was not
    // set, hence the position (70, 0).
    ASSERT_EQ(m_cView.m_vecAdded.size(), 1u);
    EXPECT_EQ(m_cView.m_vecAdded[0].lKind, SYSTEM_OBJECT_INPUT);
    EXPECT_EQ(m_cView.m_vecAdded[0].lIndex, 5);
    EXPECT_EQ(m_cView.m_vecAdded[0].llPosition, llRZ8AdoptPoint(70, 0));
}

} // namespace
