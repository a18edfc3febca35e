/*
 * The controls are created once by vBuildSystemMeters, placed by vLayoutSystemMeters, and
 * afterwards only re-aimed or recoloured. They live in flat pointer arrays indexed by channel and
 * slot, so building, layout, showing and updating must use the same index formulas. Updates from
 * the device enter through methods that hand a closure to vCallOnMainThread; inside it a
 * bounds-checked lookup finds the control, an unchanged colour ends the work, and a visible
 * control gets a redraw message for its own rectangle. Layout places the meters first, because
 * boxes, labels, buttons and gain-reduction meters are positioned from the meters' finished
 * rectangles.
 */
#include "ui/panels/rz8/RZ8ControlPanel.h"

// The level overview of the System page: meters of every physical input and output with their
// name labels, the failover channels' meters with the boxes of their three sources (and the
// failover view's source meters), and per input and output channel a meter, four source boxes, a
// mute button and gain-reduction meters. The device re-aims the output meters at their routed
// sources and recolours the boxes; those updates come here, possibly on the comms thread, and are
// carried out on the main thread, redrawing only the controls they change.

#include "core/Core.h"
#include "devices/rz8/RZ8Device.h"
#include "foundation/PlatformServices.h"
#include "graphics/DrawPrimitives.h"
#include "ui/panels/rz8/RZ8FailoverMonitorView.h"
#include "ui/panels/rz8/RZ8OutputRoutingControl.h"
#include "ui/panels/rz8/RZ8SourceKindPalette.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/DEQGRMeterControl.h"
#include "ui/toolkit/GRMeterControl.h"
#include "ui/toolkit/MeterControl.h"
#include "ui/toolkit/TextControl.h"

#include <algorithm>
#include <cmath>

namespace
{
// Gives only a scaled size at the origin; the layout methods set the real position later.
CXPRect cRZ8MeterSize(int32_t w, int32_t h)
{
    return CXPRect{0, 0, iScale(w), iScale(h)};
}

// The base of a source kind's numbers in the device's meter space.
int32_t lRZ8MeterPointBase(uint32_t ulKind)
{
    // The bases match the points the build step gives its meters: kind 2 starts at 8 like the AES
    // inputs, kind 3 at 16 like the network inputs, kind 4 at 32 like the failover channels.
    // Source 2 of kind 3 is therefore point 18. Kind 1 falls to the default base 0, as does an
    // unknown kind, so a caller must sort out kind 0 (no source) itself.
    switch (ulKind)
    {
    case 2:
        return 8;
    case 3:
        return 16;
    case 4:
        return 32;
    case 5:
        return 40;
    case 6:
        return 48;
    case 7:
        return 56;
    case 8:
        return 64;
    default:
        return 0;
    }
}
} // namespace

