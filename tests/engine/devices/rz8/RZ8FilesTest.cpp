// The RZ8 device's files: the library, settings and locked preset files (framing and records against
// hand-written bytes, refusals of damaged files that change nothing, groups and links of other
// devices), FIR coefficient text, the display flash file checks, the resets and the file commands.

#include "RZ8ReplyTestSupport.h"

#include "devices/rz8/RZ8Family.h"
#include "devices/rz8/RZ8UIServices.h"
#include "model/ModelObjectFactory.h"
#include "support/ScopedDeviceFamily.h"
#include "support/StoredBytes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace rz8reply;

namespace
{

// The addresses differ in the last byte alone, so a comparison has to cover all six bytes to tell
// them apart. The first becomes the address of the device under test, the other two belong to
// devices it does not know.
const uint8_t kFilesOwnMac[6] = {0x00, 0x1D, 0xC1, 0x60, 0x01, 0x11};
const uint8_t kFilesMacA[6] = {0x00, 0x1D, 0xC1, 0x60, 0x01, 0x22};
const uint8_t kFilesMacB[6] = {0x00, 0x1D, 0xC1, 0x60, 0x01, 0x33};

// Answers the device's questions to its user interface without a window: no panel is built and the
// progress calls report false. A test steers the two remaining answers, the Shift key and the
// password dialog, through the public fields before it starts the operation that asks.
class CRZ8FilesUI : public IRZ8UIServices
{
public:
    IDevicePanel* pcCreateControlPanel(CDevice&, CCore*) override { return nullptr; }
    bool bSetProgressDialogValue(CDevice&, int32_t) override { return false; }
    bool bIsFirmwareLoadDialogOpen(CDevice&) override { return false; }
    bool bSetFirmwareLoadProgress(CDevice&, int32_t) override { return false; }
    bool bIsShiftKeyDown() override { return m_bShift; }
    bool bRunPasswordDialog(CDevice&, std::string& strPassword) override
    {
        // The text is handed over before the result is looked at, so with m_bPasswordOK false the
        // caller receives both a password and a refusal.
        strPassword = m_strPassword;
        return m_bPasswordOK;
    }
    bool m_bShift = false;
    std::string m_strPassword;
    bool m_bPasswordOK = true;
};

// One RZ8 device inside a headless core. The tests call the device's file methods directly and
// then look at three things: the device's own fields, the alerts the platform recorded and the
// messages waiting in the send queue.
class RZ8Files : public ::testing::Test
{
protected:
    // The object factory and the device family are registered in the initialiser list, because the
    // body already creates a device and needs both. The earlier factory and UI services are
    // remembered so that the destructor can put them back for the tests that follow.
    RZ8Files()
        : m_pcPreviousObjects(pcSetCoreObjectFactory(&m_cObjects)),
          m_cFamily(DEVICE_FAMILY_RZ8, &pcCreateRZ8Device)
    {
        m_pcPreviousUI = pcSetRZ8UIServices(&m_cUI);
        m_pcCore = std::make_unique<CCore>();
        CDevice* p = m_pcCore->pcCreateDeviceOfModel(600, 0, std::string(), std::string());
        m_pcDevice = dynamic_cast<CRZ8Device*>(p);
        // The address is set before the device joins the core. The group tests compare against it,
        // as a load writes this address into the groups it makes the device's own.
        std::memcpy(p->m_ucMAC, kFilesOwnMac, 6);
        m_pcCore->vAddDevice(p, 0, false);
    }
    // The core goes first, and its device with it, while the UI services and the object factory
    // they were created under are still installed. Restoring those pointers before the reset would
    // leave the device to be destroyed under another test's services.
    ~RZ8Files() override
    {
        m_pcCore.reset();
        pcSetRZ8UIServices(m_pcPreviousUI);
        pcSetCoreObjectFactory(m_pcPreviousObjects);
    }

    CRZ8Device& dev() { return *m_pcDevice; }
    std::wstring strPath(const std::string& strName) const
    {
        return (m_cPlatform.cGetRoot() / strName).wstring();
    }
    // A file that cannot be opened gives an empty vector, not an error. Tests that go on to slice
    // the bytes therefore assert a minimum size first.
    static Bytes vecRead(const std::wstring& strPath)
    {
        std::ifstream f(std::filesystem::path(strPath), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(f), {});
    }
    // Truncation matters because tests write the same name repeatedly: a shorter file would
    // otherwise keep the tail of the longer one before it. The stream closes on return, so the
    // bytes are on disk before the loader opens the path.
    static void vWrite(const std::wstring& strPath, const Bytes& v)
    {
        std::ofstream f(std::filesystem::path(strPath), std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(v.data()), std::streamsize(v.size()));
    }
    // The list grows over the whole test unless the platform's messages are cleared, so callers
    // either look at its last entry or compare its size with a count taken earlier.
    std::vector<std::string> vecAlertTexts() const
    {
        std::vector<std::string> v;
        for (const CRecordedAlert& a : m_cPlatform.vecAlerts())
            v.push_back(a.strText);
        return v;
    }
    // Marks preset p as stored and returns its settings image. p counts from 0, while image 0
    // holds the current settings, so preset p lives in image p + 1: cUsePreset(9, ...) sets flag
    // 9, names the preset "Show 10" and returns image 10. The image's contents are left as they
    // are, so a second call for the same preset keeps its settings.
    CRZ8SettingsImage& cUsePreset(uint32_t p, uint32_t ulStoreFlags)
    {
        dev().m_ucPresetInUse[p] = 1;
        dev().m_sPresetInfo[p].ulStoreFlags = ulStoreFlags;
        dev().m_sPresetInfo[p].vSetName("Show " + std::to_string(p + 1));
        return *dev().pcGetImage(p + 1);
    }
    // Identifies a member by device id and by address together, as the two can disagree: two
    // members with the same id and different addresses count as two devices when a file is loaded.
    static CRZ8GroupMember cMember(int32_t lId, const uint8_t* ucMAC, int32_t lKey)
    {
        CRZ8GroupMember m;
        m.ulDeviceId = lId;
        std::memcpy(m.ucMAC.data(), ucMAC, 6);
        m.ulMember = lKey;
        return m;
    }
    // Overwrites every byte of the identifier with uc, whatever the constructor put there. Two
    // calls with the same value therefore give equal identifiers, and a test can tell a kept one
    // from a newly made one.
    static CGUID cGuidOf(uint8_t uc)
    {
        CGUID c(1);
        c.m_UUID.fill(uc);
        return c;
    }

    // The order of these members is a rule. Members are initialised in this order and the
    // constructor passes the address of m_cObjects on while it initialises m_pcPreviousObjects, so
    // the factory has to stand above that pointer. The platform stands first and so outlives
    // everything that may still call it.
    CHeadlessPlatformServices m_cPlatform;
    CModelObjectFactory m_cObjects;
    ICoreObjectFactory* m_pcPreviousObjects;
    CScopedDeviceFamily m_cFamily;
    CRZ8FilesUI m_cUI;
    IRZ8UIServices* m_pcPreviousUI = nullptr;
    std::unique_ptr<CCore> m_pcCore;
    // The core holds the device once it has been added. This is a second, plain pointer to it that
    // the fixture never deletes and that ends with the core.
    CRZ8Device* m_pcDevice = nullptr;
};

// The preset information record's archive form, written out field by field.
Bytes vecPresetInfoBytes(const std::string& strName, uint32_t ulRecall, int32_t lMemVersion,
                         uint8_t ucGroupInUse0, uint32_t ulStore)
{
    // The record is 424 bytes long and begins with its own version word, 1. The group flags take
    // 20 bytes, one given by the caller and 19 zero. The module order is fixed at 0 to 7, so a
    // test comparing a saved file with these bytes needs a device whose order is the same.
    Bytes v;
    vI32(v, 1);
    vText(v, strName, 64);
    vU32(v, ulRecall);
    vI32(v, lMemVersion);
    for (int k = 0; k < 8; ++k) // module order
        vU8(v, uint8_t(k));
    vZeros(v, 32); // the four exclusion masks of 8 bytes
    vZeros(v, 12); // failover, network name and routing exclusions
    vU8(v, ucGroupInUse0);
    vZeros(v, 19);
    vZeros(v, 16);  // links in use
    vZeros(v, 256); // notes
    vU32(v, ulStore);
    return v;
}

// A locked preset file: its framing, the password "secret" as Base64 text, the preset information
// record and the channel set.
Bytes vecLockedPresetFile(const Bytes& vecInfo, CRZ8ChannelSet& cSet)
{
    // The channel set is written by the device's own code, unlike the hand-written words around
    // it, as its length depends on which bands and coefficients are in use. The first 16 bytes of
    // the result are four words, the password text ends at byte 24 and the preset record starts
    // there; the password test cuts the file at these offsets.
    CXPArchive ar;
    cSet.vStore(ar);
    int32_t lLength = 0;
    // The archive hands out a copy that the caller has to free, which the unique_ptr does, and
    // reports its length through lLength. Its first four bytes are an archive header, which the
    // file already has at its start.
    std::unique_ptr<uint8_t[]> pchSet(ar.pchCopyStreamData(lLength));
    Bytes v;
    vI32(v, 2); // archive header
    vI32(v, 1); // file version
    vI32(v, 1); // text record: version, length, "secret" in Base64
    vI32(v, 8);
    vText(v, "c2VjcmV0", 8);
    v.insert(v.end(), vecInfo.begin(), vecInfo.end());
    v.insert(v.end(), pchSet.get() + 4, pchSet.get() + lLength); // the set without its archive header
    return v;
}

} // namespace

// ---- Library file --------------------------------------------------------------------------------------

