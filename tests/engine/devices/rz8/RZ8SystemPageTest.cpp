// The System page's device commands of an RZ8 device: the screen record (219), the GPIO words (142),
// the configuration flag word (220), the clock frequency (174), firmware images (237) and the error
// log (211 with its file), the preset flag (125), and the routing, failover and name resets behind
// their questions. Frames are checked against bytes written out by hand.

#include "RZ8ReplyTestSupport.h"

#include "devices/rz8/RZ8Family.h"
#include "model/ModelObjectFactory.h"
#include "model/UndoRedoObject.h"
#include "support/ScopedDeviceFamily.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace rz8reply;

namespace
{

// Stands in for the device's control panel. A test sets m_nSettingsPage to choose the page the
// device reads back, and each failover indicator update is kept in call order so that a test can
// count them.
class CRZ8SystemPagePanel : public CRZ8ReplyPanel
{
public:
    int32_t nGetSettingsPage() const override { return m_nSettingsPage; }
    void vUpdateFailoverIndicators(int32_t n) override { m_vecIndicators.push_back(n); }
    int32_t m_nSettingsPage = 110;
    std::vector<int32_t> m_vecIndicators;
};

// Gives each test a core that is online with one RZ8 device in it, and helpers that run a command
// and then take the frames it queued. The frames stay in the device's queue, so a test reads
// exactly what the device would send.
class RZ8SystemPage : public ::testing::Test
{
protected:
    // The object factory and the device family must both be in place before the body runs, because
    // the core and its first device are created there. The call that installs the factory returns
    // the previous one, which is kept for the destructor.
    RZ8SystemPage()
        : m_pcPreviousObjects(pcSetCoreObjectFactory(&m_cObjects)),
          m_cFamily(DEVICE_FAMILY_RZ8, &pcCreateRZ8Device)
    {
        m_pcCore = std::make_unique<CCore>();
        vMakeDevice(600);
    }
    ~RZ8SystemPage() override
    {
        // The core has to go while this fixture's factory is still installed. Left to the
        // automatic member destruction, it would outlive this body and so the restored factory.
        m_pcCore.reset();
        pcSetCoreObjectFactory(m_pcPreviousObjects);
    }
    void vMakeDevice(int32_t lModel)
    {
        // Calling this again, as the partner model tests do, moves dev() to the new device. That
        // device starts without the panel, name or firmware version a test gave the earlier one.
        CDevice* p = m_pcCore->pcCreateDeviceOfModel(lModel, 0, std::string(), std::string());
        m_pcDevice = dynamic_cast<CRZ8Device*>(p);
        // A fixed address, so that the error log's first line can be compared as text.
        const uint8_t ucMAC[6] = {0x00, 0x1D, 0xC1, 0x6A, 0x02, 0xF1};
        std::memcpy(p->m_ucMAC, ucMAC, 6);
        m_pcCore->vAddDevice(p, 0, false);
        // Commands send only while the core is online, so without this the queue checks would find
        // nothing.
        m_pcCore->m_bOnline = true;
    }
    CRZ8Device& dev() { return *m_pcDevice; }
    // Ownership goes to the device. The raw pointer is taken before the move and is good only as
    // long as the device keeps this panel.
    CRZ8SystemPagePanel* pcAttachPanel()
    {
        auto p = std::make_unique<CRZ8SystemPagePanel>();
        CRZ8SystemPagePanel* pRaw = p.get();
        dev().m_pControlPanel = std::move(p);
        return pRaw;
    }
    // Runs one command on the whole device (channel -1, object 0). lEx1 carries the GPIO input or
    // the preset index and lEx2 the preset field; with bSend false the command may change the
    // model but must queue nothing.
    void vRun(int32_t lMethod, uint32_t ulValue = 0, int32_t lEx1 = 0, int32_t lEx2 = 0, bool bSend = true)
    {
        CParamValue c(ParamRef{dev().m_ulDeviceId, -1, 0, lMethod, lEx1, lEx2});
        c.ulValueType = PVT_INTEGER;
        c.ulValue = ulValue;
        dev().ulExecuteCommand(c, CExecuteFlags{.bSend = bSend, .bLinks = true});
    }
    // Empties the queue after copying it, so the next look sees only frames queued since this one.
    std::vector<CRZ8Queued> vecTake()
    {
        std::vector<CRZ8Queued> v = vecRZ8Queued(dev());
        dev().vClearQueue();
        return v;
    }
    // The single frame queued since the last look: channel -1, object 0, a reply expected.
    CRZ8Queued cTakeOne(int32_t lMethod)
    {
        std::vector<CRZ8Queued> q = vecTake();
        EXPECT_EQ(q.size(), 1u);
        // EXPECT_EQ records a wrong count but does not stop, so an empty queue has to be caught
        // before q[0] is read.
        if (q.empty())
            return {};
        EXPECT_EQ(q[0].lMethod, lMethod);
        EXPECT_EQ(q[0].lChannel, -1);
        EXPECT_EQ(q[0].lObject, 0);
        EXPECT_TRUE(q[0].bExpectingReply);
        return q[0];
    }

