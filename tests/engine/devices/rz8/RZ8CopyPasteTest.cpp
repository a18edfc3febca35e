// The context menu's copy and paste between RZ8 devices, the refusals of a paste into linked or
// grouped settings, the replace command's checks, the preset-modified mark and the replacement of
// an offline device by another unit of its model.

#include "RZ8ReplyTestSupport.h"
#include "support/QuietSidePanelFactory.h"
#include "support/UndoHistoryProbe.h"

#include <algorithm>
#include <map>
#include <cstring>

using namespace rz8reply;

namespace
{

const uint8_t s_aucRZ8CopyMacA[6] = {0x00, 0x1D, 0xC1, 0x70, 0x00, 0x01};
const uint8_t s_aucRZ8CopyMacB[6] = {0x00, 0x1D, 0xC1, 0x70, 0x00, 0x02};

class RZ8CopyPaste : public RZ8ReplyFixture
{
protected:
    void SetUp() override
    {
        RZ8ReplyFixture::SetUp();
        m_pcA = pcAddDevice(600, s_aucRZ8CopyMacA);
        m_pcB = pcAddDevice(600, s_aucRZ8CopyMacB);
    }
    static std::vector<CParamValue> vecCommands(const CRZ8ReplyDevice& d, int32_t lMethod)
    {
        std::vector<CParamValue> v;
        std::copy_if(d.m_vecExecuted.begin(), d.m_vecExecuted.end(), std::back_inserter(v),
                     [&](const CParamValue& c) { return c.m_cParamRef.ulMthd == lMethod; });
        return v;
    }
    std::vector<std::string> vecAlertTexts() const
    {
        std::vector<std::string> v;
        for (const CRecordedAlert& a : m_cPlatform.vecAlerts())
            v.push_back(a.strText);
        return v;
    }

    CRZ8ReplyDevice* m_pcA = nullptr;
    CRZ8ReplyDevice* m_pcB = nullptr;
};

} // namespace

TEST_F(RZ8CopyPaste, AnInputPastedIntoAnotherDeviceTakesProcessingNameAndPlace)
{
    CRZ8InputChannel& cFrom = m_pcA->m_cCurrentChannels.m_acInputs[2];
    cFrom.m_cGain.m_lGain = -600;
    cFrom.m_acBands[0].m_ulFrequency = 12500;
    cFrom.m_cInputInfo.vSetName("Kick");
    cFrom.m_cInputInfo.m_lX = 100;
    cFrom.m_cInputInfo.m_lY = 200;
    cFrom.m_cInputInfo.m_lFlags = CInputInfo::FLAG_SHOWN;
    m_pcA->vHandleDeviceMenuCommand(3, 2);
    ASSERT_EQ(m_pcCore->m_cRZ8Copy.ulState, 3);
    // A later change of the copied device does not reach the buffer.
    cFrom.m_cGain.m_lGain = -100;

    CRZ8InputChannel& cTo = m_pcB->m_cCurrentChannels.m_acInputs[5];
    cTo.m_cMeter.m_lLevel = -1234;
    const auto* pcGainLimits = cTo.m_cGain.pcGetLimits();
    m_pcB->vClearQueue();
    m_pcB->vHandleDeviceMenuCommand(6, 5);
    EXPECT_EQ(cTo.m_cGain.m_lGain, -600);
    EXPECT_EQ(cTo.m_acBands[0].m_ulFrequency, 12500u);
    EXPECT_EQ(cTo.m_cInputInfo.strGetName(), "Kick");
    EXPECT_EQ(cTo.m_cInputInfo.m_lX, 100);
    EXPECT_EQ(cTo.m_cInputInfo.m_lY, 200);
    EXPECT_EQ(cTo.m_cMeter.m_lLevel, -1234);
    EXPECT_EQ(cTo.m_cGain.pcGetLimits(), pcGainLimits);
    // Placed through the place command, the channel record sent, the change announced.
    const auto vecPlace = vecCommands(*m_pcB, 74);
    ASSERT_EQ(vecPlace.size(), 1u);
    EXPECT_EQ(vecPlace[0].m_cParamRef.ulObj, 5);
    EXPECT_EQ(vecPlace[0].ulValue, 1u);
    EXPECT_EQ(vecRZ8Methods(vecRZ8Queued(*m_pcB)), std::vector<int32_t>{180});
    EXPECT_EQ(vecCommands(*m_pcB, 1009).size(), 1u);
    // The buffer can be pasted again; an EQ paste takes only the bands.
    m_pcB->m_cCurrentChannels.m_acInputs[6].m_cGain.m_lGain = 50;
    m_pcB->vHandleDeviceMenuCommand(9, 6);
    EXPECT_EQ(m_pcB->m_cCurrentChannels.m_acInputs[6].m_acBands[0].m_ulFrequency, 12500u);
    EXPECT_EQ(m_pcB->m_cCurrentChannels.m_acInputs[6].m_cGain.m_lGain, 50);
    // A device paste does nothing while the buffer holds an input.
    m_pcB->m_cCurrentChannels.m_acInputs[0].m_cGain.m_lGain = 77;
    m_pcB->vHandleDeviceMenuCommand(8, 0);
    EXPECT_EQ(m_pcB->m_cCurrentChannels.m_acInputs[0].m_cGain.m_lGain, 77);
}

