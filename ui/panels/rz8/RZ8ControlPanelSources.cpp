/*
 * Creates, fills, places and shows the drop-downs, knobs and value boxes through which a channel's
 * sources are picked and mixed. The build methods store each control in arrays indexed by row and
 * slot, and the fill, layout and visibility methods find it there again, skipping null entries, so
 * building has to come first. Kind numbers tie the parts together: the value of a kind drop-down's
 * item is the same number that selects a case in vFillSourceCombo and in ulGetDependentCount. When
 * a kind changes, bGetDependentSelection names the source parameter that belongs to it and
 * ulGetDependentCount says how many sources the new kind offers.
 */
#include "ui/panels/rz8/RZ8ControlPanel.h"

// The source selectors: each channel mixes up to four sources, each chosen by a kind drop-down
// (object 17 method 1), a source drop-down (object 17 method 0) and mixed at a gain (object 1 with
// the slot in ulExData2) shown by a knob and a box. The input rows stand on the input view, the
// output rows on the output view (their knobs and boxes on the mixer view too). The source
// drop-downs are refilled by the device whenever a kind or the names change (vFillSourceCombo).

#include "core/Core.h"
#include "devices/rz8/RZ8Device.h"
#include "graphics/DrawPrimitives.h"
#include "ui/toolkit/ComboBoxControl.h"
#include "ui/toolkit/KnobControl.h"
#include "ui/toolkit/TextControl.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
// Gives a size only: the rectangle stands at the origin until vLayoutSourceRows moves the control
// to its row.
CXPRect cRZ8SourceSize(int32_t w, int32_t h)
{
    return CXPRect{0, 0, iScale(w), iScale(h)};
}

// These tell vFillSourceCombo which array a row number indexes; a list number other than these two
// fills nothing. They are private to this file, so the device asking for a refill has to pass the
// same numbers.
constexpr int32_t RZ8_SOURCE_LIST_INPUTS = 5;
constexpr int32_t RZ8_SOURCE_LIST_OUTPUTS = 6;

// Drops the fraction towards zero, so 22.9 becomes 22. Layout steps that must line up have to
// truncate at the same point of the sum.
int32_t nRZ8SourceTrunc(float f)
{
    return static_cast<int32_t>(f);
}

// Accepts null, so the layout can run over slots whose controls were not created.
void vRZ8SourcePlace(CBaseControl* pc, int32_t l, int32_t t, int32_t r, int32_t b)
{
    if (pc)
        pc->vSetRect(CBaseControl::cNormalised(CXPRect{l, t, r, b}));
}
} // namespace

// Builds the rows for all MAX_INPUTS channels, whatever the device's own count; vLayoutSourceRows
// later places just those the panel counts as present.
void CRZ8ControlPanel::vBuildInputSources()
{
    const int32_t d = m_pcDevice->m_ulDeviceId;
    const uint32_t ulAccent = ulGetAccentColour();
    const uint64_t V1 = ulViewMask({1});
    for (uint32_t c = 0; c < MAX_INPUTS; ++c)
        for (uint32_t k = 0; k < BUILT_SOURCE_SLOTS; ++k)
        {
            const int32_t ch = int32_t(c), sk = int32_t(k);
            auto* pcKind = new CComboBoxControl(this, cRZ8SourceSize(100, 15), ParamRef{d, ch, 17, 1, sk, 0},
                                                ulAccent, 0x4);
            for (const auto& [pch, lValue] :
                 {std::pair{"Unused Source", 0}, std::pair{"Analogue in.", 1}, std::pair{"AES in.", 2},
                  std::pair{"Dante in.", 3}, std::pair{"Failover", 4}})
                pcKind->vAddItem(CXPString(pch), lValue);
            // The items go in before the control is handed over, and their values are the kind
            // numbers that the fill and count methods switch on.
            m_pcInputSourceTypeCombo[c][k] = pcAddControl(pcKind, V1);
            // Refreshed with the meters, so that a source that comes or goes shows at once.
            m_pcInputSourceCombo[c][k] =
                pcAddControl(new CComboBoxControl(this, cRZ8SourceSize(100, 15),
                                                  ParamRef{d, ch, 17, 0, sk, 0}, ulAccent, 0x4),
                             V1, true);
            // The drop-down must already be in its array, since the fill looks it up there and
            // gives up on null. The first slot starts with the analogue inputs (kind 1), the
            // others with the single "Unavailable" entry (kind 0).
            vFillSourceCombo(RZ8_SOURCE_LIST_INPUTS, c, k, k == 0 ? 1 : 0);
            // The knob and the value box below are bound to the same gain parameter and share the
            // range -4500 to 0, so a change to the range has to be made in both.
            auto* pcKnob = pcAddControl(new CKnobControl(this, cRZ8SourceSize(30, 30), nullptr,
                                                         ParamRef{d, ch, 1, 0, d, sk}, 0, -4500, 0),
                                        V1);
            pcKnob->m_iArcWidth = 6;
            m_pcInputSourceGainKnob[c][k] = pcKnob;
            m_pcInputSourceGainText[c][k] =
                pcAddControl(new CTextControl(this, cRZ8SourceSize(52, 15), ParamRef{d, ch, 1, 0, d, sk},
                                              -4500, 0, nullptr, 0x4A3101),
                             V1);
        }
}

