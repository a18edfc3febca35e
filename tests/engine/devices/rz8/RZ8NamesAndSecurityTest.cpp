// Device-level commands of an RZ8 device for names, identity and resends (method 209 against
// hand-written bytes), network settings and the clock (188, 167), and security: lock with a PIN,
// log-in with wrong PINs counted by the lockout, log-out, full unlock, the firmware version.

#include "RZ8ReplyTestSupport.h"

#include "devices/rz8/RZ8Family.h"
#include "devices/rz8/RZ8UIServices.h"
#include "model/ModelObjectFactory.h"
#include "support/ScopedDeviceFamily.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

using namespace rz8reply;

namespace
{

class CRZ8SecurityUI : public IRZ8UIServices
{
public:
    IDevicePanel* pcCreateControlPanel(CDevice&, CCore*) override { return nullptr; }
    bool bSetProgressDialogValue(CDevice&, int32_t) override { return false; }
    bool bIsFirmwareLoadDialogOpen(CDevice&) override { return false; }
    bool bSetFirmwareLoadProgress(CDevice&, int32_t) override { return false; }
    int32_t nShowPinDialog(CDevice&, const std::string& strLabel, bool, bool, bool, bool, uint32_t&) override
    {
        m_vecLabels.push_back(strLabel);
        if (m_dqPins.empty())
            return -1;
        const int32_t n = m_dqPins.front();
        m_dqPins.pop_front();
        return n;
    }
    int32_t nRunLoginDialog(CRZ8Device&, const CSecuritySettings&) override { return m_lUser; }
    int32_t nRunLockDialog(CRZ8Device&) override
    {
        ++m_nLockWindows;
        return m_lLockPIN;
    }
    std::deque<int32_t> m_dqPins;
    int32_t m_lLockPIN = -1;
    int m_nLockWindows = 0;
    std::vector<std::string> m_vecLabels;
    int32_t m_lUser = -1;
};

class RZ8NamesAndSecurity : public ::testing::Test
{
protected:
    RZ8NamesAndSecurity()
        : m_pcPreviousObjects(pcSetCoreObjectFactory(&m_cObjects)),
          m_cFamily(DEVICE_FAMILY_RZ8, &pcCreateRZ8Device)
    {
        m_pcPreviousUI = pcSetRZ8UIServices(&m_cUI);
        m_pcCore = std::make_unique<CCore>();
        CDevice* p = m_pcCore->pcCreateDeviceOfModel(600, 0, std::string(), std::string());
        m_pcDevice = dynamic_cast<CRZ8Device*>(p);
        // The PIN lockout keeps its count by MAC.
        const uint8_t ucMAC[6] = {0x00, 0x1D, 0xC1, 0x60, 0x02, 0x01};
        std::memcpy(p->m_ucMAC, ucMAC, 6);
        m_pcCore->vAddDevice(p, 0, false);
    }
    ~RZ8NamesAndSecurity() override
    {
        m_pcCore.reset();
        pcSetRZ8UIServices(m_pcPreviousUI);
        pcSetCoreObjectFactory(m_pcPreviousObjects);
    }
    CRZ8Device& dev() { return *m_pcDevice; }
    void vRun(int32_t lMethod, uint32_t ulValue = 0, int32_t lObj = 0, int32_t lEx1 = 0, int32_t lEx2 = 0,
              const std::string& strText = std::string(), bool bSend = true)
    {
        CParamValue c(ParamRef{dev().m_ulDeviceId, -1, lObj, lMethod, lEx1, lEx2});
        c.ulValueType = strText.empty() ? PVT_ONOFF : PVT_TEXT;
        c.ulValue = ulValue;
        c.strValue = CXPString(strText);
        dev().ulExecuteCommand(c, CExecuteFlags{.bSend = bSend});
    }
    std::vector<CRZ8Queued> vecTake()
    {
        std::vector<CRZ8Queued> v = vecRZ8Queued(dev());
        dev().vClearQueue();
        return v;
    }
    std::vector<std::string> vecAlertTexts() const
    {
        std::vector<std::string> v;
        for (const CRecordedAlert& a : m_cPlatform.vecAlerts())
            v.push_back(a.strText);
        return v;
    }

    CHeadlessPlatformServices m_cPlatform;
    CModelObjectFactory m_cObjects;
    ICoreObjectFactory* m_pcPreviousObjects;
    CScopedDeviceFamily m_cFamily;
    CRZ8SecurityUI m_cUI;
    IRZ8UIServices* m_pcPreviousUI = nullptr;
    std::unique_ptr<CCore> m_pcCore;
    CRZ8Device* m_pcDevice = nullptr;
};

} // namespace

