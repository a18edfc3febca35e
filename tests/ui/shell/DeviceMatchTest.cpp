// Matching a device found on the network with an offline device of the system file, through the
// one-second check and its sheet: the candidates of its model with the first selected, Send
// Settings giving the chosen candidate the unit's MAC and addresses (the found object leaves the
// list before it is freed), Create New Device adding the unit itself, and one sheet per found
// device, the next one on a later tick.

#include "ShellTestSupport.h"
#include "devices/remotes/HB6Device.h"
#include "devices/remotes/PXRDevice.h"
#include "devices/remotes/PXRGFSeriesSourceSelectItemData.h"
#include "support/ScopedDeviceFamily.h"
#include "support/TestFamilyDevice.h"
#include "ui/dialogs/DialogRunner.h"
#include "ui/dialogs/MatchDeviceWindowController.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <cstring>

namespace
{

// Each test puts offline devices into the core and found units into m_vecMatchList, installs a
// dialog driver that plays the user at the sheet, and calls vOfferDeviceMatch by hand in place of
// the timer. The driver runs inside that call, so whatever it records can be checked once the call
// returns. Units stay in the match list until they are sent to a candidate, created as a new
// device or found to be in the system already. The live count of CTestFamilyDevice shows which
// found objects were freed.
class DeviceMatchTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // fnSetDialogDriver returns the driver it replaces, which TearDown puts back. Starting
        // from an empty one, a test sees only the driver it sets itself.
        m_fnPrevious = CDialogRunner::fnSetDialogDriver({});
    }
    void TearDown() override
    {
        // The tests' drivers capture locals by reference and those are gone by now, so the driver
        // is replaced before the rest of the tear-down runs.
        CDialogRunner::fnSetDialogDriver(m_fnPrevious);
        if (m_pcCore)
        {
            // Units still waiting at the end of a test, such as "Lonely", are not among the
            // system's devices, so they are deleted here. Clearing the list leaves no freed
            // pointer behind for the base tear-down.
            std::lock_guard<std::mutex> lock(m_pcCore->m_cMatchListMutex);
            for (CDevice* p : m_pcCore->m_vecMatchList)
                delete p;
            m_pcCore->m_vecMatchList.clear();
        }
        ShellTest::TearDown();
    }
    // An offline device of the system file (no MAC yet).
    CDevice* pcOffline(int32_t lModel, const char* pchName)
    {
        CDevice* p = m_pcCore->pcCreateDeviceOfModel(lModel, 0, "", "");
        EXPECT_NE(p, nullptr);
        p->m_strName = CXPString(pchName);
        // From here the device is in m_vecDevices and counts in the size checks. The returned
        // pointer is only for inspecting it or giving it a MAC.
        m_pcCore->vAddDevice(p, 0, false);
        return p;
    }
    // A unit found on the network, waiting in the match list.
    CDevice* pcFound(int32_t lModel, const char* pchName, uint8_t ucLast, const char* pchAddress)
    {
        CDevice* p = m_pcCore->pcCreateDeviceOfModel(lModel, 0, "", "");
        p->m_strName = CXPString(pchName);
        // Units differ in the last byte alone, so a system device given the same ucLast passes for
        // the same unit. The withdrawal test relies on this.
        const uint8_t mac[6] = {0x00, 0x1D, 0xC1, 0x37, 0x00, ucLast};
        std::memcpy(p->m_ucMAC, mac, 6);
        // It answered from a port of its own, heard on the adapter's port that discovery gives.
        p->vSetAddresses(CXPString(pchAddress), CXPString("10.77.0.1"), 41234);
        // The two ports differ by one, so a mix-up of the unit's port and the local port shows up
        // in the checks.
        p->m_lLocalPort = 41235;
        std::lock_guard<std::mutex> lock(m_pcCore->m_cMatchListMutex);
        m_pcCore->m_vecMatchList.push_back(p);
        return p;
    }
    size_t nWaiting()
    {
        // std::mutex is not recursive, so this must not be called by code that already holds the
        // match list lock.
        std::lock_guard<std::mutex> lock(m_pcCore->m_cMatchListMutex);
        return m_pcCore->m_vecMatchList.size();
    }

    // As a member this stays registered from the fixture's construction until after TearDown, so
    // model 201 can be created at any point of a test and yields counted test objects.
    CScopedDeviceFamily m_cFamily{DEVICE_FAMILY_K37, CTestFamilyDevice::fnCreator(DEVICE_FAMILY_K37)};
    CDialogRunner::DialogDriver m_fnPrevious;
};

} // namespace