// Creates each control and stores its pointer in the array slot that the layout and update methods
// will look up. Groups sized by the model are built only up to its counts, while failover and
// input channel controls are built for all MAX_INPUTS slots and hidden later by vShowSystemMeters.
void CRZ8ControlPanel::vBuildSystemMeters()
{
    CRZ8Device& dev = *m_pcDevice;
    const int32_t d = dev.m_ulDeviceId;
    const uint64_t V4 = ulViewMask({4});
    // Only the meters of the physical outputs take this wider mask; their labels and source boxes
    // belong to view 4 alone.
    const uint64_t V4And0 = ulViewMask({4, 0});

    const auto pcLabel = [&](int32_t lEntry)
    {
        auto* pc =
            pcAddControl(new CTextControl(this, cRZ8MeterSize(22, 80), ParamRef{d, -1, lEntry, 22, 1, 0}, 0,
                                          0, nullptr, 0x20040000),
                         V4);
        pc->m_nEditFormat = 15;
        return pc;
    };
    const auto pcMeter = [&](const ParamRef& r, uint32_t ulStyle, uint64_t ulViews) {
        return pcAddControl(new CMeterControl(this, cRZ8MeterSize(12, 200), r, ulStyle, 6000), ulViews, true);
    };
    // A 10 x 10 box drawn by its style: fill (0x20000) and border (0x10000).
    const auto pcBox = [&](const ParamRef& r, uint32_t ulStyle, uint32_t ulBorder)
    {
        auto* pc = pcAddControl(new CTextControl(this, cRZ8MeterSize(10, 10), r, 0, 0, nullptr, ulStyle), V4);
        // Keeps the style's own font name and colour and changes only the size, to 8.
        pc->m_cTextStyle.vSetFont(pc->m_cTextStyle.m_strFontName, pc->m_cTextStyle.m_cColour, 8.0f);
        pc->m_cBorderColour = CXPColour(ulBorder);
        return pc;
    };
    // Limits a count reported by the device to the size of the pointer array it indexes, so a
    // larger count cannot write past the end.
    const auto ulCount = [](uint32_t n, size_t ulMax) { return std::min<uint32_t>(n, uint32_t(ulMax)); };

    // Physical inputs; the counts are read anew before each pass.
    for (uint32_t a = 0; a < ulCount(dev.ulGetNumAnalogueInputs(), MAX_ANALOGUE_IO); ++a)
    {
        m_pcAnalogueInputLabel[a] = pcLabel(int32_t(a));
        m_pcAnalogueInputMeter[a] = pcMeter(ParamRef{d, int32_t(a), 7, 0, 1, 0}, 8, V4);
    }
    // The AES labels continue the entry numbers after the analogue ones: with 4 analogue inputs,
    // AES input 0 uses label entry 4. Its meter point does not move with that count, since AES
    // points start at 8 whatever the model has.
    const uint32_t nAI = ulCount(dev.ulGetNumAnalogueInputs(), MAX_ANALOGUE_IO);
    for (uint32_t b = 0; b < ulCount(dev.ulGetNumAESInputs(), MAX_AES_IO); ++b)
    {
        m_pcAESInputLabel[b] = pcLabel(int32_t(nAI + b));
        m_pcAESInputMeter[b] = pcMeter(ParamRef{d, int32_t(8 + b), 7, 0, 1, 0}, 8, V4);
    }
    for (uint32_t n = 0; n < ulCount(dev.ulGetNumDanteInputs(), MAX_NETWORK_IO); ++n)
        m_pcNetworkInputMeter[n] = pcMeter(ParamRef{d, int32_t(16 + n), 7, 0, 1, 0}, 8, V4);
    // Built on a placeholder that shows nothing, then aimed at their sources.
    for (uint32_t f = 0; f < ulCount(dev.ulGetNumFailoverSources(), MAX_FAILOVER); ++f)
        for (uint32_t s = 0; s < FAILOVER_PRIORITIES; ++s)
            m_pcFailoverSourceMeter[FAILOVER_PRIORITIES * f + s] =
                pcMeter(ParamRef{d, 0, 7, 2, 0, 0}, 8, ulViewMask({65}));
    // Has to come after the loop above, because it re-aims the meters through their stored
    // pointers and skips empty slots.
    vUpdateInputSourceMeters();

    static constexpr uint32_t s_aulSourceBorders[FAILOVER_PRIORITIES] = {0xFF9E2EF3, 0xFF14B65A, 0xFFF4F95D};
    // Runs over all slots rather than the model's failover count. The three boxes of channel p sit
    // at 3p, 3p + 1 and 3p + 2 when FAILOVER_PRIORITIES is 3, matching the three border colours.
    for (uint32_t p = 0; p < MAX_INPUTS; ++p)
    {
        m_pcInputProcMeter[p] = pcMeter(ParamRef{d, int32_t(32 + p), 7, 0, 1, 0}, 8, V4);
        for (uint32_t s = 0; s < FAILOVER_PRIORITIES; ++s)
        {
            // Style 0x4B0004 contains both the fill and the border bit, because
            // vUpdateFailoverIndicators shows the active source by filling its box. The channel
            // boxes below use 0x490004, which has the border bit only.
            auto* pc = pcBox(ParamRef{d, -1, int32_t(p), 67, int32_t(s), 6}, 0x4B0004, s_aulSourceBorders[s]);
            pc->m_cBackgroundColour = CXPColour(0x00000000);
            m_pcInputSourceIndicator[FAILOVER_PRIORITIES * p + s] = pc;
        }
    }

    for (uint32_t c = 0; c < MAX_INPUTS; ++c)
    {
        const int32_t ch = int32_t(c);
        m_pcSystemInputMeter[c] = pcMeter(ParamRef{d, ch, 7, 0, 0, 0}, 8, V4);
        // Four boxes per input channel, stored at 4 * c + j. The output channels' boxes share this
        // array and start after all the inputs, at 4 * MAX_INPUTS.
        for (int32_t j = 0; j < 4; ++j)
            m_pcSystemChannelIndicator[4 * c + uint32_t(j)] =
                pcBox(ParamRef{d, ch, 17, 0, j, 6}, 0x490004, 0xFF000000);
        m_pcSystemInputMuteButton[c] = pcAddControl(
            new CButtonControl(this, cRZ8MeterSize(15, 15), ParamRef{d, ch, 0, 1, 0, 0},
                               pcImage(IMG_MUTE_ICON_OFF), pcImage(IMG_MUTE_ICON_ON), 0xFFFFFFFF, 0x1008),
            V4);
        m_pcSystemCompGRMeter[c] = pcAddControl(
            new CGRMeterControl(this, cRZ8MeterSize(12, 200), ParamRef{d, ch, 10, 0, 1, 0}, 2, 2000), V4,
            true);
        // Three meters per channel stored side by side, at 3 * c + b; the limiter meters further
        // down are grouped by b instead.
        for (int32_t b = 0; b < 3; ++b)
            m_pcSystemDEQGRMeter[3 * c + uint32_t(b)] = pcAddControl(
                new CDEQGRMeterControl(this, cRZ8MeterSize(12, 150), ParamRef{d, ch, 9, 0, b, 0}, 2, 1800),
                V4, true);
    }

    for (uint32_t o = 0; o < ulCount(dev.ulGetNumOutputs(), MAX_OUTPUTS); ++o)
    {
        // Output channels are numbered after every input slot, not after the inputs the model
        // really has, so output 0 is channel MAX_INPUTS on each model.
        const int32_t ch = int32_t(MAX_INPUTS + o);
        m_pcSystemOutputMeter[o] = pcMeter(ParamRef{d, ch, 7, 0, 0, 0}, 12, V4);
        for (int32_t j = 0; j < 4; ++j)
            m_pcSystemChannelIndicator[4 * MAX_INPUTS + 4 * o + uint32_t(j)] =
                pcBox(ParamRef{d, ch, 17, 0, j, 6}, 0x490004, 0xFF000000);
        // Stored with all first meters before all second ones: output o has its pair at o and
        // MAX_OUTPUTS + o. The layout relies on this order.
        for (int32_t b = 0; b < 2; ++b)
            m_pcSystemLimiterGRMeter[MAX_OUTPUTS * uint32_t(b) + o] = pcAddControl(
                new CGRMeterControl(this, cRZ8MeterSize(12, 30), ParamRef{d, ch, 8, 0, b, 0}, 2, 1000),
                ulViewMask({4, 143}), true);
        m_pcSystemOutputMuteButton[o] = pcAddControl(
            new CButtonControl(this, cRZ8MeterSize(52, 15), ParamRef{d, ch, 0, 1, 0, 0},
                               pcImage(IMG_MUTE_ICON_OFF), pcImage(IMG_MUTE_ICON_ON), 0xFF800000, 0x1008),
            V4);
    }

    // Physical outputs start on output channel x (meter point 48 + x), the default routing; the
    // second half of the network outputs starts with no source. Labels continue after the inputs'.
    int32_t lLabel = int32_t(nAI + ulCount(dev.ulGetNumAESInputs(), MAX_AES_IO));
    for (uint32_t a = 0; a < ulCount(dev.ulGetNumAnalogueOutputs(), MAX_ANALOGUE_IO); ++a)
    {
        // The counter runs on through the AES loop below, so the label entries follow the order
        // analogue inputs, AES inputs, analogue outputs, AES outputs.
        m_pcAnalogueOutputLabel[a] = pcLabel(lLabel++);
        m_pcAnalogueOutputMeter[a] = pcMeter(ParamRef{d, int32_t(48 + a), 7, 0, 1, 0}, 8, V4And0);
        m_pcAnalogueOutputSource[a] = pcBox(ParamRef{d, -1, 0, 57, int32_t(a), 6}, 0x490004, 0xFF0099BF);
    }
    for (uint32_t e = 0; e < ulCount(dev.ulGetNumAESOutputs(), MAX_AES_IO); ++e)
    {
        m_pcAESOutputLabel[e] = pcLabel(lLabel++);
        m_pcAESOutputMeter[e] = pcMeter(ParamRef{d, int32_t(48 + e), 7, 0, 1, 0}, 8, V4And0);
        m_pcAESOutputSource[e] = pcBox(ParamRef{d, -1, 0, 59, int32_t(e), 6}, 0x490004, 0xFF0099BF);
    }
    const uint32_t nDO = ulCount(dev.ulGetNumDanteOutputs(), MAX_NETWORK_IO);
    for (uint32_t n = 0; n < ulCount(dev.ulGetNumDanteOutputs(), MAX_NETWORK_IO); ++n)
    {
        // With 16 network outputs, numbers 0 to 7 start on points 48 to 55. Output 8 would land on
        // point 56, where the numbers of source kind 7 begin, so it and those after it get the
        // empty reference instead.
        const bool bRouted = n < nDO / 2;
        m_pcNetworkOutputMeter[n] =
            pcMeter(bRouted ? ParamRef{d, int32_t(48 + n), 7, 0, 1, 0} : ParamRef{d, int32_t(n), 7, 2, 0, 0},
                    8, V4And0);
        // The border has to agree with the meter's starting reference: the routed colour for the
        // first half, black for outputs without a source.
        m_pcNetworkOutputSource[n] =
            pcBox(ParamRef{d, -1, 0, 61, int32_t(n), 6}, 0x490004, bRouted ? 0xFF0099BF : 0xFF000000);
    }
}

