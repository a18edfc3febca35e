// The button remote's device: a new one, its system-file record against bytes written out by hand,
// loads refused whole, the validation of gain pages and the firmware the pages need.

#include "MatchedReplyTestUtil.h"
#include "PXRTestSupport.h"

#include "core/Core.h"
#include "core/DeviceLink.h"
#include "devices/remotes/PXRDevice.h"
#include "devices/remotes/PXRGFSeriesSourceSelectItemData.h"
#include "devices/remotes/PXRGainChangeItemData.h"
#include "devices/remotes/PXRPresetRecallItemData.h"
#include "devices/remotes/PXRRoutingChangeItemData.h"
#include "devices/remotes/PXRSourceSelectItemData.h"
#include "graphics/RecordingContext.h"
#include "graphics/XPImage.h"
#include "support/DeviceTestBytes.h"
#include "support/HeadlessPlatformServices.h"
#include "support/LockWaitProbe.h"
#include "support/StoredBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

using namespace devtest;

namespace
{

class PXRDevice : public pxrtest::PXRFixture
{
};

// The base record (int32 1, the name "Wall", type code 401), then version 1 and the settings
// record of a remote named "Hall" with MAC 00:00:00:00:00:09.
CBytes cRecordHead()
{
    CBytes b;
    b.i32(1).str("Wall").i32(401).i32(1);
    b.i32(1);
    cField(b, "Hall", 50);
    b.u8(0).u8(0).u8(0).u8(0).u8(0).u8(9).u8(0).u8(0);           // MAC and the two bytes after it
    b.i32(0).i32(0).i32(0).i32(0).i32(0).i32(0).i32(10).i32(10); // firmware .. display off
    return b.raw(Bytes(16, 0));                                  // static .. reserved
}

} // namespace

TEST_F(PXRDevice, ANewRemote)
{
    EXPECT_EQ(m_pcDevice->ulGetPageCount(), 0u);
    EXPECT_EQ(m_pcDevice->m_nSelectedPage, 0);
    EXPECT_EQ(m_pcDevice->m_cSettings.m_ulScreensaverTimeout, 10);
    EXPECT_EQ(m_pcDevice->m_cSettings.m_ulDisplayOffTimeout, 10);
    EXPECT_EQ(m_pcDevice->m_cSettings.m_ulLockWord, 0u);
    EXPECT_FALSE(m_pcDevice->bIsLocked());
    EXPECT_EQ(m_pcDevice->ulGetFirmwareVersion(), 0u);
    EXPECT_FALSE(m_pcDevice->bIsFirmwareUpdateAvailable());
    EXPECT_EQ(m_pcDevice->ulGetDeviceFamily(), 4u);
    EXPECT_TRUE(m_pcDevice->bFirmwareHeaderBitReversed());

    // Only the low half of the lock word is the PIN.
    m_pcDevice->m_cSettings.m_ulLockWord = 0x00020000;
    EXPECT_FALSE(m_pcDevice->bIsLocked());
    m_pcDevice->m_cSettings.m_ulLockWord = 0x00021234;
    EXPECT_TRUE(m_pcDevice->bIsLocked());

    std::unique_ptr<CDevice> pcMade(pcCreatePXRDevice(m_pcCore.get(), 401, 42, CXPString("B")));
    EXPECT_NE(dynamic_cast<CPXRDevice*>(pcMade.get()), nullptr);
    EXPECT_EQ(pcCreatePXRDevice(m_pcCore.get(), 405, 43, CXPString("C")), nullptr);
}

TEST_F(PXRDevice, SystemFileRecordIsTheSettingsAndThePagesInSlotOrder)
{
    m_pcDevice->m_cSettings.vSetName("Hall");
    m_pcDevice->m_cSettings.m_aucMAC[5] = 9;
    m_pcDevice->m_apcPages[0] = std::make_unique<CPXRPresetRecallItemData>("P");
    m_pcDevice->m_apcPages[1] = std::make_unique<CPXRRoutingChangeItemData>("R");
    m_pcDevice->m_apcPages[2] = std::make_unique<CPXRGFSeriesSourceSelectItemData>("F");

    CBytes b = cRecordHead();
    b.i32(3);
    b.i32(1).i32(1).str("P").i32(2).i32(0); // type, base part, body version 2, no targets
    b.i32(3).i32(1).str("R").i32(2).i32(0);
    b.i32(8).i32(1).str("F").i32(1).i32(0);
    EXPECT_EQ(vecStoredBody([&](CXPArchive& ar) { m_pcDevice->vSerialize(ar); }), b.v());

    CPXRDevice cLoaded(m_pcCore.get(), 401, 44, CXPString("Other"));
    CArchiveOverBody cLoad(b.v());
    cLoaded.vSerialize(cLoad.ar());
    CXPString strError;
    EXPECT_TRUE(cLoaded.bValidateLoadedSettings(strError));
    EXPECT_EQ(cLoaded.m_cSettings.strGetName(), "Hall");
    EXPECT_EQ(cLoaded.m_ucMAC[5], 9);
    EXPECT_EQ(cLoaded.ulGetPageCount(), 3u);
    ASSERT_TRUE(cLoaded.m_apcPages[2]);
    EXPECT_EQ(cLoaded.m_apcPages[1]->nGetType(), PXR_ITEM_ROUTING_CHANGE);
    EXPECT_EQ(cLoaded.m_apcPages[2]->m_strName, "F");
}

