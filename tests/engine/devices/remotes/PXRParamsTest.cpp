// The button remote's commands and values as its panel and peers reach them: the settings with
// their limits, the selected page's editors, the network editor, the lock with its PIN gate, the
// bitmap and the firmware load.

#include "PXRTestSupport.h"

#include "../common/ScriptedDeviceUIServices.h"
#include "../families/PINGateContract.h"
#include "devices/remotes/PXRGainChangeItemData.h"
#include "devices/remotes/PXRSourceSelectItemData.h"
#include "graphics/RecordingImageProvider.h"
#include "support/LockWaitProbe.h"

#include <cwchar>
#include <filesystem>
#include <fstream>
#include <functional>

using namespace pxrtest;

namespace
{

class PXRParams : public PXRFixture
{
protected:
    CPXRGainChangeItemData& cAddGainPage(int32_t lTargetWord2 = 3)
    {
        auto p = std::make_unique<CPXRGainChangeItemData>("G");
        p->m_vecTargets.push_back(cParamTarget(7, 1, lTargetWord2, 3, 4, 5, 0));
        CPXRGainChangeItemData& c = *p;
        m_pcDevice->m_apcPages[0] = std::move(p);
        m_pcDevice->m_nSelectedPage = 0;
        vecTake();
        return c;
    }
};

} // namespace

TEST_F(PXRParams, DisplayTimeoutsAreHeldToTheirRangesAndSent)
{
    struct SCase
    {
        int32_t lId;
        uint32_t ulValue;
        int32_t lStored;
    };
    const SCase aCases[] = {
        {PXR_PARAM_SCREENSAVER_TIMEOUT, 500, 120}, {PXR_PARAM_SCREENSAVER_TIMEOUT, 0xFFFFFFFF, 120},
        {PXR_PARAM_SCREENSAVER_TIMEOUT, 0, 0},     {PXR_PARAM_DISPLAY_OFF_TIMEOUT, 0, 1},
        {PXR_PARAM_DISPLAY_OFF_TIMEOUT, 121, 120}, {PXR_PARAM_DISPLAY_OFF_TIMEOUT, 45, 45}};
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(std::to_string(c.lId) + " = " + std::to_string(c.ulValue));
        vCommand(c.lId, c.ulValue);
        const CParamValue v = cRead(c.lId);
        EXPECT_EQ(v.ulValueType, PVT_PLAIN);
        EXPECT_EQ(v.ulValue, static_cast<uint32_t>(c.lStored));
        const std::vector<CQueued> q = vecTake();
        ASSERT_EQ(vecMethodsOf(q), (std::vector<int32_t>{138}));
        const int32_t lAt = c.lId == PXR_PARAM_SCREENSAVER_TIMEOUT ? 0 : 4;
        EXPECT_EQ(static_cast<int32_t>(ulAt(q[0].payload.data(), static_cast<size_t>(lAt))), c.lStored);
    }
}

TEST_F(PXRParams, TheNameIsKeptAsTheRemoteShowsIt)
{
    // The remote shows 49 characters: the model keeps the same, also for a name of 50.
    for (size_t n : {49u, 50u, 51u})
    {
        vCommand(PXR_PARAM_DEVICE_NAME, 0, 0, std::string(n, 'x'));
        EXPECT_EQ(m_pcDevice->m_strName.sGetString(), std::string(49, 'x')) << n;
        EXPECT_EQ(cRead(PXR_PARAM_DEVICE_NAME).strValue.sGetString(), std::string(49, 'x'));
        const std::vector<CQueued> q = vecTake();
        ASSERT_EQ(vecMethodsOf(q), (std::vector<int32_t>{113}));
        EXPECT_EQ(q[0].payload[4 + 48], 'x');
        EXPECT_EQ(q[0].payload[4 + 49], 0);
    }
    // A character the limit falls in is left out whole, in the model and on the remote alike: a
    // cut through it left both half a character ("\xC3"), garbage on screen.
    const std::string strAccent = std::string(48, 'x') + "\xC3\xA9";
    vCommand(PXR_PARAM_DEVICE_NAME, 0, 0, strAccent);
    EXPECT_EQ(m_pcDevice->m_strName.sGetString(), std::string(48, 'x'));
    const std::vector<CQueued> q = vecTake();
    ASSERT_EQ(vecMethodsOf(q), (std::vector<int32_t>{113}));
    EXPECT_EQ(q[0].payload[4 + 47], 'x');
    EXPECT_EQ(q[0].payload[4 + 48], 0);
    // One that fits stays whole.
    vCommand(PXR_PARAM_DEVICE_NAME, 0, 0, std::string(47, 'x') + "\xC3\xA9");
    EXPECT_EQ(m_pcDevice->m_strName.sGetString(), std::string(47, 'x') + "\xC3\xA9");
}

