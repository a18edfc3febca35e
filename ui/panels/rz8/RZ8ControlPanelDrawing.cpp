/*
 * Paints the panel's bottom layer, back to front: background fill, mute frame, header, then the
 * contents of the views. The dirty rectangle is handed down from vDrawPanel, and the header uses
 * it to skip most parts that it does not touch. Header parts take their places from the rectangles
 * of existing controls, so layout has to run before the first paint. The text style member is
 * shared state that drawing changes and does not put back.
 */
#include "ui/panels/rz8/RZ8ControlPanel.h"

// The drawing under the controls: background, global-mute frame, the header box with its notices,
// the online status, the model label and the view-selector box; then the content of the view.
// A dirty rectangle that is exactly a self-drawing control's (a meter refresh) draws nothing here.

#include "core/Core.h"
#include "core/ParamValue.h"
#include "devices/rz8/RZ8Constants.h"
#include "devices/rz8/RZ8Device.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "graphics/XPImage.h"
#include "ui/toolkit/BaseControl.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/CompGraphControl.h"
#include "ui/toolkit/DEQControl.h"
#include "ui/toolkit/DEQGRMeterControl.h"
#include "ui/toolkit/GRMeterControl.h"
#include "ui/toolkit/MeterControl.h"
#include "ui/panels/rz8/RZ8PEQControl.h"
#include "ui/toolkit/ImageControl.h"
#include "ui/toolkit/LoadProgressControl.h"
#include "ui/toolkit/TextControl.h"

#include <algorithm>

namespace
{
// The box around a control: its rectangle with the bottom 2 up.
CXPRect cRZ8BoxAround(const CBaseControl* pc)
{
    // A control less than 2 high would end with its bottom above its top (top 10, bottom 11 gives
    // 9), hence the second normalising after the subtraction.
    CXPRect r = CBaseControl::cNormalised(pc->m_cRect);
    r.bottom -= 2;
    return CBaseControl::cNormalised(r);
}

// Translucent dark fill that lets the background show through. The radius of 5 matches the outline
// stroked round the header box, so the two have to change together.
void vRZ8SectionBox(IGraphicsContext& cContext, const CXPRect& r)
{
    vFillRoundedRectRGBA(cContext, r, 5, 0.1f, 0.1f, 0.1f, 0.5f);
}
} // namespace

void CRZ8ControlPanel::vDrawPanel(IGraphicsContext& cContext, const CXPRect& rDirty)
{
    // Leaves before the graphics state is saved. A return added further down would have to restore
    // it first.
    if (bIsOwnLayerRepaint(rDirty))
        return;
    cContext.vSaveGState();
    const float s = fGetScale();

    // Background over the whole dirty rectangle, then black for what follows.
    cContext.vSetFillColour(cWithAlpha(CXPColour(ulGetBackgroundColour()), 1.0));
    // Has to come before all other drawing, since the opaque fill wipes whatever the rectangle
    // held.
    cContext.vFillRect(cGfxRect(rDirty));
    cContext.vSetFillColour(pcCreateCGColour(0, 0, 0, 1));

    if (m_pcCore && m_pcCore->m_bGlobalMute)
    {
        cContext.vSetStrokeColour(pcCreateCGColour(1, 0, 0, 1));
        cContext.vSetLineWidth(6);
        // Placed from the view size and not the dirty rectangle, so a partial repaint strokes the
        // whole frame again. The red stroke and the width of 6 stay set for the drawers below,
        // until one changes them or the state is restored.
        cContext.vStrokeRect(CGfxRect{2, 2, double(m_cViewSize.x - 4), double(m_cViewSize.y - 4)});
    }
    vDrawHeader(cContext, rDirty, s);
    vDrawSystemPage(cContext, rDirty);
    vDrawModules(cContext, rDirty, s);
    vDrawMixer(cContext, rDirty);
    if (nGetCurrentView() == VIEW_FAILOVER)
        vDrawFailoverView(cContext, rDirty, s);
    if (nGetCurrentView() == VIEW_MONITOR)
        vDrawMonitorView(cContext, rDirty, s);
    if (nGetCurrentView() == VIEW_MODULE_EDIT)
        vDrawOutputChannelView(cContext, rDirty, s);
    if (nGetCurrentView() == VIEW_LEVEL_CONTROL)
        vDrawLevelControlView(cContext, rDirty, s);
    vDrawPresets(cContext, rDirty);
    if (nGetCurrentView() == VIEW_INPUT_PROC)
        vDrawInputChannelView(cContext, rDirty);
    if (nGetCurrentView() == VIEW_OUTPUTS)
        vDrawRoutingView(cContext, rDirty);
    if (nGetCurrentView() == VIEW_OUTPUT_PROC)
        vDrawOutputProcView(cContext, rDirty);
    cContext.vRestoreGState();
}

