#include "ui/panels/k37/K37ControlPanel.h"

// The updates the device drives: view switch with its show rules and lock options, channel
// selection, overview mode, overlay curves, graph invalidation, sample rate and Tab order.

#include "devices/k37/K37Device.h"
#include "foundation/PlatformServices.h"
#include "model/DEQObj.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/ComboBoxControl.h"
#include "ui/toolkit/CompGraphControl.h"
#include "ui/toolkit/DEQControl.h"
#include "ui/toolkit/EQButtonControl.h"
#include "ui/toolkit/EQTypeButtonControl.h"
#include "ui/toolkit/FaderControl.h"
#include "ui/toolkit/GRMeterControl.h"
#include "ui/toolkit/ImageControl.h"
#include "ui/toolkit/KnobControl.h"
#include "ui/toolkit/MeterControl.h"
#include "ui/toolkit/PEQControl.h"
#include "ui/toolkit/TextControl.h"
#include "ui/toolkit/XoverTypeButtonControl.h"

namespace
{
void vShow(CBaseControl* pc, bool b)
{
    if (pc)
        pc->vSetVisible(b);
}

// Types whose hardware has one fixed sample rate.
bool bHasFixedSampleRate(int32_t t)
{
    switch (t)
    {
    case 202:
    case 203:
    case 205:
    case 206:
    case 207:
    case 210:
    case 211:
    case 213:
    case 214:
    case 220:
    case 221:
    case 222:
    case 225:
    case 228:
    case 230:
    case 231:
    case 232:
    case 233:
    case 242:
    case 243:
        return true;
    default:
        return false;
    }
}
} // namespace

// ---------------------------------------------------------------- lock options

bool CK37ControlPanel::bIsLockOptionInForce(uint32_t ulOption) const
{
    return ulOption < 32 && m_pcDevice->bIsLockOptionSet(1u << ulOption);
}

bool CK37ControlPanel::bIsEQViewLocked() const
{
    return bIsLockOptionInForce(3) && bIsLockOptionInForce(15);
}

bool CK37ControlPanel::bIsDEQViewLocked() const
{
    return bIsLockOptionInForce(5) && bIsLockOptionInForce(17);
}

uint32_t CK37ControlPanel::ulGetSampleRate() const
{
    // Written on the comms thread under the device's comms mutex when the device reports it.
    std::lock_guard<std::recursive_mutex> lock(m_pcDevice->m_cCommsMutex);
    return m_pcDevice->m_sDeviceInfo.m_ulSampleRate;
}

bool CK37ControlPanel::bIsMatrixModel(int32_t lType)
{
    return lType == 201 || lType == 202 || lType == 217 || lType == 218 || lType == 220;
}

bool CK37ControlPanel::bIsLockableModel(int32_t lType)
{
    return lType == 201 || lType == 217 || lType == 218;
}

std::array<CBaseControl*, 11> CK37ControlPanel::apcDEQSet(bool bOutput, uint32_t b) const
{
    if (bOutput)
        return {m_pcOutDEQGainText[b],     m_pcOutDEQQText[b],       m_pcOutDEQFreqText[b],
                m_pcOutDEQBypassButton[b], m_pcOutDEQTypeButton[b],  m_pcOutDEQThresholdText[b],
                m_pcOutDEQAttackText[b],   m_pcOutDEQReleaseText[b], m_pcOutDEQRatioText[b],
                m_pcOutDEQModeCombo[b],    m_pcOutDEQCompGraph[b]};
    return {m_pcInDEQGainText[b],     m_pcInDEQQText[b],       m_pcInDEQFreqText[b],
            m_pcInDEQBypassButton[b], m_pcInDEQTypeButton[b],  m_pcInDEQThresholdText[b],
            m_pcInDEQAttackText[b],   m_pcInDEQReleaseText[b], m_pcInDEQRatioText[b],
            m_pcInDEQModeCombo[b],    m_pcInDEQCompGraph[b]};
}