// Asks the device for the current meter reference of each failover source and re-aims the meter.
// Count and references are read inside the closure, so they are those in force when it runs, not
// when it was requested.
void CRZ8ControlPanel::vUpdateInputSourceMeters()
{
    vCallOnMainThread(
        [this]()
        {
            const uint32_t n = std::min(m_pcDevice->ulGetNumFailoverSources(), MAX_FAILOVER);
            for (uint32_t f = 0; f < n; ++f)
                for (uint32_t s = 0; s < FAILOVER_PRIORITIES; ++s)
                    if (CMeterControl* pc = m_pcFailoverSourceMeter[FAILOVER_PRIORITIES * f + s])
                        pc->vSetParamRef(m_pcDevice->cGetFailoverSourceMeterRef(f, s));
        });
}

// Maps an indicator address to its box. An unknown type or an index out of range gives null, and
// so can a slot that was not built, so callers must test the result. The slot i counts only for
// types with several boxes per channel; for the three physical output types it is ignored.
CTextControl* CRZ8ControlPanel::pcGetIndicator(int32_t nType, uint32_t a, uint32_t i) const
{
    switch (nType)
    {
    case INDICATOR_ANALOGUE_OUTPUT:
        return a < MAX_ANALOGUE_IO ? m_pcAnalogueOutputSource[a] : nullptr;
    case INDICATOR_AES_OUTPUT:
        return a < MAX_AES_IO ? m_pcAESOutputSource[a] : nullptr;
    case INDICATOR_NETWORK_OUTPUT:
        return a < MAX_NETWORK_IO ? m_pcNetworkOutputSource[a] : nullptr;
    case INDICATOR_FAILOVER:
        return a < MAX_INPUTS && i < FAILOVER_PRIORITIES
                   ? m_pcInputSourceIndicator[FAILOVER_PRIORITIES * a + i]
                   : nullptr;
    case INDICATOR_INPUT_SOURCE:
        // Channel 2, slot 1 is element 4 * 2 + 1 = 9. Both indices are checked, since a slot of 4
        // would otherwise silently reach the first box of the next channel.
        return a < MAX_INPUTS && i < 4 ? m_pcSystemChannelIndicator[4 * a + i] : nullptr;
    case INDICATOR_OUTPUT_SOURCE:
        return a < MAX_OUTPUTS && i < 4 ? m_pcSystemChannelIndicator[4 * MAX_INPUTS + 4 * a + i] : nullptr;
    default:
        return nullptr;
    }
}

// Requests a redraw of one box only. The pointer must not be null; the callers here test it first.
// A hidden control needs no message, as it keeps its new colour for the next time it is drawn.
void CRZ8ControlPanel::vRedrawIndicator(CTextControl* pc)
{
    // The panel is cast to its base class before it becomes an integer, so the address is that of
    // the base part and can be turned back into a CBaseControlPanel pointer. The rectangle travels
    // as a heap copy, independent of later changes to the control's own rectangle.
    if (pc->bIsVisible())
        PostUIMessage(m_pcCore, UIMSG_REDRAW_PANEL_RECT,
                      reinterpret_cast<uintptr_t>(static_cast<CBaseControlPanel*>(this)),
                      reinterpret_cast<uintptr_t>(new CXPRect(pc->m_cRect)));
}