TEST_F(PXRDevice, LoadsThatCannotBeHeldAreRefused)
{
    struct SCase
    {
        const char* pchName;
        int32_t lCount;
        int32_t lType;
        const char* pchError;
    };
    const SCase aCases[] = {
        {"41 pages", 41, 1, "Page count out of range"},
        {"a negative count", -1, 1, "Page count out of range"},
        {"a page of type 5", 1, 5, "Page type out of range"},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pchName);
        CBytes b = cRecordHead();
        b.i32(c.lCount).i32(c.lType).i32(1).str("X").i32(2).i32(0);
        CPXRDevice cLoaded(m_pcCore.get(), 401, 45, CXPString("Other"));
        CArchiveOverBody cLoad(b.v());
        cLoaded.vSerialize(cLoad.ar());
        CXPString strError;
        EXPECT_FALSE(cLoaded.bValidateLoadedSettings(strError));
        EXPECT_NE(strError.sGetString().find(c.pchError), std::string::npos);
        EXPECT_EQ(cLoaded.ulGetPageCount(), 0u);
    }
}

TEST_F(PXRDevice, GainPagesAboveTheirCapFailValidation)
{
    struct SCase
    {
        int32_t lMax;
        int32_t lWord2;
        bool bValid;
    };
    const SCase aCases[] = {
        {1500, 3, true}, {1501, 3, false}, {1500, 12, false}, {0, 1, true}, {1, 1, false}};
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(testing::Message() << "max " << c.lMax << " word 2 " << c.lWord2);
        auto p = std::make_unique<CPXRGainChangeItemData>("G");
        p->m_lMaxGain = c.lMax;
        p->m_vecTargets.push_back(cParamTarget(1, 0, 5, 0, 0, 0, 0));
        p->m_vecTargets.push_back(cParamTarget(2, 0, c.lWord2, 0, 0, 0, 0));
        m_pcDevice->m_apcPages[3] = std::move(p);
        CXPString strError;
        EXPECT_EQ(m_pcDevice->bValidateLoadedSettings(strError), c.bValid);
        EXPECT_EQ(strError.bIsEmpty(), c.bValid);
        if (!c.bValid)
        {
            EXPECT_EQ(strError.sGetString(),
                      "Error Loading HB5 Max Gain Value above the max possible value \n");
        }
    }
}

TEST_F(PXRDevice, FirmwareCompatibilityFollowsTheGFPages)
{
    EXPECT_TRUE(m_pcDevice->bSettingsCompatibleWithFirmware(100108));
    m_pcDevice->m_apcPages[0] = std::make_unique<CPXRGainChangeItemData>("G");
    m_pcDevice->m_apcPages[1] = std::make_unique<CPXRGFSeriesSourceSelectItemData>("F");
    EXPECT_FALSE(m_pcDevice->bSettingsCompatibleWithFirmware(100108));
    EXPECT_FALSE(m_pcDevice->bSettingsCompatibleWithFirmware(0));
    EXPECT_TRUE(m_pcDevice->bSettingsCompatibleWithFirmware(100109));

    // A remote behind the newest image found has an update; one reporting no version has none.
    m_pcCore->m_cLatestFirmware[7].ulVersion = 100200;
    m_pcDevice->m_cSettings.m_ulFirmwareVersion = 100109;
    EXPECT_TRUE(m_pcDevice->bIsFirmwareUpdateAvailable());
    // The remote's settings reply writes the version on the comms thread under the link's lock.
    const CLockWaitResult r =
        cRunWhileLockHeld(m_pcDevice->m_cCommsMutex, [&] { m_pcDevice->vSetFirmwareUpdated(); });
    EXPECT_FALSE(r.bDoneWhileHeld);
    EXPECT_TRUE(r.bDoneAfter);
    EXPECT_EQ(m_pcDevice->ulGetFirmwareVersion(), 100200u);
    EXPECT_FALSE(m_pcDevice->bIsFirmwareUpdateAvailable());
    m_pcDevice->m_cSettings.m_ulFirmwareVersion = 0;
    EXPECT_FALSE(m_pcDevice->bIsFirmwareUpdateAvailable());
}