TEST_F(DeviceMatchTest, SendSettingsMakesTheChosenOfflineDeviceTheUnit)
{
    CDevice* pFirst = pcOffline(201, "Left");
    CDevice* pSecond = pcOffline(201, "Right");
    // A device that already has its unit is no candidate.
    pcOffline(201, "Matched already")->m_ucMAC[5] = 0x99;
    pcFound(201, "Found unit", 0x42, "10.77.0.11");
    // Taken once all four devices exist, so the one object freed by the match shows as a drop of
    // exactly one.
    const int nLive = CTestFamilyDevice::s_nLive;

    int nSheets = 0;
    CDialogRunner::fnSetDialogDriver(
        [&](QDialog& d)
        {
            ++nSheets;
            auto* w = dynamic_cast<MatchDeviceWindowController*>(&d);
            // A failed ASSERT leaves only this lambda, not the test, so the checks after
            // vOfferDeviceMatch still run.
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(w->deviceLabelTextField()->text(), QStringLiteral("Found unit"));
            ASSERT_EQ(w->deviceList()->count(), 2) << "the offline devices of its model";
            EXPECT_EQ(w->deviceList()->item(0)->text(), QStringLiteral("Left"));
            EXPECT_EQ(w->deviceList()->currentRow(), 0);
            // Picking the row that is not preselected proves that Send Settings follows the
            // selection and not simply the first candidate.
            w->deviceList()->setCurrentRow(1);
            w->sendSettingsButton()->click();
        });
    m_pcDelegate->vOfferDeviceMatch();
    EXPECT_EQ(nSheets, 1);
    EXPECT_EQ(nWaiting(), 0u);
    EXPECT_EQ(CTestFamilyDevice::s_nLive, nLive - 1) << "the found object is freed";
    const uint8_t mac[6] = {0x00, 0x1D, 0xC1, 0x37, 0x00, 0x42};
    EXPECT_EQ(std::memcmp(pSecond->m_ucMAC, mac, 6), 0);
    EXPECT_EQ(pSecond->m_strIPAddress.sGetString(), "10.77.0.11");
    EXPECT_EQ(pSecond->m_strLocalIPAddress.sGetString(), "10.77.0.1");
    EXPECT_EQ(pSecond->m_ulPort, 41234) << "the unit is asked where it answers from";
    EXPECT_EQ(pSecond->m_lLocalPort, 41235);
    const uint8_t zero[6] = {};
    EXPECT_EQ(std::memcmp(pFirst->m_ucMAC, zero, 6), 0);
    // Left, Right and the already matched device make three; the unit's data went into Right
    // instead of adding a fourth.
    EXPECT_EQ(m_pcCore->m_vecDevices.size(), 3u) << "no device added";

    m_pcDelegate->vOfferDeviceMatch();
    EXPECT_EQ(nSheets, 1) << "nothing waits any more";
}

