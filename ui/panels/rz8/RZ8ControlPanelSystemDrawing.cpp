#include "ui/panels/rz8/RZ8ControlPanel.h"

// What the System page (view 4) draws around its controls: the "Information" box with the device
// information text, the network field labels and backings, the firmware box with the newer
// firmware's note, the clock offset, the screen value's label and the GPIO row numbers.

#include "devices/rz8/RZ8Device.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "ui/toolkit/BaseControl.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/CheckBoxControl.h"
#include "ui/toolkit/ComboBoxControl.h"
#include "ui/toolkit/TextControl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace
{
int32_t nRZ8SystemDrawTrunc(float f)
{
    return static_cast<int32_t>(f);
}

CXPRect cRZ8SystemDrawRect(int32_t l, int32_t t, int32_t r, int32_t b)
{
    return CBaseControl::cNormalised(CXPRect{l, t, r, b});
}

void vRZ8SystemFieldBacking(IGraphicsContext& cContext, const CXPRect& r)
{
    vFillRoundedRectRGBA(cContext, r, 2, 0.1f, 0.1f, 0.1f, 0.5f);
}

bool bRZ8SystemShown(CBaseControl* pc)
{
    return pc && pc->bIsVisible();
}
} // namespace

void CRZ8ControlPanel::vSetSystemTextSize(float fPoints)
{
    m_cTextStyle.vSetFont(m_cTextStyle.m_strFontName, m_cTextStyle.m_cColour, fPoints);
}

