// The RZ8 panel's System page: every control with its reference, caption, views and sub-page list,
// the items of the region and GPIO drop-downs, the sub-page tabs showing one list at a time, where
// the page's controls stand at the design size, a press reaching the device, and the page drawn.

#include "RZ8DrawingRecord.h"
#include "RZ8PanelTestSupport.h"

#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/CheckBoxControl.h"
#include "ui/toolkit/ComboBoxControl.h"
#include "ui/toolkit/MeterControl.h"
#include "ui/toolkit/TextControl.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace rz8panel;

namespace
{
bool bRZ8SystemTestInView(CRZ8ControlPanel& p, int32_t nView, const CBaseControl* pc)
{
    const std::vector<CBaseControl*>* pvec = p.pvecGetViewControls(nView);
    return pvec && std::find(pvec->begin(), pvec->end(), pc) != pvec->end();
}

// The sub-page list (0 GPIO, 1 Screen, 2 Security, 3 Advanced) holding the control, -1 none.
int32_t nRZ8SystemTestSubPage(CRZ8ControlPanel& p, const CBaseControl* pc)
{
    int32_t nFound = -1;
    for (size_t i = 0; i < p.m_vecSystemSubPageControls.size(); ++i)
    {
        const auto& v = p.m_vecSystemSubPageControls[i];
        const auto n = std::count(v.begin(), v.end(), pc);
        if (n > 1 || (n == 1 && nFound >= 0))
            return -2; // in a list twice, or in two lists
        if (n == 1)
            nFound = int32_t(i);
    }
    return nFound;
}

std::string strRZ8SystemCaption(CBaseControl* pc)
{
    if (auto* b = dynamic_cast<CButtonControl*>(pc))
        return b->m_strCaption.sGetString();
    if (auto* c = dynamic_cast<CCheckBoxControl*>(pc))
        return c->m_strCaption.sGetString();
    return std::string();
}
} // namespace

