/*
 * Paints the captions, frames and value readouts of two views around controls that are already
 * laid out. Most boxes and labels are derived from the current rectangles of the member controls,
 * so the layout has to run first; the frames not tied to a control come from design units times
 * the view's scale. Values are fetched through the core while painting and formatted into titles.
 * The text size is state that carries over from one drawing step to the next, so a step that needs
 * a given size sets it before its text. Both views end with early returns, which makes the order
 * of their blocks matter.
 */
#include "ui/panels/rz8/RZ8ControlPanel.h"

// The drawing of the module channel editor (view 44) around its controls: a frame per setting
// group of the edited output with the group's present value in its title (gain, delay, limiter,
// crossovers, PEQ band), the "Min"/"Max" labels of the limit fields and the labels of the lock and
// hide boxes, and the FIR line. A frame's texts are formatted, and its values asked for, only when
// the frame meets the dirty rectangle.
//
// Also the automatic level control view (view 134): a framed block per level controller reaching
// to the right edge of the device-name box, with the labels of its source selectors, time
// constants, filter and gain-reduction meter, and the signal generator's box. A block whose
// controls are not there is left out.

#include "core/Core.h"
#include "core/ParamValue.h"
#include "devices/rz8/RZ8Device.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/CheckBoxControl.h"
#include "ui/toolkit/ComboBoxControl.h"
#include "ui/toolkit/TextControl.h"

#include <cstdio>
#include <string>

namespace
{
// Drops the fraction towards zero: 19.9 becomes 19 and -0.5 becomes 0. Sums are truncated once as
// a whole, so moving a term outside the call can shift an edge by a pixel.
int32_t nRZ8OutTrunc(float f)
{
    return static_cast<int32_t>(f);
}

CXPRect cRZ8OutRect(int32_t l, int32_t t, int32_t r, int32_t b)
{
    return CBaseControl::cNormalised(CXPRect{l, t, r, b});
}

// "+" before a positive value, then the value in hundredths formatted.
std::string strRZ8Signed(const char* pchFormat, int32_t lHundredths)
{
    // The format has to take exactly one double. Text beyond 63 characters is cut, not overrun.
    char sz[64];
    std::snprintf(sz, sizeof sz, pchFormat, double(lHundredths) / 100.0);
    // The sign is decided on the raw hundredths, and the minus comes from the format itself: 250
    // with "%.1fdB)" gives "+2.5dB)", -250 gives "-2.5dB)" and 0 gives "0.0dB)".
    return (lHundredths > 0 ? "+" : "") + std::string(sz);
}

// Unlike the signed variant this one does no scaling: the caller divides first, by 1000 for the
// delay and by 100 for frequencies and Q.
std::string strRZ8Unsigned(const char* pchFormat, double dValue)
{
    char sz[64];
    std::snprintf(sz, sizeof sz, pchFormat, dValue);
    return sz;
}

// Setting frame: radius 3 fill (0.5 grey, half alpha), radius 5 white outline; the wide kind is
// filled with radius 5.
void vRZ8SettingFrame(IGraphicsContext& cContext, const CXPRect& r, bool bWide)
{
    vFillRoundedRectRGBA(cContext, r, bWide ? 5 : 3, 0.5f, 0.5f, 0.5f, 0.5f);
    vStrokeRoundedRectColour(cContext, r, 5, 1, CXPColour(0xFFFFFFFF));
}
} // namespace

// Sets no text size of its own, so the caller chooses it beforehand. The strip takes the top 20 *
// s of the frame F: with F.top at 120 and s at 1.5 it runs from 120 to 150.
void CRZ8ControlPanel::vDrawTitleStrip(IGraphicsContext& cContext, const CXPRect& rDirty, const CXPRect& F,
                                       float s, const std::string& strTitle)
{
    const CXPRect T = cRZ8OutRect(F.left, F.top, F.right, nRZ8OutTrunc(float(F.top) + 20 * s));
    // Tested here as well, because some callers come without testing their frame and a repaint may
    // touch a frame without touching its strip.
    if (!CBaseControl::bRectsMeet(T, rDirty))
        return;
    vFillRoundedRectRGBA(cContext, T, 3, 0.1f, 0.1f, 0.1f, 0.5f);
    vStrokeRoundedRectColour(cContext, T, 5, 1, CXPColour(0xFFFFFFFF));
    vDrawPanelText(cContext, T, strTitle.c_str(), 0x22);
}

