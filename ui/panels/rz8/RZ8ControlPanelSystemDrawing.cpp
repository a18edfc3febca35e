#include "ui/panels/rz8/RZ8ControlPanel.h"

// What the System page (view 4) draws around its controls: the titled frames of the meter groups
// with the channel numbers, network names and marks on unavailable failover sources, the
// "Information" box with the device
// information text, the network field labels and backings, the firmware box with the newer
// firmware's note, the clock offset, the screen value's label and the GPIO row numbers.

#include "devices/rz8/RZ8Device.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "graphics/XPImage.h"
#include "ui/toolkit/BaseControl.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/CheckBoxControl.h"
#include "ui/toolkit/ComboBoxControl.h"
#include "ui/toolkit/MeterControl.h"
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

void CRZ8ControlPanel::vDrawSystemGroups(IGraphicsContext& cContext, const CXPRect& rDirty)
{
    CRZ8Device& d = *m_pcDevice;
    const int32_t W = m_cViewSize.x, H = m_cViewSize.y;
    const float sx = float(W) / float(DESIGN_WIDTH);
    const float sy = float(H) / float(DESIGN_HEIGHT);
    const float s = std::isnan(sx) ? sy : std::min(sx, sy);
    auto r = [](float f) { return nRZ8SystemDrawTrunc(f); };
    const uint32_t nAI = std::min(d.ulGetNumAnalogueInputs(), MAX_ANALOGUE_IO);
    const uint32_t nEI = std::min(d.ulGetNumAESInputs(), MAX_AES_IO);
    const uint32_t nDI = std::min(d.ulGetNumDanteInputs(), MAX_NETWORK_IO);
    const uint32_t nF = std::min(d.ulGetNumFailoverSources(), MAX_INPUTS);
    const uint32_t nIn = std::min(d.ulGetNumInputs(), MAX_INPUTS);
    const uint32_t nO = std::min(d.ulGetNumOutputs(), MAX_OUTPUTS);
    const uint32_t nAO = std::min(d.ulGetNumAnalogueOutputs(), MAX_ANALOGUE_IO);
    const uint32_t nEO = std::min(d.ulGetNumAESOutputs(), MAX_AES_IO);
    const uint32_t nDO = std::min(d.ulGetNumDanteOutputs(), MAX_NETWORK_IO);

    // A framed group per kind of meter, across its column from above its first row to below its
    // last. A group the model does not have has no frame.
    const int32_t aCol[3][2] = {{3, W / 3 - 3}, {W / 3 + 3, (2 * W) / 3 - 3}, {(2 * W) / 3 + 3, W - 3}};
    auto vFrame = [&](const char* pchTitle, int32_t nCol, const CBaseControl* pcFirst,
                      const CBaseControl* pcLast, uint32_t ulColour)
    {
        if (!pcFirst || !pcLast)
            return;
        const CXPRect F = cRZ8SystemDrawRect(aCol[nCol][0], r(float(pcFirst->m_cRect.top) - 25 * sy),
                                             aCol[nCol][1], r(float(pcLast->m_cRect.bottom) + 10 * sy));
        if (!CBaseControl::bRectsMeet(F, rDirty))
            return;
        vFillRoundedRectRGBA(cContext, F, 3, 0.1f, 0.1f, 0.1f, 0.5f);
        vStrokeRoundedRectColour(cContext, F, 2, 1, CXPColour(ulColour));
        vDrawText(cContext, F, m_cTextStyle.m_strFontName, m_cTextStyle.m_iSize / 100, CXPString(pchTitle),
                  0x12, m_cTextStyle.m_cColour);
    };
    auto pcAt = [](const auto& apc, uint32_t n, bool bLast) -> const CBaseControl*
    { return n ? apc[bLast ? n - 1 : 0] : nullptr; };
    vFrame("Analogue Inputs", 0, pcAt(m_pcAnalogueInputMeter, nAI, false),
           pcAt(m_pcAnalogueInputMeter, nAI, false), 0xFFF4F95D);
    vFrame("AES Inputs", 0, pcAt(m_pcAESInputMeter, nEI, false), pcAt(m_pcAESInputMeter, nEI, false),
           0xFF14B65A);
    vFrame("Dante Inputs", 0, pcAt(m_pcNetworkInputMeter, nDI, false), pcAt(m_pcNetworkInputMeter, nDI, true),
           0xFF9E2EF3);
    vFrame("Failover Inputs", 0, pcAt(m_pcInputProcMeter, nF, false), pcAt(m_pcInputProcMeter, nF, false),
           0xFFFF00FF);
    vFrame("Input Processing", 1, pcAt(m_pcSystemInputMeter, nIn, false),
           pcAt(m_pcSystemInputMeter, nIn, true), 0xFFFFA500);
    vFrame("Output Processing", 1, pcAt(m_pcSystemOutputMeter, nO, false),
           pcAt(m_pcSystemOutputMeter, nO, true), 0xFF0099BF);
    vFrame("Analogue Outputs", 2, pcAt(m_pcAnalogueOutputMeter, nAO, false),
           pcAt(m_pcAnalogueOutputMeter, nAO, false), 0xFFFFFFFF);
    vFrame("AES Outputs", 2, pcAt(m_pcAESOutputMeter, nEO, false), pcAt(m_pcAESOutputMeter, nEO, false),
           0xFFFFFFFF);
    vFrame("Dante Outputs", 2, pcAt(m_pcNetworkOutputMeter, nDO, false),
           pcAt(m_pcNetworkOutputMeter, nDO, true), 0xFFFFFFFF);

    // Channel numbers left of each meter; the channels the unit flags are numbered in red. Those of
    // the AES and network outputs stand off by 15 sy, the rest by 15 sx. The raised ones stand 7 sy
    // over their meter, where 10 sy reached into their group's title; the network channels' keep
    // 10 sy, clear of their title, where lower their names beside the meters would reach them.
    vSetSystemTextSize(8 * s);
    const CXPColour cRed(0xFFFF0000);
    auto vNumbers = [&](const auto& apc, uint32_t n, float k, bool bRaised, int32_t nFlagBase, int32_t nNames)
    {
        const int32_t h1 = n && apc[0] ? apc[0]->m_cRect.bottom - apc[0]->m_cRect.top : 0;
        const float fRaise = nNames >= 0 ? 10.0f : 7.0f;
        for (uint32_t i = 0; i < n; ++i)
        {
            const CBaseControl* c = apc[i];
            if (!c)
                continue;
            const CXPRect& cr = c->m_cRect;
            const CXPRect rc =
                cRZ8SystemDrawRect(r(float(cr.left) - 15 * k),
                                   bRaised ? r(float(cr.top) - fRaise * sy) : cr.top, cr.left - 3, cr.bottom);
            if (!CBaseControl::bRectsMeet(rc, rDirty))
                continue;
            // A network channel's name runs up beside its meter, before its number.
            if (nNames >= 0)
            {
                const CXPString strName = d.strGetNetworkChannelName(uint32_t(nNames) + i);
                if (!strName.m_strString.empty())
                {
                    vSetSystemTextSize(10 * s);
                    const int32_t y = nNames == 0 ? cr.bottom : cr.bottom - h1 / 5 - 3;
                    vDrawTextRotated(cContext, CXPRect{cr.left - 3, y, cr.left - 3, y},
                                     m_cTextStyle.m_strFontName, m_cTextStyle.m_iSize / 100, strName, 0x11,
                                     m_cTextStyle.m_cColour, 270);
                    vSetSystemTextSize(8 * s);
                }
            }
            const bool bRed = nFlagBase >= 0 && d.bGetChannelFlag(uint32_t(nFlagBase) + i);
            vDrawText(cContext, rc, m_cTextStyle.m_strFontName, m_cTextStyle.m_iSize / 100,
                      CXPString(std::to_string(i + 1)), 0x14, bRed ? cRed : m_cTextStyle.m_cColour);
        }
    };
    vNumbers(m_pcAnalogueInputMeter, nAI, sx, true, -1, -1);
    vNumbers(m_pcAESInputMeter, nEI, sx, true, -1, -1);
    vNumbers(m_pcNetworkInputMeter, nDI, sx, true, -1, 0);
    vNumbers(m_pcInputProcMeter, nF, sx, false, -1, -1);
    vNumbers(m_pcSystemInputMeter, nIn, sx, false, 0, -1);
    vNumbers(m_pcSystemOutputMeter, nO, sx, false, int32_t(MAX_INPUTS), -1);
    vNumbers(m_pcAnalogueOutputMeter, nAO, sx, true, -1, -1);
    vNumbers(m_pcAESOutputMeter, nEO, sy, true, -1, -1);
    vNumbers(m_pcNetworkOutputMeter, nDO, sy, true, -1, int32_t(MAX_NETWORK_IO));

    // A failover source on an AES or network input the unit reports unavailable is marked over its
    // box, whatever part of the page is redrawn.
    if (const CXPImage* pcWarning = pcImage(IMG_WARNING))
        for (uint32_t f = 0; f < nF; ++f)
            for (uint32_t p = 0; p < FAILOVER_PRIORITIES; ++p)
            {
                const CBaseControl* c = m_pcInputSourceIndicator[FAILOVER_PRIORITIES * f + p];
                const uint32_t k = d.ulGetFailoverSourceType(int32_t(f), int32_t(p));
                if (c && (k == 2 || k == 3) &&
                    d.ulGetIOEnabled(k, d.ulGetFailoverSource(int32_t(f), int32_t(p))) != 1)
                    pcWarning->vDraw(cContext, c->m_cRect);
            }
    vSetSystemTextSize(12 * s);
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
    vDrawSystemGroups(cContext, rDirty);
    // Information box: from the tabs' top down by one output meter's height.
    const CXPRect g = m_pcSystemTabButton[0]->m_cRect;
    const CBaseControl* o = m_pcSystemOutputMeter[0];
    const int32_t nRowH = int32_t(uint32_t(H - r(6 * sy) - r(70 * s)) / 5u);
    const int32_t nMeterH = o ? o->m_cRect.bottom - o->m_cRect.top : nRowH - r(40 * sy);
    const CXPRect rcInfo = cRZ8SystemDrawRect(W / 3, r(float(g.top) - 2 * sy), (2 * W) / 3 - 3,
                                              r(float(g.top + nMeterH) + 34 * sy));
    if (CBaseControl::bRectsMeet(rcInfo, rDirty))
    {
        vFillRoundedRectRGBA(cContext, rcInfo, 5, 0.1f, 0.1f, 0.1f, 0.5f);
        vText(cRZ8SystemDrawRect(rcInfo.left + 5, r(float(rcInfo.top) + 1 * s), rcInfo.right - 5,
                                 r(float(rcInfo.top) + 18 * s)),
              "Information", 0x21, cWhite);
        vSetSystemTextSize(10 * s);
        // One line per newline; what follows the last one is not a line. Each line is centred in
        // its own step: aligned to the top, a line stands by its glyphs' height, so one without
        // descenders ("Firmware Version") rose into the line above.
        std::string strRest = d.strGetDeviceInfoText();
        float fTop = float(rcInfo.top) + 20 * s;
        for (size_t n = strRest.find('\n'); n != std::string::npos; n = strRest.find('\n'))
        {
            vText(cRZ8SystemDrawRect(rcInfo.left + 5, r(fTop), rcInfo.right - 5, r(fTop + 14 * s)),
                  strRest.substr(0, n), 0x21, cWhite);
            strRest.erase(0, n + 1);
            fTop += 14 * s;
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
    if (d.bIsConnected() && d.m_nClockOffset != CRZ8Device::RZ8_CLOCK_UNREADABLE &&
        bRZ8SystemShown(m_pcSetDeviceTimeButton))
    {
        const CXPRect t = m_pcSetDeviceTimeButton->m_cRect;
        vText(cRZ8SystemDrawRect(t.right + 10, t.top, t.right + 80, t.bottom),
              "Offset = " + std::to_string(d.m_nClockOffset), 0x24, cNote);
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

    // The partner models' status text in its own box over the processing column.
    const CBaseControl* a1 = m_pcAESInputMeter[0];
    const CBaseControl* f1 = m_pcInputProcMeter[0];
    if (bRZ8SystemShown(m_pcInfoText) && a1 && f1)
    {
        const CXPRect B = cRZ8SystemDrawRect(W / 3, r(float(a1->m_cRect.top) - 25 * sy), (2 * W) / 3,
                                             r(float(f1->m_cRect.bottom) + 10 * sy));
        if (CBaseControl::bRectsMeet(B, rDirty))
        {
            vSetSystemTextSize(12 * s);
            vFillRoundedRectRGBA(cContext, B, 5, 0.1f, 0.1f, 0.1f, 0.5f);
            vText(cRZ8SystemDrawRect(B.left + 5, r(float(B.top) + 1 * s), B.right - 5,
                                     r(float(B.top) + 20 * s)),
                  "Monitor Info:", 0x21, cWhite);
            vSetSystemTextSize(9 * s);
            std::string strRest = d.strGetStatusText();
            float fTop = float(B.top) + 18 * s, fBottom = float(B.bottom) - 5 * s;
            for (size_t n = strRest.find('\n'); n != std::string::npos; n = strRest.find('\n'))
            {
                vText(cRZ8SystemDrawRect(B.left + 5, r(fTop), B.right - 5, r(fBottom)), strRest.substr(0, n),
                      0x11, cWhite);
                strRest.erase(0, n + 1);
                fTop += 14 * s;
                fBottom += 14 * s;
            }
        }
    }
    vSetSystemTextSize(12 * s);
}
