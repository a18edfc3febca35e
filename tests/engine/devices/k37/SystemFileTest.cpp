// The system file: a small installation (a rack, two K37 devices, a link, a snapshot, the wall-remote
// file) round trips and starts with the bytes of the tables; a file of base-record devices is checked
// byte for byte; older versions 0-4 load as they did; a newer version, a damaged file, a file cut at
// any point and an unknown model are refused and leave the open system exactly as it was; a failed
// save leaves the previous file whole.

#include "../../foundation/ArchiveTestUtil.h"

#include "core/Core.h"
#include "core/DeviceTypeTable.h"
#include "core/SystemSnapshot.h"
#include "devices/k37/K37Device.h"
#include "model/LinkInfo.h"
#include "model/ModelObjectFactory.h"
#include "model/Rack.h"
#include "model/RemoteFile.h"
#include "model/RemoteFileBasicPage.h"
#include "model/RemoteGainChangeItemData.h"
#include "support/HeadlessPlatformServices.h"
#include "support/ScopedDeviceFamily.h"
#include "support/StoredBytes.h"
#include "support/TestFamilyDevice.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <cstring>
#include <functional>
#include <fstream>
#include <memory>
#include <new>
#include <random>
#include <thread>

namespace
{

constexpr int32_t K37_MODEL = 201;

const std::array<uint8_t, 16> kSnapshotGUID = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
const std::array<uint8_t, 16> kRemoteGUID = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7,
                                             0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF};

CBytes& cGUIDRecord(CBytes& b, const std::array<uint8_t, 16>& g)
{
    b.i32(1);
    for (uint8_t u : g)
        b.u8(u);
    return b;
}

// The file properties record as a fresh system writes it, with the device counter given.
CBytes& cFileProperties(CBytes& b, int32_t lNextDevice)
{
    return b.i32(2).u8(0).u8(1).i32(0).i32(-1).i32(0).i32(lNextDevice).i32(1).i32(1);
}

// The base device record (version 1, name, model): what a test-family device writes.
CBytes& cBaseDevice(CBytes& b, int32_t lModel, int32_t lId, const std::string& strName)
{
    return b.i32(lModel).i32(lId).i32(1).str(strName).i32(lModel);
}

// An empty wall-remote file with the given identifier: 74 bytes.
CBytes& cEmptyRemoteFile(CBytes& b, const std::array<uint8_t, 16>& g)
{
    b.i32(1).i32(1).str("");
    cGUIDRecord(b, g);
    b.i32(1).raw(std::string(6, '\0')).i32(0).i32(0);
    b.i32(0).i32(0);
    return b.i32(1).i32(1).i32(0).i32(0);
}

class SystemFile : public ::testing::Test
{
protected:
    SystemFile()
        : m_pcPreviousFactory(pcSetCoreObjectFactory(&m_cFactory)),
          m_cK37(DEVICE_FAMILY_K37, &pcCreateK37Device),
          m_cPeers(DEVICE_FAMILY_PEER, CTestFamilyDevice::fnCreator(DEVICE_FAMILY_PEER))
    {
        m_pCore = std::make_unique<CCore>();
    }
    ~SystemFile() override
    {
        m_pCore.reset();
        pcSetCoreObjectFactory(m_pcPreviousFactory);
    }

    CCore& core() { return *m_pCore; }
    CRemoteFile& remoteFile() { return *reinterpret_cast<CRemoteFile*>(core().m_pRemoteFile); }
    CRack& rack(size_t i) { return *reinterpret_cast<CRack*>(core().m_vecRacks.at(i)); }
    CLinkInfo& link(size_t i) { return *reinterpret_cast<CLinkInfo*>(core().m_vecLinks.at(i)); }
    std::wstring strPath(const std::string& strName) { return (m_cDir / strName).wstring(); }

    CDevice* pcAddDevice(int32_t lModel, const std::string& strName)
    {
        CDevice* p = core().pcCreateDeviceOfModel(lModel, 0, std::string(), std::string());
        EXPECT_NE(p, nullptr);
        p->m_strName = CXPString(strName);
        core().vAddDevice(p, 0, false);
        return p;
    }

    // The installation of the tests: two K37 devices in "Main Rack" and a second rack, a channel
    // link, a snapshot and a wall-remote file with a user and a page.
    void vBuildInstallation()
    {
        CDevice* a = pcAddDevice(K37_MODEL, "Front Fill");
        CDevice* b = pcAddDevice(K37_MODEL, "Delay Tower");
        const uint8_t ucMAC[6] = {0, 0x1c, 0x22, 0x33, 0x44, 0x55};
        std::memcpy(b->m_ucMAC, ucMAC, 6);
        std::memcpy(static_cast<CK37Device*>(b)->m_sDeviceInfo.m_ucDeviceMAC, ucMAC, 6);
        CRack* pSecond = m_cFactory.pcCreateRack(core(), CXPString("Balcony"), true);
        core().m_vecRacks.push_back(pSecond);
        rack(0).bRemoveDevice(b);
        reinterpret_cast<CRack*>(pSecond)->vAddDevice(b);
        auto* pLink = new CLinkInfo(LINK_KIND_CHANNEL);
        pLink->m_strName = CXPString("Channel Link 1");
        pLink->m_ulFlags = 0x0106;
        pLink->vAddMember(ParamRef{a->m_ulDeviceId, 4, 0, 0, 0, 0});
        pLink->vAddMember(ParamRef{b->m_ulDeviceId, 5, 0, 0, 0, 0});
        core().m_vecLinks.push_back(pLink);
        core().vStoreNewSnapshot();
        remoteFile().m_cInfo.m_strName = "Lobby";
        remoteFile().m_vecUsers.push_back(new CRemoteFileUser("User 1", 1234, 0));
        auto* pPage = new CRemoteFileBasicPage("Page 1");
        auto* pItem = new CRemoteGainChangeItemData("Gain", 0xFF009CBE);
        CRemoteParamTarget t;
        t.m_alWords[5] = b->m_ulDeviceId; // named by id only: the open gives it the MAC
        pItem->m_vecTargets.push_back(t);
        pPage->m_vecItems.push_back(pItem);
        remoteFile().m_vecPages.push_back(pPage);
        core().vSetModified();
    }

    // Everything a reader can compare of the open system, as bytes.
    Bytes vecSnapshotOfSystem()
    {
        CXPArchive ar;
        CXPArchive* p = &ar;
        core().vSerialize(*p);
        int32_t lLength = 0;
        std::unique_ptr<uint8_t[]> pch(ar.pchCopyStreamData(lLength));
        return Bytes(pch.get(), pch.get() + lLength);
    }

    // Opening the file fails with one alert and changes nothing of the open system.
    // bCompareBytes also compares the whole stored form of the system (slower).
    void vExpectRefusedAndUnchanged(const Bytes& file, const std::string& strWhere, bool bCompareBytes = true)
    {
        SCOPED_TRACE(strWhere);
        const Bytes before = bCompareBytes ? vecSnapshotOfSystem() : Bytes{};
        const std::vector<CDevice*> vecDevices = core().m_vecDevices;
        const std::vector<CDevice*> vecPeers = core().m_vecPeers;
        const std::vector<CRack*> vecRacks = core().m_vecRacks;
        const std::wstring strName = core().m_strFileName;
        const bool bModified = core().bIsModified();
        const size_t nAlerts = m_cPlatform.vecAlerts().size();
        vWriteFile(m_cDir / "bad.qvl", file);
        EXPECT_FALSE(core().bOpenSystemFile(strPath("bad.qvl")));
        EXPECT_EQ(m_cPlatform.vecAlerts().size(), nAlerts + 1);
        EXPECT_EQ(core().m_vecDevices, vecDevices);
        EXPECT_EQ(core().m_vecPeers, vecPeers);
        EXPECT_EQ(core().m_vecRacks, vecRacks);
        EXPECT_EQ(core().m_strFileName, strName);
        EXPECT_EQ(core().bIsModified(), bModified);
        if (bCompareBytes)
        {
            EXPECT_EQ(vecSnapshotOfSystem(), before);
        }
    }