    // The order of these members matters: m_cObjects must exist before its address is installed
    // through m_pcPreviousObjects, and the core comes after the family and the platform so that it
    // is destroyed before them.
    CHeadlessPlatformServices m_cPlatform;
    CModelObjectFactory m_cObjects;
    ICoreObjectFactory* m_pcPreviousObjects;
    CScopedDeviceFamily m_cFamily;
    std::unique_ptr<CCore> m_pcCore;
    CRZ8Device* m_pcDevice = nullptr;
};

} // namespace

TEST_F(RZ8SystemPage, ScreenRecordIsClampedAndQueuedWhole)
{
    // The third byte is the unit's and rides along.
    dev().m_cDeviceInfo.m_aucDeviceValues84 = {0x00, 0x00, 0x5A};
    struct Case
    {
        int32_t lMethod;
        uint32_t ulValue;
        Bytes expected; // the 7-byte record after the command
    };
    // The rows share one record and build on each other. 301 is cut to 300, which is 0x012C and
    // gives the bytes 2C 01, and those bytes stay in each later row while methods 91 and 92 change
    // only bytes 4 and 5.
    const Case acCases[] = {
        {93, 120, {0x78, 0x00, 0x00, 0x00, 0x00, 0x00, 0x5A}},
        {93, 301, {0x2C, 0x01, 0x00, 0x00, 0x00, 0x00, 0x5A}},
        {93, 2147483648u, {0x2C, 0x01, 0x00, 0x00, 0x00, 0x00, 0x5A}}, // read unsigned
        {91, 1, {0x2C, 0x01, 0x00, 0x00, 0x01, 0x00, 0x5A}},
        {92, 14, {0x2C, 0x01, 0x00, 0x00, 0x01, 0x0E, 0x5A}},
        {91, 2, {0x2C, 0x01, 0x00, 0x00, 0x00, 0x0E, 0x5A}}, // only 1 enables; still sent
        {92, 17, {0x2C, 0x01, 0x00, 0x00, 0x00, 0x11, 0x5A}},
    };
    for (const Case& c : acCases)
    {
        vRun(c.lMethod, c.ulValue);
        const CRZ8Queued q = cTakeOne(219);
        EXPECT_EQ(q.payload, c.expected) << c.lMethod << " " << c.ulValue;
        EXPECT_EQ(q.lTimeout, 30);
    }
    // A region no item has would wrap in its byte: refused, nothing sent.
    vRun(92, 274);
    EXPECT_TRUE(vecTake().empty());
    // 17 is left from the last row. 274 is 0x112, so cutting it to a byte would have stored 18
    // here.
    EXPECT_EQ(dev().m_cDeviceInfo.m_aucDeviceValues84[1], 17);
}