// Sets a box's border to the colour of a source kind. The arguments are captured by value, so the
// closure does not depend on the caller's variables when it runs.
void CRZ8ControlPanel::vSetIndicatorColour(int32_t nType, uint32_t a, uint32_t i, uint32_t ulEntry)
{
    vCallOnMainThread(
        [this, nType, a, i, ulEntry]()
        {
            CTextControl* pc = pcGetIndicator(nType, a, i);
            if (!pc)
                return;
            const CXPColour cColour(ulRZ8SourceKindColour(ulEntry));
            // Repeated reports of the same source stop here and cause no redraw.
            if (pc->m_cBorderColour.ulGetARGB() == cColour.ulGetARGB())
                return;
            pc->m_cBorderColour = cColour;
            vRedrawIndicator(pc);
        });
}

// Colours the text of one source box by its on/off state. It changes the control directly without
// switching threads, so it has to be called on the main thread; both callers here wrap it in
// vCallOnMainThread. Types other than the two channel source types are ignored.
void CRZ8ControlPanel::vSetSelectorTextState(int32_t nType, uint32_t a, uint32_t i, bool bState)
{
    if (nType != INDICATOR_INPUT_SOURCE && nType != INDICATOR_OUTPUT_SOURCE)
        return;
    CTextControl* pc = pcGetIndicator(nType, a, i);
    if (!pc)
        return;
    // Alpha and red full, green and blue (state - 1) as a byte: white text when off, red when on.
    const uint8_t ucGreenBlue = uint8_t(uint32_t(bState ? 1 : 0) - 1u);
    // Off: 0 - 1 wraps to 0xFFFFFFFF, its low byte is 0xFF and the colour becomes 0xFFFFFFFF. On:
    // 1 - 1 is 0 and the colour becomes 0xFFFF0000. The subtraction is unsigned, so the wrap is
    // well defined.
    const CXPColour cColour(0xFFFF0000u | (uint32_t(ucGreenBlue) << 8) | ucGreenBlue);
    if (pc->m_cTextColour.ulGetARGB() == cColour.ulGetARGB())
        return;
    pc->m_cTextColour = cColour;
    vRedrawIndicator(pc);
}

// The list number is passed on as an indicator type, so it must use the same INDICATOR values.
void CRZ8ControlPanel::vSetSourceSelectorState(int32_t nList, uint32_t ulRow, uint32_t ulColumn, bool bState)
{
    vCallOnMainThread([this, nList, ulRow, ulColumn, bState]()
                      { vSetSelectorTextState(nList, ulRow, ulColumn, bState); });
}

// Refreshes the text colours of all channel source boxes from the parameters held by the core,
// where vSetSourceSelectorState changes a single one.
void CRZ8ControlPanel::vUpdateSourceSelectStates()
{
    vCallOnMainThread(
        [this]()
        {
            if (!m_pcCore)
                return;
            const int32_t d = m_pcDevice->m_ulDeviceId;
            auto fnChannel = [&](int32_t nType, uint32_t a, int32_t lChannel)
            {
                // Any nonzero value counts as on. A slot number without a box is harmless, because
                // pcGetIndicator returns null for it.
                for (uint32_t k = 0; k < BUILT_SOURCE_SLOTS; ++k)
                    vSetSelectorTextState(
                        nType, a, k,
                        m_pcCore->cGetParameter(ParamRef{d, lChannel, 1, 1, d, int32_t(k)}).ulValue != 0);
            };
            for (uint32_t a = 0; a < MAX_INPUTS; ++a)
                fnChannel(INDICATOR_INPUT_SOURCE, a, int32_t(a));
            // The box index o counts outputs from 0, while the parameter is addressed by channel,
            // which for outputs starts at MAX_INPUTS.
            for (uint32_t o = 0; o < std::min(ulNumOutputs(), MAX_OUTPUTS); ++o)
                fnChannel(INDICATOR_OUTPUT_SOURCE, o, int32_t(MAX_INPUTS + o));
        });
}

// Points a physical output's meter at the source now routed to it. Types other than the three
// physical output types, indices out of range and empty slots leave everything as it was.
void CRZ8ControlPanel::vSetSourceIndicatorRef(int32_t nType, uint32_t o, uint32_t ulKind, uint32_t ulSource)
{
    vCallOnMainThread(
        [this, nType, o, ulKind, ulSource]()
        {
            CMeterControl* pc = nullptr;
            if (nType == INDICATOR_ANALOGUE_OUTPUT && o < MAX_ANALOGUE_IO)
                pc = m_pcAnalogueOutputMeter[o];
            else if (nType == INDICATOR_AES_OUTPUT && o < MAX_AES_IO)
                pc = m_pcAESOutputMeter[o];
            else if (nType == INDICATOR_NETWORK_OUTPUT && o < MAX_NETWORK_IO)
                pc = m_pcNetworkOutputMeter[o];
            if (!pc)
                return;
            const int32_t d = m_pcDevice->m_ulDeviceId;
            // A source number past any meter point shows nothing rather than another point's level.
            const bool bNone = ulKind == 0 || ulSource > 96;
            // Source 3 of kind 2 becomes point 8 + 3 = 11, the same point that the meter of AES
            // input 3 reads. Without a source, the meter gets the same empty reference that
            // unrouted network outputs are built with.
            pc->vSetParamRef(bNone ? ParamRef{d, 0, 7, 2, 0, 0}
                                   : ParamRef{d, lRZ8MeterPointBase(ulKind) + int32_t(ulSource), 7, 0, 1, 0});
            if (pc->bIsVisible())
                PostUIMessage(m_pcCore, UIMSG_REDRAW_PANEL_RECT,
                              reinterpret_cast<uintptr_t>(static_cast<CBaseControlPanel*>(this)),
                              reinterpret_cast<uintptr_t>(new CXPRect(pc->m_cRect)));
        });
}

void CRZ8ControlPanel::vSetSourceIndicatorColour(int32_t nIndicator, uint32_t ulIndex, uint32_t ulSelector,
                                                 uint32_t ulKind)
{
    vSetIndicatorColour(nIndicator, ulIndex, ulSelector, ulKind);
}

