// The device's side of link groups on two RZ8 devices of one core: a member added to a link takes
// a slot and the linked values of another member (bands reconciled first), members removed and
// links deleted free the slot with 203 (hand-written bytes), join and leave by the link's identity
// text, the slot's counter, name and position, and the out-of-sync check's texts and answers.

#include "RZ8ReplyTestSupport.h"

#include "core/CoreGroupLinks.h"
#include "devices/rz8/RZ8UIServices.h"
#include "model/FilterDynObj.h"
#include "model/LinkGroup.h"
#include "model/ModelObjectFactory.h"
#include "support/ScopedDeviceFamily.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

using namespace rz8reply;

namespace
{

const uint8_t kLinkSlotMacA[6] = {0x00, 0x1D, 0xC1, 0x60, 0x00, 0x41};
const uint8_t kLinkSlotMacB[6] = {0x00, 0x1D, 0xC1, 0x60, 0x00, 0x42};

class CRZ8LinkSlotsUI : public IRZ8UIServices
{
public:
    IDevicePanel* pcCreateControlPanel(CDevice&, CCore*) override { return nullptr; }
    bool bSetProgressDialogValue(CDevice&, int32_t) override { return false; }
    bool bIsFirmwareLoadDialogOpen(CDevice&) override { return false; }
    bool bSetFirmwareLoadProgress(CDevice&, int32_t) override { return false; }
    int32_t nRunSyncDialog(CRZ8Device&, const std::string& strName, const std::string& strText, uint32_t,
                           const CGUID&) override
    {
        m_vecTexts.push_back(strText);
        m_strName = strName;
        return m_lAnswer;
    }
    std::vector<std::string> m_vecTexts;
    std::string m_strName;
    int32_t m_lAnswer = 0;
};

class RZ8LinkSlots : public ::testing::Test
{
protected:
    RZ8LinkSlots()
        : m_pcPreviousObjects(pcSetCoreObjectFactory(&m_cObjects)),
          m_cFamily(DEVICE_FAMILY_RZ8, &pcCreateRZ8Device)
    {
        m_pcPreviousUI = pcSetRZ8UIServices(&m_cUI);
        m_pcCore = std::make_unique<CCore>();
        m_pcA = pcAdd(kLinkSlotMacA);
        m_pcB = pcAdd(kLinkSlotMacB);
        m_pcCore->m_bOnline = true; // the tail queues what the commands build
    }
    ~RZ8LinkSlots() override
    {
        m_pcCore->m_bOnline = false;
        m_pcCore.reset();
        pcSetRZ8UIServices(m_pcPreviousUI);
        pcSetCoreObjectFactory(m_pcPreviousObjects);
    }
    CRZ8Device* pcAdd(const uint8_t* ucMAC)
    {
        CDevice* p = m_pcCore->pcCreateDeviceOfModel(600, 0, std::string(), std::string());
        std::memcpy(p->m_ucMAC, ucMAC, 6);
        m_pcCore->vAddDevice(p, 0, false);
        return dynamic_cast<CRZ8Device*>(p);
    }
    CLinkGroup* pcNewLink()
    {
        return pcFindOrCreateLinkGroup(*m_pcCore, CParamValue(ParamRef{PARAMREF_CORE, 0, 0, 112, 0, 0}),
                                       false);
    }
    // Input ulInput of the device joins the link through the core, as the system view asks it.
    void vAddInput(CLinkGroup& L, CRZ8Device& d, int32_t lInput)
    {
        CParamValue v(ParamRef{PARAMREF_LINK_GROUP, L.ulGetLinkId(), -4, 113, d.m_ulDeviceId, lInput});
        v.ulValueType = PVT_ONOFF;
        v.ulValue = 1;
        m_pcCore->ulExecuteCommand(v, nullptr, nullptr, EXECUTE_USER_CHANGE);
    }
    void vLinkCommand(CRZ8Device& d, int32_t lObj, int32_t lMethod, int32_t lEx1, int32_t lEx2,
                      uint32_t ulValue, const std::string& strText = std::string())
    {
        CParamValue v(ParamRef{d.m_ulDeviceId, -4, lObj, lMethod, lEx1, lEx2});
        v.ulValueType = strText.empty() ? PVT_INTEGER : PVT_TEXT;
        v.ulValue = ulValue;
        v.strValue = CXPString(strText);
        d.ulExecuteCommand(v, CExecuteFlags{.bSend = true, .bLinks = true});
    }
    static void vClear(CDevice& d)
    {
        std::lock_guard<std::mutex> lock(d.m_pcLink->m_cQueueMutex);
        for (CCommsMessage* p : d.m_pcLink->m_vecQueue)
            delete p;
        d.m_pcLink->m_vecQueue.clear();
    }
    // Own bands 0 .. n-1 of a channel's pool, each of the given type, gain and frequency by number.
    static void vSetOwnBands(CRZ8Device& d, uint32_t ulChannel, uint32_t n, uint32_t ulType,
                             int32_t lGainBase)
    {
        auto& pool = ulChannel < 8 ? d.m_cCurrentChannels.m_acInputs[ulChannel].m_acBands
                                   : d.m_cCurrentChannels.m_acOutputs[ulChannel - 8].m_acBands;
        for (uint32_t b = 0; b < pool.size(); ++b)
        {
            pool[b].vSetDefaults();
            if (b >= n)
                continue;
            pool[b].vSetGroupId(FILTER_GROUP_CHANNEL);
            pool[b].vSetBandIndex(uint8_t(b));
            pool[b].m_ulType = ulType;
            pool[b].m_lGain = lGainBase + int32_t(b) * 10;
            pool[b].m_ulFrequency = 100000 + b * 1000;
        }
    }
    static uint32_t ulOwnBands(CRZ8Device& d, uint32_t ulInput)
    {
        uint32_t n = 0;
        for (const CFilterDynObj& b : d.m_cCurrentChannels.m_acInputs[ulInput].m_acBands)
            n += b.lGetGroupId() == FILTER_GROUP_CHANNEL ? 1 : 0;
        return n;
    }

