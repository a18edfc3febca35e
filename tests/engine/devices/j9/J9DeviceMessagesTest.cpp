// The J9 device's side of the protocol at device level: the go-online fetch and send, the queue,
// and every device-level reply against payloads written out by hand.

#include "J9TestSupport.h"

#include <cstring>

#include "devices/common/SectionTransfer.h"
#include "engine/devices/common/ScriptedFileWindows.h"
#include "foundation/PlatformServices.h"
#include "support/QuietSidePanelFactory.h"
#include "support/ScopedDeviceUIServices.h"
#include "support/SectionChainKeepTable.h"

#include <map>
#include <tuple>

using namespace j9test;

namespace
{

std::vector<int32_t> vecMethods(const std::vector<CQueued>& v)
{
    std::vector<int32_t> out;
    for (const CQueued& q : v)
        out.push_back(q.lMethod);
    return out;
}

void vClearQueue(CDevice& d)
{
    std::lock_guard<std::mutex> lock(d.m_pcLink->m_cQueueMutex);
    for (CCommsMessage* p : d.m_pcLink->m_vecQueue)
        delete p;
    d.m_pcLink->m_vecQueue.clear();
}

Bytes vecWords(std::initializer_list<uint32_t> words)
{
    Bytes v;
    for (uint32_t w : words)
        vU32(v, w);
    return v;
}

void vReply(CJ9Device& d, int32_t lMethod, const Bytes& payload)
{
    d.vHandleDeviceMessage(lMethod, static_cast<uint32_t>(payload.size()), payload.data());
}

// Side panels that note the text of every value the core hands them to redraw.
struct CRecordingPanels : CQuietSidePanelFactory
{
    void vOnParamChanged(CBaseControlPanel*, const CParamValue& v, std::vector<CXPRect>&) override
    {
        vecNames.push_back(v.ulValueType == PVT_TEXT ? v.strValue.sGetString() : "(not text)");
    }
    std::vector<std::string> vecNames;
};

// A J9 (model 223) whose panel updates the core hands to recording side panels.
struct CJ9WithPanels
{
    CHeadlessPlatformServices cPlatform;
    CRecordingPanels cPanels;
    int iSystemView = 0; // never read: a place the core hands back to the factory
    // Set before the core is made, which takes the factory's panels.
    bool bSystemViewSet =
        (cPanels.m_cSet.apcBase[SIDE_PANEL_SYSTEM_VIEW] = reinterpret_cast<CBaseControlPanel*>(&iSystemView),
         true);
    CCore core;
    CJ9Device d{&core, 223, 7, CXPString("J9 unit")};
};

// The unit's device information (104) with this name and active-preset byte, handled by the device.
void vInfoReply(CJ9Device& d, const char* pszName, uint8_t ucActive)
{
    Bytes reply = vecWords({223, 0});
    vText(reply, pszName, 50);
    vZeros(reply, 2 + 8);
    vU32(reply, 10203004);
    vU32(reply, 96000);
    vU32(reply, 0);
    vZeros(reply, 8);
    for (uint8_t b : {uint8_t(0), ucActive, uint8_t(0), uint8_t(0)})
        vU8(reply, b);
    vReply(d, 104, reply);
}

} // namespace

TEST(J9Sync, FetchAsksInformationRecordEveryChannelThenThePresets)
{
    CJ9Device d(nullptr, 226, 7, CXPString("J9"));
    d.vSyncSettings(0);
    const std::vector<CQueued> q = vecQueued(d);
    EXPECT_EQ(vecMethods(q), (std::vector<int32_t>{104, 119, 104, 104, 104, 104, 104, 104, 118}));
    for (size_t c = 0; c < 6; ++c)
    {
        EXPECT_EQ(q[2 + c].lChannel, int32_t(c));
        EXPECT_EQ(q[2 + c].lObject, -1);
        EXPECT_EQ(q[2 + c].payload, vecWords({0}));
    }
    EXPECT_EQ(q[1].payload, vecWords({0}));
}

