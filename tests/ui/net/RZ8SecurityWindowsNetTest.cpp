// PIN lock and log-in of an emulated RZ8 unit through the application's own windows, inside a private
// network namespace: the lock window's PIN reaches the unit as its administrator profile; the program
// reads the profiles back from the unit and the log-in window judges typed PINs against them, says
// "Incorrect PIN." to a wrong one and, after the third, refuses PIN entry for five minutes even for
// the right PIN; once the lockout has run out the right PIN logs the administrator in.

#include "AppNetRig.h"
#include "NetworkGuard.h"
#include "families/rz8/RZ8DeviceState.h"
#include "families/rz8/RZ8FamilyHandler.h"

#include "devices/rz8/RZ8Device.h"
#include "devices/rz8/RZ8Family.h"
#include "ui/dialogs/DialogRunner.h"
#include "ui/dialogs/SecurityLockWindowController.h"
#include "ui/dialogs/SecurityUnlockWindowController.h"
#include "ui/panels/rz8/RZ8PanelFamily.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace
{

const std::array<uint8_t, 6> kRZ8SecurityWindowsMac = {0x00, 0x1D, 0xC1, 0x6F, 0x10, 0x01};

struct SRZ8SecurityFamilies
{
    SRZ8SecurityFamilies()
    {
        vRegisterRZ8PanelFamily();
        vRegisterRZ8Family();
    }
    ~SRZ8SecurityFamilies()
    {
        vUnregisterRZ8Family();
        vUnregisterRZ8PanelFamily();
    }
};

// A user's command on the device, as the panel's buttons give it.
void vRZ8SecurityCommand(CCore& core, CRZ8Device& d, int32_t lMethod)
{
    CParamValue c(ParamRef{d.m_ulDeviceId, -1, 0, lMethod, 0, 0});
    c.ulValueType = PVT_ONOFF;
    c.ulValue = 1;
    core.ulExecuteCommand(c, nullptr, nullptr, EXECUTE_USER_CHANGE);
}

std::vector<uint8_t> vecUnitProfiles(CDeviceEmulator& emu)
{
    std::vector<uint8_t> v;
    emu.vInspectDevice(0, [&](const CEmulatedDevice& d)
                       { v = CRZ8FamilyHandler::pcGetState(d)->m_vecSecurity; });
    return v;
}

} // namespace

