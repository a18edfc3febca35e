// PIN lock and log-in of an RZ8 unit end to end inside a private network namespace: the lock sends
// the profiles (218) and the emulated unit counts as secured; the program reads the profiles back
// from the unit (217) and the log-in window is given them to check the PIN against; the full unlock
// leaves the unit unsecured.

#include "devices/rz8/RZ8UIServices.h"
#include "families/rz8/RZ8FamilyHandler.h"
#include "net/RZ8NetRig.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <deque>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace
{

const std::array<uint8_t, 6> kRZ8SecurityMac = {0x00, 0x1D, 0xC1, 0x6B, 0x00, 0x01};

class CRZ8SecurityNetUI : public IRZ8UIServices
{
public:
    IDevicePanel* pcCreateControlPanel(CDevice&, CCore*) override { return nullptr; }
    bool bSetProgressDialogValue(CDevice&, int32_t) override { return false; }
    bool bIsFirmwareLoadDialogOpen(CDevice&) override { return false; }
    bool bSetFirmwareLoadProgress(CDevice&, int32_t) override { return false; }
    int32_t nShowPinDialog(CDevice&, const std::string&, bool, bool, bool, bool, uint32_t&) override
    {
        ++m_nAsked;
        if (m_dqPins.empty())
            return -1;
        const int32_t n = m_dqPins.front();
        m_dqPins.pop_front();
        return n;
    }
    // The log-in window as the user answers it: the first profile chosen and the next PIN typed,
    // judged against the profiles the window was given (the window's lockout is its own test's).
    int32_t nRunLoginDialog(CRZ8Device&, const CSecuritySettings& cProfiles) override
    {
        ++m_nLogins;
        if (m_dqPins.empty())
            return -1;
        const uint32_t ulTyped = uint32_t(m_dqPins.front());
        m_dqPins.pop_front();
        return ulTyped == cProfiles.m_sUserProfile[0].ulPIN ? 0 : -1;
    }
    int32_t nRunLockDialog(CRZ8Device&) override { return m_lLockPIN; }
    std::deque<int32_t> m_dqPins;
    int32_t m_lLockPIN = -1;
    int m_nAsked = 0;
    int m_nLogins = 0;
};

uint8_t ucRZ8UnitStatusFlags(CRZ8NetRig& rig)
{
    uint8_t uc = 0;
    rig.m_pEmulator->vInspectDevice(0, [&](const CEmulatedDevice& d)
                                    { uc = d.ucGetInfoByte(CRZ8FamilyHandler::INFO_STATUS_FLAGS); });
    return uc;
}

// A user's command, through the command interface as the panel gives it: under the core's lock,
// which the comms thread holds while it applies what the unit reports.
void vRZ8Command(CCore& core, CRZ8Device& d, int32_t lMethod)
{
    CParamValue c(ParamRef{d.m_ulDeviceId, -1, 0, lMethod, 0, 0});
    c.ulValueType = PVT_ONOFF;
    c.ulValue = 1;
    core.ulExecuteCommand(c, nullptr, nullptr, EXECUTE_USER_CHANGE);
}

// What the device says of its lock, read under the core's lock as the interface reads it.
bool bRZ8Locked(CCore& core, CRZ8Device& d)
{
    std::lock_guard<std::recursive_mutex> lock(core.m_cMutex);
    return d.bIsLocked();
}

int32_t nRZ8ActiveUser(CCore& core, CRZ8Device& d)
{
    std::lock_guard<std::recursive_mutex> lock(core.m_cMutex);
    return d.m_nActiveSecurityUser;
}

} // namespace

TEST(RZ8SecurityEndToEnd, LockReachesTheUnitAndLogInIsCheckedAgainstWhatItReports)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            SRZ8NetUnit cUnit;
            cUnit.aucMac = kRZ8SecurityMac;
            cUnit.ulSeed = 13;
            CRZ8NetRig rig(0, cUnit);
            ASSERT_TRUE(rig.m_bPrivate) << rig.m_strError;
            CRZ8SecurityNetUI cUI;
            IRZ8UIServices* pcPrevious = pcSetRZ8UIServices(&cUI);
            ASSERT_TRUE(rig.bStartOnline()) << rig.m_strError;
            CRZ8Device* p = rig.pcWaitForDevice();
            ASSERT_NE(p, nullptr) << "no RZ8 device came online";
            ASSERT_TRUE(rig.bWaitSettled(*p, 60s)) << "the settings read did not end";
            EXPECT_EQ(ucRZ8UnitStatusFlags(rig) & 0x80, 0);

            // Lock: the PIN the lock window accepted.
            cUI.m_lLockPIN = 2468;
            vRZ8Command(*rig.m_pCore, *p, 96);
            EXPECT_TRUE(bRZ8Locked(*rig.m_pCore, *p));
            ASSERT_TRUE(bWaitUntil(
                [&]
                {
                    const std::vector<uint8_t> v = rig.cUnitState().m_vecSecurity;
                    return v.size() == 216 && v[16] == 0xA4 && v[17] == 0x09 && v[18] == 0 && v[19] == 0;
                },
                10s))
                << "the unit did not take the profiles";
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(rig.cUnitState().m_vecSecurity.data())),
                      "admin");
            EXPECT_EQ(ucRZ8UnitStatusFlags(rig) & 0x80, 0x80);

            // The program forgets the profiles and reads them from the unit.
            {
                std::lock_guard<std::recursive_mutex> lock(p->m_cCommsMutex);
                p->m_cSecuritySettings.vSetDefaults();
            }
            p->vAddCommsMessage(p->pcBuildRequest(217));
            ASSERT_TRUE(bWaitUntil(
                [&]
                {
                    std::lock_guard<std::recursive_mutex> lock(p->m_cCommsMutex);
                    return p->m_cSecuritySettings.m_sUserProfile[0].ulPIN == 2468;
                },
                10s))
                << "the profiles did not come back";

            // A wrong PIN logs nobody in; the PIN the unit reported logs the first user in, and
            // no PIN is asked after the log-in window.
            cUI.m_nAsked = 0;
            cUI.m_dqPins = {1111, 2468};
            vRZ8Command(*rig.m_pCore, *p, 95);
            EXPECT_EQ(nRZ8ActiveUser(*rig.m_pCore, *p), -1);
            EXPECT_TRUE(bRZ8Locked(*rig.m_pCore, *p));
            vRZ8Command(*rig.m_pCore, *p, 95);
            EXPECT_EQ(cUI.m_nLogins, 2);
            EXPECT_EQ(cUI.m_nAsked, 0);
            EXPECT_EQ(nRZ8ActiveUser(*rig.m_pCore, *p), 0);
            EXPECT_FALSE(bRZ8Locked(*rig.m_pCore, *p));

            // Full unlock: the unit holds no PIN and is not secured any more.
            rig.m_cPlatform.vQueueAlertAnswers({0});
            vRZ8Command(*rig.m_pCore, *p, 119);
            ASSERT_TRUE(bWaitUntil([&] { return (ucRZ8UnitStatusFlags(rig) & 0x80) == 0; }, 10s))
                << "the unit still counts as secured";
            const std::vector<uint8_t> v = rig.cUnitState().m_vecSecurity;
            ASSERT_EQ(v.size(), 216u);
            EXPECT_EQ(std::vector<uint8_t>(v.begin() + 16, v.begin() + 20),
                      (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}));
            pcSetRZ8UIServices(pcPrevious);
        });
}
