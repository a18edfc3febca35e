/*
 * Creates the EQ editing controls of one input or output per call, stores them in the panel's
 * arrays, and answers the graphs' questions about FIR filters and modules. A ParamRef tells each
 * control which device value it works on, and the band part of it is provisional until
 * vSetPEQBandControlRefs points it at a real band. The band and crossover arrays are kept per side
 * and indexed by input or output number, while m_pcPEQGraph and m_pcEQThumbButton span both sides
 * by channel number, outputs after inputs. vLinkOverlayGraphs has to come after the builders,
 * since it reads the graph pointers they store.
 */
#include "ui/panels/rz8/RZ8ControlPanel.h"

// The parametric-EQ editors: each channel's graph, the boxes, type indicator and bypass of its
// active band with the band navigation, its EQ thumbnail for the mixer, and its crossover filters
// (the high-pass on inputs, high- and low-pass on outputs). The band boxes start on no band and
// follow the active band (vSelectPEQBand). The graphs ask the panel about the outputs' FIR filters.

#include "devices/rz8/RZ8Device.h"
#include "graphics/DrawPrimitives.h"
#include "model/FilterObj.h"
#include "devices/rz8/RZ8OutputFIRObj.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/EQAddBandButtonControl.h"
#include "ui/toolkit/EQButtonControl.h"
#include "ui/toolkit/EQTypeIndicatorControl.h"
#include "ui/panels/rz8/RZ8PEQControl.h"
#include "ui/toolkit/TextControl.h"
#include "ui/toolkit/XoverTypeButtonControl.h"

namespace
{
// Gives a size only: the rectangle starts at the origin, so a control built with it still needs
// its place from a layout. Callers pass unscaled units.
CXPRect cRZ8EQSize(int32_t w, int32_t h)
{
    return CXPRect{0, 0, iScale(w), iScale(h)};
}
// Style word shared by the band value boxes and the inputs' high-pass frequency. The outputs'
// crossover frequencies and the band numbers are given other styles.
constexpr uint32_t RZ8_EQ_VALUE_TEXT = 0x4A3101;
} // namespace

// Shared by both builders, so that input and output graphs look alike. The caller must store the
// returned pointer in m_pcPEQGraph[c], because that is where the curve methods look for it.
CRZ8PEQControl* CRZ8ControlPanel::pcBuildPEQGraph(int32_t c, uint64_t ulViews)
{
    auto* pc =
        new CRZ8PEQControl(this, cRZ8EQSize(15, 15), ParamRef{m_pcDevice->m_ulDeviceId, c, 3, 99, 0, 0}, 0x1);
    pc->m_cBackgroundColour = CXPColour(0xFF006D85);
    pc->m_cSumColour = CXPColour(0xFFD0D0D0);
    pc->m_cPhaseColour = CXPColour(0xFF009CBE);
    // Unlike the three fixed colours above, this one is read from the panel's background when the
    // graph is built; the line does not follow a later change.
    pc->m_cSelectedAreaColour = CXPColour(ulGetBackgroundColour());
    return pcAddControl(pc, ulViews, true);
}