    CHeadlessPlatformServices m_cPlatform;
    CTempDir m_cDir;
    CModelObjectFactory m_cFactory;
    ICoreObjectFactory* m_pcPreviousFactory;
    CScopedDeviceFamily m_cK37;
    CScopedDeviceFamily m_cPeers;
    std::unique_ptr<CCore> m_pCore;
};

// Devices of the test family write only the base record, so a whole file can be spelled out.
class SystemFileBytes : public SystemFile
{
protected:
    SystemFileBytes() : m_cTestK37(DEVICE_FAMILY_K37, CTestFamilyDevice::fnCreator(DEVICE_FAMILY_K37)) {}
    CScopedDeviceFamily m_cTestK37;
};

} // namespace

TEST_F(SystemFileBytes, WholeFileMatchesTheTables)
{
    CDevice* a = pcAddDevice(K37_MODEL, "Device 1");
    CDevice* b = pcAddDevice(K37_MODEL, "Device 2");
    auto* pLink = new CLinkInfo(LINK_KIND_CHANNEL);
    pLink->m_strName = CXPString("Channel Link 1");
    pLink->m_ulFlags = 1;
    pLink->vAddMember(ParamRef{1, 4, 0, 0, 0, 0});
    pLink->vAddMember(ParamRef{2, 4, 0, 0, 0, 0});
    core().m_vecLinks.push_back(pLink);
    auto* pSnapshot = new CSystemSnapshot(CXPString("Snapshot 1"));
    std::copy(kSnapshotGUID.begin(), kSnapshotGUID.end(), pSnapshot->m_cGUID.m_UUID.begin());
    auto* pEntry = new CDeviceSettingsBlob();
    pEntry->m_ulDeviceId = 1;
    pEntry->m_ucFlag = 1;
    pEntry->m_lLength = 3;
    pEntry->m_pchData = std::make_unique<uint8_t[]>(3);
    pEntry->m_pchData[0] = 0xDE;
    pEntry->m_pchData[1] = 0xAD;
    pEntry->m_pchData[2] = 0x01;
    pSnapshot->m_vecEntries.push_back(pEntry);
    core().m_vecSnapshots.push_back(pSnapshot);
    std::copy(kRemoteGUID.begin(), kRemoteGUID.end(), remoteFile().m_cInfo.m_cGUID.m_UUID.begin());
    ASSERT_EQ(a->m_ulDeviceId, 1);
    ASSERT_EQ(b->m_ulDeviceId, 2);

    ASSERT_TRUE(core().bSaveSystemFile(strPath("small.qvl")));

    CBytes want = cHeader();
    want.i32(5);
    cFileProperties(want, 3);
    want.i32(2);
    cBaseDevice(want, K37_MODEL, 1, "Device 1");
    cBaseDevice(want, K37_MODEL, 2, "Device 2");
    want.i32(1).i32(1).i32(1).i32(2);
    want.i32(1).i32(1).i32(4).i32(0).i32(0).i32(0).i32(0);
    want.i32(1).i32(2).i32(4).i32(0).i32(0).i32(0).i32(0);
    want.i32(1).str("Channel Link 1").i32(1);
    want.i32(1).i32(1).i32(1).str("Main Rack").u8(0).u8(0).i32(2).i32(1).i32(2);
    want.i32(1).i32(1);
    cGUIDRecord(want, kSnapshotGUID);
    want.i32(1).i32(1).i32(1).i32(1).u8(1).i32(3).u8(0xDE).u8(0xAD).u8(0x01);
    want.i32(1).str("Snapshot 1");
    cEmptyRemoteFile(want, kRemoteGUID);
    EXPECT_EQ(vecReadFile(m_cDir / "small.qvl"), want.v());
    EXPECT_EQ(core().m_strFileName, strPath("small.qvl"));

    // And it reads back into a new system.
    core().vResetSystem(false);
    core().vSetModified();
    ASSERT_TRUE(core().bOpenSystemFile(strPath("small.qvl")));
    EXPECT_FALSE(core().bIsModified());
    ASSERT_EQ(core().m_vecDevices.size(), 2u);
    EXPECT_EQ(core().m_vecDevices[1]->m_strName, "Device 2");
    EXPECT_EQ(core().m_cFileProperties.m_ulNextDeviceId, 3);
    ASSERT_EQ(core().m_vecRacks.size(), 1u);
    EXPECT_EQ(rack(0).m_vecDevices, core().m_vecDevices);
    ASSERT_EQ(core().m_vecSnapshots.size(), 1u);
    EXPECT_EQ(core().m_vecSnapshots[0]->m_cGUID.m_UUID, kSnapshotGUID);
    EXPECT_EQ(core().m_vecSnapshots[0]->m_vecEntries[0]->m_pchData[1], 0xAD);
    EXPECT_EQ(remoteFile().m_cInfo.m_cGUID.m_UUID, kRemoteGUID);
}

TEST_F(SystemFile, SmallInstallationRoundTripsAndStartsWithTheTableBytes)
{
    vBuildInstallation();
    const int32_t lIdA = core().m_vecDevices[0]->m_ulDeviceId;
    const int32_t lIdB = core().m_vecDevices[1]->m_ulDeviceId;
    const Bytes before = vecSnapshotOfSystem();
    ASSERT_TRUE(core().bSaveSystemFile(strPath("show.qvl")));
    const Bytes file = vecReadFile(m_cDir / "show.qvl");
    EXPECT_EQ(file, before);

    // Header and the first device's framing and base record, from the tables.
    CBytes head = cHeader();
    head.i32(5);
    cFileProperties(head, 3);
    head.i32(2).i32(K37_MODEL).i32(lIdA).i32(1).str("Front Fill").i32(K37_MODEL).i32(1);
    ASSERT_GE(file.size(), head.size());
    EXPECT_EQ(Bytes(file.begin(), file.begin() + std::ptrdiff_t(head.size())), head.v());

    // The tail: two racks, the snapshot and the remote file follow the links in table order.
    CBytes racks;
    racks.i32(2).i32(1).i32(1).str("Main Rack").u8(0).u8(0).i32(1).i32(lIdA);
    racks.i32(1).i32(1).str("Balcony").u8(1).u8(0).i32(1).i32(lIdB);
    EXPECT_NE(std::search(file.begin(), file.end(), racks.v().begin(), racks.v().end()), file.end());

    // A new system, then the file.
    core().vResetSystem(false);
    m_cPlatform.vClearMessages();
    ASSERT_TRUE(core().bOpenSystemFile(strPath("show.qvl")));
    EXPECT_FALSE(core().bIsModified());
    EXPECT_EQ(core().m_strFileName, strPath("show.qvl"));
    ASSERT_EQ(core().m_vecDevices.size(), 2u);
    EXPECT_EQ(core().m_vecDevices[0]->m_ulDeviceId, lIdA);
    EXPECT_EQ(core().m_vecDevices[1]->m_strName, "Delay Tower");
    ASSERT_EQ(core().m_vecRacks.size(), 2u);
    EXPECT_EQ(rack(1).m_strName, "Balcony");
    EXPECT_EQ(rack(1).m_ucCollapsed, 1);
    EXPECT_EQ(rack(1).m_vecDevices, std::vector<CDevice*>{core().m_vecDevices[1]});
    EXPECT_EQ(link(0).m_ulFlags, 0x0106u);
    ASSERT_EQ(core().m_vecSnapshots.size(), 1u);
    EXPECT_EQ(core().m_vecSnapshots[0]->m_strName, "Snapshot 1");
    EXPECT_EQ(core().m_vecSnapshots[0]->m_vecEntries.size(), 2u);
    EXPECT_EQ(remoteFile().m_cInfo.m_strName, "Lobby");
    ASSERT_EQ(remoteFile().m_vecPages.size(), 1u);
    // The target named by id carries the device's MAC after the open.
    auto* pPage = static_cast<CRemoteFileBasicPage*>(remoteFile().m_vecPages[0]);
    auto* pItem = static_cast<CRemoteGainChangeItemData*>(pPage->m_vecItems.at(0));
    EXPECT_EQ(std::memcmp(pItem->m_vecTargets.at(0).m_ucMAC, core().m_vecDevices[1]->m_ucMAC, 6), 0);
    EXPECT_EQ(core().m_vecDevices[1]->m_ucMAC[1], 0x1c);
    // Apart from that MAC the system is what was saved.
    std::memset(pItem->m_vecTargets.at(0).m_ucMAC, 0, 6);
    EXPECT_EQ(vecSnapshotOfSystem(), before);
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_REDRAW_RACK), 1u);
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_REDRAW_MAIN_VIEW), 1u);
    EXPECT_TRUE(m_cPlatform.vecAlerts().empty());
}