TEST_F(RZ8Files, LibraryFileFramingAndPresetRecordAreTheTablesBytes)
{
    // A preset in the middle of the list is used so that both the position of its flag and the
    // absence of the presets before it show up in the bytes.
    CRZ8SettingsImage& p = cUsePreset(3, 0x1FF);
    RZ8PresetInfo& r = dev().m_sPresetInfo[3];
    r.vSetName("Hall");
    r.ulRecallFlags = 0x12;
    r.ulMemVersion = 7;
    for (uint8_t k = 0; k < 8; ++k)
        r.ucModuleOrder[k] = k;
    // The last of the 16 names is set, so the 15 empty ones before it prove that each name takes
    // its full 64 bytes.
    std::strcpy(p.m_aszDanteInputNames[15].data(), "Net 16");
    ASSERT_TRUE(dev().bSaveLibraryFile(strPath("a.RZ8lib")));

    const Bytes v = vecRead(strPath("a.RZ8lib"));
    Bytes head;
    vI32(head, 2); // archive header
    vI32(head, 2); // file version
    // One flag byte for each of the 64 presets. The record of preset 3 comes directly after them:
    // the unused presets 0 to 2 leave a zero flag and nothing else. The compared head is thus 8 +
    // 64 + 424 = 496 bytes.
    Bytes used(64, 0);
    used[3] = 1;
    head.insert(head.end(), used.begin(), used.end());
    const Bytes info = vecPresetInfoBytes("Hall", 0x12, 7, 0, 0x1FF);
    head.insert(head.end(), info.begin(), info.end());
    // Asserted, not expected, because the slices below would step outside the vector if the file
    // were shorter than the head plus the names.
    ASSERT_GT(v.size(), head.size() + 1024);
    EXPECT_EQ(Bytes(v.begin(), v.begin() + long(head.size())), head);
    // The network input names end the block: 16 names of 64 bytes.
    Bytes names;
    vZeros(names, 15 * 64);
    vText(names, "Net 16", 64);
    EXPECT_EQ(Bytes(v.end() - 1024, v.end()), names);
}

// Presets 0 and 9 are saved, then the device is changed in two ways a load has to undo: a saved
// value is altered and a preset is added that the file does not hold. The second shows that a load
// replaces the whole set and does not merge into it.
TEST_F(RZ8Files, LibraryRoundTripReplacesEveryPresetAndCountsWhatItQueues)
{
    CRZ8SettingsImage& p = cUsePreset(0, 0x1FF);
    p.m_cChannels.m_acInputs[2].m_cGain.m_lGain = -1234;
    cUsePreset(9, 0x003);
    ASSERT_TRUE(dev().bSaveLibraryFile(strPath("b.RZ8lib")));

    // Another preset stored since, and the saved ones changed.
    cUsePreset(20, 0x001);
    // Without this change the gain would read -1234 after the load even if the load had written
    // nothing.
    p.m_cChannels.m_acInputs[2].m_cGain.m_lGain = 0;
    ASSERT_TRUE(dev().bLoadLibraryFile(strPath("b.RZ8lib")));
    EXPECT_TRUE(dev().bIsPresetUsed(0));
    EXPECT_TRUE(dev().bIsPresetUsed(9));
    EXPECT_FALSE(dev().bIsPresetUsed(20));
    EXPECT_EQ(dev().pcGetImage(1)->m_cChannels.m_acInputs[2].m_cGain.m_lGain, -1234);
    EXPECT_EQ(dev().m_sPresetInfo[9].strGetName(), "Show 10");

    // The transfer's total is what was queued, so that its progress reaches 100 per cent.
    uint32_t ulCounted = 0;
    // Counts queued messages addressed to the device as a whole (channel -1) whose method is in
    // the list. The listed methods differ from each other, so the inner loop adds at most one per
    // message, while a method queued several times counts each time.
    for (const CRZ8Queued& q : vecRZ8Queued(dev()))
        for (int32_t m : {116, 125, 178, 180, 182, 184, 186, 198, 202, 222, 225, 227, 228, 230})
            ulCounted += q.lChannel == -1 && q.lMethod == m ? 1 : 0;
    // Rules out an empty queue, with which the comparison below would hold as 0 against 0.
    EXPECT_GT(ulCounted, 0u);
    EXPECT_EQ(dev().m_ulNetSectionsExpected, ulCounted);
    // Nothing has answered yet. The received count has to start at 0, or the progress would reach
    // its end before the last message was answered.
    EXPECT_EQ(dev().m_ulNetSectionsReceived, 0u);
}

// The file holds preset 1 with a gain of -500, the device afterwards -700 and a stored preset 5. A
// load that applied even part of a damaged file would show itself by the gain returning to -500,
// by preset 5 vanishing or by a message in the queue.
TEST_F(RZ8Files, DamagedLibraryFilesAreRefusedAndChangeNothing)
{
    cUsePreset(1, 0x1FF).m_cChannels.m_acInputs[0].m_cGain.m_lGain = -500;
    ASSERT_TRUE(dev().bSaveLibraryFile(strPath("good.RZ8lib")));
    const Bytes good = vecRead(strPath("good.RZ8lib"));
    cUsePreset(1, 0x1FF).m_cChannels.m_acInputs[0].m_cGain.m_lGain = -700;
    cUsePreset(5, 0x001);

    // Byte 72: two header words and 64 flags come before it. The file's single stored preset has
    // its record here, starting with the version word that one of the cases alters.
    constexpr size_t nInfo = 8 + 64; // the first preset record
    struct Case
    {
        const char* pszName;
        std::function<Bytes(Bytes)> fnDamage;
        const char* pszMessage;
    };
    // Each case damages a fresh copy of the good file, so the damages do not add up. Offset 0 is
    // the archive header, offset 4 the file version and offset 8 the first preset flag.
    const Case aCases[] = {
        {"cut in the used flags", [](Bytes v) { return Bytes(v.begin(), v.begin() + 30); },
         "Load Failed - Library file corrupt"},
        {"cut in the preset", [](Bytes v) { return Bytes(v.begin(), v.begin() + long(v.size() / 2)); },
         "Load Failed - Library file corrupt"},
        {"one byte missing", [](Bytes v) { return Bytes(v.begin(), v.end() - 1); },
         "Load Failed - Library file corrupt"},
        {"a byte past the end",
         [](Bytes v)
         {
             // Everything up to this byte is a good file, so the refusal shows that the loader
             // also checks that the data ends where the file does.
             v.push_back(0);
             return v;
         },
         "Load Failed - Library file corrupt"},
        {"preset record of version 2",
         [](Bytes v)
         {
             vPutAt(v, nInfo, 2);
             return v;
         },
         "Load Failed - Library file corrupt"},
        {"flag 2 for a stored preset",
         [](Bytes v)
         {
             // Preset 1 is the one stored in this file. Its flag goes from 1 to 2, and the loader
             // has to refuse that value where a test for non-zero would take it as used.
             v[8 + 1] = 2;
             return v;
         },
         "Load Failed - Library file corrupt"},
        {"no stored preset",
         [](Bytes v)
         {
             // Well formed, with both headers and 64 clear flags, but with nothing to load. It has
             // a message of its own because the file is empty, not corrupt.
             Bytes w(v.begin(), v.begin() + 8);
             vZeros(w, 64);
             return w;
         },
         "Load Failed - Library file contains no presets"},
        // Said, with the file and its version, not only printed.
        {"file version 3",
         [](Bytes v)
         {
             vPutAt(v, 4, 3);
             return v;
         },
         "Load Failed - Unrecognised file version\n@: an RZ8 library file of version 3"},
        {"archive header 1",
         [](Bytes v)
         {
             vPutAt(v, 0, 1);
             return v;
         },
         "Load Failed - Library file corrupt"},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        // Taken before each load so that the assertion below can require exactly one alert for a
        // refusal: neither silence nor a second message.
        const size_t nAlerts = m_cPlatform.vecAlerts().size();
        vWrite(strPath("bad.RZ8lib"), c.fnDamage(good));
        EXPECT_FALSE(dev().bLoadLibraryFile(strPath("bad.RZ8lib")));
        const std::vector<std::string> vecTexts = vecAlertTexts();
        ASSERT_EQ(vecTexts.size(), nAlerts + 1);
        // "@" stands for the file's path.
        std::string strExpected = c.pszMessage;
        // Just one of the messages contains the mark. The path is known at run time, so it is put
        // in here and not in the table.
        if (const size_t nAt = strExpected.find('@'); nAt != std::string::npos)
            strExpected.replace(nAt, 1, sWideToUTF8(strPath("bad.RZ8lib")));
        EXPECT_EQ(vecTexts.back(), strExpected);
        EXPECT_TRUE(dev().bIsPresetUsed(5));
        EXPECT_EQ(dev().pcGetImage(2)->m_cChannels.m_acInputs[0].m_cGain.m_lGain, -700);
        // A refused file must not reach the unit either. A queued message would leave the unit
        // with settings the device object does not have.
        EXPECT_TRUE(vecRZ8Queued(dev()).empty());
    }
}

TEST_F(RZ8Files, LibraryPresetChecksFollowTheStoreFlagsAndTheFirmware)
{
    // A used group slot without an identity: corrupt only when the preset stores groups.
    CRZ8SettingsImage& p = cUsePreset(0, 0x1FF);
    // The flag says the slot is in use while the slot itself is reset, a contradiction the save
    // writes out without complaint and the load has to judge.
    dev().m_sPresetInfo[0].ucSystemGroupInUse[4] = 1;
    p.m_acSystemGroups[4].vInit();
    ASSERT_TRUE(dev().bSaveLibraryFile(strPath("g.RZ8lib")));
    EXPECT_FALSE(dev().bLoadLibraryFile(strPath("g.RZ8lib")));
    EXPECT_EQ(vecAlertTexts().back(), "Load Failed - Library file corrupt");
    // Clears bits 7 and 8 of 0x1FF and leaves the rest. The slot is as contradictory as before,
    // yet the file now loads, because the preset no longer claims to store its groups.
    dev().m_sPresetInfo[0].ulStoreFlags = 0x07F;
    ASSERT_TRUE(dev().bSaveLibraryFile(strPath("g.RZ8lib")));
    EXPECT_TRUE(dev().bLoadLibraryFile(strPath("g.RZ8lib")));

    // Locked settings: refused by a unit that reported any firmware version, taken by one that did not.
    p.m_cChannels.m_acOutputs[2].m_cGain.m_ucLockByte = 1;
    // p still refers to the live image of the first preset although a load has run since it was
    // taken: the test counts on loads filling the image in place.
    ASSERT_TRUE(dev().bSaveLibraryFile(strPath("l.RZ8lib")));
    // The same file is loaded twice and just this number differs, so the two results depend on the
    // firmware version alone. The value 0 means that no version has been reported.
    dev().m_cDeviceInfo.m_ulFirmwareVersion = 10300000;
    EXPECT_FALSE(dev().bLoadLibraryFile(strPath("l.RZ8lib")));
    EXPECT_EQ(vecAlertTexts().back(),
              "Cannot load locked settings into this firmware version - update firmware to latest version");
    dev().m_cDeviceInfo.m_ulFirmwareVersion = 0;
    EXPECT_TRUE(dev().bLoadLibraryFile(strPath("l.RZ8lib")));
}

