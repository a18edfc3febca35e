// The TQN29 unit's replies for long transfers and outside requests: its firmware images, the
// wall-remote file stored in the unit or fetched from it (161 decides), and the wall-remote page
// changes the core relays, from payloads written by hand from their layouts.

#include "core/CommsMessage.h"
#include "core/Core.h"
#include "core/CoreMethods.h"
#include "core/DeviceLink.h"
#include "core/RemoteFileLoadSaveInfo.h"
#include "devices/common/RemoteFileTransfer.h"
#include "devices/tqn29/TQN29Device.h"
#include "foundation/XPArchive.h"
#include "model/ModelObjectFactory.h"
#include "model/RemoteFileBasicPage.h"
#include "model/RemoteFileUser.h"
#include "support/DeviceTestBytes.h"
#include "support/HeadlessPlatformServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace devtest;

namespace
{

const uint8_t kTQN29MAC[6] = {0x00, 0x1D, 0xC1, 0x29, 0x00, 0x11};

Bytes vecWords(std::initializer_list<int32_t> words)
{
    Bytes v;
    for (int32_t w : words)
        vI32(v, w);
    return v;
}

// A 161 reply: {L, the information record of L bytes}; L = 0 when the unit holds no file.
Bytes vecInfoReply(const std::string& strName, int32_t lLockCode, int32_t lSize)
{
    if (strName.empty())
        return vecWords({0});
    CRemoteFileInfo cInfo;
    cInfo.vSet(strName, kTQN29MAC, lLockCode, lSize);
    CXPArchive ar;
    cInfo.bSerialize(ar);
    int32_t lLength = 0;
    std::unique_ptr<uint8_t[]> p(ar.pchCopyStreamData(lLength));
    Bytes v = vecWords({lLength});
    v.insert(v.end(), p.get(), p.get() + lLength);
    return v;
}

class TQN29RemoteReplies : public ::testing::Test
{
protected:
    TQN29RemoteReplies()
    {
        m_pcCore = std::make_unique<CCore>();
        m_pcDevice = new CTQN29Device(m_pcCore.get(), 502, 45, CXPString("Matrix"), kTQN29MAC);
        m_pcCore->vAddDevice(m_pcDevice, 0, false);
    }
    CTQN29Device& d() { return *m_pcDevice; }
    void vReply(int32_t lMethod, const Bytes& v)
    {
        d().vHandleDeviceMessage(lMethod, static_cast<uint32_t>(v.size()), v.data());
    }
    std::vector<std::string> vecTexts(uint32_t ulMessage)
    {
        std::vector<std::string> vec;
        for (const CRecordedUIMessage& m : m_cPlatform.vecMessages(ulMessage))
            vec.push_back(reinterpret_cast<const CXPString*>(
                              ulMessage == UIMSG_ERASE_FIRMWARE_DIALOG ? m.ullData2 : m.ullData1)
                              ->m_strString);
        return vec;
    }
    static void vFill(CRemoteFile& f, int32_t lLockCode)
    {
        f.vClear();
        f.m_cInfo.m_strName = "Lobby";
        f.m_cInfo.m_lLockCode = lLockCode;
        f.m_vecUsers.push_back(new CRemoteFileUser("Front desk", 1, 3));
        f.m_vecPages.push_back(new CRemoteFileBasicPage("Main"));
    }

    CHeadlessPlatformServices m_cPlatform;
    std::unique_ptr<CCore> m_pcCore;
    CTQN29Device* m_pcDevice = nullptr;
};

// A page change: {word, page type, name field}, then the count and entries at the type's places.
Bytes vecPage(int32_t lType, uint32_t ulCountAt, const std::vector<Bytes>& vecEntries)
{
    Bytes v = vecWords({0, lType});
    v.resize(ulCountAt);
    vI32(v, static_cast<int32_t>(vecEntries.size()));
    for (const Bytes& e : vecEntries)
        v.insert(v.end(), e.begin(), e.end());
    return v;
}

Bytes vecEntry(const uint8_t* pucMAC, std::initializer_list<int32_t> words)
{
    Bytes v(pucMAC, pucMAC + 6);
    for (int32_t w : words)
        vI32(v, w);
    return v;
}

} // namespace

