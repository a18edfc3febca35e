#include "ui/panels/remotes/PXRControlPanel.h"

// The panel's own drawing under its controls: background, the global-mute frame, the header boxes
// with the firmware and availability notices, the labels beside the controls and the dark boxes
// behind text fields. A label belongs to one control and is drawn only while that control shows,
// so the labels follow the editor vUpdateControls shows. Each box and label is tested against the
// dirty rectangle first.

#include "core/Core.h"
#include "devices/remotes/PXRDevice.h"
#include "graphics/DrawPrimitives.h"
#include "ui/panels/remotes/PXRLayoutMath.h"
#include "ui/panels/remotes/WallRemoteModelLock.h"
#include "graphics/GraphicsContext.h"
#include "graphics/XPImage.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/CheckBoxControl.h"
#include "ui/toolkit/ComboBoxControl.h"
#include "ui/toolkit/DeviceGainListControl.h"
#include "ui/toolkit/DeviceGainTreeviewControl.h"
#include "ui/toolkit/DeviceMuteListControl.h"
#include "ui/toolkit/DeviceMuteTreeviewControl.h"
#include "ui/toolkit/DevicePresetListControl.h"
#include "ui/toolkit/GFSeriesDSPChannelListControl.h"
#include "ui/toolkit/GFSeriesSourcesEnabledListControl.h"
#include "ui/toolkit/PXRPageListControl.h"
#include "ui/toolkit/SourceSelectListControl.h"
#include "ui/toolkit/TextControl.h"

#include <string>

namespace
{
// Text placement of vDrawText: left or right, vertically centred, or left at the top.
constexpr uint32_t PXR_LEFT_MIDDLE = 33, PXR_RIGHT_MIDDLE = 36, PXR_LEFT_TOP = 17;
constexpr uint32_t PXR_LABEL = 0xFFFFFFFF, PXR_NOTICE = 0xFFFFFF00;
const CXPString s_strPXRFont("Oxygen");

// A rectangle meets the dirty one when they overlap or touch.
bool bPXRMeets(const CXPRect& a, const CXPRect& d)
{
    return a.left <= d.right && d.left <= a.right && a.top <= d.bottom && d.top <= a.bottom;
}

// The translucent dark box behind header texts and text fields.
void vPXRBox(IGraphicsContext& c, const CXPRect& r, uint32_t ulRadius)
{
    vFillRoundedRectRGBA(c, r, ulRadius, 0.1f, 0.1f, 0.1f, 0.5f);
}

void vPXRLabel(IGraphicsContext& c, const CXPRect& r, int32_t iSize, const char* pszText, uint32_t ulFlags,
               uint32_t ulColour = PXR_LABEL)
{
    vDrawText(c, r, s_strPXRFont, iSize, CXPString(pszText), ulFlags, CXPColour(ulColour));
}

bool bPXRShown(CBaseControl* pc)
{
    return pc && pc->bIsVisible();
}
} // namespace

void CPXRControlPanel::vPaint(IGraphicsContext& cContext, const CXPRect& rDirty)
{
    // Every control in list order; the capturing control is not held back.
    vPaintControls(
        cContext, rDirty, [this](IGraphicsContext& c, const CXPRect& r) { vDrawPanel(c, r); }, false);
}

void CPXRControlPanel::vCopyPaintedRemote()
{
    const CWallRemoteModelLock cLock(m_pcDevice);
    SPaintedRemote& p = m_cPainted;
    p.bOKT = m_pcDevice->bIsOKTDevice();
    p.bOnline = m_pcDevice->bIsConnected();
    // The pages' targets are looked up only for a remote online, where the notice shows.
    p.bDevicesAvailable = !p.bOnline || m_pcDevice->bAllPageDevicesAvailable();
    p.bUpdateAvailable = m_pcDevice->bIsFirmwareUpdateAvailable();
    p.strInfo = m_pcDevice->strGetDeviceInfoText();
}

