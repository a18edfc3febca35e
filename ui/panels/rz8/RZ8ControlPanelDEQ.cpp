#include "ui/panels/rz8/RZ8ControlPanel.h"

// The dynamic-EQ editor of the input view: one graph with a band-type button, gain, frequency and Q,
// bypass, threshold, attack, release and ratio, the band's compressor curve and its mode. There is
// one editor for all eight inputs: it is built on input 0 with no band selected and re-targeted at
// the edited input and the selected band (vSetDEQBandControlRefs). Its page shares the graph area
// of the input view (channel sub-page 7).

#include "devices/rz8/RZ8Device.h"
#include "graphics/DrawPrimitives.h"
#include "model/DEQObj.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/ComboBoxControl.h"
#include "ui/toolkit/CompGraphControl.h"
#include "ui/toolkit/DEQControl.h"
#include "ui/toolkit/EQTypeButtonControl.h"
#include "ui/panels/rz8/RZ8PEQControl.h"
#include "ui/toolkit/TextControl.h"

#include <algorithm>
#include <cmath>

namespace
{
CXPRect cRZ8DEQSize(int32_t w, int32_t h)
{
    return CXPRect{0, 0, iScale(w), iScale(h)};
}

constexpr uint32_t RZ8_DEQ_VALUE_TEXT = 0x4A3101;

int32_t nRZ8DEQTrunc(float f)
{
    return static_cast<int32_t>(f);
}

void vRZ8DEQPlace(CBaseControl* pc, int32_t l, int32_t t, int32_t r, int32_t b)
{
    if (pc)
        pc->vSetRect(CBaseControl::cNormalised(CXPRect{l, t, r, b}));
}

const CXPRect& rcRZ8DEQ(const CBaseControl* pc)
{
    static const CXPRect s_rcNone{};
    return pc ? pc->m_cRect : s_rcNone;
}
} // namespace

void CRZ8ControlPanel::vBuildDEQEditor()
{
    const int32_t d = m_pcDevice->m_ulDeviceId;
    const uint32_t ulAccent = ulGetAccentColour();
    const uint64_t V1 = ulViewMask({1});
    auto pcText = [&](int32_t lMthd, int32_t lMin, int32_t lMax)
    {
        return pcAddControl(new CTextControl(this, cRZ8DEQSize(70, 15), ParamRef{d, 0, 6, lMthd, -1, 0}, lMin,
                                             lMax, nullptr, RZ8_DEQ_VALUE_TEXT),
                            V1);
    };

    // The colours go in before the graph joins its lists; it is refreshed with the meters.
    auto* pcGraph = new CDEQControl(this, cRZ8DEQSize(15, 15), ParamRef{d, 0, 6, 5, 0, 0}, 0x1);
    pcGraph->m_cBackgroundColour = CXPColour(0xFF006D85);
    pcGraph->m_cSumColour = CXPColour(0xFFD0D0D0);
    pcGraph->m_cSelectionColour = CXPColour(ulGetBackgroundColour());
    m_pcDEQGraph = pcAddControl(pcGraph, V1, true);

    m_pcDEQTypeButton = pcAddControl(
        new CEQTypeButtonControl(this, cRZ8DEQSize(30, 30), ParamRef{d, 0, 6, 4, -1, 0}, nullptr, nullptr,
                                 ulAccent, m_pcDevice->bIsQVLDevice() ? 0x6000 : 0x5000),
        V1);
    m_pcDEQGainText = pcText(1, 600, 1800);
    m_pcDEQFreqText = pcText(2, 2000, 2000000);
    m_pcDEQQText = pcText(3, 40, 12800);
    m_pcDEQBypassButton =
        pcAddControl(new CButtonControl(this, cRZ8DEQSize(50, 20), ParamRef{d, 0, 6, 11, -1, 0},
                                        pcImage(IMG_BYPASS_OFF), pcImage(IMG_BYPASS_ON), 0, 0),
                     V1);
    m_pcDEQThresholdText = pcText(5, -3000, 2200);
    m_pcDEQAttackText = pcText(7, 100, 100000);
    m_pcDEQReleaseText = pcText(8, 200, 720000);
    m_pcDEQRatioText = pcText(6, 2, 16);
    m_pcDEQCompGraph =
        pcAddControl(new CCompGraphControl(this, cRZ8DEQSize(52, 52), ParamRef{d, 0, 6, 0, -1, 0}, 0x1, 2200,
                                           -3000, 0xFFCCCCCC, 0xFF006D85),
                     V1);
    auto* pcMode =
        new CComboBoxControl(this, cRZ8DEQSize(120, 15), ParamRef{d, 0, 6, 10, -1, 0}, ulAccent, 0x4);
    pcMode->vAddItem(CXPString("Boost Above"), 1);
    pcMode->vAddItem(CXPString("Cut Above"), 2);
    pcMode->vAddItem(CXPString("Boost Below"), 4);
    pcMode->vAddItem(CXPString("Cut Below"), 8);
    m_pcDEQModeCombo = pcAddControl(pcMode, V1);
}

void CRZ8ControlPanel::vSetDEQBandControlRefs(int32_t lBand)
{
    const int32_t d = m_pcDevice->m_ulDeviceId;
    const int32_t c = m_nChannel.load();
    if (m_pcDEQGraph)
        m_pcDEQGraph->vSetParamRef(ParamRef{d, c, 6, 5, 0, 0});
    const std::pair<CBaseControl*, int32_t> aControls[] = {
        {m_pcDEQTypeButton, 4},    {m_pcDEQGainText, 1},      {m_pcDEQFreqText, 2},   {m_pcDEQQText, 3},
        {m_pcDEQBypassButton, 11}, {m_pcDEQThresholdText, 5}, {m_pcDEQAttackText, 7}, {m_pcDEQReleaseText, 8},
        {m_pcDEQRatioText, 6},     {m_pcDEQModeCombo, 10},    {m_pcDEQCompGraph, 0},
    };
    for (const auto& [pc, lMthd] : aControls)
        if (pc)
            pc->vSetParamRef(ParamRef{d, c, 6, lMthd, lBand, 0});
}