TEST_F(RZ8NamesAndSecurity, InputInformationRecordAndResendsGoToTheTail)
{
    m_pcCore->m_bOnline = true;
    CInputInfo& c = dev().m_cCurrentChannels.m_acInputs[2].m_cInputInfo;
    c.vSetName("Lectern");
    c.m_lX = 100;
    c.m_lY = -5;
    c.m_lFlags = 1;
    vRun(76, 0, 0, 2);
    std::vector<CRZ8Queued> q = vecTake();
    ASSERT_EQ(q.size(), 1u);
    Bytes v = vecRZ8Words({2, 0, 28, 100, -5, 1});
    vText(v, "Lectern", 16);
    EXPECT_EQ(q[0].lMethod, 209);
    EXPECT_EQ(q[0].payload, v);
    EXPECT_EQ(q[0].lTimeout, 200);

    // 39, 42, 43: the module, output and failover records; an index outside them sends nothing.
    vRun(39, 0, 0, 5);
    vRun(42, 0, 0, 7);
    vRun(43, 0, 0, 1);
    vRun(42, 0, 0, 8);
    vRun(43, 0, 0, -1);
    EXPECT_EQ(vecRZ8Methods(vecTake()), (std::vector<int32_t>{178, 180, 184}));
    // Without bSend the tail keeps them.
    vRun(76, 0, 0, 2, 0, std::string(), false);
    EXPECT_TRUE(vecTake().empty());
}

TEST_F(RZ8NamesAndSecurity, NamesAreCutToWhatTheirFieldsHold)
{
    m_pcCore->m_bOnline = true;
    // The unit keeps 49 characters, and so does the program.
    vRun(11, 0, 0, 0, 0, std::string(50, 'n'));
    EXPECT_EQ(dev().m_strName.sGetString(), std::string(49, 'n'));
    std::vector<CRZ8Queued> q = vecTake();
    ASSERT_EQ(q.size(), 1u);
    Bytes v = vecRZ8Words({50});
    vText(v, std::string(49, 'n'), 50);
    EXPECT_EQ(q[0].lMethod, 113);
    EXPECT_EQ(q[0].payload, v);
    vRun(11, 0, 0, 0, 0, std::string(51, 'm'));
    EXPECT_EQ(dev().m_strName.sGetString(), std::string(49, 'm'));
    vecTake();

    // I/O entry 3: 15 characters, the table sent whole.
    vRun(22, 0, 3, 1, 0, "Analogue In Four Long");
    EXPECT_STREQ(dev().m_szIONames[3].data(), "Analogue In Fou");
    q = vecTake();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].lMethod, 122);
    ASSERT_EQ(q[0].payload.size(), 4u + 512u);
    EXPECT_EQ(Bytes(q[0].payload.begin() + 4 + 48, q[0].payload.begin() + 4 + 64),
              (Bytes{'A', 'n', 'a', 'l', 'o', 'g', 'u', 'e', ' ', 'I', 'n', ' ', 'F', 'o', 'u', 0}));
    // An entry outside the table changes nothing.
    vRun(22, 0, 32, 1, 0, "X");
    EXPECT_TRUE(vecTake().empty());

    // Input 1: 15 characters and 209; output 2: its module way's name, 11 characters, and 178.
    vRun(22, 0, 1, 0, 0, "Pulpit Microphone");
    EXPECT_EQ(dev().m_cCurrentChannels.m_acInputs[1].m_cInputInfo.strGetName(), "Pulpit Micropho");
    vRun(22, 0, 8 + 2, 0, 0, "Main Left Array");
    EXPECT_EQ(vecRZ8Methods(vecTake()), (std::vector<int32_t>{209, 178}));
    EXPECT_EQ(dev().cGetParameter(ParamRef{dev().m_ulDeviceId, -2, 100, 103, 2, 0}).strValue.sGetString(),
              "Main Left A");

    // A cut that falls inside a character ("\xC3\xBC" and "\xC3\x84", two bytes each) keeps the
    // characters before it whole and drops the one it would split.
    vRun(22, 0, 3, 1, 0, "Analogue In Fo\xC3\xBCr");
    EXPECT_STREQ(dev().m_szIONames[3].data(), "Analogue In Fo");
    vRun(22, 0, 1, 0, 0, "Pulpit Microph\xC3\xBCne");
    EXPECT_EQ(dev().m_cCurrentChannels.m_acInputs[1].m_cInputInfo.strGetName(), "Pulpit Microph");
    vRun(22, 0, 8 + 2, 0, 0, "Main Left \xC3\x84rray");
    EXPECT_EQ(dev().cGetParameter(ParamRef{dev().m_ulDeviceId, -2, 100, 103, 2, 0}).strValue.sGetString(),
              "Main Left ");
}