TEST(RZ8SecurityWindowsEndToEnd, LockWindowLocksTheUnitAndTheLogInWindowKeepsTheLockout)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            ASSERT_TRUE(bInPrivateNetwork());
            CAppNetRig rig(false);
            SRZ8SecurityFamilies cFamilies;

            CEmulatorConfig c = cNamespaceUnits(RZ8_MODEL_GF73, 1, kRZ8SecurityWindowsMac, 71,
                                                std::make_shared<CRZ8FamilyHandler>());
            CDeviceEmulator emu(c);
            std::string strError;
            ASSERT_TRUE(emu.bStart(strError)) << strError;
            SEmulatorStop cStop{emu};
            ASSERT_TRUE(rig.bStartApplication()) << "no adapter with " << CNetNamespace::ENGINE_ADDRESS;
            std::time_t tNow = std::time(nullptr);
            rig.core().m_cPINLockout.vSetClock([&tNow] { return tNow; });
            rig.core().vSetOnline(true);

            CRZ8Device* pDevice = rig.pcWaitForUnit<CRZ8Device>([](CRZ8Device&) { return true; }, 20s);
            ASSERT_NE(pDevice, nullptr) << "no RZ8 unit came online and was read";

            // Lock: the six digits typed twice in the lock window.
            const CDialogRunner::DialogDriver fnPrevious = CDialogRunner::fnSetDialogDriver(
                [](QDialog& cShown)
                {
                    auto* pcLock = dynamic_cast<SecurityLockWindowController*>(&cShown);
                    ASSERT_NE(pcLock, nullptr);
                    QTest::keyClicks(pcLock->PINTextField(), QStringLiteral("024680"));
                    QTest::keyClicks(pcLock->PINConfirmTextField(), QStringLiteral("024680"));
                    QTest::mouseClick(pcLock->okButton(), Qt::LeftButton);
                });
            vRZ8SecurityCommand(rig.core(), *pDevice, 96);
            ASSERT_TRUE(bPumpUntil(
                [&]
                {
                    const std::vector<uint8_t> v = vecUnitProfiles(emu);
                    // Profile 0's PIN, 24680 = 0x6068, little-endian after the 16 name bytes.
                    return v.size() == 216 && v[16] == 0x68 && v[17] == 0x60 && v[18] == 0 && v[19] == 0;
                },
                10s))
                << "the unit did not take the lock";
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(vecUnitProfiles(emu).data())), "admin");

            // The program forgets the profiles and reads them from the unit.
            {
                std::lock_guard<std::recursive_mutex> lock(pDevice->m_cCommsMutex);
                pDevice->m_cSecuritySettings.vSetDefaults();
            }
            pDevice->vAddCommsMessage(pDevice->pcBuildRequest(217));
            ASSERT_TRUE(bPumpUntil(
                [&]
                {
                    std::lock_guard<std::recursive_mutex> lock(pDevice->m_cCommsMutex);
                    return pDevice->m_cSecuritySettings.m_sUserProfile[0].ulPIN == 24680;
                },
                10s))
                << "the profiles did not come back";

            // Log-in: the PINs typed in turn, each message answered; whatever is left cancels.
            QStringList vecMessages;
            const auto vLogIn = [&](const std::vector<QString>& vecPINs)
            {
                CDialogRunner::fnSetDialogDriver(
                    [&](QDialog& cShown)
                    {
                        auto* pcLogin = dynamic_cast<SecurityUnlockWindowController*>(&cShown);
                        ASSERT_NE(pcLogin, nullptr);
                        ASSERT_EQ(pcLogin->userSelectCombo()->count(), 1);
                        EXPECT_EQ(pcLogin->userSelectCombo()->currentText(), QStringLiteral("admin"));
                        for (const QString& s : vecPINs)
                        {
                            if (!pcLogin->isVisible())
                                break;
                            pcLogin->PINTextField()->clear();
                            QTest::keyClicks(pcLogin->PINTextField(), s);
                            const std::shared_ptr<CSeenBox> pcBox = pcAnswerNextBox(QStringLiteral("OK"));
                            QTest::mouseClick(pcLogin->okButton(), Qt::LeftButton);
                            if (pcBox->bSeen)
                                vecMessages << pcBox->strInformativeText;
                        }
                        if (pcLogin->isVisible())
                            QTest::mouseClick(pcLogin->cancelButton(), Qt::LeftButton);
                    });
                vRZ8SecurityCommand(rig.core(), *pDevice, 95);
            };
            const std::string strIncorrect = "Incorrect PIN.";
            const std::string strLockedOut =
                "PIN entry timeout after 3 wrong attempts. Please try again in 5 minutes.";
            const auto strMessages = [&] { return vecMessages.join(" | ").toStdString(); };
            vLogIn({"111111", "222222", "333333", "024680"});
            EXPECT_EQ(strMessages(),
                      strIncorrect + " | " + strIncorrect + " | " + strIncorrect + " | " + strLockedOut);
            EXPECT_EQ(pDevice->m_nActiveSecurityUser, -1);
            EXPECT_TRUE(pDevice->bIsLocked());

            // Four minutes on, still locked out; five, and the right PIN (leading zero left out) logs in.
            tNow += 240;
            vecMessages.clear();
            vLogIn({"24680"});
            EXPECT_EQ(strMessages(), strLockedOut);
            EXPECT_EQ(pDevice->m_nActiveSecurityUser, -1);
            tNow += 60;
            vecMessages.clear();
            vLogIn({"24680"});
            EXPECT_EQ(strMessages(), "");
            EXPECT_EQ(pDevice->m_nActiveSecurityUser, 0);
            EXPECT_FALSE(pDevice->bIsLocked());
            CDialogRunner::fnSetDialogDriver(fnPrevious);
        });
}
