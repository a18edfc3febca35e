/*
 * Carries device-driven changes onto the J9 panel. Each public entry point wraps its work in a
 * lambda for vCallOnMainThread, so controls are touched on the main thread. The selected channel
 * is the state most of the code shares: it decides which EQ or DEQ controls show, which bands the
 * DEQ controls edit and which fields Tab visits. Channels are numbered inputs first, then outputs,
 * so an output's own index is the channel minus m_ulInputs. The stored sample rate decides whether
 * the DEQ tab may show.
 */
#include "ui/panels/j9/J9ControlPanel.h"

// The updates the device drives: the view switch with each view's show rules, the channel selection
// with the dynamic-EQ controls following it, the Tab order, the sample rate and the graph refreshes.

#include "devices/j9/J9Device.h"
#include "model/DEQObj.h"
#include "ui/panels/j9/J9PresetControl.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/ComboBoxControl.h"
#include "ui/toolkit/CompGraphControl.h"
#include "ui/toolkit/DEQControl.h"
#include "ui/toolkit/EQButtonControl.h"
#include "ui/toolkit/EQTypeButtonControl.h"
#include "ui/toolkit/ImageControl.h"
#include "ui/toolkit/PEQControl.h"
#include "ui/toolkit/TextControl.h"
#include "ui/toolkit/XoverTypeButtonControl.h"

namespace
{
// Accepts null, so the lists below can name controls this panel did not create without testing
// each one.
void vJ9Show(CBaseControl* pc, bool b)
{
    if (pc)
        pc->vSetVisible(b);
}
} // namespace

// ---------------------------------------------------------------- the device's entry points

void CJ9ControlPanel::vSetView(int32_t nView)
{
    vCallOnMainThread(
        [this, nView]()
        {
            // Entering the DEQ view shows the selected channel's bands.
            if (nView == VIEW_DEQ)
                vBindDEQ(m_nSelectedChannel.load());
            // The binding above comes first, so the DEQ controls already refer to the selected
            // channel when the view changes.
            vSwitchView(nView);
        });
}

void CJ9ControlPanel::vSelectChannel(uint32_t ulChannel)
{
    // An index beyond the int32_t range turns negative in this cast (0xFFFFFFFF becomes -1) and is
    // then dropped by the range check in vSelectChannelOnMain.
    vCallOnMainThread([this, ulChannel]() { vSelectChannelOnMain(static_cast<int32_t>(ulChannel)); });
}

void CJ9ControlPanel::vRelayout()
{
    // Lays the panel out again at its present size; m_cViewSize is read when the lambda runs, not
    // when the request is made.
    vCallOnMainThread([this]() { vResize(CXPRect{0, 0, m_cViewSize.x, m_cViewSize.y}); });
}

void CJ9ControlPanel::vSetSampleRate(uint32_t ulRate)
{
    vCallOnMainThread([this, ulRate]() { vSetSampleRateOnMain(ulRate); });
}

void CJ9ControlPanel::vRebuildCurves()
{
    // The EQ graphs, EQ buttons and DEQ graph are only marked dirty here, while the compressor
    // graphs are recalculated at once.
    vCallOnMainThread(
        [this]()
        {
            for (uint32_t ch = 0; ch < ulNumChannels(); ++ch)
            {
                if (m_pcPEQGraph[ch])
                    m_pcPEQGraph[ch]->vSetAllCurvesDirty();
                if (m_pcEQButton[ch])
                    m_pcEQButton[ch]->vSetAllCurvesDirty();
            }
            if (m_pcDEQGraph)
                m_pcDEQGraph->vSetAllCurvesDirty();
            for (uint32_t i = 0; i < m_ulInputs; ++i)
                if (m_pcCompGraph[i])
                    m_pcCompGraph[i]->vCalculateCurve();
            // The dynamic-EQ bands' transfer curves too: they are otherwise worked out only when the
            // DEQ view is entered or a channel picked, so a file loaded on that view left them old.
            for (const SDEQSet* ps : {&m_sInDEQ, &m_sOutDEQ})
                for (CCompGraphControl* pc : ps->pcCompGraph)
                    if (pc)
                        pc->vCalculateCurve();
        });
}

void CJ9ControlPanel::vBeginPresetRename()
{
    vCallOnMainThread(
        [this]()
        {
            // The view is tested when the lambda runs. Outside the mixer view the request is
            // dropped, not kept for later.
            if (nGetCurrentView() == VIEW_MIXER && m_pcPresetList)
                m_pcPresetList->vStartRenameEditor();
        });
}

