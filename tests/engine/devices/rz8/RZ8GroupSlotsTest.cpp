// The device's side of system groups: a module joining a group takes a slot, and the group's PEQ
// bands are placed on the module's output under the slot as their owner, apart from the output's
// own bands; band messages 207, 208 and 206 (hand-written bytes), removing a band, the group's gain
// (204), and the group deleted (the group bands freed, the own bands kept, 199); a group or link
// deleted in the system leaves no record on the device.

#include "RZ8ReplyTestSupport.h"

#include "core/CoreGroupLinks.h"
#include "devices/rz8/RZ8UIServices.h"
#include "model/FilterDynObj.h"
#include "model/LinkGroup.h"
#include "model/ModelObjectFactory.h"
#include "model/SystemGroup.h"
#include "support/ScopedDeviceFamily.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

using namespace rz8reply;

namespace
{

const uint8_t kGroupSlotMac[6] = {0x00, 0x1D, 0xC1, 0x60, 0x00, 0x51};

class CRZ8GroupSlotsUI : public IRZ8UIServices
{
public:
    IDevicePanel* pcCreateControlPanel(CDevice&, CCore*) override { return nullptr; }
    bool bSetProgressDialogValue(CDevice&, int32_t) override { return false; }
    bool bIsFirmwareLoadDialogOpen(CDevice&) override { return false; }
    bool bSetFirmwareLoadProgress(CDevice&, int32_t) override { return false; }
    int32_t nRunSyncDialog(CRZ8Device&, const std::string&, const std::string& strText, uint32_t,
                           const CGUID&) override
    {
        m_vecTexts.push_back(strText);
        return m_lAnswer;
    }
    std::vector<std::string> m_vecTexts;
    int32_t m_lAnswer = 1;
};

class RZ8GroupSlots : public ::testing::Test
{
protected:
    RZ8GroupSlots()
        : m_pcPreviousObjects(pcSetCoreObjectFactory(&m_cObjects)),
          m_cFamily(DEVICE_FAMILY_RZ8, &pcCreateRZ8Device)
    {
        m_pcPreviousUI = pcSetRZ8UIServices(&m_cUI);
        m_pcCore = std::make_unique<CCore>();
        CDevice* p = m_pcCore->pcCreateDeviceOfModel(600, 0, std::string(), std::string());
        std::memcpy(p->m_ucMAC, kGroupSlotMac, 6);
        m_pcCore->vAddDevice(p, 0, false);
        m_pcDevice = dynamic_cast<CRZ8Device*>(p);
        m_pcCore->m_bOnline = true;
        m_pcGroup = pcFindOrCreateSystemGroup(*m_pcCore,
                                              CParamValue(ParamRef{PARAMREF_CORE, 0, 0, 104, 0, 0}), false);
    }
    ~RZ8GroupSlots() override
    {
        m_pcCore->m_bOnline = false;
        m_pcCore.reset();
        pcSetRZ8UIServices(m_pcPreviousUI);
        pcSetCoreObjectFactory(m_pcPreviousObjects);
    }
    CRZ8Device& dev() { return *m_pcDevice; }
    void vGroupCommand(int32_t lObj, int32_t lMethod, uint32_t ulValue, int32_t lEx1 = 0, int32_t lEx2 = 0,
                       int32_t lKind = PVT_INTEGER)
    {
        CParamValue v(ParamRef{PARAMREF_SYSTEM_GROUP, m_pcGroup->ulGetGroupId(), lObj, lMethod, lEx1, lEx2});
        v.ulValueType = lKind;
        v.ulValue = ulValue;
        v.lValue = int32_t(ulValue);
        m_pcCore->ulExecuteCommand(v, nullptr, nullptr, EXECUTE_USER_CHANGE);
    }
    void vClear()
    {
        std::lock_guard<std::mutex> lock(dev().m_pcLink->m_cQueueMutex);
        for (CCommsMessage* p : dev().m_pcLink->m_vecQueue)
            delete p;
        dev().m_pcLink->m_vecQueue.clear();
    }
    std::array<CFilterDynObj, RZ8_PEQ_BANDS>& output0()
    {
        return dev().m_cCurrentChannels.m_acOutputs[0].m_acBands;
    }