TEST(J9Sync, SendGivesEveryUsedPresetItsNameRecordAndSections)
{
    // Presets 2 and 5 used: the system's name for the unit, the current image (record, two
    // sections), the upload start, then per preset its name, record and sections. The current
    // record is not read back over the file's.
    CJ9Device d(nullptr, 219, 7, CXPString("Lobby J9"));
    d.m_ucPresetUsed[1] = 1;
    d.m_ucPresetUsed[4] = 1;
    d.m_sPresetMemoryInfo[4].vSetName(CXPString("Late"));
    d.vSyncSettings(1);
    const std::vector<CQueued> q = vecQueued(d);
    EXPECT_EQ(vecMethods(q),
              (std::vector<int32_t>{113, 104, 125, 126, 126, 124, 117, 125, 126, 126, 117, 125, 126, 126}));
    EXPECT_EQ(d.m_ulNetSectionsExpected, 6u); // 2 + 2 x 2 counted section replies
    EXPECT_EQ(d.m_ulNetSectionsReceived, 0u);

    // 113: {50, the name in 50 bytes}, before the information request whose reply names the device.
    Bytes deviceName = vecWords({50});
    vText(deviceName, "Lobby J9", 50);
    EXPECT_EQ(q[0].payload, deviceName);
    Bytes name = vecWords({4, 44});
    vText(name, "Late", 44);
    EXPECT_EQ(q[10].payload, name);
    EXPECT_TRUE(q[10].bNoRepeatCheck);
    // 125: {preset number, 168, the record}.
    Bytes record = vecWords({5, 168});
    record.insert(record.end(), d.m_sPresetMemoryInfo[4].pGetBytes(),
                  d.m_sPresetMemoryInfo[4].pGetBytes() + 168);
    EXPECT_EQ(q[11].payload, record);
    EXPECT_TRUE(q[11].bNoRepeatCheck);
    EXPECT_EQ(q[11].lTimeout, 100);
    // 126: {preset number, section, data length, data}.
    for (size_t k : {12u, 13u})
    {
        const uint32_t ulSection = uint32_t(k - 12);
        EXPECT_EQ(ulAt(q[k].payload.data(), 0), 5u);
        EXPECT_EQ(ulAt(q[k].payload.data(), 4), ulSection);
        EXPECT_EQ(ulAt(q[k].payload.data(), 8), CJ9ProcObjSet::ulGetSectionSize(int32_t(ulSection), 2));
        EXPECT_EQ(q[k].payload.size(), 12 + CJ9ProcObjSet::ulGetSectionSize(int32_t(ulSection), 2));
    }
}

TEST(J9Sync, SectionOneHoldsFourOutputsWithTheMatrixOfTheModelsInputs)
{
    CJ9Device d(nullptr, 208, 7, CXPString("J9"));
    d.m_cCurrentSettings.m_cChannelGain[2].m_lGain = -1500;       // output 0
    d.m_cCurrentSettings.m_cMatrixGain[1 * 4 + 0].m_lGain = -250; // input 1 into output 0
    std::unique_ptr<CCommsMessage> m(d.pcBuildSectionMessage(0, 1));
    ASSERT_TRUE(m);
    const uint8_t* p = m->pchGetPayload() + 12;
    // Output 0 begins with its gain, then the matrix gains from inputs 0 and 1, each packed alike.
    CGainObj cGain;
    cGain.vSetLayout(GAIN_LAYOUT_1);
    const uint32_t ulGain = cGain.ulGetPackedSize();
    EXPECT_EQ(int32_t(ulAt(p, 0)), -1500);
    EXPECT_EQ(int32_t(ulAt(p, 2 * ulGain)), -250);
    EXPECT_EQ(d.pcBuildSectionMessage(26, 0), nullptr);
    EXPECT_EQ(d.pcBuildSectionMessage(0, 2), nullptr);
}