    CHeadlessPlatformServices m_cPlatform;
    CModelObjectFactory m_cObjects;
    ICoreObjectFactory* m_pcPreviousObjects;
    CScopedDeviceFamily m_cFamily;
    CRZ8LinkSlotsUI m_cUI;
    IRZ8UIServices* m_pcPreviousUI = nullptr;
    std::unique_ptr<CCore> m_pcCore;
    CRZ8Device* m_pcA = nullptr;
    CRZ8Device* m_pcB = nullptr;
};

} // namespace

TEST_F(RZ8LinkSlots, AJoiningInputTakesASlotAndTheLinkedValuesWithItsBandsReconciled)
{
    struct Row
    {
        uint32_t ulSourceBands;
        uint32_t ulOwnBands;
    };
    for (const Row& row : {Row{3, 5}, Row{4, 0}, Row{2, 2}})
    {
        SCOPED_TRACE(std::to_string(row.ulSourceBands) + " source bands, " + std::to_string(row.ulOwnBands) +
                     " own");
        CRZ8Device& A = *m_pcA;
        CRZ8Device& B = *m_pcB;
        CRZ8InputChannel& a = A.m_cCurrentChannels.m_acInputs[0];
        a.m_cGain.m_lGain = -600;
        a.m_cDelay.m_ulDelay = 1500;
        a.m_cCompressor.m_lThreshold = -1200;
        vSetOwnBands(A, 0, row.ulSourceBands, FILTER_TYPE_HIGH_SHELF, -300);
        vSetOwnBands(B, 1, row.ulOwnBands, FILTER_TYPE_LOW_SHELF, 200);
        CLinkGroup* L = pcNewLink();
        ASSERT_NE(L, nullptr);
        vAddInput(*L, A, 0);
        vClear(B);
        vAddInput(*L, B, 1);

        // B's slot 0 holds the link: both members, kind 1, in use; the unit got its record.
        const CRZ8LinkGroupSlot& s = B.m_cCurrentLinkGroups[0];
        EXPECT_EQ(s.cGuid, L->cGetGuid());
        EXPECT_EQ(s.ulKind, 1);
        EXPECT_EQ(s.sMember[0].ulDeviceId, A.m_ulDeviceId);
        EXPECT_EQ(s.sMember[1].ulMember, 1);
        EXPECT_TRUE(B.m_sCurrentPresetInfo.bIsLinkGroupInUse(0));
        const auto q = vecRZ8Queued(B);
        ASSERT_FALSE(q.empty());
        EXPECT_EQ(q.front().lMethod, 202);

        // The values of A's input 0.
        const CRZ8InputChannel& b = B.m_cCurrentChannels.m_acInputs[1];
        EXPECT_EQ(b.m_cGain.m_lGain, -600);
        EXPECT_EQ(b.m_cDelay.m_ulDelay, 1500u);
        EXPECT_EQ(b.m_cCompressor.m_lThreshold, -1200);
        ASSERT_EQ(ulOwnBands(B, 1), row.ulSourceBands);
        for (uint32_t n = 0; n < row.ulSourceBands; ++n)
        {
            const CFilterDynObj* pcBand = nullptr;
            for (const CFilterDynObj& c : b.m_acBands)
                if (c.lGetGroupId() == FILTER_GROUP_CHANNEL && c.ucGetBandIndex() == n)
                    pcBand = &c;
            ASSERT_NE(pcBand, nullptr) << "band " << n;
            EXPECT_EQ(pcBand->m_ulType, FILTER_TYPE_HIGH_SHELF);
            EXPECT_EQ(pcBand->m_lGain, -300 + int32_t(n) * 10);
            EXPECT_EQ(pcBand->m_ulFrequency, 100000 + n * 1000);
        }
        // A was told of the new member in its own slot and took nothing.
        EXPECT_EQ(A.m_cCurrentLinkGroups[0].sMember[1].ulDeviceId, B.m_ulDeviceId);
        EXPECT_EQ(a.m_cGain.m_lGain, -600);

        // Tear down for the next row: both leave, the link goes.
        CParamValue cDelete(ParamRef{PARAMREF_CORE, L->ulGetLinkId(), 0, 113, 0, 0});
        cDelete.ulValueType = PVT_ONOFF;
        cDelete.ulValue = 1;
        m_pcCore->ulExecuteCommand(cDelete, nullptr, nullptr, EXECUTE_USER_CHANGE);
        for (CRZ8Device* d : {m_pcA, m_pcB})
        {
            for (CRZ8LinkGroupSlot& l : d->m_cCurrentLinkGroups)
                l.vInit();
            d->m_sCurrentPresetInfo.ucLinkGroupInUse.fill(0);
            vClear(*d);
        }
    }
}

