#include "ui/panels/rz7/RZ7ControlPanel.h"

// The layout of the header and the channel strips, the paint, and the curve helpers. One pass gives
// every control its rectangle from the panel's size, the device's counts and the current view; the
// section views are placed by RZ7ControlPanelSectionLayout.cpp within the same pass.
//
// Strips: 8-input models show their inputs in view 0 (S = (W - 12) / inputs) and their outputs in
// view 1 (S = (W - 12) / outputs); every strip stands in the Mixer and Monitor views at
// S = (W - 20) / channels, the outputs 8 further right than the inputs. Rows hang from the top;
// the fader, meters, gain, mute and name are anchored to the bottom edge.

#include "devices/rz7/RZ7Device.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/XPImage.h"
#include "ui/panels/common/ControlPlacement.h"
#include "ui/panels/common/PanelHeader.h"
#include "ui/panels/rz7/RZ7PanelImages.h"
#include "ui/system/LibraryView.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/CompGraphControl.h"
#include "ui/toolkit/DEQControl.h"
#include "ui/toolkit/EQButtonControl.h"
#include "ui/toolkit/FaderControl.h"
#include "ui/toolkit/GRMeterControl.h"
#include "ui/toolkit/ImageControl.h"
#include "ui/toolkit/MeterControl.h"
#include "ui/toolkit/PEQControl.h"
#include "ui/toolkit/SmaartInterfaceControl.h"
#include "ui/toolkit/TextControl.h"

#include <algorithm>

namespace
{
using P = CControlPlacement;

// Every pixel constant of the layout passes through the scaling hook.
int32_t rz7k(int32_t n)
{
    return iScale(n);
}

// The width of each of nCount strip columns sharing lRoom. A panel laid out below its least width
// has no room: its columns are 0 wide rather than a wrapped width whose sums overflow.
int32_t nRZ7Column(int32_t lRoom, uint32_t nCount)
{
    return nCount == 0 ? 0 : std::max(lRoom, 0) / static_cast<int32_t>(nCount);
}

// A column of controls hung one below the other, each centred on its own x.
class CRZ7Stack
{
public:
    explicit CRZ7Stack(int32_t nTop) : m_nBottom(nTop) {}
    // The control's top goes g below the previous row's bottom (or at the column's top for the
    // first row with g 0); a control not built advances by nMissing.
    void vNext(CBaseControl* pc, int32_t x, int32_t g, int32_t nMissing = 15)
    {
        const int32_t t = m_nBottom + g;
        const int32_t h = pc ? P::nHeight(pc) : nMissing;
        P::vCentreHalves(pc, x, t, t + h);
        m_nBottom = t + h;
    }
    int32_t nBottom() const { return m_nBottom; }

private:
    int32_t m_nBottom;
};
} // namespace

void CRZ7ControlPanel::vResize(const CXPRect& cRect)
{
    const int32_t W = cRect.right - cRect.left;
    const int32_t H = cRect.bottom - cRect.top;
    vLayoutHeader(W, H);
    vLayoutTabs();
    vLayoutRightColumn(W, H);
    vLayoutChannelSelection(W, H);
    vLayoutStrips(W, H);
    vLayoutSectionViews(W, H);
    if (W != m_cViewSize.x || H != m_cViewSize.y)
    {
        // The graphs build their curves again for their new sizes.
        vUpdateCompressorGraphs();
        vSetDEQCurvesDirty();
        vSetEQCurvesDirty();
    }
    CBaseControlPanel::vResize(cRect);
}

void CRZ7ControlPanel::vLayoutHeader(int32_t W, int32_t)
{
    // The brand's logo, 100 wide; the name row 25 high.
    const int32_t t = bHasLetteredOutputs() || m_pcDevice->bIsQVLDevice() ? rz7k(6) : 0;
    CPanelHeader::vPlaceLogo(m_pcLogoImage, rz7k(6), t, rz7k(100));
    CPanelHeader::vLayoutNameRow({m_pcDeviceNameText, m_pcOnlineText, m_pcIDButton}, W,
                                 m_pcLogoImage->m_cRect.right + rz7k(5), rz7k(7), rz7k(25));
}

