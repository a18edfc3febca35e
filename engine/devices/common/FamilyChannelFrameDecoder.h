#pragma once
// A family's channel-frame decoder whose typed decoding (TDecoder::pcDecode, answering the family's
// own frame type) is what every frame is prepared with: the family writes pcDecode only.

#include "core/ChannelFrameDecoder.h"

#include <memory>

template <class TDecoder> class CFamilyChannelFrameDecoder : public CChannelFrameDecoder
{
public:
    using CChannelFrameDecoder::CChannelFrameDecoder;

    std::unique_ptr<CPreparedChannelFrame> pcPrepare(const CFrameView& cFrame) const final
    {
        return static_cast<const TDecoder&>(*this).pcDecode(cFrame);
    }
};
