/*
 * Keeps the curve lists of the EQ graphs and mixer thumbnails in step with the device's filters.
 * Most methods pass a lambda to vCallOnMainThread and look up filters and graphs inside it, so
 * they act on the state at the time it runs, not at the time of the call. Where an operation
 * exists for both sets of curves on a graph, the call qualified with CPEQControl:: handles own
 * bands and crossovers, the unqualified one the bands of system groups. Own bands head the list,
 * so a band's index is also its curve's position. A full refresh is vClearEQCurves followed by
 * vRebuildEQCurves.
 */
#include "ui/panels/rz8/RZ8ControlPanel.h"

// The EQ curve upkeep the device calls as filters are added, removed, change owner or change
// value: each channel's PEQ graph and thumbnail hold one curve per own band, in band order, then
// the crossover curves (an input's high-pass; an output's high- and low-pass); an output's graph
// also holds the curves of the bands system groups place on it. The band editor and crossovers of
// a channel are pointed at the selected band. The device may call from its comms thread: the work
// is done on the main thread, in the order called; the device asks for the redraw itself.

#include "devices/rz8/RZ8Device.h"
#include "model/FilterDynObj.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/CompGraphControl.h"
#include "ui/toolkit/EQButtonControl.h"
#include "ui/toolkit/EQTypeIndicatorControl.h"
#include "ui/panels/rz8/RZ8PEQControl.h"
#include "ui/toolkit/TextControl.h"
#include "ui/toolkit/XoverTypeButtonControl.h"

// Counts the bands the channel itself owns, wherever they stand in the pool, and passes over those
// of other owners. The result doubles as the index of the first crossover, so the references and
// the curve order both depend on it. Without a channel set, or for a channel out of range, it is
// 0.
uint32_t CRZ8ControlPanel::ulOwnBandCount(uint32_t ulChannel) const
{
    const CRZ8ChannelSet* pcSet = m_pcDevice->pcGetChannelSet(0);
    if (!pcSet || ulChannel >= MAX_CHANNELS)
        return 0;
    auto ulCount = [](const auto& acBands)
    {
        uint32_t n = 0;
        for (const CFilterDynObj& b : acBands)
            if (b.lGetGroupId() == FILTER_GROUP_CHANNEL)
                ++n;
        return n;
    };
    return ulChannel < MAX_INPUTS ? ulCount(pcSet->m_acInputs[ulChannel].m_acBands)
                                  : ulCount(pcSet->m_acOutputs[ulChannel - MAX_INPUTS].m_acBands);
}