// Each word holds the mode in bits 0-2, the first preset in bits 3-8 and the second in bits 9-14.
// The rows check that setting one field leaves the others alone, except that modes 0 and 1 drop
// both presets.
TEST_F(RZ8SystemPage, GPIOWordsKeepTheirOtherFields)
{
    struct Case
    {
        const char* pszWhat;
        uint32_t ulBefore;
        int32_t lMethod;
        int32_t lInput;
        int32_t lField;
        uint32_t ulValue;
        uint32_t ulAfter;
    };
    // Second preset 5 is 5 << 9 = 0xA00, and with 0x1FF kept below it the word becomes 0xBFF.
    // Preset 64 does not fit in six bits: shifted by 3 it would be 0x200, the lowest bit of the
    // second preset.
    const Case acCases[] = {
        // Presets 33 (first) and 20 (second) are 0x108 and 0x2800.
        {"mode 1 replaces the word", 0x2908 | 3, 102, 0, 0, 1, 1},
        {"mode 3 keeps both presets", 0x2908, 102, 2, 0, 3, 0x290B},
        {"mode 0 clears them", 0x290B, 102, 1, 0, 0, 0},
        {"second preset 5 keeps bits 0-8", 0x1FF, 103, 3, 1, 5, 0xBFF},
        {"first preset 33 keeps the second", 0x2803, 103, 0, 0, 33, 0x290B},
        {"first preset keeps bits 15 and up", 0x18000, 103, 0, 0, 63, 0x181F8},
        {"preset 64 is no preset", 0x2908, 103, 0, 0, 64, 0x2908},
        {"second preset 64 is refused too", 0x2908, 103, 0, 1, 64, 0x2908},
    };
    for (const Case& c : acCases)
    {
        // All four words are set afresh, so no row depends on the one before it.
        dev().m_cDeviceInfo.m_alDeviceValues88 = {0x11, 0x22, 0x33, 0x44};
        dev().m_cDeviceInfo.m_alDeviceValues88[size_t(c.lInput)] = int32_t(c.ulBefore);
        vRun(c.lMethod, c.ulValue, c.lInput, c.lField);
        EXPECT_EQ(uint32_t(dev().m_cDeviceInfo.m_alDeviceValues88[size_t(c.lInput)]), c.ulAfter) << c.pszWhat;
        std::vector<CRZ8Queued> q = vecTake();
        // A row whose word stays the same is a refused value, and a refusal must not send a frame
        // either.
        if (c.ulAfter == c.ulBefore)
        {
            EXPECT_TRUE(q.empty()) << c.pszWhat;
            continue;
        }
        ASSERT_EQ(q.size(), 1u) << c.pszWhat;
        EXPECT_EQ(q[0].lMethod, 142);
        // Four words of 4 bytes: the whole set is sent even though one input changed.
        EXPECT_EQ(q[0].payload.size(), 16u);
    }
    // The four words in GPIO order, little-endian.
    dev().m_cDeviceInfo.m_alDeviceValues88 = {0x0B, 0x290B, 0x00, 0x01};
    // Second preset 1 on input 2 is 1 << 9 = 0x200, seen below as 00 02 00 00 in the third group
    // of bytes.
    vRun(103, 1, 2, 1);
    EXPECT_EQ(cTakeOne(142).payload, (Bytes{0x0B, 0x00, 0x00, 0x00, 0x0B, 0x29, 0x00, 0x00, 0x00, 0x02, 0x00,
                                            0x00, 0x01, 0x00, 0x00, 0x00}));
    // An input past the four and a command without bSend send nothing.
    vRun(102, 3, 4);
    vRun(102, 3, -1);
    vRun(102, 3, 1, 0, false);
    EXPECT_TRUE(vecTake().empty());
    EXPECT_EQ(dev().m_cDeviceInfo.m_alDeviceValues88[1], 0x290B);
}

TEST_F(RZ8SystemPage, GPIOChangesRedrawTheGPIOPageOnly)
{
    CRZ8SystemPagePanel* pcPanel = pcAttachPanel();
    pcPanel->m_nView = 4;
    pcPanel->m_nSettingsPage = 101;
    // Together the mode change and the preset change give one page reset and two redraws. The
    // counts are totals over both commands.
    vRun(102, 3, 0);
    vRun(103, 9, 0);
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_RESET_ACTIVE_PAGE), 1u);
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_REDRAW_PANEL_ALL), 2u);
    m_cPlatform.vClearMessages();
    // Page and view must both match. First the page is wrong with view 4, then the page is right
    // with view 0, and neither command may post a message.
    pcPanel->m_nSettingsPage = 109;
    vRun(102, 0, 0);
    pcPanel->m_nSettingsPage = 101;
    pcPanel->m_nView = 0;
    vRun(102, 3, 0);
    EXPECT_TRUE(m_cPlatform.vecMessages().empty());
}

