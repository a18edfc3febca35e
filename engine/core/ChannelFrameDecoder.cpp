/*
 * Gathers a frame's fields for a family's decoder and adds a diagnostic line when the frame is an
 * acknowledgement.
 */
#include "core/ChannelFrameDecoder.h"

#include "core/CommsMessage.h"
#include "foundation/ByteOrder.h"
#include "foundation/DiagnosticLines.h"

CChannelFrameDecoder::CFrameStart
CChannelFrameDecoder::cStartFrame(const CFrameView& cFrame, const char* pszFamily, CDiagnosticLines& cLines)
{
    CFrameStart c;
    c.p = cFrame.pchPayload;
    // Zero length for a null payload makes the bAck test fail before lGet32 could read it.
    c.ulLength = c.p ? cFrame.ulLength : 0;
    c.lChannel = cFrame.lChannel;
    c.lObject = cFrame.lObject;
    c.lMethod = cFrame.lMethod;
    c.bAck = c.ulLength == 4 && lGet32(c.p) == DEVICE_ACK_VALUE;
    if (c.bAck)
        cLines << pszFamily << " Channel " << c.lChannel << " Message Object " << c.lObject << " ACKed\n";
    return c;
}