// Needed when the selection changes and also when an own band is added or removed, since the
// crossover indexes move with the band count. lBand is the selected own band, or -1 for none. A
// control that has not been built is skipped by vRef.
void CRZ8ControlPanel::vSetPEQBandControlRefs(uint32_t ulChannel, int32_t lBand)
{
    if (ulChannel >= MAX_CHANNELS)
        return;
    const int32_t d = m_pcDevice->m_ulDeviceId;
    const int32_t c = int32_t(ulChannel);
    const int32_t n = int32_t(ulOwnBandCount(ulChannel));
    auto vRef = [](CBaseControl* pc, const ParamRef& r)
    {
        if (pc)
            pc->vSetParamRef(r);
    };
    const bool bInput = ulChannel < MAX_INPUTS;
    const size_t k = bInput ? ulChannel : ulChannel - MAX_INPUTS;
    // The remove button already holds the channel in the fifth field, so its band goes into the
    // last one, where the band boxes carry -2.
    vRef(bInput ? m_pcInputRemoveBandButton[k] : m_pcOutputRemoveBandButton[k],
         ParamRef{d, -1, 0, 1004, c, lBand});
    vRef(bInput ? static_cast<CBaseControl*>(m_pcInputBandTypeIndicator[k]) : m_pcOutputBandTypeIndicator[k],
         ParamRef{d, c, 3, 4, lBand, -2});
    vRef(bInput ? m_pcInputBandGainText[k] : m_pcOutputBandGainText[k], ParamRef{d, c, 3, 1, lBand, -2});
    vRef(bInput ? m_pcInputBandFreqText[k] : m_pcOutputBandFreqText[k], ParamRef{d, c, 3, 2, lBand, -2});
    vRef(bInput ? m_pcInputBandQText[k] : m_pcOutputBandQText[k], ParamRef{d, c, 3, 3, lBand, -2});
    vRef(bInput ? m_pcInputBandBypassButton[k] : m_pcOutputBandBypassButton[k],
         ParamRef{d, c, 3, 5, lBand, -2});
    // The crossovers follow the own bands: an input's high-pass is its filter n, an output's
    // high- and low-pass its filters n and n + 1.
    if (bInput)
    {
        vRef(m_pcInputHPFTypeButton[k], ParamRef{d, c, 3, 4, n, 0});
        vRef(m_pcInputHPFFreqText[k], ParamRef{d, c, 3, 2, n, 0});
        vRef(m_pcInputHPFBypassButton[k], ParamRef{d, c, 3, 5, n, 0});
        return;
    }
    // With three own bands these are filters 3 and 4. If the references stayed there after a
    // fourth band was added, the high-pass controls would edit that band, because filter 3 would
    // then be an own band.
    vRef(m_pcOutputHPFTypeButton[k], ParamRef{d, c, 3, 4, n, -2});
    vRef(m_pcOutputHPFFreqText[k], ParamRef{d, c, 3, 2, n, -2});
    vRef(m_pcOutputLPFTypeButton[k], ParamRef{d, c, 3, 4, n + 1, -2});
    vRef(m_pcOutputLPFFreqText[k], ParamRef{d, c, 3, 2, n + 1, -2});
    vRef(m_pcOutputLPFBypassButton[k], ParamRef{d, c, 3, 5, n + 1, -2});
}

// Empties the channel's own curves on the graph and the thumbnail; the curves of system groups are
// left to vClearOwnerFilterCurves.
void CRZ8ControlPanel::vClearEQCurves(uint32_t ulChannel)
{
    vCallOnMainThread(
        [this, ulChannel]()
        {
            if (ulChannel >= MAX_CHANNELS)
                return;
            if (CRZ8PEQControl* pc = m_pcPEQGraph[ulChannel])
            {
                // The qualified name calls the base class's version directly, where the
                // unqualified call in vClearOwnerFilterCurves goes by the graph's own class.
                pc->CPEQControl::vRemoveAllCurves();
                // No curve position is valid once the list is empty, so the selection goes with
                // it.
                pc->vSetSelectedCurve(-1);
            }
            if (CEQButtonControl* pc = m_pcEQThumbButton[ulChannel])
                pc->vRemoveAllCurves();
        });
}

// Works at once on the calling thread, which is why it is called by the builders and from inside
// the main-thread lambda of vRebuildEQCurves. It only adds, so the lists should be empty
// beforehand. Graph and thumbnail are filled in the same order, so one position means the same
// filter in both.
void CRZ8ControlPanel::vAddChannelCurves(uint32_t ulChannel)
{
    if (ulChannel >= MAX_CHANNELS)
        return;
    CRZ8PEQControl* pcGraph = m_pcPEQGraph[ulChannel];
    CEQButtonControl* pcThumb = m_pcEQThumbButton[ulChannel];
    // The own bands, then the crossovers: one for an input, two for an output.
    const uint32_t n = ulOwnBandCount(ulChannel);
    // ulLast is inclusive. With three own bands an input runs from 0 to 3, four curves, and an
    // output from 0 to 4, five curves. Without own bands just the crossovers remain.
    const uint32_t ulLast = ulChannel < MAX_INPUTS ? n : n + 1;
    for (uint32_t i = 0; i <= ulLast; ++i)
        if (CFilterObj* pcFilter = m_pcDevice->pcFindChannelFilter(ulChannel, FILTER_GROUP_CHANNEL, i))
        {
            if (pcGraph)
                pcGraph->CPEQControl::vAddCurve(pcFilter);
            if (pcThumb)
                pcThumb->vAddCurve(pcFilter);
        }
}

