// The TQN29 device's channel rules that no row of its parameter table holds: the volume of a type 507
// (one gain for all sixteen outputs), a limiter's attack following its output's high-pass, the EQ
// bypass switch and the force flat of an output, and the global EQ view redrawn for a change the unit
// reported.

#include "devices/tqn29/TQN29Device.h"

#include "core/CommsMessage.h"
#include "core/Core.h"
#include "devices/common/ChannelFunctions.h"
#include "devices/common/ExecuteThroughCore.h"
#include "devices/common/PanelMessages.h"
#include "devices/common/RestrictionWord.h"
#include "devices/tqn29/TQN29DeviceSync.h"
#include "devices/tqn29/TQN29Panel.h"
#include "devices/tqn29/TQN29ParameterTable.h"

#include <cstdio>
#include <mutex>
#include <vector>

namespace
{
using TT = CTQN29ParameterTable;

// The panel's EQ view and the sections that carry the outputs' PEQ bands (four outputs each).
constexpr int32_t TQN29_VIEW_EQ = 2;
constexpr int32_t TQN29_FIRST_OUTPUT_SECTION = 6;
constexpr uint32_t TQN29_OUTPUTS_PER_SECTION = 4;

CCore* pcTQN29RulesCore(CTQN29Device& d)
{
    return d.m_pCore ? d.m_pCore : g_pCore;
}

CChannelFunctions::Hooks cTQN29ChannelHooks(CTQN29Device& d)
{
    CChannelFunctions::Hooks h;
    h.fnIsLinked = [&d](uint32_t a, uint32_t b) { return a == b || d.bIsOutputLinked(a, b); };
    h.fnBand = [&d](uint32_t o, uint32_t b) { return d.m_cCurrentProcObjs.pcGetPEQ(o, b); };
    h.fnQueue = [&d](std::unique_ptr<CCommsMessage> p, CExecuteFlags f)
    { d.vQueueChangeMessage(std::move(p), f); };
    return h;
}
} // namespace

bool CTQN29Device::bIsOutputLinked(uint32_t ulOutput, uint32_t ulOther) const
{
    // Every output is in its own group, its mask's own bit set or not.
    return ulOutput < TQN29_NUM_OUTPUTS && ulOther < TQN29_NUM_OUTPUTS &&
           (ulOutput == ulOther || ((m_sCurrentMemoryInfo.aulLinkMask[ulOutput] >> ulOther) & 1u) != 0);
}

void CTQN29Device::vApplyVolume(const CParamValue& cValue, CExecuteFlags cFlags)
{
    // The one volume of a type 507: every output takes it whatever the links say, and the unit hears
    // it as the first output's gain, whichever output the change names (a link group's or a peer's
    // copy names any of them).
    const CRestrictionWord cLock = cRestrictions();
    if (cFlags.bSend && cLock.bIsPairRefused(TT::R_OUTPUT_GAINS))
        return;
    // A gain the outputs cannot hold (a link group's from a unit that goes higher, a peer's) moves
    // none of them, as the rows refuse it for every other model: a system holding it could be saved
    // but not opened again.
    CParamValue cTrial = cValue;
    cTrial.m_cParamRef.ulChIdx = 0;
    if (!bAllTakenByCopies({cTrial}))
    {
        std::printf("TQN29 volume of %d refused: out of range\n", cValue.lValue);
        return;
    }
    const int32_t lAddressed = cValue.m_cParamRef.ulChIdx;
    std::unique_ptr<CCommsMessage> pcMessage;
    for (uint32_t o = 0; o < TQN29_NUM_OUTPUTS; ++o)
    {
        CParamValue v = cValue;
        v.m_cParamRef.ulChIdx = static_cast<int32_t>(o);
        std::unique_ptr<CCommsMessage> pc = m_cCurrentProcObjs.m_cOutputGain[o].pcSetParameter(v, o == 0);
        if (o == 0)
            pcMessage = std::move(pc);
        if (static_cast<int32_t>(o) != lAddressed)
            vUpdatePanels(v);
    }
    vQueueChangeMessage(std::move(pcMessage), cFlags);
    if (!m_bSuppressPresetModified)
        vSetPresetModified(true);
    if (cFlags.bSend)
        vSendGainsToWallRemotes();
}

void CTQN29Device::vFollowHighPass(uint32_t ulOutput, bool bSend)
{
    // Each automatic limiter of the output and of those linked with it takes its attack from its own
    // high-pass: the frequency, or 0 while the high-pass is bypassed.
    for (uint32_t x = 0; x < TQN29_NUM_OUTPUTS; ++x)
    {
        if (!bIsOutputLinked(ulOutput, x) && x != ulOutput)
            continue;
        if (m_cCurrentProcObjs.m_cLimiter[x].m_ulAutomatic != 1)
            continue;
        const CFilterObj& cHighPass = m_cCurrentProcObjs.m_cHPF[x];
        CParamValue v(ParamRef{m_ulDeviceId, static_cast<int32_t>(x), TT::OBJ_LIMITER,
                               CLimiterObj::ATTACK_FROM_FREQUENCY, 0, 0});
        v.ulValueType = PVT_FREQUENCY;
        v.ulValue = cHighPass.m_ucBypass ? 0u : cHighPass.m_ulFrequency;
        familycore::vExecuteThroughCore(
            *this, v, CExecuteFlags{.bSend = bSend && x == ulOutput, .bLinks = true, .bPeers = true});
    }
}