TEST_F(PXRDevice, SendersQueueTheirPayloadsOnChannelMinusOne)
{
    m_pcDevice->m_strName = CXPString("Hall Remote");
    m_pcDevice->m_cSettings.m_ulScreensaverTimeout = 30;
    m_pcDevice->m_cSettings.m_ulDisplayOffTimeout = 60;
    m_pcDevice->m_cSettings.m_ucStaticIP = 1;
    const uint8_t aucAddress[4] = {10, 0, 0, 42};
    std::copy(aucAddress, aucAddress + 4, m_pcDevice->m_cSettings.m_aucIPAddress);
    m_pcDevice->m_cSettings.m_ucPrefixLength = 8;
    auto p = std::make_unique<CPXRPresetRecallItemData>("Stage");
    p->m_vecTargets.push_back(cPresetTarget(1, 11, 99));
    m_pcDevice->m_apcPages[4] = std::move(p);
    vecTakeQueued(*m_pcDevice);

    struct SCase
    {
        const char* pchName;
        std::function<void()> fnSend;
        int32_t lMethod;
        Bytes payload;
        int32_t lWait;
        bool bKept;
    };
    CBytes name;
    cField(name.i32(50), "Hall Remote", 50);
    CBytes page;
    cField(page.i32(86).i32(4).i32(1), "Stage", 60).i32(1);
    cMacBytes(page, 1).i32(11).i32(0);
    const SCase aCases[] = {
        {"name", [&] { m_pcDevice->vSendDeviceNameMessage(); }, 113, name.v(), 30, false},
        {"display", [&] { m_pcDevice->vSendDisplaySettingsMessage(); }, 138, CBytes().i32(30).i32(60).v(), 30,
         false},
        {"network", [&] { m_pcDevice->vSendIPSettingsMessage(); }, 188, Bytes{1, 10, 0, 0, 42, 8}, 30, false},
        {"page", [&] { m_pcDevice->vSendPageUpdateMessage(4); }, 114, page.v(), 200, true},
        {"lock", [&] { m_pcDevice->vLockDevice(0x00021234); }, 131, CBytes().i32(0x00021234).v(), 30, false},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pchName);
        c.fnSend();
        const std::vector<CQueued> q = vecTakeQueued(*m_pcDevice);
        ASSERT_EQ(q.size(), 1u);
        EXPECT_EQ(q[0].lChannel, -1);
        EXPECT_EQ(q[0].lObject, 0);
        EXPECT_EQ(q[0].lMethod, c.lMethod);
        EXPECT_EQ(q[0].payload, c.payload);
        EXPECT_TRUE(q[0].bExpectingReply);
        EXPECT_EQ(q[0].lTimeout, c.lWait);
        EXPECT_EQ(q[0].bNoRepeatCheck, c.bKept);
    }
}

TEST_F(PXRDevice, PagesNeverRemoveEachOtherWhileOtherRepeatsGo)
{
    m_pcDevice->m_apcPages[0] = std::make_unique<CPXRRoutingChangeItemData>("A");
    m_pcDevice->m_apcPages[1] = std::make_unique<CPXRRoutingChangeItemData>("B");
    auto pcBig = std::make_unique<CPXRRoutingChangeItemData>("Big");
    pcBig->m_vecTargets.resize(60); // 80 + 26 x 60 bytes: above the message buffer
    m_pcDevice->m_apcPages[2] = std::move(pcBig);
    vecTakeQueued(*m_pcDevice);
    m_pcDevice->vSendDisplaySettingsMessage();
    m_pcDevice->vSendPageUpdateMessage(0);
    m_pcDevice->vSendPageUpdateMessage(1);
    m_pcDevice->vSendPageUpdateMessage(2);  // too big: nothing
    m_pcDevice->vSendPageUpdateMessage(3);  // empty slot: nothing
    m_pcDevice->vSendPageUpdateMessage(40); // no slot: nothing
    m_pcDevice->vSendDisplaySettingsMessage();
    const std::vector<CQueued> q = vecTakeQueued(*m_pcDevice);
    EXPECT_EQ(vecMethodsOf(q), (std::vector<int32_t>{114, 114, 138}));
}

TEST_F(PXRDevice, UnlockKeepsTheHighHalf)
{
    m_pcDevice->vLockDevice(0x00021234);
    EXPECT_TRUE(m_pcDevice->bIsLocked());
    vecTakeQueued(*m_pcDevice);
    m_pcDevice->vUnlockDevice();
    EXPECT_FALSE(m_pcDevice->bIsLocked());
    EXPECT_EQ(m_pcDevice->m_cSettings.m_ulLockWord, 0x00020000u);
    const std::vector<CQueued> q = vecTakeQueued(*m_pcDevice);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].lMethod, 131);
    EXPECT_EQ(q[0].payload, CBytes().i32(0x00020000).v());
}