// The second half of a full refresh: nothing is removed here, so vClearEQCurves has to be called
// first. As the lambdas run in call order, the lists are empty by the time this one fills them.
void CRZ8ControlPanel::vRebuildEQCurves(uint32_t ulChannel)
{
    vCallOnMainThread(
        [this, ulChannel]()
        {
            if (ulChannel >= MAX_CHANNELS)
                return;
            vAddChannelCurves(ulChannel);
            if (CRZ8PEQControl* pcGraph = m_pcPEQGraph[ulChannel])
                pcGraph->CPEQControl::vSetAllCurvesDirty();
            if (CEQButtonControl* pcThumb = m_pcEQThumbButton[ulChannel])
                pcThumb->vSetAllCurvesDirty();
        });
}

// Puts one more curve into the lists, an own band or a crossover, told apart by comparing the
// index with the band count. The filter must be in the settings by the time the lambda runs; if
// the lookup finds nothing, the lists stay as they are.
void CRZ8ControlPanel::vUpdateBandCurve(uint32_t ulChannel, uint32_t ulBandIndex)
{
    vCallOnMainThread(
        [this, ulChannel, ulBandIndex]()
        {
            if (ulChannel >= MAX_CHANNELS)
                return;
            CFilterObj* pcFilter =
                m_pcDevice->pcFindChannelFilter(ulChannel, FILTER_GROUP_CHANNEL, ulBandIndex);
            if (!pcFilter)
                return;
            CRZ8PEQControl* pcGraph = m_pcPEQGraph[ulChannel];
            CEQButtonControl* pcThumb = m_pcEQThumbButton[ulChannel];
            if (ulBandIndex < ulOwnBandCount(ulChannel))
            {
                // An own band goes ahead of the crossover curves.
                const uint32_t ulBefore = ulChannel < MAX_INPUTS ? 1 : 2;
                // ulBefore is the number of crossover curves that stay behind the new one. On an
                // output with two bands, band 0, band 1, high-pass, low-pass becomes band 0, band
                // 1, band 2, high-pass, low-pass.
                if (pcGraph)
                    pcGraph->vInsertCurve(pcFilter, ulBefore);
                if (pcThumb)
                    pcThumb->vInsertCurve(pcFilter, ulBefore);
                return;
            }
            // An index at or past the band count is a crossover and goes to the end, so an
            // output's high-pass has to be added before its low-pass.
            if (pcGraph)
                pcGraph->CPEQControl::vAddCurve(pcFilter);
            if (pcThumb)
                pcThumb->vAddCurve(pcFilter);
        });
}

// lCurve is a position in the curve list, and a negative one is ignored. Later curves move up:
// taking out 1 leaves the former curve 2 at position 1. The graph's selection is dropped because
// its old number could now mean another band.
void CRZ8ControlPanel::vRemoveBandCurve(uint32_t ulChannel, int32_t lCurve)
{
    vCallOnMainThread(
        [this, ulChannel, lCurve]()
        {
            if (ulChannel >= MAX_CHANNELS || lCurve < 0)
                return;
            if (CRZ8PEQControl* pc = m_pcPEQGraph[ulChannel])
            {
                pc->vRemoveCurve(uint32_t(lCurve));
                pc->vSetSelectedCurve(-1);
            }
            if (CEQButtonControl* pc = m_pcEQThumbButton[ulChannel])
                pc->vRemoveCurve(uint32_t(lCurve));
        });
}

void CRZ8ControlPanel::vRemoveBandCurves(uint32_t ulChannel)
{
    vCallOnMainThread(
        [this, ulChannel]()
        {
            if (ulChannel < MAX_CHANNELS && m_pcPEQGraph[ulChannel])
                m_pcPEQGraph[ulChannel]->vRemovePEQBandCurves();
        });
}

