/*
 * Describes the channel strips as one table and hands it to the strip builder, then adds a check
 * box per input. Each table row names the side it belongs to, the views it appears in, a flag, a
 * factory that creates the control for one strip, and the show/hide groups. The factories store
 * each control in a panel array before returning it, so the rest of the panel can reach it by
 * index. That index counts from 0 within inputs or outputs, while parameters are addressed by the
 * strip's channel number.
 */
#include "ui/panels/rz8/RZ8ControlPanel.h"

// The channel strips, as rows of the panel base's strip builder over the sixteen channels (inputs
// 0-7, outputs 8-15, whatever the device's counts): each input's gain, mute, delay, polarity,
// meter and compressor and each output's gain, mute, delay, polarity, meter, limiter and the
// indicators of what its module and system groups impose, each row in the show/hide groups the
// views use (STRIP_...); then the check boxes that show inputs in the system view.

#include "devices/rz8/RZ8Device.h"
#include "graphics/DrawPrimitives.h"
#include "ui/panels/common/ChannelStripBuilder.h"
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
// Gives a size only, at the origin: the strips are positioned separately.
CXPRect cRZ8StripSize(int32_t w, int32_t h)
{
    return CXPRect{0, 0, iScale(w), iScale(h)};
}

constexpr uint32_t RZ8_VALUE_TEXT = 0x4A3101;
} // namespace