void CRZ8ControlPanel::vDrawSystemPage(IGraphicsContext& cContext, const CXPRect& rDirty)
{
    if (nGetCurrentView() != VIEW_SYSTEM || !m_pcSystemTabButton[0])
        return;
    CRZ8Device& d = *m_pcDevice;
    const int32_t W = m_cViewSize.x, H = m_cViewSize.y;
    const float sx = float(W) / float(DESIGN_WIDTH);
    const float sy = float(H) / float(DESIGN_HEIGHT);
    const float s = std::isnan(sx) ? sy : std::min(sx, sy);
    auto r = [](float f) { return nRZ8SystemDrawTrunc(f); };
    const CXPColour cWhite(0xFFFFFFFF), cNote(0xFFFFFF00);
    auto vText = [&](const CXPRect& rc, const std::string& str, uint32_t ulFlags, CXPColour c)
    {
        vDrawText(cContext, rc, m_cTextStyle.m_strFontName, m_cTextStyle.m_iSize / 100, CXPString(str),
                  ulFlags, c);
    };

    vSetSystemTextSize(12 * s);
    // Information box: from the tabs' top down by one grid meter row.
    const CXPRect g = m_pcSystemTabButton[0]->m_cRect;
    const int32_t nRowH = int32_t(uint32_t(H - r(6 * sy) - r(70 * s)) / 5u);
    const int32_t nMeterH = nRowH - r(40 * sy);
    const CXPRect rcInfo = cRZ8SystemDrawRect(W / 3, r(float(g.top) - 2 * sy), (2 * W) / 3 - 3,
                                              r(float(g.top + nMeterH) + 34 * sy));
    if (CBaseControl::bRectsMeet(rcInfo, rDirty))
    {
        vFillRoundedRectRGBA(cContext, rcInfo, 5, 0.1f, 0.1f, 0.1f, 0.5f);
        vText(cRZ8SystemDrawRect(rcInfo.left + 5, r(float(rcInfo.top) + 1 * s), rcInfo.right - 5,
                                 r(float(rcInfo.top) + 18 * s)),
              "Information", 0x21, cWhite);
        vSetSystemTextSize(10 * s);
        // One line per newline; what follows the last one is not a line.
        std::string strRest = d.strGetDeviceInfoText();
        float fTop = float(rcInfo.top) + 20 * s, fBottom = float(rcInfo.bottom) - 5 * s;
        for (size_t n = strRest.find('\n'); n != std::string::npos; n = strRest.find('\n'))
        {
            vText(cRZ8SystemDrawRect(rcInfo.left + 5, r(fTop), rcInfo.right - 5, r(fBottom)),
                  strRest.substr(0, n), 0x11, cWhite);
            strRest.erase(0, n + 1);
            fTop += 14 * s;
            fBottom += 14 * s;
        }
    }

    // Network field labels at the size the information text left.
    if (m_pcIPAddressText && m_pcIPAddressText->bIsVisible())
    {
        const CXPRect f = m_pcIPAddressText->m_cRect;
        if (CBaseControl::bRectsMeet(f, rDirty) && d.bGetSettingsFlag())
            vRZ8SystemFieldBacking(cContext, f);
        vText(cRZ8SystemDrawRect(r(float(f.left) - 20 * s), f.top, f.left, f.bottom), "IP :", 0x21, cWhite);
    }
    if (bRZ8SystemShown(m_pcIPModeCheckBox))
    {
        const CXPRect c = m_pcIPModeCheckBox->m_cRect;
        vText(cRZ8SystemDrawRect(r(float(c.left) - 45 * s), c.top, c.left, c.bottom), "DHCP :", 0x21, cWhite);
    }
    if (bRZ8SystemShown(m_pcIPPrefixText))
    {
        const CXPRect m = m_pcIPPrefixText->m_cRect;
        vText(cRZ8SystemDrawRect(r(float(m.left) - 80 * s), m.top, m.left, m.bottom), "Subnet Mask :", 0x21,
              cWhite);
        if (CBaseControl::bRectsMeet(m, rDirty))
            vRZ8SystemFieldBacking(cContext, m);
    }

    // Firmware box beside the information, with the newer firmware's version.
    const CXPRect rcFirmware =
        cRZ8SystemDrawRect((2 * W) / 3 + 3, r(float(g.top) - 2 * s), W - 3, rcInfo.bottom);
    if (CBaseControl::bRectsMeet(rcFirmware, rDirty))
    {
        vFillRoundedRectRGBA(cContext, rcFirmware, 5, 0.1f, 0.1f, 0.1f, 0.5f);
        // No note while no newer firmware is known for the model.
        const uint32_t v = d.ulGetLatestFirmwareVersion();
        if (v != 0 && bRZ8SystemShown(m_pcUpgradeFirmwareButton) && m_pcSystemTabButton[3])
        {
            char sz[64];
            std::snprintf(sz, sizeof sz, "v%u.%u.%u.%u available", v / 10000000u, (v % 10000000u) / 100000u,
                          (v % 100000u) / 10000u, v % 10000u);
            const CXPRect u = m_pcUpgradeFirmwareButton->m_cRect;
            vText(cRZ8SystemDrawRect(u.right + 5, u.top, m_pcSystemTabButton[3]->m_cRect.right, u.bottom), sz,
                  0x21, cNote);
        }
    }
    // The clock's offset while the unit has reported its clock.
    if (d.bIsConnected() && d.m_lClockOffset != CRZ8Device::RZ8_CLOCK_UNREADABLE &&
        bRZ8SystemShown(m_pcSetDeviceTimeButton))
    {
        const CXPRect t = m_pcSetDeviceTimeButton->m_cRect;
        vText(cRZ8SystemDrawRect(t.right + 10, t.top, t.right + 80, t.bottom),
              "Offset = " + std::to_string(d.m_lClockOffset), 0x24, cNote);
    }

    // Screen sub-page: the value's label; its backing.
    if (bRZ8SystemShown(m_pcScreenValueText) && m_pcDaylightRegionCombo)
    {
        const CXPRect x = m_pcScreenValueText->m_cRect;
        vDrawText(
            cContext, cRZ8SystemDrawRect(m_pcDaylightRegionCombo->m_cRect.left, x.top, x.left + 10, x.bottom),
            m_cTextStyle.m_strFontName, int32_t(10 * s), CXPString("Display Timeout (s)"), 0x21, cWhite);
        if (CBaseControl::bRectsMeet(x, rDirty))
            vRZ8SystemFieldBacking(cContext, x);
    }

    // GPIO sub-page: the inputs' numbers left of their rows.
    CComboBoxControl* k1 = m_pcGPIOModeCombo[0];
    CComboBoxControl* k4 = m_pcGPIOModeCombo[GPIO_INPUTS - 1];
    if (bRZ8SystemShown(k1) && k4 &&
        CBaseControl::bRectsMeet(
            cRZ8SystemDrawRect(k1->m_cRect.left - 10, k1->m_cRect.top, k1->m_cRect.left, k4->m_cRect.bottom),
            rDirty))
        for (uint32_t j = 0; j < GPIO_INPUTS; ++j)
        {
            const CXPRect k = m_pcGPIOModeCombo[j]->m_cRect;
            vDrawText(cContext, cRZ8SystemDrawRect(k.left - 15, k.top + 2, k.left, k.bottom),
                      m_cTextStyle.m_strFontName, 10, CXPString(std::to_string(j + 1)), 0x22, cWhite);
        }
    vSetSystemTextSize(12 * s);
}