TEST_F(RZ8NamesAndSecurity, InputShownInTheSystemViewSendsItsRecord)
{
    m_pcCore->m_bOnline = true;
    vRun(74, 1, 4);
    EXPECT_EQ(dev().m_cCurrentChannels.m_acInputs[4].m_cInputInfo.m_lFlags & 1, 1);
    EXPECT_EQ(vecRZ8Methods(vecTake()), std::vector<int32_t>{209});
    vRun(74, 0, 4);
    EXPECT_EQ(dev().m_cCurrentChannels.m_acInputs[4].m_cInputInfo.m_lFlags & 1, 0);
    EXPECT_EQ(vecRZ8Methods(vecTake()), std::vector<int32_t>{209});
    vRun(74, 1, 8);
    EXPECT_TRUE(vecTake().empty());
}

TEST_F(RZ8NamesAndSecurity, NetworkSettingsAreCheckedBeforeTheyAreSent)
{
    // The edited address from the control's value, highest byte first.
    vRun(68, 1);
    vRun(69, 0);
    vRun(70, 0xC0A80114u);
    vRun(71, 24);
    EXPECT_EQ(dev().m_cDeviceInfoCopy.m_aucIPAddress, (std::array<uint8_t, 4>{192, 168, 1, 20}));
    EXPECT_EQ(vecRZ8Methods(vecTake()), std::vector<int32_t>{});
    vRun(72);
    std::vector<CRZ8Queued> q = vecTake();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].lMethod, 188);
    EXPECT_EQ(q[0].payload, (Bytes{1, 192, 168, 1, 20, 24}));

    // A reserved address is refused with its box, and nothing is sent.
    vRun(70, 0x7F000005u);
    vRun(72);
    EXPECT_TRUE(vecTake().empty());
    EXPECT_EQ(vecAlertTexts().back(),
              "This IP and Subnet Mask configuration is invalid or reserved. \nPlease Enter a Valid IP and "
              "Subnet Mask");
    EXPECT_EQ(dev().m_cDeviceInfo.m_aucIPAddress, (std::array<uint8_t, 4>{192, 168, 1, 20}));

    // DHCP goes out without checks.
    vRun(69, 1);
    vRun(72);
    q = vecTake();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].payload, (Bytes{0, 0, 0, 0, 0, 0}));

    // Advanced on a unit without a stored address takes the address it is reached at.
    dev().m_strIPAddress = CXPString("10.0.0.7");
    vRun(68, 1);
    EXPECT_EQ(dev().m_cDeviceInfoCopy.m_aucIPAddress, (std::array<uint8_t, 4>{10, 0, 0, 7}));
    EXPECT_EQ(dev().m_cDeviceInfoCopy.m_ucPrefixLength, 16);
    dev().m_strIPAddress = CXPString("10.0.0.300");
    vRun(68, 1);
    EXPECT_EQ(dev().m_cDeviceInfoCopy.m_aucIPAddress, (std::array<uint8_t, 4>{}));
}

TEST_F(RZ8NamesAndSecurity, APrefixLongerThanAnAddressIsRefusedLikeAnInvalidMask)
{
    // The prefix field takes the value's lowest byte; an IPv4 address has 32 bits, and a unit told
    // a longer prefix has no mask it can use. Rows: prefix, sent.
    struct Row
    {
        uint32_t ulPrefix;
        bool bSent;
    };
    for (const Row& r : {Row{32, true}, Row{33, false}, Row{200, false}, Row{24, true}})
    {
        SCOPED_TRACE(r.ulPrefix);
        vRun(68, 1);
        vRun(69, 0);
        vRun(70, 0x0B000005u); // 11.0.0.5: no range of its own that asks for a minimum prefix
        vRun(71, r.ulPrefix);
        const size_t nAlerts = m_cPlatform.vecAlerts().size();
        vRun(72);
        const std::vector<CRZ8Queued> q = vecTake();
        ASSERT_EQ(q.size(), r.bSent ? 1u : 0u);
        if (r.bSent)
        {
            EXPECT_EQ(q[0].payload, (Bytes{1, 11, 0, 0, 5, uint8_t(r.ulPrefix)}));
            continue;
        }
        ASSERT_EQ(m_cPlatform.vecAlerts().size(), nAlerts + 1);
        EXPECT_EQ(
            vecAlertTexts().back(),
            "This IP and Subnet Mask configuration is invalid or reserved. \nPlease Enter a Valid IP and "
            "Subnet Mask");
        EXPECT_LE(dev().m_cDeviceInfo.m_ucPrefixLength, 32);
    }
}

TEST_F(RZ8NamesAndSecurity, ClockIsSetToTheLocalTime)
{
    dev().m_nClockOffset = 12;
    std::tm t{};
    t.tm_year = 2025 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 9;
    t.tm_hour = 14;
    t.tm_min = 5;
    t.tm_sec = 9;
    dev().vSetDeviceClock(t);
    const std::vector<CRZ8Queued> q = vecTake();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].lMethod, 167);
    EXPECT_TRUE(q[0].bNoRepeatCheck);
    Bytes v = vecRZ8Words({13, 2025});
    for (uint8_t b : {3, 9, 14, 5, 9, 0, 0, 0, 0})
        vU8(v, b);
    EXPECT_EQ(q[0].payload, v);
    EXPECT_EQ(dev().m_nClockOffset, 0);
}