TEST_F(TQN29RemoteReplies, FirmwareImagesAndErasesAreToldToTheUser)
{
    vReply(237, vecWords({0, 200076, 200154, 0}));
    EXPECT_EQ(vecTexts(UIMSG_ERASE_FIRMWARE_DIALOG), (std::vector<std::string>{"200076,200154,0"}));
    vReply(237, vecWords({4, 200076, 200154, 0}));
    vReply(194, vecWords({DEVICE_ACK_VALUE}));
    vReply(194, vecWords({0}));
    vReply(238, vecWords({0}));
    vReply(239, vecWords({DEVICE_ACK_VALUE}));
    EXPECT_EQ(vecTexts(UIMSG_SHOW_OK_MESSAGE_BOX),
              (std::vector<std::string>{
                  "Unsuccessful Getting Firmware Images.", "Failed to erase boot images - Error code 2222kB",
                  "Device reset to factory firmware - please reboot device",
                  "Successfully Erased Upgrade Image 1.", "Failed To Erase Upgrade Image 2."}));
    // A 237 too short for its versions opens nothing.
    vReply(237, vecWords({0, 200076}));
    EXPECT_EQ(vecTexts(UIMSG_ERASE_FIRMWARE_DIALOG).size(), 1u);
}

TEST_F(TQN29RemoteReplies, APendingFileIsStoredBlockByBlockThenItsInformation)
{
    vFill(d().m_cPendingRemoteFile, 0);
    vReply(161, vecWords({0})); // the unit holds none
    EXPECT_TRUE(d().m_cPendingRemoteFile.bIsEmpty());
    std::vector<CQueued> q = vecTakeQueued(d());
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].lMethod, 158);
    const uint32_t ulSize = d().m_cRemoteFile.ulGetTransferDataSize();
    EXPECT_EQ(q[0].payload, vecWords({static_cast<int32_t>(ulSize)}));

    vReply(158, vecWords({DEVICE_ACK_VALUE}));
    q = vecTakeQueued(d());
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].lMethod, 159);
    EXPECT_EQ(q[0].lObject, 0);
    EXPECT_EQ(q[0].lTimeout, 150);
    EXPECT_EQ(q[0].payload.size(), std::min<uint32_t>(ulSize, 1024));

    // An error code stops the store; a block the file has not is refused.
    vReply(159, vecWords({3, 0}));
    vReply(159, vecWords({0, 7}));
    EXPECT_TRUE(vecTakeQueued(d()).empty());
    const uint32_t ulBlocks = d().m_cRemoteFile.ulGetTransferBlockCount();
    vReply(159, vecWords({0, static_cast<int32_t>(ulBlocks - 1)}));
    q = vecTakeQueued(d());
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].lMethod, 160);
    vReply(160, vecWords({0}));
    q = vecTakeQueued(d());
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].lMethod, 176);
    EXPECT_FALSE(q[0].payload.empty());
}

