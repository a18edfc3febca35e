/*
 * Paints the backdrop of view 65 by measuring controls that already stand in place: boxes, titles
 * and captions take their positions from the controls' m_cRect plus offsets, so the layout must
 * have run first. vDrawFailoverView works down from the view-selector box through the priority
 * rows to the monitor and the side boxes, and skips pieces that do not meet the dirty rectangle.
 * Text goes through m_cTextStyle, shared state that keeps the last size set, so the order of
 * vSetTextSize calls and draws matters.
 */
#include "ui/panels/rz8/RZ8ControlPanel.h"

// The drawing of the failover view (view 65) around its controls: the header and reset boxes, a
// framed box per priority row with its source-column headings and the names of the channels of
// the row's source kind, the priority labels beside the monitor, the recovery-time box and the
// ripple box. The panel text style's helpers used by every view's drawing are here too.

#include "core/Core.h"
#include "core/ParamValue.h"
#include "devices/rz8/RZ8Device.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "ui/panels/rz8/RZ8FailoverConfigControl.h"
#include "ui/panels/rz8/RZ8FailoverMonitorView.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/CheckBoxControl.h"
#include "ui/toolkit/ComboBoxControl.h"
#include "ui/toolkit/TextControl.h"

#include <algorithm>
#include <string>

namespace
{
// Cuts toward zero rather than rounding, so 15 * 1.5 = 22.5 gives 22 and -3.7 gives -3.
int32_t nRZ8FoDrawTrunc(float f)
{
    return static_cast<int32_t>(f);
}

CXPRect cRZ8FoDrawRect(int32_t l, int32_t t, int32_t r, int32_t b)
{
    return CBaseControl::cNormalised(CXPRect{l, t, r, b});
}

void vRZ8FoSectionBox(IGraphicsContext& cContext, const CXPRect& r)
{
    vFillRoundedRectRGBA(cContext, r, 5, 0.1f, 0.1f, 0.1f, 0.5f);
}

// The fill comes first so that the opaque white outline lies over its edge.
void vRZ8FoFramedBox(IGraphicsContext& cContext, const CXPRect& r)
{
    vFillRoundedRectRGBA(cContext, r, 5, 0.1f, 0.1f, 0.1f, 0.5f);
    vStrokeRoundedRectColour(cContext, r, 5, 1, CXPColour(0xFFFFFFFF));
}
} // namespace

// Spans the title's width and runs from 2 above the Output Proc button to 15 s below it: a button
// bottom of 100 at s = 1.5 gives 122. Until both controls exist the result is an empty rectangle.
CXPRect CRZ8ControlPanel::cGetViewSelectorBox(float s) const
{
    if (!m_pcTitleText || !m_pcOutputProcButton)
        return CXPRect{};
    const CXPRect& rcHeader = m_pcTitleText->m_cRect;
    const CXPRect& rcTab = m_pcOutputProcButton->m_cRect;
    return cRZ8FoDrawRect(rcHeader.left, rcTab.top - 2, rcHeader.right,
                          rcTab.bottom + nRZ8FoDrawTrunc(15 * s));
}

// Sets the font again with its own name and colour, so only the size changes; it stays in force
// until the next call.
void CRZ8ControlPanel::vSetTextSize(float fPoints)
{
    m_cTextStyle.vSetFont(m_cTextStyle.m_strFontName, m_cTextStyle.m_cColour, fPoints);
}

// m_iSize holds hundredths of the size the drawing call takes, so 900 is drawn at 9.
void CRZ8ControlPanel::vDrawPanelText(IGraphicsContext& cContext, const CXPRect& r, const char* pchText,
                                      uint32_t ulFlags)
{
    vDrawText(cContext, CBaseControl::cNormalised(r), m_cTextStyle.m_strFontName, m_cTextStyle.m_iSize / 100,
              CXPString(pchText), ulFlags, m_cTextStyle.m_cColour);
}