TEST_F(PXRParams, GainLimitsOfTheSelectedPage)
{
    struct SCase
    {
        const char* pszName;
        int32_t lWord2;
        int32_t lId;
        int32_t lGain;
        int32_t lMaxAfter;
        int32_t lMinAfter;
    };
    const SCase aCases[] = {
        {"maximum above 15 dB", 3, PXR_PARAM_GAIN_MAX, 2000, 1500, -1000},
        {"maximum of a page capped at 0 dB", 12, PXR_PARAM_GAIN_MAX, 2000, 0, -1000},
        {"maximum at the minimum: ignored", 3, PXR_PARAM_GAIN_MAX, -1000, 1000, -1000},
        {"minimum below -30 dB", 3, PXR_PARAM_GAIN_MIN, -5000, 1000, -3000},
        {"minimum at the maximum: ignored", 3, PXR_PARAM_GAIN_MIN, 1000, 1000, -1000},
        {"minimum between", 1, PXR_PARAM_GAIN_MIN, -200, 1000, -200},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        CPXRGainChangeItemData& cPage = cAddGainPage(c.lWord2);
        vCommand(c.lId, 0, c.lGain);
        EXPECT_EQ(cPage.m_lMaxGain, c.lMaxAfter);
        EXPECT_EQ(cPage.m_lMinGain, c.lMinAfter);
        EXPECT_EQ(cRead(PXR_PARAM_GAIN_MAX).lValue, c.lMaxAfter);
        EXPECT_EQ(cRead(PXR_PARAM_GAIN_MAX).ulValueType, PVT_LEVEL);
        // The page is sent again.
        EXPECT_EQ(vecMethodsOf(vecTake()), (std::vector<int32_t>{114}));
    }
}

TEST_F(PXRParams, TheGainEditorsOptionsAndWhatAMissingPageAnswers)
{
    CPXRGainChangeItemData& cPage = cAddGainPage();
    cPage.m_lIncrement = 0;
    EXPECT_EQ(cRead(PXR_PARAM_GAIN_STEP).ulValue, 10u); // a stored 0 reads as 0.1 dB
    vCommand(PXR_PARAM_GAIN_STEP, 50);
    EXPECT_EQ(cPage.m_lIncrement, 50);
    vCommand(PXR_PARAM_GAIN_AS_PERCENTAGE, 0);
    EXPECT_EQ(cPage.m_lFlags, 0);
    vCommand(PXR_PARAM_GAIN_MIN_MUTES, 7);
    vCommand(PXR_PARAM_GAIN_AS_PERCENTAGE, 1);
    EXPECT_EQ(cPage.m_lFlags, 3);
    vCommand(PXR_PARAM_GAIN_MIN_MUTES, 0);
    EXPECT_EQ(cPage.m_lFlags, 1);
    vCommand(PXR_PARAM_GAIN_DISPLAY_OFFSET, 0, -250);
    EXPECT_EQ(cRead(PXR_PARAM_GAIN_DISPLAY_OFFSET).lValue, -250);
    EXPECT_EQ(vecTake().size(), 6u); // each sent the page again

    // Another page type selected: the gain commands change nothing and send nothing.
    m_pcDevice->m_apcPages[0] = std::make_unique<CPXRRoutingChangeItemData>("R");
    vCommand(PXR_PARAM_GAIN_MAX, 0, 500);
    vCommand(PXR_PARAM_GAIN_STEP, 20);
    EXPECT_TRUE(vecTake().empty());
    EXPECT_EQ(cRead(PXR_PARAM_GAIN_MAX).ulValueType, PVT_EMPTY);
    EXPECT_EQ(cRead(PXR_PARAM_GAIN_STEP).ulValueType, PVT_EMPTY);
    const CParamValue cFlag = cRead(PXR_PARAM_GAIN_AS_PERCENTAGE);
    EXPECT_EQ(cFlag.ulValueType, PVT_ONOFF);
    EXPECT_EQ(cFlag.ulValue, 0u);
    m_pcDevice->m_nSelectedPage = -1;
    EXPECT_EQ(cRead(PXR_PARAM_GAIN_MIN).ulValueType, PVT_EMPTY);
}