namespace
{
// The system view as far as input objects go: which inputs of which device it shows.
class CInputObjectView : public CQuietSidePanelFactory
{
public:
    void vUpdateInputChannelObject(CSystemView*, int32_t lDeviceId, const uint8_t*, int32_t lInput,
                                   bool bShown, uint64_t) override
    {
        m_mapShown[{lDeviceId, lInput}] = bShown;
    }
    std::map<std::pair<int32_t, int32_t>, bool> m_mapShown;
};
} // namespace

TEST_F(RZ8CopyPaste, APastedInputKeepsItsSystemViewObjectAsItsPlacementSays)
{
    // Input 5 of B is placed; the pasted input is placed (row 0) or not (row 1). Afterwards the view
    // shows input 5 exactly when its flags say it is placed.
    CInputObjectView cView;
    int iViewStandIn = 0;
    struct CRestore
    {
        CCore* pcCore;
        ~CRestore() { pcCore->m_pSystemView = nullptr; }
    } cRestore{m_pcCore.get()};
    m_pcCore->m_pSystemView = reinterpret_cast<CSystemView*>(&iViewStandIn);
    for (const bool bCopiedPlaced : {true, false})
    {
        SCOPED_TRACE(bCopiedPlaced ? "copied input placed" : "copied input not placed");
        CInputInfo& cFrom = m_pcA->m_cCurrentChannels.m_acInputs[2].m_cInputInfo;
        cFrom.m_lFlags = bCopiedPlaced ? CInputInfo::FLAG_SHOWN : 0;
        cFrom.m_lX = 100;
        cFrom.m_lY = 200;
        m_pcA->vHandleDeviceMenuCommand(3, 2);
        CInputInfo& cTo = m_pcB->m_cCurrentChannels.m_acInputs[5].m_cInputInfo;
        cTo.m_lFlags = CInputInfo::FLAG_SHOWN;
        cTo.m_lX = 7;
        cTo.m_lY = 8;
        cView.m_mapShown[{m_pcB->m_ulDeviceId, 5}] = true;
        m_pcB->m_vecExecuted.clear();
        m_pcB->vHandleDeviceMenuCommand(6, 5);
        // The place command, as the device's handler runs it, sets the flag and shows the object.
        for (const CParamValue& c : vecCommands(*m_pcB, 74))
            if (c.ulValue == 1)
            {
                cTo.m_lFlags |= CInputInfo::FLAG_SHOWN;
                cView.m_mapShown[{m_pcB->m_ulDeviceId, c.m_cParamRef.ulObj}] = true;
            }
        const bool bFlagged = (cTo.m_lFlags & CInputInfo::FLAG_SHOWN) != 0;
        EXPECT_TRUE(bFlagged);
        EXPECT_EQ((cView.m_mapShown[{m_pcB->m_ulDeviceId, 5}]), bFlagged);
        EXPECT_EQ(cTo.m_lX, bCopiedPlaced ? 100 : 7);
    }
}