namespace
{
// The owner methods below count outputs from 0, so with eight inputs output 2 leads to graph 10.
// An output out of range gives null just like one without a graph, which leaves callers a single
// test.
CRZ8PEQControl* pcRZ8OutputGraph(const std::array<CRZ8PEQControl*, CRZ8ControlPanel::MAX_CHANNELS>& apc,
                                 uint32_t ulOutput)
{
    return ulOutput < CRZ8ControlPanel::MAX_OUTPUTS ? apc[CRZ8ControlPanel::MAX_INPUTS + ulOutput] : nullptr;
}
} // namespace

// Adds to the group curves of an output's graph; the thumbnails take none of these. vAddCurve is
// called unqualified here, because the base class's version would put the band among the channel's
// own curves and upset the positions that band indexes rely on.
void CRZ8ControlPanel::vAddOwnerFilterCurve(uint32_t ulOutput, int32_t lBandIndex, int32_t lOwner)
{
    vCallOnMainThread(
        [this, ulOutput, lBandIndex, lOwner]()
        {
            CRZ8PEQControl* pc = pcRZ8OutputGraph(m_pcPEQGraph, ulOutput);
            if (!pc || lBandIndex < 0)
                return;
            // Only a band of the pool can be a group's: a crossover never is.
            auto* pcBand = dynamic_cast<CFilterDynObj*>(
                m_pcDevice->pcFindChannelFilter(ulOutput + MAX_INPUTS, lOwner, uint32_t(lBandIndex)));
            // Both tests are needed: the cast rejects a filter that is not a pool band, the group
            // id a pool band that belongs to another owner.
            if (pcBand && pcBand->lGetGroupId() == lOwner)
                pc->vAddCurve(pcBand);
        });
}

// Owner and band index are enough to name the curve. No filter is looked up in the device, so the
// call does not need the band to be in the settings still.
void CRZ8ControlPanel::vRemoveOwnerFilterCurve(uint32_t ulOutput, int32_t lBandIndex, int32_t lOwner)
{
    vCallOnMainThread(
        [this, ulOutput, lBandIndex, lOwner]()
        {
            if (CRZ8PEQControl* pc = pcRZ8OutputGraph(m_pcPEQGraph, ulOutput); pc && lBandIndex >= 0)
                pc->vRemoveFilterCurve(lOwner, uint32_t(lBandIndex));
        });
}

void CRZ8ControlPanel::vRemoveOwnerFilterCurves(uint32_t ulOutput, int32_t lOwner)
{
    vCallOnMainThread(
        [this, ulOutput, lOwner]()
        {
            if (CRZ8PEQControl* pc = pcRZ8OutputGraph(m_pcPEQGraph, ulOutput))
                pc->vRemoveChannelCurves(lOwner);
        });
}

// Clears without naming an owner, where vRemoveOwnerFilterCurves names one. Qualified with
// CPEQControl:: the call would empty the channel's own bands and crossovers instead.
void CRZ8ControlPanel::vClearOwnerFilterCurves(uint32_t ulOutput)
{
    vCallOnMainThread(
        [this, ulOutput]()
        {
            if (CRZ8PEQControl* pc = pcRZ8OutputGraph(m_pcPEQGraph, ulOutput))
                pc->vRemoveAllCurves();
        });
}

// Takes a channel number, unlike the owner methods above, which take an output number.
void CRZ8ControlPanel::vInvalidateOwnerFilterCurves(uint32_t ulChannel)
{
    vCallOnMainThread(
        [this, ulChannel]()
        {
            if (ulChannel < MAX_CHANNELS && m_pcPEQGraph[ulChannel])
                m_pcPEQGraph[ulChannel]->vSetAllCurvesDirty();
        });
}