TEST_F(RZ8SystemPage, ConfigurationFlagWordGoesToTheTail)
{
    struct Case
    {
        uint32_t ulBefore;
        int32_t lMethod;
        uint32_t ulValue;
        uint32_t ulAfter;
    };
    // Method 114 replaces bits 3-6 with the value as it stands, so 32 turns 0x87 into 0xA7 in the
    // low byte. Method 115 works inverted on bit 2, where 1 clears and 0 sets it, while method 118
    // sets bit 1 with 1.
    const Case acCases[] = {
        {0xFFFFFF87, 114, 32, 0xFFFFFFA7}, // bits 0-2 and 7-31 stay
        {0x000000F8, 114, 8, 0x00000088},  {0x00000004, 115, 1, 0x00000000}, {0x00000080, 115, 0, 0x00000084},
        {0x00000081, 118, 1, 0x00000083},  {0x00000083, 118, 0, 0x00000081},
    };
    for (const Case& c : acCases)
    {
        dev().m_cDeviceInfo.m_ulFlags = c.ulBefore;
        vRun(c.lMethod, c.ulValue);
        EXPECT_EQ(dev().m_cDeviceInfo.m_ulFlags, c.ulAfter) << c.lMethod << " " << c.ulValue;
        Bytes v;
        vI32(v, int32_t(c.ulAfter));
        EXPECT_EQ(cTakeOne(220).payload, v);
    }
    // The time code is also kept apart from the word. 8 is the last value given to method 114, and
    // the rows for 115 and 118 leave it alone.
    EXPECT_EQ(dev().m_ulFailoverTimeCode, 8u);
    // A time code that is none of the four would spill out of bits 3-6.
    dev().m_cDeviceInfo.m_ulFlags = 0x80;
    // 12 has bit 2 set, which belongs to method 115, and 128 is bit 7, just above the field.
    vRun(114, 12);
    vRun(114, 128);
    EXPECT_EQ(dev().m_cDeviceInfo.m_ulFlags, 0x80u);
    // The tail sends only with bSend and online.
    vRun(118, 1, 0, 0, false);
    m_pcCore->m_bOnline = false;
    vRun(115, 0);
    EXPECT_TRUE(vecTake().empty());
    // Both commands changed the word although nothing was sent: 0x80 plus bit 1 from method 118
    // plus bit 2 from method 115 gives 0x86.
    EXPECT_EQ(dev().m_cDeviceInfo.m_ulFlags, 0x86u);
}

TEST_F(RZ8SystemPage, ClockFrequencyIsStoredClampedAndSentOnlyBySetRTCFreq)
{
    // Each pair is the value given and the value stored. The limits are 3275889 and 3277696, and
    // 0xFFFFFFFF ends at the upper one because it is read unsigned.
    const std::pair<uint32_t, uint32_t> aCases[] = {
        {3000000, 3275889}, {3300000, 3277696}, {3276800, 3276800}, {0xFFFFFFFF, 3277696}};
    for (const auto& [ulIn, ulStored] : aCases)
    {
        vRun(122, ulIn);
        EXPECT_EQ(dev().m_ulMethod122Value, ulStored) << ulIn;
    }
    EXPECT_TRUE(vecTake().empty());
    vRun(122, 3276543);
    vRun(123);
    const CRZ8Queued q = cTakeOne(174);
    // 3276543 is 0x0031FEFF, sent low byte first. Method 123 carries no value of its own and sends
    // what method 122 stored.
    EXPECT_EQ(q.payload, (Bytes{0xFF, 0xFE, 0x31, 0x00}));
    EXPECT_TRUE(q.bNoRepeatCheck);
    vRun(135);
    EXPECT_EQ(cTakeOne(237).payload, (Bytes{0, 0, 0, 0}));
}

