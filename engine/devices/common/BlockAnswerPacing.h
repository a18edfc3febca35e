#pragma once
// A transfer of blocks, one out at a time, where the unit answers a block with a word that names no
// block (a return code) and the next block bears the same header as the one before: the link can
// only tell an answer from a late copy by the request it matched the frame to.
//
// Only the answer to the block out, matched by the link to a request of its own, moves the transfer;
// an answer while no block is out (none started, the transfer ended, the next block held) or one the
// link matched to no request is a late copy and changes nothing. A block the link sent more than once
// may be answered once more, and that answer would bear the header of the next block: after such a
// block, the next one is held for HOLD_BLOCK_WAITS block waits, so that the late answer comes while
// no block is asked. (A longer hold would cost every resent block as long again on a lossy network,
// where the other send was lost and no second answer comes.)
//
// Threads: the comms thread under the device's comms mutex (its reply handlers and waits); a
// transfer's start holds the same locks.

#include <cstdint>
#include <functional>

class CDevice;

class CBlockAnswerPacing
{
public:
    static constexpr uint32_t HOLD_BLOCK_WAITS = 2;

    explicit CBlockAnswerPacing(CDevice& cDevice) : m_cDevice(cDevice) {}

    // A block of the transfer is queued: its answer is awaited (a held block no longer goes).
    void vBlockOut();
    // The transfer ended or another takes its place: no answer is awaited, a held block never goes.
    void vStop();
    bool bIsBlockOut() const { return m_bBlockOut; }
    bool bIsHolding() const { return static_cast<bool>(m_fnHeld); }

    // The frame being handled is an answer of the transfer's method: true when it answers the block
    // out (which is then out no longer), false for a late copy.
    bool bTakeAnswer();
    // A reply of the transfer's method cut short (fewer than ulWhole bytes) that the link matched to
    // the block out: the block stays in flight and goes again after its wait, as an unanswered one
    // does, instead of the upload stalling on a block the link takes as answered. True when kept (the
    // reply counts as none); false when the frame matched no request, or on the link's last send.
    bool bKeepCutShort(uint32_t ulLength, const uint8_t* p, uint32_t ulWhole);
    // The block after the one just answered goes with fnSend: at once, or after the hold when the
    // answered block went more than once (ulBlockWaitMs: the reply wait of a block).
    void vSendNext(uint32_t ulBlockWaitMs, std::function<void()> fnSend);
    // The held block goes now (the hold's end); nothing when none is held.
    void vSendHeld();

private:
    CDevice& m_cDevice;
    bool m_bBlockOut = false;
    bool m_bAnsweredResent = false; // the block last answered went more than once
    std::function<void()> m_fnHeld;
    uint64_t m_ullHold = 0; // the hold in hand: the end of an earlier one sends nothing
};