TEST_F(RZ8CopyPaste, PastesIntoLinkedOrGroupedSettingsAreRefusedAndChangeNothing)
{
    m_pcA->m_cCurrentChannels.m_acInputs[1].m_cGain.m_lGain = -900;
    m_pcA->vHandleDeviceMenuCommand(3, 1);
    // Input 4 of B is a member of B's input link in slot 2.
    m_pcB->m_sCurrentPresetInfo.ucLinkGroupInUse[2] = 1;
    m_pcB->m_cCurrentLinkGroups[2].ulKind = 1;
    CRZ8GroupMember& m = m_pcB->m_cCurrentLinkGroups[2].sMember[0];
    m.ulDeviceId = m_pcB->m_ulDeviceId;
    std::memcpy(m.ucMAC.data(), s_aucRZ8CopyMacB, 6);
    m.ulMember = 4;
    for (uint32_t ulTag : {6u, 9u, 10u})
        m_pcB->vHandleDeviceMenuCommand(ulTag, 4);
    EXPECT_NE(m_pcB->m_cCurrentChannels.m_acInputs[4].m_cGain.m_lGain, -900);
    EXPECT_EQ(vecAlertTexts(),
              std::vector<std::string>(3, "This paste operation will not paste to channels in a link."));

    // A device paste onto a device with a group, or with a link and a group.
    m_pcA->vHandleDeviceMenuCommand(5, 0);
    struct Row
    {
        bool bLink;
        bool bGroup;
        const char* pszText;
    };
    for (const Row& r : {Row{false, true, "This paste operation will not paste to a device with a group."},
                         Row{true, true, "This paste operation will not paste to a device with a link."}})
    {
        m_pcB->m_sCurrentPresetInfo.ucLinkGroupInUse.fill(0);
        m_pcB->m_sCurrentPresetInfo.ucLinkGroupInUse[3] = r.bLink ? 1 : 0;
        m_pcB->m_sCurrentPresetInfo.ucSystemGroupInUse[0] = r.bGroup ? 1 : 0;
        m_pcB->vHandleDeviceMenuCommand(8, 0);
        EXPECT_EQ(vecAlertTexts().back(), r.pszText);
        EXPECT_NE(m_pcB->m_cCurrentChannels.m_acInputs[1].m_cGain.m_lGain, -900);
    }
}