// ---------------------------------------------------------------- views

void CJ9ControlPanel::vShowViewGroup(int32_t nView, bool bShow)
{
    switch (nView)
    {
    case VIEW_MIXER:
        vShowMixerControls(bShow);
        break;
    case VIEW_EQ:
        vShowEQControls(bShow);
        break;
    case VIEW_DEQ:
        vShowDEQControls(bShow);
        break;
    // An unknown view leaves before the tab rule below. For the known views that rule has to
    // follow the group calls, because the EQ and DEQ groups show the DEQ tab with their other
    // controls: entering the EQ view at 96000 first shows the tab, then hides it again.
    default:
        return;
    }
    // The DEQ view exists at 48 kHz only.
    if (bShow)
        vJ9Show(m_pcDEQTab, m_ulSampleRate.load() == 48000);
}

void CJ9ControlPanel::vShowMixerControls(bool b)
{
    vShowViewList(VIEW_MIXER, b);
    // The button needs both the mixer view and an update on offer, so hiding the view hides it
    // whatever the device reports.
    vJ9Show(m_pcUpgradeFirmwareButton, b && bFirmwareUpdateOffered());
}

bool CJ9ControlPanel::bFirmwareUpdateOffered() const
{
    // The update query is made only for a connected device, as the && stops at the first false.
    return m_pcDevice->m_bConnected && m_pcDevice->bIsFirmwareUpdateAvailable();
}

// With b true this shows the selected channel's controls and hides those of the other channels in
// the same pass, so a repeated call after a new selection swaps the two sets. With b false it
// hides them all.
void CJ9ControlPanel::vShowEQControls(bool b)
{
    // Read once, so both loops judge by the same channel even if the selection changes meanwhile.
    // A negative selection matches no channel and leaves just the shared controls showing.
    const int32_t nSel = m_nSelectedChannel.load();
    for (uint32_t i = 0; i < m_ulInputs; ++i)
    {
        const bool bThis = b && static_cast<int32_t>(i) == nSel;
        // The casts give the braced list a single element type, which the range loop needs for
        // controls of different classes.
        for (uint32_t k = 0; k < INPUT_BANDS; ++k)
            for (CBaseControl* pc : {static_cast<CBaseControl*>(m_pcInputBandTypeButton[i][k]),
                                     static_cast<CBaseControl*>(m_pcInputBandGainText[i][k]),
                                     static_cast<CBaseControl*>(m_pcInputBandFreqText[i][k]),
                                     static_cast<CBaseControl*>(m_pcInputBandQText[i][k]),
                                     static_cast<CBaseControl*>(m_pcInputBandBypassButton[i][k])})
                vJ9Show(pc, bThis);
        vJ9Show(m_pcPEQGraph[i], bThis);
        vJ9Show(m_pcInputHPFTypeButton[i], bThis);
        vJ9Show(m_pcInputHPFFreqText[i], bThis);
        vJ9Show(m_pcInputHPFBypassButton[i], bThis);
        // The channel buttons follow the view alone, so the user can still pick a channel that is
        // not selected.
        vJ9Show(m_pcChannelButton[i], b);
    }
    for (uint32_t o = 0; o < m_ulOutputs; ++o)
    {
        // Graphs and channel buttons use the overall number, the output controls their own: with
        // four inputs, output 1 is channel 5.
        const uint32_t ch = m_ulInputs + o;
        const bool bThis = b && static_cast<int32_t>(ch) == nSel;
        for (uint32_t k = 0; k < OUTPUT_BANDS; ++k)
            for (CBaseControl* pc : {static_cast<CBaseControl*>(m_pcOutputBandTypeButton[o][k]),
                                     static_cast<CBaseControl*>(m_pcOutputBandGainText[o][k]),
                                     static_cast<CBaseControl*>(m_pcOutputBandFreqText[o][k]),
                                     static_cast<CBaseControl*>(m_pcOutputBandQText[o][k]),
                                     static_cast<CBaseControl*>(m_pcOutputBandBypassButton[o][k])})
                vJ9Show(pc, bThis);
        vJ9Show(m_pcPEQGraph[ch], bThis);
        vJ9Show(m_pcOutputHPFTypeButton[o], bThis);
        vJ9Show(m_pcOutputLPFTypeButton[o], bThis);
        vJ9Show(m_pcOutputHPFFreqText[o], bThis);
        vJ9Show(m_pcOutputLPFFreqText[o], bThis);
        vJ9Show(m_pcOutputLPFBypassButton[o], bThis);
        vJ9Show(m_pcChannelButton[ch], b);
    }
    // The DEQ group lists these controls too. On a change between the two views the old group must
    // be hidden before the new one is shown, or they would end up hidden.
    for (CBaseControl* pc :
         {static_cast<CBaseControl*>(m_pcMixerTab), static_cast<CBaseControl*>(m_pcEQTab),
          static_cast<CBaseControl*>(m_pcDEQTab), static_cast<CBaseControl*>(m_pcIDButton),
          static_cast<CBaseControl*>(m_pcOnlineText), static_cast<CBaseControl*>(m_pcLinkingButton),
          static_cast<CBaseControl*>(m_pcLogoImage), static_cast<CBaseControl*>(m_pcDeviceNameText)})
        vJ9Show(pc, b);
}

