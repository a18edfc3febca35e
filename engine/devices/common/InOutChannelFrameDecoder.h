#pragma once
// Decodes the channel frames of a unit with inputs, outputs and a routing matrix (acknowledgements, a
// channel's whole record, single reports of a gain, delay, filter or limiter) into the values they
// report and their diagnostic lines, from the bytes alone. The families of this shape share the
// forms and differ in where each part of a record lies and in a few extras: the family gives its
// layout, and a subclass adds what only its records hold (vDecodeInputExtra). What it needs of the
// device (its id, its channel counts) is copied in when it is made. Every length is checked against
// the frame's layout before a byte is read; nothing is applied here (the device tries the values
// whole, then applies them under the core's lock).

#include "core/ChannelFrameDecoder.h"
#include "devices/common/ReportedValueBatch.h"
#include "foundation/DiagnosticLines.h"

#include <cstdint>
#include <memory>

class CInOutChannelFrameDecoder : public CChannelFrameDecoder
{
public:
    // Method of the record request and its answer.
    static constexpr int32_t RECORD_METHOD = 104;

    // Where the parts of a family's records lie (byte offsets in the record) and how many there are.
    struct Layout
    {
        const char* pszFamily = "";        // of the lines: "<family> Channel c ...", "C<family>Device::..."
        uint32_t ulInputRecordSize = 0;    // an input record: gain 0, compressor 16, dynamic EQ bands 40
        uint32_t ulOutputRecordSize = 0;   // an output record: PEQ bands 0
        uint32_t ulInputBands = 8;         // PEQ bands of an input (its high-pass follows)
        uint32_t ulOutputBands = 16;       // PEQ bands of an output (high-pass and low-pass follow)
        uint32_t ulDEQBands = 0;           // dynamic EQ bands of an input, 44 bytes each from 40
        uint32_t ulInPEQAt = 0;            // 20 bytes a band
        uint32_t ulInHPFAt = 0;            // 12 bytes
        uint32_t ulInDelayAt = 0;          // int32
        uint32_t ulOutHPFAt = 320;         // 12 bytes
        uint32_t ulOutLPFAt = 332;         // 12 bytes
        uint32_t ulOutGainAt = 344;        // 16 bytes
        uint32_t ulOutLimiterAt = 360;     // 28 bytes
        uint32_t ulOutMatrixAt = 388;      // 16 bytes an input
        uint32_t ulMatrixInputs = 0;       // cross-points of an output record
        uint32_t ulOutDelayAt = 0;         // int32
        int32_t lOutDelayLockAt = -1;      // the delay's lock byte, -1 where the record has none
        int32_t lHeadroom = 2200;          // added to the thresholds the unit reports
        int32_t lLowHeadroom = 2200;       // the limiters' of the first outputs
        uint32_t ulLowHeadroomOutputs = 0; // how many outputs have the low headroom
    };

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

    // Channels below ulInputs are inputs, the rest up to ulChannels outputs.
    CInOutChannelFrameDecoder(const Layout& cLayout, int32_t lDeviceId, uint32_t ulInputs,
                              uint32_t ulChannels, uint32_t ulMaxChannels);

    std::unique_ptr<CPreparedChannelFrame> pcPrepare(const CFrameView& cFrame) const override;
    std::unique_ptr<CFrame> pcDecode(const CFrameView& cFrame) const;

    // The limiter threshold's headroom of an output channel.
    int32_t lLimiterHeadroom(int32_t lChannel) const;

protected:
    // What only the family's input record holds, read after its high-pass (the whole record is there).
    virtual void vDecodeInputExtra(CFrame& /*f*/, const uint8_t* /*p*/) const {}
    void vAdd(CFrame& f, int32_t lObject, int32_t lMethod, int32_t lExData1, int32_t lKind, int32_t lValue,
              int32_t lExData2 = 0) const;

private:
    // False when the payload is shorter than the frame's layout (nothing is added then).
    bool bDecodeInputRecord(CFrame& f, const uint8_t* p, uint32_t n) const;
    bool bDecodeOutputRecord(CFrame& f, const uint8_t* p, uint32_t n) const;
    bool bDecodeGain(CFrame& f, const uint8_t* p, uint32_t n) const;
    bool bDecodeDelay(CFrame& f, const uint8_t* p, uint32_t n) const;
    bool bDecodeFilter(CFrame& f, const uint8_t* p, uint32_t n) const;
    bool bDecodeLimiter(CFrame& f, const uint8_t* p, uint32_t n) const;
    // A PEQ band of 20 bytes at p: (lock,) type, frequency, gain, Q, bypass.
    void vAddBand(CFrame& f, int32_t lBand, const uint8_t* p, bool bLock) const;
    // A high- or low-pass of 12 bytes at p: (lock,) type, frequency, bypass.
    void vAddPass(CFrame& f, int32_t lBand, const uint8_t* p, bool bLock) const;
    // The limiter's line from its 24 bytes at p, without its end: a record's adds the lock.
    static void vLimiterLine(CFrame& f, const uint8_t* p);
    // A threshold the unit reports against the headroom; the sum wraps rather than overflows, and a
    // value that wraps is refused by the objects' range check.
    static int32_t lRaised(const uint8_t* p, int32_t lHeadroom);

    const Layout m_cLayout;
    const int32_t m_lDeviceId;
    const uint32_t m_ulInputs;
    const uint32_t m_ulChannels;
};