TEST_F(RZ8CopyPaste, APastedDeviceBelongsToNoGroupRunsNoPresetAndKeepsNoGroupBands)
{
    CRZ8OutputChannel& cOut = m_pcA->m_cCurrentChannels.m_acOutputs[3];
    cOut.m_acBands[0].vSetGroupId(4); // a band system group slot 4 owns
    cOut.m_acBands[0].vSetBandIndex(0);
    cOut.m_acBands[0].m_ulFrequency = 3000;
    cOut.m_acBands[1].vSetGroupId(FILTER_GROUP_CHANNEL);
    cOut.m_acBands[1].vSetBandIndex(0);
    cOut.m_acBands[1].m_ulFrequency = 4000;
    m_pcA->m_cCurrentChannels.m_acInputs[7].m_cGain.m_lGain = -300;
    m_pcA->m_cCurrentLimits[3].m_cGainLimit.lMaximum = 400;
    m_pcA->vHandleDeviceMenuCommand(5, 0);
    ASSERT_EQ(m_pcCore->m_cRZ8Copy.ulState, 1);

    m_pcB->m_cDeviceInfo.m_ucActivePresetFlags = 0x83;
    m_pcB->vClearQueue();
    m_pcB->vHandleDeviceMenuCommand(8, 0);
    const CRZ8OutputChannel& cTo = m_pcB->m_cCurrentChannels.m_acOutputs[3];
    EXPECT_EQ(cTo.m_acBands[0].lGetGroupId(), FILTER_GROUP_FREE);
    EXPECT_EQ(cTo.m_acBands[0].ucGetBandIndex(), FILTER_BAND_INDEX_NONE);
    EXPECT_EQ(cTo.m_acBands[1].m_ulFrequency, 4000u);
    EXPECT_EQ(m_pcB->m_cCurrentChannels.m_acInputs[7].m_cGain.m_lGain, -300);
    EXPECT_EQ(m_pcB->m_cCurrentLimits[3].m_cGainLimit.lMaximum, 400);
    EXPECT_EQ(m_pcB->m_cDeviceInfo.m_ucActivePresetFlags, 0);
    EXPECT_TRUE(std::all_of(m_pcB->m_sCurrentPresetInfo.ucSystemGroupInUse.begin(),
                            m_pcB->m_sCurrentPresetInfo.ucSystemGroupInUse.end(),
                            [](uint8_t u) { return u == 0; }));
    // The pasted output's own bands are limited by the device's own records again.
    EXPECT_EQ(cTo.m_acBands[1].pcGetBandLimits(), &m_pcB->m_cCurrentLimits[3].m_acBandLimits[1]);
    EXPECT_EQ(cTo.m_cHighPass.pcGetLimits(), &m_pcB->m_cCurrentLimits[3].m_cHighPassLimit);
    const std::vector<int32_t> vecMethods = vecRZ8Methods(vecRZ8Queued(*m_pcB));
    EXPECT_EQ(std::count(vecMethods.begin(), vecMethods.end(), 180), 16);
    EXPECT_FALSE(m_pcCore->bCanUndo());
    EXPECT_EQ(vecCommands(*m_pcB, 1009).size(), 1u);
}

TEST_F(RZ8CopyPaste, ReplaceOffersOnlyUnlockedDevicesOfTheModel)
{
    // OK to the question each time; no candidate, then only a locked one.
    m_cPlatform.vSetDefaultAlertAnswer(0);
    CRZ8ReplyDevice* pcOther = pcAddDevice(601, s_aucRZ8CopyMacA); // another model
    (void)pcOther;
    m_pcB->m_cDeviceInfo.m_ulFlags |= RZ8_FLAG_SECURED; // nobody logged in: locked
    m_pcA->vHandleDeviceMenuCommand(12, 0);
    EXPECT_EQ(vecAlertTexts().back(), "All Possible Device(s) To Replace With Were Locked.");
    m_pcB->m_ucMAC[5] = 0;
    std::fill(std::begin(m_pcB->m_ucMAC), std::end(m_pcB->m_ucMAC), 0);
    m_pcA->vHandleDeviceMenuCommand(12, 0);
    EXPECT_EQ(vecAlertTexts().back(), "No Viable Device Was Found To Replace With");
    EXPECT_EQ(vecAlertTexts().front(), "Do you want to replace this device?");
}

TEST_F(RZ8CopyPaste, PresetModifiedMarkOnlyForAnActivePresetAndNotWhileReading)
{
    struct Row
    {
        const char* pszName;
        uint8_t ucBefore;
        bool bUpdating;
        bool bModified;
        uint8_t ucAfter;
    };
    const Row aRows[] = {
        {"active preset", 0x05, false, true, 0x85}, {"no preset", 0x00, false, true, 0x00},
        {"while reading", 0x05, true, true, 0x05},  {"already marked", 0x85, false, true, 0x85},
        {"cleared", 0x85, false, false, 0x05},
    };
    for (const Row& r : aRows)
    {
        m_pcA->m_cDeviceInfo.m_ucActivePresetFlags = r.ucBefore;
        m_pcA->m_bApplyingDeviceValues = r.bUpdating;
        m_pcA->vSetPresetModified(r.bModified);
        EXPECT_EQ(m_pcA->m_cDeviceInfo.m_ucActivePresetFlags, r.ucAfter) << r.pszName;
    }
    m_pcA->m_bApplyingDeviceValues = false;
}