TEST(J9Replies, PresetTableAsksUsedPresetsThenTheirSections)
{
    CJ9Device d(nullptr, 219, 7, CXPString("J9"));
    d.m_ucPresetUsed[10] = 1; // stale: the unit's table does not name it
    vReply(d, 118, Bytes{3, 0, 0, 0, 1, 0, 1});
    EXPECT_FALSE(d.bIsPresetUsed(10));
    std::vector<CQueued> q = vecQueued(d);
    ASSERT_EQ(vecMethods(q), (std::vector<int32_t>{119, 119}));
    EXPECT_EQ(q[0].payload, vecWords({1}));
    EXPECT_EQ(q[1].payload, vecWords({3}));
    EXPECT_TRUE(d.m_bBulkLoad);
    EXPECT_EQ(d.m_ulLoadExpected, 4u);

    vClearQueue(d);
    Bytes record = vecWords({3, 168});
    Bytes body;
    vText(body, "Show", 44);
    body.resize(168, 0);
    vPutAt(body, 156, 0x0E);
    record.insert(record.end(), body.begin(), body.end());
    vReply(d, 119, record);
    EXPECT_EQ(d.m_sPresetMemoryInfo[2].strGetName().sGetString(), "Show");
    EXPECT_EQ(d.m_sPresetMemoryInfo[2].ulGetRecallFlags(), 0x0Eu);
    q = vecQueued(d);
    ASSERT_EQ(vecMethods(q), (std::vector<int32_t>{120, 120}));
    EXPECT_EQ(q[0].payload, vecWords({2, 0}));
    EXPECT_EQ(q[1].payload, vecWords({2, 1}));
}

TEST(J9Replies, CurrentRecordReplacesTheCurrentOneAndAsksNothing)
{
    CJ9Device d(nullptr, 219, 7, CXPString("J9"));
    Bytes record = vecWords({0, 168});
    Bytes body;
    vText(body, "From unit", 44);
    body.resize(168, 0);
    record.insert(record.end(), body.begin(), body.end());
    vReply(d, 119, record);
    EXPECT_EQ(d.m_sCurrentMemoryInfo.strGetName().sGetString(), "From unit");
    EXPECT_TRUE(vecQueued(d).empty());
}

TEST(J9Replies, PresetReadsOutsideTheTablesOrAcknowledgedAreRefused)
{
    CJ9Device d(nullptr, 219, 7, CXPString("J9"));
    const Bytes ack = vecWords({2222});
    for (int32_t lMethod : {104, 111, 118, 119, 120, 128})
        vReply(d, lMethod, ack);
    Bytes farRecord = vecWords({51, 168});
    farRecord.resize(176, 0);
    vReply(d, 119, farRecord);
    Bytes shortRecord = vecWords({1, 168});
    shortRecord.resize(100, 0);
    vReply(d, 119, shortRecord);
    Bytes farSection = vecWords({49, 0, 10});
    farSection.resize(12 + CJ9ProcObjSet::ulGetSectionSize(0, 2), 0);
    vReply(d, 120, farSection);
    EXPECT_TRUE(vecQueued(d).empty());
    EXPECT_EQ(d.m_sCurrentMemoryInfo.strGetName().sGetString(), "Current Settings");
    EXPECT_EQ(d.m_sDeviceInfo.ucGetActivePreset(), 0xFF);
}