TEST_F(DeviceMatchTest, SendSettingsTellsTheWallRemotesTheDeviceIdsMAC)
{
    CDevice* pOffline = pcOffline(201, "Left");
    // Built directly because the fixture registers a creator for the K37 family only. This test
    // double records each device id and MAC it is told of in m_vecResolvedTargets.
    auto* pRemote = new CTestFamilyDevice(m_pcCore, 405, 0, CXPString("Wall"), DEVICE_FAMILY_HB6);
    m_pcCore->vAddDevice(pRemote, 0, false);
    pcFound(201, "Found unit", 0x42, "10.77.0.11");
    CDialogRunner::fnSetDialogDriver(
        [&](QDialog& d)
        {
            auto* w = dynamic_cast<MatchDeviceWindowController*>(&d);
            ASSERT_NE(w, nullptr);
            // No row is chosen here: the preselected first candidate is "Left", the only offline
            // device of model 201.
            w->sendSettingsButton()->click();
        });
    m_pcDelegate->vOfferDeviceMatch();
    ASSERT_EQ(pRemote->m_vecResolvedTargets.size(), 1u);
    EXPECT_EQ(pRemote->m_vecResolvedTargets[0].first, pOffline->m_ulDeviceId);
    EXPECT_EQ(pRemote->m_vecResolvedTargets[0].second,
              (std::vector<uint8_t>{0x00, 0x1D, 0xC1, 0x37, 0x00, 0x42}));
}

TEST_F(DeviceMatchTest, OneSheetPerFoundUnitAndCreateNewAddsIt)
{
    pcOffline(201, "Left");
    CDevice* pA = pcFound(201, "Unit A", 0x01, "10.77.0.10");
    CDevice* pB = pcFound(201, "Unit B", 0x02, "10.77.0.11");

    std::vector<QString> vecShown;
    CDialogRunner::fnSetDialogDriver(
        [&](QDialog& d)
        {
            auto* w = dynamic_cast<MatchDeviceWindowController*>(&d);
            ASSERT_NE(w, nullptr);
            vecShown.push_back(w->deviceLabelTextField()->text());
            // A nested tick while the sheet is open offers nothing more.
            m_pcDelegate->vOfferDeviceMatch();
            w->createNewDeviceButton()->click();
        });
    m_pcDelegate->vOfferDeviceMatch();
    // A single entry also proves the nested call showed nothing, because a second sheet would have
    // come through this same driver and added its name.
    ASSERT_EQ(vecShown, (std::vector<QString>{QStringLiteral("Unit A")}));
    EXPECT_EQ(nWaiting(), 1u);
    // The pointer itself is looked up: Create New Device moves the found object from the match
    // list into the system, so it is neither copied nor freed.
    EXPECT_NE(std::find(m_pcCore->m_vecDevices.begin(), m_pcCore->m_vecDevices.end(), pA),
              m_pcCore->m_vecDevices.end());

    m_pcDelegate->vOfferDeviceMatch();
    EXPECT_EQ(vecShown.size(), 2u);
    EXPECT_EQ(nWaiting(), 0u);
    EXPECT_NE(std::find(m_pcCore->m_vecDevices.begin(), m_pcCore->m_vecDevices.end(), pB),
              m_pcCore->m_vecDevices.end());
    // One offline device plus units A and B.
    EXPECT_EQ(m_pcCore->m_vecDevices.size(), 3u);
}

TEST_F(DeviceMatchTest, SendWithoutACandidateChangesNothingAndTheSheetStays)
{
    pcFound(201, "Lonely", 0x05, "10.77.0.12");
    bool bStillOpen = false;
    CDialogRunner::fnSetDialogDriver(
        [&](QDialog& d)
        {
            auto* w = dynamic_cast<MatchDeviceWindowController*>(&d);
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(w->deviceList()->count(), 0);
            w->sendSettingsButton()->click();
            // Read inside the driver, while the sheet still exists; after vOfferDeviceMatch
            // returns there is no sheet to ask.
            bStillOpen = w->isVisible();
        });
    m_pcDelegate->vOfferDeviceMatch();
    EXPECT_TRUE(bStillOpen);
    EXPECT_EQ(nWaiting(), 1u) << "closing the sheet keeps the unit waiting";
}

