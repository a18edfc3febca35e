#pragma once
// How both wall remotes queue a message: channel -1, object 0, a reply awaited for lWaitMs; a kept
// message is never removed by a later repeat of it.

#include "core/CommsMessage.h"
#include "core/Device.h"

#include <cstdint>

class CCore;

inline void vQueueWallRemoteMessage(CDevice& cDevice, int32_t lMethod, const void* pPayload,
                                    uint32_t ulLength, int32_t lWaitMs, bool bKept)
{
    auto* pMessage = new CCommsMessage;
    pMessage->vSetMessage(-1, 0, lMethod, ulLength, pPayload, true);
    pMessage->m_ulTimeout = lWaitMs;
    pMessage->m_bNoRepeatCheck = bKept;
    cDevice.vAddCommsMessage(pMessage);
}

// A processor's gain table for the remote's panel, passed on unchanged with no reply awaited; nothing
// for an empty table or one above a frame's largest payload.
void vQueueWallRemoteGains(CDevice& cDevice, int32_t lMethod, uint32_t ulLength, const uint8_t* pchTable);

// A page change the remote reports, handed to every other device of the core that is no wall remote,
// as the payload after its first word. False (nothing handed on) for a report shorter than two words.
bool bRelayWallRemotePageChange(CDevice& cFrom, CCore* pcCore, int32_t lMethod, uint32_t ulLength,
                                const uint8_t* p);

// Replies that match a request of the remote's by their header but do not answer it: the request
// stays in flight, to go again after its wait (CDeviceLink::bKeepMatchedRequest). Nothing for a reply
// that matched no request.
// A reply cut short for what was asked; a single word is the remote's return code, which answers
// whatever was asked.
void vKeepWallRemoteRequestUnlessCode(CDevice& cDevice, uint32_t ulLength);
// A reply to a request for one item (a page, a pane; the request's word names it) that opens with the
// item's word and then ulHeaderBytes of its header: one naming another item is a late copy of an
// earlier answer (a request sent again brings two answers), one cut short before its header is
// spoiled. A whole reply naming the item answers it, even when the remote holds none there.
// lMethod names the reply in the line printed.
void vKeepWallRemoteItemRequestUnlessAnswered(CDevice& cDevice, int32_t lMethod, uint32_t ulLength,
                                              const uint8_t* p, uint32_t ulHeaderBytes);