void CRZ7ControlPanel::vLayoutTabs()
{
    const bool bLettered = bHasLetteredOutputs();
    const bool bNoNetwork = m_pcDevice->m_ulModelId == 508 || !m_pcDevice->bIsNotType511To514();
    const auto bBarred = [this](uint32_t ulBit) { return bIsLockOptionInForce(ulBit); };
    // The row, in order; a tab left out is not moved and the next closes up.
    const struct
    {
        CButtonControl* pc;
        bool bShown;
    } aTabs[] = {
        {bLettered ? m_pcMixerButton : m_pcInputsButton, true},
        {m_pcEQButton, !bIsEQViewRestricted()},
        {m_pcDEQButton, !bBarred(RESTRICT_INPUT_DEQ)},
        {m_pcMatrixButton, !bBarred(RESTRICT_LOCAL_MATRIX)},
        {m_pcNetworkInButton, !bBarred(RESTRICT_NETWORK_IN) && !bNoNetwork},
        {m_pcNetworkOutButton, !bBarred(RESTRICT_NETWORK_OUT) && !bNoNetwork},
        {m_pcOutputsButton, !bLettered},
        {m_pcPresetsButton, true},
        {m_pcSystemButton, true},
        {m_pcMonitorButton, true},
    };
    const int32_t t = m_pcDeviceNameText->m_cRect.bottom + rz7k(2);
    int32_t x = m_pcLogoImage->m_cRect.right + rz7k(7);
    for (const auto& s : aTabs)
    {
        if (!s.bShown || !s.pc)
            continue;
        P::vPlace(s.pc, x, t);
        x = s.pc->m_cRect.right + rz7k(5);
    }
}

void CRZ7ControlPanel::vLayoutRightColumn(int32_t W, int32_t H)
{
    const int32_t R = W - rz7k(6);
    const auto vRightTop = [R](CBaseControl* pc, int32_t t) { P::vRightAt(pc, R, t, t + P::nHeight(pc)); };
    vRightTop(m_pcRoutingWizardButton, rz7k(34));
    vRightTop(m_pcShowGlobalEQButton, rz7k(34));
    const int32_t lGlobalBottom = m_pcShowGlobalEQButton->m_cRect.bottom;
    P::vSet(m_pcSmaartButton, R - P::nWidth(m_pcShowGlobalEQButton), lGlobalBottom + rz7k(5), R,
            lGlobalBottom + rz7k(5) + P::nHeight(m_pcShowGlobalEQButton));
    const int32_t lSmaartBottom = m_pcSmaartButton->m_cRect.bottom;
    P::vSet(m_pcSmaartControl, W - rz7k(250), lSmaartBottom + rz7k(5), W - rz7k(2),
            lSmaartBottom + rz7k(350));
    m_pcSmaartControl->vClampScroll();

    const bool bLettered = bHasLetteredOutputs();
    const CBaseControl* pcFrom = bLettered ? m_pcPresetsButton : m_pcOutputsButton;
    const CBaseControl* pcTo = bLettered ? m_pcMonitorButton : m_pcSystemButton;
    const int32_t lPresetsBottom = m_pcPresetsButton->m_cRect.bottom;
    const int32_t lPresetTop = lPresetsBottom + rz7k(3);
    P::vSet(m_pcPresetNameText, pcFrom->m_cRect.left, lPresetTop, pcTo->m_cRect.right,
            lPresetsBottom + rz7k(15));
    const CBaseControl* pcLeftOf = m_pcMonitorButton->bIsVisible() ? m_pcMonitorButton : m_pcSystemButton;
    P::vSet(m_pcMethod23Text, pcLeftOf->m_cRect.right + rz7k(5), lPresetTop - P::nHeight(m_pcPresetNameText),
            m_pcRoutingWizardButton->m_cRect.left - rz7k(2), lPresetTop);

    const int32_t lWizardBottom = m_pcRoutingWizardButton->m_cRect.bottom;
    P::vSet(m_pcModuleLibraryButton, R - P::nWidth(m_pcRoutingWizardButton), lWizardBottom + rz7k(2), R,
            lWizardBottom + rz7k(2) + rz7k(15));
    P::vSet(m_pcLibraryView, W - rz7k(250), m_pcModuleLibraryButton->m_cRect.bottom + rz7k(7), W - rz7k(2),
            H - rz7k(302));
    m_pcLibraryView->vClampScrollOffset(1);
}