TEST_F(SystemFileBytes, OlderVersionsLoadAsTheyWereWritten)
{
    struct CCase
    {
        int32_t lVersion;
        size_t nRacks;         // racks after the open
        size_t nDevicesInLast; // devices in the last rack
        size_t nLinks;
        size_t nSnapshots;
    };
    const CCase aCases[] = {
        {0, 2, 2, 0, 0}, {1, 2, 2, 0, 0}, {2, 2, 2, 1, 0}, {3, 1, 2, 1, 0}, {4, 1, 2, 1, 1}};
    for (const CCase& c : aCases)
    {
        SCOPED_TRACE(c.lVersion);
        CBytes b = cHeader();
        b.i32(c.lVersion);
        cFileProperties(b, 8);
        b.i32(2);
        cBaseDevice(b, K37_MODEL, 4, "First");
        cBaseDevice(b, K37_MODEL, 6, "Second");
        if (c.lVersion >= 2)
            b.i32(1).i32(1).i32(0).i32(0).i32(1).str("Device Link 1").i32(1);
        if (c.lVersion >= 3)
            b.i32(1).i32(1).i32(1).str("Stage").u8(0).u8(0).i32(2).i32(6).i32(4);
        if (c.lVersion >= 4)
        {
            b.i32(1).i32(1);
            cGUIDRecord(b, kSnapshotGUID);
            b.i32(0).i32(1).str("Old Snapshot");
        }
        vWriteFile(m_cDir / "old.qvl", b.v());
        ASSERT_TRUE(core().bOpenSystemFile(strPath("old.qvl")));
        ASSERT_EQ(core().m_vecDevices.size(), 2u);
        EXPECT_EQ(core().m_vecDevices[0]->m_ulDeviceId, 4);
        EXPECT_EQ(core().m_vecDevices[1]->m_strName, "Second");
        EXPECT_EQ(core().m_cFileProperties.m_ulNextDeviceId, 8);
        ASSERT_EQ(core().m_vecRacks.size(), c.nRacks);
        EXPECT_EQ(rack(c.nRacks - 1).m_vecDevices.size(), c.nDevicesInLast);
        if (c.lVersion <= 2)
        {
            // The reset's empty "Main Rack", then one holding every device in file order.
            EXPECT_EQ(rack(0).m_strName, "Main Rack");
            EXPECT_TRUE(rack(0).m_vecDevices.empty());
            EXPECT_EQ(rack(1).m_strName, "Main Rack");
            EXPECT_EQ(rack(1).m_vecDevices, core().m_vecDevices);
        }
        else
        {
            EXPECT_EQ(rack(0).m_strName, "Stage");
            EXPECT_EQ(rack(0).m_vecDevices[0], core().m_vecDevices[1]);
        }
        EXPECT_EQ(core().m_vecLinks.size(), c.nLinks);
        EXPECT_EQ(core().m_vecSnapshots.size(), c.nSnapshots);
        EXPECT_TRUE(remoteFile().bIsEmpty());
        EXPECT_TRUE(m_cPlatform.vecAlerts().empty());
    }
}

// A peer of a file with racks ends in the connections rack, whether or not the file's racks list it
// (files of versions 3 and 4 may): listed in no rack it could be neither seen nor deleted.
TEST_F(SystemFileBytes, PeerOfAFileWithRacksJoinsTheConnectionsRack)
{
    struct
    {
        int32_t lVersion;
        bool bListedInRack;
    } const aCases[] = {{5, false}, {5, true}, {4, false}, {4, true}, {3, true}};
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(testing::Message() << "version " << c.lVersion << (c.bListedInRack ? ", listed" : ""));
        CBytes b = cHeader();
        b.i32(c.lVersion);
        cFileProperties(b, 3);
        b.i32(2);
        cBaseDevice(b, K37_MODEL, 1, "Device 1");
        cBaseDevice(b, DEVICE_MODEL_PEER, 2, "Tarn 1");
        b.i32(0).i32(1).i32(1).i32(1).str("Main Rack").u8(0).u8(0);
        if (c.bListedInRack)
            b.i32(2).i32(1).i32(2);
        else
            b.i32(1).i32(1);
        if (c.lVersion >= 4)
            b.i32(0);
        if (c.lVersion >= 5)
            cEmptyRemoteFile(b, kRemoteGUID);
        vWriteFile(m_cDir / "peer.qvl", b.v());
        ASSERT_TRUE(core().bOpenSystemFile(strPath("peer.qvl")));
        ASSERT_EQ(core().m_vecDevices.size(), 2u);
        ASSERT_EQ(core().m_vecPeers.size(), 1u);
        EXPECT_EQ(core().m_vecPeers[0], core().m_vecDevices[1]);
        auto* pConnections = reinterpret_cast<CRack*>(core().m_pConnectionsRack);
        EXPECT_EQ(pConnections->m_strName, "Connections");
        EXPECT_EQ(pConnections->m_vecDevices, std::vector<CDevice*>{core().m_vecDevices[1]});
        ASSERT_EQ(core().m_vecRacks.size(), 1u);
        EXPECT_EQ(rack(0).m_vecDevices, std::vector<CDevice*>{core().m_vecDevices[0]});
    }
}