// Three checks of one preset are set against each other: the system file's check, which looks at
// the stored parts, the library check, which looks at the whole preset, and the library load. The
// last two have to agree, or a user could save a file that does not open again without being told.
TEST_F(RZ8Files, TheWarningBeforeALibrarySaveNamesEveryPresetItsLoadRefuses)
{
    // A preset storing its inputs only, with a module delay past its bound in the part it does not
    // store: the system file takes it, the library carries it whole and its load refuses it.
    CRZ8SettingsImage& p = cUsePreset(0, RZ8_PRESET_INPUTS);
    p.m_acModules[0].m_cDelay.m_ulDelay = 2000000;
    EXPECT_TRUE(dev().bValidatePresets(false, true));
    std::string strText;
    EXPECT_FALSE(dev().bValidateLibraryPresets(true, &strText));
    // Presets and modules are numbered from 1 for the user: preset index 0 and module index 0
    // appear as 1 and 1.
    EXPECT_EQ(strText, "Invalid Settings: the file will not be able to be loaded back in.\n"
                       "Error Validating GF73 Preset Module Settings. Preset: 1 Module: 1\n");
    EXPECT_EQ(vecAlertTexts().back(), strText);
    // The warning does not block the save. The file is written as it stands, and the load then
    // refuses it as announced.
    ASSERT_TRUE(dev().bSaveLibraryFile(strPath("w.RZ8lib")));
    EXPECT_FALSE(dev().bLoadLibraryFile(strPath("w.RZ8lib")));

    // Put right, the warning stays silent and the library opens again.
    p.m_acModules[0].m_cDelay.m_ulDelay = 0;
    // Counted before the second check, so that silence can be proved by an unchanged number of
    // alerts.
    const size_t nAlerts = vecAlertTexts().size();
    EXPECT_TRUE(dev().bValidateLibraryPresets(true));
    EXPECT_EQ(vecAlertTexts().size(), nAlerts);
    ASSERT_TRUE(dev().bSaveLibraryFile(strPath("w.RZ8lib")));
    EXPECT_TRUE(dev().bLoadLibraryFile(strPath("w.RZ8lib")));
}

// Three cases in one file: a group across two devices is removed, a group within one other device
// is taken over, and a link across two devices is removed. What a device is gets decided by its
// address, as the link's members share the id 5 and differ in their addresses alone.
TEST_F(RZ8Files, GroupsAndLinksOfOtherDevicesAreRemovedOrMadeThisDevicesOwn)
{
    CRZ8SettingsImage& p = cUsePreset(0, 0x1FF);
    RZ8PresetInfo& r = dev().m_sPresetInfo[0];
    // Slot 2 spans two devices and owns band 10 of output 0; slot 3 is of one other device.
    r.ucSystemGroupInUse[2] = 1;
    p.m_acSystemGroups[2].cGuid = cGuidOf(0x22);
    p.m_acSystemGroups[2].sMember[0] = cMember(5, kFilesMacA, 0);
    p.m_acSystemGroups[2].sMember[1] = cMember(6, kFilesMacB, 1);
    // Band 10 belongs to the group that will be removed and has to become free with it. A band
    // left pointing at an empty slot would be owned by a group that does not exist.
    p.m_cChannels.m_acOutputs[0].m_acBands[10].vSetGroupId(2);
    // The counterpart: band 11 belongs to slot 3, which survives, so its group number has to come
    // through unchanged.
    p.m_cChannels.m_acOutputs[0].m_acBands[11].vSetGroupId(3);
    r.ucSystemGroupInUse[3] = 1;
    p.m_acSystemGroups[3].cGuid = cGuidOf(0x33);
    // Members 0 and 4 carry the same id and address, so the group lies within one device. The gap
    // between them is deliberate: the empty places must not be filled in when the members are
    // rewritten.
    p.m_acSystemGroups[3].sMember[0] = cMember(9, kFilesMacA, 0);
    p.m_acSystemGroups[3].sMember[4] = cMember(9, kFilesMacA, 1);
    // Link 1 spans two devices by MAC.
    r.ucLinkGroupInUse[1] = 1;
    p.m_acLinkGroups[1].cGuid = cGuidOf(0x44);
    p.m_acLinkGroups[1].sMember[0] = cMember(5, kFilesMacA, 0);
    p.m_acLinkGroups[1].sMember[1] = cMember(5, kFilesMacB, 0);
    ASSERT_TRUE(dev().bSaveLibraryFile(strPath("m.RZ8lib")));

    ASSERT_TRUE(dev().bLoadLibraryFile(strPath("m.RZ8lib")));
    // The full list is compared: one notice covers the removed group and the removed link
    // together, and taking over slot 3 is not announced.
    EXPECT_EQ(vecAlertTexts(),
              std::vector<std::string>{
                  "This File Contains Multi-device Group/Link data and that will be removed on load."});
    const CRZ8SettingsImage& q = *dev().pcGetImage(1);
    EXPECT_FALSE(r.bIsSystemGroupInUse(2));
    EXPECT_TRUE(q.m_acSystemGroups[2].cGuid.bIsNil());
    EXPECT_TRUE(q.m_cChannels.m_acOutputs[0].m_acBands[10].bIsFree());
    EXPECT_EQ(q.m_cChannels.m_acOutputs[0].m_acBands[11].lGetGroupId(), 3);
    EXPECT_TRUE(r.bIsSystemGroupInUse(3));
    // The group taken over gets a new identity, neither the file's nor an empty one. With the old
    // one, this device's group and the group on the device it came from would count as the same.
    EXPECT_NE(q.m_acSystemGroups[3].cGuid, cGuidOf(0x33));
    EXPECT_FALSE(q.m_acSystemGroups[3].cGuid.bIsNil());
    for (size_t k : {0u, 4u})
    {
        EXPECT_EQ(q.m_acSystemGroups[3].sMember[k].ulDeviceId, dev().m_ulDeviceId);
        EXPECT_EQ(0, std::memcmp(q.m_acSystemGroups[3].sMember[k].ucMAC.data(), kFilesOwnMac, 6));
    }
    // Only the device id and the address are rewritten. The member's own number, 1, still says
    // which part of the device belongs to the group.
    EXPECT_EQ(q.m_acSystemGroups[3].sMember[4].ulMember, 1);
    // A place that was empty in the file stays empty and does not gain this device's id.
    EXPECT_TRUE(q.m_acSystemGroups[3].sMember[1].bIsEmpty());
    EXPECT_FALSE(r.bIsLinkGroupInUse(1));
}

TEST_F(RZ8Files, VersionOneLibraryKeepsThePresetsNetworkInputNames)
{
    CRZ8SettingsImage& p = cUsePreset(0, 0x001);
    std::strcpy(p.m_aszDanteInputNames[0].data(), "Kept");
    ASSERT_TRUE(dev().bSaveLibraryFile(strPath("v2.RZ8lib")));
    // Version 1 is the same without the names at the end.
    Bytes v = vecRead(strPath("v2.RZ8lib"));
    // Works because one preset is stored: its block ends the file, so cutting 16 * 64 = 1024 bytes
    // removes exactly its names. With two presets the first one's names would remain in the
    // middle.
    vPutAt(v, 4, 1);
    v.resize(v.size() - 16 * 64);
    vWrite(strPath("v1.RZ8lib"), v);
    // Set after the save, so that the result can be told apart from both the name in the newer
    // file and an empty name. The load has to leave this one standing.
    std::strcpy(p.m_aszDanteInputNames[0].data(), "Current");
    ASSERT_TRUE(dev().bLoadLibraryFile(strPath("v1.RZ8lib")));
    EXPECT_STREQ(dev().pcGetImage(1)->m_aszDanteInputNames[0].data(), "Current");
}

// The loaders start from what the device holds (a version 1 file keeps the network input names, the
// locked preset file is checked in the current image): that is read under the comms mutex, as the reply
// handler writes it when the unit stores a preset by itself (the tsan phase reports a race otherwise).
TEST_F(RZ8Files, FileLoadsReadTheDeviceAsTheReplyHandlerLeavesIt)
{
    // The three files are written before the second thread starts, so the race concerns the
    // device's memory and not the files.
    cUsePreset(0, 0x1FF);
    ASSERT_TRUE(dev().bSaveLibraryFile(strPath("race.RZ8lib")));
    ASSERT_TRUE(dev().bSavePresetFile(strPath("race.RZ8pre")));
    vWrite(strPath("race.RZ8lpre"),
           vecLockedPresetFile(vecPresetInfoBytes("Locked", 0, 0, 0, 0), dev().m_cCurrentChannels));
    std::atomic<bool> bStop{false};
    std::thread cComms(
        [&]
        {
            for (int32_t n = 0; !bStop.load(); ++n)
            {
                // Taken anew in every round and released at its end, so that the loads get their
                // turn. The writes below touch both the first preset and the current settings,
                // names and gains, so each of the three loaders meets data that is changing.
                std::lock_guard<std::recursive_mutex> lock(dev().m_cCommsMutex);
                dev().m_sPresetInfo[0].vSetName("Unit " + std::to_string(n % 10));
                dev().pcGetImage(1)->m_cChannels.m_acInputs[0].m_cGain.m_lGain = -(n % 100);
                dev().m_sCurrentPresetInfo.vSetName("Now " + std::to_string(n % 10));
                dev().pcGetImage(0)->m_cChannels.m_acInputs[1].m_cGain.m_lGain = -(n % 100);
            }
        });
    // EXPECT and not ASSERT: an early return would destroy a thread that is still joinable, which
    // ends the whole program. Three rounds give the two threads several chances to overlap.
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(dev().bLoadLibraryFile(strPath("race.RZ8lib")));
        EXPECT_TRUE(dev().bLoadPresetFile(strPath("race.RZ8pre")));
        EXPECT_TRUE(dev().bLoadLockedPresetFileNoPassword(strPath("race.RZ8lpre")));
    }
    // Stopped and joined before the test returns, as the thread uses the device and this local
    // flag.
    bStop = true;
    cComms.join();
}