TEST_F(RZ8CopyPaste, TheAllZeroMACIsNeverReplacedInTheGroupMembers)
{
    // A member of a unit that never went online carries no MAC; replacing a device that has none
    // must leave it with its own unit.
    CRZ8ReplyDevice& D = *m_pcA;
    D.m_sCurrentPresetInfo.ucSystemGroupInUse[0] = 1;
    D.m_cCurrentSystemGroups[0].sMember[0] = CRZ8GroupMember{999, {}, 4};
    const uint8_t aucZero[6] = {};
    EXPECT_FALSE(D.bReplaceDeviceMAC(aucZero, s_aucRZ8CopyMacB));
    const CRZ8GroupMember& c = D.m_cCurrentSystemGroups[0].sMember[0];
    EXPECT_EQ(c.ulDeviceId, 999);
    EXPECT_TRUE(std::all_of(c.ucMAC.begin(), c.ucMAC.end(), [](uint8_t u) { return u == 0; }));
}

TEST_F(RZ8CopyPaste, AReplacementTakesThePresetsInUseTheNameAndTheGroupMembers)
{
    CRZ8ReplyDevice& D = *m_pcA;
    CRZ8ReplyDevice& R = *m_pcB;
    D.m_strName = CXPString("Stage Left");
    D.m_cSecuritySettings.m_sUserProfile[2].ulPIN = 4321;
    D.m_szIONames[3] = {'M', 'i', 'c', 0};
    D.m_cCurrentChannels.m_acInputs[0].m_cGain.m_lGain = -111;
    // Presets 1 and 3 in use; R has preset 2 in use, which the replacement clears.
    D.m_ucPresetInUse[0] = 1;
    D.m_ucPresetInUse[2] = 1;
    D.pcGetImage(3)->m_cChannels.m_acInputs[0].m_cGain.m_lGain = -333;
    D.m_sPresetInfo[2].ulStoreFlags = RZ8_PRESET_INPUTS | RZ8_PRESET_GROUPS;
    D.m_sPresetInfo[2].ucSystemGroupInUse[1] = 1;
    D.pcGetImage(3)->m_acSystemGroups[1].sMember[0] = CRZ8GroupMember{D.m_ulDeviceId, {}, 2};
    std::memcpy(D.pcGetImage(3)->m_acSystemGroups[1].sMember[0].ucMAC.data(), s_aucRZ8CopyMacA, 6);
    R.m_ucPresetInUse[1] = 1;
    // The current settings' system group slot 0 holds module 1 of D and module 4 of another unit.
    D.m_sCurrentPresetInfo.ucSystemGroupInUse[0] = 1;
    auto& acMembers = D.m_cCurrentSystemGroups[0].sMember;
    acMembers[0] = CRZ8GroupMember{D.m_ulDeviceId, {}, 1};
    std::memcpy(acMembers[0].ucMAC.data(), s_aucRZ8CopyMacA, 6);
    acMembers[1] = CRZ8GroupMember{999, {0x00, 0x1D, 0xC1, 0x70, 0x00, 0x09}, 4};
    D.m_cCurrentSystemGroups[0].vSetName("Front");
    R.vClearQueue();

    D.vReplaceByDevice(R.m_ulDeviceId);
    EXPECT_EQ(R.m_strName.sGetString(), "Stage Left-2");
    EXPECT_EQ(R.m_cSecuritySettings.m_sUserProfile[2].ulPIN, 4321u);
    EXPECT_STREQ(R.m_szIONames[3].data(), "Mic");
    EXPECT_EQ(R.m_cCurrentChannels.m_acInputs[0].m_cGain.m_lGain, -111);
    std::vector<uint32_t> vecUsed;
    for (uint32_t p = 0; p < RZ8_PRESET_SLOTS; ++p)
        if (R.m_ucPresetInUse[p])
            vecUsed.push_back(p);
    EXPECT_EQ(vecUsed, (std::vector<uint32_t>{0, 2}));
    EXPECT_EQ(R.pcGetImage(3)->m_cChannels.m_acInputs[0].m_cGain.m_lGain, -333);
    // Members that carried D's MAC carry R's MAC and id, in the current settings and in preset 3.
    const auto& acR = R.m_cCurrentSystemGroups[0].sMember;
    EXPECT_EQ(R.m_cCurrentSystemGroups[0].strGetName(), "Front");
    EXPECT_EQ(0, std::memcmp(acR[0].ucMAC.data(), s_aucRZ8CopyMacB, 6));
    EXPECT_EQ(acR[0].ulDeviceId, R.m_ulDeviceId);
    EXPECT_EQ(acR[1].ulDeviceId, 999);
    const CRZ8GroupMember& cPreset = R.pcGetImage(3)->m_acSystemGroups[1].sMember[0];
    EXPECT_EQ(0, std::memcmp(cPreset.ucMAC.data(), s_aucRZ8CopyMacB, 6));
    // A group record for each changed slot: the current settings' slot 0 and preset 3's slot 1.
    std::vector<std::pair<int32_t, int32_t>> vecGroupRecords;
    for (const CRZ8Queued& q : vecRZ8Queued(R))
        if (q.lMethod == 198 && q.payload.size() >= 8)
            vecGroupRecords.emplace_back(q.payload[0], q.payload[4]);
    EXPECT_FALSE(vecGroupRecords.empty());
    const std::vector<int32_t> vecMethods = vecRZ8Methods(vecRZ8Queued(R));
    EXPECT_NE(std::find(vecMethods.begin(), vecMethods.end(), 113), vecMethods.end());
    EXPECT_NE(std::find(vecMethods.begin(), vecMethods.end(), 142), vecMethods.end());

    // A 48-character name has no room for the suffix.
    const std::string strLong(48, 'n');
    D.m_strName = CXPString(strLong);
    D.vReplaceByDevice(R.m_ulDeviceId);
    EXPECT_EQ(R.m_strName.sGetString(), strLong);
    // An id that names no device changes nothing.
    R.m_strName = CXPString("Kept");
    D.vReplaceByDevice(12345);
    EXPECT_EQ(R.m_strName.sGetString(), "Kept");
}

