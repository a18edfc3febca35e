// Device tile and system-monitor row of an RZ6 device: the header band with logo, name, model,
// status light, firmware and lock marks, and the meter part with four input and eight output bars.

#include "devices/rz6/RZ6Device.h"

#include "devices/common/DeviceTileHeader.h"
#include "devices/common/InOutTileMeters.h"

#include "core/DeviceTypeTable.h"
#include "devices/rz6/RZ6ParameterTable.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "graphics/XPImage.h"

#include <algorithm>

namespace
{

constexpr int32_t RZ6_TILE_HEIGHT = 40;
constexpr uint8_t RZ6_MUTE_FLAG = 0x01;
// Meter levels are hundredths of dB.
constexpr float RZ6_METER_OFF_DB = -200.0f;
// A limiter meter below this (hundredths of dB) reduces the gain by more than 0.5 dB.
constexpr int32_t RZ6_LIMITING_LEVEL = -50;

const CXPColour RZ6_TILE_TEXT(255, 200, 200, 200);
const CXPColour RZ6_TILE_MODEL_TEXT(255, 0, 156, 190);

// The maker's models: their label and the grey levels of their band (edge, middle).
struct SRZ6MakerModel
{
    int32_t lModel;
    const char* pszLabel;
    double dEdge, dMiddle;
};
constexpr SRZ6MakerModel RZ6_MAKER_MODELS[] = {
    {301, "K37S", 0.20, 0.27},
    {302, "UK37S", 0.08, 0.16},
    {311, "K37X", 0.20, 0.27},
    {312, "UK37X", 0.08, 0.16},
};

const SRZ6MakerModel* pcRZ6MakerModel(int32_t lModel)
{
    for (const SRZ6MakerModel& m : RZ6_MAKER_MODELS)
        if (m.lModel == lModel)
            return &m;
    return nullptr;
}

} // namespace

int32_t CRZ6Device::vDrawDeviceTile(IGraphicsContext* pContext, const CXPRect& rcTile)
{
    const int32_t lHeight = iScale(RZ6_TILE_HEIGHT);
    if (!pContext)
        return lHeight;
    IGraphicsContext& c = *pContext;
    c.vSaveGState();

    const int32_t lModel = static_cast<int32_t>(m_ulModelId);
    const bool bMaker = bIsQVLDevice();
    const SRZ6MakerModel* pcMaker = bMaker ? pcRZ6MakerModel(lModel) : nullptr;
    // Background: the maker's own models by their table, partner models in the dark band; other
    // codes of the maker draw none.
    if (pcMaker)
        vDrawDeviceTileBackground(c, rcTile, pcMaker->dEdge, pcMaker->dMiddle);
    else if (!bMaker)
        vDrawDeviceTileBackground(c, rcTile, 0.08, 0.16);

    // Logo, name and model label: a partner model by its type code, in the name's colour.
    const int32_t lLogoRight = lDrawDeviceTileLogo(c, m_pcOEMLogo.get(), rcTile, 5);
    const CXPString strLabel = bMaker ? CXPString(pcMaker ? pcMaker->pszLabel : "")
                                      : CXPString(CDeviceTypeTable::strGetDisplayName(lModel));
    vDrawDeviceTileNames(c, rcTile, lLogoRight, m_strName, RZ6_TILE_TEXT, strLabel,
                         bMaker ? RZ6_TILE_MODEL_TEXT : RZ6_TILE_TEXT);

    vDrawDeviceTileMarks(c, rcTile, sDeviceTileMarks(*this, pcGetWarningIcon(), pcGetLockIcon()));
    c.vRestoreGState();
    return lHeight;
}

int32_t CRZ6Device::nDrawTileChannels(IGraphicsContext* pContext, bool bMetersOnly, const CXPRect& rcArea)
{
    return nDrawSysMonRow(*this, pContext, rcArea, bMetersOnly, false, pcGetLockIcon(), 4);
}

CXPRect CRZ6Device::cGetSysMonItemRect(const CXPRect& rcRow)
{
    return cSysMonMeterBlock(rcRow, ulGetNumInputs() + ulGetNumOutputs());
}

bool CRZ6Device::bIsChannelClipping(uint32_t ulChannel)
{
    if (!m_bConnected || ulChannel >= ulGetNumInputs() + ulGetNumOutputs() || ulChannel >= RZ6_NUM_CHANNELS)
        return false;
    return static_cast<float>(m_cCurrentProcObjs.m_cChannelMeter[ulChannel].lGetReading(CMeterObj::SILENCE)) /
               100.0f >
           -1.0f;
}

CXPRect CRZ6Device::cGetTileChannelRect(IGraphicsContext* pContext, const CXPRect& rcArea)
{
    const uint32_t ulChannels = ulGetNumInputs() + ulGetNumOutputs();
    CRZ6ProcObjSet& s = m_cCurrentProcObjs;
    // The meter of a channel the model has, in dB; -200 for one it lacks.
    const auto fMeter = [&](uint32_t ch)
    {
        return ch < ulChannels && ch < RZ6_NUM_CHANNELS
                   ? s.m_cChannelMeter[ch].lGetReading(CMeterObj::SILENCE) / 100.0f
                   : RZ6_METER_OFF_DB;
    };
    SInOutTileMeters m;
    m.ulInputs = RZ6_NUM_INPUTS;
    m.ulOutputs = RZ6_NUM_OUTPUTS;
    m.bConnected = m_bConnected;
    m.fnInputLevel = fMeter;
    m.fnInputMuted = [&s](uint32_t i) { return (s.m_cChannelGain[i].m_ucFlags & RZ6_MUTE_FLAG) != 0; };
    m.fnOutputLevel = [&fMeter](uint32_t o) { return fMeter(RZ6_NUM_INPUTS + o); };
    // The scale's top is the threshold line the output's limiter reports.
    m.fnOutputThreshold = [this](uint32_t o)
    {
        const CParamValue cLine =
            cGetParameter(ParamRef{m_ulDeviceId, static_cast<int32_t>(RZ6_NUM_INPUTS + o),
                                   CRZ6ParameterTable::OBJ_LEVEL_METER, 1, 0, 0});
        return static_cast<float>(cLine.lValue) / 100.0f;
    };
    m.fnOutputLimiting = [&s](uint32_t o)
    { return s.m_cLimiterMeter[o].lGetReading(0) < RZ6_LIMITING_LEVEL; };
    return cDrawInOutTileMeters(pContext, rcArea, m);
}