// ---- Settings file -------------------------------------------------------------------------------------

TEST_F(RZ8Files, SettingsFileRoundTripKeepsTheMemoryVersionAndLeavesNoPresetActive)
{
    dev().m_sCurrentPresetInfo.vSetName("Stage");
    // The file will carry 77. The device has 55 by the time of the load and has to keep 55,
    // although it takes the name and everything else from the file.
    dev().m_sCurrentPresetInfo.ulMemVersion = 77;
    dev().m_cCurrentChannels.m_acOutputs[4].m_cDelay.m_ulDelay = 2500;
    std::strcpy(dev().m_szCurrentDanteInputNames[3].data(), "Desk");
    ASSERT_TRUE(dev().bSavePresetFile(strPath("s.RZ8pre")));
    const Bytes v = vecRead(strPath("s.RZ8pre"));
    Bytes head;
    vI32(head, 2);
    vI32(head, 2);
    const Bytes info = vecPresetInfoBytes("Stage", 0, 77, 0, 0);
    head.insert(head.end(), info.begin(), info.end());
    // Guards the slice below, which reads 8 + 424 = 432 bytes.
    ASSERT_GT(v.size(), head.size());
    EXPECT_EQ(Bytes(v.begin(), v.begin() + long(head.size())), head);

    dev().m_sCurrentPresetInfo.vSetName("Other");
    dev().m_sCurrentPresetInfo.ulMemVersion = 55;
    dev().m_cCurrentChannels.m_acOutputs[4].m_cDelay.m_ulDelay = 0;
    std::strcpy(dev().m_szCurrentDanteInputNames[3].data(), "X");
    // An active preset and an EQ bypass describe the settings that are about to be replaced. If
    // they survived the load, the device would claim that preset 4 is in force with the file's
    // settings.
    dev().m_cDeviceInfo.m_ucActivePresetFlags = 4;
    dev().m_abEQBypassToggle[1] = 1;
    ASSERT_TRUE(dev().bLoadPresetFile(strPath("s.RZ8pre")));
    EXPECT_EQ(dev().m_sCurrentPresetInfo.strGetName(), "Stage");
    EXPECT_EQ(dev().m_sCurrentPresetInfo.ulMemVersion, 55);
    EXPECT_EQ(dev().m_cCurrentChannels.m_acOutputs[4].m_cDelay.m_ulDelay, 2500u);
    EXPECT_STREQ(dev().m_szCurrentDanteInputNames[3].data(), "Desk");
    EXPECT_EQ(dev().m_cDeviceInfo.m_ucActivePresetFlags, 0);
    EXPECT_EQ(dev().m_abEQBypassToggle[1], 0);
    const std::vector<int32_t> vecMethods = vecRZ8Methods(vecRZ8Queued(dev()));
    EXPECT_NE(std::find(vecMethods.begin(), vecMethods.end(), 125), vecMethods.end());
    // One record for each of the 16 channels, 8 inputs and 8 outputs.
    EXPECT_EQ(std::count(vecMethods.begin(), vecMethods.end(), 180), 16);
}

TEST_F(RZ8Files, VersionOneSettingsFileRestoresTheIONamesAndKeepsTheNetworkNames)
{
    // The version 1 file is built from a version 2 file, so the long channel data in the middle
    // comes from the device's own writer and just the framing is rearranged by hand.
    std::strcpy(dev().m_szCurrentDanteInputNames[0].data(), "Net");
    ASSERT_TRUE(dev().bSavePresetFile(strPath("s2.RZ8pre")));
    const Bytes v2 = vecRead(strPath("s2.RZ8pre"));
    // Version 1: no file version, the I/O names after the routing, no network names.
    Bytes v1(v2.begin(), v2.begin() + 4);
    // Drops the word at offset 4 and the 16 network names of 64 bytes. The preset record now
    // follows the archive header at once, so the word at offset 4 is the record's version, 1,
    // where a newer file has its file version, 2. That word tells the two forms apart.
    v1.insert(v1.end(), v2.begin() + 8, v2.end() - 1024);
    // The older form ends in 32 names of 16 bytes, 512 bytes in all. The last one is checked after
    // the load, which shows that the reader kept its place through the whole block.
    for (int n = 0; n < 32; ++n)
        vText(v1, "IO " + std::to_string(n), 16);
    vWrite(strPath("s1.RZ8pre"), v1);
    std::strcpy(dev().m_szCurrentDanteInputNames[0].data(), "Now");
    ASSERT_TRUE(dev().bLoadPresetFile(strPath("s1.RZ8pre")));
    EXPECT_STREQ(dev().m_szIONames[31].data(), "IO 31");
    EXPECT_STREQ(dev().m_szCurrentDanteInputNames[0].data(), "Now");

    // Damaged: cut, or a first word neither 1 nor 2 (refused with the file and its version).
    dev().m_cCurrentChannels.m_acInputs[0].m_cGain.m_lGain = -321;
    // Three bytes short, so the cut falls inside the last network name, after all of the settings.
    // The gain set above must still be there, so nothing may be applied until the end of the file
    // has been read.
    vWrite(strPath("cut.RZ8pre"), Bytes(v2.begin(), v2.end() - 3));
    EXPECT_FALSE(dev().bLoadPresetFile(strPath("cut.RZ8pre")));
    EXPECT_EQ(vecAlertTexts().back(), "Load Failed - Settings file corrupt");
    Bytes v3 = v2;
    // Neither of the two known values at the offset that decides the form, so the loader cannot go
    // on and names the version it found.
    vPutAt(v3, 4, 3);
    vWrite(strPath("v3.RZ8pre"), v3);
    const size_t nAlerts = vecAlertTexts().size();
    EXPECT_FALSE(dev().bLoadPresetFile(strPath("v3.RZ8pre")));
    ASSERT_EQ(vecAlertTexts().size(), nAlerts + 1);
    EXPECT_EQ(vecAlertTexts().back(), "Load Failed - Unrecognised file version\n" +
                                          sWideToUTF8(strPath("v3.RZ8pre")) +
                                          ": an RZ8 settings file of version 3");
    EXPECT_EQ(dev().m_cCurrentChannels.m_acInputs[0].m_cGain.m_lGain, -321);
}

// ---- Locked preset file --------------------------------------------------------------------------------

TEST_F(RZ8Files, LockedPresetFileKeepsItsLocksUnlessThePasswordIsGiven)
{
    // The locks are put on a copy, so the device itself starts without any and the locks seen
    // after the load must come from the file.
    auto pcLocked = std::make_unique<CRZ8ChannelSet>(dev().m_cCurrentChannels);
    pcLocked->m_acOutputs[1].m_cGain.m_ucLockByte = 0x80;
    pcLocked->m_acOutputs[1].m_cGain.m_lGain = -600;
    const Bytes v = vecLockedPresetFile(vecPresetInfoBytes("Locked", 0, 0, 0, 0), *pcLocked);
    vWrite(strPath("k.RZ8lpre"), v);

    ASSERT_TRUE(dev().bLoadLockedPresetFileNoPassword(strPath("k.RZ8lpre")));
    EXPECT_EQ(dev().m_sCurrentPresetInfo.strGetName(), "Locked");
    EXPECT_EQ(dev().m_cCurrentChannels.m_acOutputs[1].m_cGain.m_lGain, -600);
    EXPECT_TRUE(dev().m_cCurrentChannels.bHasLockedObjects());
    std::vector<int32_t> vecMethods = vecRZ8Methods(vecRZ8Queued(dev()));
    // The load sends the complete settings: 16 messages of one kind and 8 of each of the other
    // two.
    EXPECT_EQ(std::count(vecMethods.begin(), vecMethods.end(), 180), 16);
    EXPECT_EQ(std::count(vecMethods.begin(), vecMethods.end(), 182), 8);
    EXPECT_EQ(std::count(vecMethods.begin(), vecMethods.end(), 178), 8);

    // The device already holds the locks and the gain from the load without a password. A wrong
    // password must end in a refusal, not in that weaker way of loading.
    m_cUI.m_strPassword = "wrong";
    EXPECT_FALSE(dev().bLoadLockedPresetFile(strPath("k.RZ8lpre")));
    EXPECT_EQ(m_cPlatform.vecAlerts().back().strTitle, "Error");
    EXPECT_EQ(vecAlertTexts().back(), "Load Failed - Password incorrect");
    // The right password takes the locks off while the locked value, a gain of -600, is still
    // loaded.
    m_cUI.m_strPassword = "secret";
    EXPECT_TRUE(dev().bLoadLockedPresetFile(strPath("k.RZ8lpre")));
    EXPECT_FALSE(dev().m_cCurrentChannels.bHasLockedObjects());
    EXPECT_EQ(dev().m_cCurrentChannels.m_acOutputs[1].m_cGain.m_lGain, -600);

    // A stored text that decodes to nothing ("=" in place of "secret") must not open with an empty
    // password.
    Bytes crafted(v.begin(), v.begin() + 12);
    // The first 12 bytes kept are the archive header, the file version and the text record's
    // version. A length of 1 and the single character replace the old length and text, and byte 24
    // is where the preset record begins in the original, so the rest of the file stays readable.
    vI32(crafted, 1);
    vText(crafted, "=", 1);
    crafted.insert(crafted.end(), v.begin() + 24, v.end());
    vWrite(strPath("e.RZ8lpre"), crafted);
    dev().m_cCurrentChannels.m_acOutputs[1].m_cGain.m_lGain = -10;
    // Both the empty text and the stored character itself are tried. The gain of -10 set above
    // differs from the file's -600, so an accepted password would be visible in the settings too.
    for (const char* pszTyped : {"", "="})
    {
        m_cUI.m_strPassword = pszTyped;
        EXPECT_FALSE(dev().bLoadLockedPresetFile(strPath("e.RZ8lpre")));
        EXPECT_EQ(vecAlertTexts().back(), "Load Failed - Password incorrect");
        EXPECT_EQ(dev().m_cCurrentChannels.m_acOutputs[1].m_cGain.m_lGain, -10);
    }

    // Another version, or a file cut short, changes nothing.
    dev().m_cCurrentChannels.m_acOutputs[1].m_cGain.m_lGain = -10;
    Bytes w = v;
    // The file version stands at offset 4 as in the other files, but the message for this kind
    // does not name the file or the version.
    vPutAt(w, 4, 2);
    vWrite(strPath("k2.RZ8lpre"), w);
    EXPECT_FALSE(dev().bLoadLockedPresetFileNoPassword(strPath("k2.RZ8lpre")));
    EXPECT_EQ(vecAlertTexts().back(), "Load Failed - Unrecognised file version");
    // Cut inside the channel set, behind a valid password record and preset record, so the first
    // two parts read well before the loader finds out.
    vWrite(strPath("k3.RZ8lpre"), Bytes(v.begin(), v.end() - 100));
    EXPECT_FALSE(dev().bLoadLockedPresetFileNoPassword(strPath("k3.RZ8lpre")));
    EXPECT_EQ(vecAlertTexts().back(), "Load Failed - Settings file corrupt");
    EXPECT_EQ(dev().m_cCurrentChannels.m_acOutputs[1].m_cGain.m_lGain, -10);
}

