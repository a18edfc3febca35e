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
#include "support/TestFamilyDevice.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>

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

TEST_F(SystemFileBytes, PeerOfAVersionFiveFileJoinsTheConnectionsRack)
{
    CBytes b = cHeader();
    b.i32(5);
    cFileProperties(b, 3);
    b.i32(2);
    cBaseDevice(b, K37_MODEL, 1, "Device 1");
    cBaseDevice(b, DEVICE_MODEL_PEER, 2, "Tarn 1");
    b.i32(0).i32(1).i32(1).i32(1).str("Main Rack").u8(0).u8(0).i32(1).i32(1).i32(0);
    cEmptyRemoteFile(b, kRemoteGUID);
    vWriteFile(m_cDir / "peer.qvl", b.v());
    ASSERT_TRUE(core().bOpenSystemFile(strPath("peer.qvl")));
    ASSERT_EQ(core().m_vecPeers.size(), 1u);
    EXPECT_EQ(core().m_vecPeers[0], core().m_vecDevices[1]);
    auto* pConnections = reinterpret_cast<CRack*>(core().m_pConnectionsRack);
    EXPECT_EQ(pConnections->m_strName, "Connections");
    EXPECT_EQ(pConnections->m_vecDevices, std::vector<CDevice*>{core().m_vecDevices[1]});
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
    EXPECT_EQ(m_cPlatform.vecAlerts().back().strText, "Error opening file, aborting");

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

    // A folder the program may not write into (root ignores permissions: an immutable folder then).
    const std::filesystem::path cLocked = m_cDir / "locked";
    std::filesystem::create_directory(cLocked);
    vWriteFile(cLocked / "show.qvl", old);
    bool bLocked = false;
    int fd = -1;
    if (geteuid() != 0)
    {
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