// Racks that name a device twice or leave one out: each device keeps its first place, the missing
// go to the end of the first rack, a file without racks gets a "Main Rack", and the opened system
// says it differs from the file. A whole list opens as it was, unmodified.
TEST_F(SystemFileBytes, RackListsThatRepeatOrLeaveOutADeviceAreMended)
{
    using CRackIds = std::pair<std::string, std::vector<int32_t>>;
    struct
    {
        const char* pchName;
        std::vector<CRackIds> vecStored, vecOpened;
        bool bModified;
    } const aCases[] = {
        {"whole", {{"Main Rack", {1, 2}}, {"Stage", {3}}}, {{"Main Rack", {1, 2}}, {"Stage", {3}}}, false},
        {"one twice in a rack",
         {{"Main Rack", {1, 1, 2}}, {"Stage", {3}}},
         {{"Main Rack", {1, 2}}, {"Stage", {3}}},
         true},
        {"one in two racks",
         {{"Main Rack", {1, 2}}, {"Stage", {2, 3}}},
         {{"Main Rack", {1, 2}}, {"Stage", {3}}},
         true},
        {"one twice, another left out",
         {{"Main Rack", {2}}, {"Stage", {1, 1}}},
         {{"Main Rack", {2, 3}}, {"Stage", {1}}},
         true},
        {"an unknown id in place of one",
         {{"Main Rack", {1, 77}}, {"Stage", {3}}},
         {{"Main Rack", {1, 2}}, {"Stage", {3}}},
         true},
        {"no racks", {}, {{"Main Rack", {1, 2, 3}}}, true},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pchName);
        CBytes b = cHeader();
        b.i32(5);
        cFileProperties(b, 4);
        b.i32(3);
        cBaseDevice(b, K37_MODEL, 1, "One");
        cBaseDevice(b, K37_MODEL, 2, "Two");
        cBaseDevice(b, K37_MODEL, 3, "Three");
        b.i32(0).i32(static_cast<int32_t>(c.vecStored.size()));
        for (const CRackIds& r : c.vecStored)
        {
            b.i32(1).i32(1).str(r.first).u8(0).u8(0).i32(static_cast<int32_t>(r.second.size()));
            for (int32_t lId : r.second)
                b.i32(lId);
        }
        b.i32(0);
        cEmptyRemoteFile(b, kRemoteGUID);
        vWriteFile(m_cDir / "racks.qvl", b.v());

        ASSERT_TRUE(core().bOpenSystemFile(strPath("racks.qvl")));
        std::vector<CRackIds> vecOpened;
        for (size_t i = 0; i < core().m_vecRacks.size(); ++i)
        {
            vecOpened.push_back({rack(i).m_strName.sGetString(), {}});
            for (const CDevice* p : rack(i).m_vecDevices)
                vecOpened.back().second.push_back(p->m_ulDeviceId);
        }
        EXPECT_EQ(vecOpened, c.vecOpened);
        EXPECT_EQ(core().bIsModified(), c.bModified);
        EXPECT_TRUE(m_cPlatform.vecAlerts().empty());
    }
}

TEST_F(SystemFile, NewerVersionUnknownModelAndEmptyPathAreRefusedAndChangeNothing)
{
    vBuildInstallation();
    ASSERT_TRUE(core().bSaveSystemFile(strPath("show.qvl")));
    core().vSetModified();

    CBytes v6 = cHeader();
    v6.i32(6);
    cFileProperties(v6, 3);
    v6.i32(0);
    vExpectRefusedAndUnchanged(v6.v(), "version 6");
    EXPECT_EQ(m_cPlatform.vecAlerts().back().strText,
              "Cannot open file (probably created in a more recent version) - ulVersion = 6");

    CBytes unknown = cHeader();
    unknown.i32(5);
    cFileProperties(unknown, 3);
    unknown.i32(1);
    cBaseDevice(unknown, 12345, 1, "Nobody");
    vExpectRefusedAndUnchanged(unknown.v(), "unknown model");
    // The system's text, then which file and why.
    EXPECT_EQ(m_cPlatform.vecAlerts().back().strText,
              "Error opening file, aborting\n" + (m_cDir / "bad.qvl").string() +
                  ": device 1 is of a model this program does not know (12345). The open system has not been "
                  "changed.");

    // A version word no program wrote is damage, not a newer program.
    for (int32_t lVersion : {106, -1, 0x7FFFFFFF})
    {
        CBytes wild = cHeader();
        wild.i32(lVersion);
        cFileProperties(wild, 3);
        wild.i32(0);
        vExpectRefusedAndUnchanged(wild.v(), "version " + std::to_string(lVersion));
        EXPECT_EQ(
            m_cPlatform.vecAlerts().back().strText,
            "Error Opening System File\nThe file is damaged or incomplete. The open system has not been "
            "changed.");
    }

    const size_t nAlerts = m_cPlatform.vecAlerts().size();
    EXPECT_FALSE(core().bOpenSystemFile(std::wstring()));
    EXPECT_FALSE(core().bSaveSystemFile(std::wstring()));
    EXPECT_EQ(m_cPlatform.vecAlerts().size(), nAlerts);
    EXPECT_EQ(core().m_vecDevices.size(), 2u);

    // A missing file and a foreign one.
    vExpectRefusedAndUnchanged(Bytes{}, "empty file");
    vExpectRefusedAndUnchanged(CBytes().raw("%PDF-1.7 not a system file at all").v(), "foreign file");
    vExpectRefusedAndUnchanged(CBytes(cHeader()).i32(0).raw("garbage after a plausible version").v(),
                               "damaged header");
    EXPECT_EQ(m_cPlatform.vecAlerts().back().strText.rfind("Error Opening System File\n", 0), 0u);
}

// A device reader that throws (an allocation it could not make) fails the open like a damaged file:
// one alert, nothing leaks, and the open system stays as it was.
TEST_F(SystemFile, AReaderThatThrowsIsRefusedAndChangesNothing)
{
    struct CThrowingDevice : CTestFamilyDevice
    {
        using CTestFamilyDevice::CTestFamilyDevice;
        void vSerialize(CXPArchive& ar) override
        {
            if (ar.bIsLoading())
                throw std::bad_alloc();
            CTestFamilyDevice::vSerialize(ar);
        }
    };
    CScopedDeviceFamily cJ9(
        DEVICE_FAMILY_J9,
        [](CCore* pCore, int32_t lModel, int32_t lId, const CXPString& strName) -> CDevice*
        { return new CThrowingDevice(pCore, lModel, lId, strName, DEVICE_FAMILY_J9); });
    vBuildInstallation();
    ASSERT_TRUE(core().bSaveSystemFile(strPath("show.qvl")));
    const int nLive = CTestFamilyDevice::s_nLive;

    CBytes b = cHeader();
    b.i32(5);
    cFileProperties(b, 3);
    b.i32(2);
    cBaseDevice(b, DEVICE_MODEL_PEER, 1, "Tarn 1");
    cBaseDevice(b, 203, 2, "Throws");
    b.raw(std::string(64, '\0'));
    vExpectRefusedAndUnchanged(b.v(), "a reader that throws");
    EXPECT_EQ(m_cPlatform.vecAlerts().back().strText,
              "Error Opening System File\n" + (m_cDir / "bad.qvl").string() +
                  ": The file is damaged or incomplete. The open system has not been changed.");
    EXPECT_EQ(CTestFamilyDevice::s_nLive, nLive);
    EXPECT_EQ(core().m_strFileName, strPath("show.qvl"));
}

TEST_F(SystemFile, ARecordOfAnotherModelOrVersionIsRefusedAndChangesNothing)
{
    // A device made for model 201 whose record names model 0 opened, and its next save wrote a model
    // no reader knows: the system saved could never open again.
    vBuildInstallation();
    ASSERT_TRUE(core().bSaveSystemFile(strPath("show.qvl")));
    const Bytes good = vecReadFile(m_cDir / "show.qvl");
    // Header 4, version 4, file properties 30, count 4, model and id 8: the first device's record.
    constexpr size_t RECORD = 4 + 4 + 30 + 4 + 8;
    const size_t nModelAt = RECORD + 4 + 4 + std::strlen("Front Fill");
    ASSERT_EQ(good.at(nModelAt), K37_MODEL);
    const auto vecWith = [&good](size_t nAt, uint8_t uc)
    {
        Bytes v = good;
        v.at(nAt) = uc;
        return v;
    };
    const struct
    {
        const char* pchName;
        Bytes file;
    } cases[] = {
        {"record of model 0", vecWith(nModelAt, 0)},
        {"record of another known model", vecWith(nModelAt, K37_MODEL + 1)},
        {"base record of version 2", vecWith(RECORD, 2)},
        {"K37 record of version 2", vecWith(nModelAt + 4, 2)},
    };
    for (const auto& c : cases)
    {
        vExpectRefusedAndUnchanged(c.file, c.pchName);
        EXPECT_EQ(m_cPlatform.vecAlerts().back().strText,
                  "Error Opening System File\nThe file is damaged or incomplete. The open system has not "
                  "been changed.")
            << c.pchName;
    }
}