TEST_F(RZ8SystemPage, PresetFlagChangesOnlyPresetsInUse)
{
    pcAttachPanel();
    dev().m_ucPresetInUse[5] = 1;
    vRun(121, 1, 5);
    // The flag is bit 31 of the recall flags.
    EXPECT_EQ(dev().m_sPresetInfo[5].ulRecallFlags & 0x80000000u, 0x80000000u);
    std::vector<CRZ8Queued> q = vecTake();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].lMethod, 125);
    ASSERT_GE(q[0].payload.size(), 4u);
    EXPECT_EQ(q[0].payload[0], 6); // the record of preset 5 + 1
    // Clears the flag in the model only. The empty queue expected further down covers this call as
    // well.
    vRun(121, 0, 5, 0, false);
    EXPECT_EQ(dev().m_sPresetInfo[5].ulRecallFlags & 0x80000000u, 0u);
    // A free preset and an index past the 64 change nothing and send nothing, but still redraw.
    m_cPlatform.vClearMessages();
    vRun(121, 1, 6);
    vRun(121, 1, 64);
    vRun(121, 1, -1);
    EXPECT_EQ(dev().m_sPresetInfo[6].ulRecallFlags & 0x80000000u, 0u);
    EXPECT_TRUE(vecTake().empty());
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_REDRAW_PANEL_ALL), 3u);
}

TEST_F(RZ8SystemPage, ResetsAskFirstAndAlwaysClearTheUndoHistory)
{
    struct Case
    {
        int32_t lMethod;
        const char* pszQuestion;
        int32_t lSentMethod;
    };
    const Case acCases[] = {
        {108, "This action will to reset all output routing and cannot be undone. Do you wish to continue?",
         186},
        {117, "This action will reset all Failover Channels and cannot be undone. Do you wish to continue?",
         225},
        {127, "This will reset your non-processing input and output names.\nDo you wish to continue?", 122},
    };
    dev().m_cDeviceInfo.m_ulFirmwareVersion = 10300000;
    for (const Case& c : acCases)
    {
        // Answer 1 declines and 0 goes ahead, as the checks on the sent frames show.
        for (int32_t nAnswer : {1, 0})
        {
            // A fresh entry for each run, since an empty history could not show whether the
            // command cleared it.
            m_pcCore->vAddUndoRedoObject(new CUndoRedoObject(UNDO_VALUES, new CParamValue()));
            m_cPlatform.vQueueAlertAnswers({nAnswer});
            const size_t nAlerts = m_cPlatform.vecAlerts().size();
            vRun(c.lMethod);
            ASSERT_EQ(m_cPlatform.vecAlerts().size(), nAlerts + 1);
            EXPECT_EQ(m_cPlatform.vecAlerts().back().strText, c.pszQuestion);
            const std::vector<int32_t> vecSent = vecRZ8Methods(vecTake());
            if (nAnswer == 1)
                EXPECT_TRUE(vecSent.empty()) << c.lMethod;
            else
                EXPECT_EQ(vecSent, std::vector<int32_t>{c.lSentMethod}) << c.lMethod;
            // The names reset keeps the history; the two resets of sources empty it either way.
            EXPECT_EQ(m_pcCore->m_vecUndo.empty(), c.lMethod != 127) << c.lMethod << " " << nAnswer;
            // The names reset leaves its entry behind, so it is removed here before the next run.
            m_pcCore->vClearUndoRedo();
        }
    }
}

TEST_F(RZ8SystemPage, FailoverResetFollowsFirmwareAndModel)
{
    // GF73 firmware 1.2.0.949 sends each input; 1.2.0.950 one record of all.
    dev().m_cCurrentChannels.m_acFailovers[3].m_acSources[0].m_ucSourceType = 0;
    // The version is packed in decimal: 1 x 10000000 + 2 x 100000 + 0 x 1000 + 949 stands for
    // 1.2.0.949.
    dev().m_cDeviceInfo.m_ulFirmwareVersion = 10200949;
    dev().vResetFailover();
    std::vector<CRZ8Queued> q = vecTake();
    EXPECT_EQ(vecRZ8Methods(q), std::vector<int32_t>(dev().ulGetNumFailoverSources(), 184));
    const CFailoverSourceSelectObj& s = dev().m_cCurrentChannels.m_acFailovers[3].m_acSources[0];
    EXPECT_EQ(s.m_ucSourceType, 3);
    EXPECT_EQ(s.m_lSource, 3);
    dev().m_cDeviceInfo.m_ulFirmwareVersion = 10200950;
    dev().vResetFailover();
    EXPECT_EQ(vecRZ8Methods(vecTake()), std::vector<int32_t>{225});

    // A partner model: inputs past the analogue ones have no sources.
    vMakeDevice(611);
    CRZ8SystemPagePanel* pcPanel = pcAttachPanel();
    const uint32_t ulAnalogue = dev().ulGetNumAnalogueInputs();
    const uint32_t ulInputs = dev().ulGetNumFailoverSources();
    // Without inputs past the analogue ones, the loop below would never reach the case with no
    // sources.
    ASSERT_LT(ulAnalogue, ulInputs);
    dev().vResetFailover();
    EXPECT_EQ(vecRZ8Methods(vecTake()), std::vector<int32_t>{225});
    for (uint32_t i = 0; i < ulInputs; ++i)
        for (const CFailoverSourceSelectObj& c : dev().m_cCurrentChannels.m_acFailovers[i].m_acSources)
        {
            EXPECT_EQ(c.m_ucSourceType == 0, i >= ulAnalogue) << i;
            EXPECT_EQ(c.m_lSource, i >= ulAnalogue ? 0 : int32_t(i)) << i;
        }
    // One indicator update per input, including those left without sources.
    EXPECT_EQ(pcPanel->m_vecIndicators.size(), ulInputs);
}