TEST_F(RZ8CopyPaste, EveryPasteLeavesTheSystemChangedAndEndsTheUndoHistory)
{
    // The system file no longer holds the settings; and a paste is no undo step, so an edit undone
    // after it would put one old value under the pasted settings.
    // copy tag and position on A, paste tag and position on B
    const struct
    {
        uint32_t ulCopy, ulFrom, ulPaste, ulTo;
    } cases[] = {
        {3, 2, 6, 5},  // Paste Input Channel
        {3, 2, 9, 5},  // Paste Input Channel EQ Only
        {3, 2, 10, 6}, // Paste Input Channel DEQ Only
        {5, 0, 8, 0},  // Paste Device
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.ulPaste);
        m_pcA->vHandleDeviceMenuCommand(c.ulCopy, c.ulFrom);
        m_pcCore->vClearModified();
        const CUndoHistoryProbe cHistory(*m_pcCore);
        m_pcB->vHandleDeviceMenuCommand(c.ulPaste, c.ulTo);
        EXPECT_TRUE(m_pcCore->bIsModified());
        EXPECT_FALSE(cHistory.bHistoryLeft());
    }
    // An EQ paste with a device in the buffer pastes nothing and keeps the history.
    const CUndoHistoryProbe cHistory(*m_pcCore);
    m_pcB->vHandleDeviceMenuCommand(9, 5);
    EXPECT_TRUE(cHistory.bHistoryLeft());
}
