// The wall-remote file's archive form against hand-written bytes: an empty file, every item type,
// records of other versions, unknown page and item types, and files cut short.

#include "../foundation/ArchiveTestUtil.h"

#include "model/RemoteFile.h"
#include "model/RemoteFileBasicPage.h"
#include "model/RemoteGainChangeItemData.h"
#include "model/RemoteGainMuteItemData.h"
#include "model/RemoteIPCommandItemData.h"
#include "model/RemoteMetersItemData.h"
#include "model/RemotePresetRecallItemData.h"
#include "model/RemoteRoutingChangeItemData.h"
#include "model/RemoteSourceSelectItemData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{

const std::array<uint8_t, 16> kGUID = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6};

CBytes& cGUID(CBytes& b)
{
    b.i32(1);
    for (uint8_t u : kGUID)
        b.u8(u);
    return b;
}

CBytes& cInfo(CBytes& b, const std::string& strName)
{
    b.i32(1).str(strName);
    cGUID(b);
    return b.i32(1).raw(std::string(6, '\0')).i32(0).i32(0);
}

CBytes& cTarget(CBytes& b, uint8_t ucMACLast, int32_t lDeviceId)
{
    b.i32(1).u8(0).u8(0).u8(0).u8(0).u8(0).u8(ucMACLast);
    return b.i32(201).i32(0).i32(4).i32(0).i32(0).i32(lDeviceId);
}

CRemoteParamTarget cMakeTarget(uint8_t ucMACLast, int32_t lDeviceId)
{
    CRemoteParamTarget t;
    t.m_ucMAC[5] = ucMACLast;
    t.m_alWords[0] = 201;
    t.m_alWords[2] = 4;
    t.m_alWords[5] = lDeviceId;
    return t;
}

bool bLoad(CRemoteFile& file, const Bytes& b)
{
    CXPArchive ar(b.data(), int(b.size()));
    return file.bSerialize(ar);
}

} // namespace

TEST(RemoteFile, EmptyFileIsSeventyFourBytes)
{
    CRemoteFile file;
    file.m_cInfo.m_cGUID.m_UUID = kGUID;
    CBytes want = cHeader();
    want.i32(1);
    cInfo(want, "");
    want.i32(0).i32(0).i32(1).i32(1).i32(0).i32(0);
    const Bytes got = vecStore([&](CXPArchive& ar) { EXPECT_TRUE(file.bSerialize(ar)); });
    EXPECT_EQ(got, want.v());
    EXPECT_EQ(got.size(), 4u + 74u);
}