// ---------------------------------------------------------------- the device's entry points

int32_t CK37ControlPanel::nGetView()
{
    return static_cast<int32_t>(m_ulView.load());
}

void CK37ControlPanel::vSetView(int32_t nView)
{
    vOnMainThread([this, nView]() { vSetViewOnMain(nView); });
}

void CK37ControlPanel::vSelectChannel(uint32_t ulChannel)
{
    vOnMainThread([this, ulChannel]() { vSelectChannelOnMain(ulChannel); });
}

void CK37ControlPanel::vSetOverviewMode(uint32_t ulMode)
{
    m_ulOverviewMode = ulMode;
}

void CK37ControlPanel::vSetSampleRate(uint32_t ulSampleRate)
{
    vOnMainThread([this, ulSampleRate]() { vSetSampleRateOnMain(ulSampleRate); });
}

void CK37ControlPanel::vShowOverlayCurves(bool bOn)
{
    vOnMainThread(
        [this, bOn]()
        {
            for (uint32_t ch = 0; ch < ulNumChannels(); ++ch)
                m_pcPEQGraph[ch]->m_bShowOverlays = bOn ? 1 : 0;
        });
}

void CK37ControlPanel::vBeginPresetRename()
{
    vOnMainThread(
        [this]()
        {
            if (m_ulView.load() == VIEW_PRESETS && m_pcPresetList)
                m_pcPresetList->vBeginEdit();
        });
}

void CK37ControlPanel::vInvalidateEQGraphs()
{
    vOnMainThread(
        [this]()
        {
            for (uint32_t ch = 0; ch < ulNumChannels(); ++ch)
            {
                m_pcPEQGraph[ch]->vSetAllCurvesDirty();
                m_pcEQThumbnail[ch]->vSetAllCurvesDirty();
            }
        });
}

void CK37ControlPanel::vInvalidateDEQGraph()
{
    vOnMainThread([this]() { m_pcDEQGraph->vSetAllCurvesDirty(); });
}

void CK37ControlPanel::vInvalidateCompressorGraphs()
{
    vOnMainThread(
        [this]()
        {
            for (uint32_t i = 0; i < m_ulInputs; ++i)
                m_pcCompGraph[i]->vCalculateCurve();
            // The dynamic-EQ band graphs read the same wholesale-changed settings; without this they
            // would show the old curves until a band value changed.
            for (uint32_t b = 0; b < DEQ_BANDS; ++b)
            {
                m_pcInDEQCompGraph[b]->vCalculateCurve();
                m_pcOutDEQCompGraph[b]->vCalculateCurve();
            }
        });
}

void CK37ControlPanel::vRelayout()
{
    vOnMainThread([this]() { vResize(CXPRect{0, 0, m_cViewSize.x, m_cViewSize.y}); });
}

// ---------------------------------------------------------------- view switch

void CK37ControlPanel::vSetViewOnMain(int32_t nView)
{
    vBuildTabOrder(nView);
    m_ulView = static_cast<uint32_t>(nView);
    switch (nView)
    {
    case VIEW_OVERVIEW:
        vResize(CXPRect{0, 0, m_cViewSize.x, m_cViewSize.y});
        vShowEQ(false), vShowDEQ(false), vShowPresets(false), vShowSystem(false), vShowMonitor(false);
        vShowOverview(true);
        break;
    case VIEW_EQ:
        vShowOverview(false), vShowPresets(false), vShowSystem(false), vShowDEQ(false), vShowMonitor(false);
        vShowEQ(true);
        break;
    case VIEW_DEQ:
        vShowOverview(false), vShowPresets(false), vShowSystem(false), vShowEQ(false), vShowMonitor(false);
        vShowDEQ(true);
        break;
    case VIEW_PRESETS:
        vShowOverview(false), vShowEQ(false), vShowDEQ(false), vShowSystem(false), vShowMonitor(false);
        vShowPresets(true);
        break;
    case VIEW_SYSTEM:
        vShowOverview(false), vShowEQ(false), vShowDEQ(false), vShowPresets(false), vShowMonitor(false);
        vShowSystem(true);
        break;
    case VIEW_MONITOR:
        vResize(CXPRect{0, 0, m_cViewSize.x, m_cViewSize.y});
        vShowOverview(false), vShowEQ(false), vShowDEQ(false), vShowPresets(false), vShowSystem(false);
        vShowMonitor(true);
        break;
    default:
        vUpdateMeterLayers();
        return;
    }
    m_pvecActiveControls = &m_vecViewControls[nView];
    vUpdateMeterLayers();
}