TEST_F(PXRParams, PageCommandsOnTheSelectedPage)
{
    auto pcRouting = std::make_unique<CPXRRoutingChangeItemData>("R");
    pcRouting->m_vecTargets.resize(2);
    m_pcDevice->m_apcPages[0] = std::move(pcRouting);
    auto pcSelect = std::make_unique<CPXRSourceSelectItemData>("S");
    pcSelect->m_vecStates.resize(2);
    m_pcDevice->m_apcPages[1] = std::move(pcSelect);
    vecTake();

    // The mute state comes in the second extra word, not in the value.
    m_pcDevice->m_nSelectedPage = 0;
    vCommand(PXR_PARAM_ROUTING_MUTE_STATE, 0, 0, {}, 1, 1);
    EXPECT_EQ(cRead(PXR_PARAM_ROUTING_MUTE_STATE, 1).ulValue, 1u);
    EXPECT_EQ(cRead(PXR_PARAM_ROUTING_MUTE_STATE, 0).ulValue, 0u);
    vCommand(PXR_PARAM_ROUTING_MUTE_STATE, 0, 0, {}, 2, 1); // no such target
    vCommand(PXR_PARAM_RENAME_PAGE, 0, 0, "Stage");
    EXPECT_EQ(cRead(PXR_PARAM_PAGE_NAME, 0).strValue.sGetString(), "Stage");
    EXPECT_EQ(vecMethodsOf(vecTake()), (std::vector<int32_t>{114, 114}));

    vCommand(PXR_PARAM_SELECTED_PAGE, 1);
    EXPECT_EQ(cRead(PXR_PARAM_SELECTED_PAGE).ulValue, 1u);
    // A state's name goes to the state of the first extra word (the row the list's field was opened
    // over), whatever state is selected by then.
    vCommand(PXR_PARAM_SELECTED_SOURCE_STATE, 0);
    vCommand(PXR_PARAM_SOURCE_STATE_NAME, 0, 0, "Lectern", 1);
    const auto& cSelect = static_cast<CPXRSourceSelectItemData&>(*m_pcDevice->m_apcPages[1]);
    EXPECT_EQ(cSelect.m_vecStates[1].m_strName, "Lectern");
    EXPECT_NE(cSelect.m_vecStates[0].m_strName, "Lectern");
    vCommand(PXR_PARAM_SOURCE_STATE_NAME, 0, 0, "Nowhere", 5); // no such state: nothing
    vCommand(PXR_PARAM_SOURCE_STATE_NAME, 0, 0, "Nowhere", -1);
    EXPECT_NE(cSelect.m_vecStates[0].m_strName, "Nowhere");
    EXPECT_EQ(cRead(PXR_PARAM_PAGE_COUNT).ulValue, 2u);
    EXPECT_EQ(cRead(PXR_PARAM_PAGE_NAME, 40).ulValueType, PVT_EMPTY);
    EXPECT_EQ(cRead(PXR_PARAM_SETTINGS_PASTED).ulValue, 0xFFFFFFFFu);
    // Ids no row acts on do nothing; another channel is no parameter of the remote.
    vecTake();
    vCommand(3, 1);
    vCommand(70, 1);
    EXPECT_TRUE(vecTake().empty());
    EXPECT_EQ(m_pcDevice->cGetParameter(ParamRef{m_pcDevice->m_ulDeviceId, 0, 0, PXR_PARAM_PAGE_COUNT, 0, 0})
                  .ulValueType,
              PVT_EMPTY);
}

// The rename field's commit names its page in the first extra word; a press may have selected
// another page by the time it arrives.
TEST_F(PXRParams, ARenameNamesThePageItWasOpenedOver)
{
    m_pcDevice->m_apcPages[0] = std::make_unique<CPXRRoutingChangeItemData>("Zero");
    m_pcDevice->m_apcPages[1] = std::make_unique<CPXRRoutingChangeItemData>("One");
    m_pcDevice->m_nSelectedPage = 0;
    vecTake();
    vCommand(PXR_PARAM_RENAME_PAGE, 0, 0, "Lobby", 1);
    EXPECT_EQ(m_pcDevice->m_apcPages[1]->m_strName, "Lobby");
    EXPECT_EQ(m_pcDevice->m_apcPages[0]->m_strName, "Zero");
    const std::vector<CQueued> q = vecTake();
    ASSERT_EQ(vecMethodsOf(q), (std::vector<int32_t>{114}));
    EXPECT_EQ(lIndexOf(q[0]), 1);
    // No page there, or no page at all: nothing.
    for (const int32_t lPage : {2, -1, 40, 0x7FFFFFFF})
        vCommand(PXR_PARAM_RENAME_PAGE, 0, 0, "Bar", lPage);
    EXPECT_EQ(m_pcDevice->m_apcPages[0]->m_strName, "Zero");
    EXPECT_EQ(m_pcDevice->m_apcPages[1]->m_strName, "Lobby");
    EXPECT_TRUE(vecTake().empty());
}