// An input's number is also its channel number, so ulInput serves as array index and as c in the
// references. The graph and thumbnail pointers must be stored before vAddChannelCurves runs: it
// fills the controls they point to and skips a null one, so a later assignment would leave that
// control without curves.
void CRZ8ControlPanel::vBuildInputEQ(uint32_t ulInput)
{
    const int32_t d = m_pcDevice->m_ulDeviceId;
    const int32_t c = int32_t(ulInput);
    const uint32_t ulAccent = ulGetAccentColour();
    const bool bOwn = m_pcDevice->bIsQVLDevice();
    const uint64_t V1 = ulViewMask({1});
    auto pcText = [&](const ParamRef& r, int32_t w, int32_t h, int32_t lMin, int32_t lMax, uint32_t ulStyle)
    { return pcAddControl(new CTextControl(this, cRZ8EQSize(w, h), r, lMin, lMax, nullptr, ulStyle), V1); };
    // The step buttons carry the channel in the third field, with -1 in the second, where the band
    // boxes carry it in the second. lMthd tells the directions apart: 62 for ">" and 63 for "<".
    auto pcStep = [&](int32_t lMthd, const char* pchCaption)
    {
        auto* pc = pcAddControl(new CButtonControl(this, cRZ8EQSize(20, 20), ParamRef{d, -1, c, lMthd, 0, 0},
                                                   nullptr, nullptr, ulAccent, 0x2),
                                V1);
        pc->m_strCaption = CXPString(pchCaption);
        pc->m_iFontSize = 10;
        return pc;
    };

    m_pcPEQGraph[ulInput] = pcBuildPEQGraph(c, V1);
    m_pcInputRemoveBandButton[ulInput] =
        pcAddControl(new CButtonControl(this, cRZ8EQSize(60, 24), ParamRef{d, -1, 0, 1004, c, 0},
                                        pcImage(IMG_REMOVE), pcImage(IMG_REMOVE), 0, 0),
                     V1);
    // The fifth field is the filter index. vSetPEQBandControlRefs later replaces the -1 in this
    // control and in the gain, frequency and Q boxes, for example with 2 for the third band.
    m_pcInputBandTypeIndicator[ulInput] =
        pcAddControl(new CEQTypeIndicatorControl(this, cRZ8EQSize(30, 30), ParamRef{d, c, 3, 4, -1, 0},
                                                 nullptr, nullptr, ulAccent, bOwn ? 0x2000 : 0x1000),
                     V1);
    m_pcInputBandGainText[ulInput] =
        pcText(ParamRef{d, c, 3, 1, -1, 0}, 100, 20, -3000, 1500, RZ8_EQ_VALUE_TEXT);
    m_pcInputBandFreqText[ulInput] =
        pcText(ParamRef{d, c, 3, 2, -1, 0}, 100, 20, 2000, 2000000, RZ8_EQ_VALUE_TEXT);
    m_pcInputBandQText[ulInput] = pcText(ParamRef{d, c, 3, 3, -1, 0}, 100, 20, 40, 12800, RZ8_EQ_VALUE_TEXT);
    // Starts at index 0 and not at -1 like the value boxes; vSetPEQBandControlRefs overwrites it
    // with the selected band all the same.
    m_pcInputBandBypassButton[ulInput] =
        pcAddControl(new CButtonControl(this, cRZ8EQSize(50, 20), ParamRef{d, c, 3, 5, 0, 0},
                                        pcImage(IMG_BYPASS_OFF), pcImage(IMG_BYPASS_ON), 0, 0),
                     V1);
    // The thumbnail is shown in view 143, apart from the channel's editing view, yet takes the
    // same curves as the graph. It is therefore stored by channel number, as the graph is.
    m_pcEQThumbButton[ulInput] =
        pcAddControl(new CEQButtonControl(this, cRZ8EQSize(50, 30), ParamRef{d, -1, 0, 145, 1, c}, nullptr,
                                          nullptr, 0xFF008000, 0x10001),
                     ulViewMask({143}));
    // The settings may already hold own bands (a system file, a unit read before the panel opened):
    // the high-pass follows them.
    vAddChannelCurves(ulInput);
    // Index 0 fits a channel without own bands, as the high-pass is the filter right behind them.
    // With three bands it has to be 3, which vSetPEQBandControlRefs works out from the current
    // band count.
    m_pcInputHPFTypeButton[ulInput] =
        pcAddControl(new CXoverTypeButtonControl(this, cRZ8EQSize(60, 60), ParamRef{d, c, 3, 4, 0, 0},
                                                 nullptr, nullptr, ulAccent, bOwn ? 0xA000 : 0x3000),
                     V1);
    m_pcInputHPFFreqText[ulInput] =
        pcText(ParamRef{d, c, 3, 2, 0, 0}, 60, 15, 1000, 2000000, RZ8_EQ_VALUE_TEXT);
    m_pcInputHPFBypassButton[ulInput] =
        pcAddControl(new CButtonControl(this, cRZ8EQSize(50, 20), ParamRef{d, c, 3, 5, 0, 0},
                                        pcImage(IMG_BYPASS_OFF), pcImage(IMG_BYPASS_ON), 0, 0),
                     V1);
    m_pcInputNextBandButton[ulInput] = pcStep(62, ">");
    m_pcInputPrevBandButton[ulInput] = pcStep(63, "<");
    m_pcInputBandNumberText[ulInput] = pcText(ParamRef{d, -1, c, 64, 0, 0}, 50, 20, 0, 0, 0x480004);
    m_pcInputBandNumberText[ulInput]->m_cTextStyle.m_iSize = 800;
}