void CRZ7ControlPanel::vLayoutStrips(int32_t W, int32_t H)
{
    const uint32_t nIn = ulNumInputs(), nOut = ulNumOutputs(), N = nIn + nOut;
    const int32_t nView = nGetCurrentView();
    // A model without channels has no strips to place (and nothing to divide by).
    if (N == 0)
        return;
    // The bottom of every strip: fader, level and gain-reduction meters, gain, mute and name.
    const auto vStripBottom = [&](uint32_t ch, int32_t x, int32_t S, int32_t lFaderTop, int32_t lMeterLeft,
                                  CBaseControl* pcMeter, CBaseControl* pcGR, int32_t lGRWidth,
                                  int32_t lNameGap)
    {
        const int32_t c = x + S / 2;
        P::vSet(m_apcFader[ch], x + S / 2 - rz7k(12), lFaderTop, x + S - S / 2 + rz7k(12), H - rz7k(64));
        const int32_t hf = P::nHeight(m_apcFader[ch]);
        if (pcGR)
        {
            const int32_t t = lFaderTop + rz7k(18);
            P::vSet(pcGR, lMeterLeft, t, lMeterLeft + lGRWidth, t + (10 * hf - rz7k(360)) / 45);
        }
        if (pcMeter)
            P::vSet(pcMeter, lMeterLeft, lFaderTop + rz7k(18) + (hf - rz7k(36)) / 3,
                    lMeterLeft + P::nWidth(pcMeter), H - rz7k(82));
        P::vCentreHalves(m_apcGainText[ch], c, H - rz7k(44) - P::nHeight(m_apcGainText[ch]), H - rz7k(44));
        P::vCentreHalves(m_apcMuteButton[ch], c + 1, H - rz7k(40),
                         H - rz7k(40) + P::nHeight(m_apcMuteButton[ch]));
        const int32_t lNameTop = m_apcMuteButton[ch]->m_cRect.bottom + rz7k(lNameGap);
        P::vSet(m_apcChannelNameText[ch], x + rz7k(5), lNameTop, x + S - rz7k(3),
                lNameTop + P::nHeight(m_apcChannelNameText[ch]));
    };
    // The compressor column of an input, from the graph's bottom down to the delay field.
    const auto vCompressorColumn = [&](uint32_t k, int32_t c)
    {
        CRZ7Stack s(m_apcCompGraph[k]->m_cRect.bottom);
        s.vNext(m_apcCompThresholdText[k], c, rz7k(28));
        for (CBaseControl* pc :
             {m_apcCompAttackText[k], m_apcCompReleaseText[k], m_apcCompRatioText[k], m_apcCompKneeText[k]})
            s.vNext(pc, c, rz7k(20));
        s.vNext(m_apcEQThumbButton[k], c, rz7k(27));
        s.vNext(m_apcPhaseButton[k], c, rz7k(6));
        s.vNext(m_apcDelayText[k], c + 1, rz7k(15));
        return s.nBottom();
    };

    if (nView == VIEW_INPUTS)
    {
        const int32_t S = nRZ7Column(W - rz7k(12), nIn);
        for (uint32_t k = 0; k < nIn; ++k)
        {
            const int32_t x = rz7k(6) + static_cast<int32_t>(k) * S, c = x + S / 2;
            const int32_t q = std::min(H / 8, S - rz7k(40));
            P::vSet(m_apcCompGraph[k], c - q / 2, rz7k(100), c + q / 2, rz7k(100) + q);
            const int32_t lDelayBottom = vCompressorColumn(k, c);
            vStripBottom(k, x, S, lDelayBottom + rz7k(5), x + rz7k(10), m_apcMeter[k], nullptr, 0, 3);
        }
    }
    else if (nView == VIEW_OUTPUTS)
    {
        const int32_t S = nRZ7Column(W - rz7k(12), nOut);
        for (uint32_t o = 0; o < nOut; ++o)
        {
            const uint32_t ch = MAX_INPUTS + o;
            const int32_t x = rz7k(6) + static_cast<int32_t>(o) * S, c = x + S / 2;
            CRZ7Stack s(rz7k(95));
            s.vNext(m_apcLimiterAutoButton[o], c, 0);
            s.vNext(m_apcLimiterThresholdText[o], c, rz7k(15));
            s.vNext(m_apcLimiterAttackText[o], c, rz7k(15));
            s.vNext(m_apcLimiterReleaseText[o], c, rz7k(15));
            s.vNext(m_apcClipThresholdText[o], c, rz7k(25));
            s.vNext(m_apcClipReleaseText[o], c, rz7k(25));
            s.vNext(m_apcEQThumbButton[ch], c, rz7k(18));
            s.vNext(m_apcPhaseButton[ch], c, rz7k(5));
            s.vNext(m_apcOutEQGainText[o], c, rz7k(19));
            s.vNext(m_apcDelayText[ch], c, rz7k(19));
            vStripBottom(ch, x, S, s.nBottom() + rz7k(5), x + rz7k(10), m_apcMeter[ch],
                         m_apcLimiterGRMeter[o], P::nWidth(m_apcMeter[ch]), 3);
        }
    }
    else if (nView == VIEW_MIXER || nView == VIEW_MONITOR)
    {
        const bool bMixer = nView == VIEW_MIXER;
        const int32_t S = nRZ7Column(W - rz7k(20), N);
        const int32_t lMeterOffset = rz7k(bMixer ? 3 : 4);
        for (uint32_t k = 0; k < nIn; ++k)
        {
            const int32_t x = rz7k(6) + static_cast<int32_t>(k) * S, c = x + S / 2;
            int32_t lDelayBottom = 0;
            if (bMixer)
            {
                const int32_t q = S - rz7k(20);
                P::vSet(m_apcCompGraph[k], c - q / 2, rz7k(100), c + q / 2, rz7k(80) + S);
                lDelayBottom = vCompressorColumn(k, c);
            }
            else
            {
                CRZ7Stack s(rz7k(140));
                s.vNext(m_apcEQThumbButton[k], c, 0);
                s.vNext(m_apcPhaseButton[k], c, rz7k(6));
                s.vNext(m_apcDelayText[k], c + 1, rz7k(15));
                lDelayBottom = s.nBottom();
            }
            vStripBottom(k, x, S, lDelayBottom + rz7k(5), x + lMeterOffset,
                         bMixer ? m_apcMeter[k] : m_apcMonitorMeter[k], nullptr, 0, 4);
        }
        for (uint32_t o = 0; o < nOut; ++o)
        {
            const uint32_t ch = MAX_INPUTS + o;
            // The outputs follow the inputs after a gap of 8.
            const int32_t x = rz7k(14) + static_cast<int32_t>(nIn + o) * S, c = x + S / 2;
            CRZ7Stack s(rz7k(110));
            if (bMixer)
            {
                s.vNext(m_apcLimiterAutoButton[o], c, 0);
                s.vNext(m_apcLimiterThresholdText[o], c, rz7k(30));
                s.vNext(m_apcLimiterAttackText[o], c, rz7k(20));
                s.vNext(m_apcLimiterReleaseText[o], c, rz7k(20));
                s.vNext(m_apcClipThresholdText[o], c, rz7k(35));
                s.vNext(m_apcClipReleaseText[o], c, rz7k(25));
                s.vNext(m_apcEQThumbButton[ch], c, rz7k(27));
            }
            else
            {
                s.vNext(m_apcLimiterThresholdText[o], c, 0);
                s.vNext(m_apcEQThumbButton[ch], c, rz7k(15));
            }
            s.vNext(m_apcPhaseButton[ch], c, rz7k(5));
            s.vNext(m_apcDelayText[ch], c, rz7k(16));
            CBaseControl* pcGR = bMixer ? static_cast<CBaseControl*>(m_apcLimiterGRMeter[o])
                                        : static_cast<CBaseControl*>(m_apcMonitorGRMeter[o]);
            // The mixer's gain-reduction meter is as wide as the level meter; the monitor's keeps its own.
            const int32_t lGRWidth = bMixer ? P::nWidth(m_apcMeter[ch]) : P::nWidth(pcGR);
            vStripBottom(ch, x, S, s.nBottom() + rz7k(5), x + lMeterOffset,
                         bMixer ? m_apcMeter[ch] : m_apcMonitorMeter[ch], pcGR, lGRWidth, 4);
        }
    }
    // Outside view 2 the output EQ gain fields stand in the output strips (above); in view 2 in the
    // EQ view.
    if (nView == VIEW_EQ)
        for (uint32_t o = 0; o < nOut; ++o)
            vLayoutOutputEQGain(o, W, H);
}