TEST_F(PXRParams, TheNetworkEditor)
{
    // Closed, with no address known: kind 11 with 0; with one: its text.
    EXPECT_EQ(cRead(PXR_PARAM_IP_ADDRESS).ulValueType, PVT_IPV4);
    EXPECT_EQ(cRead(PXR_PARAM_IP_ADDRESS).ulValue, 0u);
    m_pcDevice->m_strIPAddress = CXPString("192.168.5.9");
    EXPECT_EQ(cRead(PXR_PARAM_IP_ADDRESS).strValue.sGetString(), "192.168.5.9");
    EXPECT_FALSE(m_pcDevice->bIsParameterEnabled(ParamRef{41, -1, 0, PXR_PARAM_DHCP, 0, 0}));

    vCommand(PXR_PARAM_NETWORK_EDITOR, 1);
    EXPECT_EQ(cRead(PXR_PARAM_NETWORK_EDITOR).ulValue, 1u);
    EXPECT_EQ(cRead(PXR_PARAM_IP_ADDRESS).ulValue, 0xC0A80509u); // starts at the address it has now
    EXPECT_EQ(cRead(PXR_PARAM_PREFIX_LENGTH).ulValue, 16u);
    EXPECT_EQ(cRead(PXR_PARAM_DHCP).ulValue, 1u);

    // DHCP applied: static flag, address and prefix all 0.
    vCommand(PXR_PARAM_APPLY_NETWORK);
    std::vector<CQueued> q = vecTake();
    ASSERT_EQ(vecMethodsOf(q), (std::vector<int32_t>{188}));
    EXPECT_EQ(q[0].payload, (Bytes{0, 0, 0, 0, 0, 0}));

    vCommand(PXR_PARAM_DHCP, 0);
    vCommand(PXR_PARAM_IP_ADDRESS, 0x0A000005);
    vCommand(PXR_PARAM_PREFIX_LENGTH, 0x108);
    EXPECT_EQ(cRead(PXR_PARAM_PREFIX_LENGTH).ulValue, 8u);
    vCommand(PXR_PARAM_APPLY_NETWORK);
    q = vecTake();
    ASSERT_EQ(vecMethodsOf(q), (std::vector<int32_t>{188}));
    EXPECT_EQ(q[0].payload, (Bytes{1, 10, 0, 0, 5, 8}));

    // A reserved address is refused with its message and changes nothing.
    vCommand(PXR_PARAM_IP_ADDRESS, 0x7F000001);
    vCommand(PXR_PARAM_APPLY_NETWORK);
    EXPECT_TRUE(vecTake().empty());
    EXPECT_EQ(m_cPlatform.vecAlertTexts().back(), "This IP and Subnet Mask configuration is invalid or "
                                                  "reserved. \nPlease Enter a Valid IP and Subnet Mask");
    EXPECT_EQ(m_pcDevice->m_cSettings.m_aucIPAddress[0], 10);

    // Closing the editor forgets its edits.
    vCommand(PXR_PARAM_NETWORK_EDITOR, 0);
    EXPECT_EQ(m_pcDevice->m_cEditSettings.m_aucIPAddress[0], 10);
    EXPECT_EQ(cRead(PXR_PARAM_ONLINE_STATE).strValue.sGetString(), "Offline");
}