TEST_F(RZ8NamesAndSecurity, LockingMakesTheFirstProfileAdminAndSendsTheProfilesOnce)
{
    std::memcpy(dev().m_cSecuritySettings.m_sUserProfile[0].chUsername.data(), "administrator", 14);
    m_cUI.m_lLockPIN = 1234;
    vRun(96);
    EXPECT_EQ(m_cUI.m_nLockWindows, 1);
    EXPECT_TRUE(m_cUI.m_vecLabels.empty()) << "the lock window asks the PIN itself";
    const SecurityUserProfile& s = dev().m_cSecuritySettings.m_sUserProfile[0];
    EXPECT_STREQ(s.chUsername.data(), "admin");
    EXPECT_STREQ(s.chUsername.data() + 6, "strator");
    EXPECT_EQ(s.ulPIN, 1234u);
    EXPECT_EQ(dev().m_cDeviceInfo.m_ulFlags & 0x80, 0x80u);
    EXPECT_TRUE(dev().bIsLocked());
    const std::vector<CRZ8Queued> q = vecTake();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].lMethod, 218);
    ASSERT_EQ(q[0].payload.size(), 4u + 216u);
    EXPECT_EQ(Bytes(q[0].payload.begin(), q[0].payload.begin() + 10),
              (Bytes{216, 0, 0, 0, 'a', 'd', 'm', 'i', 'n', 0}));
    EXPECT_EQ(Bytes(q[0].payload.begin() + 20, q[0].payload.begin() + 24), (Bytes{0xD2, 0x04, 0, 0}));

    // A lock window closed without an accepted PIN locks nothing.
    CRZ8Device& d = dev();
    d.vRemoveSecurity();
    vecTake();
    m_cUI.m_lLockPIN = -1;
    vRun(96);
    EXPECT_FALSE(d.bIsLocked());
    EXPECT_TRUE(vecTake().empty());
}

TEST_F(RZ8NamesAndSecurity, LogInTakesTheUserTheWindowAcceptedAndAsksNoFurtherPIN)
{
    // The log-in window judges the PIN and keeps the lockout itself: the engine takes its answer.
    CRZ8Device& d = dev();
    d.vLockWithPin(1234);
    d.m_cSecuritySettings.m_sUserProfile[1].ulPIN = 4321;
    vecTake();
    m_cUI.m_lUser = 1;
    vRun(95);
    EXPECT_EQ(d.m_nActiveSecurityUser, 1);
    EXPECT_TRUE(m_cUI.m_vecLabels.empty()) << "no PIN dialog after the log-in window";
    // A profile that holds no user, or an answer outside the six, changes nothing.
    m_cUI.m_lUser = 3;
    vRun(95);
    m_cUI.m_lUser = 6;
    vRun(95);
    EXPECT_EQ(d.m_nActiveSecurityUser, 1);
}

TEST_F(RZ8NamesAndSecurity, RightLoginPINLogsTheUserInAndLogOutEndsIt)
{
    CRZ8Device& d = dev();
    d.vLockWithPin(1234);
    m_cUI.m_lUser = 0;
    vRun(95);
    EXPECT_EQ(d.m_nActiveSecurityUser, 0);
    EXPECT_FALSE(d.bIsLocked());
    // A log-in window cancelled keeps whoever is logged in.
    m_cUI.m_lUser = -1;
    vRun(95);
    EXPECT_EQ(d.m_nActiveSecurityUser, 0);
    vRun(97);
    EXPECT_EQ(d.m_nActiveSecurityUser, -1);
    EXPECT_EQ(vecAlertTexts().back(), "Logged out succesfully.");

    // Full unlock: every profile empty, security off, the profiles sent.
    vecTake();
    m_cPlatform.vQueueAlertAnswers({0});
    vRun(119);
    EXPECT_EQ(d.m_cSecuritySettings, CSecuritySettings{});
    EXPECT_EQ(d.m_cDeviceInfo.m_ulFlags & 0x80, 0u);
    EXPECT_EQ(vecRZ8Methods(vecTake()), std::vector<int32_t>{218});
}

TEST_F(RZ8NamesAndSecurity, FirmwareUpdateRecordsTheNewestVersion)
{
    m_pcCore->m_cLatestFirmware[1].ulVersion = 10300123; // the GF models' entry
    dev().m_cDeviceInfo.m_ulFirmwareVersion = 10200000;
    dev().vSetFirmwareUpdated();
    EXPECT_EQ(dev().ulGetFirmwareVersion(), 10300123u);
}
