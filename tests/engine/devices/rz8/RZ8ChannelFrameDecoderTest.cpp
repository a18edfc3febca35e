// The RZ8's channel frames decoded from their bytes alone, as a link decodes them before it takes
// the core's lock: no device behind the decoder, nothing applied, the diagnostic lines kept until the
// frame is applied.

#include "../../model/ModelTestUtil.h"

#include "devices/rz8/RZ8ChannelFrameDecoder.h"

#include <gtest/gtest.h>

namespace
{

// A decoder of device 11, a model of four outputs (channels 0-7 inputs, 8-11 outputs).
const CRZ8ChannelFrameDecoder s_cRZ8TestDecoder(11, 4, 16);

std::unique_ptr<CRZ8ChannelFrameDecoder::CFrame> pcDecodeRZ8(int32_t lChannel, int32_t lObject,
                                                             int32_t lMethod, const Bytes& payload)
{
    return s_cRZ8TestDecoder.pcDecode(CFrameView{lChannel, lObject, lMethod, uint32_t(payload.size()),
                                                 payload.empty() ? nullptr : payload.data()});
}

} // namespace

TEST(RZ8ChannelFrameDecoderTest, FramesAreDecodedFromTheirBytesAlone)
{
    const struct
    {
        const char* pchName;
        int32_t lChannel, lObject, lMethod;
        Bytes payload;
        bool bReply, bApply;
        size_t nValues;
        const char* pchLines;
    } rows[] = {
        {"acknowledgement", 9, 0, 0, CLe().i32(2222), true, false, 0,
         "RZ8 Channel 9 Message Object 0 ACKed\n"},
        {"output gain report", 9, 0, 0, CLe().i32(-250).u8(0x03), false, true, 3,
         "Set Gain ch9 = -2.50, mute = 3\n"},
        {"gain out of range: printed, nothing to apply", 9, 0, 0, CLe().i32(1501).u8(0), false, false, 0,
         "Set Gain ch9 = 15.01, mute = 0\n"},
        {"short input read-back", 2, -1, 104, Bytes(1179, 0), false, false, 0,
         "RZ8 input read-back of channel 2 refused: 1179 bytes\n"},
        {"read-back of another method", 2, -1, 105, Bytes(1180, 0), false, false, 0, ""},
        {"an output the model lacks", 12, 0, 0, CLe().i32(0).u8(0), false, false, 0, ""},
        {"short FIR block", 9, 18, 2, Bytes(1031, 0), false, false, 0, ""},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.pchName);
        const auto pc = pcDecodeRZ8(row.lChannel, row.lObject, row.lMethod, row.payload);
        EXPECT_EQ(pc->m_bReply, row.bReply);
        EXPECT_EQ(pc->m_bApply, row.bApply);
        EXPECT_EQ(pc->m_cBatch.nSize(), row.nValues);
        EXPECT_EQ(pc->m_cLines.strGetText(), row.pchLines);
        EXPECT_EQ(pc->m_lFIRMethod, -1);
        for (const CParamValue& v : pc->m_cBatch.vecGetValues())
        {
            EXPECT_EQ(v.m_cParamRef.ulDeviceId, 11);
            EXPECT_EQ(v.m_cParamRef.ulChIdx, row.lChannel);
        }
    }

    // A FIR block keeps its bytes, as long as its layout, for the device's images.
    Bytes block(1040, 0x5A);
    block[0] = 3;
    const auto pc = pcDecodeRZ8(9, 18, 2, block);
    EXPECT_EQ(pc->m_lFIRMethod, CRZ8ChannelFrameDecoder::FIR_BLOCK);
    ASSERT_EQ(pc->m_vecFIR.size(), 1032u);
    EXPECT_EQ(pc->m_vecFIR[0], 3);
    EXPECT_EQ(pc->m_vecFIR[1031], 0x5A);
}
