#pragma once
// Decodes a K37 unit's channel frames (acknowledgements, a channel's read-back, single-object reports)
// into the values they report and the diagnostic lines they print, from the bytes alone: what it needs
// of the device (its id, its inputs and channels, the headroom its thresholds are reported against) is
// copied in when it is made and never changes for a device. Nothing is applied here; the device checks
// the values whole and applies them under the core's lock (CK37Device::bApplyPreparedChannelFrame).
// See core/ChannelFrameDecoder.h for why this runs before that lock is taken.

#include "devices/common/FamilyChannelFrameDecoder.h"
#include "devices/common/ReportedValueBatch.h"
#include "foundation/DiagnosticLines.h"

#include <cstdint>
#include <memory>

class CK37ChannelFrameDecoder : public CFamilyChannelFrameDecoder<CK37ChannelFrameDecoder>
{
public:
    // One decoded frame.
    class CFrame : public CPreparedChannelFrame
    {
    public:
        void vWriteLines() override { m_cLines.vFlush(); }

        bool m_bAck = false;     // an acknowledgement: nothing to apply, and a reply
        bool m_bChannel = false; // on one of the device's channels (else refused, and not a reply)
        int32_t m_lChannel = 0;
        int32_t m_lObject = 0;
        // The frame counts as a reply (a read-back that was read whole).
        bool m_bReply = false;
        // A read-back shorter than its channel's layout: no answer to the request for it.
        bool m_bCutShort = false;
        CReportedValueBatch m_cBatch;
        CDiagnosticLines m_cLines;
    };

    CK37ChannelFrameDecoder(int32_t lDeviceId, uint32_t ulInputs, uint32_t ulChannels, uint32_t ulMaxChannels,
                            int32_t nMaxGain, int32_t nMaxInputGain);

    // The frame decoded (what pcPrepare answers).
    std::unique_ptr<CFrame> pcDecode(const CFrameView& cFrame) const;

private:
    // The bytes of a channel's read-back.
    uint32_t ulReadBackSize(int32_t lChannel) const;
    bool bHandleInputFrame(CReportedValueBatch& cBatch, CDiagnosticLines& cLines, int32_t lChannel,
                           int32_t lObject, int32_t ulMethod, uint32_t ulLength, const uint8_t* p) const;
    bool bHandleOutputFrame(CReportedValueBatch& cBatch, CDiagnosticLines& cLines, int32_t lChannel,
                            int32_t lObject, int32_t ulMethod, uint32_t ulLength, const uint8_t* p) const;
    void vAddChannelValue(CReportedValueBatch& cBatch, int32_t lChannel, int32_t lObject, int32_t lMethod,
                          int32_t lExData1, int32_t lExData2, int32_t lKind, int32_t lValue) const;
    // A gain record's level and its mute (bit 0) and polarity (bit 1) flags.
    void vAddGainValues(CReportedValueBatch& cBatch, int32_t lChannel, int32_t lGain, uint8_t ucFlags) const;
    // A parametric band's type, frequency, gain, Q and bypass, in that order.
    void vAddBandValues(CReportedValueBatch& cBatch, int32_t lChannel, int32_t lBand, int32_t lType,
                        int32_t lFreq, int32_t lGain, int32_t lQ, uint8_t ucBypass) const;
    // A high- or low-pass filter's type, frequency and bypass, in that order.
    void vAddPassValues(CReportedValueBatch& cBatch, int32_t lChannel, int32_t lBand, int32_t lType,
                        int32_t lFreq, uint8_t ucBypass) const;
    void vAddDynEQBand(CReportedValueBatch& cBatch, CDiagnosticLines& cLines, int32_t lChannel, int32_t lBand,
                       const uint8_t* p) const;
    uint32_t ulGetNumInputs() const { return m_ulInputs; }
    int32_t nGetMaxGain() const { return m_nMaxGain; }
    int32_t nGetMaxInputGain() const { return m_nMaxInputGain; }

    const int32_t m_ulDeviceId;
    const uint32_t m_ulInputs;
    const uint32_t m_ulChannels;
    const int32_t m_nMaxGain;
    const int32_t m_nMaxInputGain;
};