TEST_F(RZ8SystemPage, ErrorLogWritesItsHeaderAndAsksTheUnit)
{
    const std::filesystem::path cFolder = m_cPlatform.cGetRoot() / "Logs";
    std::filesystem::create_directories(cFolder);
    // The slashes become underscores in the file name, while the header inside the file keeps the
    // name as reported.
    dev().m_strName = CXPString("../Stage/Left");
    dev().m_ulSerialNumber = 80017;
    dev().m_strIPAddress = CXPString("10.0.0.7");
    dev().m_cDeviceInfo.m_ulFirmwareVersion = 10200949;

    // Cancelling the folder chooser ends it: no file, nothing sent, nothing remembered.
    m_cPlatform.vQueueFolderChoice(L"");
    vRun(88);
    EXPECT_TRUE(vecTake().empty());
    EXPECT_TRUE(m_pcCore->m_cAppPrefs.m_strErrorLogDirectory.empty());

    m_cPlatform.vQueueFolderChoice(cFolder.wstring());
    vRun(88);
    EXPECT_EQ(cTakeOne(211).payload, (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(m_pcCore->m_cAppPrefs.m_strErrorLogDirectory, cFolder.wstring());
    // The name the unit reported cannot climb out of the folder.
    const std::filesystem::path cFile = cFolder / ".._Stage_Left Serial_No 80017.txt";
    ASSERT_TRUE(std::filesystem::exists(cFile));
    // Binary mode keeps the line ends as written, so \r\n can be compared on any platform.
    std::ifstream in(cFile, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_EQ(ss.str(), "MAC address: 00:1D:C1:6A:02:F1\r\n"
                        "Device Name: ../Stage/Left\r\n"
                        "Device: QVL GF73\r\n"
                        "IP Address: 10.0.0.7\r\n"
                        "Firmware Version: v1.2.0.949\r\n");

    // With the folder known: told, the file emptied and written again; a partner model names no device.
    vMakeDevice(611);
    dev().m_strName = CXPString("Rack");
    const size_t nAlerts = m_cPlatform.vecAlerts().size();
    vRun(88);
    ASSERT_EQ(m_cPlatform.vecAlerts().size(), nAlerts + 1);
    EXPECT_EQ(m_cPlatform.vecAlerts().back().strText, "Error Log Being Saved");
    // The two choosers are those of the first device's runs; this run used the remembered folder.
    EXPECT_EQ(m_cPlatform.nFolderChoosers(), 2u);
    std::ifstream in2(cFolder / "Rack Serial_No 0.txt", std::ios::binary);
    std::stringstream ss2;
    ss2 << in2.rdbuf();
    EXPECT_NE(ss2.str().find("\r\nDevice: \r\n"), std::string::npos) << ss2.str();
}

TEST(RZ8SystemPageTexts, MACIsSixUpperCasePairs)
{
    // 0x0a checks the leading zero, and the lower-case literals have no influence on the text.
    const uint8_t ucMAC[6] = {0x00, 0x1d, 0xc1, 0x0a, 0xff, 0x01};
    EXPECT_EQ(CRZ8Device::strFormatMAC(ucMAC), "00:1D:C1:0A:FF:01");
}