void CJ9ControlPanel::vShowDEQControls(bool b)
{
    for (uint32_t ch = 0; ch < ulNumChannels(); ++ch)
        vJ9Show(m_pcChannelButton[ch], b);
    // Input and output channels have separate sets of band controls. Both are visited on every
    // call, so showing one set hides the other.
    const bool bInput = bSelectedIsInput();
    for (uint32_t k = 0; k < DEQ_BANDS; ++k)
    {
        for (CBaseControl* pc : m_sInDEQ.vecBand(k))
            vJ9Show(pc, b && bInput);
        for (CBaseControl* pc : m_sOutDEQ.vecBand(k))
            vJ9Show(pc, b && !bInput);
    }
    for (CBaseControl* pc :
         {static_cast<CBaseControl*>(m_pcDEQGraph), static_cast<CBaseControl*>(m_pcMixerTab),
          static_cast<CBaseControl*>(m_pcEQTab), static_cast<CBaseControl*>(m_pcDEQTab),
          static_cast<CBaseControl*>(m_pcIDButton), static_cast<CBaseControl*>(m_pcOnlineText),
          static_cast<CBaseControl*>(m_pcLinkingButton), static_cast<CBaseControl*>(m_pcLogoImage),
          static_cast<CBaseControl*>(m_pcDeviceNameText)})
        vJ9Show(pc, b);
}

// ---------------------------------------------------------------- channel selection

void CJ9ControlPanel::vBindDEQ(int32_t nChannel)
{
    // One graph and two sets of band controls serve all the channels, so picking a channel means
    // pointing them at it. A bad channel or a missing graph leaves the previous binding as it was.
    if (!m_pcDEQGraph || nChannel < 0 || static_cast<uint32_t>(nChannel) >= ulNumChannels())
        return;
    const int32_t lDev = m_pcDevice->m_ulDeviceId;
    // Without this the previous channel's bands would stay in the graph beside the new ones.
    m_pcDEQGraph->vRemoveAllCurves();
    m_pcDEQGraph->vSetParamRef(ParamRef{lDev, nChannel, 6, 5, 0, 0});
    for (SDEQSet* ps : {&m_sInDEQ, &m_sOutDEQ})
        for (uint32_t b = 0; b < DEQ_BANDS; ++b)
            for (CBaseControl* pc : ps->vecBand(b))
                if (pc)
                {
                    // Only the channel is replaced in a copy of the reference; its other fields
                    // still tell which parameter the control edits. Both sets are rebound,
                    // including the one that is hidden.
                    ParamRef r = pc->m_cParamRef;
                    r.ulChIdx = nChannel;
                    pc->vSetParamRef(r);
                }
    for (uint32_t b = 0; b < DEQ_BANDS; ++b)
        if (CDEQObj* pcBand = m_pcDevice->pcGetDynamicEQ(static_cast<uint32_t>(nChannel), b))
            m_pcDEQGraph->vAddCurve(pcBand);
    // Comes after the bands are added, so the new curves are marked along with the graph's other
    // state.
    m_pcDEQGraph->vSetAllCurvesDirty();
}

void CJ9ControlPanel::vSelectChannelOnMain(int32_t nChannel)
{
    if (nChannel < 0 || static_cast<uint32_t>(nChannel) >= ulNumChannels())
        return;
    // In other views the binding can wait, since vSetView binds the stored channel on entering the
    // DEQ view.
    if (nGetCurrentView() == VIEW_DEQ)
        vBindDEQ(nChannel);
    // Must be stored before the Tab order is built, because vBuildTabOrder reads the selection
    // from this member.
    m_nSelectedChannel = nChannel;
    vBuildTabOrder(nGetCurrentView());
}

