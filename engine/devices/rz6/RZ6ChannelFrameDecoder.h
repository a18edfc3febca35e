#pragma once
// Decodes an RZ6 unit's channel frames (acknowledgements, a channel's whole record, single reports of
// a gain, delay, filter or limiter) on the family base's decoder: the RZ6's record layout, and the
// graphic EQ that only its input record holds. Nothing is applied here
// (CRZ6Device::bApplyPreparedChannelFrame tries the values whole, then applies them under the core's
// lock).

#include "devices/common/InOutChannelFrameDecoder.h"

#include <cstdint>

class CRZ6ChannelFrameDecoder : public CInOutChannelFrameDecoder
{
public:
    // Bytes of a channel record, either side.
    static constexpr uint32_t RECORD_SIZE = 464;

    CRZ6ChannelFrameDecoder(int32_t lDeviceId, uint32_t ulInputs, uint32_t ulChannels,
                            uint32_t ulMaxChannels);

protected:
    // The graphic EQ's band gains and bypass.
    void vDecodeInputExtra(CFrame& f, const uint8_t* p) const override;
};
