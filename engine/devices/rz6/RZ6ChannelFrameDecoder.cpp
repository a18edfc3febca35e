/*
 * Gives the shared channel-frame decoder the RZ6's record offsets, band counts and dynamics
 * offset, and adds the one input section the layout does not describe, the graphic EQ. The
 * constructor passes the layout to the base, and vDecodeInputExtra then reads the EQ from an input
 * record, adding each value to the frame as a parameter and to its text lines.
 */
#include "devices/rz6/RZ6ChannelFrameDecoder.h"

#include "devices/rz6/RZ6Constants.h"
#include "devices/rz6/RZ6ParameterTable.h"
#include "foundation/ByteOrder.h"
#include "model/GEQObj.h"

namespace
{
using RT = CRZ6ParameterTable;

// From 344 to the bypass byte at 456 there are 112 bytes, room for 28 gains of four bytes; a
// larger band count would read into the bypass.
constexpr uint32_t RZ6_IN_GEQ_AT = 344;
constexpr uint32_t RZ6_IN_GEQ_BYPASS_AT = 456;

CInOutChannelFrameDecoder::Layout cRZ6Layout()
{
    CInOutChannelFrameDecoder::Layout L;
    L.pszFamily = "RZ6";
    L.ulInputRecordSize = CRZ6ChannelFrameDecoder::RECORD_SIZE;
    L.ulOutputRecordSize = CRZ6ChannelFrameDecoder::RECORD_SIZE;
    L.ulInputBands = RZ6_INPUT_PEQ_BANDS;
    L.ulOutputBands = RZ6_OUTPUT_PEQ_BANDS;
    L.ulDEQBands = RZ6_DEQ_BANDS;
    L.ulInPEQAt = 172;
    L.ulInHPFAt = 332;
    L.ulInDelayAt = 460;
    L.ulMatrixInputs = RZ6_NUM_INPUTS;
    L.ulOutDelayAt = 452;
    // The same offset, 460, holds the delay in an input record, so the two sides' offsets cannot
    // be exchanged.
    L.lOutDelayLockAt = 460;
    L.lHeadroom = RZ6_DYNAMICS_OFFSET;
    L.lLowHeadroom = RZ6_DYNAMICS_OFFSET;
    return L;
}
} // namespace

CRZ6ChannelFrameDecoder::CRZ6ChannelFrameDecoder(int32_t lDeviceId, uint32_t ulInputs, uint32_t ulChannels,
                                                 uint32_t ulMaxChannels)
    : CInOutChannelFrameDecoder(cRZ6Layout(), lDeviceId, ulInputs, ulChannels, ulMaxChannels)
{
}

void CRZ6ChannelFrameDecoder::vDecodeInputExtra(CFrame& f, const uint8_t* p) const
{
    // p is the start of the record, and the last byte read here is p[456], so the caller must
    // provide at least 457 bytes.
    f.m_cLines << "GEQ = ";
    for (int32_t k = 0; k < GEQ_BAND_COUNT; ++k)
    {
        const int32_t lBand = lGet32(p + RZ6_IN_GEQ_AT + 4 * uint32_t(k));
        // The raw value goes into the frame; CHundredths only shapes the text line.
        vAdd(f, RT::OBJ_GEQ, CGEQObj::BAND_GAIN, k, PVT_LEVEL, lBand);
        f.m_cLines << CHundredths{lBand} << " ";
    }
    vAdd(f, RT::OBJ_GEQ, CGEQObj::BYPASS, 0, PVT_ONOFF, p[RZ6_IN_GEQ_BYPASS_AT]);
    f.m_cLines << " Bypass=" << int32_t(p[RZ6_IN_GEQ_BYPASS_AT]) << "\n";
}