// Goes through the groups from top to bottom. The PEQ group returns early in several places, so a
// new group has to be put before it. m_pcDevice must be set, whereas without a core the values
// read as 0 and the frames still appear.
void CRZ8ControlPanel::vDrawOutputChannelView(IGraphicsContext& cContext, const CXPRect& rDirty, float s)
{
    CRZ8Device& d = *m_pcDevice;
    const int32_t id = d.m_ulDeviceId;
    // Loaded once, so that all groups of one repaint describe the same channel even if the
    // selection changes meanwhile.
    const int32_t ch = m_nChannel.load();
    // Horizontal and vertical stretch against the scaled design size, for the frames placed in
    // design units. With sx at 1.5 the gain frame's right edge, 200 units, lies at 300. The s
    // passed in serves text sizes and strip heights.
    const float sx = float(m_cViewSize.x) / float(iScale(DESIGN_WIDTH));
    const float sy = float(m_cViewSize.y) / float(iScale(DESIGN_HEIGHT));
    const auto bMeets = [&rDirty](const CXPRect& r) { return CBaseControl::bRectsMeet(r, rDirty); };
    const auto lValue = [&](int32_t lObj, int32_t lMthd, int32_t e1, int32_t e2) {
        // Signed reading, for gains and limiter levels that can go below zero; the unsigned twin
        // below serves delay, frequency, Q and tap count.
        return m_pcCore ? m_pcCore->cGetParameter(ParamRef{id, ch, lObj, lMthd, e1, e2}).lValue : 0;
    };
    const auto ulValue = [&](int32_t lObj, int32_t lMthd, int32_t e1, int32_t e2) {
        return m_pcCore ? m_pcCore->cGetParameter(ParamRef{id, ch, lObj, lMthd, e1, e2}).ulValue : 0u;
    };
    // Dereferences its argument, so each use has to follow a null test of the control.
    const auto rc = [](const CBaseControl* pc) { return CBaseControl::cNormalised(pc->m_cRect); };
    // A centre-middle label in r when r meets the dirty rectangle.
    const auto vLabel = [&](const CXPRect& r, const char* pchText)
    {
        const CXPRect n = CBaseControl::cNormalised(r);
        if (bMeets(n))
            vDrawPanelText(cContext, n, pchText, 0x22);
    };
    // "Min" and "Max" in the 30 pixels left of a pair of limit fields.
    const auto vMinMax = [&](const CBaseControl* a, const CBaseControl* b)
    {
        // The two fields are tested separately, which lets a caller pass null for one and draw
        // only the other label.
        if (a)
            vLabel(CXPRect{rc(a).left - 30, rc(a).top, rc(a).left, rc(a).bottom}, "Min");
        if (b)
            vLabel(CXPRect{rc(b).left - 30, rc(b).top, rc(b).left, rc(b).bottom}, "Max");
    };
    // The label above a control: [k.l - 20, k.t - 20, k.r + 10, k.t].
    const auto vAbove = [&](const CBaseControl* k, const char* pchText)
    {
        if (k)
            vLabel(CXPRect{rc(k).left - 20, rc(k).top - 20, rc(k).right + 10, rc(k).top}, pchText);
    };

    // 1-2: name and channel selection frames, their strips tested on their own.
    CXPRect CS{};
    if (m_pcModuleWayNameText)
    {
        const CXPRect n = rc(m_pcModuleWayNameText);
        // The frame starts 20 * s above the field so that the title strip ends where the field
        // begins: a field at 60 with s at 1 gives a frame from 40 and a strip from 40 to 60.
        const CXPRect F =
            cRZ8OutRect(25, nRZ8OutTrunc(float(n.top) - 20 * s), nRZ8OutTrunc(float(n.right) + 2 * s),
                        nRZ8OutTrunc(float(n.bottom) + 2 * s));
        if (bMeets(F))
            vRZ8SettingFrame(cContext, F, true);
        vSetTextSize(10 * s);
        vDrawTitleStrip(cContext, rDirty, F, s, "Channel Name");
    }
    if (m_pcModuleWayCombo)
    {
        const CXPRect c = rc(m_pcModuleWayCombo);
        // Computed even when this frame needs no repaint, because the PEQ frame at the end takes
        // its left and right edges from CS. Without the combo box CS stays empty and so both those
        // edges are 0.
        CS = cRZ8OutRect(nRZ8OutTrunc(float(c.left) - 5 * s), nRZ8OutTrunc(float(c.top) - 22 * s),
                         nRZ8OutTrunc(float(c.right) + 5 * s), nRZ8OutTrunc(float(c.bottom) + 2 * s));
        if (bMeets(CS))
            vRZ8SettingFrame(cContext, CS, true);
        vSetTextSize(10);
        vDrawTitleStrip(cContext, rDirty, CS, s, "Channel Select");
    }
    // 3: notes.
    if (m_pcModuleNotesText)
    {
        const CXPRect o = rc(m_pcModuleNotesText);
        const CXPRect F = cRZ8OutRect(o.left, nRZ8OutTrunc(float(o.top) - 20 * s), o.right,
                                      nRZ8OutTrunc(float(o.bottom) + 2 * s));
        if (bMeets(F))
        {
            vRZ8SettingFrame(cContext, F, false);
            vDrawTitleStrip(cContext, rDirty, F, s, "Notes");
        }
    }
    // 4: the module's file version, as the device answers the field's reference.
    if (m_pcModuleRevisionText)
    {
        const CXPRect v = rc(m_pcModuleRevisionText);
        if (bMeets(v))
        {
            vFillRoundedRectRGBA(cContext, v, 5, 0.1f, 0.1f, 0.1f, 0.5f);
            // Asks the device directly with the field's own reference, so this value does not
            // depend on the core.
            const uint32_t ulVersion = d.cGetParameter(m_pcModuleRevisionText->m_cParamRef).ulValue;
            vDrawPanelText(cContext, v, ("File version: " + std::to_string(ulVersion)).c_str(), 0x22);
        }
    }

    // 5: gain.
    const auto& g = m_pcGainLimitControls;
    // The top edge follows s and the bottom edge sy, so the frame's height changes with the
    // window's proportions: with s at 1 and sy at 1.2 it runs from 120 to 348.
    const CXPRect G = cRZ8OutRect(25, nRZ8OutTrunc(120 * s), nRZ8OutTrunc(200 * sx), nRZ8OutTrunc(290 * sy));
    if (bMeets(G))
    {
        vRZ8SettingFrame(cContext, G, false);
        vSetTextSize(10 * s);
        // The opening bracket stands in the title and the closing one in the format, so 250 yields
        // "Gain (+2.5dB)". The other titles with values are put together the same way.
        vDrawTitleStrip(cContext, rDirty, G, s, "Gain (" + strRZ8Signed("%.1fdB)", lValue(0, 0, 0, 0)));
        if (g[0])
            vLabel(CXPRect{G.left, rc(g[0]).top - 20, G.right, rc(g[0]).top}, "Gain value");
        vMinMax(g[0], g[1]);
        if (g[4])
            vLabel(CXPRect{rc(g[4]).left - 10, rc(g[4]).top - 20, rc(g[4]).right - 10, rc(g[4]).top}, "Mute");
        if (g[6])
            vLabel(CXPRect{rc(g[6]).left - 10, rc(g[6]).top - 20, rc(g[6]).right - 10, rc(g[6]).top},
                   "Phase");
    }
    // 6: delay, in ms.
    const auto& dl = m_pcDelayLimitControls;
    const CXPRect D = cRZ8OutRect(25, nRZ8OutTrunc(305 * sy), nRZ8OutTrunc(200 * sx), nRZ8OutTrunc(405 * sy));
    if (bMeets(D))
    {
        vRZ8SettingFrame(cContext, D, false);
        // The gain frame's size, also when the gain frame is outside this repaint.
        vSetTextSize(10 * s);
        // The raw value is in thousandths of the displayed unit: 12500 gives "Delay (12.5ms)".
        vDrawTitleStrip(cContext, rDirty, D, s,
                        "Delay (" + strRZ8Unsigned("%.1fms)", double(ulValue(2, 0, 0, 0)) / 1000.0));
        if (dl[0])
            vLabel(CXPRect{D.left, rc(dl[0]).top - 20, D.right, rc(dl[0]).top}, "Delay Value");
        vMinMax(dl[0], dl[1]);
    }

    // 7: limiter, one or two bands. Methods: 0-5 auto, mode and crossover (lock, hide); 6-17 the
    // first band's threshold (min, max, lock, hide), attack, release, clip threshold and clip
    // release; 18-29 the second band's.
    const auto& lm = m_pcLimiterLimitControls;
    const CXPRect L = cRZ8OutRect(nRZ8OutTrunc(215 * sx), nRZ8OutTrunc(120 * s), nRZ8OutTrunc(560 * sx),
                                  nRZ8OutTrunc(405 * sy));
    // The range test has to come first: the subtraction is unsigned, so a channel below MAX_INPUTS
    // would wrap to a huge output index.
    const bool T = ch >= int32_t(MAX_INPUTS) && ch < int32_t(MAX_CHANNELS) &&
                   bIsDualBandLimiter(uint32_t(ch) - MAX_INPUTS);
    if (bMeets(L))
    {
        vRZ8SettingFrame(cContext, L, false);
        const int32_t cx = L.left + (L.right - L.left) / 2;
        // A thin divider, 3 pixels wide and just left of the middle, from the top of control 8 to
        // the bottom of control 15. It is drawn for two bands only.
        if (T && lm[8] && lm[15])
            vStrokeRoundedRectColour(cContext, cRZ8OutRect(cx - 5, rc(lm[8]).top, cx - 2, rc(lm[15]).bottom),
                                     1, 1, CXPColour(0xFFFFFFFF));
        vSetTextSize(10 * s);
        // With one band the title carries the level read by method 4. With two bands the title
        // stays bare and the levels go into the two halves of the strip, method 1 as LF and method
        // 4 as HF.
        vDrawTitleStrip(cContext, rDirty, L, s,
                        T ? std::string("Limiter")
                          : "Limiter (" + strRZ8Signed("%.1fdB)", lValue(16, 4, 0, 0)));
        if (T)
        {
            const int32_t nTop = L.top;
            vSetTextSize(10);
            // Each half is tested on its own, since these texts are drawn over the strip and not
            // by it. The strip must be painted first, or its fill would cover them.
            const CXPRect rLF = cRZ8OutRect(L.left, nTop, cx, nTop + 20);
            if (bMeets(rLF))
                vDrawPanelText(cContext, rLF,
                               ("(LF: " + strRZ8Signed("%.1fdB)", lValue(16, 1, 0, 0))).c_str(), 0x22);
            vSetTextSize(10);
            const CXPRect rHF = cRZ8OutRect(cx, nTop, L.right, nTop + 20);
            if (bMeets(rHF))
                vDrawPanelText(cContext, rHF,
                               ("(HF: " + strRZ8Signed("%.1fdB)", lValue(16, 4, 0, 0))).c_str(), 0x22);
        }
        // Centres a caption over the gap between two neighbouring controls, reaching a little over
        // both. With k1 ending at 300, k2 starting at 310 and the values 25 and 15, the label runs
        // from 275 to 325. Both controls are needed.
        const auto vPairLabel = [&](const CBaseControl* k1, const CBaseControl* k2, int32_t nLeft,
                                    int32_t nRight, const char* pchText)
        {
            if (k1 && k2)
                vLabel(CXPRect{rc(k1).right - nLeft, rc(k1).top - 20, rc(k2).left + nRight, rc(k1).top},
                       pchText);
        };
        vPairLabel(lm[0], lm[1], 25, 15, "Auto");
        vPairLabel(lm[2], lm[3], 25, 15, "Mode");
        vPairLabel(lm[4], lm[5], 35, 25, "Xover Freq");
        // A band's column: its threshold row starts at method b.
        const auto vBand = [&](size_t b, const char* pchTag, bool bTag)
        {
            // Offsets from b: 0, 1 and 2 are the threshold's min, max and lock, then 4, 6, 8 and
            // 10 the first controls of the following settings. With b at 18 the highest index read
            // is 28.
            const CBaseControl* t1 = lm[b];
            const CBaseControl* t2 = lm[b + 1];
            const CBaseControl* t3 = lm[b + 2];
            if (t1 && t3)
                vLabel(CXPRect{rc(t1).left, rc(t1).top - 20, rc(t3).right, rc(t1).top}, "Threshold");
            vMinMax(t1, nullptr);
            if (bTag && t1)
            {
                // The tag box is the place of the "Min" label moved up by 25 pixels, so it sits
                // above that label.
                const CXPRect r =
                    cRZ8OutRect(rc(t1).left - 30, rc(t1).top - 25, rc(t1).left, rc(t1).bottom - 25);
                if (bMeets(r))
                {
                    vFillRoundedRectRGBA(cContext, r, 3, 0.1f, 0.1f, 0.1f, 0.5f);
                    vStrokeRoundedRectColour(cContext, r, 5, 1, CXPColour(0xFFFFFFFF));
                    vDrawPanelText(cContext, r, pchTag, 0x22);
                }
            }
            vMinMax(nullptr, t2);
            vAbove(lm[b + 4], "Attack");
            vAbove(lm[b + 6], "Release");
            vAbove(lm[b + 8], "Clip Thres");
            vAbove(lm[b + 10], "Clip Release");
        };
        // The first band's column is drawn in both modes, but tagged only when there is a second
        // band to tell it from.
        vBand(6, "HF", T);
        if (T)
            vBand(18, "LF", true);
    }

    // 8-9: crossovers; the high-pass filter follows the channel's own bands, the low-pass the next.
    const uint32_t n =
        ch >= 0 && ch < int32_t(MAX_CHANNELS) ? d.ulCountChannelFilters(uint32_t(ch), 0, false) : 0;
    const auto vCrossover =
        [&](const CXPRect& F, const auto& a, const char* pchTitle, int32_t lBand, bool bBypass)
    {
        // Leaves before any value is asked for, and only this crossover is skipped, as the return
        // is the lambda's own.
        if (!bMeets(F))
            return;
        vRZ8SettingFrame(cContext, F, false);
        vSetTextSize(10 * s);
        // Frequencies come in hundredths of a hertz: 8000 gives "HPF Xover (80.0Hz)".
        vDrawTitleStrip(cContext, rDirty, F, s,
                        pchTitle + strRZ8Unsigned("%.1fHz)", double(ulValue(3, 2, lBand, 0)) / 100.0));
        if (a[0] && a[2])
            vLabel(CXPRect{rc(a[0]).left, rc(a[0]).top - 20, rc(a[2]).right, rc(a[0]).top}, "Frequency");
        vMinMax(a[0], a[1]);
        vAbove(a[4], "Xover Type");
        if (bBypass)
            vAbove(a[6], "Bypass");
    };
    const CXPRect H = cRZ8OutRect(25, nRZ8OutTrunc(420 * sy), nRZ8OutTrunc(330 * sx), nRZ8OutTrunc(520 * sy));
    // The count of the channel's filters doubles as the index of the band after them: with 10
    // filters the high-pass reads band 10 and the low-pass band 11. A channel outside the range
    // counts as 0.
    vCrossover(H, m_pcHPFLimitControls, "HPF Xover (", int32_t(n), false);
    const CXPRect P = cRZ8OutRect(25, nRZ8OutTrunc(530 * sy), nRZ8OutTrunc(330 * sx), nRZ8OutTrunc(630 * sy));
    vCrossover(P, m_pcLPFLimitControls, "LPF Xover (", int32_t(n + 1), true);

    // 10: PEQ band and FIR line.
    const CXPRect Q = cRZ8OutRect(CS.left, nRZ8OutTrunc(120 * s), CS.right, P.bottom);
    // Ends the whole method, which is possible because everything below lies in this frame.
    if (!bMeets(Q))
        return;
    vRZ8SettingFrame(cContext, Q, false);
    vSetTextSize(10 * s);
    vDrawTitleStrip(cContext, rDirty, Q, s, "PEQ");
    const auto& bl = m_pcBandLimitControls;
    if (m_pcPrevBandButton)
        vLabel(CXPRect{Q.left, rc(m_pcPrevBandButton).top - 25, Q.right, rc(m_pcPrevBandButton).top},
               "EQ Band select");
    // A negative number means that no band is active; the row titles then appear without a value
    // and no parameter is asked for.
    const int32_t band = m_nActivePEQBand.load();
    // A band row: its title extended by the active band's value, "Min" and "Max" by its fields.
    const auto vBandRow = [&](const CBaseControl* a, const CBaseControl* b, std::string strTitle)
    {
        if (!a)
            return;
        // Spans the full frame width, so the title is centred in the frame and not over its field.
        vLabel(CXPRect{Q.left, rc(a).top - 20, Q.right, rc(a).top}, strTitle.c_str());
        vMinMax(a, b);
    };
    vBandRow(bl[nBandLimitSlot(0)], bl[nBandLimitSlot(1)],
             band >= 0 ? "Gain value (" + strRZ8Signed("%.1fdB)", lValue(3, 1, band, -2))
                       : std::string("Gain value"));
    vBandRow(bl[nBandLimitSlot(4)], bl[nBandLimitSlot(5)],
             band >= 0 ? "Frequency (" + strRZ8Unsigned("%.1fHz)", double(ulValue(3, 2, band, -2)) / 100.0)
                       : std::string("Frequency"));
    // Q is shown with two decimals: 141 gives "Q (1.41)".
    vBandRow(bl[nBandLimitSlot(9)], bl[nBandLimitSlot(10)],
             band >= 0 ? "Q (" + strRZ8Unsigned("%.2f)", double(ulValue(3, 3, band, -2)) / 100.0)
                       : std::string("Q"));
    // Keeps to the left half less 10 pixels: in a frame from 600 to 800 the label ends at 690.
    if (const CBaseControl* b = bl[nBandLimitSlot(15)])
        vLabel(CXPRect{Q.left, rc(b).top, Q.right - 10 - (Q.right - Q.left) / 2, rc(b).bottom}, "Bypass");
    // Both are needed because the FIR line fills the space between the bottom of the one and the
    // top of the other.
    if (!m_pcLockFIRCheckBox || !m_pcLockAllButton)
        return;
    const CXPRect r = rc(m_pcLockFIRCheckBox);
    const CXPRect k = rc(m_pcLockAllButton);
    const bool bFIR = ch >= int32_t(MAX_INPUTS) && ch < int32_t(MAX_CHANNELS) &&
                      d.bIsOutputFlagSet(uint32_t(ch) - d.ulGetNumInputSlots());
    const CXPRect rLine = cRZ8OutRect(Q.left, r.bottom, Q.right, k.top);
    if (bMeets(rLine))
    {
        const std::string strLine =
            bFIR ? "FIR: " +
                       (m_pcCore ? m_pcCore->cGetParameter(ParamRef{id, ch, 18, 7, 0, 0}).strValue.m_strString
                                 : std::string())
                 : std::string("FIR Not In Use");
        // Without a core an output that uses FIR shows just "FIR: " with nothing after it.
        vDrawPanelText(cContext, rLine, strLine.c_str(), 0x22);
    }
    // The tap count is only shown for an output whose FIR is in use. It stands in the right half
    // of the frame, beside the lock box.
    if (!bFIR)
        return;
    const CXPRect rTaps = cRZ8OutRect(Q.left + (Q.right - Q.left) / 2, r.top - 5, Q.right, r.bottom);
    if (bMeets(rTaps))
        vDrawPanelText(cContext, rTaps, ("Taps: " + std::to_string(ulValue(18, 8, 0, 0))).c_str(), 0x22);
}