// Each part is skipped when the control it is placed by is null, so a partly built panel can still
// be painted.
void CRZ8ControlPanel::vDrawHeader(IGraphicsContext& cContext, const CXPRect& rDirty, float s)
{
    CRZ8Device& d = *m_pcDevice;
    const uint32_t ulAccent = d.bIsOKTDevice() ? 0xFFC12978 : 0xFF009CBE;

    // Header box.
    if (m_pcTitleText)
    {
        const CXPRect B = cRZ8BoxAround(m_pcTitleText);
        if (CBaseControl::bRectsMeet(B, rDirty))
        {
            vRZ8SectionBox(cContext, B);
            vStrokeRoundedRectColour(cContext, B, 5, 1, CXPColour(ulAccent));
        }

        // Notices, only while the unit is online; the first that applies.
        const char* pchNotice = nullptr;
        // The order of the tests is the priority: a fire alarm mute hides a pending firmware
        // update. Both clock limits are exclusive, so an offset of 60 gives no notice and 61 does.
        if (d.bIsConnected())
        {
            if (d.m_ulFireAlarmMute != 0)
                pchNotice = "Fire Alarm Mute";
            else if (d.bIsFirmwareUpdateAvailable())
                pchNotice = "Firmware Update Available";
            else if (d.m_nClockOffset < -60 || d.m_nClockOffset > 60)
                pchNotice = "Device Date/Time Needs Setting";
        }
        // Unlike the header box, the notice is not tested against the dirty rectangle.
        if (pchNotice)
        {
            // The icon moves left of the progress bar while a transfer is running.
            bool bIdle = true;
            if (m_pcCore)
                for (int32_t lMethod : {38, 124})
                {
                    const uint32_t v =
                        m_pcCore->cGetParameter(ParamRef{d.m_ulDeviceId, -1, 0, lMethod, 0, 0}).ulValue;
                    // One value in range is enough, as nothing sets the flag back. 0 and anything
                    // from 99 up count as idle.
                    if (v >= 1 && v <= 98)
                        bIdle = false;
                }
            const bool bBarShown = m_pcLoadProgress && m_pcLoadProgress->bIsVisible();
            const int32_t cy = B.top + (B.bottom - B.top) / 2;
            // Needs both a running transfer and a visible bar; otherwise the icon keeps its place
            // at the right edge.
            const int32_t nShift = (bIdle || !bBarShown) ? 0 : 85;
            // A 22 by 22 icon, not scaled by s. With B.right at 800 it spans 776 to 798, or 691 to
            // 713 when shifted.
            const CXPRect rcIcon{B.right - 24 - nShift, cy - 11, B.right - 2 - nShift, cy + 11};
            if (const CXPImage* pcWarning = pcImage(IMG_WARNING))
                pcWarning->vDraw(cContext, rcIcon);
            // The text area ends where the icon starts, so the two move together.
            vDrawText(cContext, CXPRect{rcIcon.left - 300, rcIcon.top, rcIcon.left, rcIcon.bottom},
                      CXPString("Oxygen"), 10, CXPString(pchNotice), 0x24, CXPColour(0xFFFFFF00));
        }
    }

    // Online status: the text control draws its value in the colour given here.
    if (m_pcOnlineStatusText)
    {
        const CXPRect B = cRZ8BoxAround(m_pcOnlineStatusText);
        if (CBaseControl::bRectsMeet(B, rDirty))
        {
            // Set only when this box is repainted, so a change of connection shows its colour once
            // the dirty rectangle meets the box.
            m_pcOnlineStatusText->m_cTextColour = CXPColour(d.bIsConnected() ? 0xFF00A000 : 0xFFE60000);
            vRZ8SectionBox(cContext, B);
        }
    }

    // Model label under the logo.
    if (m_pcLogo)
    {
        const CXPRect& rcLogo = m_pcLogo->m_cRect;
        // The height follows the scale and loses its fraction: at 1.25 the strip is 12 high.
        const CXPRect R = CBaseControl::cNormalised(
            CXPRect{rcLogo.left, rcLogo.bottom, rcLogo.right, rcLogo.bottom + static_cast<int32_t>(10 * s)});
        const char* pchModel = nullptr;
        // A model with no case here leaves the pointer null and gets no label.
        switch (d.m_ulModelId)
        {
        case RZ8_MODEL_GF73_OLD:
        case RZ8_MODEL_GF73:
            pchModel = "GF73";
            break;
        case RZ8_MODEL_GF35:
            pchModel = "GF35";
            break;
        case RZ8_MODEL_UGF35:
            pchModel = "UGF35";
            break;
        case RZ8_MODEL_OEM_A:
            pchModel = "RZ8-611";
            break;
        case RZ8_MODEL_OEM_B:
            pchModel = "RZ8-612";
            break;
        default:
            break;
        }
        if (pchModel && CBaseControl::bRectsMeet(R, rDirty))
        {
            // The first test wins, so the second matters only for devices that fail it.
            const uint32_t ulColour = d.bIsQVLDevice()   ? 0xFF009CBE
                                      : d.bIsOKTDevice() ? 0xFFFFFFFF
                                                         : 0xFF000000;
            // The new size remains in the shared style, so code that draws with it later has to
            // set its own, as the selector box does.
            m_cTextStyle.vSetFont(m_cTextStyle.m_strFontName, m_cTextStyle.m_cColour, 10 * s);
            vDrawText(cContext, R, m_cTextStyle.m_strFontName, m_cTextStyle.m_iSize / 100,
                      CXPString(pchModel), 0x21, CXPColour(ulColour));
        }
    }

    // View-selector box around the navigation row, "View" under the tabs; view 44 draws its own.
    if (m_pcTitleText && m_pcOutputProcButton && nGetCurrentView() != VIEW_MODULE_EDIT)
    {
        const CXPRect& rcHeader = m_pcTitleText->m_cRect;
        const CXPRect& rcTab = m_pcOutputProcButton->m_cRect;
        // Width comes from the header, height from the tab. At scale 1 a tab from 100 to 130 gives
        // a box from 98 to 145, with the caption between 130 and 144.
        const CXPRect B = CBaseControl::cNormalised(CXPRect{rcHeader.left, rcTab.top - 2, rcHeader.right,
                                                            rcTab.bottom + static_cast<int32_t>(15 * s)});
        if (CBaseControl::bRectsMeet(B, rDirty))
        {
            vRZ8SectionBox(cContext, B);
            m_cTextStyle.vSetFont(m_cTextStyle.m_strFontName, m_cTextStyle.m_cColour, 9 * s);
            vDrawText(cContext,
                      CBaseControl::cNormalised(
                          CXPRect{B.left, rcTab.bottom, B.right, B.bottom - static_cast<int32_t>(1 * s)}),
                      m_cTextStyle.m_strFontName, m_cTextStyle.m_iSize / 100, CXPString("View"), 0x42,
                      m_cTextStyle.m_cColour);
        }
    }
}