TEST(TQN29RemoteStore, AStoreTheUnitRefusesEndsItsProgress)
{
    // The application's object factory keeps the store's progress for the wall-remote editor.
    CHeadlessPlatformServices cPlatform;
    CModelObjectFactory cFactory;
    struct CInstalled
    {
        explicit CInstalled(ICoreObjectFactory* p) : pPrevious(pcSetCoreObjectFactory(p)) {}
        ~CInstalled() { pcSetCoreObjectFactory(pPrevious); }
        ICoreObjectFactory* pPrevious;
    } cInstalled(&cFactory);
    CCore cCore;
    auto* pcDevice = new CTQN29Device(&cCore, 502, 45, CXPString("Matrix"), kTQN29MAC);
    cCore.vAddDevice(pcDevice, 0, false);
    const auto vReply = [pcDevice](int32_t lMethod, const Bytes& v)
    { pcDevice->vHandleDeviceMessage(lMethod, static_cast<uint32_t>(v.size()), v.data()); };

    // A file of several blocks, stored from the editor.
    CRemoteFile cFile;
    cFile.m_cInfo.m_strName = "Lobby";
    for (int k = 0; k < 200; ++k)
        cFile.m_vecPages.push_back(new CRemoteFileBasicPage("Page " + std::to_string(k)));
    CRemoteFileLoadSaveInfo& cProgress = cCore.m_cRemoteFileLoadSaveInfo;
    pcDevice->vStoreRemoteFile(cFile, cProgress);
    ASSERT_GE(cProgress.total, 4u);
    vReply(158, vecWords({0}));
    vReply(159, vecWords({0, 0}));
    EXPECT_TRUE(cProgress.bActive);
    EXPECT_EQ(cProgress.done, 1u);
    (void)vecTakeQueued(*pcDevice);

    // The unit refuses the next block: nothing more is sent, and the editor shows no store under way.
    vReply(159, vecWords({3, 1}));
    EXPECT_TRUE(vecTakeQueued(*pcDevice).empty());
    EXPECT_FALSE(cProgress.bActive);
    EXPECT_EQ(cCore.cGetParameter(ParamRef{PARAMREF_CORE, 0, 0, CORE_METHOD_STORE_PROGRESS, 0, 0}).ulValue,
              0u);
}

TEST_F(TQN29RemoteReplies, ALockedFileInTheUnitIsFetchedInsteadOfOverwritten)
{
    vFill(d().m_cPendingRemoteFile, 4321);
    vReply(161, vecInfoReply("Locked", 1234, 2500));
    EXPECT_TRUE(d().m_cPendingRemoteFile.bIsEmpty());
    EXPECT_EQ(
        vecTexts(UIMSG_SHOW_OK_MESSAGE_BOX),
        (std::vector<std::string>{
            "Unable to Store HB-Remote File as there is a locked HB-Remote file present in the device."}));
    // 2500 bytes: blocks 0, 1, 2 of 1024, 1024 and 452 bytes, each asked for after the last arrived.
    Bytes file(2500);
    for (size_t i = 0; i < file.size(); ++i)
        file[i] = static_cast<uint8_t>(i * 7);
    for (int32_t b = 0; b < 3; ++b)
    {
        const std::vector<CQueued> q = vecTakeQueued(d());
        ASSERT_EQ(q.size(), 1u) << b;
        EXPECT_EQ(q[0].lMethod, 162);
        EXPECT_EQ(q[0].lObject, b);
        const int32_t n = b < 2 ? 1024 : 452;
        EXPECT_EQ(q[0].payload, vecWords({n}));
        Bytes v = vecWords({b, n});
        v.insert(v.end(), file.begin() + b * 1024, file.begin() + b * 1024 + n);
        vReply(162, v);
    }
    EXPECT_TRUE(vecTakeQueued(d()).empty());
}

TEST_F(TQN29RemoteReplies, AFetchTakesOnlyTheBlockAskedForWithinAPlausibleSize)
{
    // A size no wall-remote file has: nothing is asked, nothing held.
    vReply(161, vecInfoReply("Huge", 0, 0x7FFFFFFF));
    EXPECT_TRUE(vecTakeQueued(d()).empty());
    EXPECT_FALSE(d().cGetRemoteFileTransfer().bIsFetching());

    vReply(161, vecInfoReply("Small", 0, 2048));
    ASSERT_EQ(vecTakeQueued(d()).size(), 1u);
    Bytes v = vecWords({1, 1024}); // block 1 before block 0
    v.resize(8 + 1024);
    vReply(162, v);
    EXPECT_FALSE(d().cGetRemoteFileTransfer().bIsFetching());
    EXPECT_TRUE(vecTakeQueued(d()).empty());

    // The record longer than its reply, and an acknowledgement, name no file.
    Bytes w = vecInfoReply("Small", 0, 2048);
    w.resize(w.size() - 1);
    vReply(161, w);
    vReply(161, vecWords({DEVICE_ACK_VALUE}));
    EXPECT_TRUE(vecTakeQueued(d()).empty());
}