// A file's channel set lists its used bands and its loaded FIR coefficients only. Each file is
// saved (or written) with one band on input 1 and output 2 and a two-tap FIR on output 2, then
// loaded over settings holding four bands there and an eight-tap FIR: the file's settings come
// back alone, with no band and no coefficient of the settings they replaced.
TEST_F(RZ8Files, FileLoadsKeepNoBandOrCoefficientOfTheSettingsTheyReplace)
{
    // Puts input 1 and output 2 into a known state. The first ulBands bands are given to the
    // channel and the rest are set back to defaults; the coefficients fill the array from its top
    // end downwards. Two taps land in entries 1023 and 1022, eight in 1023 to 1016, with zeros
    // below.
    const auto vFill = [](CRZ8ChannelSet& s, uint32_t ulBands, uint32_t ulTaps, float fCoefficient)
    {
        for (auto* pacBands : {&s.m_acInputs[1].m_acBands, &s.m_acOutputs[2].m_acBands})
            for (uint32_t b = 0; b < pacBands->size(); ++b)
            {
                CFilterDynObj& c = (*pacBands)[b];
                c.vSetDefaults();
                // The band has been reset by now, so leaving it here makes it free. Calling the
                // function with fewer bands than before therefore removes the surplus ones.
                if (b >= ulBands)
                    continue;
                c.vSetGroupId(FILTER_GROUP_CHANNEL);
                c.vSetBandIndex(uint8_t(b));
                c.m_lGain = 300;
            }
        CRZ8OutputFIRObj& cFIR = s.m_acOutputs[2].m_cFIR;
        cFIR.m_afCoefficients.fill(0.0f);
        for (uint32_t i = 0; i < ulTaps; ++i)
            cFIR.m_afCoefficients[CRZ8OutputFIRObj::TAPS - 1 - i] = fCoefficient;
        cFIR.m_lTaps = int32_t(ulTaps);
        // Marks the coefficients as loaded. The set would otherwise not list them when it is
        // stored, and the file would have none to bring back.
        cFIR.m_ulFlags |= CRZ8OutputFIRObj::FLAG_COEFFICIENTS;
    };
    // Checks for exactly one band and two taps. Comparing the floats for equality is sound because
    // 0.25 has an exact binary form.
    const auto vExpectTheFilesSettings = [](const CRZ8ChannelSet& s, const char* pszFile)
    {
        SCOPED_TRACE(pszFile);
        for (const auto* pacBands : {&s.m_acInputs[1].m_acBands, &s.m_acOutputs[2].m_acBands})
        {
            EXPECT_EQ((*pacBands)[0].lGetGroupId(), FILTER_GROUP_CHANNEL);
            for (size_t b = 1; b < pacBands->size(); ++b)
                EXPECT_TRUE((*pacBands)[b].bIsFree()) << "band " << b;
        }
        const CRZ8OutputFIRObj& cFIR = s.m_acOutputs[2].m_cFIR;
        EXPECT_EQ(cFIR.m_lTaps, 2);
        EXPECT_EQ(cFIR.m_afCoefficients[CRZ8OutputFIRObj::TAPS - 1], 0.25f);
        EXPECT_EQ(cFIR.m_afCoefficients[CRZ8OutputFIRObj::TAPS - 2], 0.25f);
        // The six entries that the eight-tap filter had filled and the two-tap file does not
        // mention. A loader that just wrote what the file lists would leave 0.1 in them.
        for (size_t i = CRZ8OutputFIRObj::TAPS - 8; i < CRZ8OutputFIRObj::TAPS - 2; ++i)
            EXPECT_EQ(cFIR.m_afCoefficients[i], 0.0f) << "coefficient " << i;
    };

    CRZ8ChannelSet& cCurrent = dev().m_cCurrentChannels;
    vFill(cCurrent, 1, 2, 0.25f);
    ASSERT_TRUE(dev().bSavePresetFile(strPath("one.RZ8pre")));
    vFill(cCurrent, 4, 8, 0.1f);
    ASSERT_TRUE(dev().bLoadPresetFile(strPath("one.RZ8pre")));
    vExpectTheFilesSettings(cCurrent, "settings file");

    // The same sequence through a stored preset: index 3, hence image 4 when the result is read
    // back.
    CRZ8ChannelSet& cPreset = cUsePreset(3, 0x1FF).m_cChannels;
    vFill(cPreset, 1, 2, 0.25f);
    ASSERT_TRUE(dev().bSaveLibraryFile(strPath("one.RZ8lib")));
    vFill(cPreset, 4, 8, 0.1f);
    ASSERT_TRUE(dev().bLoadLibraryFile(strPath("one.RZ8lib")));
    vExpectTheFilesSettings(dev().pcGetImage(4)->m_cChannels, "library file");

    // The current settings are those loaded from the settings file above, one band and two taps,
    // so the copy can be written out without filling it again.
    auto pcLocked = std::make_unique<CRZ8ChannelSet>(cCurrent);
    vWrite(strPath("one.RZ8lpre"), vecLockedPresetFile(vecPresetInfoBytes("Locked", 0, 0, 0, 0), *pcLocked));
    vFill(cCurrent, 4, 8, 0.1f);
    ASSERT_TRUE(dev().bLoadLockedPresetFileNoPassword(strPath("one.RZ8lpre")));
    vExpectTheFilesSettings(cCurrent, "locked preset file");
}

// The end of a load redraws the panel's top strip when it has a notice to show: a fire alarm mute,
// a firmware update, or a unit clock more than a minute off the computer's.
TEST_F(RZ8Files, TheEndOfALoadRedrawsTheTopStripForEachNotice)
{
    // The panel is handed to the device further down, but moving the unique_ptr does not move the
    // object, so this reference stays good.
    auto pcOwned = std::make_unique<CRZ8ReplyPanel>();
    CRZ8ReplyPanel& cPanel = *pcOwned;
    cPanel.m_bShown = true;
    cPanel.m_nView = 4;
    dev().m_pControlPanel = std::move(pcOwned);
    dev().m_bConnected = true;
    const struct
    {
        uint32_t ulFireAlarmMute;
        int32_t nClockOffset;
        // The offset is in seconds and the limit lies between 60 and 61 in both directions:
        // exactly a minute is still accepted, one second more is a notice.
        size_t nRedraws;
    } rows[] = {{0, 0, 0}, {1, 0, 1}, {0, 61, 1}, {0, -61, 1}, {0, 60, 0}, {0, -60, 0}};
    for (const auto& row : rows)
    {
        dev().m_ulFireAlarmMute = row.ulFireAlarmMute;
        dev().m_nClockOffset = row.nClockOffset;
        // One message expected and none received: the single call below is the last step of the
        // load and triggers its end.
        dev().m_ulLoadExpected = 1;
        dev().m_ulLoadReceived = 0;
        dev().m_bBulkLoad = true;
        // Makes the count below belong to this row alone.
        m_cPlatform.vClearMessages();
        dev().vIncrementLoadProgress();
        const auto vecRedraws = m_cPlatform.vecMessages(UIMSG_REDRAW_PANEL_RECT);
        ASSERT_EQ(vecRedraws.size(), row.nRedraws) << row.ulFireAlarmMute << "/" << row.nClockOffset;
        if (row.nRedraws)
        {
            ASSERT_NE(vecRedraws[0].pcRect(), nullptr);
            // The redraw covers a strip 50 high, not the whole panel.
            EXPECT_EQ(vecRedraws[0].pcRect()->bottom - vecRedraws[0].pcRect()->top, 50);
        }
    }
    // Set back before the fixture takes the device down, so that it is not destroyed while it
    // counts as connected.
    dev().m_bConnected = false;
}

// ---- One check for every file and the system file ------------------------------------------------------