// Changes only what the meter reads; the colour of the source box is set separately through
// vSetSourceIndicatorColour.
void CRZ8ControlPanel::vSetRoutingSource(int32_t nGroup, uint32_t ulOutput, uint32_t ulKind,
                                         uint32_t ulSource)
{
    vSetSourceIndicatorRef(nGroup, ulOutput, ulKind, ulSource);
}

// Refreshes the fill and text colour of the failover source boxes from channel nFirst to the last
// one, not just for that channel. A negative nFirst means all channels, and one at or beyond the
// count does nothing.
void CRZ8ControlPanel::vUpdateFailoverIndicators(int32_t nFirst)
{
    vCallOnMainThread(
        [this, nFirst]()
        {
            CRZ8Device& d = *m_pcDevice;
            const uint32_t n = std::min(d.ulGetNumFailoverSources(), MAX_INPUTS);
            const CXPColour cState(ulGetAccentColour());
            for (uint32_t a = uint32_t(std::max(nFirst, 0)); a < n; ++a)
                for (uint32_t i = 0; i < FAILOVER_PRIORITIES; ++i)
                {
                    CTextControl* pc = m_pcInputSourceIndicator[FAILOVER_PRIORITIES * a + i];
                    if (!pc)
                        continue;
                    const uint32_t k = d.ulGetFailoverSourceType(int32_t(a), int32_t(i));
                    CXPColour cFill(0x00000000), cText(0xFFFFFFFF);
                    // The active source is tested first, so it stays highlighted, white with
                    // accent-coloured text, even if its input is reported unavailable. An
                    // unavailable AES or network source that is not active gets fully transparent
                    // text. Anything else, including a slot of type 0, keeps white text on no
                    // fill.
                    if (d.m_ucActiveFailoverSource[a] == i && k != 0)
                        cFill = CXPColour(0xFFFFFFFF), cText = cState;
                    // The availability the unit last reported for the AES or network input.
                    else if ((k == 2 || k == 3) &&
                             d.ulGetIOEnabled(k, d.ulGetFailoverSource(int32_t(a), int32_t(i))) != 1)
                        cText = CXPColour(0x00000000);
                    // Both colours must be unchanged to skip the redraw, since a source can lose
                    // its availability while its fill stays the same.
                    if (pc->m_cBackgroundColour.ulGetARGB() == cFill.ulGetARGB() &&
                        pc->m_cTextColour.ulGetARGB() == cText.ulGetARGB())
                        continue;
                    pc->m_cBackgroundColour = cFill;
                    pc->m_cTextColour = cText;
                    if (pc->bIsVisible())
                        PostUIMessage(m_pcCore, UIMSG_REDRAW_PANEL_RECT,
                                      reinterpret_cast<uintptr_t>(static_cast<CBaseControlPanel*>(this)),
                                      reinterpret_cast<uintptr_t>(new CXPRect(pc->m_cRect)));
                }
        });
}

// Places the three source meters of each failover channel over the monitor control. It reads the
// monitor's rectangle, so the monitor must already have its place. Zero channels end the method
// before the division by n.
void CRZ8ControlPanel::vLayoutFailoverSourceMeters(const CXPRect& R)
{
    const uint32_t n = ulNumFailoverChannels();
    if (n == 0 || !m_pcFailoverMonitor)
        return;
    const float sx = float(R.right) / float(iScale(DESIGN_WIDTH));
    const float sy = float(R.bottom) / float(iScale(DESIGN_HEIGHT));
    // std::min returns its first argument when the comparison is false, so a NaN in sx would pass
    // straight through; a NaN in sy already yields sx. That is why only sx is tested.
    const float s = std::isnan(sx) ? sy : std::min(sx, sy);
    const CXPRect m = CBaseControl::cNormalised(m_pcFailoverMonitor->m_cRect);
    // Beside the source boxes the monitor draws in each channel's column.
    const int32_t q = int32_t(uint32_t(m.right - m.left) / n);
    // With a monitor 318 high, third is 100 and the rows' reference lines lie 114, 214 and 314
    // below its top. At scale 1 the first meter then spans 81 to 109, and horizontally it runs
    // from 20 to 10 left of its column's right edge.
    const int32_t third = (m.bottom - m.top - 18) / 3;
    for (uint32_t k = 0; k < n; ++k)
        for (uint32_t j = 0; j < FAILOVER_PRIORITIES; ++j)
            if (CMeterControl* pc = m_pcFailoverSourceMeter[FAILOVER_PRIORITIES * k + j])
            {
                const float x = float(m.left + q * int32_t(k + 1));
                const float y = float(m.top + 14 + int32_t(j + 1) * third);
                pc->vSetRect(CBaseControl::cNormalised(CXPRect{int32_t(x - 20 * sx), int32_t(y - 33 * s),
                                                               int32_t(x - 10 * sx), int32_t(y - 5 * s)}));
            }
}

// ---------------------------------------------------------------- the System page's meter grid

namespace
{
// The cast drops the fraction towards zero, so 2.7 becomes 2 and -2.7 becomes -2.
int32_t nRZ8GridTrunc(float f)
{
    return static_cast<int32_t>(f);
}

// Accepts null, so the layout can walk over slots without a control.
void vRZ8GridPlace(CBaseControl* pc, int32_t l, int32_t t, int32_t r, int32_t b)
{
    if (pc)
        pc->vSetRect(CBaseControl::cNormalised(CXPRect{l, t, r, b}));
}
} // namespace