TEST_F(RZ8PanelTest, SystemPageControlsCarryTheirReferences)
{
    CRZ8ControlPanel& p = panel();
    enum EViews
    {
        SYS, // views 4 and 144
        NET, // views 4 and 143
        V4,  // view 4 only
    };
    struct Row
    {
        CBaseControl* pc;
        int32_t lMethod;
        int32_t lEx1;
        const char* pchCaption;
        int32_t nSubPage;
        EViews eViews;
    };
    const Row aRows[] = {
        {p.m_pcUpgradeFirmwareButton, 12, 0, "Upgrade Firmware", 3, SYS},
        {p.m_pcSetDeviceTimeButton, 75, 0, "Set Device Time", 3, SYS},
        {p.m_pcFIRDelayCompCheckBox, 118, 0, "Enable FIR Delay Compensation", 3, SYS},
        {p.m_pcSetRTCFreqButton, 123, 0, "Set RTC Freq", 3, SYS},
        {p.m_pcGetFirmwareImagesButton, 135, 0, "Get Firmware Images", 3, SYS},
        {p.m_pcRTCFreqText, 122, 0, "", 3, SYS},
        {p.m_pcDaylightSavingsCheckBox, 91, 0, "Enable Daylight Savings", 1, SYS},
        {p.m_pcDaylightRegionCombo, 92, 0, "", 1, SYS},
        {p.m_pcScreenValueText, 93, 0, "", 1, SYS},
        {p.m_pcGPIOModeCombo[0], 102, 0, "", 0, SYS},
        {p.m_pcGPIOModeCombo[3], 102, 3, "", 0, SYS},
        {p.m_pcGPIOPresetCombo[1], 103, 1, "", 0, SYS},
        {p.m_pcGPIOPresetCombo[2], 103, 2, "", 0, SYS},
        {p.m_pcGetErrorLogButton, 88, 0, "Get Error Log", 3, SYS},
        {p.m_pcSecuritySettingsButton, 94, 0, "Security Settings", 2, SYS},
        {p.m_pcLockDeviceButton, 96, 0, "Lock Device", 2, SYS},
        {p.m_pcLoginButton, 95, 0, "Login", 2, SYS},
        {p.m_pcLogoutButton, 97, 0, "Logout", 2, SYS},
        {p.m_pcRemoveLockButton, 119, 0, "Remove Lock", 2, SYS},
        {p.m_pcSystemTabButton[0], 101, 0, "GPIO", -1, SYS},
        {p.m_pcSystemTabButton[1], 109, 0, "Screen", -1, SYS},
        {p.m_pcSystemTabButton[2], 110, 0, "Security", -1, SYS},
        {p.m_pcSystemTabButton[3], 111, 0, "Advanced", -1, SYS},
        {p.m_pcTemperatureText, 89, 0, "", -1, NET},
        {p.m_pcInfoText, 130, 0, "", -1, V4},
        {p.m_pcIPSettingsButton, 68, 0, "Advanced", -1, NET},
        {p.m_pcIPModeCheckBox, 69, 0, "", -1, NET},
        {p.m_pcIPAddressText, 70, 0, "", -1, NET},
        {p.m_pcIPPrefixText, 71, 0, "", -1, NET},
        {p.m_pcIPApplyButton, 72, 0, "Apply", -1, NET},
    };
    for (const Row& w : aRows)
    {
        ASSERT_NE(w.pc, nullptr) << w.lMethod;
        const ParamRef& r = w.pc->cGetParamRef();
        EXPECT_TRUE(r.ulDeviceId == id() && r.ulChIdx == -1 && r.ulObj == 0 && r.ulMthd == w.lMethod &&
                    r.ulExData1 == w.lEx1 && r.ulExData2 == 0)
            << w.lMethod;
        EXPECT_EQ(strRZ8SystemCaption(w.pc), w.pchCaption) << w.lMethod;
        EXPECT_EQ(nRZ8SystemTestSubPage(p, w.pc), w.nSubPage) << w.lMethod;
        EXPECT_TRUE(bRZ8SystemTestInView(p, 4, w.pc)) << w.lMethod;
        EXPECT_EQ(bRZ8SystemTestInView(p, 144, w.pc), w.eViews == SYS) << w.lMethod;
        EXPECT_EQ(bRZ8SystemTestInView(p, 143, w.pc), w.eViews == NET) << w.lMethod;
    }
    // The clock frequency box takes 32758.89 Hz to 32776.96 Hz in hundredths; the screen value 0-300.
    EXPECT_EQ(p.m_pcRTCFreqText->m_iMin, 3275889);
    EXPECT_EQ(p.m_pcRTCFreqText->m_iMax, 3277696);
    EXPECT_EQ(p.m_pcScreenValueText->m_iMax, 300);
    EXPECT_EQ(p.m_pcIPPrefixText->m_iMax, 24);
    // The GPIO lists hold mode 3, preset 3, mode 2, ... preset 0.
    const std::vector<CBaseControl*> vecGPIO = {
        p.m_pcGPIOModeCombo[3], p.m_pcGPIOPresetCombo[3], p.m_pcGPIOModeCombo[2], p.m_pcGPIOPresetCombo[2],
        p.m_pcGPIOModeCombo[1], p.m_pcGPIOPresetCombo[1], p.m_pcGPIOModeCombo[0], p.m_pcGPIOPresetCombo[0]};
    EXPECT_EQ(p.m_vecSystemSubPageControls[0], vecGPIO);
}

