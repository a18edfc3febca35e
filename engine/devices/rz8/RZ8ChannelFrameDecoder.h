#pragma once
// Decodes an RZ8 unit's channel frames (acknowledgements, a channel's read-back, single values
// changed at the unit, an output's FIR data) into the values they report and the diagnostic lines
// they print, from the bytes alone: what it needs of the device (its id and its output count) is
// copied in when it is made and never changes for a device. Nothing is applied here; the device
// checks the values whole and applies them under the core's lock (CRZ8Device::bApplyDecodedFrame).
// See core/ChannelFrameDecoder.h for why this runs before that lock is taken.

#include "devices/common/FamilyChannelFrameDecoder.h"
#include "devices/common/ReportedValueBatch.h"
#include "devices/rz8/InputInfo.h"
#include "foundation/DiagnosticLines.h"

#include <cstdint>
#include <memory>
#include <vector>

class CByteReader;

class CRZ8ChannelFrameDecoder : public CFamilyChannelFrameDecoder<CRZ8ChannelFrameDecoder>
{
public:
    // One decoded frame.
    class CFrame : public CPreparedChannelFrame
    {
    public:
        void vWriteLines() override { m_cLines.vFlush(); }

        int32_t m_lChannel = 0;
        // The frame answers a request of ours (an acknowledgement, a read-back read whole).
        bool m_bReply = false;
        // m_cBatch holds values to check and apply: a read-back's (pulled into range where they are
        // merely out of it) or a single report's (refused whole when one is out of range).
        bool m_bApply = false;
        bool m_bReadBack = false;
        // An output's FIR information or coefficient block (FIR_INFO, FIR_BLOCK; -1 none): its bytes,
        // as long as its layout, go to the device's images whole.
        int32_t m_lFIRMethod = -1;
        std::vector<uint8_t> m_vecFIR;
        CReportedValueBatch m_cBatch;
        CDiagnosticLines m_cLines;
    };

    // One PEQ entry of a channel image: its values, bypass, band index and owner word.
    struct CImageBand
    {
        int32_t lType = 0;
        int32_t lFrequency = 0;
        int32_t lGain = 0;
        int32_t lQ = 0;
        uint8_t ucBypass = 0;
        uint8_t ucBandIndex = 0;
        int32_t lGroup = -1;
    };

    // A channel image (device frame 179, one per channel when the settings are read) decoded. Every
    // image counts towards the load when applied, refused or not.
    class CChannelImage : public CPreparedChannelFrame
    {
    public:
        void vWriteLines() override { m_cLines.vFlush(); }

        // The channel the image names (-1 when it is too short to name one).
        int32_t m_lChannel = -1;
        // Shorter than its channel's layout: no answer to the request for that channel.
        bool m_bCutShort = false;
        // Long enough for its channel's layout and a channel the device has records of (inputs 0-7,
        // outputs 8-15): the values below are there to check and apply.
        bool m_bDecoded = false;
        bool m_bInput = false;
        bool m_bOutput = false;
        // The PEQ entries in their order.
        std::vector<CImageBand> m_vecBands;
        // The values in decode order, and for each the PEQ entry it came from (-1: none): an entry
        // owned by a system group slot that no group of the system stands behind is freed instead of
        // applied, which only the device can tell.
        CReportedValueBatch m_cBatch;
        std::vector<int32_t> m_vecValueBand;
        // An input's system-view position, flags and name.
        CInputInfo m_cInfo;
        CDiagnosticLines m_cLines;
    };

    // Objects and methods of the channel frames.
    static constexpr int32_t OBJ_READBACK = -1;
    static constexpr int32_t METHOD_READBACK = 104;
    static constexpr int32_t OBJ_GAIN = 0;
    static constexpr int32_t OBJ_SOURCE_GAIN = 1;
    static constexpr int32_t OBJ_DELAY = 2;
    static constexpr int32_t OBJ_FILTER = 3;
    static constexpr int32_t OBJ_LIMITER = 4;
    static constexpr int32_t OBJ_COMPRESSOR = 5;
    static constexpr int32_t OBJ_DYN_EQ = 6;
    static constexpr int32_t OBJ_FIR = 18;
    static constexpr int32_t FIR_INFO = 0;
    static constexpr int32_t FIR_BLOCK = 2;
    // The device frame of a channel's image.
    static constexpr int32_t METHOD_CHANNEL_IMAGE = 179;
    // Layouts of the FIR frames (payload bytes).
    static constexpr uint32_t FIR_INFO_SIZE = 80;
    static constexpr uint32_t FIR_BLOCK_SIZE = 1032;

    // ulOutputs: the model's outputs (at most eight); ulMaxChannels: the channel bound of its datagrams.
    CRZ8ChannelFrameDecoder(int32_t lDeviceId, uint32_t ulOutputs, uint32_t ulMaxChannels);

    // The frame decoded (what pcPrepare answers).
    std::unique_ptr<CFrame> pcDecode(const CFrameView& cFrame) const;
    // A channel image (METHOD_CHANNEL_IMAGE); null for every other device frame, which the device
    // takes whole.
    std::unique_ptr<CPreparedChannelFrame> pcPrepareDeviceFrame(const CFrameView& cFrame) const override;
    // A channel image of device lDeviceId decoded from its payload (any length, p may be null).
    static std::unique_ptr<CChannelImage> pcDecodeChannelImage(int32_t lDeviceId, uint32_t ulLength,
                                                               const uint8_t* p);
    // The owner of an image's PEQ entry: a band of the channel, free, or a system group slot; any
    // other word names nothing this side keeps and the band is taken as free.
    static int32_t lImageBandOwner(int32_t lGroup);

    // A gain the unit may report (hundredths of a dB).
    static bool bGainInRange(int32_t lGain);
    // One 44-byte dynamic EQ band record of a read-back or channel image, added for the channel.
    static void vAddDynEQBand(CReportedValueBatch& cBatch, CDiagnosticLines& cLines, int32_t lDeviceId,
                              int32_t lChannel, int32_t lBand, CByteReader& r);

private:
    void vDecodeSingleReport(CFrame& cFrame, int32_t lObject, uint32_t ulLength, const uint8_t* p) const;
    // A read-back's records, its length checked.
    void vDecodeInputReadBack(CFrame& cFrame, CByteReader& r) const;
    void vDecodeOutputReadBack(CFrame& cFrame, CByteReader& r) const;
    void vAdd(CFrame& cFrame, int32_t lObject, int32_t lMethod, int32_t lKind, int32_t lValue,
              int32_t lExData1 = 0, int32_t lExData2 = 0) const;
    static void vDecodeInputImage(CChannelImage& cImage, int32_t lDeviceId, int32_t lOwn, CByteReader& r);
    static void vDecodeOutputImage(CChannelImage& cImage, int32_t lDeviceId, int32_t lOwn, CByteReader& r);
    static void vDecodeImageSources(CChannelImage& cImage, int32_t lDeviceId, CByteReader& r, bool bPrint);

    const int32_t m_lDeviceId;
    const uint32_t m_ulOutputs;
};