// Places the whole grid. Each group is laid out meters first; their rectangles are then read back
// to attach what belongs to them, so the order inside a group matters. Each column keeps its own
// row counter, which lets absent groups close up instead of leaving a blank row.
void CRZ8ControlPanel::vLayoutSystemMeters(const CXPRect& R)
{
    CRZ8Device& dev = *m_pcDevice;
    const auto T = nRZ8GridTrunc;
    const int32_t W = R.right - R.left;
    const float sx = float(R.right) / float(iScale(DESIGN_WIDTH));
    const float sy = float(R.bottom) / float(iScale(DESIGN_HEIGHT));
    const float s = std::isnan(sx) ? sy : std::min(sx, sy);
    // A panel not yet given a size keeps the sizes its meters were built with.
    if (W <= 0 || R.bottom - R.top <= 0)
        return;

    // Three columns (inputs, processing, outputs) of five rows; a meter takes its row less 40 units.
    const uint32_t third = uint32_t(W) / 3u;
    const int32_t m = T(10 * sx);
    // For a panel 1200 wide at scale 1, third is 400, the margin m is 10 and cw is 380. The
    // columns then start at 10, 410 and 810.
    const int32_t cw = int32_t(third) - 2 * m;
    const int32_t x1 = m, x2 = m + W / 3, x3 = m + (2 * W) / 3;
    const int32_t gridTop = T(70 * s) + T(30 * sy);
    // At scale 1 a height of 776 gives rows of (776 - 6 - 70) / 5 = 140. The grid starts at 100,
    // so the first row's meters span 100 to 200 and the fifth row's end at 760.
    const int32_t rowH = int32_t(uint32_t(R.bottom - R.top - T(6 * sy) - T(70 * s)) / 5u);
    const int32_t nMeterGap = T(40 * sy);
    auto nRowTop = [&](int32_t r) { return gridTop + r * rowH; };
    auto vMeter = [&](CBaseControl* pc, int32_t r, int32_t l, int32_t rt)
    { vRZ8GridPlace(pc, l, nRowTop(r), rt, nRowTop(r + 1) - nMeterGap); };
    const int32_t c8 = int32_t(uint32_t(cw) / 8u);
    // A meter fills the right third of its cell, leaving the rest for label or boxes: with cw 380,
    // c8 is 47 and the meter runs from 31 to 47.
    const int32_t c8third = (2 * c8) / 3;
    const int32_t c4 = int32_t(uint32_t(cw) / 4u);
    // Returns 0 for an empty group instead of dividing by zero; its loop then does not run.
    auto nCell = [&](uint32_t n) { return n ? int32_t(uint32_t(cw) / n) : 0; };
    // Reads back a rectangle set earlier in this pass; a missing control gives an empty one.
    auto rc = [](const CBaseControl* pc) { return pc ? pc->m_cRect : CXPRect{}; };

    const uint32_t nAI = std::min(dev.ulGetNumAnalogueInputs(), MAX_ANALOGUE_IO);
    const uint32_t nEI = std::min(dev.ulGetNumAESInputs(), MAX_AES_IO);
    const uint32_t nDI = std::min(dev.ulGetNumDanteInputs(), MAX_NETWORK_IO);
    const uint32_t nF = std::min(dev.ulGetNumFailoverSources(), MAX_INPUTS);
    const uint32_t nIn = std::min(dev.ulGetNumInputs(), MAX_INPUTS);
    const uint32_t nO = std::min(dev.ulGetNumOutputs(), MAX_OUTPUTS);
    const uint32_t nAO = std::min(dev.ulGetNumAnalogueOutputs(), MAX_ANALOGUE_IO);
    const uint32_t nEO = std::min(dev.ulGetNumAESOutputs(), MAX_AES_IO);
    const uint32_t nDO = std::min(dev.ulGetNumDanteOutputs(), MAX_NETWORK_IO);
    // Each column counts its own rows; a group with no elements takes none.
    int32_t aRow[3] = {-1, -1, -1};

    // Column 1: analogue and AES inputs, a cell each with the meter in its right third.
    const int32_t cAI = nCell(nAI);
    // The counters start at -1 and are advanced before use, so the first group present in a column
    // lands in row 0.
    if (nAI)
        ++aRow[0];
    for (uint32_t k = 0; k < nAI; ++k)
        vMeter(m_pcAnalogueInputMeter[k], aRow[0], x1 + int32_t(k) * cAI + (2 * cAI) / 3,
               x1 + int32_t(k + 1) * cAI);
    // The indicator size follows the first analogue meter's height (a row's meter span without one).
    const int32_t mh = nAI && m_pcAnalogueInputMeter[0] ? m_pcAnalogueInputMeter[0]->m_cRect.bottom -
                                                              m_pcAnalogueInputMeter[0]->m_cRect.top
                                                        : rowH - nMeterGap;
    // Despite its name this is the height of a source box, not a space. A meter 100 high with cw
    // 380 gives min(20, 23) = 20. Taking a fifth of the meter leaves room for a stack of four
    // boxes beside it.
    const int32_t gap = std::min(mh / 5, int32_t(uint32_t(cw) / 16u));
    auto vLabel = [&](CBaseControl* pcLabel, const CXPRect& M, int32_t t, int32_t b)
    { vRZ8GridPlace(pcLabel, T(float(M.left) - 12 * s), t, M.left, b); };
    for (uint32_t k = 0; k < nAI; ++k)
    {
        const CXPRect M = rc(m_pcAnalogueInputMeter[k]);
        vLabel(m_pcAnalogueInputLabel[k], M, M.top, M.bottom);
    }
    const int32_t cEI = nCell(nEI);
    if (nEI)
        ++aRow[0];
    for (uint32_t k = 0; k < nEI; ++k)
    {
        vMeter(m_pcAESInputMeter[k], aRow[0], x1 + int32_t(k) * cEI + (2 * cEI) / 3,
               x1 + int32_t(k + 1) * cEI);
        const CXPRect M = rc(m_pcAESInputMeter[k]);
        vLabel(m_pcAESInputLabel[k], M, M.top, M.bottom);
    }
    // Network channels eight to a row.
    auto vNetworkRows = [&](const auto& apcMeters, uint32_t n, int32_t& nRow, int32_t x)
    {
        for (uint32_t k = 0; k < n; ++k)
        {
            // The row counter is a reference to the column's own, so 16 channels use two rows and
            // the next group continues below them. Without channels no row is taken.
            if (k % 8 == 0)
                ++nRow;
            const int32_t q = int32_t(k % 8);
            vMeter(apcMeters[k], nRow, x + q * c8 + c8third, x + (q + 1) * c8);
        }
    };
    vNetworkRows(m_pcNetworkInputMeter, nDI, aRow[0], x1);

    // A stack of n source boxes left of a meter, gap high and a pixel apart, the lowest a pixel
    // above the meter's bottom.
    auto vStack = [&](CBaseControl* const* apc, uint32_t n, const CXPRect& M)
    {
        for (uint32_t j = 0; j < n; ++j)
        {
            // For four boxes of height 20 and a meter bottom at 200, the last box spans 179 to
            // 199, the one above it 158 to 178 and the first 116 to 136.
            const int32_t b = M.bottom - int32_t(n - j) - int32_t(n - 1 - j) * gap;
            vRZ8GridPlace(apc[j], M.left - 3 - gap, b - gap, M.left - T(sx), b);
        }
    };
    if (nF)
        ++aRow[0];
    for (uint32_t k = 0; k < nF; ++k)
    {
        vMeter(m_pcInputProcMeter[k], aRow[0], x1 + int32_t(k) * c8 + c8third, x1 + int32_t(k + 1) * c8);
        CBaseControl* apc[FAILOVER_PRIORITIES];
        for (uint32_t j = 0; j < FAILOVER_PRIORITIES; ++j)
            apc[j] = m_pcInputSourceIndicator[FAILOVER_PRIORITIES * k + j];
        vStack(apc, FAILOVER_PRIORITIES, rc(m_pcInputProcMeter[k]));
    }

    // Column 2: the input channels four to a row, then the output channels.
    const int32_t nHalfIn = int32_t(dev.ulGetNumInputSlots() / 2);
    for (uint32_t k = 0; k < nIn; ++k)
    {
        // The break comes at half the input slots, not half the inputs in use, so with 8 slots
        // channel 4 opens the second row. The position within the row restarts there.
        if (k == 0 || int32_t(k) == nHalfIn)
            ++aRow[1];
        const int32_t pos = int32_t(k) < nHalfIn ? int32_t(k) : int32_t(k) - nHalfIn;
        vMeter(m_pcSystemInputMeter[k], aRow[1], x2 + pos * c4 + c8third, x2 + pos * c4 + c8);
        const CXPRect M = rc(m_pcSystemInputMeter[k]);
        CBaseControl* apc[4];
        for (uint32_t j = 0; j < 4; ++j)
            apc[j] = m_pcSystemChannelIndicator[4 * k + j];
        vStack(apc, 4, M);
        // The gain-reduction meter is half as wide as the level meter and stands one unit to its
        // right. The mute button and the DEQ meters are then placed from its right edge.
        vRZ8GridPlace(m_pcSystemCompGRMeter[k], T(float(M.right) + s), M.top,
                      T(float(M.right) + s + float((M.right - M.left) / 2)), M.bottom);
        const CXPRect G = rc(m_pcSystemCompGRMeter[k]);
        vRZ8GridPlace(m_pcSystemInputMuteButton[k], T(float(G.right) + 4 * s), G.top,
                      T(float(G.right) + 19 * s), T(float(G.top) + 15 * s));
        // At scale 1 the three bars lie 3 to 6, 9 to 12 and 15 to 18 right of the compressor
        // meter, each 3 wide with 3 between. They start a third of the way down, leaving the top
        // to the mute button.
        for (int32_t i = 1; i <= 3; ++i)
            vRZ8GridPlace(m_pcSystemDEQGRMeter[3 * k + uint32_t(i - 1)],
                          T(float(G.right) + float(2 * i + 1) * sx + float(4 * (i - 1)) * sx),
                          G.top + (G.bottom - G.top) / 3,
                          T(float(G.right) + float(2 * i) * sx + float(4 * i) * sx), G.bottom);
    }
    const uint32_t nCount17 = dev.ulGetRZ8Count17();
    const int32_t nHalfOut = int32_t(nCount17 / 2);
    // Guards against a count of zero. The outputs are spaced by c4 like the inputs, but the
    // meter's width comes from this cell.
    const uint32_t cO = nCount17 ? uint32_t(cw) / nCount17 : 0;
    for (uint32_t k = 0; k < nO; ++k)
    {
        if (k == 0 || int32_t(k) == nHalfOut)
            ++aRow[1];
        const int32_t pos = int32_t(k) < nHalfOut ? int32_t(k) : int32_t(k) - nHalfOut;
        vMeter(m_pcSystemOutputMeter[k], aRow[1], x2 + pos * c4 + int32_t((2 * cO) / 3),
               x2 + pos * c4 + int32_t(cO));
        const CXPRect M = rc(m_pcSystemOutputMeter[k]);
        CBaseControl* apc[4];
        for (uint32_t j = 0; j < 4; ++j)
            apc[j] = m_pcSystemChannelIndicator[4 * MAX_INPUTS + 4 * k + j];
        vStack(apc, 4, M);
        // Starts 18 units down to stay clear of the mute button, which takes the top 15.
        vRZ8GridPlace(m_pcSystemLimiterGRMeter[k], T(float(M.right) + 2 * s), T(float(M.top) + 18 * s),
                      T(float(M.right) + 7 * s), M.bottom);
        const CXPRect A = rc(m_pcSystemLimiterGRMeter[k]);
        // At scale 1 the first limiter meter is 5 wide, so the second is the same rectangle moved
        // right by 3 + 5 = 8.
        const int32_t dx = T(3 * s + float(A.right - A.left));
        vRZ8GridPlace(m_pcSystemLimiterGRMeter[MAX_OUTPUTS + k], A.left + dx, A.top, A.right + dx, A.bottom);
        vRZ8GridPlace(m_pcSystemOutputMuteButton[k], T(float(M.right) + 2 * s), M.top,
                      T(float(M.right) + 17 * s), T(float(M.top) + 15 * s));
    }

    // Column 3: physical outputs, each with its source box; the AES outputs take the analogue cell.
    auto vSourceBox = [&](CBaseControl* pc, const CXPRect& M)
    { vRZ8GridPlace(pc, M.left - 3 - gap, M.bottom - gap, M.left - T(sx), M.bottom); };
    const int32_t cA = nCell(nAO);
    if (nAO)
        ++aRow[2];
    for (uint32_t k = 0; k < nAO; ++k)
    {
        vMeter(m_pcAnalogueOutputMeter[k], aRow[2], x3 + int32_t(k) * cA + (2 * cA) / 3,
               x3 + int32_t(k + 1) * cA);
        const CXPRect M = rc(m_pcAnalogueOutputMeter[k]);
        // From the meter's top, as the AES outputs' labels: the channel number stands above it.
        vLabel(m_pcAnalogueOutputLabel[k], M, M.top, M.bottom - gap);
        vSourceBox(m_pcAnalogueOutputSource[k], M);
    }
    if (nEO)
        ++aRow[2];
    for (uint32_t k = 0; k < nEO; ++k)
    {
        vMeter(m_pcAESOutputMeter[k], aRow[2], x3 + int32_t(k) * cA + (2 * cA) / 3, x3 + int32_t(k + 1) * cA);
        const CXPRect M = rc(m_pcAESOutputMeter[k]);
        // The label stops one box height above the meter's bottom, because the source box takes
        // that corner.
        vLabel(m_pcAESOutputLabel[k], M, M.top, M.bottom - gap);
        vSourceBox(m_pcAESOutputSource[k], M);
    }
    vNetworkRows(m_pcNetworkOutputMeter, nDO, aRow[2], x3);
    for (uint32_t k = 0; k < nDO; ++k)
        vSourceBox(m_pcNetworkOutputSource[k], rc(m_pcNetworkOutputMeter[k]));

    // The routing view shows the output meters again, as bars down the left of its three lists.
    if (nGetCurrentView() == VIEW_OUTPUTS)
    {
        // This overrides the grid position of the same meter controls, so it has to follow the
        // source boxes, which were placed from the grid rectangles. It also reads the lists'
        // rectangles, which must be set beforehand.
        auto vBars = [&](const CBaseControl* pcList, CMeterControl* const* apc, uint32_t n)
        {
            if (!pcList || n == 0)
                return;
            const CXPRect L = pcList->m_cRect;
            // A list 320 high with 8 outputs gives cells of 40; each bar is 38 high, the last 2
            // pixels separating it from the next.
            const int32_t cell = int32_t(uint32_t(L.bottom - L.top) / n);
            for (uint32_t k = 0; k < n; ++k)
                vRZ8GridPlace(apc[k], T(float(L.left) + 5 * s), L.top + int32_t(k) * cell,
                              T(float(L.left) + 15 * s), L.top + int32_t(k + 1) * cell - 2);
        };
        vBars(m_pcOutputRouting[0], m_pcAnalogueOutputMeter.data(), nAO);
        vBars(m_pcOutputRouting[1], m_pcAESOutputMeter.data(), nEO);
        vBars(m_pcOutputRouting[2], m_pcNetworkOutputMeter.data(), nDO);
    }
}