void CTQN29Device::vFollowLimiterAuto(uint32_t ulOutput)
{
    // A limiter switched to automatic takes the addressed output's high-pass on every linked output.
    if (ulOutput >= TQN29_NUM_OUTPUTS)
        return;
    const CFilterObj& cHighPass = m_cCurrentProcObjs.m_cHPF[ulOutput];
    const uint32_t ulFrequency = cHighPass.m_ucBypass ? 0u : cHighPass.m_ulFrequency;
    for (uint32_t r = 0; r < TQN29_NUM_OUTPUTS; ++r)
    {
        if (!bIsOutputLinked(ulOutput, r) && r != ulOutput)
            continue;
        CParamValue v(ParamRef{m_ulDeviceId, static_cast<int32_t>(r), TT::OBJ_LIMITER,
                               CLimiterObj::ATTACK_FROM_FREQUENCY, 0, 0});
        v.ulValueType = PVT_FREQUENCY;
        v.ulValue = ulFrequency;
        familycore::vExecuteThroughCore(*this, v, CExecuteFlags{.bLinks = true, .bPeers = true});
    }
}

void CTQN29Device::vToggleEQBypass(uint32_t ulOutput, CExecuteFlags cFlags)
{
    // The band messages go only for a switch made here, and only while online: a peer's or a link's
    // copy of the switch is the other program's to send.
    CChannelFunctions::vToggleBypassAll(*this, ulOutput, 0, TQN29_NUM_OUTPUTS, TQN29_NUM_PEQ_BANDS,
                                        m_abEQBypassed.data(), m_aulEQBypassBandMask.data(),
                                        cTQN29ChannelHooks(*this), cFlags);
    vRedrawGlobalEQ(cFlags);
}

void CTQN29Device::vResetOutputEQ(uint32_t ulOutput, bool bSend)
{
    if (ulOutput >= TQN29_NUM_OUTPUTS)
        return;
    {
        std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
        CChannelFunctions::vResetPEQ(ulOutput, 0, TQN29_NUM_OUTPUTS, TQN29_NUM_PEQ_BANDS,
                                     TQN29_BAND_FREQUENCIES, cTQN29ChannelHooks(*this));
        // The unit takes the bands with the sections of the outputs reset; offline it gets them when
        // it next goes online.
        const CCore* pcCore = pcTQN29RulesCore(*this);
        bool abSection[TQN29_NUM_OUTPUTS / TQN29_OUTPUTS_PER_SECTION] = {};
        for (uint32_t r = 0; r < TQN29_NUM_OUTPUTS; ++r)
            if (r == ulOutput || bIsOutputLinked(ulOutput, r))
                abSection[r / TQN29_OUTPUTS_PER_SECTION] = true;
        for (uint32_t s = 0; s < TQN29_NUM_OUTPUTS / TQN29_OUTPUTS_PER_SECTION; ++s)
            if (abSection[s] && bSend && pcCore && pcCore->m_bOnline)
                if (CCommsMessage* pcSection = m_pcSync->cTransfer().pcBuildSectionMessage(
                        0, TQN29_FIRST_OUTPUT_SECTION + static_cast<int32_t>(s)))
                    vAddCommsMessage(pcSection);
    }
    vMessagePanel(UIMSG_REDRAW_PANEL_ALL);
}

void CTQN29Device::vRedrawGlobalEQ(CExecuteFlags cFlags) const
{
    // The global EQ shows every output's curve: a change the unit or a peer made redraws it whole.
    const ITQN29Panel* pcPanel = pcFamilyPanel();
    if (!cFlags.bSend && m_bShowGlobalEQ && pcPanel && pcPanel->bIsShown() &&
        pcPanel->nGetView() == TQN29_VIEW_EQ)
        vMessagePanel(UIMSG_REDRAW_PANEL_ALL_2);
}

void CTQN29Device::vIncrementLoadProgress()
{
    CDevice::vIncrementLoadProgress();
    // A read whose count was never set (no preset list came first) ends nothing.
    ITQN29Panel* pcPanel = pcFamilyPanel();
    if (!pcPanel || m_ulLoadExpected == 0 || m_ulLoadReceived < m_ulLoadExpected)
        return;
    vMessagePanel(UIMSG_REDRAW_PANEL_ALL_2);
    pcPanel->vUpdatePresetComboBoxes();
}