TEST_F(PXRParams, AnAddressBeingTypedOutlivesTheRemotesInformationReplies)
{
    m_pcDevice->m_bConnected = true;
    m_pcDevice->m_strIPAddress = CXPString("192.168.5.9");
    vCommand(PXR_PARAM_NETWORK_EDITOR, 1);
    vCommand(PXR_PARAM_DHCP, 0);
    vCommand(PXR_PARAM_IP_ADDRESS, 0x0A000005);
    vCommand(PXR_PARAM_PREFIX_LENGTH, 8);
    // The remote answers every discovery round with its information record (type 401, the rest 0):
    // the reply took the editor back to the address the remote has now, so Apply sent that one.
    Bytes info(8 + 108, 0);
    info[0] = 0x91;
    info[1] = 0x01;
    m_pcDevice->vHandleDeviceMessage(104, static_cast<uint32_t>(info.size()), info.data());
    EXPECT_EQ(cRead(PXR_PARAM_IP_ADDRESS).ulValue, 0x0A000005u);
    EXPECT_EQ(cRead(PXR_PARAM_PREFIX_LENGTH).ulValue, 8u);
    vecTake();
    vCommand(PXR_PARAM_APPLY_NETWORK);
    const std::vector<CQueued> q = vecTake();
    ASSERT_EQ(vecMethodsOf(q), (std::vector<int32_t>{188}));
    EXPECT_EQ(q[0].payload, (Bytes{1, 10, 0, 0, 5, 8}));
    // Closed, the editor follows the remote's address again (not static: prefix 16).
    vCommand(PXR_PARAM_NETWORK_EDITOR, 0);
    m_pcDevice->m_strIPAddress = CXPString("10.0.0.6");
    m_pcDevice->vHandleDeviceMessage(104, static_cast<uint32_t>(info.size()), info.data());
    EXPECT_EQ(m_pcDevice->m_cEditSettings.m_aucIPAddress[3], 6);
    EXPECT_EQ(m_pcDevice->m_cEditSettings.m_ucPrefixLength, 16);
}

TEST_F(PXRParams, WhatPeersShareAndHowAPeersChangeArrives)
{
    const auto bShared = [this](int32_t lChannel, int32_t lId)
    {
        CParamValue v(ParamRef{m_pcDevice->m_ulDeviceId, lChannel, 0, lId, 0, 0});
        return m_pcDevice->bIsParameterSharedWithPeers(v);
    };
    for (int32_t lId : {0, 6, 8, 20, 28, 30, 48, 49, 51, 58, 74, 1009})
        EXPECT_TRUE(bShared(-1, lId)) << lId;
    for (int32_t lId : {1, 2, 5, 7, 9, 13, 17, 22, 23, 27, 47, 52, 57, 75, 1008})
        EXPECT_FALSE(bShared(-1, lId)) << lId;
    EXPECT_FALSE(bShared(0, 20));

    const auto vPeer = [this](int32_t lId, uint32_t ulValue)
    {
        CParamValue v(ParamRef{m_pcDevice->m_ulDeviceId, -1, 0, lId, 0, 0});
        v.ulValueType = PVT_INTEGER;
        v.ulValue = ulValue;
        m_pcDevice->vApplyPeerParameter(v);
    };
    vPeer(PXR_PARAM_MOVE_PAGE, 1);
    EXPECT_EQ(vecMethodsOf(vecTake()), (std::vector<int32_t>{104, 118})); // the whole remote read again
    EXPECT_EQ(m_pcDevice->m_ulSyncMode, 0u);
    vPeer(PXR_PARAM_SETTINGS_PASTED, 0);
    EXPECT_EQ(vecMethodsOf(vecTake()), (std::vector<int32_t>{104, 118}));
    vPeer(PXR_PARAM_LOCK, 0);
    EXPECT_EQ(vecMethodsOf(vecTake()), (std::vector<int32_t>{104}));
    vPeer(PXR_PARAM_SELECTED_PAGE, 0); // not shared: told, nothing else
    vPeer(PXR_PARAM_FLASH_ID, 0);
    EXPECT_TRUE(vecTake().empty());
}

// A peer's name runs here on the comms thread; the panel's name box reads it through the query under
// the link's lock alone, so it is written under the core's lock and the link's, as the replies write.
TEST_F(PXRParams, APeersNameIsWrittenUnderTheLinksLock)
{
    CParamValue v(ParamRef{m_pcDevice->m_ulDeviceId, -1, 0, PXR_PARAM_DEVICE_NAME, 0, 0});
    v.ulValueType = PVT_TEXT;
    v.strValue = CXPString("Stage door");
    const CLockWaitResult r =
        cRunWhileLockHeld(m_pcDevice->m_cCommsMutex, [&] { m_pcDevice->vApplyPeerParameter(v); });
    EXPECT_FALSE(r.bDoneWhileHeld);
    EXPECT_TRUE(r.bDoneAfter);
    EXPECT_EQ(m_pcDevice->m_strName, CXPString("Stage door"));
}

// ---- The PIN gate's contract: unlocking a locked remote through the lock command