// Shows or hides only the controls built for all MAX_INPUTS slots; output channels and physical
// inputs and outputs are not touched. The limits are the same as in vLayoutSystemMeters, so
// nothing without a grid position becomes visible.
void CRZ8ControlPanel::vShowSystemMeters(bool bShow)
{
    // The failover and input channel meters are built for every slot; those the model lacks have
    // no place in the grid and stay hidden.
    const uint32_t nF = std::min(m_pcDevice->ulGetNumFailoverSources(), MAX_INPUTS);
    const uint32_t nIn = std::min(m_pcDevice->ulGetNumInputs(), MAX_INPUTS);
    auto vShow = [](CBaseControl* pc, bool b)
    {
        if (pc)
            pc->vSetVisible(b);
    };
    for (uint32_t k = 0; k < MAX_INPUTS; ++k)
    {
        vShow(m_pcInputProcMeter[k], bShow && k < nF);
        for (uint32_t j = 0; j < FAILOVER_PRIORITIES; ++j)
            vShow(m_pcInputSourceIndicator[FAILOVER_PRIORITIES * k + j], bShow && k < nF);
        // One condition serves all controls of an input channel, so its meter, boxes, mute button
        // and gain-reduction meters appear and disappear together.
        const bool bInput = bShow && k < nIn;
        vShow(m_pcSystemInputMeter[k], bInput);
        for (uint32_t j = 0; j < 4; ++j)
            vShow(m_pcSystemChannelIndicator[4 * k + j], bInput);
        vShow(m_pcSystemInputMuteButton[k], bInput);
        vShow(m_pcSystemCompGRMeter[k], bInput);
        for (uint32_t b = 0; b < 3; ++b)
            vShow(m_pcSystemDEQGRMeter[3 * k + b], bInput);
    }
}

// Switches the output meters for the routing view, with analogue and AES sharing one flag. These
// are the same controls the System page shows, so hiding them here hides them there too until they
// are shown again. Empty slots are skipped.
void CRZ8ControlPanel::vShowRoutingMeterBars(bool bAnalogueAES, bool bNetwork)
{
    for (CMeterControl* pc : m_pcAnalogueOutputMeter)
        if (pc)
            pc->vSetVisible(bAnalogueAES);
    for (CMeterControl* pc : m_pcAESOutputMeter)
        if (pc)
            pc->vSetVisible(bAnalogueAES);
    for (CMeterControl* pc : m_pcNetworkOutputMeter)
        if (pc)
            pc->vSetVisible(bNetwork);
}