    CHeadlessPlatformServices m_cPlatform;
    CModelObjectFactory m_cObjects;
    ICoreObjectFactory* m_pcPreviousObjects;
    CScopedDeviceFamily m_cFamily;
    CRZ8GroupSlotsUI m_cUI;
    IRZ8UIServices* m_pcPreviousUI = nullptr;
    std::unique_ptr<CCore> m_pcCore;
    CRZ8Device* m_pcDevice = nullptr;
    CSystemGroup* m_pcGroup = nullptr;
};

// The band message of method 206-208 for slot 0 with one placement on output 0, written out.
Bytes vecGroupBandBytes(uint32_t ulBand, uint32_t ulCounter, uint32_t ulPosition, int32_t lGain,
                        uint32_t ulFrequency, uint32_t ulQ, uint32_t ulType, uint8_t ucBypass)
{
    Bytes v = vecRZ8Words({0, int32_t(ulBand), int32_t(ulCounter), 32, 1, 0, int32_t(ulPosition), lGain,
                           int32_t(ulFrequency), int32_t(ulQ), int32_t(ulType)});
    v.push_back(ucBypass);
    vZeros(v, 3);
    return v;
}

} // namespace

TEST_F(RZ8GroupSlots, GroupBandsSitBesideTheOwnBandsUnderTheSlotAndLeaveWithTheGroup)
{
    CRZ8Device& d = dev();
    // Output 0 (way 0 of the default module 0) has two bands of its own.
    for (uint32_t b = 0; b < 2; ++b)
    {
        output0()[b].vSetGroupId(FILTER_GROUP_CHANNEL);
        output0()[b].vSetBandIndex(uint8_t(b));
        output0()[b].m_lGain = 100 + int32_t(b);
    }
    // The group has two bands before the module joins.
    m_pcGroup->vAddMember(999, nullptr, 0); // a member elsewhere, so that the group keeps its bands
    vGroupCommand(-3, 3, FILTER_TYPE_LOW_SHELF, 0, -1);
    vGroupCommand(-3, 3, FILTER_TYPE_HIGH_SHELF, 0, -1);
    ASSERT_EQ(m_pcGroup->ulGetBandCount(), 2u);
    m_pcGroup->pcGetBand(1)->m_lGain = -450;

    vClear();
    m_pcGroup->vAddMember(d.m_ulDeviceId, d.m_ucMAC, 0);

    // Slot 0 holds the group; its bands sit in the first free places, owned by slot 0.
    ASSERT_EQ(d.m_cCurrentSystemGroups[0].cGuid, m_pcGroup->cGetGuid());
    EXPECT_TRUE(d.m_sCurrentPresetInfo.bIsSystemGroupInUse(0));
    for (uint32_t b = 0; b < 2; ++b)
    {
        EXPECT_EQ(output0()[b].lGetGroupId(), FILTER_GROUP_CHANNEL) << b;
        EXPECT_EQ(output0()[b].m_lGain, 100 + int32_t(b)) << "the own band keeps its value";
        EXPECT_EQ(output0()[2 + b].lGetGroupId(), 0) << b;
        EXPECT_EQ(output0()[2 + b].ucGetBandIndex(), b);
    }
    EXPECT_EQ(output0()[3].m_lGain, -450);
    EXPECT_EQ(output0()[3].m_ulType, FILTER_TYPE_HIGH_SHELF);
    // The unit: the record (198), then one 207 per group band naming output 0 and its place.
    auto q = vecRZ8Queued(d);
    ASSERT_EQ(vecRZ8Methods(q), (std::vector<int32_t>{198, 207, 207}));
    const uint32_t ulCounter = m_pcGroup->m_ulMessageCounter;
    const CFilterDynObj& g1 = *m_pcGroup->pcGetBand(1);
    EXPECT_EQ(q[2].payload, vecGroupBandBytes(1, ulCounter, 3, -450, g1.m_ulFrequency, g1.m_ulQ,
                                              FILTER_TYPE_HIGH_SHELF, g1.m_ucBypass));
    EXPECT_EQ(q[2].lTimeout, 60);

    // A band's value through the group: the output's copy follows, the unit hears 206.
    vClear();
    vGroupCommand(3, 1, uint32_t(-300), 0, 0, PVT_LEVEL);
    EXPECT_EQ(output0()[2].m_lGain, -300);
    q = vecRZ8Queued(d);
    ASSERT_EQ(vecRZ8Methods(q), (std::vector<int32_t>{206}));

    // Band 0 removed: 208 for it first (at its place 2), then band 1 moves down and is told (206).
    vClear();
    vGroupCommand(-3, 4, 0, 0, 0);
    EXPECT_TRUE(output0()[2].bIsFree());
    EXPECT_EQ(output0()[3].ucGetBandIndex(), 0);
    q = vecRZ8Queued(d);
    ASSERT_EQ(vecRZ8Methods(q), (std::vector<int32_t>{208, 206}));
    EXPECT_EQ(q[0].payload, vecGroupBandBytes(0, m_pcGroup->m_ulMessageCounter, 2, 0, 100000, 300, 0, 1));

    // The group's gain: the slot takes it and the unit gets 204 {slot, image, counter, 8, gain}.
    vClear();
    vGroupCommand(0, 0, uint32_t(-600), 0, 0, PVT_LEVEL);
    EXPECT_EQ(d.m_cCurrentSystemGroups[0].cGain.m_lGain, -600);
    q = vecRZ8Queued(d);
    ASSERT_EQ(vecRZ8Methods(q), (std::vector<int32_t>{204}));
    EXPECT_EQ(Bytes(q[0].payload.begin(), q[0].payload.begin() + 12),
              vecRZ8Words({0, 0, int32_t(m_pcGroup->m_ulMessageCounter)}));

    // The group deleted: its band on the output is freed (208), the own bands stay, the slot goes (199).
    vClear();
    m_pcGroup->vSendRemoveGroup();
    EXPECT_TRUE(output0()[3].bIsFree());
    EXPECT_EQ(output0()[0].lGetGroupId(), FILTER_GROUP_CHANNEL);
    EXPECT_EQ(output0()[1].m_lGain, 101);
    EXPECT_TRUE(d.m_cCurrentSystemGroups[0].cGuid.bIsNil());
    EXPECT_FALSE(d.m_sCurrentPresetInfo.bIsSystemGroupInUse(0));
    q = vecRZ8Queued(d);
    ASSERT_EQ(vecRZ8Methods(q), (std::vector<int32_t>{208, 199}));
    EXPECT_EQ(q[1].payload, vecRZ8Words({0, 0}));
}

