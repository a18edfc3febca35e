#include "ui/panels/rz8/RZ8ControlPanel.h"

// The System page (view 4, and view 144 of the mixer models): firmware, clock and error-log tools,
// daylight saving and the screen value, the four GPIO inputs, security, the four sub-page tabs, the
// temperature, the tall status text and the network block; where each stands on the page.
// The sub-page controls sit in one list per sub-page as well as in their views, so that only the
// current sub-page's are shown (vShowSystemSubPages).

#include "core/Core.h"
#include "devices/rz8/RZ8Device.h"
#include "graphics/DrawPrimitives.h"
#include "model/RemotePresetTarget.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/CheckBoxControl.h"
#include "ui/toolkit/ComboBoxControl.h"
#include "ui/toolkit/MeterControl.h"
#include "ui/toolkit/TextControl.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
CXPRect cRZ8SystemSize(int32_t w, int32_t h)
{
    return CXPRect{0, 0, iScale(w), iScale(h)};
}

ParamRef cRZ8SystemRef(int32_t lDevice, int32_t lMthd, int32_t lEx1 = 0)
{
    return ParamRef{lDevice, -1, 0, lMthd, lEx1, 0};
}

int32_t nRZ8SystemTrunc(float f)
{
    return static_cast<int32_t>(f);
}

void vRZ8SystemSetRect(CBaseControl* pc, int32_t l, int32_t t, int32_t r, int32_t b)
{
    if (pc)
        pc->vSetRect(CBaseControl::cNormalised(CXPRect{l, t, r, b}));
}

// Region texts and the values the unit stores for them (2 is not offered).
struct RZ8DaylightRegion
{
    const char* pchText;
    int32_t lValue;
};
constexpr RZ8DaylightRegion s_asRZ8DaylightRegions[] = {
    {"UK & Europe", 1},
    {"Moldova", 3},
    {"USA & Canada", 4},
    {"Mexico", 5},
    {"Brazil", 6},
    {"Paraguay", 7},
    {"Iran", 8},
    {"Israel", 9},
    {"Jordan", 10},
    {"Lebanon", 11},
    {"Palestine", 12},
    {"Syria", 13},
    {"Australia", 14},
    {"Australia - Lord Howe", 15},
    {"New Zealand - Auckland", 16},
    {"New Zealand - Chatham", 17},
};
} // namespace