// Works as vBuildInputEQ does, on channel ulOutput + MAX_INPUTS: with eight inputs, output 2 is
// channel 10. The per-output arrays take ulOutput, while the graph, the thumbnail, the references
// and the curve calls take c. Mixing the two would address another channel.
void CRZ8ControlPanel::vBuildOutputEQ(uint32_t ulOutput)
{
    const int32_t d = m_pcDevice->m_ulDeviceId;
    const int32_t c = int32_t(ulOutput + MAX_INPUTS);
    const uint32_t ulAccent = ulGetAccentColour();
    const bool bOwn = m_pcDevice->bIsQVLDevice();
    const uint64_t V2 = ulViewMask({2});
    auto pcText = [&](const ParamRef& r, int32_t w, int32_t h, int32_t lMin, int32_t lMax, uint32_t ulStyle)
    { return pcAddControl(new CTextControl(this, cRZ8EQSize(w, h), r, lMin, lMax, nullptr, ulStyle), V2); };
    auto pcStep = [&](int32_t lMthd, const char* pchCaption)
    {
        auto* pc = pcAddControl(new CButtonControl(this, cRZ8EQSize(20, 20), ParamRef{d, -1, c, lMthd, 0, 0},
                                                   nullptr, nullptr, ulAccent, 0x2),
                                V2);
        pc->m_strCaption = CXPString(pchCaption);
        pc->m_iFontSize = 10;
        return pc;
    };

    CRZ8PEQControl* pcGraph = m_pcPEQGraph[size_t(c)] = pcBuildPEQGraph(c, V2);
    pcGraph->vUpdateColours();
    // The graph draws the output's FIR from its record in the current settings.
    if (CRZ8OutputChannel* pcRecord = CRZ8Device::pcGetOutputRecord(m_pcDevice->pcGetChannelSet(0), c))
        pcGraph->vSetFIRObj(&pcRecord->m_cFIR);
    m_pcOutputRemoveBandButton[ulOutput] =
        pcAddControl(new CButtonControl(this, cRZ8EQSize(60, 24), ParamRef{d, -1, 0, 1004, c, 0},
                                        pcImage(IMG_REMOVE), pcImage(IMG_REMOVE), 0, 0),
                     V2);
    m_pcOutputBandTypeIndicator[ulOutput] =
        pcAddControl(new CEQTypeIndicatorControl(this, cRZ8EQSize(30, 30), ParamRef{d, c, 3, 4, -1, 0},
                                                 nullptr, nullptr, ulAccent, bOwn ? 0x2000 : 0x1000),
                     V2);
    m_pcOutputBandGainText[ulOutput] =
        pcText(ParamRef{d, c, 3, 1, -1, 0}, 100, 20, -3000, 1500, RZ8_EQ_VALUE_TEXT);
    m_pcOutputBandQText[ulOutput] =
        pcText(ParamRef{d, c, 3, 3, -1, 0}, 100, 20, 40, 12800, RZ8_EQ_VALUE_TEXT);
    m_pcOutputBandFreqText[ulOutput] =
        pcText(ParamRef{d, c, 3, 2, -1, 0}, 100, 20, 2000, 2000000, RZ8_EQ_VALUE_TEXT);
    m_pcOutputBandBypassButton[ulOutput] =
        pcAddControl(new CButtonControl(this, cRZ8EQSize(50, 20), ParamRef{d, c, 3, 5, 0, 0},
                                        pcImage(IMG_BYPASS_OFF), pcImage(IMG_BYPASS_ON), 0, 0),
                     V2);
    m_pcEQThumbButton[size_t(c)] =
        pcAddControl(new CEQButtonControl(this, cRZ8EQSize(50, 30), ParamRef{d, -1, 0, 145, 1, c}, nullptr,
                                          nullptr, 0xFF008000, 0x10001),
                     ulViewMask({143}));
    // Any own bands first, then the crossovers.
    vAddChannelCurves(uint32_t(c));
    // The high-pass starts at index 0 and the low-pass at 1, because the crossovers follow the own
    // bands in that order: without bands they are filters 0 and 1, with three bands 3 and 4.
    m_pcOutputHPFTypeButton[ulOutput] =
        pcAddControl(new CXoverTypeButtonControl(this, cRZ8EQSize(40, 40), ParamRef{d, c, 3, 4, 0, 0},
                                                 nullptr, nullptr, ulAccent, bOwn ? 0xA000 : 0x3000),
                     V2);
    m_pcOutputLPFTypeButton[ulOutput] =
        pcAddControl(new CXoverTypeButtonControl(this, cRZ8EQSize(40, 40), ParamRef{d, c, 3, 4, 1, 0},
                                                 nullptr, nullptr, ulAccent, bOwn ? 0xC000 : 0x5000),
                     V2);
    // Its list of types opens far enough left to keep the panel's right edge free.
    m_pcOutputLPFTypeButton[ulOutput]->vSetPopupRightMargin(iScale(75) + iScale(4));
    // Only the high-pass may go down to 1000; the low-pass keeps the lower limit of 2000 that the
    // band frequency boxes have.
    m_pcOutputHPFFreqText[ulOutput] = pcText(ParamRef{d, c, 3, 2, 0, 0}, 50, 15, 1000, 2000000, 0x24A0101);
    m_pcOutputLPFFreqText[ulOutput] = pcText(ParamRef{d, c, 3, 2, 1, 0}, 50, 15, 2000, 2000000, 0x24A0101);
    m_pcOutputLPFBypassButton[ulOutput] =
        pcAddControl(new CButtonControl(this, cRZ8EQSize(50, 20), ParamRef{d, c, 3, 5, 1, 0},
                                        pcImage(IMG_BYPASS_OFF), pcImage(IMG_BYPASS_ON), 0, 0),
                     V2);
    vBuildOutputSources(ulOutput);
    m_pcOutputNextBandButton[ulOutput] = pcStep(62, ">");
    m_pcOutputPrevBandButton[ulOutput] = pcStep(63, "<");
    m_pcOutputBandNumberText[ulOutput] = pcText(ParamRef{d, -1, c, 64, 0, 0}, 50, 20, 0, 0, 0x480004);
    m_pcOutputBandNumberText[ulOutput]->m_cTextStyle.m_iSize = 800;
}