void CK37ControlPanel::vApplyHeaderRule(bool s)
{
    for (CBaseControl* pc :
         {static_cast<CBaseControl*>(m_pcRoutingViewButton),
          static_cast<CBaseControl*>(m_pcPresetsViewButton), static_cast<CBaseControl*>(m_pcSystemViewButton),
          static_cast<CBaseControl*>(m_pcMonitorViewButton), static_cast<CBaseControl*>(m_pcIdentifyButton),
          static_cast<CBaseControl*>(m_pcOnlineStatusText), static_cast<CBaseControl*>(m_pcLogo),
          static_cast<CBaseControl*>(m_pcDeviceNameText), static_cast<CBaseControl*>(m_pcRoutingModeText),
          static_cast<CBaseControl*>(m_pcPresetNameText)})
        vShow(pc, s);
    vShow(m_pcLimitersViewButton, s && !bIsLockOptionInForce(21));
    vShow(m_pcEQViewButton, s && !bIsEQViewLocked());
    vShow(m_pcDEQViewButton, s && ulGetSampleRate() == 48000 && !bIsDEQViewLocked());
}

void CK37ControlPanel::vShowOverview(bool s)
{
    for (CBaseControl* pc : m_vecViewControls[VIEW_OVERVIEW])
        pc->vSetVisible(s);
    uint32_t r = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(m_pcDevice->m_cCommsMutex);
        r = m_pcDevice->m_sCurrentMemoryInfo.ucRoutingMode;
    }
    const bool bMatrix = s && !bIsLockOptionInForce(11) && m_ulOverviewMode.load() == OVERVIEW_ROUTING;
    for (uint32_t i = 0; i < m_ulInputs; ++i)
        for (uint32_t o = 0; o < m_ulOutputs; ++o)
        {
            vShow(m_pcMatrixGainKnob[i][o], bMatrix && r == 0);
            vShow(m_pcMatrixGainText[i][o], bMatrix && r == 0);
            vShow(m_pcMatrixRouteButton[i][o], bMatrix && r != 0);
        }
    for (uint32_t i = 0; i < m_ulInputs; ++i)
    {
        const bool bGains = s && !bIsLockOptionInForce(1);
        vShow(m_pcMuteButton[i], bGains);
        vShow(m_pcGainText[i], bGains);
        vShow(m_pcGainFader[i], bGains);
        vShow(m_pcPolarityButton[i], s && !bIsLockOptionInForce(22));
        vShow(m_pcDelayText[i], s && !bIsLockOptionInForce(7));
        const bool bComp = s && !bIsLockOptionInForce(9);
        for (CBaseControl* pc : {m_pcCompThresholdText[i], m_pcCompAttackText[i], m_pcCompReleaseText[i],
                                 m_pcCompRatioText[i], m_pcCompKneeText[i]})
            vShow(pc, bComp);
        vShow(m_pcEQThumbnail[i], s && !bIsLockOptionInForce(3));
    }
    const bool bLimiters = s && !bIsLockOptionInForce(21) && m_ulOverviewMode.load() == OVERVIEW_LIMITERS;
    const bool bClip = bLimiters && ulGetSampleRate() == 48000;
    for (uint32_t o = 0; o < m_ulOutputs; ++o)
    {
        const uint32_t ch = m_ulInputs + o;
        vShow(m_pcLimiterAutoButton[o], bLimiters);
        vShow(m_pcLimiterThresholdText[o], bLimiters);
        vShow(m_pcLimiterAttackText[o], bLimiters);
        vShow(m_pcLimiterReleaseText[o], bLimiters);
        vShow(m_pcClipThresholdText[o], bClip);
        vShow(m_pcClipReleaseText[o], bClip);
        vShow(m_pcMuteButton[ch], s && !bIsLockOptionInForce(25));
        vShow(m_pcPolarityButton[ch], s && !bIsLockOptionInForce(23));
        vShow(m_pcGainText[ch], s && !bIsLockOptionInForce(13));
        vShow(m_pcGainFader[ch], s && !bIsLockOptionInForce(13));
        vShow(m_pcDelayText[ch], s && !bIsLockOptionInForce(19));
        vShow(m_pcEQThumbnail[ch], s && !bIsLockOptionInForce(15));
    }
    vApplyHeaderRule(s);
    vShow(m_pcRoutingWizardButton, s && !bIsLockOptionInForce(28));
}

