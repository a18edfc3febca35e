// Device tile and system-monitor row of a TQN29 unit: the header band (logo, name, model line, status
// light, update and lock marks) and the channel area with a meter bar per output, each topped by its
// limiter's threshold line; plus the small answers of the unit to the core's fixed questions.

#include "devices/tqn29/TQN29Device.h"

#include "core/Core.h"
#include "devices/common/DeviceTileHeader.h"
#include "devices/common/InOutTileMeters.h"
#include "devices/tqn29/TQN29Panel.h"
#include "devices/tqn29/TQN29ParameterTable.h"
#include "foundation/PlatformServices.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"

#include <algorithm>

namespace
{

constexpr int32_t TQN29_TILE_HEIGHT = 40;
constexpr uint8_t TQN29_MUTE_FLAG = 0x01;
// A gain-reduction meter below this (hundredths of dB) reduces the gain by more than 0.5 dB.
constexpr int32_t TQN29_LIMITING_LEVEL = -50;
// A channel clips from -1 dB.
constexpr float TQN29_CLIP_DB = -1.0f;
// The frame's thin line runs 4 units outside it.
constexpr int32_t TQN29_ROW_OUTER_LINE = 4;
// Early units report this version for the one that behaves as 200076.
constexpr uint32_t TQN29_FIRMWARE_ALIAS = 200154;
constexpr uint32_t TQN29_FIRMWARE_ALIASED = 200076;
const CXPColour TQN29_TILE_TEXT(255, 200, 200, 200);
const CXPColour TQN29_TILE_ACCENT(255, 0, 156, 190);

} // namespace

const char* CTQN29Device::pszGetModelName(int32_t lModel)
{
    switch (lModel)
    {
    case 502:
        return "TQN29";
    case 505:
        return "TQN29-W";
    case 507:
        return "TQN29-WV";
    default:
        return "";
    }
}

int32_t CTQN29Device::vDrawDeviceTile(IGraphicsContext* pContext, const CXPRect& rcTile)
{
    const int32_t lHeight = iScale(TQN29_TILE_HEIGHT);
    if (!pContext)
        return lHeight;
    IGraphicsContext& c = *pContext;
    c.vSaveGState();
    vDrawDeviceTileBackground(c, rcTile, 0.08, 0.16);
    // WEN's logo is drawn a little larger and higher than the maker's.
    const bool bWEN = bIsWENDevice();
    const int32_t lLogoRight = bWEN ? lDrawDeviceTileLogo(c, m_pcLogo.get(), rcTile, 5, 1.5, 5, 8)
                                    : lDrawDeviceTileLogo(c, m_pcLogo.get(), rcTile, 5);
    vDrawDeviceTileNames(c, rcTile, lLogoRight, m_strName, TQN29_TILE_TEXT,
                         CXPString(pszGetModelName(m_ulModelId)), bWEN ? TQN29_TILE_TEXT : TQN29_TILE_ACCENT);
    vDrawDeviceTileMarks(c, rcTile, sDeviceTileMarks(*this, pcGetWarningIcon(), pcGetLockIcon()));
    c.vRestoreGState();
    return lHeight;
}

int32_t CTQN29Device::nDrawTileChannels(IGraphicsContext* pContext, bool bMetersOnly, const CXPRect& rcArea)
{
    return nDrawSysMonRow(*this, pContext, rcArea, bMetersOnly, true, pcGetLockIcon(), TQN29_ROW_OUTER_LINE);
}

CXPRect CTQN29Device::cGetSysMonItemRect(const CXPRect& rcRow)
{
    return cSysMonMeterBlock(rcRow, ulGetNumInputs() + ulGetNumOutputs());
}

bool CTQN29Device::bIsChannelClipping(uint32_t ulChannel)
{
    if (!m_bConnected || ulChannel >= ulGetNumInputs() + ulGetNumOutputs() || ulChannel >= TQN29_NUM_OUTPUTS)
        return false;
    return static_cast<float>(m_cCurrentProcObjs.m_cOutputMeter[ulChannel].lGetReading(CMeterObj::SILENCE)) /
               100.0f >
           TQN29_CLIP_DB;
}

CXPRect CTQN29Device::cGetTileChannelRect(IGraphicsContext* pContext, const CXPRect& rcArea)
{
    CTQN29ProcObjSet& s = m_cCurrentProcObjs;
    SInOutTileMeters m;
    m.ulOutputs = std::min<uint32_t>(ulGetNumOutputs(), TQN29_NUM_OUTPUTS);
    m.bConnected = m_bConnected;
    m.bFireAlarm = m_ulFireAlarmMute != 0;
    m.bShowMutes = true;
    m.fnOutputLevel = [&s](uint32_t o)
    { return s.m_cOutputMeter[o].lGetReading(CMeterObj::SILENCE) / 100.0f; };
    m.fnOutputMuted = [&s](uint32_t o) { return (s.m_cOutputGain[o].m_ucFlags & TQN29_MUTE_FLAG) != 0; };
    // The scale's top is the threshold line of the output's limiter, as the core reports it.
    m.fnOutputThreshold = [this](uint32_t o)
    {
        const ParamRef cRef{
            m_ulDeviceId, static_cast<int32_t>(o), CTQN29ParameterTable::OBJ_LEVEL_METER, 1, 0, 0};
        CCore* pcCore = m_pCore ? m_pCore : g_pCore;
        const CParamValue cLine = pcCore ? pcCore->cGetParameter(cRef) : cGetParameter(cRef);
        return static_cast<float>(cLine.lValue) / 100.0f;
    };
    m.fnOutputLimiting = [&s](uint32_t o)
    { return s.m_cGainReductionMeter[o].lGetReading(0) < TQN29_LIMITING_LEVEL; };
    cDrawInOutTileMeters(pContext, rcArea, m);
    // Callers place the bars by cGetSysMonItemRect; this one answers no rectangle.
    return CXPRect{};
}

// ---- Fixed answers ----------------------------------------------------------------------------------------

uint32_t CTQN29Device::ulGetFirmwareVersion()
{
    const uint32_t v = m_sDeviceInfo.ulFirmwareVersion;
    return v == TQN29_FIRMWARE_ALIAS ? TQN29_FIRMWARE_ALIASED : v;
}

void CTQN29Device::vGoOffline()
{
    CDSPDevice::vGoOffline();
    m_ulFireAlarmMute = 0;
    // A panel in its own window shows the unit offline.
    if (ITQN29Panel* pcPanel = pcFamilyPanel(); pcPanel && pcPanel->bIsShown())
        PostUIMessage(m_pCore ? m_pCore : g_pCore, UIMSG_REDRAW_PANEL_ALL_2,
                      reinterpret_cast<uintptr_t>(pcPanel->pcGetBasePanel()), 0);
}