TEST_F(PXRDevice, SyncInBothDirectionsAndTheAcknowledgementsThatCount)
{
    m_pcDevice->m_apcPages[0] = std::make_unique<CPXRRoutingChangeItemData>("A");
    m_pcDevice->m_apcPages[1] = std::make_unique<CPXRRoutingChangeItemData>("B");
    vecTakeQueued(*m_pcDevice);
    m_pcDevice->vSyncSettings(0);
    EXPECT_EQ(vecMethodsOf(vecTakeQueued(*m_pcDevice)), (std::vector<int32_t>{104, 118}));

    m_pcDevice->m_ulSyncMode = 1;
    m_pcDevice->vSyncSettings(1);
    EXPECT_EQ(vecMethodsOf(vecTakeQueued(*m_pcDevice)), (std::vector<int32_t>{138, 113, 114, 114, 118}));
    EXPECT_EQ(m_pcDevice->m_ulNetSectionsExpected, 4u);
    EXPECT_EQ(m_pcDevice->m_ulNetSectionsReceived, 0u);
    const Bytes ack = CBytes().i32(2222).v();
    const Bytes notAck = CBytes().i32(5).v();
    m_pcDevice->vHandleDeviceMessage(114, 4, notAck.data());
    m_pcDevice->vHandleDeviceMessage(131, 4, ack.data());
    EXPECT_EQ(m_pcDevice->m_ulNetSectionsReceived, 0u);
    for (int32_t lMethod : {138, 113, 114, 114, 114})
        m_pcDevice->vHandleDeviceMessage(lMethod, 4, ack.data());
    EXPECT_EQ(m_pcDevice->m_ulNetSectionsReceived, 4u); // the fifth changed nothing

    // A page too large for the message (a file may hold one: 100 + 26 x 60 bytes) is not sent, and
    // the send waits for no answer to it: the three that come complete it.
    auto pcLarge = std::make_unique<CPXRRoutingChangeItemData>("Big");
    pcLarge->m_vecTargets.resize(60);
    m_pcDevice->m_apcPages[1] = std::move(pcLarge);
    m_pcDevice->vSyncSettings(1);
    EXPECT_EQ(vecMethodsOf(vecTakeQueued(*m_pcDevice)), (std::vector<int32_t>{138, 113, 114, 118}));
    EXPECT_EQ(m_pcDevice->m_ulNetSectionsExpected, 3u);
    for (int32_t lMethod : {138, 113, 114})
        m_pcDevice->vHandleDeviceMessage(lMethod, 4, ack.data());
    EXPECT_EQ(m_pcDevice->m_ulNetSectionsReceived, m_pcDevice->m_ulNetSectionsExpected);
}

TEST_F(PXRDevice, DeviceInformationReply)
{
    m_pcDevice->m_strIPAddress = CXPString("192.168.1.77");
    Bytes reply = CBytes().i32(401).i32(0).v();
    CPXRDeviceSettings s;
    s.vSetName("Lobby");
    s.m_ulFirmwareVersion = 10001009;
    s.m_ucStaticIP = 0;
    s.m_ucPrefixLength = 24;
    Bytes record(108);
    s.vToBytes(record.data());
    reply.insert(reply.end(), record.begin(), record.end());

    // Cut short, or from a remote of another type: nothing taken.
    const Bytes cut(reply.begin(), reply.end() - 1);
    m_pcDevice->vHandleDeviceMessage(104, static_cast<uint32_t>(cut.size()), cut.data());
    Bytes other = reply;
    vPutAt(other, 0, 405);
    m_pcDevice->vHandleDeviceMessage(104, static_cast<uint32_t>(other.size()), other.data());
    EXPECT_EQ(m_pcDevice->ulGetFirmwareVersion(), 0u);

    m_pcDevice->vHandleDeviceMessage(104, static_cast<uint32_t>(reply.size()), reply.data());
    EXPECT_EQ(m_pcDevice->ulGetFirmwareVersion(), 10001009u);
    EXPECT_EQ(m_pcDevice->m_strName.sGetString(), "Lobby");
    EXPECT_EQ(m_pcDevice->m_cEditSettings.m_aucIPAddress[3], 77);
    EXPECT_EQ(m_pcDevice->m_cEditSettings.m_ucPrefixLength, 16); // not static: 16
}