TEST(J9Replies, SectionDataFillsThePreset)
{
    CJ9Device d(nullptr, 226, 7, CXPString("J9"));
    auto pcSource = std::make_unique<CJ9ProcObjSet>(d.m_cCurrentSettings);
    pcSource->m_cOutputPEQ[3][1].m_lGain = -450;
    pcSource->m_cMatrixGain[0 * 4 + 3].m_lGain = -1200;
    const uint32_t ulSize = CJ9ProcObjSet::ulGetSectionSize(1, 2);
    Bytes reply = vecWords({4, 1, ulSize});
    reply.resize(12 + ulSize);
    ASSERT_EQ(pcSource->ulPackSection(1, 2, reply.data() + 12, ulSize), ulSize);
    vReply(d, 120, reply);
    EXPECT_EQ(d.m_cPresetSettings[4].m_cOutputPEQ[3][1].m_lGain, -450);
    EXPECT_EQ(d.m_cPresetSettings[4].m_cMatrixGain[3].m_lGain, -1200);
    // Cut short by a byte: nothing of it is taken.
    pcSource->m_cOutputPEQ[3][1].m_lGain = -300;
    pcSource->ulPackSection(1, 2, reply.data() + 12, ulSize);
    reply.pop_back();
    vReply(d, 120, reply);
    EXPECT_EQ(d.m_cPresetSettings[4].m_cOutputPEQ[3][1].m_lGain, -450);
}

// A unit's preset section whose matrix gain no gain holds is refused whole, as one with any other
// object out of range is: the preset keeps its values, and its recall leaves the current settings in
// range. A matrix gain in range lands. Section 1 holds per output (a quarter of it each) the output
// gain, then the matrix gains from input 0 on, 16 bytes each: level, two extra levels, flags byte.
TEST(J9Replies, SectionDataWithAMatrixGainOutOfRangeIsRefusedAndItsRecallStaysInRange)
{
    const uint32_t ulSize = CJ9ProcObjSet::ulGetSectionSize(1, 2);
    const uint32_t ulOutput = ulSize / 4;
    const struct
    {
        const char* pszWhat;
        uint32_t ulInput;
        uint32_t ulOut;
        size_t nField;
        uint32_t ulWord;
        bool bTaken;
    } aCases[] = {
        {"level of input 0 into output 0 far above the range", 0, 0, 0, 0x7FFFFFFFu, false},
        {"level of input 1 into output 3 just below the range", 1, 3, 0, static_cast<uint32_t>(-10001),
         false},
        {"flags byte of input 0 into output 2 past the three flags", 0, 2, 12, 4u, false},
        {"level of input 1 into output 1 at the floor", 1, 1, 0, static_cast<uint32_t>(-10000), true},
    };
    for (const auto& c : aCases)
    {
        CJ9Device d(nullptr, 226, 7, CXPString("J9"));
        d.m_ucPresetUsed[1] = 1;
        const uint32_t ulGain = c.ulInput * J9_MAX_OUTPUTS + c.ulOut;
        const CGainObj cBefore = d.m_cPresetSettings[1].m_cMatrixGain[ulGain];
        Bytes reply = vecWords({1, 1, ulSize});
        reply.resize(12 + ulSize);
        ASSERT_EQ(d.m_cCurrentSettings.ulPackSection(1, 2, reply.data() + 12, ulSize), ulSize);
        vPutAt(reply, 12 + c.ulOut * ulOutput + 16 + 16 * c.ulInput + c.nField, c.ulWord);
        vReply(d, 120, reply);
        const CGainObj& cAfter = d.m_cPresetSettings[1].m_cMatrixGain[ulGain];
        if (c.bTaken)
        {
            EXPECT_EQ(cAfter.m_lGain, -10000) << c.pszWhat;
        }
        else
        {
            EXPECT_TRUE(cAfter.m_lGain == cBefore.m_lGain && cAfter.m_ucFlags == cBefore.m_ucFlags)
                << c.pszWhat;
        }

        d.m_nSelectedPreset = 1;
        d.vRecallSelectedPreset();
        for (const CGainObj& cGain : d.m_cCurrentSettings.m_cMatrixGain)
            EXPECT_TRUE(cGain.bIsValid()) << c.pszWhat;
    }
}