namespace
{

class CPXRPINGateContract : public PXRFixture
{
protected:
    CPXRPINGateContract() : m_cUI(DEVICE_FAMILY_PXR) {}
    void SetUp() override
    {
        PXRFixture::SetUp();
        // The lockout counts by MAC: an online unit's.
        const uint8_t ucMAC[6] = {0x00, 0x1D, 0xC1, 0x70, 0x00, 0x41};
        std::copy(ucMAC, ucMAC + 6, m_pcDevice->m_ucMAC);
    }
    void vLockBehindPIN(uint32_t ulPIN) { m_pcDevice->m_cSettings.m_ulLockWord = 0x00030000u | ulPIN; }
    void vQueuePINs(const std::vector<int32_t>& vecPINs)
    {
        m_cUI.m_dqPins.assign(vecPINs.begin(), vecPINs.end());
    }
    bool bPassGate()
    {
        vCommand(PXR_PARAM_LOCK);
        return !m_pcDevice->bIsLocked();
    }
    size_t nPINDialogs() { return m_cUI.m_vecPinDialogs.size(); }
    std::vector<std::string> vecAlertTexts() const { return m_cPlatform.vecAlertTexts(); }

    CScriptedDeviceUIServices m_cUI;
};

} // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(PXR, FamilyPINGate, CPXRPINGateContract);

TEST_F(PXRParams, LockAsksANewPINTwiceAndThePanelAsksItWhenLocked)
{
    CScriptedDeviceUIServices cUI(DEVICE_FAMILY_PXR);
    EXPECT_TRUE(m_pcDevice->bAsksUser(ParamRef{41, -1, 0, PXR_PARAM_LOCK, 0, 0}));
    cUI.m_dqPins = {0, 4321, 4322, 4321, 4321};
    vCommand(PXR_PARAM_LOCK); // 0000 refused before any confirmation
    EXPECT_EQ(cUI.m_vecPinDialogs.size(), 1u);
    vCommand(PXR_PARAM_LOCK); // the confirmation differs
    EXPECT_FALSE(m_pcDevice->bIsLocked());
    vCommand(PXR_PARAM_LOCK);
    EXPECT_TRUE(m_pcDevice->bIsLocked());
    const std::vector<std::string> vecAlerts = m_cPlatform.vecAlertTexts();
    ASSERT_GE(vecAlerts.size(), 2u);
    EXPECT_EQ(vecAlerts[0], "Cannot lock device with a PIN of 0000");
    EXPECT_EQ(vecAlerts[1], "Confirmation PIN does not match");
    const std::vector<CQueued> q = vecTake();
    ASSERT_EQ(vecMethodsOf(q), (std::vector<int32_t>{131}));
    EXPECT_EQ(ulAt(q[0].payload.data(), 0), 4321u);

    // Opening the panel of the locked remote asks its PIN; a wrong one is told.
    const size_t nBefore = cUI.m_vecPinDialogs.size();
    cUI.m_dqPins = {1111};
    m_pcDevice->vOpenControlPanel();
    ASSERT_EQ(cUI.m_vecPinDialogs.size(), nBefore + 1);
    EXPECT_EQ(cUI.m_vecPinDialogs.back().strLabel, "Enter PIN to open control panel");
    EXPECT_EQ(m_cPlatform.vecAlertTexts().back(), "Wrong PIN number");
    // Unlocked, nothing is asked.
    m_pcDevice->m_cSettings.m_ulLockWord = 0;
    m_pcDevice->vOpenControlPanel();
    EXPECT_EQ(cUI.m_vecPinDialogs.size(), nBefore + 1);
}

TEST_F(PXRParams, TheBitmapIsRefusedOffline)
{
    EXPECT_TRUE(m_pcDevice->bAsksUser(ParamRef{41, -1, 0, PXR_PARAM_SET_BITMAP, 0, 0}));
    vCommand(PXR_PARAM_SET_BITMAP);
    EXPECT_EQ(m_cPlatform.vecAlertTexts().back(), "Warning - Cannot edit HB5 bitmap offline");
    EXPECT_TRUE(vecTake().empty());
}