void CRZ8ControlPanel::vSelectDEQBand(int32_t lBand)
{
    m_nActiveDEQBand = lBand;
    vCallOnMainThread([this, lBand]() { vSetDEQBandControlRefs(lBand); });
}

void CRZ8ControlPanel::vResetDEQ()
{
    m_nActiveDEQBand = -1;
    vCallOnMainThread(
        [this]()
        {
            if (!m_pcDEQGraph)
                return;
            m_pcDEQGraph->vSetSelectedBand(-1);
            vSetDEQBandControlRefs(-1);
            m_pcDEQGraph->vRemoveAllCurves();
            // Only an input has a dynamic EQ: with an output edited the graph stays empty.
            const int32_t c = m_nChannel.load();
            if (c >= 0 && c < int32_t(MAX_INPUTS))
                for (uint32_t b = 0; b < 3; ++b)
                    if (CDEQObj* pcBand = m_pcDevice->pcGetInputDEQBand(uint32_t(c), b))
                        m_pcDEQGraph->vAddCurve(pcBand);
            m_pcDEQGraph->vSetAllCurvesDirty();
        });
}

void CRZ8ControlPanel::vInvalidateDEQGraph()
{
    vCallOnMainThread(
        [this]()
        {
            if (m_pcDEQGraph)
                m_pcDEQGraph->vSetAllCurvesDirty();
            // The selected band's dynamics graph reads the same settings.
            if (m_pcDEQCompGraph)
                m_pcDEQCompGraph->vCalculateCurve();
        });
}

void CRZ8ControlPanel::vLayoutDEQPage(const CXPRect& R)
{
    const float sx = float(R.right) / float(iScale(DESIGN_WIDTH));
    const float sy = float(R.bottom) / float(iScale(DESIGN_HEIGHT));
    const float s = std::isnan(sx) ? sy : std::min(sx, sy);
    const int32_t cx = nRZ8DEQTrunc(float(R.right) - 155 * sx);
    const int32_t r15 = nRZ8DEQTrunc(15 * s);
    // Input 0's graph area, as the input loop last placed it (also on a device without inputs).
    const CXPRect g = rcRZ8DEQ(m_pcPEQGraph[0]);
    const int32_t c = int32_t(uint32_t(nRZ8DEQTrunc(120 * s)) / 2);
    const int32_t e = int32_t(uint32_t(nRZ8DEQTrunc(30 * s)) / 2);

    vRZ8DEQPlace(m_pcDEQGraph, g.left, g.top, g.right - 25, g.bottom);
    const CXPRect G = rcRZ8DEQ(m_pcDEQGraph);
    vRZ8DEQPlace(m_pcDEQModeCombo, cx - c, nRZ8DEQTrunc(float(G.top) + 70 * sy), cx + c,
                 nRZ8DEQTrunc(float(G.top) + 70 * sy + float(r15)));
    vRZ8DEQPlace(m_pcDEQTypeButton, cx + c - nRZ8DEQTrunc(30 * s),
                 nRZ8DEQTrunc(float(G.top) + 30 * sy - float(e)), cx + c,
                 nRZ8DEQTrunc(float(G.top) + 30 * sy + float(e)));

    // Threshold, attack, release and ratio down the left of the column, gain, frequency and Q
    // beside the first three, the bypass button beside the fourth.
    const CXPRect M = rcRZ8DEQ(m_pcDEQModeCombo);
    const int32_t w55 = nRZ8DEQTrunc(55 * s);
    const float fBase = float(nRZ8DEQTrunc(100 * sy));
    CBaseControl* const apcValues[4] = {m_pcDEQThresholdText, m_pcDEQAttackText, m_pcDEQReleaseText,
                                        m_pcDEQRatioText};
    CBaseControl* const apcBeside[3] = {m_pcDEQGainText, m_pcDEQFreqText, m_pcDEQQText};
    int32_t nTop = nRZ8DEQTrunc(fBase + 115 * sy);
    for (size_t k = 0; k < 4; ++k)
    {
        if (k > 0)
            nTop = nRZ8DEQTrunc(float(rcRZ8DEQ(apcValues[k - 1]).top) + 30 * sy);
        vRZ8DEQPlace(apcValues[k], M.left, nTop, M.left + w55, nTop + r15);
        if (k < 3)
            vRZ8DEQPlace(apcBeside[k], cx + 5, rcRZ8DEQ(apcValues[k]).top, M.right,
                         rcRZ8DEQ(apcValues[k]).bottom);
    }
    const int32_t bl = rcRZ8DEQ(m_pcDEQQText).left;
    const int32_t t4 = rcRZ8DEQ(m_pcDEQRatioText).top;
    vRZ8DEQPlace(m_pcDEQBypassButton, bl, nRZ8DEQTrunc(float(t4) - 2 * s), nRZ8DEQTrunc(float(bl) + 50 * s),
                 nRZ8DEQTrunc(float(t4) + 18 * s));
    const int32_t h = nRZ8DEQTrunc(50 * s);
    const int32_t cy = nRZ8DEQTrunc(fBase + 285 * sy);
    vRZ8DEQPlace(m_pcDEQCompGraph, cx - h, cy - h, cx + h, cy + h);
}