TEST_F(PXRDevice, PageFlagsReply)
{
    struct SCase
    {
        const char* pchName;
        uint32_t ulMode;
        Bytes payload;
        int32_t lSelectedBefore;
        std::vector<int32_t> vecMethods;
        std::vector<int32_t> vecWords;
        std::vector<size_t> vecKept; // slots still holding a page
        int32_t lSelectedAfter;
    };
    const SCase aCases[] = {
        // The remote's page 2 is kept in slot 1, so the pages stay packed; the remote's index 2 goes
        // once both are read (slot 1 is sent there when the page arrives).
        {"fetch {3, 1, 0, 1}: pages 0 and 2 asked for, kept packed, the others dropped",
         0,
         CBytes().i32(3).u8(1).u8(0).u8(1).v(),
         2,
         {120, 120, 116},
         {0, 2, 2},
         {0, 1},
         1},
        {"fetch {0}: no page", 0, CBytes().i32(0).v(), 2, {}, {}, {}, -1},
        {"fetch of 50 flags: those beyond the forty slots address nothing",
         0,
         CBytes().i32(50).raw(Bytes(50, 1)).v(),
         0,
         std::vector<int32_t>(40, 120),
         {},
         {0, 1, 2, 5},
         0},
        {"fetch with flags beyond the payload: refused",
         0,
         CBytes().i32(4).u8(1).u8(1).u8(1).v(),
         2,
         {},
         {},
         {0, 1, 2, 5},
         2},
        {"send: the remote's pages beyond the model's four go",
         1,
         CBytes().i32(7).u8(1).u8(1).u8(1).u8(1).u8(1).u8(0).u8(1).v(),
         2,
         {116, 116},
         {4, 6},
         {0, 1, 2, 5},
         2},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pchName);
        for (size_t i : {0, 1, 2, 5})
            m_pcDevice->m_apcPages[i] = std::make_unique<CPXRRoutingChangeItemData>("P");
        m_pcDevice->m_nSelectedPage = c.lSelectedBefore;
        m_pcDevice->m_ulSyncMode = c.ulMode;
        vecTakeQueued(*m_pcDevice);
        m_pcDevice->vHandleDeviceMessage(118, static_cast<uint32_t>(c.payload.size()), c.payload.data());
        const std::vector<CQueued> q = vecTakeQueued(*m_pcDevice);
        EXPECT_EQ(vecMethodsOf(q), c.vecMethods);
        for (size_t k = 0; k < c.vecWords.size() && k < q.size(); ++k)
        {
            EXPECT_EQ(q[k].payload, CBytes().i32(c.vecWords[k]).v());
            EXPECT_TRUE(q[k].bNoRepeatCheck);
        }
        std::vector<size_t> vecKept;
        for (size_t i = 0; i < m_pcDevice->m_apcPages.size(); ++i)
            if (m_pcDevice->m_apcPages[i])
                vecKept.push_back(i);
        EXPECT_EQ(vecKept, c.vecKept);
        EXPECT_EQ(m_pcDevice->m_nSelectedPage, c.lSelectedAfter);
    }
}