// Builds the slots of one output, so the caller loops over the outputs. A number past the last
// output is refused before it can index the control arrays.
void CRZ8ControlPanel::vBuildOutputSources(uint32_t ulOutput)
{
    if (ulOutput >= MAX_OUTPUTS)
        return;
    const int32_t d = m_pcDevice->m_ulDeviceId;
    // Outputs follow the inputs in the device's channel numbering, while the control arrays count
    // outputs from 0: with eight inputs, output 2 is channel 10 but row 2.
    const int32_t ch = int32_t(ulOutput + MAX_INPUTS);
    const uint32_t ulAccent = ulGetAccentColour();
    const uint64_t V2 = ulViewMask({2}), V143 = ulViewMask({143});
    const bool bInputs = m_pcDevice->ulGetNumInputs() > 0;
    const bool bUGF35 = m_pcDevice->bIsUGF35();
    for (uint32_t k = 0; k < BUILT_SOURCE_SLOTS; ++k)
    {
        const int32_t sk = int32_t(k);
        auto* pcKind =
            new CComboBoxControl(this, cRZ8SourceSize(100, 15), ParamRef{d, ch, 17, 1, sk, 0}, ulAccent, 0x4);
        for (const auto& [pch, lValue] :
             {std::pair{"Unused Source", 0}, std::pair{"Analogue in.", 1}, std::pair{"AES in.", 2},
              std::pair{"Dante in.", 3}, std::pair{"Failover", 4}})
            pcKind->vAddItem(CXPString(pch), lValue);
        // Input processing channels are a source only where the model has them.
        if (bInputs)
            pcKind->vAddItem(CXPString("Input Proc."), 5);
        m_pcOutputSourceTypeCombo[ulOutput][k] = pcAddControl(pcKind, V2);
        m_pcOutputSourceCombo[ulOutput][k] = pcAddControl(
            new CComboBoxControl(this, cRZ8SourceSize(100, 15), ParamRef{d, ch, 17, 0, sk, 0}, ulAccent, 0x4),
            V2);
        // On other models the first slot starts with the input processing channels (kind 5) if the
        // device has inputs, or with the analogue inputs (kind 1) if not, and the later slots
        // start as unavailable. On this model without inputs no fill is requested, so the list
        // stays empty here.
        if (bUGF35)
        {
            // The mixer model feeds every slot from the input processing channels.
            if (bInputs)
                vFillSourceCombo(RZ8_SOURCE_LIST_OUTPUTS, ulOutput, k, 5);
        }
        else
            vFillSourceCombo(RZ8_SOURCE_LIST_OUTPUTS, ulOutput, k, k != 0 ? 0 : bInputs ? 5 : 1);
        // Unlike the drop-downs, which belong to the output view alone, the gain controls carry
        // both view bits, so the same objects serve the mixer view.
        auto* pcKnob = pcAddControl(new CKnobControl(this, cRZ8SourceSize(30, 30), nullptr,
                                                     ParamRef{d, ch, 1, 0, d, sk}, 0, -4500, 0),
                                    V2 | V143);
        pcKnob->m_iArcWidth = 6;
        m_pcOutputSourceGainKnob[ulOutput][k] = pcKnob;
        m_pcOutputSourceGainText[ulOutput][k] =
            pcAddControl(new CTextControl(this, cRZ8SourceSize(52, 15), ParamRef{d, ch, 1, 0, d, sk}, -4500,
                                          0, nullptr, 0x4A3101),
                         V2 | V143);
    }
}