// ---------------------------------------------------------------- paint

void CRZ7ControlPanel::vPaint(IGraphicsContext& cContext, const CXPRect& rDirty)
{
    // The view's background comes from the kept picture while it draws the same (a meter's layer
    // that redraws itself has none painted under it).
    const auto fnUnder = [this](IGraphicsContext& c, const CXPRect& r)
    {
        if (bIsOwnLayerRepaint(r))
            return;
        m_cBackgroundCache.vPaint(c, CXPRect{0, 0, m_cViewSize.x, m_cViewSize.y}, r,
                                  [this](IGraphicsContext& c2, const CXPRect& r2)
                                  { vDrawViewBackground(c2, r2); });
    };
    vPaintControls(cContext, rDirty, fnUnder, true);
}

// ---------------------------------------------------------------- curve helpers

void CRZ7ControlPanel::vUpdateCompressorGraphs()
{
    vCallOnMainThread(
        [this]()
        {
            // The count is read again before each step; each graph draws itself anew at its next
            // paint (nothing is drawn or asked for here).
            for (uint32_t i = 0; i < ulNumInputs(); ++i)
                if (m_apcCompGraph[i])
                {
                    m_apcCompGraph[i]->vCalculateCurve();
                    m_apcCompGraph[i]->vSetChanged();
                }
        });
}

void CRZ7ControlPanel::vRebuildCurves()
{
    vSetEQCurvesDirty();
    vSetDEQCurvesDirty();
    vUpdateCompressorGraphs();
}

void CRZ7ControlPanel::vSetDEQCurvesDirty()
{
    vCallOnMainThread(
        [this]()
        {
            if (m_pcDEQGraph)
                m_pcDEQGraph->vSetAllCurvesDirty();
        });
}

void CRZ7ControlPanel::vSetEQCurvesDirty()
{
    vCallOnMainThread(
        [this]()
        {
            // All sixteen, also on 4-input models.
            for (uint32_t ch = 0; ch < MAX_CHANNELS; ++ch)
            {
                CPEQControl* pcGraph =
                    ch < MAX_INPUTS ? m_apcInPEQGraph[ch] : m_apcOutPEQGraph[ch - MAX_INPUTS];
                if (pcGraph)
                    pcGraph->vSetAllCurvesDirty();
                if (m_apcEQThumbButton[ch])
                    m_apcEQThumbButton[ch]->vSetAllCurvesDirty();
            }
        });
}
