#pragma once
// A reply the link matched to the request in flight by its header (channel, object, method) that
// does not answer that request after all: a late copy of the answer to an earlier request for
// another item (a request sent again is answered twice), or a reply cut short for what was asked.
// The request stays in flight, to go again after its wait (CDeviceLink::bKeepMatchedRequest).

#include <cstdint>
#include <span>

class CDevice;

// Keeps the matched request when the reply is shorter than ulWhole bytes, or when its ulItemWords
// words from byte ulItemOffset on (the item it answers: an index, a slot, a channel, a page) differ
// from the request's first ulItemWords words. True when kept: the reply counts as none. False when
// it answers, when the frame matched no request, or when it answers the link's last send (the caller
// then refuses it as it would any spoiled reply); the item is not compared when the request holds
// fewer words. A meant "no" of the unit (its return code, an empty slot) answers any request: the
// caller tells it apart before asking.
bool bKeepRequestUnlessItemAnswered(CDevice& cDevice, uint32_t ulLength, const uint8_t* p,
                                    uint32_t ulItemWords, uint32_t ulWhole, uint32_t ulItemOffset = 0);

// The same for a reply decoded before it reached its handler (a channel frame decoded with the link's
// lock only): bCutShort when it was shorter than its layout, and the item words it named (compared
// only when it was not cut short).
bool bKeepRequestUnlessItemAnswered(CDevice& cDevice, bool bCutShort, std::span<const int32_t> alItem);

// A report the unit sends by itself when a value changes on its side (its front panel, a wall remote,
// a preset taken there) may bear the header of a request of ours still waiting: the unit answers that
// request with its acknowledgement alone, so the report is no answer. The matched request stays in
// flight (and goes again after its wait) while the caller handles the report as any report. True when
// kept; false when the frame matched no request, or on the link's last send (the report then ends it).
// Once the unit acknowledges the kept request, or a queued one of the report's header, the user's
// values it carries go back into the model over the report's: the unit then holds ours.
bool bKeepRequestPastUnitReport(CDevice& cDevice);

// The same for a device-level frame that reports a preset stored, recalled, deleted or renamed on the
// unit's side (methods 114-117): they bear the methods of our own store, recall, delete and rename,
// which the unit answers with an acknowledgement alone, so any other payload is its report. Nothing
// for an acknowledgement or another method; a caller whose unit answers some of these otherwise (a
// progress code during a send) takes that answer first.
bool bKeepRequestPastPresetReport(CDevice& cDevice, int32_t lMethod, uint32_t ulLength, const uint8_t* p);

// How many times the request the frame being handled answers went out (0 when it answers none). A
// request the link sent again may be answered twice, and a unit's answer that names nothing bears the
// header of the next request of the same kind: a sender of such requests holds the next one back
// for a while after an answer to one that went more than once.
uint32_t ulSendsOfAnsweredRequest(CDevice& cDevice);