void CK37ControlPanel::vShowEQ(bool s)
{
    const uint32_t nCh = ulNumChannels();
    for (uint32_t c = 0; c < nCh; ++c)
    {
        const bool bInput = c < m_ulInputs;
        const bool bLocked = bIsLockOptionInForce(bInput ? 3 : 15);
        vShow(m_pcChannelSelectButton[c], s && !bLocked);
        vShow(m_pcChannelTitleText[c], s && c == m_ulSelectedChannel.load() && !bLocked);
        // Move the selection off a side whose EQ view is locked.
        if (s && bLocked && m_ulSelectedChannel.load() == c)
            m_ulSelectedChannel = bInput ? m_ulInputs : 0;
    }
    const uint32_t sel = m_ulSelectedChannel.load();
    for (uint32_t i = 0; i < m_ulInputs; ++i)
    {
        const bool b = s && i == sel;
        for (uint32_t k = 0; k < INPUT_BANDS; ++k)
            for (CBaseControl* pc : {static_cast<CBaseControl*>(m_pcInputBandTypeButton[i][k]),
                                     static_cast<CBaseControl*>(m_pcInputBandGainText[i][k]),
                                     static_cast<CBaseControl*>(m_pcInputBandFreqText[i][k]),
                                     static_cast<CBaseControl*>(m_pcInputBandQText[i][k]),
                                     static_cast<CBaseControl*>(m_pcInputBandBypassButton[i][k])})
                vShow(pc, b);
        for (CBaseControl* pc : {static_cast<CBaseControl*>(m_pcPEQGraph[i]),
                                 static_cast<CBaseControl*>(m_pcInputHPFTypeButton[i]),
                                 static_cast<CBaseControl*>(m_pcInputHPFFreqText[i]),
                                 static_cast<CBaseControl*>(m_pcInputHPFBypassButton[i]),
                                 static_cast<CBaseControl*>(m_pcInputEQBypassButton[i]),
                                 static_cast<CBaseControl*>(m_pcForceFlatButton[i])})
            vShow(pc, b);
    }
    for (uint32_t o = 0; o < m_ulOutputs; ++o)
    {
        const uint32_t ch = m_ulInputs + o;
        const bool b = s && ch == sel;
        for (uint32_t k = 0; k < OUTPUT_BANDS; ++k)
            for (CBaseControl* pc : {static_cast<CBaseControl*>(m_pcOutputBandTypeButton[o][k]),
                                     static_cast<CBaseControl*>(m_pcOutputBandGainText[o][k]),
                                     static_cast<CBaseControl*>(m_pcOutputBandFreqText[o][k]),
                                     static_cast<CBaseControl*>(m_pcOutputBandQText[o][k]),
                                     static_cast<CBaseControl*>(m_pcOutputBandBypassButton[o][k])})
                vShow(pc, b);
        for (CBaseControl* pc : {static_cast<CBaseControl*>(m_pcPEQGraph[ch]),
                                 static_cast<CBaseControl*>(m_pcOutputHPFTypeButton[o]),
                                 static_cast<CBaseControl*>(m_pcOutputLPFTypeButton[o]),
                                 static_cast<CBaseControl*>(m_pcOutputHPFFreqText[o]),
                                 static_cast<CBaseControl*>(m_pcOutputLPFFreqText[o]),
                                 static_cast<CBaseControl*>(m_pcOutputLPFBypassButton[o]),
                                 static_cast<CBaseControl*>(m_pcOutputEQBypassButton[o]),
                                 static_cast<CBaseControl*>(m_pcForceFlatButton[ch])})
            vShow(pc, b);
    }
    vApplyHeaderRule(s);
    vShow(m_pcBandCurvesButton, s);
}