TEST_F(RZ8Files, FilesHoldingWhatTheSystemFileRefusesAreRefusedAndTheSystemStillSaves)
{
    // Each file is written from settings spoiled in one place, which are then put back: the loader
    // must refuse what the system file's save would refuse, before anything reaches the device.
    using Spoil = std::function<void(RZ8PresetInfo&, CRZ8SettingsImage&)>;
    // bLibrary chooses the file kind and with it the settings to spoil: the first preset for a
    // library, the current settings for a settings file. The expected message follows from it as
    // well.
    struct Case
    {
        const char* pszName;
        bool bLibrary;
        Spoil fnSpoil;
    };
    const Case aCases[] = {
        {"gain limit above its bound", false,
         [](auto&, auto& i) { i.m_acLimits[2].m_cGainLimit.lMaximum = 5000; }},
        {"gain limit minimum above its maximum", false,
         [](auto&, auto& i) {
             i.m_acLimits[2].m_cGainLimit = ParamLimits{1000, -500, 0};
         }},
        {"delay limit minimum above its maximum", false,
         [](auto&, auto& i) { i.m_acLimits[0].m_cDelayLimit.lMinimum = 1300001; }},
        {"band lock bit no band defines", false,
         [](auto&, auto& i) { i.m_acLimits[5].m_acBandLimits[7].ulLockMask = 0x10000; }},
        {"preset limits above their bound", true,
         [](auto&, auto& i) { i.m_acLimits[7].m_cLimiterLimit.lBand1ThresholdMax = 2300; }},
    };
    // Needed by the library case, as a library without a stored preset would be refused for that
    // reason instead. It stays in place for every case.
    cUsePreset(0, 0x1FF);
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        RZ8PresetInfo& cRecord = c.bLibrary ? dev().m_sPresetInfo[0] : dev().m_sCurrentPresetInfo;
        CRZ8SettingsImage& cImage = *dev().pcGetImage(c.bLibrary ? 1 : 0);
        // Copies of the record and the image as they were, kept so that the spoiling can be undone
        // completely once the file is written.
        const RZ8PresetInfo cRecordBefore = cRecord;
        auto pcImageBefore = std::make_unique<CRZ8SettingsImage>(cImage);
        c.fnSpoil(cRecord, cImage);
        const std::wstring strFile = strPath(c.bLibrary ? "spoilt.RZ8lib" : "spoilt.RZ8pre");
        // The save takes the spoilt settings as they are; the refusal has to come from the load.
        ASSERT_TRUE(c.bLibrary ? dev().bSaveLibraryFile(strFile) : dev().bSavePresetFile(strFile));
        cRecord = cRecordBefore;
        cImage = *pcImageBefore;
        // Taken after the settings have been put back, so the comparison after the load covers
        // everything the device stores and not just the spoilt field.
        const Bytes vecBefore = vecStoredBytes(dev());

        ASSERT_FALSE(c.bLibrary ? dev().bLoadLibraryFile(strFile) : dev().bLoadPresetFile(strFile));
        EXPECT_EQ(vecAlertTexts().back(),
                  c.bLibrary ? "Load Failed - Library file corrupt" : "Load Failed - Settings file corrupt");
        EXPECT_EQ(vecStoredBytes(dev()), vecBefore);
        // The system file's save applies the same checks to what the device holds, so it would
        // fail if the refused values had got in.
        EXPECT_TRUE(m_pcCore->bSaveSystemFile(strPath("after.qvl")));
    }

    // A locked preset file's record naming a system group this device has no slot for.
    vWrite(strPath("group.RZ8lpre"),
           vecLockedPresetFile(vecPresetInfoBytes("Locked", 0, 0, 1, 0), dev().m_cCurrentChannels));
    // Taken again, because this last file is of another kind and gets a comparison of its own.
    const Bytes vecBefore = vecStoredBytes(dev());
    ASSERT_FALSE(dev().bLoadLockedPresetFileNoPassword(strPath("group.RZ8lpre")));
    EXPECT_EQ(vecAlertTexts().back(), "Load Failed - Settings file corrupt");
    EXPECT_EQ(vecStoredBytes(dev()), vecBefore);
    EXPECT_TRUE(m_pcCore->bSaveSystemFile(strPath("after.qvl")));
}

TEST_F(RZ8Files, EveryFuzzSeedLeavesASystemThatSavesAndOpensAsItWas)
{
    // The seeds of the file fuzzer (first byte: the reader, bit 7 a firmware version), each loaded
    // into the device of a system, which is then saved and opened again.
    size_t nFiles = 0;
    for (const auto& e : std::filesystem::directory_iterator(VANTOR_FUZZ_CORPUS_DIR "/fuzz_rz8_files"))
    {
        const Bytes vecSeed = vecRead(e.path().wstring());
        // The low three bits choose the reader: 0 is the library, 1 the settings file, 3 and 4 are
        // skipped and the rest go to the locked preset file. A first byte of 0x81 is thus a
        // settings file loaded with a firmware version set.
        if (vecSeed.empty() || (vecSeed[0] & 7) == 3 || (vecSeed[0] & 7) == 4)
            continue; // FIR text and flash files change no settings
        SCOPED_TRACE(e.path().filename().string());
        ++nFiles;
        // The first byte belongs to the fuzzer and not to the file, so it is left out.
        vWrite(strPath("seed"), Bytes(vecSeed.begin() + 1, vecSeed.end()));
        dev().m_cDeviceInfo.m_ulFirmwareVersion = (vecSeed[0] & 0x80) ? 10300000 : 0;
        if ((vecSeed[0] & 7) == 0)
        {
            // A library taken in is saved again, and that file opens.
            if (dev().bLoadLibraryFile(strPath("seed")))
            {
                // Asserted within the branch for accepted libraries: whatever the loader takes in
                // must be something it also accepts after its own save. Refused seeds skip this.
                ASSERT_TRUE(dev().bSaveLibraryFile(strPath("again.RZ8lib")));
                EXPECT_TRUE(dev().bLoadLibraryFile(strPath("again.RZ8lib")));
            }
        }
        else if ((vecSeed[0] & 7) == 1)
            dev().bLoadPresetFile(strPath("seed"));
        else
            dev().bLoadLockedPresetFileNoPassword(strPath("seed"));
        // Whether the load succeeded does not matter here. Its queued messages are dropped so that
        // they do not pile up from one seed to the next on the same device.
        dev().vClearQueue();

        const Bytes vecSaved = vecStoredBytes(dev());
        ASSERT_TRUE(m_pcCore->bSaveSystemFile(strPath("seed.qvl")));
        // A second core reads the file, so the bytes compared below come from the file and not
        // from the objects that wrote it.
        CCore cOpened;
        ASSERT_TRUE(cOpened.bOpenSystemFile(strPath("seed.qvl")));
        ASSERT_EQ(cOpened.m_vecDevices.size(), 1u);
        EXPECT_EQ(vecStoredBytes(*cOpened.m_vecDevices[0]), vecSaved);
    }
    // Guards against a nearly empty directory, with which the loop would pass without having
    // tested anything.
    EXPECT_GE(nFiles, 6u);
}

// ---- FIR coefficient text ------------------------------------------------------------------------------

TEST(RZ8FIRText, ValuesSeparatorsAndLimits)
{
    // nValues is what the vector holds afterwards, also when the text is refused: "0.5,abc" leaves
    // one value and 1025 values leave 1024. A caller has to go by the result and not by the
    // vector.
    struct Case
    {
        const char* pszName;
        std::string strText;
        int32_t lResult;
        size_t nValues;
    };
    // 1024 is the largest count accepted, so the two texts lie on either side of the limit. Their
    // sum is about 1, which keeps the gain limit out of the result.
    std::string str1024, str1025;
    for (int i = 0; i < 1024; ++i)
        str1024 += "0.001\n";
    str1025 = str1024 + "0.001\n";
    // The sum may reach 4 but not pass it: 2 + 1.5 + 0.5 is accepted and 2 + 1.5 + 0.5001 refused.
    // Text holding no value at all has its own result, separate from text that is not a number.
    const Case aCases[] = {
        {"two lines", "0.5,0.25\n0.125", CRZ8Device::RZ8_FIR_OK, 3},
        {"carriage returns", "0.5,0.25\r\n0.125\r\n", CRZ8Device::RZ8_FIR_OK, 3},
        {"space before comma", "1e-1 ,-2.5E-1\n", CRZ8Device::RZ8_FIR_OK, 2},
        {"1024 values", str1024, CRZ8Device::RZ8_FIR_OK, 1024},
        {"1025 values", str1025, CRZ8Device::RZ8_FIR_TOO_MANY, 1024},
        {"sum exactly 4", "2,1.5,0.5", CRZ8Device::RZ8_FIR_OK, 3},
        {"sum above 4", "2,1.5,0.5001", CRZ8Device::RZ8_FIR_GAIN_TOO_HIGH, 3},
        {"header word", "Taps\n0.5\n", CRZ8Device::RZ8_FIR_NOT_A_NUMBER, 0},
        {"word after a value", "0.5,abc", CRZ8Device::RZ8_FIR_NOT_A_NUMBER, 1},
        {"two separators", "0.5,,0.5", CRZ8Device::RZ8_FIR_NOT_A_NUMBER, 1},
        {"infinity", "inf\n", CRZ8Device::RZ8_FIR_NOT_A_NUMBER, 0},
        {"not a number", "nan\n", CRZ8Device::RZ8_FIR_NOT_A_NUMBER, 0},
        {"empty", "", CRZ8Device::RZ8_FIR_NONE, 0},
        {"blanks only", " \r\n\n", CRZ8Device::RZ8_FIR_NONE, 0},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        std::vector<float> vec;
        double dSum = 0;
        EXPECT_EQ(CRZ8Device::nParseFIRCoefficients(c.strText.data(), c.strText.size(), vec, dSum),
                  c.lResult);
        EXPECT_EQ(vec.size(), c.nValues);
    }
}

TEST_F(RZ8Files, FIRFileFillsTheTopEntriesAndSendsFourBlocksThenTheHeader)
{
    const std::wstring strFile = strPath("taps.csv");
    vWrite(strFile, Bytes{'0', '.', '5', ',', '0', '.', '2', '5', '\n', '0', '.', '1', '2', '5'});
    CRZ8OutputFIRObj& cFIR = dev().m_cCurrentChannels.m_acOutputs[6].m_cFIR;
    // A leftover at the far end of the array. The file's three values do not reach it, so it turns
    // to 0 only if the load clears the entries it does not fill.
    cFIR.m_afCoefficients[0] = 9.0f;
    // A flag that has nothing to do with the coefficients. It has to survive the load, which adds
    // its own flag to it.
    cFIR.m_ulFlags = CRZ8OutputFIRObj::FLAG_HIDDEN;
    m_cPlatform.vQueueFileToOpen(strFile);
    dev().vRunFIRFileDialog(6);
    // The file's first value goes into the highest entry and the following ones downwards, 1023,
    // 1022, 1021, so the order in the array is the reverse of the order in the text.
    EXPECT_EQ(cFIR.m_afCoefficients[1023], 0.5f);
    EXPECT_EQ(cFIR.m_afCoefficients[1022], 0.25f);
    EXPECT_EQ(cFIR.m_afCoefficients[1021], 0.125f);
    EXPECT_EQ(cFIR.m_afCoefficients[0], 0.0f);
    EXPECT_EQ(cFIR.m_lTaps, 3);
    EXPECT_EQ(cFIR.m_ulFlags, CRZ8OutputFIRObj::FLAG_HIDDEN | CRZ8OutputFIRObj::FLAG_COEFFICIENTS);
    // Named by channel: output 6 comes after the 8 inputs and is channel 14. The messages below
    // carry the same number.
    EXPECT_EQ(dev().strGetOutputFIRName(14).sGetString(), "taps.csv");
    const std::vector<CRZ8Queued> q = vecRZ8Queued(dev());
    // 1024 coefficients of 4 bytes make 4096 bytes, sent as four blocks of 256 values. Each
    // payload is 8 bytes of block header and 1024 of data, 1032 in all, and the description goes
    // last.
    ASSERT_EQ(q.size(), 5u);
    for (uint32_t b = 0; b < 4; ++b)
    {
        EXPECT_EQ(q[b].lChannel, 14);
        EXPECT_EQ(q[b].lObject, 18);
        EXPECT_EQ(q[b].lMethod, 3);
        ASSERT_EQ(q[b].payload.size(), 1032u);
        EXPECT_EQ(Bytes(q[b].payload.begin(), q[b].payload.begin() + 8), vecRZ8Words({0, int32_t(b)}));
    }
    EXPECT_EQ(q[4].lMethod, 1);
    // 0.5 is the last float of block 3: 00 00 00 3F.
    EXPECT_EQ(Bytes(q[3].payload.end() - 4, q[3].payload.end()), (Bytes{0x00, 0x00, 0x00, 0x3F}));

    // A refused file is told and changes nothing; cancelling does nothing at all.
    vWrite(strFile, Bytes{'3', ',', '2', '\n'});
    // 3 + 2 = 5 is above the limit of 4. The earlier filter with its three taps has to stay.
    m_cPlatform.vQueueFileToOpen(strFile);
    dev().vRunFIRFileDialog(6);
    EXPECT_EQ(vecAlertTexts().back(), "Error Reading FIR coefficients file - filter gain too high");
    EXPECT_EQ(cFIR.m_lTaps, 3);
    // No file has been queued this time, which the dialog treats as cancelled. The five messages
    // are still those of the first load.
    dev().vRunFIRFileDialog(6);
    EXPECT_EQ(vecRZ8Queued(dev()).size(), 5u);
}