// Rebuilds one source drop-down for the given kind. It changes the list of choices only and leaves
// the selected parameter alone; a selection past the new list's end is handled through the
// dependent-selection methods below.
void CRZ8ControlPanel::vFillSourceCombo(int32_t nList, uint32_t ulRow, uint32_t ulColumn, uint32_t ulKind)
{
    // The arguments are captured by value because the work may run after the caller has returned.
    // The combo pointer is looked up inside, so it is the one current when the work runs.
    vCallOnMainThread(
        [this, nList, ulRow, ulColumn, ulKind]()
        {
            // The same row limit applies to inputs and outputs, and ulRow counts from 0 within its
            // own list rather than being a channel number.
            if (ulRow >= MAX_INPUTS || ulColumn >= SOURCE_SLOTS)
                return;
            CComboBoxControl* pc = nList == RZ8_SOURCE_LIST_INPUTS    ? m_pcInputSourceCombo[ulRow][ulColumn]
                                   : nList == RZ8_SOURCE_LIST_OUTPUTS ? m_pcOutputSourceCombo[ulRow][ulColumn]
                                                                      : nullptr;
            if (!pc)
                return;
            CRZ8Device& dev = *m_pcDevice;
            // Clearing comes before the switch, so a kind without a case leaves an empty list
            // rather than the previous kind's sources.
            pc->vRemoveAllItems();
            // Labels count from 1 while item values count from 0: the item with value 0 reads
            // "Channel 1".
            auto strNumbered = [](uint32_t i)
            { return CXPString(("Channel " + std::to_string(i + 1)).c_str()); };
            // The counts are read on every round: a reply may change them meanwhile.
            switch (ulKind)
            {
            case 0:
                pc->vAddItem(CXPString("Unavailable"), 0);
                break;
            case 1:
                for (uint32_t i = 0; i < dev.ulGetNumAnalogueInputs(); ++i)
                    pc->vAddItem(dev.strGetChannelOrIOName(i, 1), int32_t(i));
                break;
            case 2:
                // The input names run through the analogue inputs first and then the AES inputs,
                // but the item value restarts at 0 for each kind. With 8 analogue inputs, the
                // first AES input takes name 8 and value 0.
                for (uint32_t i = 0; i < dev.ulGetNumAESInputs(); ++i)
                    pc->vAddItem(dev.strGetChannelOrIOName(dev.ulGetNumAnalogueInputs() + i, 1), int32_t(i));
                break;
            case 3:
                for (uint32_t i = 0; i < dev.ulGetNumDanteInputs(); ++i)
                {
                    // A network input without a name still gets an entry, labelled by its number,
                    // so the list positions keep matching the values.
                    const CXPString strName = dev.strGetNetworkInputName(i);
                    pc->vAddItem(strName.bIsEmpty() ? strNumbered(i) : strName, int32_t(i));
                }
                break;
            case 4:
                for (uint32_t i = 0; i < dev.ulGetNumFailoverSources(); ++i)
                    pc->vAddItem(strNumbered(i), int32_t(i));
                break;
            case 5:
                for (uint32_t i = 0; i < MAX_INPUTS; ++i)
                    pc->vAddItem(dev.strGetChannelOrIOName(i, 0), int32_t(i));
                break;
            default:
                break;
            }
        });
}