TEST_F(J9CoreFixture, DeviceInformationIsTakenWholeAndChecked)
{
    auto d = pcMake(223);
    Bytes reply = vecWords({223, 0}); // the model type code first
    vText(reply, "Balcony", 50);
    vZeros(reply, 2);
    for (uint8_t b : {1, 2, 3, 4, 5, 6, 0, 0})
        vU8(reply, b);
    vU32(reply, 10203004);
    vU32(reply, 48000);
    vU32(reply, 0);
    vZeros(reply, 8);
    for (uint8_t b : {0, 0x83, 0, 0})
        vU8(reply, b);
    ASSERT_EQ(reply.size(), 92u);
    vReply(*d, 104, reply);
    EXPECT_EQ(d->m_strName.sGetString(), "Balcony");
    EXPECT_EQ(d->m_sDeviceInfo.ulGetSampleRate(), 48000u);
    EXPECT_EQ(d->ulGetFirmwareVersion(), 10203004u);
    EXPECT_EQ(d->m_sDeviceInfo.ucGetActivePreset(), 0x83);

    // An active preset beyond the unit's 25 names none; a reply a byte short, or with another
    // sample rate, is refused whole.
    Bytes far = reply;
    far[8 + 81] = 0x9E; // preset index 30, modified
    vReply(*d, 104, far);
    EXPECT_EQ(d->m_sDeviceInfo.ucGetActivePreset(), 0xFF);
    Bytes cut(reply.begin(), reply.end() - 1);
    cut[8 + 64] = 0x80; // 96000 would be taken
    vReply(*d, 104, cut);
    Bytes rate = reply;
    vPutAt(rate, 8 + 64, 44100);
    vReply(*d, 104, rate);
    EXPECT_EQ(d->m_sDeviceInfo.ulGetSampleRate(), 48000u);

    // The unit at the device's address now reports another J9 model (other channel counts and
    // ceilings): none of its record is taken, and the device's link is closed.
    Bytes other = reply;
    vPutAt(other, 0, 226);
    std::memcpy(other.data() + 8, "Spare", 6);
    vPutAt(other, 8 + 64, 96000);
    testing::internal::CaptureStdout();
    vReply(*d, 104, other);
    const std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_NE(strOut.find("Reached Mismatch J9 Device"), std::string::npos) << strOut;
    EXPECT_EQ(d->m_strName.sGetString(), "Balcony");
    EXPECT_EQ(d->m_sDeviceInfo.ulGetSampleRate(), 48000u);
    EXPECT_FALSE(d->m_bConnected);
}

// The unit's information names another active preset, or marks it modified: the controls showing the
// active preset's name are refreshed with it (the panel's header showed the old mark until redrawn).
TEST(J9Replies, AnActivePresetReportedByTheUnitRefreshesTheControlsShowingIt)
{
    CJ9WithPanels r;
    CJ9Device& d = r.d;
    CRecordingPanels& cPanels = r.cPanels;
    d.m_ucPresetUsed[0] = 1;
    auto vInfo = [&](uint8_t ucActive) { vInfoReply(d, "J9 unit", ucActive); };
    vInfo(0x00);
    ASSERT_EQ(cPanels.vecNames.size(), 1u) << "none active before: preset 1 is now";
    EXPECT_EQ(cPanels.vecNames.back(), "Preset 1");
    vInfo(0x00);
    EXPECT_EQ(cPanels.vecNames.size(), 1u) << "the same preset again: nothing to refresh";
    vInfo(0x80);
    ASSERT_EQ(cPanels.vecNames.size(), 2u);
    EXPECT_EQ(cPanels.vecNames.back(), "*Preset 1");
    vInfo(0xFF);
    ASSERT_EQ(cPanels.vecNames.size(), 3u);
    EXPECT_EQ(cPanels.vecNames.back(), "");
}

