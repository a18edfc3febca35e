/*
 * Builds and places the failover controls, and places, labels and shows the system-group buttons.
 * vBuildFailoverPage makes the controls with provisional sizes; vLayoutFailover then derives their
 * rectangles from controls placed earlier, going from the channel buttons to the monitor and from
 * the monitor to the rest. The group row has two entrances, vLayoutGroupButtons for a panel layout
 * and vLayoutGroupSlotButtons between layouts, and both hand a row width to vPlaceGroupButtons.
 * vLayoutGroupSlotButtons and vUpdateGroupSlotLabels work on the main thread and post at most one
 * redraw for the joined area of the buttons.
 */
#include "ui/panels/rz8/RZ8ControlPanel.h"

// The failover view (view 65): three priority editors per failover input, the monitor of every
// input's sources, the recovery time and its check box, "Reset" and the three ripple buttons; and
// the row of system-group buttons under the edited output's graph (view 2).

#include "core/Core.h"
#include "devices/rz8/RZ8Device.h"
#include "foundation/PlatformServices.h"
#include "graphics/DrawPrimitives.h"
#include "ui/panels/rz8/RZ8FailoverConfigControl.h"
#include "ui/panels/rz8/RZ8FailoverMonitorView.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/CheckBoxControl.h"
#include "ui/toolkit/ComboBoxControl.h"
#include "ui/toolkit/TextControl.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
// A starting size at the origin, used until vLayoutFailover sets the real rectangle.
CXPRect cRZ8FailoverSize(int32_t w, int32_t h)
{
    return CXPRect{0, 0, iScale(w), iScale(h)};
}

// Cuts toward zero, so 121.5 becomes 121. The value has to fit an int32_t, as the cast is
// undefined beyond that range.
int32_t nRZ8FailoverTrunc(float f)
{
    return static_cast<int32_t>(f);
}

// Skips a null control, so a layout can go through its arrays without testing for entries that
// were never built.
void vRZ8FailoverSetRect(CBaseControl* pc, int32_t l, int32_t t, int32_t r, int32_t b)
{
    if (pc)
        pc->vSetRect(CBaseControl::cNormalised(CXPRect{l, t, r, b}));
}
} // namespace

// Has to run before vLayoutFailover, which takes the monitor's pointer as the sign that the page
// exists and then uses the combo box without another test. Editors are made just for the failover
// channels the unit reports; their reference holds the channel in the third field and the priority
// in the fifth.
void CRZ8ControlPanel::vBuildFailoverPage()
{
    const int32_t d = m_pcDevice->m_ulDeviceId;
    const uint32_t ulAccent = ulGetAccentColour();
    const uint64_t V65 = ulViewMask({65});
    for (uint32_t c = 0; c < ulNumFailoverChannels(); ++c)
        for (uint32_t s = 0; s < FAILOVER_PRIORITIES; ++s)
            m_pcFailoverConfig[c][s] = pcAddControl(
                new CRZ8FailoverConfigControl(this, cRZ8FailoverSize(520, 20),
                                              ParamRef{d, -1, int32_t(c), 66, int32_t(s), 0}, m_pcDevice, 0),
                V65);
    m_pcFailoverMonitor =
        pcAddControl(new CRZ8FailoverMonitorView(this, cRZ8FailoverSize(520, 20),
                                                 ParamRef{d, -1, 0, 113, 0, 0}, m_pcDevice, 0),
                     V65);
    auto* pcTime = pcAddControl(
        new CComboBoxControl(this, cRZ8FailoverSize(80, 15), ParamRef{d, -1, 0, 114, 0, 0}, ulAccent, 0x4),
        V65);
    // The values are the device's flag bits of the recovery time.
    pcTime->vAddItem(CXPString("1 secs"), 8);
    pcTime->vAddItem(CXPString("5 secs"), 16);
    pcTime->vAddItem(CXPString("10 secs"), 32);
    pcTime->vAddItem(CXPString("30 secs"), 64);
    m_pcFailoverTimeCombo = pcTime;
    m_pcFailoverCheckBox =
        pcAddControl(new CCheckBoxControl(this, CXPString(""), ParamRef{d, -1, 0, 115, 0, 0},
                                          cRZ8FailoverSize(15, 15), 0x440000),
                     V65);
    m_pcFailoverResetButton =
        pcAddControl(new CButtonControl(this, cRZ8FailoverSize(75, 20), ParamRef{d, -1, 0, 117, 0, 0},
                                        nullptr, nullptr, ulAccent, 0x2),
                     V65);
    m_pcFailoverResetButton->m_strCaption = CXPString("Reset");
    m_pcFailoverResetButton->m_iFontSize = 8;
    for (int32_t i = 0; i < 3; ++i)
    {
        auto* pc =
            pcAddControl(new CButtonControl(this, cRZ8FailoverSize(75, 20), ParamRef{d, -1, 0, 128, i, 0},
                                            nullptr, nullptr, ulAccent, 0x2),
                         V65);
        // Two times two to the power i, so the buttons read 2, 4 and 8 Channels. The reference
        // above carries i itself, not this number.
        const int32_t nCount = int32_t(2.0 * std::pow(2.0, double(i)));
        pc->m_strCaption = CXPString((std::to_string(nCount) + " Channels").c_str());
        pc->m_iFontSize = 8;
        m_pcFailoverRippleButton[size_t(i)] = pc;
    }
}