// Call once, after both builders have made their graphs. Entries are appended without clearing the
// lists, so a second call would enter each graph twice. A pair with a null graph is passed over.
void CRZ8ControlPanel::vLinkOverlayGraphs()
{
    // Inputs overlay the seven other inputs; outputs all eight outputs, so that an output's list is
    // indexed by output number.
    for (uint32_t i = 0; i < MAX_INPUTS; ++i)
        for (uint32_t j = 0; j < MAX_INPUTS; ++j)
            if (j != i && m_pcPEQGraph[i] && m_pcPEQGraph[j])
                m_pcPEQGraph[i]->m_vecOverlayGraphs.push_back(m_pcPEQGraph[j]);
    // There is no test for o equal to p, so an output's list holds its own graph too. With all
    // graphs built, entry 2 is therefore output 2 in each list; leaving the own graph out would
    // shift the later entries by one.
    for (uint32_t o = MAX_INPUTS; o < MAX_CHANNELS; ++o)
        for (uint32_t p = MAX_INPUTS; p < MAX_CHANNELS; ++p)
            if (m_pcPEQGraph[o] && m_pcPEQGraph[p])
                m_pcPEQGraph[o]->m_vecOverlayGraphs.push_back(m_pcPEQGraph[p]);
}

// ---------------------------------------------------------------- the graphs' questions