TEST_F(DeviceMatchTest, AUnitAlreadyInTheSystemGetsNoSheetAndAnOpenSheetForItIsWithdrawn)
{
    pcOffline(201, "Left");
    pcFound(201, "Unit A", 0x01, "10.77.0.10");
    pcFound(201, "Unit B", 0x02, "10.77.0.11");
    // Unit A has become a device of the system by another way meanwhile: it is not offered.
    auto vGiveMAC = [](CDevice* p, uint8_t ucLast)
    {
        const uint8_t mac[6] = {0x00, 0x1D, 0xC1, 0x37, 0x00, ucLast};
        std::memcpy(p->m_ucMAC, mac, 6);
    };
    vGiveMAC(pcOffline(201, "A in the system"), 0x01);
    // Four objects count here: Left, "A in the system" and the two listed units. The driver adds
    // one and both listed units are freed, so 4 - 2 + 1 = 3 remain.
    const int nLive = CTestFamilyDevice::s_nLive;

    std::vector<QString> vecShown;
    // Starts as true so that the test fails if the driver never runs.
    bool bOpenAfterTick = true;
    size_t nDevicesAfterCreate = 0;
    CDialogRunner::fnSetDialogDriver(
        [&](QDialog& d)
        {
            auto* w = dynamic_cast<MatchDeviceWindowController*>(&d);
            ASSERT_NE(w, nullptr);
            vecShown.push_back(w->deviceLabelTextField()->text());
            // Unit B joins the system while its sheet is open: the next tick withdraws the sheet,
            // and its buttons add nothing any more.
            vGiveMAC(pcOffline(201, "B in the system"), 0x02);
            // This nested tick does two things: it finds unit B's MAC in the system and closes the
            // sheet that is open for it.
            m_pcDelegate->vOfferDeviceMatch();
            bOpenAfterTick = w->isVisible();
            w->createNewDeviceButton()->click();
            // Counted right after the click: Left, A and B make three, and a fourth would be the
            // found object added a second time.
            nDevicesAfterCreate = m_pcCore->m_vecDevices.size();
        });
    m_pcDelegate->vOfferDeviceMatch();
    EXPECT_EQ(vecShown, (std::vector<QString>{QStringLiteral("Unit B")}));
    EXPECT_FALSE(bOpenAfterTick);
    EXPECT_EQ(nDevicesAfterCreate, 3u) << "no second object of unit B";
    EXPECT_EQ(nWaiting(), 0u);
    EXPECT_EQ(CTestFamilyDevice::s_nLive, nLive - 2 + 1) << "both listed objects freed";
}