// Expects the failover channel buttons and the online status text to be in place already, since
// their rectangles are its anchors. It does nothing for a unit without failover channels or before
// the page is built.
void CRZ8ControlPanel::vLayoutFailover(const CXPRect& R)
{
    const uint32_t n = ulNumFailoverChannels();
    if (n == 0 || !m_pcFailoverMonitor || !m_pcFailoverChannelButton[0])
        return;
    const float sx = float(R.right) / float(iScale(DESIGN_WIDTH));
    const float sy = float(R.bottom) / float(iScale(DESIGN_HEIGHT));
    // std::min returns its first argument when a comparison with NaN fails, so a NaN sx would win
    // and spread to the rectangles below; sy is taken instead. A NaN sy needs no such test for s,
    // as std::min then returns sx.
    const float s = std::isnan(sx) ? sy : std::min(sx, sy);
    const CXPRect b0 = m_pcFailoverChannelButton[0]->m_cRect;
    // With a single failover channel the first button stands in for the second. Otherwise the
    // monitor starts 25 scaled units below the second button.
    const int32_t b1 = m_pcFailoverChannelButton[n > 1 ? 1 : 0]->m_cRect.bottom;
    vRZ8FailoverSetRect(m_pcFailoverMonitor, nRZ8FailoverTrunc(112 * s),
                        nRZ8FailoverTrunc(float(b1) + 25 * s),
                        nRZ8FailoverTrunc(float(7 * R.right / 8) - 30 * s),
                        nRZ8FailoverTrunc(float(3 * R.bottom / 7) - 25 * s));
    // Reads back the rectangle as it was stored, so that the editors and the right-hand column
    // build on the monitor's real edges.
    const CXPRect m = m_pcFailoverMonitor->m_cRect;
    const int32_t mh = m.bottom - m.top;
    // The height below the monitor less 49 units of sy (31 + 10 + 8). It is divided into three
    // pitches, and a row takes a sixth of a pitch: 180 gives a pitch of 60 and a row height of 10.
    const int32_t A = nRZ8FailoverTrunc(float(R.bottom - m.bottom) - 31 * sy - 10 * sy - 4 * 2 * sy);
    const int32_t nPitch = A / 3, nRowHeight = A / 18;
    for (uint32_t k = 0; k < n; ++k)
        for (int32_t j = 0; j < int32_t(FAILOVER_PRIORITIES); ++j)
        {
            // With the monitor's bottom at 200, a pitch of 60 and s at 1, the rows end at 281, 345
            // and 409. k has no part in the sum: the editors of all failover channels share these
            // three places, so one channel's set at a time can be seen properly.
            const float fBottom = float(m.bottom + (j + 1) * nPitch) + 31 * s - 10 * s + 4 * s * float(j);
            vRZ8FailoverSetRect(m_pcFailoverConfig[k][size_t(j)], nRZ8FailoverTrunc(162 * s),
                                nRZ8FailoverTrunc(fBottom - float(nRowHeight)),
                                nRZ8FailoverTrunc(float(7 * R.right / 8) - 35 * s),
                                nRZ8FailoverTrunc(fBottom));
        }
    // The column right of the monitor hangs on the monitor's height: the combo box starts a
    // quarter of the way down, the check box three quarters, each with a small unscaled offset.
    const int32_t nTimeTop = m.top + 10 + mh / 4;
    // The height is the smaller of a ninth of the monitor and a fifth of the box's own width: for
    // a monitor 180 high and a box 80 wide, min(20, 16) gives 16.
    vRZ8FailoverSetRect(m_pcFailoverTimeCombo, m.right + 30, nTimeTop, R.right - 30,
                        nTimeTop + std::min(mh / 9, (R.right - m.right - 60) / 5));
    const CXPRect t = m_pcFailoverTimeCombo->m_cRect;
    // The check box is centred under the combo box. Holding its side to a quarter of the combo
    // box's width keeps it within that width in a narrow column.
    const int32_t w = t.right - t.left, dSide = std::min(mh / 9, w / 4);
    const int32_t nBoxTop = m.top + 5 + (3 * mh) / 4;
    vRZ8FailoverSetRect(m_pcFailoverCheckBox, t.left + w / 2 - dSide / 2, nBoxTop, t.left + w / 2 + dSide / 2,
                        nBoxTop + dSide);
    // The left edge moves with s, while the gap of 10 to the first channel button stays the same
    // at any panel size.
    vRZ8FailoverSetRect(m_pcFailoverResetButton, nRZ8FailoverTrunc(float(b0.left) - 90 * s), b0.top,
                        b0.left - 10, b0.bottom);
    // The ripple buttons hang under the status text, one every 20 scaled units and 15 high, which
    // leaves 5 between them. Without that text they have no anchor and keep their old rectangles.
    if (m_pcOnlineStatusText)
    {
        const CXPRect st = m_pcOnlineStatusText->m_cRect;
        for (int32_t r = 0; r < 3; ++r)
            vRZ8FailoverSetRect(m_pcFailoverRippleButton[size_t(r)], st.left + 3,
                                nRZ8FailoverTrunc(float(st.bottom) + 20 * s + 20 * s * float(r)),
                                st.right - 3,
                                nRZ8FailoverTrunc(float(st.bottom) + 20 * s + 20 * s * float(r) + 15 * s));
    }
}