TEST(RemoteFile, EveryItemTypeRoundTripsInTheTableForm)
{
    CRemoteFile file;
    file.m_cInfo.m_cGUID.m_UUID = kGUID;
    file.m_cInfo.m_strName = "Lobby";
    file.m_vecUsers.push_back(new CRemoteFileUser("User 1", 123456, 3));
    auto* pPage = new CRemoteFileBasicPage("Main");
    pPage->m_cGUID.m_UUID = kGUID;
    pPage->m_lUserAccess = 1;
    auto* pPreset = new CRemotePresetRecallItemData("Scene", 0xFF009CBE);
    pPreset->m_vecTargets.push_back(CRemotePresetTarget{{0, 0, 0, 0, 0, 7}, 3, 12});
    auto* pGain = new CRemoteGainChangeItemData("Gain", 0xFF112233);
    pGain->m_vecTargets.push_back(cMakeTarget(1, 12));
    auto* pRouting = new CRemoteRoutingChangeItemData();
    pRouting->m_vecTargets.push_back(cMakeTarget(2, 13));
    auto* pSource = new CRemoteSourceSelectItemData("Source", 0xFF000000);
    pSource->m_vecOutputs.push_back(cMakeTarget(3, 14));
    pSource->m_vecStates.push_back(CRemoteSourceState{"State 1", {cMakeTarget(0, 15)}});
    auto* pIP = new CRemoteIPCommandItemData();
    pIP->m_cCommand.m_ucEnabled = 1;
    pIP->m_cCommand.m_lDataLength = 2;
    pIP->m_cCommand.m_ucData[0] = 0xAB;
    pIP->m_cCommand.m_ucData[1] = 0xCD;
    auto* pMeters = new CRemoteMetersItemData("Meters", 0xFF445566);
    pMeters->m_vecTargets.push_back(cMakeTarget(4, 16));
    auto* pMute = new CRemoteGainMuteItemData("Mute", 0xFF778899);
    pMute->m_vecTargets.push_back(cMakeTarget(5, 17));
    for (CRemoteControlItemData* p : std::initializer_list<CRemoteControlItemData*>{
             pPreset, pGain, pRouting, pSource, pIP, pMeters, pMute})
        pPage->m_vecItems.push_back(p);
    file.m_vecPages.push_back(pPage);
    const uint8_t logo[3] = {1, 2, 3};
    file.m_cLogo.m_strName = CXPString("logo.png");
    file.m_cLogo.m_pchData = std::make_unique<uint8_t[]>(3);
    std::memcpy(file.m_cLogo.m_pchData.get(), logo, 3);
    file.m_cLogo.m_ulSize = 3;

    CBytes want = cHeader();
    want.i32(1);
    cInfo(want, "Lobby");
    want.i32(1).i32(1).str("User 1").i32(123456).i32(3);
    want.i32(1).i32(1).i32(1).str("Main");
    cGUID(want).i32(1).i32(1).i32(7);
    // 1 preset recall: the colour record holds the bytes alpha, red, green, blue.
    want.i32(1).i32(1).str("Scene").i32(1).u8(0xFF).u8(0x00).u8(0x9C).u8(0xBE);
    want.i32(1).i32(1).i32(1).u8(0).u8(0).u8(0).u8(0).u8(0).u8(7).i32(3).i32(12);
    // 2 gain change
    want.i32(2).i32(1).str("Gain").i32(1).u8(0xFF).u8(0x11).u8(0x22).u8(0x33);
    want.i32(1).i32(1000).i32(-1000).i32(50).i32(0).i32(0).i32(1);
    cTarget(want, 1, 12);
    // 3 routing change: made by the reader with an empty name and opaque black
    want.i32(3).i32(1).str("").i32(1).u8(0xFF).u8(0).u8(0).u8(0).i32(1).i32(1);
    cTarget(want, 2, 13);
    // 4 source select
    want.i32(4).i32(1).str("Source").i32(1).u8(0xFF).u8(0).u8(0).u8(0).i32(1).i32(1);
    cTarget(want, 3, 14);
    want.i32(1).str("State 1").i32(1);
    cTarget(want, 0, 15);
    // 5 IP command: the enabled byte is not stored
    want.i32(5).i32(1).str("").i32(1).u8(0xFF).u8(0).u8(0).u8(0).i32(1).i32(0);
    want.raw(std::string("Button") + std::string(10, '\0'));
    want.u8(0xAB).u8(0xCD).raw(std::string(298, '\0'));
    want.i32(2).i32(int32_t(0xC0A80064)).i32(1).i32(0);
    // 6 meters
    want.i32(6).i32(1).str("Meters").i32(1).u8(0xFF).u8(0x44).u8(0x55).u8(0x66);
    want.i32(1).i32(0).i32(-6000).i32(0).i32(1);
    cTarget(want, 4, 16);
    // 7 gain mute
    want.i32(7).i32(1).str("Mute").i32(1).u8(0xFF).u8(0x77).u8(0x88).u8(0x99).i32(1).i32(0).i32(1);
    cTarget(want, 5, 17);
    // logo
    want.i32(1).i32(1).str("logo.png").i32(3).u8(1).u8(2).u8(3);

    const Bytes got = vecStore([&](CXPArchive& ar) { EXPECT_TRUE(file.bSerialize(ar)); });
    ASSERT_EQ(got, want.v());

    CRemoteFile loaded;
    ASSERT_TRUE(bLoad(loaded, got));
    ASSERT_EQ(loaded.m_vecPages.size(), 1u);
    EXPECT_TRUE(loaded.m_vecPages[0]->bIsEqual(*pPage) == false); // the IP item's enabled byte differs
    pIP->m_cCommand.m_ucEnabled = 0;
    EXPECT_TRUE(loaded.m_vecPages[0]->bIsEqual(*pPage));
    EXPECT_EQ(loaded.m_cInfo.m_strName, "Lobby");
    EXPECT_EQ(loaded.m_vecUsers.at(0)->m_lPIN, 123456);
    EXPECT_EQ(loaded.m_cLogo.m_ulSize, 3u);
    EXPECT_EQ(vecStore([&](CXPArchive& ar) { loaded.bSerialize(ar); }), got);

    // The source-select state's source without a MAC does not make its item unresolved, so the
    // file's walk passes it by; the item itself resolves its states too.
    EXPECT_TRUE(loaded.bAllTargetsResolved());
    const uint8_t mac[6] = {0, 0x11, 0x22, 0x33, 0x44, 0x55};
    loaded.vResolveDeviceMAC(15, mac);
    auto* pLoadedSource = static_cast<CRemoteSourceSelectItemData*>(
        static_cast<CRemoteFileBasicPage*>(loaded.m_vecPages[0])->m_vecItems[3]);
    EXPECT_EQ(pLoadedSource->m_vecStates[0].m_vecTargets[0].m_ucMAC[5], 0);
    pLoadedSource->vResolveDeviceMAC(15, mac);
    EXPECT_EQ(pLoadedSource->m_vecStates[0].m_vecTargets[0].m_ucMAC[5], 0x55);
    // An unresolved target of another item is resolved by the file's walk.
    auto* pLoadedGain = static_cast<CRemoteGainChangeItemData*>(
        static_cast<CRemoteFileBasicPage*>(loaded.m_vecPages[0])->m_vecItems[1]);
    std::memset(pLoadedGain->m_vecTargets[0].m_ucMAC, 0, 6);
    EXPECT_FALSE(loaded.bAllTargetsResolved());
    loaded.vResolveDeviceMAC(12, mac);
    EXPECT_EQ(pLoadedGain->m_vecTargets[0].m_ucMAC[2], 0x22);
    EXPECT_TRUE(loaded.bAllTargetsResolved());
    const uint8_t old3[6] = {0, 0, 0, 0, 0, 3};
    EXPECT_TRUE(loaded.bReplaceDeviceMAC(old3, mac));
    EXPECT_EQ(pLoadedSource->m_vecOutputs[0].m_ucMAC[1], 0x11);
}