TEST_F(DeviceMatchTest, AWallRemoteWithFirmwareTooOldForTheFilesPagesIsToldSoAndSentNothing)
{
    // Each remote family's offline device holds a GF-series source-select page, which firmware up to
    // the last without it cannot show. (The core is offline: nothing is connected.)
    const struct
    {
        const char* name;
        int32_t lModel;
        uint32_t ulTooOld;
        const char* pchFamilyInText;
    } cases[] = {
        {"wall remote", 401, 100108, "HB5"},
        {"touch remote", 405, 100413, "HB6"},
    };
    // Each case sends twice with the same unit: first refused at the last version that is too old,
    // then accepted one version later, which pins the limit from both sides.
    for (const auto& c : cases)
    {
        CDevice* pOffline = nullptr;
        CDevice* pFound = nullptr;
        if (c.lModel == 401)
        {
            auto* pRemote = new CPXRDevice(m_pcCore, 401, 0, CXPString("Hall"));
            // The page belongs to the offline device and the firmware version to the found unit,
            // so the refusal depends on both. The two remote classes keep pages differently: item
            // objects here, a table of numbers in the other.
            pRemote->m_apcPages[0] = std::make_unique<CPXRGFSeriesSourceSelectItemData>("GF");
            pOffline = pRemote;
            auto* pUnit = new CPXRDevice(m_pcCore, 401, 0, CXPString("Found"));
            pUnit->m_cSettings.m_ulFirmwareVersion = c.ulTooOld;
            pFound = pUnit;
        }
        else
        {
            auto* pRemote = new CHB6Device(m_pcCore, 405, 0, CXPString("Hall"));
            pRemote->m_aulPageTable[0] = 0x01000108; // a GF-series source-select pane
            pOffline = pRemote;
            auto* pUnit = new CHB6Device(m_pcCore, 405, 0, CXPString("Found"));
            pUnit->m_cSettings.m_ulFirmwareVersion = c.ulTooOld;
            pFound = pUnit;
        }
        m_pcCore->vAddDevice(pOffline, 0, false);
        const uint8_t mac[6] = {0x00, 0x1D, 0xC1, 0x40, 0x00, 0x07};
        std::memcpy(pFound->m_ucMAC, mac, 6);
        pFound->vSetAddresses(CXPString("10.77.0.20"), CXPString("10.77.0.1"));
        {
            std::lock_guard<std::mutex> lock(m_pcCore->m_cMatchListMutex);
            m_pcCore->m_vecMatchList.push_back(pFound);
        }

        // Answers the box the Send shows, noting its text.
        QStringList vecTexts;
        // The message box holds up the click on Send until it is answered, so only a timer firing
        // meanwhile can press its button. It repeats because the box may not be up at the first
        // tick.
        QTimer cAnswer;
        cAnswer.setInterval(5);
        QObject::connect(&cAnswer, &QTimer::timeout,
                         [&vecTexts]
                         {
                             for (QWidget* w : QApplication::topLevelWidgets())
                                 if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
                                 {
                                     vecTexts << box->informativeText();
                                     box->buttons().front()->click();
                                     // Stops after one box, since the click may close it and the
                                     // list of widgets being walked would then be out of date.
                                     return;
                                 }
                         });
        bool bStillOpen = false;
        CDialogRunner::fnSetDialogDriver(
            [&](QDialog& d)
            {
                auto* w = dynamic_cast<MatchDeviceWindowController*>(&d);
                ASSERT_NE(w, nullptr);
                cAnswer.start();
                w->sendSettingsButton()->click();
                cAnswer.stop();
                bStillOpen = w->isVisible();
            });
        m_pcDelegate->vOfferDeviceMatch();
        // Comparing the whole list checks the wording and also that exactly one box appeared. %1
        // becomes HB5 for model 401 and HB6 for 405.
        EXPECT_EQ(vecTexts,
                  QStringList{QStringLiteral("Your current settings contain data that is incompatible "
                                             "with older firmware versions. Please update %1 firmware "
                                             "to latest version to be able to send settings to device!")
                                  .arg(QString::fromLatin1(c.pchFamilyInText))})
            << c.name;
        EXPECT_TRUE(bStillOpen) << c.name;
        const uint8_t zero[6] = {};
        EXPECT_EQ(std::memcmp(pOffline->m_ucMAC, zero, 6), 0)
            << c.name << ": the offline device is not the unit";
        EXPECT_TRUE(pOffline->m_strIPAddress.bIsEmpty()) << c.name;
        EXPECT_EQ(nWaiting(), 1u) << c.name << ": the unit stays first in the list";

        // Firmware one version newer takes the page: the settings go.
        if (c.lModel == 401)
            static_cast<CPXRDevice*>(pFound)->m_cSettings.m_ulFirmwareVersion = c.ulTooOld + 1;
        else
            static_cast<CHB6Device*>(pFound)->m_cSettings.m_ulFirmwareVersion = c.ulTooOld + 1;
        vecTexts.clear();
        CDialogRunner::fnSetDialogDriver(
            [&](QDialog& d)
            {
                auto* w = dynamic_cast<MatchDeviceWindowController*>(&d);
                ASSERT_NE(w, nullptr);
                w->sendSettingsButton()->click();
            });
        // This Send succeeds and takes the unit off the list, so pFound must not be used after it.
        m_pcDelegate->vOfferDeviceMatch();
        EXPECT_TRUE(vecTexts.isEmpty()) << c.name;
        EXPECT_EQ(std::memcmp(pOffline->m_ucMAC, mac, 6), 0) << c.name;
        EXPECT_EQ(nWaiting(), 0u) << c.name;
    }
}