TEST_F(SystemFileBytes, ASnapshotOrEntryOfAnotherVersionIsRefusedAndChangesNothing)
{
    // A snapshot of another version opened as an empty "Snapshot", and whatever followed it or an
    // entry of another version was read out of place.
    CBytes b = cHeader();
    b.i32(4);
    cFileProperties(b, 3);
    b.i32(1);
    cBaseDevice(b, K37_MODEL, 1, "Device 1");
    b.i32(0).i32(1).i32(1).i32(1).str("Main Rack").u8(0).u8(0).i32(1).i32(1);
    CBytes newer = b;
    newer.i32(1).i32(2);
    cGUIDRecord(newer, kSnapshotGUID);
    newer.i32(0).i32(1).str("Newer Snapshot");
    CBytes entry = b;
    entry.i32(1).i32(1);
    cGUIDRecord(entry, kSnapshotGUID);
    entry.i32(1).i32(1).i32(2).i32(1).u8(1).i32(3).u8(1).u8(2).u8(3).i32(1).str("Snapshot 1");
    for (const auto& [pchName, file] :
         {std::pair{"snapshot of version 2", newer.v()}, std::pair{"entry of version 2", entry.v()}})
    {
        vExpectRefusedAndUnchanged(file, pchName);
        EXPECT_EQ(m_cPlatform.vecAlerts().back().strText,
                  "Error Opening System File\nThe file is damaged or incomplete. The open system has not "
                  "been changed.");
    }
}

TEST_F(SystemFileBytes, EveryCutOfAValidFileIsRefusedAndChangesNothing)
{
    // Devices of base records keep each open cheap, so cuts can be dense.
    CBytes b = cHeader();
    b.i32(5);
    cFileProperties(b, 3);
    b.i32(2);
    cBaseDevice(b, K37_MODEL, 1, "Device 1");
    cBaseDevice(b, DEVICE_MODEL_PEER, 2, "Tarn 1");
    b.i32(1).i32(1).i32(1).i32(2);
    b.i32(1).i32(1).i32(4).i32(0).i32(0).i32(0).i32(0).i32(1).i32(2).i32(4).i32(0).i32(0).i32(0).i32(0);
    b.i32(1).str("Channel Link 1").i32(1);
    b.i32(1).i32(1).i32(1).str("Main Rack").u8(0).u8(0).i32(1).i32(1);
    b.i32(1).i32(1);
    cGUIDRecord(b, kSnapshotGUID);
    b.i32(1).i32(1).i32(1).i32(1).u8(1).i32(3).u8(1).u8(2).u8(3).i32(1).str("Snapshot 1");
    cEmptyRemoteFile(b, kRemoteGUID);
    const Bytes file = b.v();
    vWriteFile(m_cDir / "good.qvl", file);
    ASSERT_TRUE(core().bOpenSystemFile(strPath("good.qvl")));
    core().vSetModified();
    // Every byte through the header, the devices and the link; every third one after.
    for (size_t n = 0; n < file.size(); n += n < 160 ? 1 : 3)
        vExpectRefusedAndUnchanged(Bytes(file.begin(), file.begin() + std::ptrdiff_t(n)),
                                   "cut at " + std::to_string(n), n % 16 == 0);

    // Counts the data cannot hold are refused before anything is made.
    Bytes huge = file;
    huge[41] = 0x7F; // the device count's high byte: header 4, version 4, file properties 30
    vExpectRefusedAndUnchanged(huge, "huge device count");
    // A second device with the id of the first.
    Bytes twice = file;
    twice[4 + 4 + 30 + 4 + 4 + 4 + 4 + 4 + 8 + 4 + 4] = 1;
    vExpectRefusedAndUnchanged(twice, "duplicate id");
}

TEST_F(SystemFile, CutsThroughTheK37RecordsAreRefusedAndChangeNothing)
{
    vBuildInstallation();
    ASSERT_TRUE(core().bSaveSystemFile(strPath("show.qvl")));
    const Bytes file = vecReadFile(m_cDir / "show.qvl");
    for (size_t i = 1; i <= 12; ++i)
    {
        const size_t n = file.size() * i / 13;
        vExpectRefusedAndUnchanged(Bytes(file.begin(), file.begin() + std::ptrdiff_t(n)),
                                   "cut at " + std::to_string(n));
    }
}