void CPXRControlPanel::vDrawPanel(IGraphicsContext& c, const CXPRect& D)
{
    vCopyPaintedRemote();
    const CXPRect rView{0, 0, m_cViewSize.x, m_cViewSize.y};
    const float s = fGetScale(), sy = fGetScaleY(rView);

    c.vSetFillColour(CXPColour(BACKGROUND_COLOUR).cGetDeviceRGB());
    c.vFillRect(cGfxRect(D));
    if (m_pcCore && m_pcCore->m_bGlobalMute)
    {
        c.vSetStrokeColour(CXPColour(0xFFFF0000).cGetDeviceRGB());
        c.vSetLineWidth(6);
        c.vStrokeRect(
            CGfxRect{2.0, 2.0, static_cast<double>(rView.right - 4), static_cast<double>(rView.bottom - 4)});
    }

    // The name box, outlined in the brand's colour, and the notices inside its right end.
    const CXPRect& name = m_pcNameText->m_cRect;
    const CXPRect rName{name.left, name.top, name.right, name.bottom - 2};
    if (bPXRMeets(rName, D))
    {
        vPXRBox(c, rName, 5);
        vStrokeRoundedRectColour(c, rName, 5, 1, CXPColour(m_cPainted.bOKT ? 0xFFC12978 : 0xFF009CBE));
    }
    if (m_cPainted.bOnline)
        vDrawNotices(c, rName);

    // The status box; the control draws its text in green or red on it.
    const CXPRect& status = m_pcStatusText->m_cRect;
    const CXPRect rStatus{status.left, status.top, status.right, status.bottom - 2};
    if (bPXRMeets(rStatus, D))
    {
        m_pcStatusText->m_cTextColour = m_cPainted.bOnline ? CXPColour(0xFF00A000) : CXPColour(0xFFE60000);
        vPXRBox(c, rStatus, 5);
    }

    // The display timeouts: the label right of the box, then the box's background.
    for (const auto& [pc, pszText] :
         {std::pair<CTextControl*, const char*>{m_pcScreensaverTimeoutText, "Screensaver Timeout (seconds)"},
          std::pair<CTextControl*, const char*>{m_pcDisplayOffTimeoutText, "Display Off Timeout (seconds)"}})
    {
        const CXPRect& r = pc->m_cRect;
        const CXPRect rLabel{r.right, r.top, nPXRTrunc(r.right + nPXRUnit(300) * s), r.bottom};
        if (bPXRMeets(rLabel, D) && pc->bIsVisible())
            vPXRLabel(c, rLabel, nPXRTrunc(nPXRUnit(10) * s), pszText, PXR_LEFT_MIDDLE);
        if (pc->bIsVisible() && bPXRMeets(r, D))
            vPXRBox(c, r, 2);
    }

    const CXPRect& pages = m_pcPageList->m_cRect;
    const CXPRect rPages{pages.left, nPXRTrunc(pages.top - nPXRUnit(30) * s),
                         nPXRTrunc(pages.left + nPXRUnit(150) * s), pages.top};
    if (m_pcPageList->bIsVisible() && bPXRMeets(rPages, D))
        vPXRLabel(c, rPages, nPXRTrunc(nPXRUnit(14) * s), "Pages", PXR_LEFT_MIDDLE);

    // The network block: labels in the page column left of their controls.
    const CXPRect& ip = m_pcIPAddressText->m_cRect;
    if (m_pcIPAddressText->bIsVisible())
    {
        if (bPXRMeets(ip, D) && m_pcDevice->m_bNetworkEditorOpen)
            vPXRBox(c, ip, 2);
        vPXRLabel(c, CXPRect{pages.left, ip.top, ip.left, ip.bottom}, nPXRTrunc(nPXRUnit(10) * s),
                  "IP: ", PXR_LEFT_MIDDLE);
    }
    if (m_pcDHCPCheck->bIsVisible())
    {
        const CXPRect& r = m_pcDHCPCheck->m_cRect;
        vPXRLabel(c, CXPRect{pages.left, r.top, r.left, r.bottom}, nPXRTrunc(nPXRUnit(10) * s),
                  "DHCP:", PXR_LEFT_MIDDLE);
    }
    if (m_pcSubnetBitsText->bIsVisible())
    {
        const CXPRect& r = m_pcSubnetBitsText->m_cRect;
        vPXRLabel(c, CXPRect{pages.left, r.top, r.left, r.bottom}, nPXRTrunc(nPXRUnit(10) * s),
                  "Subnet Mask:", PXR_LEFT_MIDDLE);
        if (bPXRMeets(r, D))
            vPXRBox(c, r, 2);
    }

    // The device information: one line per line feed, 15s apart.
    const CXPRect& off = m_pcDisplayOffTimeoutText->m_cRect;
    const CXPRect rInfo{pages.left, nPXRTrunc(off.bottom + nPXRUnit(10) * sy),
                        nPXRTrunc(pages.left + nPXRUnit(300) * s), nPXRTrunc(off.bottom + nPXRUnit(70) * sy)};
    if (bPXRMeets(rInfo, D))
    {
        const std::string& strInfo = m_cPainted.strInfo;
        CXPRect rLine{rInfo.left, rInfo.top, rInfo.right, nPXRTrunc(rInfo.top + nPXRUnit(15) * s)};
        const int32_t nStep = nPXRTrunc(nPXRUnit(15) * s);
        size_t nStart = 0;
        for (size_t nEnd = strInfo.find('\n'); nEnd != std::string::npos; nEnd = strInfo.find('\n', nStart))
        {
            vDrawText(c, rLine, s_strPXRFont, nPXRTrunc(nPXRUnit(10) * s),
                      CXPString(strInfo.substr(nStart, nEnd - nStart)), PXR_LEFT_MIDDLE,
                      CXPColour(PXR_LABEL));
            rLine.top += nStep;
            rLine.bottom += nStep;
            nStart = nEnd + 1;
        }
    }

    vDrawEditorLabels(c, D, s);
}