// Places the rows from the panel's size. R is taken to start at the origin, since its right and
// bottom edges serve as width and height.
void CRZ8ControlPanel::vLayoutSourceRows(const CXPRect& R)
{
    const float sx = float(R.right) / float(iScale(DESIGN_WIDTH));
    const float sy = float(R.bottom) / float(iScale(DESIGN_HEIGHT));
    // Heights and gaps that must keep their proportions use the smaller of the two scales. A zero
    // panel width over a zero design width gives NaN, in which case the vertical scale is used; if
    // sy is NaN instead, std::min returns sx.
    const float s = std::isnan(sx) ? sy : std::min(sx, sy);
    const int32_t r15 = nRZ8SourceTrunc(15 * s);
    const int32_t h52 = nRZ8SourceTrunc(52 * s);
    const int32_t Q = nRZ8SourceTrunc(180 * sy);
    // Q is the height of the block of rows, and the rows stand Q / 4 apart. At scale 1, Q is 180
    // and y0 is bottom + 22 - 9 - 180, or bottom - 167, so the slots' base lines lie at bottom -
    // 167, - 122, - 77 and - 32.
    const int32_t y0 = R.bottom + Q / 8 - 9 - Q;
    const int32_t l = nRZ8SourceTrunc(48 * sx);
    const int32_t r = l + nRZ8SourceTrunc(100 * sx);
    // Every channel's rows stand in the same place: a page shows one channel at a time.
    for (uint32_t i = 0; i < ulNumInputs(); ++i)
        for (uint32_t k = 0; k < BUILT_SOURCE_SLOTS; ++k)
        {
            const int32_t y = y0 + int32_t(k) * (Q / 4);
            const int32_t nTypeTop = nRZ8SourceTrunc(float(y) - 15 * s);
            const int32_t nSourceTop = nRZ8SourceTrunc(float(y) + 6 * s);
            const int32_t nSourceBottom = nRZ8SourceTrunc(float(y) + 6 * s + float(r15));
            vRZ8SourcePlace(m_pcInputSourceTypeCombo[i][k], l, nTypeTop, r, y);
            vRZ8SourcePlace(m_pcInputSourceCombo[i][k], l, nSourceTop, r, nSourceBottom);
            // The knob is a square whose side comes from the height of the two drop-downs. At
            // scale 1 they reach from y - 15 to y + 21, so the side is 21 - (-15 + 6) = 30.
            const int32_t nSide = nSourceBottom - (nTypeTop + nRZ8SourceTrunc(6 * sy));
            const int32_t kl = r + nRZ8SourceTrunc(24 * sx);
            const int32_t kt = nRZ8SourceTrunc(float(nTypeTop) + 3 * sy);
            if (CKnobControl* pcKnob = m_pcInputSourceGainKnob[i][k])
            {
                pcKnob->m_iArcWidth = nRZ8SourceTrunc(6 * s);
                vRZ8SourcePlace(pcKnob, kl, kt, kl + nSide, kt + nSide);
            }
            // The value box follows the knob's actual side. At scale 1 it starts at 172 + 30 + 18
            // = 220, the same column the outputs use.
            const int32_t tl = kl + nSide + nRZ8SourceTrunc(18 * sx);
            const int32_t tt = kt + nRZ8SourceTrunc(12 * s);
            vRZ8SourcePlace(m_pcInputSourceGainText[i][k], tl, tt, tl + h52, tt + r15);
        }
    // The output rows keep fixed columns for the knob and the value.
    const int32_t ro = nRZ8SourceTrunc(48 * sx + 100 * sx);
    // These columns depend on the width alone. In a panel of double width and normal height the
    // output value box starts at 440, while an input's starts at 344 + 30 + 36 = 410, because its
    // knob stays 30 wide.
    const int32_t ko = nRZ8SourceTrunc(172 * sx);
    const int32_t vo = nRZ8SourceTrunc(220 * sx);
    for (uint32_t o = 0; o < ulNumOutputs(); ++o)
        for (uint32_t k = 0; k < BUILT_SOURCE_SLOTS; ++k)
        {
            const int32_t y = y0 + int32_t(k) * (Q / 4);
            const int32_t nTypeTop = nRZ8SourceTrunc(float(y) - 15 * s);
            const int32_t nSourceBottom = nRZ8SourceTrunc(float(y) + 6 * s + 15 * s);
            vRZ8SourcePlace(m_pcOutputSourceTypeCombo[o][k], l, nTypeTop, ro, y);
            vRZ8SourcePlace(m_pcOutputSourceCombo[o][k], l, nRZ8SourceTrunc(float(y) + 6 * s), ro,
                            nSourceBottom);
            const int32_t nSide = nSourceBottom - (nTypeTop + nRZ8SourceTrunc(6 * sy));
            const int32_t kt = nRZ8SourceTrunc(float(nTypeTop) + 3 * sy);
            vRZ8SourcePlace(m_pcOutputSourceGainKnob[o][k], ko, kt, ko + nSide, kt + nSide);
            vRZ8SourcePlace(m_pcOutputSourceGainText[o][k], vo, kt + 12, nRZ8SourceTrunc(220 * sx + 52 * s),
                            nRZ8SourceTrunc(float(kt + 12) + 15 * s));
        }
}