TEST_F(SystemFile, FailedSavesLeaveThePreviousFileWhole)
{
    vBuildInstallation();
    ASSERT_TRUE(core().bSaveSystemFile(strPath("show.qvl")));
    const Bytes old = vecReadFile(m_cDir / "show.qvl");
    pcAddDevice(K37_MODEL, "Added later");

    // An error half way: a device whose record fails the archive.
    class CFailingDevice : public CTestFamilyDevice
    {
    public:
        using CTestFamilyDevice::CTestFamilyDevice;
        void vSerialize(CXPArchive& ar) override
        {
            CDevice::vSerialize(ar);
            ar.vSetFailed();
        }
    };
    auto* pFailing = new CFailingDevice(&core(), K37_MODEL, 77, CXPString("Broken"), DEVICE_FAMILY_K37);
    core().vAddDevice(pFailing, 0, false);
    const size_t nAlerts = m_cPlatform.vecAlerts().size();
    EXPECT_FALSE(core().bSaveSystemFile(strPath("show.qvl")));
    EXPECT_EQ(m_cPlatform.vecAlerts().size(), nAlerts + 1);
    EXPECT_NE(m_cPlatform.vecAlerts().back().strText.find("Error Saving System File"), std::string::npos);
    EXPECT_EQ(vecReadFile(m_cDir / "show.qvl"), old);
    std::vector<std::string> vecLeft;
    for (const auto& e : std::filesystem::directory_iterator(m_cDir.path()))
        vecLeft.push_back(e.path().filename().string());
    EXPECT_EQ(vecLeft, std::vector<std::string>{"show.qvl"}); // no temporary file left behind
    core().vDeleteDevice(77, false);
    delete pFailing;

    // A folder the program may not write into, holding a file it may not write either (a writable
    // file there is saved in place); root ignores permissions: an immutable folder then.
    const std::filesystem::path cLocked = m_cDir / "locked";
    std::filesystem::create_directory(cLocked);
    vWriteFile(cLocked / "show.qvl", old);
    bool bLocked = false;
    int fd = -1;
    if (geteuid() != 0)
    {
        std::filesystem::permissions(cLocked / "show.qvl", std::filesystem::perms::owner_read);
        std::filesystem::permissions(cLocked,
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        bLocked = true;
    }
    else if ((fd = open(cLocked.c_str(), O_RDONLY | O_DIRECTORY)) >= 0)
    {
        int flags = 0;
        if (ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0)
        {
            flags |= FS_IMMUTABLE_FL;
            bLocked = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
    }
    if (bLocked)
    {
        EXPECT_FALSE(core().bSaveSystemFile((cLocked / "show.qvl").wstring()));
        EXPECT_EQ(vecReadFile(cLocked / "show.qvl"), old);
        EXPECT_EQ(core().m_strFileName, strPath("show.qvl"));
    }
    if (fd >= 0)
    {
        int flags = 0;
        if (ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0)
        {
            flags &= ~FS_IMMUTABLE_FL;
            ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        close(fd);
    }
    std::filesystem::permissions(cLocked, std::filesystem::perms::owner_all);
    if (!bLocked)
        GTEST_SKIP() << "no way to make a folder unwritable here; the half-way failure was checked";
}

// The comms thread applies a unit's reports holding the core's lock and the device's: a snapshot
// takes each image under both, so it never holds one half updated (stored and overwritten alike).
TEST_F(SystemFile, SnapshotImagesAreTakenUnderTheLocksOfTheReports)
{
    struct CImageDevice : CTestFamilyDevice
    {
        using CTestFamilyDevice::CTestFamilyDevice;
        CDeviceSettingsBlob* pcGetSettingsBlob() override
        {
            CCore* pcCore = m_pCore;
            std::thread(
                [this, pcCore]
                {
                    const bool bDeviceFree = m_cCommsMutex.try_lock();
                    if (bDeviceFree)
                        m_cCommsMutex.unlock();
                    const bool bCoreFree = pcCore->m_cMutex.try_lock();
                    if (bCoreFree)
                        pcCore->m_cMutex.unlock();
                    m_vecHeld.push_back(!bDeviceFree && !bCoreFree);
                })
                .join();
            auto* pBlob = new CDeviceSettingsBlob();
            pBlob->m_ulDeviceId = m_ulDeviceId;
            pBlob->m_ucFlag = 1;
            return pBlob;
        }
        std::vector<bool> m_vecHeld;
    };
    CScopedDeviceFamily cRZ6(
        DEVICE_FAMILY_RZ6,
        [](CCore* pCore, int32_t lModel, int32_t lId, const CXPString& strName) -> CDevice*
        { return new CImageDevice(pCore, lModel, lId, strName, DEVICE_FAMILY_RZ6); });
    auto* pDevice = static_cast<CImageDevice*>(pcAddDevice(235, "Fill"));
    core().vStoreNewSnapshot();
    core().m_ulSelectedSnapshot = 0;
    core().vOverwriteSnapshot();
    EXPECT_EQ(pDevice->m_vecHeld, (std::vector<bool>{true, true}));
    ASSERT_EQ(core().m_vecSnapshots.size(), 1u);
    EXPECT_EQ(core().m_vecSnapshots[0]->m_vecEntries.size(), 1u);
}

TEST_F(SystemFile, SnapshotsStoreOverwriteDeleteAndRecall)
{
    CDevice* a = pcAddDevice(K37_MODEL, "A");
    pcAddDevice(DEVICE_MODEL_PEER, "Peer"); // gives no image
    m_cPlatform.vClearMessages();
    core().vStoreNewSnapshot();
    ASSERT_EQ(core().m_vecSnapshots.size(), 1u);
    EXPECT_EQ(core().m_vecSnapshots[0]->m_strName, "Snapshot 1");
    ASSERT_EQ(core().m_vecSnapshots[0]->m_vecEntries.size(), 1u);
    EXPECT_EQ(core().m_vecSnapshots[0]->m_vecEntries[0]->m_ulDeviceId, a->m_ulDeviceId);
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_REDRAW_TOOLBAR), 1u);
    core().vStoreNewSnapshot();
    core().vStoreNewSnapshot();
    EXPECT_EQ(core().m_vecSnapshots[2]->m_strName, "Snapshot 3");

    // Overwrite keeps the name and identifier and replaces the entries.
    core().m_ulSelectedSnapshot = 1;
    const CGUID cGUID = core().m_vecSnapshots[1]->m_cGUID;
    // Mark the old entry: a new image carries the device's own id again (an address cannot tell, as
    // the new entry may reuse the freed one's memory).
    core().m_vecSnapshots[1]->m_vecEntries[0]->m_ulDeviceId = 9999;
    core().vOverwriteSnapshot();
    EXPECT_EQ(core().m_vecSnapshots[1]->m_strName, "Snapshot 2");
    EXPECT_EQ(core().m_vecSnapshots[1]->m_cGUID, cGUID);
    ASSERT_EQ(core().m_vecSnapshots[1]->m_vecEntries.size(), 1u);
    EXPECT_EQ(core().m_vecSnapshots[1]->m_vecEntries[0]->m_ulDeviceId, a->m_ulDeviceId);

    // Deleting the selected last one moves the selection.
    core().m_ulSelectedSnapshot = 2;
    core().vDeleteSnapshot();
    EXPECT_EQ(core().m_ulSelectedSnapshot, 1u);
    m_cPlatform.vClearMessages();
    core().m_ulSelectedSnapshot = 0;
    core().vDeleteSnapshot();
    core().vDeleteSnapshot();
    EXPECT_TRUE(core().m_vecSnapshots.empty());
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_REDRAW_TOOLBAR), 1u);

    // Recall offline applies without asking; an entry of a deleted device is skipped.
    core().vStoreNewSnapshot();
    core().m_vecSnapshots[0]->m_vecEntries.push_back(new CDeviceSettingsBlob());
    core().m_vecSnapshots[0]->m_vecEntries.back()->m_ulDeviceId = 999;
    core().m_ulSelectedSnapshot = 0;
    EXPECT_TRUE(core().bConfirmSnapshotRecall());
    core().vApplySnapshot();
    EXPECT_TRUE(m_cPlatform.vecAlerts().empty());
}

// ---- Nothing a device reports or a file holds can make a system that does not open again -------------

namespace
{

// A wall-remote gain page (method 135) with one entry: a channel gain (kind 0) or a cross-point (1).
Bytes vecGainPage(const uint8_t* pchMAC, int32_t lKind, int32_t lChannel, int32_t lInput, int32_t lGain)
{
    CBytes b;
    b.i32(0).i32(2).raw(std::string(72, '\0')).i32(1);
    b.raw(Bytes(pchMAC, pchMAC + 6)).i32(0).i32(lKind).i32(lChannel).i32(lInput).i32(0);
    return b.i32(lGain).i32(0).v();
}

} // namespace