void CK37ControlPanel::vShowDEQ(bool s)
{
    const uint32_t nCh = ulNumChannels();
    for (uint32_t c = 0; c < nCh; ++c)
    {
        const bool bInput = c < m_ulInputs;
        const bool bLocked = bIsLockOptionInForce(bInput ? 5 : 17);
        vShow(m_pcChannelSelectButton[c], s && !bLocked);
        vShow(m_pcChannelTitleText[c], s && c == m_ulSelectedChannel.load() && !bLocked);
        if (s && bLocked && m_ulSelectedChannel.load() == c)
            m_ulSelectedChannel = bInput ? m_ulInputs : 0;
    }
    const bool bOutputSelected = m_ulSelectedChannel.load() >= m_ulInputs;
    for (uint32_t b = 0; b < DEQ_BANDS; ++b)
    {
        for (CBaseControl* pc : apcDEQSet(false, b))
            vShow(pc, s && !bOutputSelected);
        for (CBaseControl* pc : apcDEQSet(true, b))
            vShow(pc, s && bOutputSelected);
    }
    vShow(m_pcDEQGraph, s);
    vApplyHeaderRule(s);
}

void CK37ControlPanel::vShowPresets(bool s)
{
    for (CBaseControl* pc : m_vecViewControls[VIEW_PRESETS])
        pc->vSetVisible(s);
    vApplyHeaderRule(s);
    const bool bStore = s && !bIsLockOptionInForce(26);
    vShow(m_pcStorePresetButton, bStore);
    vShow(m_pcDeletePresetButton, bStore);
    vShow(m_pcRenamePresetButton, bStore);
    vShow(m_pcRecallPresetButton, s && !bIsLockOptionInForce(27));
    const bool bFiles = s && !bIsLockOptionInForce(31);
    for (CBaseControl* pc : {m_pcLoadLibraryButton, m_pcSaveLibraryButton, m_pcLoadPresetFileButton,
                             m_pcSavePresetFileButton, m_pcResetSettingsButton})
        vShow(pc, bFiles);
}

void CK37ControlPanel::vShowSystem(bool s)
{
    for (CBaseControl* pc : m_vecViewControls[VIEW_SYSTEM])
        pc->vSetVisible(s);
    const int32_t t = m_pcDevice->m_ulModelId;
    const bool bAES = s && !bIsLockOptionInForce(30);
    for (uint32_t k = 0; k < NUM_SOURCE_COMBOS; ++k)
        vShow(m_pcInputSourceCombo[k], bAES && (k < 2 ? bIsMatrixModel(t) : bIsLockableModel(t)));
    vShow(m_pcSampleRateButton, !bHasFixedSampleRate(t) && s && !bIsLockOptionInForce(29));
    m_pcLockButton->m_strCaption = CXPString(m_pcDevice->bIsLocked() ? "Unlock Device" : "Lock Device");
    vShow(m_pcUpgradeFirmwareButton,
          s && m_pcDevice->bIsFirmwareUpdateAvailable() && m_pcDevice->bIsConnected());
    vApplyHeaderRule(s);
}