TEST(RemoteFile, OtherVersionsUnknownTypesAndCutFiles)
{
    // A file version other than 1 reads as failure and leaves the file empty.
    CRemoteFile file;
    file.m_vecUsers.push_back(new CRemoteFileUser());
    EXPECT_FALSE(bLoad(file, CBytes(cHeader()).i32(2).i32(1).v()));
    EXPECT_TRUE(file.bIsEmpty());

    // A page of type 3 adds no page and nothing more is read for it: the logo follows.
    CBytes b = cHeader();
    b.i32(1);
    cInfo(b, "F");
    b.i32(0).i32(1).i32(3).i32(1).i32(1).str("logo").i32(0);
    CRemoteFile typed;
    EXPECT_TRUE(bLoad(typed, b.v()));
    EXPECT_TRUE(typed.m_vecPages.empty());
    EXPECT_EQ(typed.m_cLogo.m_strName, "logo");

    // An item of type 9 adds no item.
    CBytes one = cHeader();
    one.i32(1);
    cInfo(one, "F");
    one.i32(0).i32(1).i32(1).i32(1).str("P");
    cGUID(one).i32(0).i32(1).i32(1).i32(9);
    one.i32(1).i32(1).i32(0).i32(0);
    CRemoteFile nine;
    ASSERT_TRUE(bLoad(nine, one.v()));
    ASSERT_EQ(nine.m_vecPages.size(), 1u);
    EXPECT_EQ(nine.m_vecPages[0]->nGetItemCount(), 0);

    // A gain item whose body version is 0 keeps its defaults.
    CBytes gain = cHeader();
    gain.i32(1);
    cInfo(gain, "F");
    gain.i32(0).i32(1).i32(1).i32(1).str("P");
    cGUID(gain).i32(0).i32(1).i32(1).i32(2).i32(1).str("G").i32(1).u8(0xFF).u8(1).u8(2).u8(3).i32(0);
    gain.i32(1).i32(1).i32(0).i32(0);
    CRemoteFile g;
    ASSERT_TRUE(bLoad(g, gain.v()));
    auto* pGain = static_cast<CRemoteGainChangeItemData*>(
        static_cast<CRemoteFileBasicPage*>(g.m_vecPages.at(0))->m_vecItems.at(0));
    EXPECT_EQ(pGain->m_lMaxGain, 1000);
    EXPECT_EQ(pGain->m_lIncrement, 50);
    EXPECT_EQ(pGain->ulGetColour(), 0xFF010203u);
    EXPECT_TRUE(pGain->m_vecTargets.empty());

    // Every cut of a file is refused and leaves the file empty.
    const Bytes full = gain.v();
    for (size_t n = 4; n < full.size(); ++n)
    {
        CRemoteFile cut;
        EXPECT_FALSE(bLoad(cut, Bytes(full.begin(), full.begin() + std::ptrdiff_t(n)))) << n;
        EXPECT_TRUE(cut.bIsEmpty());
    }
}

