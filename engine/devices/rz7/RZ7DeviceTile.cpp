// Device tile and system-monitor row of an RZ7 device: the header band (the brand's shade and logo,
// name, model, status light, firmware and lock marks) and the meter part with a bar per input the
// model has and per output, dark while the unit's fire alarm mutes it.

#include "devices/rz7/RZ7Device.h"

#include "core/DeviceTypeTable.h"
#include "devices/common/DeviceTileHeader.h"
#include "devices/common/InOutTileMeters.h"
#include "devices/rz7/RZ7ParameterTable.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"

#include <algorithm>
#include <iterator>

namespace
{

constexpr int32_t RZ7_TILE_HEIGHT = 40;
constexpr int32_t RZ7_TILE_MARGIN = 5;
constexpr uint8_t RZ7_MUTE_FLAG = 0x01;
// A limiter meter below this (hundredths of dB) reduces the gain by more than 0.5 dB.
constexpr int32_t RZ7_LIMITING_LEVEL = -50;
// Lock icon and frame of the system-monitor row: the thin line 4 units inside the frame.
constexpr int32_t RZ7_ROW_INNER_LINE = -4;
const CXPColour RZ7_TILE_TEXT(255, 200, 200, 200);
const CXPColour RZ7_TILE_MODEL_TEXT(255, 0, 156, 190);

// The model line: the family's own units by name in the accent colour, the partners' in grey.
struct SRZ7TileModel
{
    int32_t lModel;
    const char* pszName; // null: the device-type table's name
    bool bAccent;
};
constexpr SRZ7TileModel RZ7_TILE_MODELS[] = {
    {501, "TQW57", true},  {508, "TQW57L", true}, {506, "Tolvardo", false}, {525, "RQZ", false},
    {511, nullptr, false}, {512, nullptr, false}, {513, nullptr, false},    {514, nullptr, false},
    {521, nullptr, false}, {522, nullptr, false}, {523, nullptr, false},    {524, nullptr, false},
};

} // namespace

int32_t CRZ7Device::vDrawDeviceTile(IGraphicsContext* pContext, const CXPRect& rcTile)
{
    const int32_t lHeight = iScale(RZ7_TILE_HEIGHT);
    if (!pContext)
        return lHeight;
    IGraphicsContext& c = *pContext;
    c.vSaveGState();
    const bool bOKT = bIsOKTDevice(), bWEN = !bOKT && bIsWENDevice();
    const int32_t lModel = m_ulModelId;
    int32_t lLogoRight = 0;
    if (bOKT)
    {
        vDrawDeviceTileBackground(c, rcTile, SDeviceTileShade{0.39, 0.08, 0.24},
                                  SDeviceTileShade{0.51, 0.11, 0.31});
        // The name starts at the logo's edge.
        lLogoRight = lDrawDeviceTileLogo(c, m_pcLogo.get(), rcTile, 8, 1.9, 8, 10) - iScale(RZ7_TILE_MARGIN);
    }
    else
    {
        if (bWEN || lModel == 501 || lModel == 508)
            vDrawDeviceTileBackground(c, rcTile, 0.08, 0.16);
        lLogoRight = bWEN ? lDrawDeviceTileLogo(c, m_pcLogo.get(), rcTile, 5, 1.5, 5, 8)
                          : lDrawDeviceTileLogo(c, m_pcLogo.get(), rcTile, RZ7_TILE_MARGIN);
    }
    // A model without a line of its own shows the device's name again.
    const auto itModel = std::find_if(std::begin(RZ7_TILE_MODELS), std::end(RZ7_TILE_MODELS),
                                      [lModel](const SRZ7TileModel& m) { return m.lModel == lModel; });
    const SRZ7TileModel* pcModel = itModel != std::end(RZ7_TILE_MODELS) ? &*itModel : nullptr;
    const CXPString strModel = !pcModel           ? m_strName
                               : pcModel->pszName ? CXPString(pcModel->pszName)
                                                  : CXPString(CDeviceTypeTable::strGetDisplayName(lModel));
    vDrawDeviceTileNames(c, rcTile, lLogoRight, m_strName, RZ7_TILE_TEXT, strModel,
                         pcModel && pcModel->bAccent ? RZ7_TILE_MODEL_TEXT : RZ7_TILE_TEXT);
    vDrawDeviceTileMarks(c, rcTile, sDeviceTileMarks(*this, pcGetWarningIcon(), pcGetLockIcon()));
    c.vRestoreGState();
    return lHeight;
}

int32_t CRZ7Device::nDrawTileChannels(IGraphicsContext* pContext, bool bMetersOnly, const CXPRect& rcArea)
{
    return nDrawSysMonRow(*this, pContext, rcArea, bMetersOnly, true, pcGetLockIcon(), RZ7_ROW_INNER_LINE);
}

CXPRect CRZ7Device::cGetSysMonItemRect(const CXPRect& rcRow)
{
    return cSysMonMeterBlock(rcRow, ulGetNumInputs() + ulGetNumOutputs());
}

bool CRZ7Device::bIsChannelClipping(uint32_t ulChannel)
{
    if (!m_bConnected || ulChannel >= RZ7_NUM_CHANNELS)
        return false;
    return static_cast<float>(m_cCurrentProcObjs.m_cChannelMeter[ulChannel].lGetReading(CMeterObj::SILENCE)) /
               100.0f >
           -1.0f;
}

bool CRZ7Device::bIsNotType511To514() const
{
    return m_ulModelId < 511 || m_ulModelId > 514;
}

CXPRect CRZ7Device::cGetTileChannelRect(IGraphicsContext* pContext, const CXPRect& rcArea)
{
    CRZ7ProcObjSet& s = m_cCurrentProcObjs;
    SInOutTileMeters m;
    m.ulInputs = ulGetNumInputs();
    m.ulOutputs = ulGetNumOutputs();
    m.bConnected = m_bConnected;
    m.bFireAlarm = m_ulFireAlarmMute != 0;
    m.bInputOverFromLevel = true;
    m.bShowMutes = true;
    m.fnInputLevel = [&s](uint32_t i)
    { return s.m_cChannelMeter[i].lGetReading(CMeterObj::SILENCE) / 100.0f; };
    m.fnInputMuted = [&s](uint32_t i) { return (s.m_cChannelGain[i].m_ucFlags & RZ7_MUTE_FLAG) != 0; };
    m.fnOutputLevel = [&s](uint32_t o)
    { return s.m_cChannelMeter[RZ7_NUM_INPUTS + o].lGetReading(CMeterObj::SILENCE) / 100.0f; };
    m.fnOutputMuted = [&s](uint32_t o)
    { return (s.m_cChannelGain[RZ7_NUM_INPUTS + o].m_ucFlags & RZ7_MUTE_FLAG) != 0; };
    // The scale's top is the threshold line the output's limiter reports.
    m.fnOutputThreshold = [this](uint32_t o)
    {
        const CParamValue cLine =
            cGetParameter(ParamRef{m_ulDeviceId, static_cast<int32_t>(RZ7_NUM_INPUTS + o),
                                   CRZ7ParameterTable::OBJ_LEVEL_METER, 1, 0, 0});
        return static_cast<float>(cLine.lValue) / 100.0f;
    };
    m.fnOutputLimiting = [&s](uint32_t o)
    { return s.m_cLimiterMeter[o].lGetReading(0) < RZ7_LIMITING_LEVEL; };
    return cDrawInOutTileMeters(pContext, rcArea, m);
}