TEST_F(PXRDevice, PageReplyReplacesThePageWholeOrNothing)
{
    // Reply 120: the page index, then the record as the page message lays it out.
    const auto cReply = [](int32_t lPage, int32_t lLength, int32_t lType, const std::string& strName)
    {
        CBytes b;
        b.i32(lPage).i32(lLength).i32(lPage).i32(lType);
        cField(b, strName, 60);
        return b;
    };
    CBytes oldGain = cReply(3, 114, 2, "Old").i32(-600).i32(600).i32(20).i32(1);
    cMacBytes(oldGain, 7).i32(1).i32(2).i32(3).i32(4).i32(5);
    CBytes newGain = cReply(3, 122, 2, "New").i32(-600).i32(600).i32(20).i32(1);
    cMacBytes(newGain, 7).i32(1).i32(2).i32(3).i32(4).i32(5).i32(30).i32(3);
    CBytes source = cReply(3, 80 + 22 + 64 + 22, 4, "Src").i32(1);
    cMacBytes(source, 1).i32(1).i32(2).i32(3).i32(4).i32(1);
    cField(source, "Mic", 60).i32(1);
    cMacBytes(source, 2).i32(5).i32(6).i32(7).i32(8);
    CBytes cut = cReply(3, 96, 1, "P").i32(2);
    cMacBytes(cut, 1).i32(11);
    CBytes beyond = cReply(40, 76, 1, "P").i32(0);
    CBytes unknown = cReply(3, 76, 5, "P").i32(0);

    m_pcDevice->vHandleDeviceMessage(120, static_cast<uint32_t>(oldGain.size()), oldGain.v().data());
    auto* pcGain = dynamic_cast<CPXRGainChangeItemData*>(m_pcDevice->m_apcPages[3].get());
    ASSERT_NE(pcGain, nullptr);
    EXPECT_EQ(pcGain->m_strName, "Old");
    EXPECT_EQ(pcGain->m_lMinGain, -600);
    EXPECT_EQ(pcGain->m_lIncrement, 20);
    ASSERT_EQ(pcGain->m_vecTargets.size(), 1u);
    EXPECT_EQ(pcGain->m_vecTargets[0].m_alWords[4], 5);
    EXPECT_EQ(pcGain->m_vecTargets[0].m_alWords[5], 0);
    EXPECT_EQ(pcGain->m_lDisplayOffset, 0);
    EXPECT_EQ(pcGain->m_lFlags, 0);

    m_pcDevice->vHandleDeviceMessage(120, static_cast<uint32_t>(newGain.size()), newGain.v().data());
    pcGain = dynamic_cast<CPXRGainChangeItemData*>(m_pcDevice->m_apcPages[3].get());
    ASSERT_NE(pcGain, nullptr);
    EXPECT_EQ(pcGain->m_lDisplayOffset, 30);
    EXPECT_EQ(pcGain->m_lFlags, 3);

    // Cut short, at no slot, or of an unknown type: the page in the slot stays.
    for (const CBytes* pb : {&cut, &beyond, &unknown})
        m_pcDevice->vHandleDeviceMessage(120, static_cast<uint32_t>(pb->size()), pb->v().data());
    EXPECT_EQ(m_pcDevice->m_apcPages[3]->m_strName, "New");
    EXPECT_EQ(m_pcDevice->ulGetPageCount(), 1u);

    m_pcDevice->vHandleDeviceMessage(120, static_cast<uint32_t>(source.size()), source.v().data());
    auto* pcSource = dynamic_cast<CPXRSourceSelectItemData*>(m_pcDevice->m_apcPages[3].get());
    ASSERT_NE(pcSource, nullptr);
    ASSERT_EQ(pcSource->m_vecOutputs.size(), 1u);
    EXPECT_EQ(pcSource->m_vecOutputs[0].m_alWords[3], 4);
    EXPECT_EQ(pcSource->m_vecOutputs[0].m_alWords[4], 0);
    ASSERT_EQ(pcSource->m_vecStates.size(), 1u);
    EXPECT_EQ(pcSource->m_vecStates[0].m_strName, "Mic");
    ASSERT_EQ(pcSource->m_vecStates[0].m_vecTargets.size(), 1u);
    EXPECT_EQ(pcSource->m_vecStates[0].m_vecTargets[0].m_ucMAC[5], 2);
    EXPECT_EQ(pcSource->m_vecStates[0].m_vecTargets[0].m_alWords[0], 5);

    // A reported maximum gain above the page's cap is held at it: 15 dB, or 0 with a target whose
    // word 2 is 12; the model then saves into a file that opens again.
    for (const auto& [lWord2, lCap] : {std::pair{3, 1500}, std::pair{12, 0}})
    {
        CBytes loud = cReply(5, 114, 2, "Loud").i32(-600).i32(2000).i32(20).i32(1);
        cMacBytes(loud, 7).i32(1).i32(lWord2).i32(3).i32(4).i32(5);
        m_pcDevice->vHandleDeviceMessage(120, static_cast<uint32_t>(loud.size()), loud.v().data());
        ASSERT_TRUE(m_pcDevice->m_apcPages[5]);
        EXPECT_EQ(static_cast<CPXRGainChangeItemData&>(*m_pcDevice->m_apcPages[5]).m_lMaxGain, lCap);
        CXPString strError;
        EXPECT_TRUE(m_pcDevice->bValidateLoadedSettings(strError));
    }
}

// A reply the link matched to the request in flight by its header. What answers the request ends it;
// a reply cut short for what was asked, or one that names another page than the one asked for (a late
// second answer to an earlier request sent again), leaves the request in flight, to go again after
// its wait. The remote's return code and a slot it holds no page in are answers.
TEST_F(PXRDevice, RepliesThatDoNotAnswerTheRequestInFlightLeaveItThere)
{
    const auto cPage = [](int32_t lPage, int32_t lType)
    {
        CBytes b;
        b.i32(lPage).i32(76).i32(lPage).i32(lType);
        cField(b, "P", 60);
        return b.i32(0).v();
    };
    Bytes info = CBytes().i32(401).i32(0).v();
    info.resize(8 + 108);
    vExpectMatchedReplies(*m_pcDevice,
                          {
                              {"device information cut short", 104, 0, vecCutTo(info, 100), true},
                              {"device information whole", 104, 0, info, false},
                              {"page flags cut short", 118, 0, Bytes{2, 0}, true},
                              {"page flags beyond the payload", 118, 0, CBytes().i32(3).u8(1).v(), true},
                              {"page 0 while page 1 is asked for", 120, 1, cPage(0, 1), true},
                              {"page 1 cut short in its header", 120, 1, vecCutTo(cPage(1, 1), 40), true},
                              {"page 1", 120, 1, cPage(1, 1), false},
                              {"no page in slot 1", 120, 1, CBytes().i32(1).raw(Bytes(80, 0)).v(), false},
                              {"the return code -1", 120, 1, CBytes().i32(-1).v(), false},
                          },
                          [this] { vecTake(); });
    // The pages that arrived were taken, whatever they answered.
    EXPECT_TRUE(m_pcDevice->m_apcPages[0]);
    EXPECT_TRUE(m_pcDevice->m_apcPages[1]);
}