void CRZ8ControlPanel::vBuildSystemPage()
{
    const int32_t d = m_pcDevice->m_ulDeviceId;
    const uint32_t ulAccent = ulGetAccentColour();
    const uint64_t ulSystem = ulViewMask({VIEW_SYSTEM, VIEW_MIXER_SYSTEM});
    const uint64_t ulNetwork = ulViewMask({VIEW_SYSTEM, VIEW_MIXER});
    auto& vecGPIO = m_vecSystemSubPageControls[0];
    auto& vecScreen = m_vecSystemSubPageControls[1];
    auto& vecSecurity = m_vecSystemSubPageControls[2];
    auto& vecAdvanced = m_vecSystemSubPageControls[3];

    auto pcButton = [&](int32_t lMthd, int32_t w, int32_t h, const char* pchCaption, uint32_t ulStyle,
                        uint64_t ulViews, std::vector<CBaseControl*>* pvecPage)
    {
        auto* pc = pcAddControl(new CButtonControl(this, cRZ8SystemSize(w, h), cRZ8SystemRef(d, lMthd),
                                                   nullptr, nullptr, ulAccent, ulStyle),
                                ulViews);
        pc->m_strCaption = CXPString(pchCaption);
        pc->m_iFontSize = 8;
        if (pvecPage)
            pvecPage->push_back(pc);
        return pc;
    };
    auto pcCheckBox = [&](int32_t lMthd, int32_t w, int32_t h, const char* pchCaption, uint32_t ulStyle,
                          float fFont, uint64_t ulViews, std::vector<CBaseControl*>* pvecPage)
    {
        auto* pc = pcAddControl(new CCheckBoxControl(this, CXPString(pchCaption), cRZ8SystemRef(d, lMthd),
                                                     cRZ8SystemSize(w, h), ulStyle),
                                ulViews);
        pc->m_cTextStyle.vSetFont(pc->m_cTextStyle.m_strFontName, pc->m_cTextStyle.m_cColour, fFont);
        if (pvecPage)
            pvecPage->push_back(pc);
        return pc;
    };
    auto pcText = [&](int32_t lMthd, int32_t w, int32_t h, int32_t lMin, int32_t lMax, uint32_t ulStyle,
                      uint64_t ulViews, std::vector<CBaseControl*>* pvecPage)
    {
        auto* pc = pcAddControl(new CTextControl(this, cRZ8SystemSize(w, h), cRZ8SystemRef(d, lMthd), lMin,
                                                 lMax, nullptr, ulStyle),
                                ulViews);
        if (pvecPage)
            pvecPage->push_back(pc);
        return pc;
    };
    auto pcCombo = [&](int32_t lMthd, int32_t lEx1, int32_t w, std::vector<CBaseControl*>& vecPage)
    {
        auto* pc = pcAddControl(
            new CComboBoxControl(this, cRZ8SystemSize(w, 15), cRZ8SystemRef(d, lMthd, lEx1), ulAccent, 0x4),
            ulSystem);
        pc->m_nFontSize = 9;
        vecPage.push_back(pc);
        return pc;
    };

    m_pcUpgradeFirmwareButton = pcButton(12, 120, 15, "Upgrade Firmware", 0x2, ulSystem, &vecAdvanced);
    m_pcSetDeviceTimeButton = pcButton(75, 120, 15, "Set Device Time", 0x2, ulSystem, &vecAdvanced);
    m_pcFIRDelayCompCheckBox =
        pcCheckBox(118, 200, 15, "Enable FIR Delay Compensation", 0x40001, 10.0f, ulSystem, &vecAdvanced);
    m_pcSetRTCFreqButton = pcButton(123, 120, 20, "Set RTC Freq", 0x2, ulSystem, &vecAdvanced);
    m_pcGetFirmwareImagesButton = pcButton(135, 120, 20, "Get Firmware Images", 0x2, ulSystem, &vecAdvanced);
    m_pcRTCFreqText = pcText(122, 50, 18, int32_t(CRZ8Device::RTC_FREQUENCY_MIN),
                             int32_t(CRZ8Device::RTC_FREQUENCY_MAX), 0x4A3101, ulSystem, &vecAdvanced);
    m_pcDaylightSavingsCheckBox =
        pcCheckBox(91, 150, 15, "Enable Daylight Savings", 0x40001, 10.0f, ulSystem, &vecScreen);
    m_pcDaylightRegionCombo = pcCombo(92, 0, 150, vecScreen);
    for (const RZ8DaylightRegion& r : s_asRZ8DaylightRegions)
        m_pcDaylightRegionCombo->vAddItem(CXPString(r.pchText), r.lValue);
    m_pcScreenValueText = pcText(93, 25, 15, 0, 300, 0x501000, ulSystem, &vecScreen);
    // GPIO 3 first: the lists hold mode 3, preset 3, mode 2, ... preset 0.
    for (int32_t g = int32_t(GPIO_INPUTS) - 1; g >= 0; --g)
    {
        CComboBoxControl* pcMode = pcCombo(102, g, 175, vecGPIO);
        pcMode->vAddItem(CXPString("Disabled"), 0);
        // Only the first input can mute on a fire alarm.
        if (g == 0)
        {
            pcMode->vAddItem(CXPString("Fire Alarm Mute Contact Closed"), 1);
            pcMode->vAddItem(CXPString("Fire Alarm Mute Contact Open"), 2);
        }
        pcMode->vAddItem(CXPString("Preset Recall Contact Closed"), 3);
        m_pcGPIOModeCombo[size_t(g)] = pcMode;
        m_pcGPIOPresetCombo[size_t(g)] = pcCombo(103, g, 40, vecGPIO);
    }
    m_pcGetErrorLogButton = pcButton(88, 120, 15, "Get Error Log", 0x2, ulSystem, &vecAdvanced);
    m_pcSecuritySettingsButton = pcButton(94, 100, 15, "Security Settings", 0x2, ulSystem, &vecSecurity);
    m_pcLockDeviceButton = pcButton(96, 100, 15, "Lock Device", 0x2, ulSystem, &vecSecurity);
    m_pcLoginButton = pcButton(95, 100, 15, "Login", 0x2, ulSystem, &vecSecurity);
    m_pcLogoutButton = pcButton(97, 100, 15, "Logout", 0x2, ulSystem, &vecSecurity);
    m_pcRemoveLockButton = pcButton(119, 100, 15, "Remove Lock", 0x2, ulSystem, &vecSecurity);
    // The tabs stand in no sub-page list: they show whichever sub-page is current. "GPIO" (sub-page
    // 101), "Screen" (109), "Security" (110) and "Advanced" (111) are their commands too.
    m_pcSystemTabButton[0] = pcButton(101, 60, 15, "GPIO", 0x0, ulSystem, nullptr);
    m_pcSystemTabButton[1] = pcButton(109, 60, 15, "Screen", 0x0, ulSystem, nullptr);
    m_pcSystemTabButton[2] = pcButton(110, 60, 15, "Security", 0x0, ulSystem, nullptr);
    m_pcSystemTabButton[3] = pcButton(111, 60, 15, "Advanced", 0x0, ulSystem, nullptr);

    // The temperature and the network block are on the mixer page too, the tall text on view 4 only.
    m_pcTemperatureText = pcText(89, 200, 15, 0, 0, 0x440004, ulNetwork, nullptr);
    m_pcInfoText = pcText(130, 250, 400, 0, 0, 0x10240004, ulViewMask({VIEW_SYSTEM}), nullptr);
    m_pcIPSettingsButton = pcButton(68, 50, 15, "Advanced", 0x2, ulNetwork, nullptr);
    m_pcIPModeCheckBox = pcCheckBox(69, 10, 10, "", 0x40003, 8.0f, ulNetwork, nullptr);
    m_pcIPAddressText = pcText(70, 100, 15, 0, 0, 0x440002, ulNetwork, nullptr);
    m_pcIPPrefixText = pcText(71, 50, 15, 0, 24, 0x440002, ulNetwork, nullptr);
    m_pcIPApplyButton = pcButton(72, 80, 15, "Apply", 0x2, ulNetwork, nullptr);
    // A panel opened on a device whose presets are already known (a system file, an earlier
    // session) offers them at once; the device refills the lists when its presets change.
    vFillPresetCombosNow();
}