// ---------------------------------------------------------------- level control view

namespace
{
int32_t nRZ8LevelTrunc(float f)
{
    return static_cast<int32_t>(f);
}

CXPRect cRZ8LevelRect(int32_t l, int32_t t, int32_t r, int32_t b)
{
    return CBaseControl::cNormalised(CXPRect{l, t, r, b});
}

// Moves the rectangle without changing its size, so that the labels of a column can all be derived
// from the first one.
CXPRect cRZ8LevelDown(const CXPRect& r, int32_t n)
{
    return CXPRect{r.left, r.top + n, r.right, r.bottom + n};
}

void vRZ8LevelFramedBox(IGraphicsContext& cContext, const CXPRect& r)
{
    vFillRoundedRectRGBA(cContext, r, 5, 0.1f, 0.1f, 0.1f, 0.5f);
    vStrokeRoundedRectColour(cContext, r, 5, 1, CXPColour(0xFFFFFFFF));
}

constexpr uint32_t RZ8_LEVEL_LEFT_MIDDLE = 0x21;
} // namespace

// Needs the title text, whose right edge sets where the blocks end, and draws nothing without it.
// The generator's box comes last, so its early returns skip no level block.
void CRZ8ControlPanel::vDrawLevelControlView(IGraphicsContext& cContext, const CXPRect& rDirty, float s)
{
    if (!m_pcTitleText)
        return;
    const float sy = float(m_cViewSize.y) / float(iScale(DESIGN_HEIGHT));
    const int32_t nRight = m_pcTitleText->m_cRect.right + 10;
    const auto bMeets = [&rDirty](const CXPRect& r) { return CBaseControl::bRectsMeet(r, rDirty); };
    const auto rc = [](const CBaseControl* pc) { return CBaseControl::cNormalised(pc->m_cRect); };
    const auto vLabel = [&](const CXPRect& r, const char* pchText)
    {
        const CXPRect n = CBaseControl::cNormalised(r);
        if (bMeets(n))
            vDrawPanelText(cContext, n, pchText, RZ8_LEVEL_LEFT_MIDDLE);
    };

    // Set once for the whole loop, as nothing inside changes it.
    vSetTextSize(9 * s);
    // The rows below the threshold stand one field and one gap apart.
    const int32_t d = nRZ8LevelTrunc(5 * sy) + nRZ8LevelTrunc(15 * s);
    // Each term is truncated separately: with s and sy at 1.5 this gives 7 + 22 = 29, where
    // truncating the sum would give 30. The "HPF" label, three rows down, would be 3 pixels off
    // with the other rounding.
    for (const SLevelControllerRoles& k : m_acLevelControllerRoles)
    {
        // Both ends are needed to span the block. The remaining roles are optional, and a missing
        // one drops only its own labels.
        if (!k.pcFirst || !k.pcLast)
            continue;
        const CXPRect e = rc(k.pcFirst);
        const CXPRect z = rc(k.pcLast);
        const CXPRect B = cRZ8LevelRect(nRZ8LevelTrunc(float(e.left) - 10 * s),
                                        nRZ8LevelTrunc(float(e.top) - 10 * s), nRight, z.bottom + 10);
        if (!bMeets(B))
            continue;
        vRZ8LevelFramedBox(cContext, B);
        if (k.pcLeftSource)
        {
            const CXPRect a = rc(k.pcLeftSource);
            // The label column is 10 * s wide and stops 5 * s short of the selector.
            const CXPRect L{nRZ8LevelTrunc(float(a.left) - 15 * s), a.top,
                            nRZ8LevelTrunc(float(a.left) - 5 * s), a.bottom};
            vLabel(L, "L");
            // One selector height plus 8 * s further down: with a height of 20 and s at 1 that is
            // 28 pixels.
            vLabel(cRZ8LevelDown(L, nRZ8LevelTrunc(float(a.bottom - a.top) + 8 * s)), "R");
        }
        if (k.pcThreshold)
        {
            const CXPRect t = rc(k.pcThreshold);
            const CXPRect T{nRZ8LevelTrunc(float(t.left) - 60 * s), t.top,
                            nRZ8LevelTrunc(float(t.left) - 5 * s), t.bottom};
            vLabel(T, "Threshold");
            // These three labels are placed by the row distance from the threshold, not from their
            // own controls, so a change of the row spacing has to be made here too.
            vLabel(cRZ8LevelDown(T, d), "Attack");
            vLabel(cRZ8LevelDown(T, 2 * d), "Release");
            vLabel(cRZ8LevelDown(T, 3 * d), "HPF");
        }
        if (k.pcGainReduction)
        {
            const CXPRect g = rc(k.pcGainReduction);
            vLabel(CXPRect{nRZ8LevelTrunc(float(g.left) - 80 * s), g.top,
                           nRZ8LevelTrunc(float(g.left) - 5 * s), g.bottom},
                   "Gain Reduction");
        }
    }

    const SSignalGeneratorRoles& sg = m_cSignalGeneratorRoles;
    if (!sg.pcFirst || !sg.pcLast)
        return;
    // Truncated once and then multiplied, so the distances are whole multiples of one margin: with
    // s at 1.25 m is 12 and 3 * m is 36.
    const int32_t m = nRZ8LevelTrunc(10 * s);
    const CXPRect g1 = rc(sg.pcFirst);
    const CXPRect g2 = rc(sg.pcLast);
    // The three margins above the first control leave room for the heading, which is drawn in
    // exactly that space.
    const CXPRect box = cRZ8LevelRect(g1.left - m, g1.top - 3 * m, g2.right + m, g2.bottom + m);
    if (!bMeets(box))
        return;
    vRZ8LevelFramedBox(cContext, box);
    vSetTextSize(12 * s);
    if (sg.pcTopRowEnd)
        vLabel(CXPRect{g1.left, g1.top - 3 * m, rc(sg.pcTopRowEnd).right, g1.top}, "Signal Generator");
    // Back to the smaller size, since the heading has just raised it.
    vSetTextSize(9 * s);
    if (sg.pcFrequency)
    {
        const CXPRect f = rc(sg.pcFrequency);
        vLabel(CXPRect{f.left, f.top - 2 * m, f.right, f.top}, "Frequency");
    }
}