TEST_F(TQN29RemoteReplies, PageChangesNamingThisUnitReachTheModel)
{
    const uint8_t kOther[6] = {0x00, 0x1D, 0xC1, 0x29, 0x00, 0x12};
    CTQN29ProcObjSet& s = d().m_cCurrentProcObjs;

    // Gain: the page's value, 8 bytes before its end, for each entry {MAC, word, object, output, input,
    // value}.
    Bytes v = vecPage(2, 80,
                      {vecEntry(kTQN29MAC, {0, 0, 4, 0, 0}), vecEntry(kTQN29MAC, {0, 12, 2, 5, 0}),
                       vecEntry(kOther, {0, 0, 6, 0, 0})});
    Bytes tail = vecWords({-1250, 0});
    v.insert(v.end(), tail.begin(), tail.end());
    vReply(135, v);
    EXPECT_EQ(s.m_cOutputGain[4].m_lGain, -1250);
    EXPECT_EQ(s.m_cMatrixGain[5 * 16 + 2].m_lGain, -1250);
    EXPECT_NE(s.m_cOutputGain[6].m_lGain, -1250);

    // Routing: each entry's own value as a mute; an output the unit has not is left.
    vReply(135, vecPage(3, 68,
                        {vecEntry(kTQN29MAC, {0, 0, 1, 0, 1}), vecEntry(kTQN29MAC, {0, 12, 3, 7, 1}),
                         vecEntry(kTQN29MAC, {0, 0, 16, 0, 1})}));
    EXPECT_EQ(s.m_cOutputGain[1].m_ucFlags & 1, 1);
    EXPECT_EQ(s.m_cMatrixGain[7 * 16 + 3].m_ucFlags & 1, 1);

    // Source select: output 9 hears inputs 2 and 4 only.
    Bytes ss = vecPage(4, 68, {vecEntry(kTQN29MAC, {0, 12, 9, 0})});
    vI32(ss, 3);
    for (const Bytes& e : {vecEntry(kTQN29MAC, {0, 12, 9, 2}), vecEntry(kTQN29MAC, {0, 12, 9, 4}),
                           vecEntry(kOther, {0, 12, 9, 6})})
        ss.insert(ss.end(), e.begin(), e.end());
    vReply(135, ss);
    for (uint32_t k = 0; k < 16; ++k)
        EXPECT_EQ(s.m_cMatrixGain[k * 16 + 9].m_ucFlags & 1, k == 2 || k == 4 ? 0 : 1) << k;

    // Preset: the slot the entry names is recalled here, with nothing sent.
    d().m_abPresetUsed[6] = 1;
    d().m_acPresetProcObjs[6].m_cOutputGain[0].m_lGain = -321;
    d().m_acPresetMemInfo[6].ulRecallFlags = 0x01;
    vReply(135, vecPage(1, 68, {vecEntry(kOther, {5}), vecEntry(kTQN29MAC, {6})}));
    EXPECT_EQ(s.m_cOutputGain[0].m_lGain, -321);
    EXPECT_EQ(d().m_sDeviceInfo.ucActivePreset, 7);
    EXPECT_TRUE(vecTakeQueued(d()).empty());

    // A count beyond the entries that arrived is cut to them.
    Bytes cut = vecPage(3, 68, {vecEntry(kTQN29MAC, {0, 0, 11, 0, 1})});
    vPutAt(cut, 68, 1000);
    vReply(135, cut);
    EXPECT_EQ(s.m_cOutputGain[11].m_ucFlags & 1, 1);
}