TEST_F(RZ8GroupSlots, AGroupOrLinkDeletedInTheSystemLeavesNoRecordOnTheDevice)
{
    CRZ8Device& d = dev();
    // Module 0 in the group, input 2 in a link: the device holds a record of each.
    m_pcGroup->vAddMember(d.m_ulDeviceId, kGroupSlotMac, 0);
    CLinkGroup* pcLink =
        pcFindOrCreateLinkGroup(*m_pcCore, CParamValue(ParamRef{PARAMREF_CORE, 0, 0, 112, 0, 0}), false);
    ASSERT_NE(pcLink, nullptr);
    CParamValue cJoin(ParamRef{PARAMREF_LINK_GROUP, pcLink->ulGetLinkId(), -4, 113, d.m_ulDeviceId, 2});
    cJoin.ulValueType = PVT_ONOFF;
    cJoin.ulValue = 1;
    m_pcCore->ulExecuteCommand(cJoin, nullptr, nullptr, EXECUTE_USER_CHANGE);
    ASSERT_TRUE(d.m_sCurrentPresetInfo.bIsSystemGroupInUse(0));
    ASSERT_TRUE(d.m_sCurrentPresetInfo.bIsLinkGroupInUse(0));

    // Each deleted as the system view deletes it: the device frees the slot and tells its unit.
    struct SDeleteRow
    {
        int32_t lMethod;
        int32_t lId;
        int32_t lClearMethod;
        bool bGroup;
    };
    const SDeleteRow aRows[] = {
        {105, m_pcGroup->ulGetGroupId(), 199, true},
        {113, pcLink->ulGetLinkId(), 203, false},
    };
    for (const SDeleteRow& row : aRows)
    {
        SCOPED_TRACE(row.lMethod);
        vClear();
        CParamValue cDelete(ParamRef{PARAMREF_CORE, row.lId, 0, row.lMethod, 0, 0});
        cDelete.ulValueType = PVT_ONOFF;
        cDelete.ulValue = 1;
        m_pcCore->ulExecuteCommand(cDelete, nullptr, nullptr, EXECUTE_USER_CHANGE);
        if (row.bGroup)
        {
            EXPECT_EQ(m_pcCore->pcGetSystemGroup(row.lId), nullptr);
            EXPECT_FALSE(d.m_sCurrentPresetInfo.bIsSystemGroupInUse(0));
            EXPECT_TRUE(d.m_cCurrentSystemGroups[0].cGuid.bIsNil());
        }
        else
        {
            EXPECT_EQ(m_pcCore->pcGetLinkGroup(row.lId), nullptr);
            EXPECT_FALSE(d.m_sCurrentPresetInfo.bIsLinkGroupInUse(0));
            EXPECT_TRUE(d.m_cCurrentLinkGroups[0].cGuid.bIsNil());
        }
        const std::vector<CRZ8Queued> q = vecRZ8Queued(d);
        ASSERT_EQ(vecRZ8Methods(q), (std::vector<int32_t>{row.lClearMethod}));
        EXPECT_EQ(q[0].payload, vecRZ8Words({0, 0}));
    }
}