TEST_F(SystemFile, RandomEditsAndReportsAlwaysSaveAndReopenAsTheyWere)
{
    auto* a = static_cast<CK37Device*>(pcAddDevice(K37_MODEL, "Front Fill"));
    auto* b = static_cast<CK37Device*>(pcAddDevice(K37_MODEL, "Delay Tower"));
    const uint8_t ucMAC[6] = {0, 0x1c, 0x22, 0x33, 0x44, 0x55};
    std::memcpy(b->m_ucMAC, ucMAC, 6);
    std::vector<CK37Device*> vecDevices = {a, b};

    // Edits a user can make, each within its range; a limiter threshold up to its reference.
    const struct
    {
        int32_t lObject;
        int32_t lMethod;
        bool bOutputs;
        int32_t lBands;
        int64_t llLow;
        int64_t llHigh;
        uint32_t ulKind;
    } edits[] = {
        {K37_OBJ_GAIN, 0, false, 0, -10000, 1500, PVT_LEVEL},
        {K37_OBJ_DELAY, 0, false, 0, 0, DELAY_MAX_US, PVT_TIME},
        {K37_OBJ_LIMITER, CLimiterObj::ATTACK, true, 0, 100, 100000, PVT_TIME},
        {K37_OBJ_LIMITER, CLimiterObj::THRESHOLD, true, 0, -3000, INT32_MAX, PVT_LEVEL},
        {K37_OBJ_FILTER, CFilterObj::BYPASS, false, 6, 0, 1, PVT_ONOFF},
        {K37_OBJ_DYN_EQ, CDEQObj::GAIN, false, 2, 600, 1800, PVT_LEVEL},
        {K37_OBJ_DYN_EQ, CDEQObj::RATIO, false, 2, 2, 16, PVT_PLAIN},
    };
    for (uint32_t ulSeed = 1; ulSeed <= 4; ++ulSeed)
    {
        SCOPED_TRACE("seed " + std::to_string(ulSeed));
        std::mt19937 rng(ulSeed);
        const auto llPick = [&rng](int64_t llLow, int64_t llHigh)
        { return std::uniform_int_distribution<int64_t>(llLow, llHigh)(rng); };
        for (int nStep = 0; nStep < 150; ++nStep)
        {
            CK37Device* d = vecDevices[size_t(llPick(0, 1))];
            if (llPick(0, 2) == 0)
            {
                // A report with any gain word at all, near the range or anywhere.
                const int32_t lGain =
                    llPick(0, 1) ? int32_t(llPick(-10100, 1600)) : int32_t(llPick(INT32_MIN, INT32_MAX));
                const Bytes page = vecGainPage(d->m_ucMAC, int32_t(llPick(0, 1)), int32_t(llPick(0, 11)),
                                               int32_t(llPick(0, 3)), lGain);
                d->vHandleDeviceMessage(135, uint32_t(page.size()), page.data());
                continue;
            }
            const auto& e = edits[size_t(llPick(0, int64_t(std::size(edits)) - 1))];
            const int32_t lChannel = e.bOutputs ? int32_t(llPick(4, 11)) : int32_t(llPick(0, 11));
            const int32_t lBand = e.lBands ? int32_t(llPick(0, e.lBands - 1)) : 0;
            int64_t llHigh = e.llHigh;
            if (e.lObject == K37_OBJ_LIMITER && e.lMethod == CLimiterObj::THRESHOLD)
                llHigh = d->m_cCurrentSettings.m_cLimiter[lChannel - 4].m_lThresholdOffset;
            CParamValue v(ParamRef{d->m_ulDeviceId, lChannel, e.lObject, e.lMethod, lBand, 0});
            v.ulValueType = e.ulKind;
            if (e.ulKind == PVT_LEVEL)
                v.lValue = int32_t(llPick(e.llLow, llHigh));
            else
                v.ulValue = uint32_t(llPick(e.llLow, llHigh));
            core().ulExecuteCommand(v, nullptr, nullptr, CExecuteFlags{.bLinks = true});
        }
        core().vStoreNewSnapshot();

        const Bytes before = vecSnapshotOfSystem();
        const size_t nAlerts = m_cPlatform.vecAlerts().size();
        ASSERT_TRUE(core().bSaveSystemFile(strPath("random.qvl")));
        core().vResetSystem(false);
        ASSERT_TRUE(core().bOpenSystemFile(strPath("random.qvl")));
        EXPECT_EQ(m_cPlatform.vecAlerts().size(), nAlerts);
        EXPECT_EQ(vecSnapshotOfSystem(), before);
        a = static_cast<CK37Device*>(core().m_vecDevices.at(0));
        b = static_cast<CK37Device*>(core().m_vecDevices.at(1));
        std::memcpy(b->m_ucMAC, ucMAC, 6);
        vecDevices[0] = a;
        vecDevices[1] = b;
    }
}

TEST_F(SystemFile, ARefusedSaveTellsTheUserWithoutHoldingTheCoreLock)
{
    // The comms thread serves every unit's link under the core's lock: held while the box waits for
    // the user, the links would stall and the units be taken for lost.
    class CLockProbe : public CHeadlessPlatformServices
    {
    public:
        explicit CLockProbe(CCore& core) : m_rcCore(core) {}
        int32_t nShowAlert(const std::string& title, const std::string& text,
                           const std::vector<std::string>& buttons) override
        {
            bool bFree = false;
            std::thread(
                [&]
                {
                    bFree = m_rcCore.m_cMutex.try_lock();
                    if (bFree)
                        m_rcCore.m_cMutex.unlock();
                })
                .join();
            m_vecFree.push_back(bFree);
            return CHeadlessPlatformServices::nShowAlert(title, text, buttons);
        }
        CCore& m_rcCore;
        std::vector<bool> m_vecFree;
    };
    class CFailingDevice : public CTestFamilyDevice
    {
    public:
        using CTestFamilyDevice::CTestFamilyDevice;
        void vSerialize(CXPArchive& ar) override
        {
            CDevice::vSerialize(ar);
            ar.vSetFailed();
        }
    };
    auto* a = static_cast<CK37Device*>(pcAddDevice(K37_MODEL, "Front Fill"));
    auto* pFailing = new CFailingDevice(&core(), K37_MODEL, 77, CXPString("Broken"), DEVICE_FAMILY_K37);
    const struct
    {
        const char* pchName;
        std::function<void()> fnSpoil;
        std::function<void()> fnMend;
    } rows[] = {
        {"settings out of range", [&] { a->m_cCurrentSettings.m_cChannelGain[2].m_lGain = INT32_MAX; },
         [&] { a->m_cCurrentSettings.m_cChannelGain[2].m_lGain = 0; }},
        {"a record the archive refuses", [&] { core().vAddDevice(pFailing, 0, false); },
         [&] { core().vDeleteDevice(77, false); }},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.pchName);
        row.fnSpoil();
        CLockProbe cProbe(core());
        EXPECT_FALSE(core().bSaveSystemFile(strPath("show.qvl")));
        EXPECT_EQ(cProbe.m_vecFree, std::vector<bool>{true});
        row.fnMend();
    }
    delete pFailing;
}

TEST_F(SystemFile, ASaveNeverWritesWhatTheReaderWouldRefuseAndTheRefusalNamesTheDevice)
{
    auto* a = static_cast<CK37Device*>(pcAddDevice(K37_MODEL, "Front Fill"));
    ASSERT_TRUE(core().bSaveSystemFile(strPath("show.qvl")));
    const Bytes old = vecReadFile(m_cDir / "show.qvl");

    // Whatever put it there, a value the reader refuses keeps the file as it was and says whose it is.
    a->m_cCurrentSettings.m_cChannelGain[2].m_lGain = INT32_MAX;
    const size_t nAlerts = m_cPlatform.vecAlerts().size();
    EXPECT_FALSE(core().bSaveSystemFile(strPath("show.qvl")));
    ASSERT_EQ(m_cPlatform.vecAlerts().size(), nAlerts + 1);
    const std::string strSave = m_cPlatform.vecAlerts().back().strText;
    EXPECT_EQ(strSave.rfind("Error Saving System File\n", 0), 0u);
    EXPECT_NE(strSave.find("\"Front Fill\""), std::string::npos);
    EXPECT_NE(strSave.find("Error Loading K37 Device Current Settings."), std::string::npos);
    EXPECT_EQ(vecReadFile(m_cDir / "show.qvl"), old);

    // Such a file written some other way: the reader's refusal keeps its text and names the device.
    a->m_strName = CXPString("Balcony Left");
    const Bytes bad = vecSnapshotOfSystem();
    a->m_cCurrentSettings.m_cChannelGain[2].m_lGain = 0;
    vExpectRefusedAndUnchanged(bad, "invalid gain");
    EXPECT_EQ(
        m_cPlatform.vecAlerts().back().strText,
        "Error Opening System File\nError Loading K37 Device Current Settings. \nDevice: \"Balcony Left\" "
        "(id " +
            std::to_string(a->m_ulDeviceId) + ").\nThe open system has not been changed.");
}