// Shows the rows of the output being edited and hides those of every other output. It runs over
// SOURCE_SLOTS rather than the built slots, so entries may be null and are tested.
void CRZ8ControlPanel::vShowOutputSources(bool bShow)
{
    // The channel is read once, so that one pass cannot show rows of two different outputs if it
    // changes meanwhile.
    const int32_t c = m_nChannel.load();
    for (uint32_t o = 0; o < MAX_OUTPUTS; ++o)
        for (uint32_t k = 0; k < SOURCE_SLOTS; ++k)
        {
            // While an input is being edited no output matches, so all the rows are hidden even
            // when bShow is true.
            const bool bEdited = bShow && int32_t(o + MAX_INPUTS) == c;
            // The mixer model keeps the gains adjustable but offers no choice of kind or source
            // here.
            for (CBaseControl* pc : {static_cast<CBaseControl*>(m_pcOutputSourceTypeCombo[o][k]),
                                     static_cast<CBaseControl*>(m_pcOutputSourceCombo[o][k])})
                if (pc)
                    pc->vSetVisible(bEdited && !bIsMixerModel());
            for (CBaseControl* pc : {static_cast<CBaseControl*>(m_pcOutputSourceGainKnob[o][k]),
                                     static_cast<CBaseControl*>(m_pcOutputSourceGainText[o][k])})
                if (pc)
                    pc->vSetVisible(bEdited);
        }
}

// A kind drop-down's choice may leave its source drop-down past the sources of the new kind: the
// combo box sets the source back to the first, in the same undo step.
bool CRZ8ControlPanel::bGetDependentSelection(const ParamRef& cRef, ParamRef& cDependent)
{
    // Only the kind parameter of a device known to the core has a dependent source. Otherwise
    // cDependent is left untouched, so the caller must test the result before using it.
    if (cRef.ulObj != 17 || cRef.ulMthd != 1 || !m_pcCore || !m_pcCore->pcGetDevice(cRef.ulDeviceId))
        return false;
    // The slot travels in ulExData1 for both parameters: the kind {d, 3, 17, 1, 2, 0} leads to the
    // source {d, 3, 17, 0, 2, 0}.
    cDependent = ParamRef{cRef.ulDeviceId, cRef.ulChIdx, 17, 0, cRef.ulExData1, 0};
    return true;
}

// Asks the device named in the reference, not necessarily the panel's own. An unknown device or
// kind 0 gives 0, meaning there is no source to choose from.
uint32_t CRZ8ControlPanel::ulGetDependentCount(const ParamRef& cRef, uint32_t ulKind)
{
    CDevice* pcDevice = m_pcCore ? m_pcCore->pcGetDevice(cRef.ulDeviceId) : nullptr;
    if (!pcDevice)
        return 0;
    // The sources of a kind; none for a kind outside 1-6.
    switch (ulKind)
    {
    case 1:
        return pcDevice->ulGetNumAnalogueInputs();
    case 2:
        return pcDevice->ulGetNumAESInputs();
    case 3:
        return pcDevice->ulGetNumDanteInputs();
    case 4:
        return pcDevice->ulGetNumFailoverSources();
    case 5:
        return pcDevice->ulGetNumInputs();
    // The kind drop-downs built above do not offer this kind, and vFillSourceCombo has no case for
    // it.
    case 6:
        return pcDevice->ulGetNumOutputs();
    default:
        return 0;
    }
}
