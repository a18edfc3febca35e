#include "ui/panels/rz7/RZ7ControlPanel.h"

// The layout of the views that are not channel strips: the channel-selection row of the EQ and DEQ
// views, the EQ view's band columns, the DEQ view's two band blocks, the two matrix grids, the
// network output rows and the fixed places of the Presets and System views. Every pass places them
// all, whatever the view shown; the view switch decides what shows. Columns and rows follow the
// panel's width and height, and every constant goes through iScale.

#include "graphics/DrawPrimitives.h"
#include "ui/panels/common/ControlPlacement.h"
#include "ui/toolkit/BaseControl.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/CheckBoxControl.h"
#include "ui/toolkit/ComboBoxControl.h"
#include "ui/toolkit/CompGraphControl.h"
#include "ui/toolkit/DEQControl.h"
#include "ui/toolkit/EQTypeButtonControl.h"
#include "ui/toolkit/KnobControl.h"
#include "ui/toolkit/PEQControl.h"
#include "ui/toolkit/ScrollableListControl.h"
#include "ui/toolkit/TextControl.h"
#include "ui/toolkit/XoverTypeButtonControl.h"

#include <algorithm>
#include <cstdint>

namespace
{
using RZ7P = CControlPlacement;

int32_t s(int32_t n)
{
    return iScale(n);
}

int32_t nRZ7Half(int32_t n)
{
    return n / 2;
}

// The EQ view's band columns: column j from x_j = 6 + j * C, centre x_j + C / 2.
struct SRZ7Columns
{
    int32_t C;
    int32_t x(int32_t j) const { return s(6) + j * C; }
    int32_t c(int32_t j) const { return x(j) + nRZ7Half(C); }
};
} // namespace

void CRZ7ControlPanel::vLayoutChannelSelection(int32_t W, int32_t)
{
    const int32_t nIn = static_cast<int32_t>(ulNumInputs());
    const int32_t N = static_cast<int32_t>(ulNumChannels());
    // The inputs, then the outputs after a wider gap; the last output ends 6 from the right.
    for (int32_t k = 0; k < nIn; ++k)
    {
        const int32_t l = W - s(30) * N - s(11) + s(30) * k;
        RZ7P::vSet(m_apcChannelSelectButton[k], l, s(74), l + s(25), s(94));
    }
    for (int32_t o = 0; o < static_cast<int32_t>(ulNumOutputs()); ++o)
    {
        const int32_t l = W - s(30) * N + s(30) * nIn - s(1) + s(30) * o;
        RZ7P::vSet(m_apcChannelSelectButton[MAX_INPUTS + o], l, s(74), l + s(25), s(94));
    }
    for (CTextControl* pc : m_apcChannelTitleText)
        RZ7P::vSet(pc, s(16), s(71), W - s(30) * N - s(31), s(97));
}

void CRZ7ControlPanel::vLayoutOutputEQGain(uint32_t ulOutput, int32_t, int32_t H)
{
    if (ulOutput >= MAX_OUTPUTS)
        return;
    CTextControl* pc = m_apcOutEQGainText[ulOutput];
    const CButtonControl* pcFlat = m_apcOutForceFlatButton[ulOutput];
    if (!pc || !pcFlat)
        return;
    // 100 right of the Force Flat button, which stands at 12; an even width but on lettered models.
    const int32_t l = s(12) + RZ7P::nWidth(pcFlat) + s(100);
    const int32_t w = bHasLetteredOutputs() ? RZ7P::nWidth(pc) : 2 * nRZ7Half(RZ7P::nWidth(pc));
    RZ7P::vSet(pc, l, H - s(202), l + w, H - s(202) + RZ7P::nHeight(pc));
}