// The unit reports another name (given at the unit or by another copy of the program): the controls
// showing the device's name (the panel's name field) show it; they kept the old one.
TEST(J9Replies, ANameReportedByTheUnitRefreshesTheControlsShowingIt)
{
    CJ9WithPanels r;
    CJ9Device& d = r.d;
    CRecordingPanels& cPanels = r.cPanels;
    auto vInfo = [&](const char* pszName) { vInfoReply(d, pszName, 0xFF); };
    vInfo("J9 unit");
    EXPECT_TRUE(cPanels.vecNames.empty()) << "the same name: nothing to refresh";
    vInfo("Balcony");
    EXPECT_EQ(d.m_strName.sGetString(), "Balcony");
    ASSERT_EQ(cPanels.vecNames.size(), 1u);
    EXPECT_EQ(cPanels.vecNames.back(), "Balcony");
    vInfo("Balcony");
    EXPECT_EQ(cPanels.vecNames.size(), 1u);
}

// Renaming the active preset in the list: the controls showing the active preset's name (the panel's
// header) show the new name; they kept the old one until the panel was next drawn whole.
TEST(J9Replies, RenamingTheActivePresetRefreshesTheControlsShowingIt)
{
    CJ9WithPanels r;
    CJ9Device& d = r.d;
    CRecordingPanels& cPanels = r.cPanels;
    d.m_ucPresetUsed[0] = 1;
    d.m_ucPresetUsed[1] = 1;
    d.m_sDeviceInfo.vSetActivePreset(0x81); // preset 2, changed since its recall
    auto vRename = [&](int32_t lMethod, int32_t lPreset, const char* pszName)
    {
        CParamValue v(ParamRef{d.m_ulDeviceId, -1, 0, lMethod, lPreset, 0});
        v.ulValueType = PVT_TEXT;
        v.strValue = CXPString(pszName);
        d.ulExecuteCommand(v, CExecuteFlags{.bSend = true});
    };
    vRename(12, 1, "Speech");
    ASSERT_EQ(cPanels.vecNames.size(), 1u);
    EXPECT_EQ(cPanels.vecNames.back(), "*Speech");
    vRename(13, 1, "Choir");
    ASSERT_EQ(cPanels.vecNames.size(), 2u);
    EXPECT_EQ(cPanels.vecNames.back(), "*Choir");
    vRename(12, 0, "Band");
    EXPECT_EQ(cPanels.vecNames.size(), 2u) << "another preset's name is not shown as the active one";
    d.m_sDeviceInfo.vSetActivePreset(0xFF);
    vRename(12, 1, "Organ");
    EXPECT_EQ(cPanels.vecNames.size(), 2u) << "no preset active: nothing to refresh";
}

TEST_F(J9CoreFixture, MetersInTheirWordOrder)
{
    auto d = pcMake(226);
    // 24 words for two inputs: per input level, compressor, DEQ 0, DEQ 1; per output DEQ 0, 1;
    // four limiter meters; four output levels.
    Bytes meters;
    vU32(meters, 0x40800000); // input A level: bits 30-31 cleared leave 2^23, 0 dB, +76
    vU32(meters, 0x01000000); // input A compressor: full scale of 2^24, 0
    vU32(meters, 0);          // silence
    vU32(meters, 0xFFFFFFFF); // no signal
    vU32(meters, 0xFFFFFFFF); // input B level: no signal, not 0x3FFFFFFF
    vZeros(meters, 4 * 3);
    vZeros(meters, 4 * 8);
    vZeros(meters, 4 * 4);
    vU32(meters, 0x00800000); // output 1 level: 0 dB, -76
    vZeros(meters, 4 * 3);
    ASSERT_EQ(meters.size(), 4u * 24);
    vReply(*d, 111, meters);
    const auto posted = m_cPlatform.vecMessages(UIMSG_METER_UPDATE_PARAMETER);
    ASSERT_EQ(posted.size(), 1u);
    const std::vector<CParamValue*>& values = *posted[0].pcParamList();
    std::map<std::tuple<int32_t, int32_t, int32_t>, int32_t> levels;
    for (const CParamValue* pc : values)
        levels[{pc->m_cParamRef.ulChIdx, pc->m_cParamRef.ulObj, pc->m_cParamRef.ulExData1}] = pc->lValue;
    EXPECT_EQ(values.size(), 4u * 2 + 8 + 4 + 4);
    EXPECT_EQ((levels[{0, 7, 0}]), 76);
    EXPECT_EQ((levels[{0, 10, 0}]), 0);
    EXPECT_EQ((levels[{0, 9, 0}]), J9_METER_SILENCE);
    EXPECT_EQ((levels[{0, 9, 1}]), J9_METER_SILENCE);
    EXPECT_EQ((levels[{1, 7, 0}]), J9_METER_SILENCE);
    EXPECT_EQ((levels[{2, 7, 0}]), -76);
    EXPECT_EQ((levels[{5, 8, 0}]), J9_METER_SILENCE);

    // 23 words: refused, nothing posted.
    meters.resize(4 * 23);
    vReply(*d, 111, meters);
    EXPECT_EQ(m_cPlatform.vecMessages(UIMSG_METER_UPDATE_PARAMETER).size(), 1u);
}