void CRZ8ControlPanel::vDrawFailoverView(IGraphicsContext& cContext, const CXPRect& rDirty, float s)
{
    CRZ8Device& d = *m_pcDevice;
    const CXPRect v = cGetViewSelectorBox(s);
    const auto bMeets = [&rDirty](const CXPRect& r) { return CBaseControl::bRectsMeet(r, rDirty); };

    vSetTextSize(9 * s);
    // Runs from 3 s to 40 s below the view-selector box; the reset box uses the same two heights,
    // so both stand in line.
    const CXPRect rcHeader = cRZ8FoDrawRect(v.left, v.bottom + nRZ8FoDrawTrunc(3 * s), v.right,
                                            v.bottom + nRZ8FoDrawTrunc(40 * s));
    if (bMeets(rcHeader))
    {
        vSetTextSize(11);
        vRZ8FoSectionBox(cContext, rcHeader);
        vDrawPanelText(
            cContext,
            CXPRect{rcHeader.left, rcHeader.top, rcHeader.right, rcHeader.top + nRZ8FoDrawTrunc(12 * s)},
            "Failover Channel Priority Selection", 0x42);
    }
    // Without failover inputs the page's controls are hidden: nothing is drawn round them.
    if (ulNumFailoverChannels() == 0)
        return;
    if (m_pcFailoverResetButton)
    {
        const CXPRect& x = m_pcFailoverResetButton->m_cRect;
        const CXPRect B = cRZ8FoDrawRect(x.left - 2, v.bottom + nRZ8FoDrawTrunc(3 * s), x.right + 2,
                                         v.bottom + nRZ8FoDrawTrunc(40 * s));
        if (bMeets(B))
        {
            // At the header's size, whether or not the header was part of this repaint.
            vSetTextSize(11);
            vRZ8FoSectionBox(cContext, B);
            vDrawPanelText(cContext, CXPRect{B.left, B.top, B.right, B.top + nRZ8FoDrawTrunc(12 * s)},
                           "Reset Failover", 0x42);
        }
    }

    // The priority rows of the failover channel shown.
    const int32_t f = m_nFailoverPage.load();
    // f is read once, so the range test and the indexing use the same page even if it changes
    // meanwhile. The first two rows must both exist because the row spacing is measured between
    // them.
    const bool bChannel = f >= 0 && f < int32_t(MAX_FAILOVER) && m_pcFailoverConfig[size_t(f)][0] &&
                          m_pcFailoverConfig[size_t(f)][1];
    const CRZ8FailoverMonitorView* pcMonitor = m_pcFailoverMonitor;
    if (bChannel)
    {
        const auto& aRows = m_pcFailoverConfig[size_t(f)];
        const int32_t gap = aRows[1]->m_cRect.top - aRows[0]->m_cRect.bottom;
        for (uint32_t p = 0; p < FAILOVER_PRIORITIES; ++p)
        {
            // Only rows 0 and 1 are known to exist here; a later one may be null.
            if (!aRows[p])
                continue;
            const CXPRect c = CBaseControl::cNormalised(aRows[p]->m_cRect);
            // Set again for each row, since the label of the row before leaves 14 s behind.
            vSetTextSize(9);
            // With evenly spaced rows c.top - gap is the bottom of the row above, so neighbouring
            // boxes leave 5 between them: rows at 100 to 160 and 260 to 320 have a gap of 100, the
            // first box ends at 170 and the second starts at 260 - 100 + 15 = 175.
            const CXPRect R = cRZ8FoDrawRect(nRZ8FoDrawTrunc(float(c.left) - 50 * s), c.top - gap + 15,
                                             c.right + 10, c.bottom + 10);
            if (bMeets(R))
            {
                vRZ8FoFramedBox(cContext, R);
                vDrawPanelText(cContext,
                               CXPRect{nRZ8FoDrawTrunc(float(c.left) - 40 * s), c.top,
                                       nRZ8FoDrawTrunc(float(c.left) - 2 * s), c.bottom},
                               "Force", 0x24);
                vSetTextSize(9 * s);
                // The row is measured as 26 columns in whole pixels: a width of 520 gives u = 20,
                // and the four headings stand 55, 75, 95 and 115 from its left edge.
                const int32_t u = (c.right - c.left) / 26;
                const int32_t x = c.left + 2 * u + 15;
                const char* apchHeadings[] = {"No Source", "Analogue in.", "AES in.", "Dante in."};
                for (int32_t k = 0; k < 4; ++k)
                    vDrawTextRotated(cContext, CXPRect{x + k * u, c.top, x + k * u, c.top},
                                     m_cTextStyle.m_strFontName, m_cTextStyle.m_iSize / 100,
                                     CXPString(apchHeadings[k]), 0x22, m_cTextStyle.m_cColour, 270);
                // The row's source kind, counted like the headings: 1 is analogue, 2 AES, 3 Dante.
                // Without a core it falls back to 0, and 0 or a number above 3 leaves the name
                // list empty.
                const uint32_t K =
                    m_pcCore
                        ? m_pcCore->cGetParameter(ParamRef{d.m_ulDeviceId, -1, f, 66, int32_t(p), 0}).ulValue
                        : 0;
                std::vector<CXPString> vecNames;
                // Analogue and AES inputs share one name list with the analogue ones first, so
                // with nAI = 8 the third AES input is entry 10; Dante inputs have a list of their
                // own.
                const uint32_t nAI = d.ulGetNumAnalogueInputs();
                if (K == 1)
                    for (uint32_t i = 0; i < nAI; ++i)
                        vecNames.push_back(d.strGetIONameEntry(i));
                else if (K == 2)
                    for (uint32_t i = 0; i < d.ulGetNumAESInputs(); ++i)
                        vecNames.push_back(d.strGetIONameEntry(nAI + i));
                else if (K == 3)
                    for (uint32_t i = 0; i < d.ulGetNumDanteInputs(); ++i)
                        vecNames.push_back(d.strGetNetworkInputName(i));
                for (size_t i = 0; i < vecNames.size(); ++i)
                {
                    // With u = 20 the first name stands at 200 - 5 + 20 = 215 from the left and
                    // the sixteenth at 515, still inside a width of 520.
                    const int32_t px = c.left + 10 * u - 5 + int32_t(i + 1) * u;
                    vDrawTextRotated(cContext, CXPRect{px, c.top, px, c.top}, m_cTextStyle.m_strFontName,
                                     m_cTextStyle.m_iSize / 100, vecNames[i], 0x22, m_cTextStyle.m_cColour,
                                     270);
                }
            }
            // Outside the box's dirty test, because the label and the two titles lie beyond the
            // box and may need repainting without it.
            vSetTextSize(14 * s);
            const std::string strPriority = "Priority " + std::to_string(p + 1);
            const CXPRect rcPriority = cRZ8FoDrawRect(0, R.top, R.left, R.bottom);
            if (bMeets(rcPriority))
                vDrawPanelText(cContext, rcPriority, strPriority.c_str(), 0x22);
            // Both titles appear once and borrow the first row's box for their left and right
            // edges, hence their place inside the loop.
            if (p == 0)
            {
                if (pcMonitor)
                {
                    const CXPRect rcMonitorTitle =
                        cRZ8FoDrawRect(R.left, pcMonitor->m_cRect.top - 20, R.right, pcMonitor->m_cRect.top);
                    if (bMeets(rcMonitorTitle))
                        vDrawPanelText(cContext, rcMonitorTitle, "Failover Input Monitor", 0x22);
                }
                const CXPRect rcConfigTitle = cRZ8FoDrawRect(R.left, R.top - 25, R.right, R.top);
                if (bMeets(rcConfigTitle))
                    vDrawPanelText(cContext, rcConfigTitle, "Failover Channel Configuration", 0x22);
            }
        }
    }

    // The labels and the recovery box take their heights from the monitor, so drawing ends here
    // without one.
    if (!pcMonitor)
        return;
    const CXPRect m = CBaseControl::cNormalised(pcMonitor->m_cRect);
    vSetTextSize(10 * s);
    // A monitor lower than 20 s leaves no room: the labels then stand together at its foot rather
    // than a wrapped distance away.
    const int32_t third = std::max(0, nRZ8FoDrawTrunc(float(m.bottom - m.top) - 20 * s)) / 3;
    for (int32_t k = 1; k <= 3; ++k)
    {
        // Priority 3 stands at the foot and the others are raised by whole thirds: a height of 140
        // at s = 1 gives third = 40 and offsets of -80, -40 and 0.
        const int32_t off = -third * (3 - k);
        const CXPRect r =
            cRZ8FoDrawRect(nRZ8FoDrawTrunc(float(m.left) - 80 * s),
                           nRZ8FoDrawTrunc(float(m.bottom - 15 + off) - 20 * s), m.left, m.bottom - 15 + off);
        if (bMeets(r))
            vDrawPanelText(cContext, r, ("Priority " + std::to_string(k)).c_str(), 0x22);
    }

    // Left and right come from the time combo, top and bottom from the monitor, so the box lines
    // up with the monitor.
    if (m_pcFailoverTimeCombo && m_pcFailoverCheckBox)
    {
        const CXPRect& t = m_pcFailoverTimeCombo->m_cRect;
        const CXPRect& dis = m_pcFailoverCheckBox->m_cRect;
        const CXPRect box = cRZ8FoDrawRect(t.left - 10, m.top, t.right + 10, m.bottom);
        if (bMeets(box))
        {
            vRZ8FoFramedBox(cContext, box);
            // Two caption lines of 15 each end 5 above the control: for a control top of 200 they
            // fill 165 to 180 and 180 to 195. They use the 10 s size set for the monitor labels.
            const auto vPair = [&](int32_t nTop, const char* pchFirst, const char* pchSecond)
            {
                const CXPRect r1 = cRZ8FoDrawRect(box.left, nTop - 35, box.right, nTop - 20);
                if (bMeets(r1))
                    vDrawPanelText(cContext, r1, pchFirst, 0x22);
                const CXPRect r2 = cRZ8FoDrawRect(box.left, nTop - 20, box.right, nTop - 5);
                if (bMeets(r2))
                    vDrawPanelText(cContext, r2, pchSecond, 0x22);
            };
            vPair(t.top, "Recovery", "time");
            vPair(dis.top, "Disable", "recovery time");
        }
    }

    // Button 0 alone gives the label its position, whatever failover page is shown.
    const CButtonControl* pcRipple = m_pcFailoverRippleButton[0];
    if (m_pcOnlineStatusText && m_pcPresetsButton && m_pcFailoverChannelButton[0] && pcRipple)
    {
        const CXPRect& s1 = m_pcOnlineStatusText->m_cRect;
        const CXPRect box = cRZ8FoDrawRect(s1.left, m_pcPresetsButton->m_cRect.top - 2, s1.right,
                                           m_pcFailoverChannelButton[0]->m_cRect.bottom + 2);
        if (!bMeets(box))
            return;
        vFillRoundedRectRGBA(cContext, box, 3, 0.1f, 0.1f, 0.1f, 0.5f);
        const CXPRect& r = pcRipple->m_cRect;
        // The caption fills the strip between the box's top edge and the button, so its height
        // follows the layout.
        const CXPRect rcLabel = cRZ8FoDrawRect(r.left, box.top, r.right, r.top);
        if (bMeets(rcLabel))
            vDrawPanelText(cContext, rcLabel, "Ripple", 0x22);
    }
}