void CRZ8ControlPanel::vFillPresetCombos()
{
    vCallOnMainThread([this]() { vFillPresetCombosNow(); });
}

void CRZ8ControlPanel::vFillPresetCombosNow()
{
    for (CComboBoxControl* pc : m_pcGPIOPresetCombo)
        if (pc)
            pc->vRemoveAllItems();
    if (!m_pcCore)
        return;
    std::vector<CRemotePresetTarget> vecPresets;
    m_pcDevice->vGetPresetList(vecPresets);
    for (const CRemotePresetTarget& t : vecPresets)
    {
        // Each item carries the preset's number, the value a contact input's word holds.
        const ParamRef r{int32_t(m_pcDevice->m_ulDeviceId), -1, 0, 19, t.m_lPresetIndex, 0};
        const CXPString strName = m_pcCore->cGetParameter(r).strValue;
        for (CComboBoxControl* pc : m_pcGPIOPresetCombo)
            if (pc)
                pc->vAddItem(strName, t.m_lPresetIndex);
    }
}

void CRZ8ControlPanel::vLayoutSystemPage(const CXPRect& R)
{
    vLayoutSystemMeters(R);
    if (!m_pcSystemTabButton[0])
        return;
    const int32_t W = R.right - R.left;
    const float sx = float(R.right) / float(iScale(DESIGN_WIDTH));
    const float sy = float(R.bottom) / float(iScale(DESIGN_HEIGHT));
    const float s = std::isnan(sx) ? sy : std::min(sx, sy);
    auto r = [](float f) { return nRZ8SystemTrunc(f); };

    // The device view's grid rows: the network block and the sub-pages start above row 4.
    const int32_t nGridTop = r(70 * s) + r(30 * sy);
    const int32_t nRowH = int32_t(uint32_t(R.bottom - R.top - r(6 * sy) - r(70 * s)) / 5u);
    auto nRowTop = [&](int32_t nRow) { return nGridTop + nRow * nRowH; };
    const float y0 = float(r(float(nRowTop(4)) - 25 * sy));
    const int32_t W3 = W / 3, W23 = (2 * W) / 3;

    // Network block.
    vRZ8SystemSetRect(m_pcTemperatureText, W3 + 6, r(float(R.bottom - 6) - 18 * s),
                      r(float(W3 + 6) + 200 * s), r(float(R.bottom - 6) - 2 * s));
    vRZ8SystemSetRect(m_pcIPSettingsButton, r(float(W23 - 6) - 110 * s), r(y0 + 35 * s),
                      r(float(W23 - 6) - 60 * s), r(y0 + 35 * s + 15 * s));
    const CXPRect a = m_pcIPSettingsButton->m_cRect;
    vRZ8SystemSetRect(m_pcIPApplyButton, r(float(a.right) + 5 * s), a.top, r(float(a.right) + 55 * s),
                      a.bottom);
    vRZ8SystemSetRect(m_pcIPAddressText, a.left, r(float(a.bottom) + 11 * s), W23 - 6,
                      r(float(a.bottom) + 26 * s));
    const CXPRect ip = m_pcIPAddressText->m_cRect;
    vRZ8SystemSetRect(m_pcIPModeCheckBox, r(float(W23 - 6) - 25 * s), r(float(ip.bottom) + 3 * s), W23 - 12,
                      r(float(ip.bottom) + 3 * s + 10 * s));
    const CXPRect dh = m_pcIPModeCheckBox->m_cRect;
    vRZ8SystemSetRect(m_pcIPPrefixText, r(float(W23 - 6) - 25 * s), r(float(dh.bottom) + 3 * s), W23 - 6,
                      r(float(dh.bottom) + 3 * s + 15 * s));
    // The tall status text takes the failover row of the partner models' input column.
    if (bIsOEMVariant() && m_pcInputProcMeter[0])
    {
        const CXPRect f1 = m_pcInputProcMeter[0]->m_cRect;
        vRZ8SystemSetRect(m_pcInfoText, W3 + 8, f1.top, r(float(W) - 6 * s), f1.bottom);
    }

    // Sub-page tabs and the sub-pages.
    const int32_t X = W23 + 10;
    const int32_t p = std::abs(X - r(float(R.right) - 10 * s)) >> 2;
    for (int32_t k = 0; k < 4; ++k)
        vRZ8SystemSetRect(m_pcSystemTabButton[size_t(k)], X + k * p, r(y0 + 2 * sy),
                          r(float(X + (k + 1) * p) - 5 * s), r(y0 + 17 * s));
    const float B1 = float(m_pcSystemTabButton[0]->m_cRect.bottom);
    const float fX = float(X);
    auto vBelow = [&](CBaseControl* pc, const CBaseControl* pcAbove, float fGap, float fWidth)
    {
        const float t = float(pcAbove->m_cRect.bottom) + fGap * s;
        vRZ8SystemSetRect(pc, X, r(t), r(fX + fWidth * s), r(t + 15 * s));
    };
    // Advanced.
    vRZ8SystemSetRect(m_pcGetErrorLogButton, X, r(B1 + 7 * s), r(fX + 100 * s), r(B1 + 7 * s + 15 * s));
    vBelow(m_pcUpgradeFirmwareButton, m_pcGetErrorLogButton, 6, 100);
    const CXPRect el = m_pcGetErrorLogButton->m_cRect;
    vRZ8SystemSetRect(m_pcSetEDFFileButton, r(float(el.right) + 5 * s), r(B1 + 7 * s),
                      r(float(el.right) + 5 * s + 100 * s), r(B1 + 7 * s + 15 * s));
    vBelow(m_pcSetDeviceTimeButton, m_pcUpgradeFirmwareButton, 6, 100);
    vBelow(m_pcFIRDelayCompCheckBox, m_pcSetDeviceTimeButton, 6, 200);
    // Screen.
    const CXPRect sec = m_pcSystemTabButton[2]->m_cRect;
    vRZ8SystemSetRect(m_pcScreenValueText, sec.left, r(B1 + 6 * s), r(float(sec.left) + 25 * s),
                      r(B1 + 6 * s + 15 * s));
    vBelow(m_pcDaylightSavingsCheckBox, m_pcScreenValueText, 10, 150);
    vBelow(m_pcDaylightRegionCombo, m_pcDaylightSavingsCheckBox, 10, 150);
    // GPIO: one row per input under the tabs.
    const float fTimeoutTop = float(m_pcScreenValueText->m_cRect.top);
    const int32_t nDst = m_pcDaylightSavingsCheckBox->m_cRect.left;
    for (uint32_t i = 0; i < GPIO_INPUTS; ++i)
    {
        const float t = fTimeoutTop + 23 * (float(i) * s);
        vRZ8SystemSetRect(m_pcGPIOModeCombo[i], nDst + 20, r(t), r(float(nDst + 20) + 165 * s),
                          r(t + 15 * s));
        vRZ8SystemSetRect(m_pcGPIOPresetCombo[i], r(float(m_pcGPIOModeCombo[i]->m_cRect.right) + 10 * s),
                          r(t), r(float(R.right) - 10 * s), r(t + 15 * s));
    }
    // Security: one column of buttons under the tabs, "Lock Device" first. "Security Settings" is
    // never shown; it keeps the place of the first button of the Advanced page.
    vRZ8SystemSetRect(m_pcSecuritySettingsButton, X, r(B1 + 7 * s), r(fX + 100 * s), r(B1 + 7 * s + 15 * s));
    vRZ8SystemSetRect(m_pcLockDeviceButton, X, r(B1 + 5 * s), r(fX + 100 * s), r(B1 + 5 * s + 15 * s));
    const CBaseControl* pcAbove = m_pcLockDeviceButton;
    for (CBaseControl* pc :
         {static_cast<CBaseControl*>(m_pcLoginButton), static_cast<CBaseControl*>(m_pcLogoutButton),
          static_cast<CBaseControl*>(m_pcRemoveLockButton)})
    {
        vBelow(pc, pcAbove, 5, 100);
        pcAbove = pc;
    }

    // The clock and firmware-image tools under the connection status, between it and "ID". They
    // hang from the header, which keeps its proportions (s), and so do they: measured in the
    // vertical stretch (sy), a window taller than the design's proportions pushed the strip down
    // over the frame and the title of the outputs below ("Analogue Outputs", whose top is 70 s +
    // 5 sy), while the strip ends 74 s under the panel's top.
    if (m_pcOnlineStatusText && m_pcIDButton)
    {
        const CXPRect st = m_pcOnlineStatusText->m_cRect;
        const int32_t l = std::min(st.left, m_pcIDButton->m_cRect.right);
        const int32_t rt = std::max(st.left, m_pcIDButton->m_cRect.right);
        vRZ8SystemSetRect(m_pcGetFirmwareImagesButton, l, r(float(st.bottom) + 3 * s), rt,
                          r(float(st.bottom) + 11 * s));
        const CXPRect gi = m_pcGetFirmwareImagesButton->m_cRect;
        const int32_t d11 = r(11 * s);
        vRZ8SystemSetRect(m_pcSetRTCFreqButton, l, gi.top + d11, rt, gi.bottom + d11);
        const CXPRect rtc = m_pcSetRTCFreqButton->m_cRect;
        vRZ8SystemSetRect(m_pcRTCFreqText, l, rtc.top + r(12 * s), rt, rtc.bottom + r(12 * s) + r(8 * s));
    }
}