// Online, the bitmap is a BMP file the user picks: cancelled, nothing happens; a picture of another
// size, or a file that is no picture, is refused with its message and nothing travels; one of
// 128 x 128 goes block by block under the transfer progress sheet, whose bar the replies move.
TEST_F(PXRParams, TheBitmapIsAChosenBMPOf128By128SentUnderTheProgressSheet)
{
    class CSheetUI : public CScriptedDeviceUIServices
    {
    public:
        CSheetUI() : CScriptedDeviceUIServices(DEVICE_FAMILY_PXR) {}
        void vRunTransferProgressDialog(CDevice&) override { ++m_nSheets; }
        int m_nSheets = 0;
    } cUI;
    CRecordingImageProvider cImages;
    const struct CInstalled
    {
        IImageProvider* pcPrevious;
        ~CInstalled() { pcSetImageProvider(pcPrevious); }
    } cInstalled{pcSetImageProvider(&cImages)};
    cImages.vAddFile("/tmp/pxr-wide.bmp", 128, 64);
    cImages.vAddFile("/tmp/pxr-logo.bmp", 128, 128);
    m_pcDevice->m_bConnected = true;
    constexpr const char* REFUSED = "Bitmap file must be a 128x128px BMP file";
    struct SCase
    {
        const wchar_t* pwszChosen; // empty: cancelled
        bool bSent;
        const char* pszAlert;
    };
    const SCase aCases[] = {{L"", false, nullptr},
                            {L"/tmp/pxr-wide.bmp", false, REFUSED},
                            {L"/tmp/pxr-no-such-picture.bmp", false, REFUSED},
                            {L"/tmp/pxr-logo.bmp", true, nullptr}};
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(std::string(c.pwszChosen, c.pwszChosen + std::wcslen(c.pwszChosen)));
        const size_t nAlerts = m_cPlatform.vecAlertTexts().size();
        const int nSheets = cUI.m_nSheets;
        m_cPlatform.vQueueFileToOpen(c.pwszChosen);
        vCommand(PXR_PARAM_SET_BITMAP);
        EXPECT_EQ(m_cPlatform.vecOpenExtensions().back(), (std::vector<std::string>{"bmp"}));
        const std::vector<CQueued> q = vecTake();
        EXPECT_EQ(vecMethodsOf(q), c.bSent ? std::vector<int32_t>{137} : std::vector<int32_t>{});
        EXPECT_EQ(cUI.m_nSheets, nSheets + (c.bSent ? 1 : 0));
        if (c.pszAlert)
        {
            ASSERT_EQ(m_cPlatform.vecAlertTexts().size(), nAlerts + 1);
            EXPECT_EQ(m_cPlatform.vecAlertTexts().back(), c.pszAlert);
        }
        else
            EXPECT_EQ(m_cPlatform.vecAlertTexts().size(), nAlerts);
    }
    // The replies move the open sheet's bar: the last block's reply closes it.
    cUI.m_bSheetOpen = true;
    for (int n = 1; n <= 256; ++n)
    {
        vReply(137, CBytes().i32(0).v());
        EXPECT_EQ(vecMethodsOf(vecTake()), n < 256 ? std::vector<int32_t>{137} : std::vector<int32_t>{}) << n;
    }
    ASSERT_EQ(cUI.m_vecSheetProgress.size(), 256u);
    EXPECT_EQ(cUI.m_vecSheetProgress.front(), 0);
    EXPECT_EQ(cUI.m_vecSheetProgress.back(), 100);
}

// The first block is out before the sheet takes replies: the sheet asks the upload once it is set
// up, and one whose replies all came before (the sheet would otherwise wait for a 100 that had gone
// by) is seen as ended then.
TEST_F(PXRParams, TheBitmapSheetClosesForAnUploadEndedBeforeItTookReplies)
{
    class CSheetUI : public CScriptedDeviceUIServices
    {
    public:
        CSheetUI() : CScriptedDeviceUIServices(DEVICE_FAMILY_PXR) {}
        void vRunTransferProgressDialogUntil(CDevice&, const std::function<bool()>& fnFinished) override
        {
            if (fnReplies)
                fnReplies();
            m_vecFinished.push_back(fnFinished && fnFinished());
        }
        std::vector<bool> m_vecFinished;
        std::function<void()> fnReplies;
    } cUI;
    CRecordingImageProvider cImages;
    const struct CInstalled
    {
        IImageProvider* pcPrevious;
        ~CInstalled() { pcSetImageProvider(pcPrevious); }
    } cInstalled{pcSetImageProvider(&cImages)};
    cImages.vAddFile("/tmp/pxr-logo.bmp", 128, 128);
    m_pcDevice->m_bConnected = true;
    // Replies still to come: the sheet waits for them. All of them in: it closes at once.
    for (const int nReplies : {255, 256})
    {
        SCOPED_TRACE(nReplies);
        cUI.fnReplies = [&]
        {
            for (int n = 0; n < nReplies; ++n)
                vReply(137, CBytes().i32(0).v());
        };
        m_cPlatform.vQueueFileToOpen(L"/tmp/pxr-logo.bmp");
        vCommand(PXR_PARAM_SET_BITMAP);
        vecTake();
    }
    EXPECT_EQ(cUI.m_vecFinished, (std::vector<bool>{false, true}));
    m_pcDevice->m_bConnected = false;
}