TEST(PXRBitmapBlock, RowsTravelBottomFirstEachInTwoHalves)
{
    // Pixel (x, y from the bottom) = 0xAA000000 | y << 8 | x, so each word names its pixel.
    const auto fnPixel = [](uint32_t x, uint32_t y) { return 0xAA000000u | (y << 8) | x; };
    struct SCase
    {
        uint32_t ulBlock;
        uint32_t ulFirstColumn;
        uint32_t ulRowFromBottom; // image row 127 - b / 2 from the top
    };
    for (const SCase& c : {SCase{0, 0, 0}, SCase{1, 64, 0}, SCase{254, 0, 127}, SCase{255, 64, 127}})
    {
        SCOPED_TRACE(c.ulBlock);
        CBytes want;
        want.i32(int32_t(c.ulBlock));
        for (uint32_t i = 0; i < 64; ++i)
            want.u8(uint8_t(c.ulFirstColumn + i)).u8(uint8_t(c.ulRowFromBottom)).u8(0).u8(0xAA); // B, G, R, A
        Bytes got(260, 0xEE);
        CPXRDevice::vEncodeBitmapBlock(c.ulBlock, fnPixel, got.data());
        EXPECT_EQ(got, want.v());
    }
}

TEST_F(PXRDevice, BitmapUploadIsPacedByTheRepliesAndEndsAfterBlock255)
{
    const Bytes ack = CBytes().i32(2222).v();
    m_pcDevice->vHandleDeviceMessage(137, 4, ack.data()); // no upload running: nothing
    EXPECT_TRUE(vecTakeQueued(*m_pcDevice).empty());

    m_pcDevice->vLoadBitmap(std::make_unique<CXPImage>("no such asset"));
    std::vector<int32_t> vecBlocks;
    for (int n = 0; n < 300; ++n)
    {
        const std::vector<CQueued> q = vecTakeQueued(*m_pcDevice);
        if (q.empty())
            break;
        ASSERT_EQ(q.size(), 1u); // one block outstanding at a time
        ASSERT_EQ(q[0].lMethod, 137);
        ASSERT_EQ(q[0].payload.size(), 260u);
        vecBlocks.push_back(int32_t(ulAt(q[0].payload.data(), 0)));
        // Any reply advances, an error as well as an acknowledgement.
        const Bytes reply = CBytes().i32(n % 2 ? 2222 : 7).v();
        m_pcDevice->vHandleDeviceMessage(137, 4, reply.data());
    }
    ASSERT_EQ(vecBlocks.size(), 256u);
    for (int32_t b = 0; b < 256; ++b)
        EXPECT_EQ(vecBlocks[size_t(b)], b);
    EXPECT_EQ(m_pcDevice->m_ulBitmapBlock, 256u);
}