void CRZ7ControlPanel::vLayoutSectionViews(int32_t W, int32_t H)
{
    const uint32_t ulInputs = ulNumInputs(), ulOutputs = ulNumOutputs();

    // ---- EQ view: every channel's copy in the same place.
    const SRZ7Columns c9{(W - s(12)) / 9}, c18{(W - s(12)) / 18};
    const auto vHead = [&](CBaseControl* pcGraph, CBaseControl* pcBypassAll, CBaseControl* pcFlat)
    {
        RZ7P::vSet(pcGraph, s(6), s(110), W - s(6), H - s(206));
        RZ7P::vRightAt(pcBypassAll, W - s(12), H - s(202));
        RZ7P::vPlace(pcFlat, s(12), H - s(202));
    };
    // Band b's type, gain, Q, frequency and bypass in column b + 1; texts inset by nInset.
    const auto vBand = [&](const SRZ7Columns& C, int32_t b, int32_t nInset, CBaseControl* pcType,
                           CBaseControl* pcGain, CBaseControl* pcQ, CBaseControl* pcFreq,
                           CBaseControl* pcBypass)
    {
        const int32_t j = b + 1;
        RZ7P::vSet(pcType, C.c(j) - s(15), H - s(152), C.c(j) + s(15), H - s(122));
        const int32_t l = C.x(j) + nInset, r = C.x(j) + C.C - nInset;
        RZ7P::vSet(pcGain, l, H - s(109), r, H - s(94));
        RZ7P::vSet(pcQ, l, H - s(81), r, H - s(66));
        RZ7P::vSet(pcFreq, l, H - s(53), r, H - s(38));
        RZ7P::vCentreHalves(pcBypass, C.c(j), H - s(35));
    };
    for (uint32_t in = 0; in < ulInputs; ++in)
    {
        vHead(m_apcInPEQGraph[in], m_apcInEQBypassButton[in], m_apcInForceFlatButton[in]);
        for (uint32_t b = 0; b < INPUT_BANDS; ++b)
            vBand(c9, static_cast<int32_t>(b), s(15), m_apcInBandTypeButton[in][b],
                  m_apcInBandGainText[in][b], m_apcInBandQText[in][b], m_apcInBandFreqText[in][b],
                  m_apcInBandBypassButton[in][b]);
        RZ7P::vSet(m_apcInHPFTypeButton[in], c9.c(0) - s(30), H - s(126), c9.c(0) + s(30), H - s(66));
        RZ7P::vSet(m_apcInHPFFreqText[in], c9.x(0) + s(15), H - s(53), c9.x(0) + c9.C - s(15), H - s(38));
        RZ7P::vCentreHalves(m_apcInHPFBypassButton[in], c9.c(0), H - s(35));
    }
    for (uint32_t out = 0; out < ulOutputs; ++out)
    {
        vHead(m_apcOutPEQGraph[out], m_apcOutEQBypassButton[out], m_apcOutForceFlatButton[out]);
        for (uint32_t b = 0; b < OUTPUT_BANDS; ++b)
            vBand(c18, static_cast<int32_t>(b), s(5), m_apcOutBandTypeButton[out][b],
                  m_apcOutBandGainText[out][b], m_apcOutBandQText[out][b], m_apcOutBandFreqText[out][b],
                  m_apcOutBandBypassButton[out][b]);
        RZ7P::vSet(m_apcOutHPFTypeButton[out], c18.c(0) - s(19), H - s(120), c18.c(0) + s(19), H - s(80));
        RZ7P::vSet(m_apcOutHPFFreqText[out], c18.x(0) + s(5), H - s(53), c18.x(0) + c18.C - s(5), H - s(38));
        RZ7P::vSet(m_apcOutLPFTypeButton[out], c18.c(17) - s(19), H - s(120), c18.c(17) + s(19), H - s(80));
        RZ7P::vSet(m_apcOutLPFFreqText[out], c18.x(17) + s(5), H - s(53), c18.x(17) + c18.C - s(5),
                   H - s(38));
        RZ7P::vCentreHalves(m_apcOutLPFBypassButton[out], c18.c(17), H - s(35));
        // On lettered models the second gain stands here in every view.
        if (bHasLetteredOutputs())
            vLayoutOutputEQGain(out, W, H);
    }

    // ---- DEQ view: two band blocks of width D.
    RZ7P::vSet(m_pcDEQGraph, s(6), s(110), W - s(6), H - s(206));
    const int32_t D = (W - s(20)) / 2;
    // Halves of what is left beside the fixed columns; a panel laid out below its least width has
    // nothing left, and its columns close up rather than run off the panel.
    const int32_t e = std::max(D - s(142), 0) / 2;
    const int32_t f = std::max(D - e - s(136), 0) / 2;
    for (uint32_t d = 0; d < DEQ_BANDS; ++d)
    {
        const int32_t x = static_cast<int32_t>(d) * D;
        RZ7P::vSet(m_apcDEQModeCombo[d], x + s(32), H - s(145), x + s(146), H - s(130));
        if (CBaseControl* pc = m_apcDEQTypeButton[d])
            RZ7P::vPlace(pc, x + D - s(14) - RZ7P::nWidth(pc), H - s(125) - RZ7P::nHeight(pc));
        const int32_t lLeft = x + s(26), lRight = x + e + s(20);
        RZ7P::vSet(m_apcDEQThresholdText[d], lLeft, H - s(115), lRight, H - s(100));
        RZ7P::vSet(m_apcDEQAttackText[d], lLeft, H - s(90), lRight, H - s(75));
        RZ7P::vSet(m_apcDEQReleaseText[d], lLeft, H - s(65), lRight, H - s(50));
        RZ7P::vSet(m_apcDEQRatioText[d], lLeft, H - s(40), lRight, H - s(25));
        const int32_t rLeft = x + e + s(32), rRight = x + D - s(116);
        RZ7P::vSet(m_apcDEQGainText[d], rLeft, H - s(115), rRight, H - s(100));
        RZ7P::vSet(m_apcDEQFreqText[d], rLeft, H - s(90), rRight, H - s(75));
        RZ7P::vSet(m_apcDEQQText[d], rLeft, H - s(65), rRight, H - s(50));
        RZ7P::vCentreHalves(m_apcDEQEnableButton[d], x + e + f + s(26), H - s(43));
        RZ7P::vSet(m_apcDEQCompGraph[d], x + D - s(104), H - s(115), x + D - s(14), H - s(25));
    }

    // ---- Matrix and Network In views: one geometry, the local grid with a row per input, the
    // network grid with a row per network input.
    if (ulOutputs > 0)
    {
        const int32_t M = (W - s(120)) / static_cast<int32_t>(ulOutputs);
        const auto vGrid = [&](CKnobControl* const* ppcKnobs, CTextControl* const* ppcTexts, uint32_t ulRows)
        {
            int32_t nTop = s(120);
            for (uint32_t r = 0; r < ulRows; ++r)
            {
                int32_t nPitch = 0;
                for (uint32_t o = 0; o < ulOutputs; ++o)
                {
                    CKnobControl* pcKnob = ppcKnobs[r * MAX_OUTPUTS + o];
                    CTextControl* pcText = ppcTexts[r * MAX_OUTPUTS + o];
                    if (!pcKnob || !pcText)
                        continue;
                    const int32_t cx = s(114) + static_cast<int32_t>(o) * M + nRZ7Half(M);
                    RZ7P::vCentreHalves(pcKnob, cx, nTop);
                    RZ7P::vCentreHalves(pcText, cx, pcKnob->m_cRect.bottom + s(10));
                    nPitch = RZ7P::nHeight(pcKnob) + RZ7P::nHeight(pcText) + s(17);
                }
                nTop += nPitch;
            }
        };
        vGrid(&m_apcMatrixKnob[0][0], &m_apcMatrixText[0][0], ulInputs);
        vGrid(&m_apcNetMatrixKnob[0][0], &m_apcNetMatrixText[0][0], NETWORK_CHANNELS);
    }

    // ---- Network Out view: a row per network output, each control centred on its column.
    for (uint32_t n = 0; n < NETWORK_CHANNELS; ++n)
    {
        const int32_t t = s(150) + s(30) * static_cast<int32_t>(n);
        RZ7P::vCentreHalves(m_apcNetOutOption1Check[n], s(200), t);
        RZ7P::vCentreHalves(m_apcNetOutOption2Check[n], s(270), t);
        RZ7P::vCentreHalves(m_apcNetOutOption4Check[n], s(340), t);
        RZ7P::vCentreHalves(m_apcNetOutSourceCombo[n], s(430), t);
    }

    // ---- Presets view: each button 20 right of the one before.
    const auto nRightOf = [](const CBaseControl* pc) { return pc ? pc->m_cRect.right : 0; };
    RZ7P::vPlace(m_pcStorePresetButton, s(12), s(100));
    RZ7P::vPlace(m_pcRecallPresetButton, nRightOf(m_pcStorePresetButton) + s(20), s(100));
    RZ7P::vPlace(m_pcRenamePresetButton, nRightOf(m_pcRecallPresetButton) + s(20), s(100));
    RZ7P::vPlace(m_pcDeletePresetButton, nRightOf(m_pcRenamePresetButton) + s(20), s(100));
    RZ7P::vPlace(m_pcSavePresetButton, s(418), s(100));
    RZ7P::vPlace(m_pcOpenPresetButton, nRightOf(m_pcSavePresetButton) + s(20), s(100));
    RZ7P::vPlace(m_pcResetSettingsButton, nRightOf(m_pcOpenPresetButton) + s(20), s(100));
    RZ7P::vPlace(m_pcSaveLibraryButton, s(418), s(186));
    RZ7P::vPlace(m_pcOpenLibraryButton, nRightOf(m_pcSaveLibraryButton) + s(20), s(186));
    if (m_pcPresetList && m_pcStorePresetButton)
        RZ7P::vSet(m_pcPresetList, s(12), m_pcStorePresetButton->m_cRect.bottom + s(80),
                   s(12) + RZ7P::nWidth(m_pcPresetList), H - s(20));

    // ---- System view.
    if (!m_pcIPAddressText || !m_pcLockButton || !m_pcDHCPCheck || !m_pcAdvancedButton)
        return;
    const CXPRect& rIP = m_pcIPAddressText->m_cRect;
    RZ7P::vPlace(m_pcIPAddressText, s(31), s(182));
    RZ7P::vSet(m_pcAdvancedButton, rIP.right + s(50), s(182),
               rIP.right + s(50) + RZ7P::nWidth(m_pcAdvancedButton),
               s(182) + RZ7P::nHeight(m_pcIPAddressText));
    // Apply is as wide as Advanced, whatever its own width.
    if (m_pcApplyNetworkButton)
        RZ7P::vSet(m_pcApplyNetworkButton, rIP.right + s(50), rIP.bottom + s(5),
                   rIP.right + s(50) + RZ7P::nWidth(m_pcAdvancedButton),
                   rIP.bottom + s(5) + RZ7P::nHeight(m_pcApplyNetworkButton));
    RZ7P::vPlace(m_pcDHCPCheck, s(56), rIP.bottom + s(3));
    if (m_pcPrefixText)
        RZ7P::vSet(m_pcPrefixText, s(86), m_pcDHCPCheck->m_cRect.bottom + s(3), rIP.right,
                   m_pcDHCPCheck->m_cRect.bottom + s(3) + RZ7P::nHeight(m_pcPrefixText));
    RZ7P::vPlace(m_pcDanteFailoverCheck, s(16), s(255));
    RZ7P::vPlace(m_pcLockButton, s(16), s(280));
    const int32_t nLockW = RZ7P::nWidth(m_pcLockButton);
    // Each firmware button as wide as the lock button, the next 10 below.
    const auto vUnder = [&](CBaseControl* pc, const CBaseControl* pcAbove)
    {
        if (pc && pcAbove)
            RZ7P::vSet(pc, s(16), pcAbove->m_cRect.bottom + s(10), s(16) + nLockW,
                       pcAbove->m_cRect.bottom + s(10) + RZ7P::nHeight(pc));
    };
    vUnder(m_pcUpgradeFirmwareButton, m_pcLockButton);
    vUnder(m_pcFactoryResetButton, m_pcUpgradeFirmwareButton);
    if (m_pcGetFirmwareImagesButton && m_pcFactoryResetButton)
        RZ7P::vSet(m_pcGetFirmwareImagesButton, nLockW + s(26), m_pcFactoryResetButton->m_cRect.top,
                   2 * nLockW + s(26), m_pcFactoryResetButton->m_cRect.bottom);
    const int32_t nUpgradeBottom = m_pcUpgradeFirmwareButton ? m_pcUpgradeFirmwareButton->m_cRect.bottom : 0;
    for (uint32_t g = 0; g < GPIO_COUNT; ++g)
    {
        const int32_t t = nUpgradeBottom + s(70) + s(30) * static_cast<int32_t>(g);
        RZ7P::vPlace(m_apcGPIOModeCombo[g], s(31), t);
        if (m_apcGPIOModeCombo[g])
            RZ7P::vPlace(m_apcGPIOPresetCombo[g], RZ7P::nWidth(m_apcGPIOModeCombo[g]) + s(56), t);
    }
}