// A unit lost while the user was choosing the file gets nothing: the offline message instead.
TEST_F(PXRParams, TheBitmapOfAUnitLostWhileItsFileWasChosenIsNotSent)
{
    class CLosingPlatform : public CHeadlessPlatformServices
    {
    public:
        explicit CLosingPlatform(CPXRDevice& d) : m_cDevice(d) {}
        std::wstring strChooseFileToOpen(const std::vector<std::string>&) override
        {
            m_cDevice.m_bConnected = false;
            return L"/tmp/pxr-logo.bmp";
        }
        CPXRDevice& m_cDevice;
    } cPlatform(*m_pcDevice);
    IPlatformServices* pcPreviousPlatform = pcSetPlatformServices(&cPlatform);
    CRecordingImageProvider cImages;
    IImageProvider* pcPreviousImages = pcSetImageProvider(&cImages);
    cImages.vAddFile("/tmp/pxr-logo.bmp", 128, 128);
    m_pcDevice->m_bConnected = true;
    vCommand(PXR_PARAM_SET_BITMAP);
    EXPECT_TRUE(vecTake().empty());
    EXPECT_EQ(cPlatform.vecAlertTexts(),
              (std::vector<std::string>{"Warning - Cannot edit HB5 bitmap offline"}));
    pcSetImageProvider(pcPreviousImages);
    pcSetPlatformServices(pcPreviousPlatform);
}

TEST_F(PXRParams, FirmwareNeedsItsTagAndTravelsInBlocksUntilTheReboot)
{
    CScriptedDeviceUIServices cUI(DEVICE_FAMILY_PXR);
    EXPECT_FALSE(m_pcDevice->bStartFirmwareUpgrade(L"/tmp/HB5_1.2.3.4.bin"));
    EXPECT_EQ(m_cPlatform.vecAlertTexts().back(), "Error : Incompatible firmware file, aborting");
    EXPECT_FALSE(m_pcDevice->bStartFirmwareUpgrade(L"/nonexistent/PXR1/fw.bin"));
    EXPECT_FALSE(m_pcDevice->m_bFirmwareLoading);
    EXPECT_TRUE(vecTake().empty());

    // 1100 bytes, the tag only in the folder's name: three blocks, the last of 76 bytes.
    const std::string strDir = ::testing::TempDir() + "PXR1-images";
    std::filesystem::create_directories(strDir);
    const std::string strPath = strDir + "/remote.bin";
    std::ofstream(strPath, std::ios::binary) << std::string(1100, '\x5A');
    ASSERT_TRUE(m_pcDevice->bStartFirmwareUpgrade(std::wstring(strPath.begin(), strPath.end())));
    std::vector<CQueued> q = vecTake();
    ASSERT_EQ(vecMethodsOf(q), (std::vector<int32_t>{100}));
    EXPECT_EQ(q[0].payload, CBytes().i32(1100).i32(7).v());
    EXPECT_EQ(q[0].lTimeout, 1000);

    const Bytes ok = CBytes().i32(0).v();
    std::vector<size_t> vecBlockSizes;
    vReply(100, ok);
    for (int i = 0; i < 4; ++i)
    {
        q = vecTake();
        ASSERT_EQ(q.size(), 1u);
        if (q[0].lMethod != 101)
            break;
        EXPECT_EQ(q[0].lObject, static_cast<int32_t>(vecBlockSizes.size()));
        vecBlockSizes.push_back(q[0].payload.size());
        vReply(101, ok);
    }
    EXPECT_EQ(vecBlockSizes, (std::vector<size_t>{512, 512, 76}));
    ASSERT_EQ(vecMethodsOf(q), (std::vector<int32_t>{102}));
    // Until the remote confirms the end, the window's bar stays below its end.
    ASSERT_FALSE(cUI.m_vecFirmwareProgress.empty());
    EXPECT_LT(cUI.m_vecFirmwareProgress.back(), 10000);
    vReply(102, ok);
    q = vecTake();
    ASSERT_EQ(vecMethodsOf(q), (std::vector<int32_t>{108}));
    EXPECT_FALSE(q[0].bExpectingReply);
    EXPECT_EQ(cUI.m_vecFirmwareProgress.back(), 10000);
    EXPECT_FALSE(m_pcDevice->m_bFirmwareLoading);
}
