#pragma once
// Decodes an RZ6 unit's channel frames (acknowledgements, a channel's whole record, single reports of
// a gain, delay, filter or limiter) into the values they report and their diagnostic lines, from the
// bytes alone: what it needs of the device (its id and its channel counts) is copied in when it is
// made. Every length is checked against the frame's layout before a byte is read; nothing is applied
// here (CRZ6Device::bApplyPreparedChannelFrame tries the values whole, then applies them under the
// core's lock).

#include "core/ChannelFrameDecoder.h"
#include "devices/common/ReportedValueBatch.h"
#include "foundation/DiagnosticLines.h"

#include <cstdint>
#include <memory>

class CRZ6ChannelFrameDecoder : public CChannelFrameDecoder
{
public:
    // Bytes of a channel record, either side.
    static constexpr uint32_t RECORD_SIZE = 464;
    // Method of the record request and its answer.
    static constexpr int32_t RECORD_METHOD = 104;

    class CFrame : public CPreparedChannelFrame
    {
    public:
        void vWriteLines() override { m_cLines.vFlush(); }

        bool m_bAck = false;     // an acknowledgement: nothing to apply, a reply
        bool m_bChannel = false; // a frame of one of the unit's channels with values to apply
        bool m_bRecord = false;  // a whole channel record: counts a section of the load
        int32_t m_lChannel = 0;
        int32_t m_lObject = 0;
        CReportedValueBatch m_cBatch;
        CDiagnosticLines m_cLines;
    };

    CRZ6ChannelFrameDecoder(int32_t lDeviceId, uint32_t ulInputs, uint32_t ulChannels,
                            uint32_t ulMaxChannels);

    std::unique_ptr<CPreparedChannelFrame> pcPrepare(const CFrameView& cFrame) const override;
    std::unique_ptr<CFrame> pcDecode(const CFrameView& cFrame) const;

private:
    // False when the payload is shorter than the frame's layout (nothing is added then).
    bool bDecodeInputRecord(CFrame& f, const uint8_t* p, uint32_t n) const;
    bool bDecodeOutputRecord(CFrame& f, const uint8_t* p, uint32_t n) const;
    bool bDecodeGain(CFrame& f, const uint8_t* p, uint32_t n) const;
    bool bDecodeDelay(CFrame& f, const uint8_t* p, uint32_t n) const;
    bool bDecodeFilter(CFrame& f, const uint8_t* p, uint32_t n) const;
    bool bDecodeLimiter(CFrame& f, const uint8_t* p, uint32_t n) const;
    void vAdd(CFrame& f, int32_t lObject, int32_t lMethod, int32_t lExData1, int32_t lKind, int32_t lValue,
              int32_t lExData2 = 0) const;
    // A PEQ band of 20 bytes at p: (lock,) type, frequency, gain, Q, bypass.
    void vAddBand(CFrame& f, int32_t lBand, const uint8_t* p, bool bLock) const;
    // A high- or low-pass of 12 bytes at p: (lock,) type, frequency, bypass.
    void vAddPass(CFrame& f, int32_t lBand, const uint8_t* p, bool bLock) const;

    const int32_t m_lDeviceId;
    const uint32_t m_ulInputs;
    const uint32_t m_ulChannels;
};