namespace
{
// The one range check behind the four FIR questions below. An input gives null, as does a channel
// past the end or an absent channel set; with eight inputs, channel 10 leads to output entry 2.
// The pointer leads into the channel set itself, so callers read it at once and do not keep it.
const CRZ8OutputFIRObj* pcRZ8FIROf(CRZ8Device& d, int32_t nChannel)
{
    if (nChannel < int32_t(CRZ8ControlPanel::MAX_INPUTS) ||
        nChannel >= int32_t(CRZ8ControlPanel::MAX_CHANNELS))
        return nullptr;
    CRZ8ChannelSet* pcSet = d.pcGetChannelSet(0);
    return pcSet ? &pcSet->m_acOutputs[size_t(nChannel) - CRZ8ControlPanel::MAX_INPUTS].m_cFIR : nullptr;
}
} // namespace

// Both conditions count: with the flag set but no taps, the filter is still reported as not
// loaded.
bool CRZ8ControlPanel::bIsOutputFIRLoaded(int32_t nChannel)
{
    const CRZ8OutputFIRObj* pc = pcRZ8FIROf(*m_pcDevice, nChannel);
    return pc && (pc->m_ulFlags & CRZ8OutputFIRObj::FLAG_COEFFICIENTS) && pc->m_lTaps > 0;
}

// Without a FIR record the answer is "hidden", so an input never counts as having a curve to show.
bool CRZ8ControlPanel::bIsFIRCurveHidden(int32_t nChannel)
{
    const CRZ8OutputFIRObj* pc = pcRZ8FIROf(*m_pcDevice, nChannel);
    return !pc || (pc->m_ulFlags & CRZ8OutputFIRObj::FLAG_HIDDEN);
}

// Has a flag of its own, so the caption can be hidden while the curve stays. No record counts as
// hidden here too.
bool CRZ8ControlPanel::bIsFIRInfoHidden(int32_t nChannel)
{
    const CRZ8OutputFIRObj* pc = pcRZ8FIROf(*m_pcDevice, nChannel);
    return !pc || (pc->m_ulFlags & CRZ8OutputFIRObj::FLAG_NO_CAPTION);
}

CXPString CRZ8ControlPanel::strGetFIRName(int32_t nChannel)
{
    const CRZ8OutputFIRObj* pc = pcRZ8FIROf(*m_pcDevice, nChannel);
    return pc ? pc->m_strName : CXPString("");
}

// Appends to vecIndexes without clearing it, and leaves it as it was when the channel has no
// module or there is no module list. The entries are output numbers counted from 0, not channel
// numbers.
void CRZ8ControlPanel::vGetModuleValues(int32_t nChannel, std::vector<int32_t>& vecIndexes)
{
    // The outputs of the module that owns the channel, by output number.
    const int32_t m = m_pcDevice->nGetModuleOfChannel(nChannel);
    if (m < 0)
        return;
    const auto* pcModules = m_pcDevice->pcGetModules(0);
    if (!pcModules)
        return;
    const CModuleInfo& cModule = (*pcModules)[size_t(m)];
    // The way count is stored data, so it is clamped before it drives the index into
    // m_ucWayOutputs: a count above MODULE_WAY_COUNT reads just that many entries.
    const int32_t k = std::clamp<int32_t>(cModule.m_ulNumWays, 0, MODULE_WAY_COUNT);
    // A way may hold a value that is no output number. Values from MAX_OUTPUTS up are skipped, so
    // the result can be shorter than the way count.
    for (int32_t w = 0; w < k; ++w)
        if (cModule.m_ucWayOutputs[size_t(w)] < MAX_OUTPUTS)
            vecIndexes.push_back(int32_t(cModule.m_ucWayOutputs[size_t(w)]));
}