// Works out the row's width from the panel's size, without reading the rectangle of "Show Module
// EQ" as vLayoutGroupSlotButtons does. At scale 1 a panel 1000 wide gives 1000 - 230 - 85 - 6 =
// 679.
void CRZ8ControlPanel::vLayoutGroupButtons(const CXPRect& R)
{
    const float sx = float(R.right) / float(iScale(DESIGN_WIDTH));
    const float sy = float(R.bottom) / float(iScale(DESIGN_HEIGHT));
    const float s = std::isnan(sx) ? sy : std::min(sx, sy);
    // The row ends where "Show Module EQ" begins its cell.
    const uint32_t X = uint32_t(nRZ8FailoverTrunc(float(R.right) - 230 * sx - 85 * s - 6 * s));
    vPlaceGroupButtons(R.bottom, s, sy, X);
}

// Empty for an input, for -1 (no channel) and for an output in no group, which the caller treats
// alike. The channel is loaded once, so that the tests and the lookup use the same value even if
// it changes meanwhile.
std::vector<int32_t> CRZ8ControlPanel::vecEditedOutputGroups() const
{
    // Only an output belongs to system groups (through its module).
    std::vector<int32_t> vecSlots;
    const int32_t c = m_nChannel.load();
    if (c >= int32_t(m_pcDevice->ulGetNumInputSlots()) && c != -1)
        m_pcDevice->vGetChannelSystemGroups(c, vecSlots);
    return vecSlots;
}

// Moves the buttons of the groups the edited output belongs to. Other buttons keep their old
// rectangles, and showing or hiding is left to vLayoutGroupSlotButtons.
void CRZ8ControlPanel::vPlaceGroupButtons(int32_t nBottom, float s, float sy, uint32_t ulWidth)
{
    const std::vector<int32_t> vecSlots = vecEditedOutputGroups();
    if (vecSlots.empty())
        return;
    // One row under the edited output's graph, the groups in slot order, each a unit narrower
    // than its cell.
    const int32_t step = int32_t(ulWidth / uint32_t(vecSlots.size()));
    const int32_t nTop = nRZ8FailoverTrunc(float(nBottom) - 216 * sy - 6);
    const int32_t nRowBottom = nRZ8FailoverTrunc(float(nBottom) - 203 * sy - 6);
    // A width of 679 shared by 3 groups gives whole cells of 226. With s at 1 the buttons then run
    // from 6 to 231, 232 to 457 and 458 to 683; the subtracted s is the gap between neighbours.
    const int32_t nLeft = nRZ8FailoverTrunc(6 * s), nRight = nRZ8FailoverTrunc(float(step) + 6 * s - s);
    // A slot number outside the button array is passed over but still uses up its cell, since i
    // goes on counting.
    for (size_t i = 0; i < vecSlots.size(); ++i)
        if (vecSlots[i] >= 0 && vecSlots[i] < int32_t(GROUP_SLOTS))
            vRZ8FailoverSetRect(m_pcGroupSlotButton[size_t(vecSlots[i])], nLeft + int32_t(i) * step, nTop,
                                nRight + int32_t(i) * step, nRowBottom);
}