void CK37ControlPanel::vShowMonitor(bool s)
{
    for (CBaseControl* pc : m_vecViewControls[VIEW_MONITOR])
        pc->vSetVisible(s);
    for (uint32_t i = 0; i < m_ulInputs; ++i)
    {
        const bool bGains = s && !bIsLockOptionInForce(1);
        vShow(m_pcMuteButton[i], bGains);
        vShow(m_pcGainText[i], bGains);
        vShow(m_pcGainFader[i], bGains);
        vShow(m_pcPolarityButton[i], s && !bIsLockOptionInForce(22));
        vShow(m_pcDelayText[i], s && !bIsLockOptionInForce(7));
        vShow(m_pcEQThumbnail[i], s && !bIsLockOptionInForce(3));
    }
    for (uint32_t o = 0; o < m_ulOutputs; ++o)
    {
        const uint32_t ch = m_ulInputs + o;
        vShow(m_pcMuteButton[ch], s && !bIsLockOptionInForce(25));
        vShow(m_pcPolarityButton[ch], s && !bIsLockOptionInForce(23));
        vShow(m_pcGainText[ch], s && !bIsLockOptionInForce(13));
        vShow(m_pcGainFader[ch], s && !bIsLockOptionInForce(13));
        vShow(m_pcDelayText[ch], s && !bIsLockOptionInForce(19));
        vShow(m_pcLimiterThresholdText[o], s && !bIsLockOptionInForce(21));
        vShow(m_pcEQThumbnail[ch], s && !bIsLockOptionInForce(15));
    }
    vApplyHeaderRule(s);
}

// ---------------------------------------------------------------- channel selection

void CK37ControlPanel::vSelectChannelOnMain(uint32_t ulChannel)
{
    // A channel the model does not have selects nothing new.
    if (ulChannel >= ulNumChannels())
        return;
    if (m_ulView.load() == VIEW_DEQ)
    {
        const int32_t lDev = m_pcDevice->m_ulDeviceId;
        const int32_t c =
            static_cast<int32_t>(ulChannel < m_ulInputs ? ulChannel : MAX_INPUTS + ulChannel - m_ulInputs);
        m_pcDEQGraph->vRemoveAllCurves();
        m_pcDEQGraph->vSetParamRef(ParamRef{lDev, c, 6, 5, 0, 0});
        for (uint32_t b = 0; b < DEQ_BANDS; ++b)
            for (bool bOut : {false, true})
                for (CBaseControl* pc : apcDEQSet(bOut, b))
                {
                    ParamRef r = pc->cGetParamRef();
                    r.ulChIdx = c;
                    pc->vSetParamRef(r);
                }
        for (uint32_t b = 0; b < DEQ_BANDS; ++b)
            if (CDEQObj* pcBand = m_pcDevice->pcGetChannelDEQObject(static_cast<uint32_t>(c), b))
                m_pcDEQGraph->vAddCurve(pcBand);
        m_pcDEQGraph->vSetAllCurvesDirty();
        for (uint32_t i = 0; i < m_ulInputs; ++i)
            vShow(m_pcChannelTitleText[i], i == ulChannel && !bIsLockOptionInForce(5));
    }
    m_ulSelectedChannel = ulChannel;
    vBuildTabOrder(static_cast<int32_t>(m_ulView.load()));
}

// ---------------------------------------------------------------- sample rate