TEST_F(RZ8GroupSlots, AGroupBandThatFindsNoFreePlaceStopsThePlacement)
{
    CRZ8Device& d = dev();
    for (uint32_t b = 0; b < RZ8_PEQ_BANDS - 1; ++b)
    {
        output0()[b].vSetGroupId(FILTER_GROUP_CHANNEL);
        output0()[b].vSetBandIndex(uint8_t(b));
    }
    m_pcGroup->vAddMember(999, nullptr, 0);
    for (int i = 0; i < 3; ++i)
        vGroupCommand(-3, 3, FILTER_TYPE_PARAMETRIC, 0, -1);
    vClear();
    m_pcGroup->vAddMember(d.m_ulDeviceId, d.m_ucMAC, 0);
    // One free place: band 0 goes there, band 1 finds none and the placement ends.
    EXPECT_EQ(output0()[RZ8_PEQ_BANDS - 1].lGetGroupId(), 0);
    EXPECT_EQ(output0()[RZ8_PEQ_BANDS - 1].ucGetBandIndex(), 0);
    EXPECT_EQ(vecRZ8Methods(vecRZ8Queued(d)), (std::vector<int32_t>{198, 207}));
}

TEST_F(RZ8GroupSlots, AGroupBandGoesOntoEveryWayOfTheModuleOrOntoNone)
{
    // Module 0 with two ways: output 0 has room, output 1 is full of its own bands.
    CRZ8Device& d = dev();
    d.m_cCurrentModules[0].m_ulNumWays = 2;
    d.m_cCurrentModules[0].m_ucWayOutputs[0] = 0;
    d.m_cCurrentModules[0].m_ucWayOutputs[1] = 1;
    auto& output1 = d.m_cCurrentChannels.m_acOutputs[1].m_acBands;
    for (uint32_t b = 0; b < RZ8_PEQ_BANDS; ++b)
    {
        output1[b].vSetGroupId(FILTER_GROUP_CHANNEL);
        output1[b].vSetBandIndex(uint8_t(b));
    }
    const auto bOutput0Untouched = [this]
    {
        return std::all_of(output0().begin(), output0().end(),
                           [](const CFilterDynObj& b) { return b.bIsFree(); });
    };

    // Placing: the group's band finds no place on way 1, so it is placed on neither way.
    m_pcGroup->vAddMember(999, nullptr, 0);
    vGroupCommand(-3, 3, FILTER_TYPE_PARAMETRIC, 0, -1);
    ASSERT_EQ(m_pcGroup->ulGetBandCount(), 1u);
    vClear();
    m_pcGroup->vAddMember(d.m_ulDeviceId, d.m_ucMAC, 0);
    ASSERT_TRUE(d.m_sCurrentPresetInfo.bIsSystemGroupInUse(0));
    EXPECT_TRUE(bOutput0Untouched());
    EXPECT_EQ(vecRZ8Methods(vecRZ8Queued(d)), (std::vector<int32_t>{198}));

    // Adding a band through the group: refused whole, no output changed, nothing sent.
    vClear();
    vGroupCommand(-3, 3, FILTER_TYPE_PARAMETRIC, 0, -1);
    EXPECT_TRUE(bOutput0Untouched());
    EXPECT_TRUE(vecRZ8Queued(d).empty());

    // With room on both ways the band goes onto both, each output's record and one 207 are sent.
    output1[RZ8_PEQ_BANDS - 1].vSetDefaults();
    vClear();
    vGroupCommand(-3, 3, FILTER_TYPE_PARAMETRIC, 0, -1);
    EXPECT_EQ(output0()[0].lGetGroupId(), 0);
    EXPECT_EQ(output1[RZ8_PEQ_BANDS - 1].lGetGroupId(), 0);
    EXPECT_EQ(vecRZ8Methods(vecRZ8Queued(d)), (std::vector<int32_t>{180, 180, 207}));
}

