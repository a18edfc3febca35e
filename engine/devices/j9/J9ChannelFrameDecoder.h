#pragma once
// Decodes a J9 unit's channel frames (acknowledgements and the read of one input or output channel)
// into the values they report and the lines they print, from the bytes alone: what it needs of the
// device (its id, input and channel counts, the threshold maxima its dynamics are reported against)
// is copied in when it is made. Nothing is applied here; the device checks the values whole and
// applies them under the core's lock (CJ9Device::bApplyPreparedChannelFrame).

#include "core/ChannelFrameDecoder.h"
#include "devices/common/ReportedValueBatch.h"
#include "foundation/DiagnosticLines.h"

#include <cstdint>
#include <memory>

class CJ9ChannelFrameDecoder : public CChannelFrameDecoder
{
public:
    class CFrame : public CPreparedChannelFrame
    {
    public:
        void vWriteLines() override { m_cLines.vFlush(); }

        bool m_bAck = false;  // an acknowledgement: nothing to apply, and a reply
        bool m_bRead = false; // a whole channel read: apply the batch (and reset its dynamic EQ)
        int32_t m_lChannel = 0;
        CReportedValueBatch m_cBatch;
        CDiagnosticLines m_cLines;
    };

    // Bytes of an input channel's read, and of an output channel's with nInputs inputs.
    static constexpr uint32_t INPUT_RECORD_SIZE = 264;
    static constexpr uint32_t ulOutputRecordSize(uint32_t nInputs) { return 176 + 16 * nInputs + 149; }

    CJ9ChannelFrameDecoder(int32_t lDeviceId, uint32_t ulInputs, uint32_t ulChannels, int32_t nMaxLimiter,
                           int32_t nMaxCompressor);

    std::unique_ptr<CPreparedChannelFrame> pcPrepare(const CFrameView& cFrame) const override;
    // The same, typed.
    std::unique_ptr<CFrame> pcDecode(const CFrameView& cFrame) const;

private:
    void vDecodeInput(CFrame& cFrame, const uint8_t* p) const;
    void vDecodeOutput(CFrame& cFrame, const uint8_t* p) const;
    void vAdd(CFrame& cFrame, int32_t lObject, int32_t lMethod, int32_t lEx1, int32_t lEx2, int32_t lKind,
              int32_t lValue) const;

    const int32_t m_lDeviceId;
    const uint32_t m_ulInputs;
    const uint32_t m_ulChannels;
    const int32_t m_nMaxLimiter;
    const int32_t m_nMaxCompressor;
};