TEST_F(SystemFile, DamagedSnapshotImagesAreDroppedOnOpenAndNeverRecalled)
{
    auto* a = static_cast<CK37Device*>(pcAddDevice(K37_MODEL, "Front Fill"));
    CGainObj& cGain = a->m_cCurrentSettings.m_cChannelGain[1];
    core().vStoreNewSnapshot(); // 1: gain 0
    cGain.m_lGain = 5000;
    core().vStoreNewSnapshot(); // 2: a gain no device holds
    cGain.m_lGain = -600;
    core().vStoreNewSnapshot(); // 3: gain -6 dB
    core().vStoreNewSnapshot(); // 4: cut short below
    CDeviceSettingsBlob& cCut = *core().m_vecSnapshots[3]->m_vecEntries.at(0);
    cCut.m_lLength = 300;

    // A recall checks every image before anything changes or is queued.
    for (uint32_t ulBad : {1u, 3u})
    {
        core().m_ulSelectedSnapshot = ulBad;
        const size_t nAlerts = m_cPlatform.vecAlerts().size();
        core().vApplySnapshot();
        ASSERT_EQ(m_cPlatform.vecAlerts().size(), nAlerts + 1);
        EXPECT_EQ(m_cPlatform.vecAlerts().back().strText,
                  "Snapshot \"Snapshot " + std::to_string(ulBad + 1) +
                      "\" was not recalled: its settings for \"Front Fill\" are damaged or out of range. No "
                      "device has been changed.");
        EXPECT_EQ(cGain.m_lGain, -600);
    }
    core().m_ulSelectedSnapshot = 0;
    core().vApplySnapshot();
    EXPECT_EQ(a->m_cCurrentSettings.m_cChannelGain[1].m_lGain, 0);

    // Opening: the damaged snapshots are left out with one message, the rest of the file opens.
    ASSERT_TRUE(core().bSaveSystemFile(strPath("snap.qvl")));
    core().vResetSystem(false);
    const size_t nAlerts = m_cPlatform.vecAlerts().size();
    ASSERT_TRUE(core().bOpenSystemFile(strPath("snap.qvl")));
    ASSERT_EQ(m_cPlatform.vecAlerts().size(), nAlerts + 1);
    EXPECT_EQ(
        m_cPlatform.vecAlerts().back().strText,
        "Damaged snapshots were left out; the rest of the file has been opened:\n\"Snapshot 2\" (settings "
        "of \"Front Fill\")\n\"Snapshot 4\" (settings of \"Front Fill\")");
    ASSERT_EQ(core().m_vecSnapshots.size(), 2u);
    EXPECT_EQ(core().m_vecSnapshots[0]->m_strName, "Snapshot 1");
    EXPECT_EQ(core().m_vecSnapshots[1]->m_strName, "Snapshot 3");
    EXPECT_TRUE(core().bIsModified()); // the open system is not the file
    core().m_ulSelectedSnapshot = 1;
    core().vApplySnapshot();
    EXPECT_EQ(
        static_cast<CK37Device*>(core().m_vecDevices.at(0))->m_cCurrentSettings.m_cChannelGain[1].m_lGain,
        -600);
}

TEST_F(SystemFile, AFolderOrAPipeInPlaceOfTheFileFailsAtOnceWithItsReason)
{
    vBuildInstallation();
    std::filesystem::create_directory(m_cDir / "folder.qvl");
    ASSERT_EQ(mkfifo((m_cDir / "pipe.qvl").c_str(), 0600), 0);
    const std::vector<CDevice*> vecDevices = core().m_vecDevices;
    const std::pair<const char*, const char*> cases[] = {{"folder.qvl", "it is a folder, not a file"},
                                                         {"pipe.qvl", "it is a named pipe, not a file"}};
    for (const auto& [pchName, pchWhy] : cases)
    {
        SCOPED_TRACE(pchName);
        size_t nAlerts = m_cPlatform.vecAlerts().size();
        EXPECT_FALSE(core().bOpenSystemFile(strPath(pchName)));
        ASSERT_EQ(m_cPlatform.vecAlerts().size(), nAlerts + 1);
        EXPECT_EQ(m_cPlatform.vecAlerts().back().strText,
                  std::string("Error Opening System File\nThe file could not be read (") + pchWhy +
                      "): " + (m_cDir / pchName).string() + ". The open system has not been changed.");
        EXPECT_EQ(core().m_vecDevices, vecDevices);
        nAlerts = m_cPlatform.vecAlerts().size();
        EXPECT_FALSE(core().bSaveSystemFile(strPath(pchName)));
        EXPECT_EQ(m_cPlatform.vecAlerts().size(), nAlerts + 1);
    }
    EXPECT_TRUE(std::filesystem::is_directory(m_cDir / "folder.qvl"));
    EXPECT_TRUE(std::filesystem::is_fifo(m_cDir / "pipe.qvl"));

    // A file far bigger than any system file is not read at all.
    std::ofstream(m_cDir / "huge.qvl", std::ios::binary).close();
    std::filesystem::resize_file(m_cDir / "huge.qvl", 3ull << 30);
    const size_t nAlerts = m_cPlatform.vecAlerts().size();
    EXPECT_FALSE(core().bOpenSystemFile(strPath("huge.qvl")));
    ASSERT_EQ(m_cPlatform.vecAlerts().size(), nAlerts + 1);
    EXPECT_EQ(
        m_cPlatform.vecAlerts().back().strText,
        "Error Opening System File\nThe file could not be read (it is too big for a system file (3 GB; at "
        "most 256 MB)): " +
            (m_cDir / "huge.qvl").string() + ". The open system has not been changed.");
    EXPECT_EQ(core().m_vecDevices, vecDevices);
}

TEST_F(SystemFile, EveryFileFuzzSeedLeavesASystemThatSavesAndOpensAsItWas)
{
    // The seeds of the K37 file fuzzer (first byte: the loader, bit 7 a firmware version), each
    // loaded into the device of a system, which is then saved and opened again.
    auto* pcDevice = static_cast<CK37Device*>(pcAddDevice(K37_MODEL, "Files"));
    size_t nFiles = 0;
    for (const auto& e : std::filesystem::directory_iterator(VANTOR_FUZZ_CORPUS_DIR "/fuzz_k37_files"))
    {
        std::ifstream f(e.path(), std::ios::binary);
        const std::vector<uint8_t> vecSeed{std::istreambuf_iterator<char>(f), {}};
        if (vecSeed.empty())
            continue;
        SCOPED_TRACE(e.path().filename().string());
        ++nFiles;
        {
            std::ofstream out(m_cDir / "seed", std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(vecSeed.data() + 1), std::streamsize(vecSeed.size() - 1));
        }
        pcDevice->m_sDeviceInfo.m_ulFirmwareVersion = (vecSeed[0] & 0x80) ? 600000 : 0;
        const uint32_t ulKind = vecSeed[0] & 0x0F;
        if (ulKind == 0)
            pcDevice->bLoadLibraryFile(strPath("seed"));
        else if (ulKind == 1)
            pcDevice->vLoadPresetFile(strPath("seed"));
        else if (ulKind == 2)
            pcDevice->vLoadLockedPresetFile(strPath("seed"));
        else
            pcDevice->vLoadOutputChannelFile(4 + (ulKind - 3) % 8, strPath("seed"));
        pcDevice->vClearQueue();

        const std::vector<uint8_t> vecSaved = vecStoredBytes(*pcDevice);
        ASSERT_TRUE(core().bSaveSystemFile(strPath("seed.qvl")));
        CCore cOpened;
        ASSERT_TRUE(cOpened.bOpenSystemFile(strPath("seed.qvl")));
        ASSERT_EQ(cOpened.m_vecDevices.size(), 1u);
        EXPECT_EQ(vecStoredBytes(*cOpened.m_vecDevices[0]), vecSaved);
    }
    EXPECT_GE(nFiles, 8u);
}