TEST_F(RZ8GroupSlots, TheOutOfSyncCheckPlacesTheGroupPEQAgainOrLeavesTheGroup)
{
    CRZ8Device& d = dev();
    d.m_strName = CXPString("Stage left");
    m_pcGroup->vAddMember(d.m_ulDeviceId, d.m_ucMAC, 0);
    vGroupCommand(-3, 3, FILTER_TYPE_PARAMETRIC, 0, -1);
    ASSERT_EQ(output0()[0].lGetGroupId(), 0);
    // The unit lost the band: the check says the PEQ needs syncing; OK places it again.
    output0()[0].vSetDefaults();
    vClear();
    CParamValue v(ParamRef{d.m_ulDeviceId, -3, -3, 9, m_pcGroup->ulGetGroupId(), 0});
    v.ulValueType = PVT_INTEGER;
    v.ulValue = 2;
    d.ulExecuteCommand(v, CExecuteFlags{.bSend = true});
    ASSERT_EQ(m_cUI.m_vecTexts.size(), 1u);
    EXPECT_EQ(m_cUI.m_vecTexts[0],
              "Device: Stage left has fallen out of sync with " + m_pcGroup->strGetName() +
                  "\n\nModule To Sync: " + d.strGetModuleName(0).sGetString() +
                  "\nRemoving devices last module from the Group will remove the group's data "
                  "from the device. \nGroup PEQ Needs Syncing");
    EXPECT_EQ(output0()[0].lGetGroupId(), 0);
    EXPECT_EQ(vecRZ8Methods(vecRZ8Queued(d)).back(), 207);

    // Declined: the module leaves the group, its band goes and so does the slot.
    m_cUI.m_lAnswer = 0;
    v.ulValue = 1;
    d.ulExecuteCommand(v, CExecuteFlags{.bSend = true});
    EXPECT_FALSE(m_pcGroup->bHasMember(d.m_ulDeviceId, d.m_ucMAC, 0));
    EXPECT_TRUE(output0()[0].bIsFree());
    EXPECT_TRUE(d.m_cCurrentSystemGroups[0].cGuid.bIsNil());
}

// A band added to a group whose member is already on the device: the output's copy takes the type
// through the band's own method, so a shelf brings its Q as the group's band does (set alone, the copy
// kept the free band's Q, out of a shelf's range, and the system could no longer be saved); a type no
// band can hold adds no band. And a value
// that would take the group's gain, delay or a band out of range (a peer's, a link's) is not applied:
// the slot and the band's copy would fail the system file's check. In range it is taken.
TEST_F(RZ8GroupSlots, TheDeviceStaysSaveableWhateverTheGroupIsTold)
{
    CRZ8Device& d = dev();
    m_pcGroup->vAddMember(d.m_ulDeviceId, d.m_ucMAC, 0);
    for (uint32_t ulType : {FILTER_TYPE_LOW_SHELF, FILTER_TYPE_HIGH_SHELF, FILTER_TYPE_PHASE})
        vGroupCommand(-3, 3, ulType, 0, -1);
    vGroupCommand(-3, 3, 50275, 0, -1); // no band has this type
    vGroupCommand(-3, 8, 50275, 5, 0);  // nor as a unit reports a band at index 5
    ASSERT_EQ(m_pcGroup->ulGetBandCount(), 3u);
    for (uint32_t b = 0; b < 3; ++b)
    {
        const CFilterDynObj& g = *m_pcGroup->pcGetBand(int32_t(b));
        const int32_t p = d.nGetOutputFilterIndexByKind(0, 0, int32_t(b));
        ASSERT_GE(p, 0) << b;
        EXPECT_EQ(output0()[size_t(p)].m_ulType, g.m_ulType) << b;
        EXPECT_EQ(output0()[size_t(p)].m_ulQ, g.m_ulQ) << b;
        EXPECT_EQ(output0()[size_t(p)].m_ulFrequency, g.m_ulFrequency) << b;
    }
    CXPString strError;
    EXPECT_TRUE(d.bValidateLoadedSettings(strError)) << strError.m_strString;

    const int32_t lGain = d.m_cCurrentSystemGroups[0].cGain.m_lGain;
    vGroupCommand(0, 0, uint32_t(900000), 0, 0, PVT_LEVEL);
    vGroupCommand(3, 1, uint32_t(INT32_MIN + 7), 0, 0, PVT_LEVEL);
    vGroupCommand(2, 0, 0xFFFFFFF0u, 0, 0, PVT_DELAY);
    EXPECT_EQ(d.m_cCurrentSystemGroups[0].cGain.m_lGain, lGain);
    EXPECT_EQ(m_pcGroup->m_cGain.m_lGain, lGain);
    EXPECT_TRUE(m_pcGroup->pcGetBand(0)->bIsValid());
    EXPECT_TRUE(d.bValidateLoadedSettings(strError)) << strError.m_strString;

    vGroupCommand(0, 0, uint32_t(-600), 0, 0, PVT_LEVEL);
    EXPECT_EQ(d.m_cCurrentSystemGroups[0].cGain.m_lGain, -600);
}
