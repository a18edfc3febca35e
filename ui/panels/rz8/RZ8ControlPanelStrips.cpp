#include "ui/panels/rz8/RZ8ControlPanel.h"

// The channel strips: one loop over the sixteen channels (inputs 0-7, outputs 8-15, whatever the
// device's counts) builds each input's gain, mute, delay, polarity, meter and compressor and each
// output's gain, mute, delay, polarity, meter, limiter and the indicators of what its module and
// system groups impose; then the check boxes that show inputs in the system view.

#include "devices/rz8/RZ8Device.h"
#include "graphics/DrawPrimitives.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/CheckBoxControl.h"
#include "ui/toolkit/ComboBoxControl.h"
#include "ui/toolkit/CompGraphControl.h"
#include "ui/toolkit/FaderControl.h"
#include "ui/toolkit/GRMeterControl.h"
#include "ui/toolkit/MeterControl.h"
#include "ui/toolkit/TextControl.h"

namespace
{
CXPRect cRZ8StripSize(int32_t w, int32_t h)
{
    return CXPRect{0, 0, iScale(w), iScale(h)};
}

constexpr uint32_t RZ8_VALUE_TEXT = 0x4A3101;
} // namespace

void CRZ8ControlPanel::vBuildChannelStrips()
{
    const int32_t d = m_pcDevice->m_ulDeviceId;
    // The compressor's threshold reaches up to the device's largest gain.
    const int32_t lMaxGain = 2200;
    const uint64_t V1 = ulViewMask({1}), V2 = ulViewMask({2}), V143 = ulViewMask({143});
    auto pcText =
        [&](const ParamRef& r, int32_t w, int32_t lMin, int32_t lMax, uint32_t ulStyle, uint64_t ulViews)
    {
        return pcAddControl(new CTextControl(this, cRZ8StripSize(w, 15), r, lMin, lMax, nullptr, ulStyle),
                            ulViews);
    };
    auto pcImageButton = [&](const ParamRef& r, int32_t w, int32_t h, ESharedImage eOff, ESharedImage eOn,
                             uint32_t ulColour, uint32_t ulStyle, uint64_t ulViews)
    {
        return pcAddControl(
            new CButtonControl(this, cRZ8StripSize(w, h), r, pcImage(eOff), pcImage(eOn), ulColour, ulStyle),
            ulViews);
    };

    for (int32_t c = 0; c < int32_t(MAX_CHANNELS); ++c)
    {
        auto cRef = [&](int32_t lObj, int32_t lMthd, int32_t lEx1 = 0)
        { return ParamRef{d, c, lObj, lMthd, lEx1, 0}; };
        if (c < int32_t(MAX_INPUTS))
        {
            const size_t i = size_t(c);
            m_pcInputGainText[i] = pcText(cRef(0, 0), 52, -3000, 1500, RZ8_VALUE_TEXT, V1 | V143);
            m_pcInputFader[i] =
                pcAddControl(new CFaderControl(this, cRZ8StripSize(24, 200), pcImage(IMG_FADER_BLUE),
                                               cRef(0, 0), 0, 1500, -3000),
                             V1);
            m_pcInputMixerFader[i] =
                pcAddControl(new CFaderControl(this, cRZ8StripSize(24, 200), pcImage(IMG_FADER_BLUE),
                                               cRef(0, 0), 0x2, 1500, -3000),
                             V143);
            m_pcInputTotalGainText[i] = pcText(cRef(0, 7), 52, 0, 0, 0x481004, V1);
            m_pcInputMeter[i] = pcAddControl(
                new CMeterControl(this, cRZ8StripSize(12, 200), cRef(7, 0), 0, 6000), V1 | V143, true);
            m_pcInputMuteButton[i] =
                pcImageButton(cRef(0, 1), 52, 15, IMG_MUTE_OFF, IMG_MUTE_ON, 0xFF800000, 0x40, V1 | V143);
            m_pcInputDelayText[i] = pcText(cRef(2, 0), 52, 0, 1300000, RZ8_VALUE_TEXT, V1 | V143);
            m_pcInputPolarityButton[i] = pcImageButton(cRef(0, 2), 52, 15, IMG_POLARITY_OFF, IMG_POLARITY_ON,
                                                       0xFFD0D000, 0x40, V1 | V143);
            m_pcCompGRMeter[i] = pcAddControl(
                new CGRMeterControl(this, cRZ8StripSize(12, 30), cRef(10, 0, 1), 0, 2000), V1, true);
            m_pcCompGraph[i] =
                pcAddControl(new CCompGraphControl(this, cRZ8StripSize(60, 52), cRef(5, 0), 0x1, lMaxGain,
                                                   -3000, 0xFFCCCCCC, 0xFF006D85),
                             V1, true);
            m_pcCompThresholdText[i] = pcText(cRef(5, 0), 60, -3000, lMaxGain, RZ8_VALUE_TEXT, V1);
            m_pcCompAttackText[i] = pcText(cRef(5, 2), 60, 100, 100000, RZ8_VALUE_TEXT, V1);
            m_pcCompReleaseText[i] = pcText(cRef(5, 3), 60, 200, 720000, RZ8_VALUE_TEXT, V1);
            m_pcCompRatioText[i] = pcText(cRef(5, 1), 60, 1, 16, RZ8_VALUE_TEXT, V1);
            m_pcCompKneeText[i] = pcText(cRef(5, 4), 60, 0, 1200, 0x14A3101, V1);
            continue;
        }
        const size_t o = size_t(c) - MAX_INPUTS;
        m_pcOutputGainText[o] = pcText(cRef(0, 0), 52, -3000, 1500, RZ8_VALUE_TEXT, V2);
        m_pcOutputFader[o] =
            pcAddControl(new CFaderControl(this, cRZ8StripSize(24, 200), pcImage(IMG_FADER_RED), cRef(0, 0),
                                           0, 1500, -3000),
                         V2);
        m_pcOutputTotalGainText[o] = pcText(cRef(0, 7), 52, -66000, 33000, 0x481104, V2);
        m_pcOutputMeter[o] = pcAddControl(
            new CMeterControl(this, cRZ8StripSize(12, 200), cRef(7, 0), 0, 6000), V2 | V143, true);
        m_pcOutputMuteButton[o] =
            pcImageButton(cRef(0, 1), 52, 15, IMG_MUTE_OFF, IMG_MUTE_ON, 0xFF800000, 0x40, V2);
        m_pcOutputDelayText[o] = pcText(cRef(2, 0), 52, 0, 1300000, RZ8_VALUE_TEXT, V2);
        m_pcOutputPolarityButton[o] =
            pcImageButton(cRef(0, 2), 52, 15, IMG_POLARITY_OFF, IMG_POLARITY_ON, 0xFFD0D000, 0x40, V2);
        for (int32_t b = 0; b < 2; ++b)
            m_pcLimiterGRMeter[size_t(b)][o] = pcAddControl(
                new CGRMeterControl(this, cRZ8StripSize(12, 30), cRef(8, 0, b), 0, 1000), V2, true);
        const ParamRef cIndicator{d, -1, 0, 0, c, 0};
        auto pcIndicator = [&](int32_t lMthd, ESharedImage eOff, ESharedImage eOn)
        {
            ParamRef r = cIndicator;
            r.ulMthd = lMthd;
            return pcImageButton(r, 24, 24, eOff, eOn, 0xFFFF0000, 0xA, V2);
        };
        m_pcGroupMuteIndicator[o] = pcIndicator(137, IMG_MUTE_ICON_OFF, IMG_MUTE_ICON_ON);
        m_pcModuleMuteIndicator[o] = pcIndicator(136, IMG_MUTE_ICON_OFF, IMG_MUTE_ICON_ON);
        m_pcGroupPolarityIndicator[o] = pcIndicator(139, IMG_POL_ICON_OFF, IMG_POL_ICON_ON);
        m_pcModulePolarityIndicator[o] = pcIndicator(138, IMG_POL_ICON_OFF, IMG_POL_ICON_ON);
        m_pcLimiterCrossoverText[o] = pcText(cRef(16, 0), 52, 2000, 2000000, RZ8_VALUE_TEXT, V2);
        m_pcLimiterBand1ThresholdText[o] = pcText(cRef(16, 1), 52, -3000, lMaxGain, RZ8_VALUE_TEXT, V2);
        m_pcLimiterBand1AttackText[o] = pcText(cRef(16, 2), 52, 100, 100000, RZ8_VALUE_TEXT, V2);
        m_pcLimiterBand1ReleaseText[o] = pcText(cRef(16, 3), 52, 2, 32, RZ8_VALUE_TEXT, V2);
        m_pcLimiterBand2ThresholdText[o] = pcText(cRef(16, 4), 52, -3000, lMaxGain, RZ8_VALUE_TEXT, V2);
        m_pcLimiterBand2AttackText[o] = pcText(cRef(16, 5), 52, 100, 100000, RZ8_VALUE_TEXT, V2);
        m_pcLimiterBand2ReleaseText[o] = pcText(cRef(16, 6), 52, 2, 32, RZ8_VALUE_TEXT, V2);
        m_pcLimiterBand1ClipThresholdText[o] = pcText(cRef(16, 7), 52, 200, 1200, RZ8_VALUE_TEXT, V2);
        m_pcLimiterBand1ClipReleaseText[o] = pcText(cRef(16, 8), 52, 2, 32, RZ8_VALUE_TEXT, V2);
        m_pcLimiterBand2ClipThresholdText[o] = pcText(cRef(16, 9), 52, 200, 1200, RZ8_VALUE_TEXT, V2);
        m_pcLimiterBand2ClipReleaseText[o] = pcText(cRef(16, 10), 52, 2, 32, RZ8_VALUE_TEXT, V2);
        m_pcLimiterAutoButton[o] =
            pcImageButton(cRef(16, 11), 52, 15, IMG_AUTO_OFF, IMG_AUTO_ON, 0, 0x40, V2);
        auto* pcMode = pcAddControl(
            new CComboBoxControl(this, cRZ8StripSize(80, 15), cRef(16, 12), ulGetAccentColour(), 0x8), V2);
        pcMode->vAddItem(CXPString("Single-Band"), 0);
        pcMode->vAddItem(CXPString("Dual-Band"), 1);
        m_pcLimiterModeCombo[o] = pcMode;
    }
}

void CRZ8ControlPanel::vBuildSystemViewCheckBoxes()
{
    const int32_t d = m_pcDevice->m_ulDeviceId;
    for (int32_t c = 0; c < int32_t(MAX_INPUTS); ++c)
    {
        auto* pc = pcAddControl(new CCheckBoxControl(this, CXPString(""), ParamRef{d, -1, c, 74, 0, 0},
                                                     cRZ8StripSize(15, 15), 0x440000),
                                ulViewMask({1}));
        pc->m_cTextStyle.m_iSize = 800;
        m_pcShowInSystemViewCheckBox[size_t(c)] = pc;
    }
}