// The whole set is created in one vBuild call. To add a control, add a row to the table and an
// array for its pointer; the views and groups in the row then decide where it can appear.
void CRZ8ControlPanel::vBuildChannelStrips()
{
    const int32_t d = m_pcDevice->m_ulDeviceId;
    // The compressor's threshold reaches up to the device's largest gain.
    const int32_t lMaxGain = 2200;
    // View numbers must go through ulViewMask instead of a plain shift, since 143 lies beyond the
    // 64 bits of the mask.
    const uint64_t V1 = ulViewMask({1}), V2 = ulViewMask({2}), V143 = ulViewMask({143});
    using B = CChannelStripBuilder;
    using S = CChannelStripBuilder::SStrip;
    // Takes the limits as minimum, then maximum. The faders and the compressor graph below take
    // them the other way round, so a range cannot be copied between them unchanged.
    auto pcText =
        [&](const ParamRef& r, int32_t w, int32_t lMin, int32_t lMax, uint32_t ulStyle = RZ8_VALUE_TEXT)
    { return new CTextControl(this, cRZ8StripSize(w, 15), r, lMin, lMax, nullptr, ulStyle); };
    // The off image comes before the on image. The parameter is passed in whole, so the same
    // helper serves both the strip's own buttons and the device-wide indicators.
    auto pcImageButton = [&](const ParamRef& r, int32_t w, int32_t h, ESharedImage eOff, ESharedImage eOn,
                             uint32_t ulColour, uint32_t ulStyle) {
        return new CButtonControl(this, cRZ8StripSize(w, h), r, pcImage(eOff), pcImage(eOn), ulColour,
                                  ulStyle);
    };
    // What the device's module and system groups impose on an output, drawn as icons.
    auto pcIndicator = [&](const S& s, int32_t lMthd, ESharedImage eOff, ESharedImage eOn) {
        // These states belong to the device as a whole: the channel field is -1 and the strip's
        // channel goes into ulExData1 instead. It is the channel number, not the array index, so
        // output 3 asks for 11.
        return pcImageButton(ParamRef{d, -1, 0, lMthd, s.lChannel, 0}, 24, 24, eOff, eOn, 0xFFFF0000, 0xA);
    };
    // A row can be in several groups at once by combining their bits. The compressor's threshold
    // text is in E although the compressor's other rows are in C, so it does not depend on the
    // compressor group being shown.
    const uint32_t E = STRIP_EDITED, EM = STRIP_EDITED | STRIP_MIXER, C = STRIP_COMPRESSOR,
                   D = STRIP_DUAL_BAND;

    // Sixteen strips whatever the device's counts: inputs are channels 0-7, outputs 8-15.
    const CChannelStripBuilder cBuilder(*this, d, MAX_INPUTS, MAX_OUTPUTS, int32_t(MAX_INPUTS));
    // The factories capture this method's locals and helpers by reference, so they are valid only
    // until the method returns; the builder must run them during this call and not keep them for
    // later.
    cBuilder.vBuild(
        {
            // The input's strip and its compressor.
            {B::INPUTS, V1 | V143, false,
             [&](const S& s) { return m_pcInputGainText[s.ulIndex] = pcText(s.cRef(0, 0), 52, -3000, 1500); },
             EM},
            {B::INPUTS, V1, false,
             [&](const S& s)
             {
                 // The limits are maximum first here: 1500 at the top, -3000 at the bottom, the
                 // same range as the gain text bound to the same parameter.
                 return m_pcInputFader[s.ulIndex] =
                            new CFaderControl(this, cRZ8StripSize(24, 200), pcImage(IMG_FADER_BLUE),
                                              s.cRef(0, 0), 0, 1500, -3000);
             },
             E},
            {B::INPUTS, V143, false,
             [&](const S& s)
             {
                 // A second fader for the same gain, in an array of its own. The input view and
                 // the mixer view thus each have a fader to place and show independently, while
                 // the gain text above is one control shared by both views.
                 return m_pcInputMixerFader[s.ulIndex] =
                            new CFaderControl(this, cRZ8StripSize(24, 200), pcImage(IMG_FADER_BLUE),
                                              s.cRef(0, 0), 0x2, 1500, -3000);
             },
             STRIP_MIXER},
            {B::INPUTS, V1, false,
             [&](const S& s)
             { return m_pcInputTotalGainText[s.ulIndex] = pcText(s.cRef(0, 7), 52, 0, 0, 0x481004); },
             STRIP_TOTAL_GAIN},
            {B::INPUTS, V1 | V143, true,
             [&](const S& s)
             {
                 // The flag in this row is true just for the meters, the gain reduction meters and
                 // the compressor graph, whose picture changes without anyone operating them.
                 return m_pcInputMeter[s.ulIndex] =
                            new CMeterControl(this, cRZ8StripSize(12, 200), s.cRef(7, 0), 0, 6000);
             },
             EM},
            {B::INPUTS, V1 | V143, false,
             [&](const S& s)
             {
                 // The mute, delay and polarity rows are shared by the input and mixer views, so
                 // changing their size or style affects both.
                 return m_pcInputMuteButton[s.ulIndex] =
                            pcImageButton(s.cRef(0, 1), 52, 15, IMG_MUTE_OFF, IMG_MUTE_ON, 0xFF800000, 0x40);
             },
             EM},
            {B::INPUTS, V1 | V143, false,
             [&](const S& s) { return m_pcInputDelayText[s.ulIndex] = pcText(s.cRef(2, 0), 52, 0, 1300000); },
             EM},
            {B::INPUTS, V1 | V143, false,
             [&](const S& s)
             {
                 return m_pcInputPolarityButton[s.ulIndex] = pcImageButton(
                            s.cRef(0, 2), 52, 15, IMG_POLARITY_OFF, IMG_POLARITY_ON, 0xFFD0D000, 0x40);
             },
             EM},
            {B::INPUTS, V1, true,
             [&](const S& s)
             {
                 // The third argument of cRef picks the reading within the channel; the compressor
                 // uses 1, where the limiter meters further down use 0 and 1 for their two bands.
                 return m_pcCompGRMeter[s.ulIndex] =
                            new CGRMeterControl(this, cRZ8StripSize(12, 30), s.cRef(10, 0, 1), 0, 2000);
             },
             C},
            {B::INPUTS, V1, true,
             [&](const S& s)
             {
                 // The graph is bound to the threshold parameter and takes its limits as maximum,
                 // then minimum. They must match those of the threshold text that follows, or one
                 // of them could show a value the other cannot reach.
                 return m_pcCompGraph[s.ulIndex] =
                            new CCompGraphControl(this, cRZ8StripSize(60, 52), s.cRef(5, 0), 0x1, lMaxGain,
                                                  -3000, 0xFFCCCCCC, 0xFF006D85);
             },
             C},
            {B::INPUTS, V1, false,
             [&](const S& s)
             { return m_pcCompThresholdText[s.ulIndex] = pcText(s.cRef(5, 0), 60, -3000, lMaxGain); },
             E},
            {B::INPUTS, V1, false,
             [&](const S& s)
             { return m_pcCompAttackText[s.ulIndex] = pcText(s.cRef(5, 2), 60, 100, 100000); },
             C},
            {B::INPUTS, V1, false,
             [&](const S& s)
             { return m_pcCompReleaseText[s.ulIndex] = pcText(s.cRef(5, 3), 60, 200, 720000); },
             C},
            {B::INPUTS, V1, false,
             [&](const S& s) { return m_pcCompRatioText[s.ulIndex] = pcText(s.cRef(5, 1), 60, 1, 16); }, C},
            {B::INPUTS, V1, false,
             [&](const S& s)
             { return m_pcCompKneeText[s.ulIndex] = pcText(s.cRef(5, 4), 60, 0, 1200, 0x14A3101); },
             C},
            // The output's strip, the indicators of what its module and system groups impose, and
            // its limiter: band 2 alone in single-band mode, band 1 and the crossover in dual-band.
            {B::OUTPUTS, V2, false,
             [&](const S& s)
             { return m_pcOutputGainText[s.ulIndex] = pcText(s.cRef(0, 0), 52, -3000, 1500); },
             E},
            {B::OUTPUTS, V2, false,
             [&](const S& s)
             {
                 // Outputs have a single fader, on the output view alone, so there is no mixer
                 // counterpart to keep in step with it.
                 return m_pcOutputFader[s.ulIndex] =
                            new CFaderControl(this, cRZ8StripSize(24, 200), pcImage(IMG_FADER_RED),
                                              s.cRef(0, 0), 0, 1500, -3000);
             },
             E},
            {B::OUTPUTS, V2, false,
             [&](const S& s) {
                 // This shows method 7, a separate value from the gain of method 0 that the fader
                 // and the gain text set, which is why it has its own range and style.
                 return m_pcOutputTotalGainText[s.ulIndex] =
                            pcText(s.cRef(0, 7), 52, -66000, 33000, 0x481104);
             },
             E},
            {B::OUTPUTS, V2 | V143, true,
             [&](const S& s)
             {
                 // The one output row that also belongs to the mixer view; the other output rows
                 // appear on the output view only.
                 return m_pcOutputMeter[s.ulIndex] =
                            new CMeterControl(this, cRZ8StripSize(12, 200), s.cRef(7, 0), 0, 6000);
             },
             EM},
            {B::OUTPUTS, V2, false,
             [&](const S& s)
             {
                 return m_pcOutputMuteButton[s.ulIndex] =
                            pcImageButton(s.cRef(0, 1), 52, 15, IMG_MUTE_OFF, IMG_MUTE_ON, 0xFF800000, 0x40);
             },
             E},
            {B::OUTPUTS, V2, false,
             [&](const S& s)
             { return m_pcOutputDelayText[s.ulIndex] = pcText(s.cRef(2, 0), 52, 0, 1300000); },
             E},
            {B::OUTPUTS, V2, false,
             [&](const S& s)
             {
                 return m_pcOutputPolarityButton[s.ulIndex] = pcImageButton(
                            s.cRef(0, 2), 52, 15, IMG_POLARITY_OFF, IMG_POLARITY_ON, 0xFFD0D000, 0x40);
             },
             E},
            {B::OUTPUTS, V2, true,
             [&](const S& s)
             {
                 // The first index is the band counted from 0, and it equals the last argument of
                 // cRef: band 1 is entry 0. Its group is D, so it can be hidden with the rest of
                 // band 1.
                 return m_pcLimiterGRMeter[0][s.ulIndex] =
                            new CGRMeterControl(this, cRZ8StripSize(12, 30), s.cRef(8, 0, 0), 0, 1000);
             },
             D},
            {B::OUTPUTS, V2, true,
             [&](const S& s)
             {
                 // Band 2 is in E instead of D because it is the band that works in both modes.
                 // The same split holds for all the limiter rows below.
                 return m_pcLimiterGRMeter[1][s.ulIndex] =
                            new CGRMeterControl(this, cRZ8StripSize(12, 30), s.cRef(8, 0, 1), 0, 1000);
             },
             E},
            {B::OUTPUTS, V2, false,
             [&](const S& s) {
                 // The group and module states are separate parameters with separate icons, so the
                 // user can tell which of the two mutes the output. For both mute and polarity the
                 // group's method number is one above the module's: 137 and 136, then 139 and 138.
                 return m_pcGroupMuteIndicator[s.ulIndex] =
                            pcIndicator(s, 137, IMG_MUTE_ICON_OFF, IMG_MUTE_ICON_ON);
             },
             E},
            {B::OUTPUTS, V2, false,
             [&](const S& s) {
                 return m_pcModuleMuteIndicator[s.ulIndex] =
                            pcIndicator(s, 136, IMG_MUTE_ICON_OFF, IMG_MUTE_ICON_ON);
             },
             E},
            {B::OUTPUTS, V2, false,
             [&](const S& s) {
                 // Differs from the mute pair in method number and images only; position, size and
                 // colour come from the same helper.
                 return m_pcGroupPolarityIndicator[s.ulIndex] =
                            pcIndicator(s, 139, IMG_POL_ICON_OFF, IMG_POL_ICON_ON);
             },
             E},
            {B::OUTPUTS, V2, false,
             [&](const S& s) {
                 return m_pcModulePolarityIndicator[s.ulIndex] =
                            pcIndicator(s, 138, IMG_POL_ICON_OFF, IMG_POL_ICON_ON);
             },
             E},
            {B::OUTPUTS, V2, false,
             [&](const S& s)
             { return m_pcLimiterCrossoverText[s.ulIndex] = pcText(s.cRef(16, 0), 52, 2000, 2000000); },
             D},
            {B::OUTPUTS, V2, false,
             [&](const S& s) {
                 // Shares its upper limit with the compressor's threshold, so a change to lMaxGain
                 // moves the limiter thresholds of both bands as well.
                 return m_pcLimiterBand1ThresholdText[s.ulIndex] = pcText(s.cRef(16, 1), 52, -3000, lMaxGain);
             },
             D},
            {B::OUTPUTS, V2, false,
             [&](const S& s)
             { return m_pcLimiterBand1AttackText[s.ulIndex] = pcText(s.cRef(16, 2), 52, 100, 100000); },
             D},
            {B::OUTPUTS, V2, false,
             [&](const S& s)
             { return m_pcLimiterBand1ReleaseText[s.ulIndex] = pcText(s.cRef(16, 3), 52, 2, 32); },
             D},
            {B::OUTPUTS, V2, false,
             [&](const S& s) {
                 // Band 2 repeats band 1's threshold, attack and release three method numbers
                 // higher: 1, 2 and 3 become 4, 5 and 6. The clip threshold and release are two
                 // apart instead, 7 and 8 becoming 9 and 10. The limits of matching rows are the
                 // same in both bands.
                 return m_pcLimiterBand2ThresholdText[s.ulIndex] = pcText(s.cRef(16, 4), 52, -3000, lMaxGain);
             },
             E},
            {B::OUTPUTS, V2, false,
             [&](const S& s)
             { return m_pcLimiterBand2AttackText[s.ulIndex] = pcText(s.cRef(16, 5), 52, 100, 100000); },
             E},
            {B::OUTPUTS, V2, false,
             [&](const S& s)
             { return m_pcLimiterBand2ReleaseText[s.ulIndex] = pcText(s.cRef(16, 6), 52, 2, 32); },
             E},
            {B::OUTPUTS, V2, false,
             [&](const S& s)
             { return m_pcLimiterBand1ClipThresholdText[s.ulIndex] = pcText(s.cRef(16, 7), 52, 200, 1200); },
             D},
            {B::OUTPUTS, V2, false,
             [&](const S& s)
             { return m_pcLimiterBand1ClipReleaseText[s.ulIndex] = pcText(s.cRef(16, 8), 52, 2, 32); },
             D},
            {B::OUTPUTS, V2, false,
             [&](const S& s)
             { return m_pcLimiterBand2ClipThresholdText[s.ulIndex] = pcText(s.cRef(16, 9), 52, 200, 1200); },
             E},
            {B::OUTPUTS, V2, false,
             [&](const S& s)
             { return m_pcLimiterBand2ClipReleaseText[s.ulIndex] = pcText(s.cRef(16, 10), 52, 2, 32); },
             E},
            {B::OUTPUTS, V2, false,
             [&](const S& s)
             {
                 // One button per output, not per band, so it is in E and stays available
                 // whichever mode is chosen.
                 return m_pcLimiterAutoButton[s.ulIndex] =
                            pcImageButton(s.cRef(16, 11), 52, 15, IMG_AUTO_OFF, IMG_AUTO_ON, 0, 0x40);
             },
             E},
            {B::OUTPUTS, V2, false,
             [&](const S& s)
             {
                 // The mode drop-down has to be in E: were it in D, choosing single-band would
                 // hide the very control needed to go back to dual-band.
                 auto* pcMode = new CComboBoxControl(this, cRZ8StripSize(80, 15), s.cRef(16, 12),
                                                     ulGetAccentColour(), 0x8);
                 // The second argument is the parameter value each entry stands for, so the
                 // entries can be reordered or renamed, but the values 0 and 1 must stay with
                 // their modes.
                 pcMode->vAddItem(CXPString("Single-Band"), 0);
                 pcMode->vAddItem(CXPString("Dual-Band"), 1);
                 // The list is complete before the pointer is stored and returned, so neither the
                 // panel nor the builder receives a drop-down without its entries.
                 return m_pcLimiterModeCombo[s.ulIndex] = pcMode;
             },
             E},
        },
        &m_cStripGroups);
}

// Stands apart from the table because these boxes take part in none of the strip groups: their
// view mask alone ties them to the input view.
void CRZ8ControlPanel::vBuildSystemViewCheckBoxes()
{
    const int32_t d = m_pcDevice->m_ulDeviceId;
    // Creates a box for each possible input regardless of the device's count, matching the strips,
    // so the array has no gaps.
    for (int32_t c = 0; c < int32_t(MAX_INPUTS); ++c)
    {
        auto* pc = pcAddControl(new CCheckBoxControl(this, CXPString(""), ParamRef{d, -1, c, 74, 0, 0},
                                                     cRZ8StripSize(15, 15), 0x440000),
                                ulViewMask({1}));
        // Text sizes are kept in hundredths: the panel's drawing divides m_iSize by 100, so 800
        // means size 8. It is set directly and does not pass through iScale, unlike the box's own
        // size.
        pc->m_cTextStyle.m_iSize = 800;
        // The array is indexed by the input number from 0, which for inputs is also the channel
        // number.
        m_pcShowInSystemViewCheckBox[size_t(c)] = pc;
    }
}