// A page whose identifier has a version other than 1 (a damaged file, or one a unit sent) is refused
// with the whole file: its 16 bytes are not taken as the user access and the items after it.
TEST(RemoteFile, AnIdentifierOfAnotherVersionRefusesTheFile)
{
    for (const int32_t lVersion : {1, 2, 0})
    {
        CBytes b = cHeader();
        b.i32(1);
        cInfo(b, "F");
        b.i32(0).i32(1).i32(1).i32(1).str("P");
        b.i32(lVersion);
        for (uint8_t u : kGUID)
            b.u8(u);
        b.i32(0).i32(1).i32(1).i32(9);
        b.i32(1).i32(1).i32(0).i32(0);
        CRemoteFile file;
        const bool bLoaded = bLoad(file, b.v());
        EXPECT_EQ(bLoaded, lVersion == 1) << lVersion;
        EXPECT_EQ(file.m_vecPages.size(), lVersion == 1 ? 1u : 0u) << lVersion;
        if (!bLoaded)
        {
            EXPECT_TRUE(file.bIsEmpty()) << lVersion;
        }
    }
}

TEST(RemoteFile, TransferBlocksCutTheStoredFile)
{
    // The transfer data is the archive as stored, its 4-byte header included: an empty file with a
    // name of n bytes is 78 + n bytes.
    const struct
    {
        size_t nName;
        std::vector<int32_t> vecBlocks;
    } aCases[] = {
        {0, {78}},
        {946, {1024}},
        {1422, {1024, 476}},
        {1970, {1024, 1024}},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.nName);
        CRemoteFile file;
        file.m_cInfo.m_strName = std::string(c.nName, 'n');
        ASSERT_TRUE(file.bBuildTransferData());
        const Bytes whole = vecStore([&](CXPArchive& ar) { file.bSerialize(ar); });
        ASSERT_EQ(file.ulGetTransferDataSize(), whole.size());
        EXPECT_EQ(file.ulGetTransferBlockCount(), c.vecBlocks.size());
        Bytes joined;
        for (size_t b = 0; b < c.vecBlocks.size(); ++b)
        {
            int32_t lLength = -1;
            std::unique_ptr<uint8_t[]> p(file.pchGetTransferBlock(int32_t(b), lLength));
            ASSERT_TRUE(p);
            ASSERT_EQ(lLength, c.vecBlocks[b]);
            joined.insert(joined.end(), p.get(), p.get() + lLength);
        }
        EXPECT_EQ(joined, whole);
        // Past the end, and before the start: no block, length 0.
        for (int32_t lBlock : {int32_t(c.vecBlocks.size()), int32_t(c.vecBlocks.size()) + 5, -1})
        {
            int32_t lLength = -1;
            EXPECT_EQ(file.pchGetTransferBlock(lBlock, lLength), nullptr) << lBlock;
            EXPECT_EQ(lLength, 0) << lBlock;
        }
    }
    CRemoteFile none;
    int32_t lUntouched = 7;
    EXPECT_EQ(none.pchGetTransferBlock(0, lUntouched), nullptr);
    EXPECT_EQ(lUntouched, 7);
    EXPECT_EQ(none.ulGetTransferBlockCount(), 0u);
}