// Reaches the inputs and as many outputs as the unit has: eight inputs and four outputs give
// channels 0 to 11.
void CRZ8ControlPanel::vInvalidateEQGraphs()
{
    vCallOnMainThread(
        [this]()
        {
            const uint32_t ulChannels = std::min(MAX_INPUTS + ulNumOutputs(), MAX_CHANNELS);
            for (uint32_t c = 0; c < ulChannels; ++c)
            {
                if (CRZ8PEQControl* pc = m_pcPEQGraph[c])
                {
                    // The two calls serve the two sets of curves, first own bands and crossovers,
                    // then those of the groups. Dropping either would leave that set showing old
                    // values.
                    pc->CPEQControl::vSetAllCurvesDirty();
                    pc->vSetAllCurvesDirty();
                }
                // The thumbnails are drawn on the 602's mixer view only.
                if (bIsUGF35() && m_pcEQThumbButton[c])
                    m_pcEQThumbButton[c]->vSetAllCurvesDirty();
            }
        });
}

// The slot is stored before the lambda is handed over, so nGetEQGraphHighlight gives the new
// answer at once. The lambda reads the stored value again, so after several quick calls the graph
// ends on the last one. ulChannel indexes the array unchecked and must be below MAX_CHANNELS; -1
// as slot means no highlight.
void CRZ8ControlPanel::vSetEQGraphHighlight(uint32_t ulChannel, int32_t nSlot)
{
    m_anEQGraphHighlight[ulChannel] = nSlot;
    vCallOnMainThread(
        [this, ulChannel]()
        {
            if (CRZ8PEQControl* pc = m_pcPEQGraph[ulChannel])
            {
                pc->vSetGroupFilter(m_anEQGraphHighlight[ulChannel].load());
                pc->vSetAllCurvesDirty();
            }
        });
}

// Choosing the slot already highlighted turns it off: with 3 shown, 3 leads to -1 and 5 leads to
// 5.
void CRZ8ControlPanel::vToggleEQGraphHighlight(int32_t nChannel, int32_t nSlot)
{
    if (nChannel < 0 || nChannel >= int32_t(MAX_CHANNELS) || !m_pcPEQGraph[size_t(nChannel)])
        return;
    const uint32_t c = uint32_t(nChannel);
    vSetEQGraphHighlight(c, m_anEQGraphHighlight[c].load() == nSlot ? -1 : nSlot);
}

int32_t CRZ8ControlPanel::nGetEQGraphHighlight(int32_t nChannel) const
{
    if (nChannel < 0 || nChannel >= int32_t(MAX_CHANNELS) || !m_pcPEQGraph[size_t(nChannel)])
        return -1;
    return m_anEQGraphHighlight[size_t(nChannel)].load();
}

// For the EQ graphs this marks existing curves dirty and leaves the curve lists alone; refilling
// those is the job of vRebuildEQCurves. The compressor graphs recalculate directly when their
// lambda runs.
void CRZ8ControlPanel::vRebuildCurves()
{
    vInvalidateEQGraphs();
    vInvalidateDEQGraph();
    vInvalidateCompressorGraphs();
}

void CRZ8ControlPanel::vInvalidateCompressorGraphs()
{
    vCallOnMainThread(
        [this]()
        {
            for (CCompGraphControl* pc : m_pcCompGraph)
                if (pc)
                    pc->vCalculateCurve();
        });
}

// lBand can be passed on as a curve position because own bands come first in the list; -1 selects
// none.
void CRZ8ControlPanel::vSetEQGraphSelectedBand(uint32_t ulChannel, int32_t lBand)
{
    vCallOnMainThread(
        [this, ulChannel, lBand]()
        {
            if (ulChannel < MAX_CHANNELS && m_pcPEQGraph[ulChannel])
                m_pcPEQGraph[ulChannel]->vSetSelectedCurve(lBand);
        });
}

// The graph was given the output's FIR object in vBuildOutputEQ, so a change to that record needs
// no more than the channel number here.
void CRZ8ControlPanel::vRecalcFIRCurve(uint32_t ulChannel)
{
    vCallOnMainThread(
        [this, ulChannel]()
        {
            if (ulChannel < MAX_CHANNELS && m_pcPEQGraph[ulChannel])
                m_pcPEQGraph[ulChannel]->vCalculateFIRCurve();
        });
}