// ---- Display flash file ----------------------------------------------------------------------------------

namespace
{
// A display flash file with the header of the table and the checksum of its words from offset 16.
Bytes vecEVEFile(size_t nLength, uint16_t usBlockSize, uint32_t ulEntries)
{
    // The block size is stored low byte first, while the entry count and the checksum are stored
    // high byte first. Callers need at least 72 bytes, as the fixed rows are copied without a
    // length check; the tests that want a shorter file cut it afterwards.
    Bytes v(nLength, 0);
    v[2] = uint8_t(usBlockSize);
    v[3] = uint8_t(usBlockSize >> 8);
    v[4] = uint8_t(ulEntries >> 24);
    v[5] = uint8_t(ulEntries >> 16);
    v[6] = uint8_t(ulEntries >> 8);
    v[7] = uint8_t(ulEntries);
    const uint8_t aFixed[4][8] = {{0xFE, 0xFE, 0x02, 0x00, 0x00, 0x00, 0x06, 0x00},
                                  {0xFF, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00},
                                  {0xFD, 0xFD, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01},
                                  {0xF4, 0x10, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02}};
    // The rows stand 16 bytes apart at offsets 16, 32, 48 and 64, and the second half of each
    // stays zero. The header therefore ends at 80, where the data begins.
    for (int r = 0; r < 4; ++r)
        std::memcpy(v.data() + 16 + 16 * r, aFixed[r], 8);
    for (size_t i = 80; i < nLength; ++i)
        v[i] = uint8_t(i * 7);
    // Adds up 32-bit words, low byte first, and wraps on overflow as unsigned arithmetic does. A
    // last word that is not complete counts as if filled up with zeros: with 83 bytes there are 67
    // to sum, 16 words and 3 bytes. The block size and entry count lie before offset 16 and are
    // not covered.
    uint32_t ulSum = 0;
    for (size_t i = 16; i < nLength; ++i)
        ulSum += uint32_t(v[i]) << (8 * ((i - 16) % 4));
    v[12] = uint8_t(ulSum >> 24);
    v[13] = uint8_t(ulSum >> 16);
    v[14] = uint8_t(ulSum >> 8);
    v[15] = uint8_t(ulSum);
    return v;
}
} // namespace

TEST(RZ8EVEFlashFile, HeaderAndChecksumChecks)
{
    struct Case
    {
        const char* pszName;
        Bytes v;
        int32_t lResult;
    };
    Bytes badSum = vecEVEFile(2049, 2048, 5);
    // Changed after the sum was stored and well inside the data, so the header is right and just
    // the checksum can object.
    badSum[2000] ^= 1;
    Bytes shortFile = vecEVEFile(100, 2048, 5);
    // One byte less than the 80 of the header. The checker has to look at the length before it
    // reads the fields.
    shortFile.resize(79);
    Bytes badFixed = vecEVEFile(2048, 2048, 5);
    // Lies in the last fixed row, which the checksum covers too, so both checks would fail. The
    // expected result is the header error, which means the header is judged first.
    badFixed[70] = 1;
    // The case with block size 4096 has a matching sum because that field is outside the summed
    // range, so its refusal comes from the field alone.
    const Case aCases[] = {
        {"valid", vecEVEFile(2049, 2048, 5), CRZ8Device::RZ8_EVE_OK},
        {"odd tail word", vecEVEFile(83, 2048, 5), CRZ8Device::RZ8_EVE_OK},
        {"4 entries", vecEVEFile(2048, 2048, 4), CRZ8Device::RZ8_EVE_BAD_HEADER},
        {"block size 4096, sum right", vecEVEFile(2048, 4096, 5), CRZ8Device::RZ8_EVE_BAD_HEADER},
        {"fixed block differs", badFixed, CRZ8Device::RZ8_EVE_BAD_HEADER},
        {"checksum", badSum, CRZ8Device::RZ8_EVE_BAD_CHECKSUM},
        {"shorter than the header", shortFile, CRZ8Device::RZ8_EVE_BAD_HEADER},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(CRZ8Device::nCheckEVEFlashData(c.v.data(), c.v.size()), c.lResult);
    }
}

TEST_F(RZ8Files, FlashFileOfferedByTheUserIsCheckedBeforeItsFirstBlock)
{
    const std::wstring strFile = strPath("edf.bin");
    vWrite(strFile, vecEVEFile(2049, 2048, 5));
    m_cPlatform.vQueueFileToOpen(strFile);
    EXPECT_TRUE(dev().bLoadEVEFlashFile());
    // 2049 bytes in blocks of 1024: two full ones and a third with a single byte.
    EXPECT_EQ(dev().m_ulEVEFlashBlocks, 3u);
    std::vector<CRZ8Queued> q = vecRZ8Queued(dev());
    ASSERT_EQ(q.size(), 1u); // not connected: block 0 only, no progress sheet
    EXPECT_EQ(q[0].lMethod, 169);
    // The first three words are the block's number, the number of blocks and the bytes in this
    // block.
    EXPECT_EQ(Bytes(q[0].payload.begin(), q[0].payload.begin() + 12), vecRZ8Words({0, 3, 1024}));

    Bytes bad = vecEVEFile(2049, 4096, 5);
    vWrite(strFile, bad);
    m_cPlatform.vQueueFileToOpen(strFile);
    // True although the file is refused: the result says that the user chose a file, not that it
    // was accepted. The cancelled dialog at the end of the test gives false.
    EXPECT_TRUE(dev().bLoadEVEFlashFile());
    EXPECT_EQ(vecAlertTexts(), (std::vector<std::string>{"EVE flash data file header invalid. Aborting.",
                                                         "EVE Flash file invalid"}));
    // The one message is still block 0 of the good file. The refused file is not kept and nothing
    // of it is sent.
    EXPECT_EQ(vecRZ8Queued(dev()).size(), 1u);
    EXPECT_FALSE(dev().m_pEVEFlashFile);
    EXPECT_FALSE(dev().bLoadEVEFlashFile()); // cancelled
}

// A second file chosen while the first one's transfer still runs ends that transfer: an answer to
// one of its blocks that comes in while the second file's refusal is shown sends nothing of the
// second file.
TEST_F(RZ8Files, AFileChosenDuringATransferEndsItBeforeItIsChecked)
{
    // 3000 bytes make three blocks. Just the first is queued, as each further one waits for the
    // answer to the one before, so the transfer is still open when the second file is chosen.
    const std::wstring strFirst = strPath("first.bin");
    vWrite(strFirst, vecEVEFile(3000, 2048, 5));
    m_cPlatform.vQueueFileToOpen(strFirst);
    ASSERT_TRUE(dev().bLoadEVEFlashFile());
    ASSERT_EQ(vecRZ8Queued(dev()).size(), 1u); // block 0 of 3

    const std::wstring strSecond = strPath("second.bin");
    Bytes bad = vecEVEFile(5000, 2048, 5);
    // Spoils the data after the checksum was stored, so the refusal comes from the checksum and
    // raises the alerts during which the hook runs.
    bad[4000] ^= 0xFF;
    vWrite(strSecond, bad);
    m_cPlatform.vQueueFileToOpen(strSecond);
    const Bytes accepted(4, 0);
    // Delivers the unit's answer at the moment an alert is on the screen, where a real reply could
    // come in too. With the old transfer still counted as running, the answer would ask for the
    // next block and take it from the new file.
    m_cPlatform.vSetAlertHook([&](const CRecordedAlert&)
                              { dev().bHandleClockReply(169, uint32_t(accepted.size()), accepted.data()); });
    // Keeps what the load prints out of the test's output; the captured text is not checked.
    testing::internal::CaptureStdout();
    EXPECT_TRUE(dev().bLoadEVEFlashFile());
    testing::internal::GetCapturedStdout();
    // The hook refers to a local buffer, so it is taken out before that buffer goes away.
    m_cPlatform.vSetAlertHook(nullptr);
    EXPECT_EQ(vecAlertTexts(), (std::vector<std::string>{"EVE flash data file checksum mismatch. Aborting.",
                                                         "EVE Flash file invalid"}));
    EXPECT_EQ(vecRZ8Queued(dev()).size(), 1u); // still only the first file's block 0
    // The first transfer is over and the second has not begun, so no block count may remain for a
    // late answer to work with.
    EXPECT_EQ(dev().m_ulEVEFlashBlocks, 0u);
    EXPECT_FALSE(dev().m_pEVEFlashFile);
}

// ---- Resets and file commands ------------------------------------------------------------------------