TEST_F(RZ8LinkSlots, TheLastMemberRemovedOrTheLinkDeletedFreesTheSlotWith203)
{
    CRZ8Device& A = *m_pcA;
    CRZ8Device& B = *m_pcB;
    CLinkGroup* L = pcNewLink();
    ASSERT_NE(L, nullptr);
    vAddInput(*L, A, 0);
    vAddInput(*L, A, 2);
    vAddInput(*L, B, 0);
    ASSERT_EQ(A.m_cCurrentLinkGroups[0].cGuid, L->cGetGuid());

    // Member 0 (A's input 0) goes: A keeps input 2, so its record is sent again.
    vClear(A);
    L->vRemoveMember(A.m_ulDeviceId, A.m_ucMAC, 0, true);
    EXPECT_TRUE(A.m_cCurrentLinkGroups[0].sMember[0].bIsEmpty());
    EXPECT_EQ(vecRZ8Methods(vecRZ8Queued(A)), (std::vector<int32_t>{202}));

    // The last member of A goes: the slot is emptied and the unit hears 203 {slot, 0}.
    vClear(A);
    L->vRemoveMember(A.m_ulDeviceId, A.m_ucMAC, 2, true);
    EXPECT_TRUE(A.m_cCurrentLinkGroups[0].cGuid.bIsNil());
    EXPECT_FALSE(A.m_sCurrentPresetInfo.bIsLinkGroupInUse(0));
    auto q = vecRZ8Queued(A);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].lMethod, 203);
    EXPECT_EQ(q[0].payload, vecRZ8Words({0, 0}));

    // The link deleted: B's slot goes the same way.
    vClear(B);
    vLinkCommand(B, -4, 106, L->ulGetLinkId(), 0, 1);
    EXPECT_TRUE(B.m_cCurrentLinkGroups[0].cGuid.bIsNil());
    q = vecRZ8Queued(B);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].lMethod, 203);
}