// While the transfer's progress window is open, every answered block of a send moves it and is told
// with the preset and section the unit echoes (an acknowledgement echoes none).
TEST_F(J9CoreFixture, SentBlocksMoveTheProgressWindowAndAreTold)
{
    struct CProgressWindow : CScriptedFileWindows<>
    {
        bool bIsFirmwareLoadDialogOpen(CDevice&) override { return true; }
        bool bSetFirmwareLoadProgress(CDevice&, int32_t nPercent) override
        {
            vecPercents.push_back(nPercent);
            return true;
        }
        std::vector<int32_t> vecPercents;
    };
    CScopedDeviceUIServices<CProgressWindow> cWindow(DEVICE_FAMILY_J9);
    auto d = pcMake(219);
    d->vSyncSettings(1); // no preset used: the current settings' two sections
    ASSERT_EQ(d->m_ulNetSectionsExpected, 2u);
    testing::internal::CaptureStdout();
    vReply(*d, 126, vecWords({0, 1}));
    vReply(*d, 126, vecWords({2222}));
    const std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_NE(strOut.find("Set preset data block 0, 1 - 50\n"), std::string::npos) << strOut;
    EXPECT_NE(strOut.find("Set preset data block -1, -1 - 100\n"), std::string::npos) << strOut;
    EXPECT_EQ(cWindow.services().vecPercents, (std::vector<int32_t>{50, 100}));
}

TEST(J9Replies, UnreadableFirmwareImageStartsNothing)
{
    CJ9Device d(nullptr, 219, 7, CXPString("J9"));
    EXPECT_FALSE(d.bStartFirmwareUpgrade(L"/nonexistent/J9-firmware.bin"));
    EXPECT_FALSE(d.m_bFirmwareLoading);
    EXPECT_TRUE(vecQueued(d).empty());
}

TEST(J9Queue, ChangesOfOtherBandsAreKeptAndRepeatsDropped)
{
    CJ9Device d(nullptr, 219, 7, CXPString("J9"));
    const auto fnFilter = [&](uint32_t ulBand, uint32_t ulFrequency)
    {
        CParamValue v;
        v.m_cParamRef = ParamRef{7, 2, 3, 2, int32_t(ulBand), 0};
        v.lValue = int32_t(ulFrequency);
        d.vAddCommsMessage(d.m_cCurrentSettings.m_cOutputPEQ[0][ulBand].pcSetParameter(v, true).release());
    };
    fnFilter(3, 100000);
    fnFilter(5, 200000);
    fnFilter(3, 120000);
    const std::vector<CQueued> q = vecQueued(d);
    ASSERT_EQ(q.size(), 2u);
}

TEST_F(J9CoreFixture, RecordsAndBlocksThatDoNotAnswerTheRequestInFlightLeaveItThere)
{
    auto d = pcMake(226);
    matchedprobe::vExpectSectionChainKeeps(
        *d, J9_MEMORY_INFO_SIZE, J9_SECTION_OUTPUTS,
        CJ9ProcObjSet::ulGetSectionSize(J9_SECTION_OUTPUTS, d->ulGetNumInputs()), true);
}