// The remote's reply to a block names no block. Through the link as the socket hands them: each block
// taken from the queue into the link's slot (sent once, or twice when its wait ran out) and answered.
// A late second answer to a block sent twice comes while the next block is held back, matches no
// request and moves nothing; so do answers after the end. The upload ends with the answer to block
// 255 and not one reply before it.
TEST_F(PXRDevice, OnlyTheAnswerToTheBlockOutMovesTheBitmapUpload)
{
    CDeviceLink& cLink = *m_pcDevice->m_pcLink;
    const Bytes ack = CBytes().i32(2222).v();
    const auto vAnswerBlockOut = [&](uint32_t ulSends)
    {
        const std::vector<CQueued> q = vecTakeQueued(*m_pcDevice);
        ASSERT_EQ(q.size(), 1u);
        ASSERT_EQ(q[0].lMethod, 137);
        matchedprobe::pcPutInFlight(*m_pcDevice, -1, 0, 137, q[0].payload);
        cLink.m_ulSendsOfInFlight = ulSends;
        matchedprobe::vHandFrame(*m_pcDevice, -1, 0, 137, ack);
        EXPECT_FALSE(cLink.m_pcInFlight); // answered
    };

    // No upload: a reply through the link or straight to the handler changes nothing.
    matchedprobe::vHandFrame(*m_pcDevice, -1, 0, 137, ack);
    EXPECT_TRUE(vecTakeQueued(*m_pcDevice).empty());

    m_pcDevice->vLoadBitmap(std::make_unique<CXPImage>("no such asset"));
    for (uint32_t ulBlock = 0; ulBlock < CPXRDevice::BITMAP_BLOCKS; ++ulBlock)
    {
        SCOPED_TRACE(testing::Message() << "block " << ulBlock);
        ASSERT_EQ(m_pcDevice->m_ulBitmapBlock, ulBlock);
        // Every fifth block went twice, and both sends are answered.
        const bool bResent = ulBlock % 5 == 0;
        ASSERT_NO_FATAL_FAILURE(vAnswerBlockOut(bResent ? 2 : 1));
        EXPECT_EQ(m_pcDevice->m_ulBitmapBlock, ulBlock + 1);
        if (bResent)
        {
            // Held back: the late answer finds no block asked.
            EXPECT_TRUE(vecQueued(*m_pcDevice).empty());
            matchedprobe::vHandFrame(*m_pcDevice, -1, 0, 137, ack);
            EXPECT_EQ(m_pcDevice->m_ulBitmapBlock, ulBlock + 1);
            m_pcDevice->vSendHeldBitmapBlock();
        }
        // A second answer to the block just answered, while the next one waits in the queue.
        matchedprobe::vHandFrame(*m_pcDevice, -1, 0, 137, ack);
        EXPECT_EQ(m_pcDevice->m_ulBitmapBlock, ulBlock + 1);
    }
    EXPECT_EQ(m_pcDevice->m_ulBitmapBlock, 256u);
    EXPECT_TRUE(vecTakeQueued(*m_pcDevice).empty());
    m_pcDevice->vHandleDeviceMessage(137, 4, ack.data());
    EXPECT_EQ(m_pcDevice->m_ulBitmapBlock, 256u);
    m_pcDevice->vSendHeldBitmapBlock();
    EXPECT_TRUE(vecTakeQueued(*m_pcDevice).empty());
}

TEST_F(PXRDevice, AProcessorsGainTableIsPassedOnUnchanged)
{
    vecTakeQueued(*m_pcDevice);
    const Bytes table = {1, 2, 3, 4, 5, 6, 7};
    m_pcDevice->vSendControlPanelGains(static_cast<uint32_t>(table.size()), table.data());
    m_pcDevice->vSendControlPanelGains(0, table.data()); // empty: nothing
    const std::vector<CQueued> q = vecTakeQueued(*m_pcDevice);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].lMethod, 136);
    EXPECT_EQ(q[0].payload, table);
    EXPECT_FALSE(q[0].bExpectingReply);
}

// The tile and the panel ask on the main thread, while they paint, whether the pages' devices are
// there; the comms thread meanwhile replaces pages from the remote's replies, holding the core's
// lock and then the link's as every reply handler does. The question takes the same locks, so it
// never walks a page that a reply has just deleted.
TEST_F(PXRDevice, AvailabilityIsAskedUnderTheLocksTheRepliesHold)
{
    // Reply 120: page 0, a preset recall page with three targets on known MACs.
    CBytes page;
    page.i32(0).i32(106).i32(0).i32(1);
    cField(page, "Stage", 60).i32(3);
    for (uint8_t m = 1; m <= 3; ++m)
        cMacBytes(page, m).i32(m);
    page.i32(0);
    const Bytes vecPage = page.v();
    vReply(120, vecPage);
    ASSERT_NE(m_pcDevice->m_apcPages[0], nullptr);

    std::atomic<bool> bDone{false};
    std::thread cComms(
        [&]
        {
            for (int i = 0; i < 3000; ++i)
            {
                std::lock_guard<std::recursive_mutex> cCore(m_pcCore->m_cMutex);
                std::lock_guard<std::recursive_mutex> cLink(m_pcDevice->m_cCommsMutex);
                vReply(120, vecPage);
            }
            bDone = true;
        });
    uint32_t ulAsked = 0;
    while (!bDone)
    {
        m_pcDevice->bAllPageDevicesAvailable();
        m_pcDevice->bPageItemDevicesAvailable(0);
        ++ulAsked;
    }
    cComms.join();
    EXPECT_GT(ulAsked, 0u);
    EXPECT_EQ(m_pcDevice->ulGetPageCount(), 1u);
}

// The rack paints the tile on the main thread without the core's lock, while the remote's replies set
// its name (the device-information reply comes with every discovery round), settings and pages on
// the comms thread under that lock and the link's. The tile reads them under the same locks: a paint
// that meets a reply in progress waits for it to end.
TEST_F(PXRDevice, TheTileWaitsForAReplyInProgress)
{
    const CLockWaitResult r = cRunWhileLockHeld(m_pcCore->m_cMutex,
                                                [&]
                                                {
                                                    CRecordingContext c;
                                                    m_pcDevice->vDrawDeviceTile(&c, {0, 0, 300, 40});
                                                });
    EXPECT_FALSE(r.bDoneWhileHeld);
    EXPECT_TRUE(r.bDoneAfter);
}