void CK37ControlPanel::vSetSampleRateOnMain(uint32_t ulSampleRate)
{
    for (uint32_t ch = 0; ch < ulNumChannels(); ++ch)
    {
        // The rate limits the crossover sections' frequencies: the curves change with it.
        m_pcPEQGraph[ch]->m_ulSampleRate = ulSampleRate;
        m_pcPEQGraph[ch]->vSetAllCurvesDirty();
    }
    for (uint32_t o = 0; o < m_ulOutputs; ++o)
    {
        m_pcOutputHPFTypeButton[o]->vSetAllow48dB(ulSampleRate == 48000);
        m_pcOutputLPFTypeButton[o]->vSetAllow48dB(ulSampleRate == 48000);
    }
    vShow(m_pcDEQViewButton, ulGetSampleRate() == 48000 && !bIsDEQViewLocked());
    vResize(CXPRect{0, 0, m_cViewSize.x, m_cViewSize.y});
    PostUIMessage(m_pcCore, UIMSG_REDRAW_PANEL_ALL_2,
                  reinterpret_cast<uintptr_t>(static_cast<CBaseControlPanel*>(this)), 0);
}

// ---------------------------------------------------------------- Tab order

void CK37ControlPanel::vBuildTabOrder(int32_t nView)
{
    m_vecTabOrder.clear();
    m_pcFocusControl = nullptr;
    const uint32_t nCh = ulNumChannels();
    auto vAddStripTexts = [&]()
    {
        for (uint32_t c = 0; c < nCh; ++c)
            m_vecTabOrder.push_back(m_pcDelayText[c]);
        for (uint32_t c = 0; c < nCh; ++c)
            m_vecTabOrder.push_back(m_pcGainText[c]);
        for (uint32_t c = 0; c < nCh; ++c)
            m_vecTabOrder.push_back(m_pcChannelNameText[c]);
    };
    switch (nView)
    {
    case VIEW_OVERVIEW:
        for (uint32_t i = 0; i < m_ulInputs; ++i)
            m_vecTabOrder.push_back(m_pcCompThresholdText[i]);
        if (m_ulOverviewMode.load() == OVERVIEW_ROUTING)
        {
            for (uint32_t i = 0; i < m_ulInputs; ++i)
                for (uint32_t o = 0; o < m_ulOutputs; ++o)
                    m_vecTabOrder.push_back(m_pcMatrixGainText[i][o]);
        }
        else
        {
            for (uint32_t o = 0; o < m_ulOutputs; ++o)
                m_vecTabOrder.push_back(m_pcLimiterThresholdText[o]);
        }
        vAddStripTexts();
        break;
    case VIEW_EQ:
    {
        const uint32_t s = m_ulSelectedChannel.load();
        if (s < m_ulInputs)
        {
            m_vecTabOrder.push_back(m_pcInputHPFFreqText[s]);
            for (uint32_t b = 0; b < INPUT_BANDS; ++b)
            {
                m_vecTabOrder.push_back(m_pcInputBandGainText[s][b]);
                m_vecTabOrder.push_back(m_pcInputBandQText[s][b]);
                m_vecTabOrder.push_back(m_pcInputBandFreqText[s][b]);
            }
        }
        else if (s < nCh)
        {
            const uint32_t o = s - m_ulInputs;
            m_vecTabOrder.push_back(m_pcOutputHPFFreqText[o]);
            for (uint32_t b = 0; b < OUTPUT_BANDS; ++b)
            {
                m_vecTabOrder.push_back(m_pcOutputBandGainText[o][b]);
                m_vecTabOrder.push_back(m_pcOutputBandQText[o][b]);
                m_vecTabOrder.push_back(m_pcOutputBandFreqText[o][b]);
            }
            m_vecTabOrder.push_back(m_pcOutputLPFFreqText[o]);
        }
        break;
    }
    case VIEW_MONITOR:
        for (uint32_t o = 0; o < m_ulOutputs; ++o)
            m_vecTabOrder.push_back(m_pcLimiterThresholdText[o]);
        vAddStripTexts();
        break;
    default:
        break;
    }
}