// Brings places, captions and visibility up to date without a full panel layout. Channel and view
// are tested inside the lambda, so a change made before it runs is taken into account, and nothing
// happens unless the output view is current with a channel selected.
void CRZ8ControlPanel::vLayoutGroupSlotButtons()
{
    vCallOnMainThread(
        [this]()
        {
            if (m_nChannel.load() == -1 || nGetCurrentView() != VIEW_OUTPUT_PROC)
                return;
            const int32_t W = std::max(m_cViewSize.x, 0), H = std::max(m_cViewSize.y, 0);
            const float sx = float(W) / float(iScale(DESIGN_WIDTH));
            const float sy = float(H) / float(iScale(DESIGN_HEIGHT));
            const float s = std::min(sx, sy);
            // Between layouts the row ends 5 units before "Show Module EQ".
            const int32_t nEnd = m_pcShowModuleEQButton
                                     ? nRZ8FailoverTrunc(float(m_pcShowModuleEQButton->m_cRect.left) - 5 * s)
                                     : 0;
            // Placing comes before the loop, because the redraw area below is joined from the
            // buttons' new rectangles.
            vPlaceGroupButtons(H, s, sy, uint32_t(std::max(nEnd, 0)));
            CXPRect rcUnion{};
            bool bAny = false;
            bool bHighlightCleared = false;
            const int32_t c = m_nChannel.load();
            for (uint32_t g = 0; g < GROUP_SLOTS; ++g)
            {
                CButtonControl* pc = m_pcGroupSlotButton[g];
                if (!pc)
                    continue;
                pc->m_strCaption = CXPString(m_pcDevice->strGetSystemGroupName(int32_t(g)).c_str());
                const bool bShown = m_pcDevice->bIsChannelInSystemGroup(c, int32_t(g));
                pc->vSetVisible(bShown);
                // The graph no longer shows a group whose button has gone.
                if (!bShown && nGetEQGraphHighlight(c) == int32_t(g))
                {
                    // c is a valid index here: for a channel out of range nGetEQGraphHighlight
                    // returns -1, which equals no slot, so this line is not reached.
                    vSetEQGraphHighlight(uint32_t(c), -1);
                    bHighlightCleared = true;
                }
                // Hidden buttons are joined in as well. One that has just been hidden still has
                // its old rectangle, and that spot must be redrawn to make it disappear.
                const CXPRect r = CBaseControl::cNormalised(pc->m_cRect);
                rcUnion = bAny ? CXPRect{std::min(rcUnion.left, r.left), std::min(rcUnion.top, r.top),
                                         std::max(rcUnion.right, r.right), std::max(rcUnion.bottom, r.bottom)}
                               : r;
                bAny = true;
            }
            // Ending the highlight also changes the graph, which lies outside the row of buttons,
            // so the redraw grows to the whole panel.
            if (bHighlightCleared)
            {
                rcUnion = CXPRect{0, 0, W, H};
                bAny = true;
            }
            // An empty area posts nothing. The rectangle is allocated because the message may be
            // handled after this lambda has ended; no pointer to it is kept here, so the receiver
            // has to delete it. The panel is cast to CBaseControlPanel before it becomes an
            // integer, so the receiver must read it back as that same type.
            if (bAny && rcUnion.right > rcUnion.left && rcUnion.bottom > rcUnion.top)
                PostUIMessage(m_pcCore, UIMSG_REDRAW_PANEL_RECT,
                              reinterpret_cast<uintptr_t>(static_cast<CBaseControlPanel*>(this)),
                              reinterpret_cast<uintptr_t>(new CXPRect(rcUnion)));
        });
}

// Changes captions without touching places or visibility. Hidden buttons get their new name too,
// so it is right when they are shown, but they add nothing to the redraw area.
void CRZ8ControlPanel::vUpdateGroupSlotLabels()
{
    vCallOnMainThread(
        [this]()
        {
            CXPRect rcUnion{};
            bool bAny = false;
            for (uint32_t g = 0; g < GROUP_SLOTS; ++g)
            {
                CButtonControl* pc = m_pcGroupSlotButton[g];
                if (!pc)
                    continue;
                pc->m_strCaption = CXPString(m_pcDevice->strGetSystemGroupName(int32_t(g)).c_str());
                if (!pc->bIsVisible())
                    continue;
                const CXPRect r = CBaseControl::cNormalised(pc->m_cRect);
                rcUnion = bAny ? CXPRect{std::min(rcUnion.left, r.left), std::min(rcUnion.top, r.top),
                                         std::max(rcUnion.right, r.right), std::max(rcUnion.bottom, r.bottom)}
                               : r;
                bAny = true;
            }
            // With the host not shown no redraw is posted; the captions have been stored by then
            // and appear with the next drawing.
            if (bIsHostShown() && bAny && rcUnion.right > rcUnion.left && rcUnion.bottom > rcUnion.top)
                PostUIMessage(m_pcCore, UIMSG_REDRAW_PANEL_RECT,
                              reinterpret_cast<uintptr_t>(static_cast<CBaseControlPanel*>(this)),
                              reinterpret_cast<uintptr_t>(new CXPRect(rcUnion)));
        });
}