TEST(RemoteFile, PreparingAStoreCarriesTheStoringDevice)
{
    CRemoteFile file;
    file.m_cInfo.m_strName = "Lobby";
    file.m_cInfo.m_lLockCode = 4321;
    file.m_vecUsers.push_back(new CRemoteFileUser("User 1", 1, 0));
    const uint8_t mac[6] = {0x02, 0x56, 0x53, 0, 0, 0x21};
    file.vPrepareForStore(mac);
    EXPECT_EQ(uint32_t(file.m_cInfo.m_lSize), file.ulGetTransferDataSize());
    int32_t lInfo = 0;
    std::unique_ptr<uint8_t[]> pInfo(file.pchGetInfoData(lInfo));
    ASSERT_TRUE(pInfo);
    EXPECT_EQ(lInfo, 4 + 46 + 5);
    CRemoteFileInfo info;
    CRemoteFile::vReadInfoFromBuffer(pInfo.get(), lInfo, info);
    EXPECT_EQ(info.m_strName, "Lobby");
    EXPECT_EQ(info.m_lSize, file.m_cInfo.m_lSize);
    EXPECT_EQ(info.m_lLockCode, 4321);
    EXPECT_EQ(std::memcmp(info.m_ucStorageMAC, mac, 6), 0);
    // The stored file carries the same info record.
    int32_t lLength = 0;
    std::unique_ptr<uint8_t[]> pBlock(file.pchGetTransferBlock(0, lLength));
    CRemoteFile sent;
    ASSERT_TRUE(sent.bLoadFromBuffer(pBlock.get(), lLength));
    EXPECT_EQ(sent.m_cInfo.m_lSize, file.m_cInfo.m_lSize);
    EXPECT_EQ(std::memcmp(sent.m_cInfo.m_ucStorageMAC, mac, 6), 0);
    EXPECT_EQ(sent.m_cInfo.m_cGUID, file.m_cInfo.m_cGUID);

    // A copy has the other file's identifiers and no transfer buffers; a file assigned to itself stays.
    CRemoteFile copy;
    copy.bBuildTransferData();
    copy = file;
    EXPECT_EQ(copy.ulGetTransferDataSize(), 0u);
    EXPECT_EQ(copy.pchGetInfoData(lInfo), nullptr);
    EXPECT_EQ(copy.m_cInfo.m_cGUID, file.m_cInfo.m_cGUID);
    CRemoteFile& self = file;
    file = self;
    EXPECT_EQ(file.m_vecUsers.size(), 1u);
    EXPECT_NE(file.ulGetTransferDataSize(), 0u);
}

TEST(RemoteFile, IndexOperationsAndTheLogo)
{
    CRemoteFile file;
    for (const char* pch : {"A", "B", "C"})
    {
        file.m_vecUsers.push_back(new CRemoteFileUser(pch, 0, 0));
        file.m_vecPages.push_back(new CRemoteFileBasicPage(pch));
    }
    EXPECT_FALSE(file.bDeleteUser(3));
    EXPECT_EQ(file.pcGetUser(3), nullptr);
    EXPECT_EQ(file.pcGetPage(3), nullptr);
    EXPECT_TRUE(file.bDeleteUser(0));
    EXPECT_EQ(file.pcGetUser(0)->m_strName, "B");
    file.vMovePage(0, 2);
    EXPECT_EQ(file.pcGetPage(2)->m_strName, "A");
    EXPECT_EQ(file.pcGetPage(0)->m_strName, "B");
    file.vMovePage(5, 0);
    EXPECT_EQ(file.pcGetPage(0)->m_strName, "B");
    EXPECT_FALSE(file.bDeletePage(3));
    EXPECT_TRUE(file.bDeletePage(1));
    EXPECT_EQ(file.pcGetPage(1)->m_strName, "A");

    // A logo of 51,200 bytes is taken with the name after the last separator; one of 51,201
    // bytes, or a file that cannot be read, leaves it as it was.
    CTempDir dir;
    vWriteFile(dir / "ok.png", Bytes(51200, 0x5A));
    vWriteFile(dir / "big.png", Bytes(51201, 0x5A));
    ASSERT_TRUE(file.bSetLogoImageFile((dir / "ok.png").wstring()));
    EXPECT_EQ(file.m_cLogo.m_ulSize, 51200u);
    EXPECT_EQ(file.m_cLogo.m_strName, "ok.png");
    EXPECT_FALSE(file.bSetLogoImageFile((dir / "big.png").wstring()));
    EXPECT_FALSE(file.bSetLogoImageFile((dir / "missing.png").wstring()));
    EXPECT_EQ(file.m_cLogo.m_ulSize, 51200u);
    EXPECT_EQ(file.m_cLogo.m_strName, "ok.png");
    file.vClearLogoImage();
    EXPECT_EQ(file.m_cLogo.m_ulSize, 0u);
}