TEST_F(RZ8PanelTest, SystemDropDownsOfferTheirItems)
{
    CRZ8ControlPanel& p = panel();
    const CComboBoxControl& cRegions = *p.m_pcDaylightRegionCombo;
    ASSERT_EQ(cRegions.m_vecItems.size(), 16u);
    EXPECT_EQ(std::count(cRegions.m_vecValues.begin(), cRegions.m_vecValues.end(), 2), 0);
    EXPECT_EQ(cRegions.m_vecItems[0].sGetString(), "UK & Europe");
    EXPECT_EQ(cRegions.m_vecValues[0], 1);
    EXPECT_EQ(cRegions.m_vecItems[13].sGetString(), "Australia - Lord Howe");
    EXPECT_EQ(cRegions.m_vecItems[15].sGetString(), "New Zealand - Chatham");
    EXPECT_EQ(cRegions.m_vecValues[15], 17);
    // Only the first input offers the fire-alarm functions.
    EXPECT_EQ(p.m_pcGPIOModeCombo[0]->m_vecValues, (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(p.m_pcGPIOModeCombo[0]->m_vecItems[1].sGetString(), "Fire Alarm Mute Contact Closed");
    EXPECT_EQ(p.m_pcGPIOModeCombo[0]->m_vecItems[2].sGetString(), "Fire Alarm Mute Contact Open");
    for (uint32_t g = 1; g < 4; ++g)
    {
        EXPECT_EQ(p.m_pcGPIOModeCombo[g]->m_vecValues, (std::vector<int32_t>{0, 3})) << g;
        EXPECT_EQ(p.m_pcGPIOModeCombo[g]->m_vecItems[1].sGetString(), "Preset Recall Contact Closed") << g;
    }
}

TEST_F(RZ8PanelTest, SystemTabsShowOneSubPageAtATime)
{
    CRZ8ControlPanel& p = panel();
    vCommand(4);
    // Security first.
    EXPECT_TRUE(p.m_pcLockDeviceButton->bIsVisible());
    EXPECT_FALSE(p.m_pcGetErrorLogButton->bIsVisible());
    const std::pair<int32_t, CBaseControl*> aTabs[] = {{101, p.m_pcGPIOModeCombo[2]},
                                                       {109, p.m_pcDaylightRegionCombo},
                                                       {110, p.m_pcRemoveLockButton},
                                                       {111, p.m_pcFIRDelayCompCheckBox}};
    for (const auto& [lTab, pcShown] : aTabs)
    {
        vCommand(lTab);
        EXPECT_EQ(p.nGetSettingsPage(), lTab);
        for (const auto& [lOther, pcOther] : aTabs)
            EXPECT_EQ(pcOther->bIsVisible(), lOther == lTab) << lTab << " " << lOther;
        for (CBaseControl* pc : p.m_pcSystemTabButton)
            EXPECT_TRUE(pc->bIsVisible());
        EXPECT_TRUE(p.m_pcIPAddressText->bIsVisible());
    }
    // The tall status text belongs to the partner models.
    EXPECT_FALSE(p.m_pcInfoText->bIsVisible());
    // Another view hides the page whatever its sub-page.
    vCommand(3);
    EXPECT_FALSE(p.m_pcFIRDelayCompCheckBox->bIsVisible());
    EXPECT_FALSE(p.m_pcSystemTabButton[0]->bIsVisible());
}

TEST_F(RZ8PanelTest, SystemPageStandsAtItsDesignPlaces)
{
    CRZ8ControlPanel& p = panel();
    vResize(840, 681);
    // Grid rows of 121 from 100: row 4 at 584, y0 = 559; X = 570, tab pitch 65.
    EXPECT_TRUE(bRectIs(p.m_pcSystemTabButton[0]->m_cRect, 570, 561, 630, 576));
    EXPECT_TRUE(bRectIs(p.m_pcSystemTabButton[3]->m_cRect, 765, 561, 825, 576));
    EXPECT_TRUE(bRectIs(p.m_pcGetErrorLogButton->m_cRect, 570, 583, 670, 598));
    EXPECT_TRUE(bRectIs(p.m_pcUpgradeFirmwareButton->m_cRect, 570, 604, 670, 619));
    EXPECT_TRUE(bRectIs(p.m_pcSetDeviceTimeButton->m_cRect, 570, 625, 670, 640));
    EXPECT_TRUE(bRectIs(p.m_pcFIRDelayCompCheckBox->m_cRect, 570, 646, 770, 661));
    EXPECT_TRUE(bRectIs(p.m_pcScreenValueText->m_cRect, 700, 582, 725, 597));
    EXPECT_TRUE(bRectIs(p.m_pcDaylightSavingsCheckBox->m_cRect, 570, 607, 720, 622));
    EXPECT_TRUE(bRectIs(p.m_pcDaylightRegionCombo->m_cRect, 570, 632, 720, 647));
    EXPECT_TRUE(bRectIs(p.m_pcGPIOModeCombo[1]->m_cRect, 590, 605, 755, 620));
    EXPECT_TRUE(bRectIs(p.m_pcGPIOPresetCombo[1]->m_cRect, 765, 605, 830, 620));
    // The security column starts 5 under the tabs (B1 = 576) and steps 20: Lock Device, Login,
    // Logout, Remove Lock. "Security Settings" (never shown) keeps 7 under the tabs.
    EXPECT_TRUE(bRectIs(p.m_pcSecuritySettingsButton->m_cRect, 570, 583, 670, 598));
    EXPECT_TRUE(bRectIs(p.m_pcLockDeviceButton->m_cRect, 570, 581, 670, 596));
    EXPECT_TRUE(bRectIs(p.m_pcLoginButton->m_cRect, 570, 601, 670, 616));
    EXPECT_TRUE(bRectIs(p.m_pcLogoutButton->m_cRect, 570, 621, 670, 636));
    EXPECT_TRUE(bRectIs(p.m_pcRemoveLockButton->m_cRect, 570, 641, 670, 656));
    // Network block.
    EXPECT_TRUE(bRectIs(p.m_pcIPSettingsButton->m_cRect, 444, 594, 494, 609));
    EXPECT_TRUE(bRectIs(p.m_pcIPApplyButton->m_cRect, 499, 594, 549, 609));
    EXPECT_TRUE(bRectIs(p.m_pcIPAddressText->m_cRect, 444, 620, 554, 635));
    EXPECT_TRUE(bRectIs(p.m_pcIPModeCheckBox->m_cRect, 529, 638, 548, 648));
    EXPECT_TRUE(bRectIs(p.m_pcIPPrefixText->m_cRect, 529, 651, 554, 666));
    EXPECT_TRUE(bRectIs(p.m_pcTemperatureText->m_cRect, 286, 657, 486, 673));
}

TEST_F(RZ8PanelTest, TheClockAndImageToolsStayAboveTheOutputsAtAnyProportions)
{
    // A unit with the display file and a firmware that lists its images: all three tools shown,
    // under the connection status, above the outputs' frame.
    CRZ8ControlPanel& p = panel();
    m_pcDevice->m_bEVEFlashSupported = true;
    m_pcDevice->m_cDeviceInfo.m_ulFirmwareVersion = 10400000;
    const std::pair<int32_t, int32_t> aSizes[] = {
        {840, 681}, {840, 900}, {700, 900}, {1000, 681}, {1680, 1362}};
    for (const auto& [w, h] : aSizes)
    {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        vResize(w, h);
        vCommand(4);
        vCommand(111);
        CBaseControl* apcTools[] = {p.m_pcGetFirmwareImagesButton, p.m_pcSetRTCFreqButton, p.m_pcRTCFreqText};
        const CXPRect rcStatus = p.m_pcOnlineStatusText->m_cRect;
        // The frames drawn in the tools' column, below the header.
        const SRZ8Drawing d = cRZ8Draw(p, CXPRect{0, 0, w, h});
        int32_t nFrameTop = h;
        for (const CXPRect& f : d.vecFrames)
            if (f.top > rcStatus.bottom && f.right > p.m_pcRTCFreqText->m_cRect.left &&
                f.left < p.m_pcRTCFreqText->m_cRect.right)
                nFrameTop = std::min(nFrameTop, f.top);
        ASSERT_LT(nFrameTop, h) << "no frame under the tools";
        for (CBaseControl* pc : apcTools)
        {
            EXPECT_TRUE(pc->bIsVisible());
            EXPECT_GE(pc->m_cRect.top, rcStatus.bottom);
            EXPECT_LE(pc->m_cRect.bottom, nFrameTop)
                << strRZ8SystemCaption(pc) << " " << pc->m_cParamRef.ulMthd;
        }
    }
}

TEST_F(RZ8PanelTest, SecurityButtonsFollowTheTabsAtTwiceTheDesignSize)
{
    CRZ8ControlPanel& p = panel();
    vResize(1680, 1362); // s = 2
    const CXPRect tab = p.m_pcSystemTabButton[0]->m_cRect;
    // X = 2W/3 + 10 = 1130; Lock Device 10 under the tabs, then 30 high with 10 between.
    const int32_t B1 = tab.bottom;
    EXPECT_TRUE(bRectIs(p.m_pcLockDeviceButton->m_cRect, 1130, B1 + 10, 1330, B1 + 40));
    EXPECT_TRUE(bRectIs(p.m_pcLoginButton->m_cRect, 1130, B1 + 50, 1330, B1 + 80));
    EXPECT_TRUE(bRectIs(p.m_pcLogoutButton->m_cRect, 1130, B1 + 90, 1330, B1 + 120));
    EXPECT_TRUE(bRectIs(p.m_pcRemoveLockButton->m_cRect, 1130, B1 + 130, 1330, B1 + 160));
    EXPECT_LT(p.m_pcRemoveLockButton->m_cRect.bottom, 1362 - 10);
}

TEST_F(RZ8PanelTest, PartnerModelsShowTheStatusTextInTheFailoverRow)
{
    auto& m = *static_cast<CRZ8ControlPanel*>(pcAdd(RZ8_MODEL_OEM_A)->pcGetControlPanel());
    m.vSetViewSize(840, 681);
    m.vResize(CXPRect{0, 0, 840, 681});
    m.vSetView(4);
    EXPECT_TRUE(m.m_pcInfoText->bIsVisible());
    EXPECT_TRUE(bRectIs(m.m_pcInfoText->m_cRect, 288, 463, 834, 544));
}

TEST_F(RZ8PanelTest, SystemControlsReachTheDevice)
{
    CRZ8ControlPanel& p = panel();
    vResize(840, 681);
    // A unit that keeps display images and reports a firmware that lists them.
    m_pcDevice->m_bEVEFlashSupported = true;
    m_pcDevice->m_cDeviceInfo.m_ulFirmwareVersion = 10400000;
    vCommand(4);
    vCommand(111);
    m_pcDevice->vClearQueue();
    vClick(p.m_pcGetFirmwareImagesButton);
    EXPECT_EQ(m_pcDevice->nGetQueueLength(), 1u);
    // The check box (its box at the right end) sets the configuration word's FIR bit.
    m_pcDevice->m_cDeviceInfo.m_ulFlags = 0;
    const CXPRect& rcBox = p.m_pcFIRDelayCompCheckBox->m_cRect;
    const int32_t y = (rcBox.top + rcBox.bottom) / 2;
    vecMouse(MOUSE_MOVE, rcBox.right - 5, y);
    vecMouse(MOUSE_LEFT_DOWN, rcBox.right - 5, y);
    vecMouse(MOUSE_LEFT_UP, rcBox.right - 5, y);
    EXPECT_EQ(m_pcDevice->m_cDeviceInfo.m_ulFlags & 0x2u, 0x2u);
}

TEST_F(RZ8PanelTest, SystemPageDrawsItsBoxesAndLabels)
{
    vResize(840, 681);
    vCommand(4);
    vCommand(109);
    const QImage cScreen = cRender();
    vSaveToGallery("rz8_system_screen", cScreen);
    vCommand(101);
    vSaveToGallery("rz8_system_gpio", cRender());
    vCommand(111);
    const QImage cAdvanced = cRender();
    vSaveToGallery("rz8_system_advanced", cAdvanced);
    // The information box is drawn (not the black of the render's start) left of the tabs.
    EXPECT_NE(cAdvanced.pixel(300, 570), QColor(Qt::black).rgb());
    EXPECT_NE(cScreen, cAdvanced);
}

// The contact inputs' preset drop-downs offer the device's stored presets by name, each item
// carrying its preset number: on a panel opened over presets already known, and again whenever
// the device reports its presets changed.
TEST_F(RZ8PanelTest, GPIOPresetDropDownsOfferTheStoredPresets)
{
    CRZ8Device& d = *m_pcDevice;
    auto vStore = [&](uint32_t ulPreset, const char* pszName)
    {
        d.m_ucPresetInUse[ulPreset] = 1;
        d.m_sPresetInfo[ulPreset].szName = {};
        std::copy_n(pszName, std::strlen(pszName), d.m_sPresetInfo[ulPreset].szName.begin());
    };
    auto vExpect = [](const CRZ8ControlPanel& p, const std::vector<std::string>& vecNames,
                      const std::vector<int32_t>& vecValues)
    {
        for (size_t g = 0; g < p.m_pcGPIOPresetCombo.size(); ++g)
        {
            const CComboBoxControl& c = *p.m_pcGPIOPresetCombo[g];
            std::vector<std::string> vecItems;
            for (const CXPString& s : c.m_vecItems)
                vecItems.push_back(s.sGetString());
            EXPECT_EQ(vecItems, vecNames) << "GPIO " << g;
            EXPECT_EQ(c.m_vecValues, vecValues) << "GPIO " << g;
        }
    };
    vStore(0, "Show A");
    vStore(5, "Matinee");
    {
        CRZ8ControlPanel cOpened(&d, m_pcCore.get());
        vExpect(cOpened, {"Show A", "Matinee"}, {0, 5});
    }

    CRZ8ControlPanel& p = panel();
    d.m_ucPresetInUse[0] = 0;
    vStore(2, "Evening");
    p.vFillPresetCombos();
    ASSERT_TRUE(bPumpUntil([&] { return p.m_pcGPIOPresetCombo[0]->m_vecItems.size() == 2; }));
    vExpect(p, {"Evening", "Matinee"}, {2, 5});

    d.m_ucPresetInUse.fill(0);
    p.vFillPresetCombos();
    ASSERT_TRUE(bPumpUntil([&] { return p.m_pcGPIOPresetCombo[0]->m_vecItems.empty(); }));
    vExpect(p, {}, {});
}

TEST_F(RZ8PanelTest, SystemPageMetersOpenTheirChannelsPages)
{
    CRZ8ControlPanel& p = panel();
    vResize(840, 681);
    vCommand(9, 2); // input 2 was the last input shown
    vCommand(10, 6);
    vCommand(4);
    vCommand(101); // the GPIO sub-page, with its preset drop-downs
    ASSERT_EQ(p.nGetCurrentView(), 4);
    ASSERT_GT(m_pcDevice->ulGetNumFailoverSources(), 5u);
    // A press on the meter, or on its number 18 units to the left of it.
    auto vPress = [&](const CBaseControl* pc, int32_t dx)
    {
        const CXPRect& r = pc->m_cRect;
        const int32_t x = (dx == 0 ? (r.left + r.right) / 2 : r.left + dx), y = (r.top + r.bottom) / 2;
        vecMouse(MOUSE_LEFT_DOWN, x, y);
        vecMouse(MOUSE_LEFT_UP, x, y);
    };
    struct SRow
    {
        const char* pchMeter;
        const CBaseControl* pcMeter;
        int32_t dx;
        int32_t nView;
        int32_t nChannel; // the edited channel, or the failover page's input on view 65
    };
    const SRow aRows[] = {
        {"input 5: the input last shown", p.m_pcSystemInputMeter[5], 0, 1, 2},
        {"output 3", p.m_pcSystemOutputMeter[3], 0, 2, 11},
        {"output 1's number", p.m_pcSystemOutputMeter[1], -10, 2, 9},
        {"input processing 5: its failover page", p.m_pcInputProcMeter[5], 0, 65, 5},
    };
    for (const SRow& r : aRows)
    {
        SCOPED_TRACE(r.pchMeter);
        vCommand(4);
        m_pcCore->vClearUndoRedo();
        vPress(r.pcMeter, r.dx);
        EXPECT_EQ(p.nGetCurrentView(), r.nView);
        EXPECT_EQ(r.nView == 65 ? p.nGetFailoverPage() : p.nGetEditedChannel(), r.nChannel);
        // One undo step goes back to the System page.
        ASSERT_TRUE(m_pcCore->bCanUndo());
        m_pcCore->vUndo(1);
        QCoreApplication::processEvents();
        EXPECT_EQ(p.nGetCurrentView(), 4);
    }

    // While the unit is locked the meters stay where they are.
    m_pcDevice->m_cDeviceInfo.m_ulFlags |= 0x80;
    m_pcDevice->m_nActiveSecurityUser = 1;
    ASSERT_TRUE(m_pcDevice->bIsLocked());
    vPress(p.m_pcSystemOutputMeter[3], 0);
    EXPECT_EQ(p.nGetCurrentView(), 4);
}