void CPXRControlPanel::vDrawNotices(IGraphicsContext& c, const CXPRect& b)
{
    const char* pszNotice = nullptr;
    int32_t nWidth = 0;
    if (!m_cPainted.bDevicesAvailable)
    {
        pszNotice = "1 or more devices under control of this HB5 are unavailable";
        nWidth = 350;
    }
    else if (m_cPainted.bUpdateAvailable)
    {
        pszNotice = "Firmware Update Available";
        nWidth = 300;
    }
    if (!pszNotice)
        return;
    const int32_t cy = b.top + (b.bottom - b.top) / 2;
    const CXPRect rIcon{b.right - 2 - 22, cy - 10, b.right - 2, cy + 10};
    if (const CXPImage* pcWarning = pcGetSharedImage(1))
        pcWarning->vDraw(c, rIcon);
    vPXRLabel(c, CXPRect{rIcon.left - nWidth, rIcon.top, rIcon.left, rIcon.bottom}, 10, pszNotice,
              PXR_RIGHT_MIDDLE, PXR_NOTICE);
}

void CPXRControlPanel::vDrawEditorLabels(IGraphicsContext& c, const CXPRect& D, float s)
{
    const int32_t iTitle = nPXRTrunc(nPXRUnit(14) * s), iCaption = nPXRTrunc(nPXRUnit(10) * s);
    // An editor's title at the top of the column.
    const auto vTitle = [&](CBaseControl* pcFirst, const char* pszText, int32_t nWidth, uint32_t ulFlags)
    {
        if (!bPXRShown(pcFirst))
            return;
        const CXPRect& f = pcFirst->m_cRect;
        const CXPRect r{f.left, nPXRTrunc(nPXRUnit(110) * s), nPXRTrunc(f.left + nWidth * s),
                        nPXRTrunc(nPXRUnit(135) * s)};
        if (bPXRMeets(r, D))
            vPXRLabel(c, r, iTitle, pszText, ulFlags);
    };
    // A list's caption just above it.
    const auto vCaption = [&](CBaseControl* pcList, const char* pszText)
    {
        if (!bPXRShown(pcList))
            return;
        const CXPRect& l = pcList->m_cRect;
        const CXPRect r{l.left, nPXRTrunc(l.top - nPXRUnit(15) * s), l.right, l.top};
        if (bPXRMeets(r, D))
            vPXRLabel(c, r, iCaption, pszText, PXR_LEFT_MIDDLE);
    };
    // A label that starts nLead left of its box and runs to the box's right edge, shown with pcWhile.
    const auto vLeading = [&](CBaseControl* pcBox, CBaseControl* pcWhile, int32_t nLead, const char* pszText)
    {
        if (!bPXRShown(pcWhile))
            return;
        const CXPRect& b = pcBox->m_cRect;
        const CXPRect r{nPXRTrunc(b.left - nLead * s), b.top, b.right, b.bottom};
        if (bPXRMeets(r, D))
            vPXRLabel(c, r, iCaption, pszText, PXR_LEFT_MIDDLE);
    };
    const auto vFieldBox = [&](CBaseControl* pc, uint32_t ulRadius)
    {
        if (bPXRShown(pc) && bPXRMeets(pc->m_cRect, D))
            vPXRBox(c, pc->m_cRect, ulRadius);
    };

    vTitle(m_pcPresetTargetList, "Recall Presets", nPXRUnit(150), PXR_LEFT_TOP);
    vCaption(m_pcPresetTargetList, "Presets Recalled");
    vCaption(m_pcDevicePresetList, "Presets Available");

    vTitle(m_pcGainTargetList, "Gain Change", nPXRUnit(150), PXR_LEFT_TOP);
    vCaption(m_pcGainTargetList, "Gains Changed");
    vCaption(m_pcDeviceGainTree, "Gains Available");
    // The gain row's labels follow the gain tree, not their own boxes.
    vLeading(m_pcMinGainText, m_pcDeviceGainTree, nPXRUnit(60), "Min Gain");
    vFieldBox(m_pcMinGainText, 2);
    vLeading(m_pcMaxGainText, m_pcDeviceGainTree, nPXRUnit(60), "Max Gain");
    vFieldBox(m_pcMaxGainText, 2);
    vLeading(m_pcGainIncrementCombo, m_pcDeviceGainTree, nPXRUnit(60), "Increment");
    vLeading(m_pcDisplayOffsetText, m_pcDeviceGainTree, nPXRUnit(80), "Display Offset");
    vFieldBox(m_pcDisplayOffsetText, 2);

    if (CBaseControl* pcTargets = m_pcRoutingTargetList; bPXRShown(pcTargets))
    {
        vTitle(pcTargets, "Routing Change & Mutes", nPXRUnit(250), PXR_LEFT_TOP);
        const CXPRect& t = pcTargets->m_cRect;
        const CXPRect r{t.left, nPXRTrunc(t.top - nPXRUnit(15) * s), m_cViewSize.x - nPXRUnit(6), t.top};
        if (bPXRMeets(r, D))
        {
            vPXRLabel(c, r, iCaption, "Mutes Changed", PXR_LEFT_MIDDLE);
            vPXRLabel(c, r, iCaption, "Mute State", PXR_RIGHT_MIDDLE);
        }
    }
    vCaption(m_pcDeviceMuteTree, "Mutes Available");

    vTitle(m_pcSourceOutputList, "Source Select", nPXRUnit(150), PXR_LEFT_TOP);
    vCaption(m_pcSourceOutputList, "Outputs");
    vCaption(m_pcDeviceOutputList, "Outputs Available");
    vCaption(m_pcSourceStateList, "Source Select States");
    vCaption(m_pcStateSourceList, "Sources Enabled");
    vCaption(m_pcDeviceSourceList, "Sources Available");

    vTitle(m_pcGFSourceStateList, "GF Series Source Select", nPXRUnit(200), PXR_LEFT_MIDDLE);
    vCaption(m_pcGFSourceStateList, "Source Select States");
    vCaption(m_pcGFSourcesEnabledList, "Sources Enable");
    vCaption(m_pcGFDSPChannelList, "DSP Channels Available");
    if (bPXRShown(m_pcGFDSPChannelList))
    {
        const CXPRect& type = m_pcGFSourceTypeCombo->m_cRect;
        const CXPRect r{type.left, nPXRTrunc(type.top - nPXRUnit(20) * s),
                        m_pcGFSourceChannelCombo->m_cRect.right, type.top};
        if (bPXRMeets(r, D))
            vPXRLabel(c, r, iCaption, "DSP Channel Sources Available", PXR_LEFT_MIDDLE);
    }
    vFieldBox(m_pcGFSourceTypeCombo, 1);
    vFieldBox(m_pcGFSourceChannelCombo, 1);
}