TEST_F(RZ8Files, FullResetMutesEmptiesTheFIRsAndTellsTheUnit)
{
    // Settings, filter, active preset, failover source and band bypass are all moved away from
    // their defaults first, so that each of them has something to reset.
    CRZ8Device& d = dev();
    d.m_cCurrentChannels.m_acOutputs[3].m_cFIR.m_lTaps = 12;
    d.m_cCurrentChannels.m_acOutputs[3].m_cFIR.m_ulFlags = 1;
    d.m_cCurrentChannels.m_acOutputs[3].m_cFIR.m_ulSampleRate = 48000;
    d.m_cCurrentChannels.m_acInputs[0].m_cGain.m_lGain = -900;
    d.m_cDeviceInfo.m_ucActivePresetFlags = 0x85; // preset 5, modified
    d.m_ucActiveFailoverSource[2] = 1;
    d.m_aullBypassedBands[9] = 3;
    d.vResetCurrentSettings();
    // Bit 0 of the flags is the mute. Every output comes out of the reset muted, so nothing sounds
    // until the user opens it.
    for (const CRZ8OutputChannel& o : d.m_cCurrentChannels.m_acOutputs)
        EXPECT_EQ(o.m_cGain.m_ucFlags & 1, 1);
    const CRZ8OutputFIRObj& f = d.m_cCurrentChannels.m_acOutputs[3].m_cFIR;
    EXPECT_EQ(f.m_lTaps, 0);
    EXPECT_EQ(f.m_ulFlags, 0u);
    EXPECT_EQ(f.m_ulSampleRate, 96000u);
    EXPECT_EQ(d.m_cCurrentChannels.m_acInputs[0].m_cGain.m_lGain, 0);
    EXPECT_EQ(d.m_cDeviceInfo.m_ucActivePresetFlags, 0);
    // The reset value is 255 and not 0, as 0 is the number of the first source.
    EXPECT_EQ(d.m_ucActiveFailoverSource[2], 255);
    EXPECT_EQ(d.m_aullBypassedBands[9], 0u);
    EXPECT_EQ(d.m_sCurrentPresetInfo.strGetName(), "Current Settings");
    const std::vector<CRZ8Queued> q = vecRZ8Queued(d);
    // The unit is told to reset itself with one message to the whole device, so the channels'
    // records are not sent one by one.
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].lChannel, -1);
    EXPECT_EQ(q[0].lMethod, 224);
    EXPECT_EQ(q[0].payload, vecRZ8Words({1}));
    EXPECT_EQ(q[0].lTimeout, 2000);
}

TEST_F(RZ8Files, OutputPEQResetKeepsBandsWithNarrowedLimits)
{
    CRZ8Device& d = dev();
    auto& acBands = d.m_cCurrentChannels.m_acOutputs[2].m_acBands;
    for (uint8_t b = 0; b < 3; ++b)
    {
        acBands[b].vSetGroupId(FILTER_GROUP_CHANNEL);
        acBands[b].vSetBandIndex(b);
        acBands[b].m_lGain = 300;
    }
    // Band 1 gets a narrower gain range than the default. That alone makes the reset keep it with
    // its gain, while its neighbours 0 and 2 are freed.
    d.m_cCurrentLimits[2].m_acBandLimits[1].lGainMax = 600; // band 1 narrowed
    // Brings the changed limit into the channel's bands, which the reset then looks at.
    d.vApplyChannelLimits();
    d.vResetChannelPEQ(RZ8_NUM_INPUTS + 2);
    EXPECT_TRUE(acBands[0].bIsFree());
    EXPECT_EQ(acBands[1].m_lGain, 300);
    EXPECT_EQ(acBands[1].lGetGroupId(), FILTER_GROUP_CHANNEL);
    // The band kept is the channel's first band now: shown and edited as band 0, and the unit
    // gets that number with the channel record.
    EXPECT_EQ(acBands[1].ucGetBandIndex(), 0);
    // Asks for the first band of the output and gets array position 1. The position in the array
    // and the number shown to the user are separate, and after the reset they differ.
    EXPECT_EQ(d.nGetFilterIndexByKind(RZ8_NUM_INPUTS + 2, 0, 0), 1);
    EXPECT_TRUE(acBands[2].bIsFree());
    EXPECT_EQ(vecRZ8Methods(vecRZ8Queued(d)), (std::vector<int32_t>{180, 182}));
    // A channel the device does not have: nothing.
    d.vResetChannelPEQ(16);
    EXPECT_EQ(vecRZ8Queued(d).size(), 2u);
}

TEST_F(RZ8Files, ResetCommandClearsTheUndoListsWhateverTheAnswer)
{
    // The toolbar's redraw is how the test sees that the undo lists were cleared, so its messages
    // are counted around each command.
    CRZ8Device& d = dev();
    d.m_cCurrentChannels.m_acInputs[0].m_cGain.m_lGain = -900;
    CParamValue c(ParamRef{d.m_ulDeviceId, -1, 0, 27, 0, 0});
    c.ulValueType = PVT_ONOFF;
    c.ulValue = 1;
    const size_t nToolbar = m_cPlatform.nCount(UIMSG_REDRAW_TOOLBAR);
    // Answers are queued before the command, which asks for confirmation while it runs.
    m_cPlatform.vQueueAlertAnswers({1}); // Cancel
    d.ulExecuteCommand(c, CExecuteFlags{.bSend = true});
    EXPECT_EQ(d.m_cCurrentChannels.m_acInputs[0].m_cGain.m_lGain, -900);
    // One redraw even though the reset was cancelled and the gain is untouched: clearing the lists
    // does not wait for the answer.
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_REDRAW_TOOLBAR), nToolbar + 1);
    m_cPlatform.vQueueAlertAnswers({0}); // OK
    d.ulExecuteCommand(c, CExecuteFlags{.bSend = true});
    EXPECT_EQ(d.m_cCurrentChannels.m_acInputs[0].m_cGain.m_lGain, 0);
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_REDRAW_TOOLBAR), nToolbar + 2);

    // 37: output 5's FIR removed, only its description sent.
    d.m_cCurrentChannels.m_acOutputs[5].m_cFIR.m_ulFlags = 1;
    d.m_cCurrentChannels.m_acOutputs[5].m_cFIR.m_lTaps = 8;
    // The resets above have queued messages of their own, so the removal is measured from this
    // count.
    const size_t nBefore = vecRZ8Queued(d).size();
    CParamValue r(ParamRef{d.m_ulDeviceId, -1, 0, 37, 5, 0});
    r.ulValueType = PVT_ONOFF;
    r.ulValue = 1;
    d.ulExecuteCommand(r, CExecuteFlags{.bSend = true});
    EXPECT_EQ(d.m_cCurrentChannels.m_acOutputs[5].m_cFIR.m_lTaps, 0);
    const std::vector<CRZ8Queued> q = vecRZ8Queued(d);
    ASSERT_EQ(q.size(), nBefore + 1);
    // Output 5 is channel 8 + 5 = 13. Method 1 is the description that also ends a filter load;
    // the coefficient blocks are not sent for an emptied filter.
    EXPECT_EQ(q.back().lChannel, 13);
    EXPECT_EQ(q.back().lMethod, 1);
}

TEST_F(RZ8Files, SaveCommandsOfferTheirFileTypes)
{
    // The command numbers choose the file: 26 saves the settings and 29 the library. Each asks the
    // platform for a path, which takes the next one queued.
    CRZ8Device& d = dev();
    // The platform's save panel, inside the family base's window wrapper.
    m_cPlatform.vQueueFileToSave(strPath("saved.RZ8pre"));
    CParamValue c(ParamRef{d.m_ulDeviceId, -1, 0, 26, 0, 0});
    c.ulValueType = PVT_ONOFF;
    d.ulExecuteCommand(c, CExecuteFlags{.bSend = true});
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(strPath("saved.RZ8pre"))));
    // Shift with locked objects: refused before the panel.
    d.m_cCurrentChannels.m_acOutputs[0].m_cDelay.m_ucLockByte = 1;
    // Shift turns the settings save into a locked one, which needs settings without locks. The key
    // stays down for the library save that follows, and that one goes through all the same.
    m_cUI.m_bShift = true;
    d.ulExecuteCommand(c, CExecuteFlags{.bSend = true});
    EXPECT_EQ(vecAlertTexts().back(), "Cannot re-lock a preset with locked parameters");
    m_cPlatform.vQueueFileToSave(strPath("saved.RZ8lib"));
    c.m_cParamRef.ulMthd = 29;
    d.ulExecuteCommand(c, CExecuteFlags{.bSend = true});
    // Two panels for three commands: the refused one did not get as far as asking for a file.
    EXPECT_EQ(m_cPlatform.vecSaveExtensions(), (std::vector<std::string>{"RZ8pre", "RZ8lib"}));
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(strPath("saved.RZ8lib"))));
}

// The lock order of these main-thread operations: the core's lock before the device's comms mutex,
// as a link handler takes them (the tsan phase reports an inversion once the handler's order has
// been seen).
TEST_F(RZ8Files, FileLoadsAndResetsKeepTheCoreLockBeforeTheDevices)
{
    CRZ8Device& d = dev();
    cUsePreset(2, 0x1FF);
    ASSERT_TRUE(d.bSaveLibraryFile(strPath("order.RZ8lib")));
    ASSERT_TRUE(d.bSavePresetFile(strPath("order.RZ8pre")));
    // Takes the two locks once in the order a link handler uses. The thread has ended before the
    // loads begin, so the test cannot hang; the thread checker compares the recorded order with
    // the one the loads and resets use.
    std::thread cComms(
        [&]
        {
            std::lock_guard<std::recursive_mutex> lockCore(m_pcCore->m_cMutex);
            std::lock_guard<std::recursive_mutex> lockDevice(d.m_cCommsMutex);
        });
    cComms.join();
    // Each call below changes settings and queues messages, so each may need both locks. Taking
    // the device's first in any of them would be the inversion this test is there to show.
    EXPECT_TRUE(d.bLoadLibraryFile(strPath("order.RZ8lib")));
    EXPECT_TRUE(d.bLoadPresetFile(strPath("order.RZ8pre")));
    d.vResetCurrentSettings();
    d.vResetChannelPEQ(RZ8_NUM_INPUTS + 1);
    d.vClearOutputFIR(1);
    EXPECT_EQ(d.m_cDeviceInfo.m_ucActivePresetFlags, 0);
}