// Rebuilds the list from nothing for the mixer and EQ views; for any other view it stays empty.
// The order of the vAdd calls is the order of the fields.
void CJ9ControlPanel::vBuildTabOrder(int32_t nView)
{
    m_vecTabOrder.clear();
    // The focused control may not belong to the new list, so the focus pointer is dropped with the
    // old one.
    m_pcFocusControl = nullptr;
    auto vAdd = [this](CBaseControl* pc)
    {
        if (pc)
            m_vecTabOrder.push_back(pc);
    };
    const uint32_t nCh = ulNumChannels();
    if (nView == VIEW_MIXER)
    {
        for (uint32_t i = 0; i < m_ulInputs; ++i)
            vAdd(m_pcCompThresholdText[i]);
        for (uint32_t o = 0; o < m_ulOutputs; ++o)
            vAdd(m_pcLimiterThresholdText[o]);
        // Goes through the matrix input by input: with two inputs and four outputs, the four
        // fields of input 0 come before those of input 1.
        for (uint32_t i = 0; i < m_ulInputs; ++i)
            for (uint32_t o = 0; o < m_ulOutputs; ++o)
                vAdd(m_pcMatrixText[i][o]);
        // The outer loop picks the kind of field, so Tab passes all delays, then all gains, then
        // all names.
        for (auto* apc : {m_pcDelayText, m_pcGainText, m_pcChannelNameText})
            for (uint32_t ch = 0; ch < nCh; ++ch)
                vAdd(apc[ch]);
    }
    else if (nView == VIEW_EQ)
    {
        const int32_t nSel = m_nSelectedChannel.load();
        // Without a valid selection the list stays empty; going on would index the field arrays
        // out of range.
        if (nSel < 0 || static_cast<uint32_t>(nSel) >= nCh)
            return;
        if (bSelectedIsInput())
        {
            const uint32_t i = static_cast<uint32_t>(nSel);
            vAdd(m_pcInputHPFFreqText[i]);
            for (uint32_t b = 0; b < INPUT_BANDS; ++b)
            {
                vAdd(m_pcInputBandGainText[i][b]);
                vAdd(m_pcInputBandQText[i][b]);
                vAdd(m_pcInputBandFreqText[i][b]);
            }
        }
        else
        {
            // The output arrays count from 0: with four inputs, selected channel 6 gives output 2.
            const uint32_t o = static_cast<uint32_t>(nSel) - m_ulInputs;
            vAdd(m_pcOutputHPFFreqText[o]);
            for (uint32_t b = 0; b < OUTPUT_BANDS; ++b)
            {
                vAdd(m_pcOutputBandGainText[o][b]);
                vAdd(m_pcOutputBandQText[o][b]);
                vAdd(m_pcOutputBandFreqText[o][b]);
            }
            // Only outputs have a low-pass field, and it closes their list after the bands.
            vAdd(m_pcOutputLPFFreqText[o]);
        }
    }
}

// ---------------------------------------------------------------- sample rate

void CJ9ControlPanel::vSetSampleRateOnMain(uint32_t ulRate)
{
    // Stored first, as vShowViewGroup tests this value whenever a view is shown.
    m_ulSampleRate = ulRate;
    // The output crossovers offer the 48 dB types at either rate.
    for (uint32_t o = 0; o < m_ulOutputs; ++o)
    {
        if (m_pcOutputHPFTypeButton[o])
            m_pcOutputHPFTypeButton[o]->vSetAllow48dB(true);
        if (m_pcOutputLPFTypeButton[o])
            m_pcOutputLPFTypeButton[o]->vSetAllow48dB(true);
    }
    for (CPEQControl* pc : m_pcPEQGraph)
        if (pc)
            pc->vSetSampleRate(ulRate);
    const int32_t nView = nGetCurrentView();
    // The rate alone is not enough: at 48000 the tab still stays hidden in a view other than these
    // three. At another rate it is hidden everywhere.
    vJ9Show(m_pcDEQTab, ulRate == 48000 && (nView == VIEW_MIXER || nView == VIEW_EQ || nView == VIEW_DEQ));
    vResize(CXPRect{0, 0, m_cViewSize.x, m_cViewSize.y});
}