TEST_F(RZ8LinkSlots, JoinAndLeaveByIdentityTextAndTheSlotsObjectValues)
{
    CRZ8Device& A = *m_pcA;
    CRZ8Device& B = *m_pcB;
    CLinkGroup* L = pcNewLink();
    ASSERT_NE(L, nullptr);
    vAddInput(*L, A, 3);
    A.m_cCurrentChannels.m_acInputs[3].m_cGain.m_lGain = -250;
    // B's input 5 is in the link object but B holds no slot: a join (key 5, source 0) with the GUID in
    // braces takes a slot and the values of member 0.
    L->m_cMembers.vSet(1, B.m_ulDeviceId, B.m_ucMAC, 5);
    const std::string strGuid = strGuidToString(L->cGetGuid());
    vLinkCommand(B, -4, 3, int32_t(L->m_ulMessageCounter), 5, 0, "{" + strGuid + "}");
    EXPECT_EQ(B.m_cCurrentLinkGroups[0].cGuid, L->cGetGuid());
    EXPECT_EQ(B.m_cCurrentChannels.m_acInputs[5].m_cGain.m_lGain, -250);

    // Object 100: the counter, the name and the position of B's slot.
    vLinkCommand(B, 100, 0, L->ulGetLinkId(), 0, 77);
    EXPECT_EQ(B.m_cCurrentLinkGroups[0].ulMessageCounter, 77u);
    vClear(B);
    vLinkCommand(B, 100, 101, L->ulGetLinkId(), 0, 0, "Front fills");
    EXPECT_EQ(B.m_cCurrentLinkGroups[0].strGetName(), "Front fills");
    EXPECT_EQ(vecRZ8Methods(vecRZ8Queued(B)), (std::vector<int32_t>{202}));
    CParamValue cPos(ParamRef{B.m_ulDeviceId, -4, 100, 102, L->ulGetLinkId(), 0});
    cPos.ulValueType = PVT_INT64;
    cPos.llValue = (int64_t(40) << 32) | 30;
    B.ulExecuteCommand(cPos, CExecuteFlags{.bSend = true});
    EXPECT_EQ(B.m_cCurrentLinkGroups[0].lPosX, 30);
    EXPECT_EQ(B.m_cCurrentLinkGroups[0].lPosY, 40);

    // Leave with bit 0 alone: B's member leaves the link object, and with it B's last member the slot.
    vClear(B);
    vLinkCommand(B, -4, 4, 1, 5, 0, strGuid);
    EXPECT_FALSE(L->bHasMember(B.m_ulDeviceId, B.m_ucMAC, 5));
    EXPECT_TRUE(B.m_cCurrentLinkGroups[0].cGuid.bIsNil());
    EXPECT_EQ(vecRZ8Methods(vecRZ8Queued(B)), (std::vector<int32_t>{203}));

    // An identity the core does not know: the unit is read again instead, no slot changes.
    vClear(A);
    vLinkCommand(A, -4, 4, 3, 3, 0, "00000000-0000-0000-0000-0000000000AB");
    EXPECT_EQ(A.m_cCurrentLinkGroups[0].cGuid, L->cGetGuid());
    for (const CRZ8Queued& m : vecRZ8Queued(A))
        EXPECT_NE(m.lMethod, 203);
}

TEST_F(RZ8LinkSlots, TheOutOfSyncCheckOffersTheSheetOrRemovesTheDeviceWithItsTexts)
{
    CRZ8Device& A = *m_pcA;
    CRZ8Device& B = *m_pcB;
    A.m_strName = CXPString("Left");
    CLinkGroup* L = pcNewLink();
    ASSERT_NE(L, nullptr);
    vAddInput(*L, A, 0);
    vAddInput(*L, B, 0);
    const int32_t id = L->ulGetLinkId();
    const std::string strHead = "Device: Left has fallen out of sync with " + L->strGetName() + "\n";

    // In step but behind: the sheet with the input to sync; OK re-joins from the chosen member.
    B.m_cCurrentChannels.m_acInputs[0].m_cGain.m_lGain = -420;
    m_cUI.m_lAnswer = 1;
    vLinkCommand(A, -4, 1, id, 0, 1);
    ASSERT_EQ(m_cUI.m_vecTexts.size(), 1u);
    EXPECT_EQ(
        m_cUI.m_vecTexts[0],
        strHead + "\nInput To Sync: " + A.strGetChannelName(0).sGetString() +
            "\nRemoving device's last module from the Link will remove the link's data from the device. ");
    EXPECT_EQ(m_cUI.m_strName, L->strGetName());
    EXPECT_EQ(A.m_cCurrentChannels.m_acInputs[0].m_cGain.m_lGain, -420);

    // The link no longer holds A: the all-removed text in a plain box, then a leave that clears.
    L->m_cMembers.vClear(0);
    vClear(A);
    vLinkCommand(A, -4, 1, id, 0, 1);
    ASSERT_EQ(m_cPlatform.vecAlerts().size(), 1u);
    EXPECT_EQ(m_cPlatform.vecAlerts()[0].strText,
              strHead + "All modules/channels in this device have been removed from the link, link data will "
                        "be removed from the device\n");
    EXPECT_EQ(m_cUI.m_vecTexts.size(), 1u);
    EXPECT_TRUE(A.m_cCurrentLinkGroups[0].cGuid.bIsNil());
    EXPECT_EQ(vecRZ8Methods(vecRZ8Queued(A)), (std::vector<int32_t>{203}));

    // No slot and no room: the failure box, and the leave.
    for (CRZ8LinkGroupSlot& s : A.m_cCurrentLinkGroups)
        s.cGuid.m_UUID.fill(0x99);
    vLinkCommand(A, -4, 1, id, 0, 1);
    ASSERT_EQ(m_cPlatform.vecAlerts().size(), 2u);
    EXPECT_EQ(m_cPlatform.vecAlerts()[1].strText,
              "The Device has fallen out of sync with the link and is unable to re-sync, Link data will be "
              "removed from the device");
}
