/*
 * Tracks one block at a time: queuing it sets the awaited state, its answer clears that and notes
 * whether it was resent, and the note decides if the next block goes at once or waits.
 */
#include "devices/common/BlockAnswerPacing.h"

#include "core/Device.h"
#include "devices/common/MatchedRequestKeep.h"

#include <utility>

void CBlockAnswerPacing::vBlockOut()
{
    m_bBlockOut = true;
    m_fnHeld = nullptr;
}

void CBlockAnswerPacing::vStop()
{
    m_bBlockOut = false;
    m_fnHeld = nullptr;
}

bool CBlockAnswerPacing::bTakeAnswer()
{
    if (!m_bBlockOut || m_cDevice.bIsApplyingUnaskedFrame())
        return false;
    m_bBlockOut = false;
    m_bAnsweredResent = ulSendsOfAnsweredRequest(m_cDevice) > 1;
    return true;
}

bool CBlockAnswerPacing::bKeepCutShort(uint32_t ulLength, const uint8_t* p, uint32_t ulWhole)
{
    return m_bBlockOut && bKeepRequestUnlessItemAnswered(m_cDevice, ulLength, p, 0, ulWhole);
}

void CBlockAnswerPacing::vSendNext(uint32_t ulBlockWaitMs, std::function<void()> fnSend)
{
    if (!m_bAnsweredResent)
    {
        m_fnHeld = nullptr;
        fnSend();
        return;
    }
    m_fnHeld = std::move(fnSend);
    // Each hold takes a new number, so when hold 2 replaces hold 1, the first timer finds 2 and
    // sends nothing.
    const uint64_t ullHold = ++m_ullHold;
    m_cDevice.vRunAfter(HOLD_BLOCK_WAITS * ulBlockWaitMs,
                        [this, ullHold]
                        {
                            if (ullHold == m_ullHold)
                                vSendHeld();
                        });
}

void CBlockAnswerPacing::vSendHeld()
{
    if (!m_fnHeld)
        return;
    // The function is moved out before it runs, because it may call vBlockOut, which clears
    // m_fnHeld.
    const std::function<void()> fnSend = std::move(m_fnHeld);
    m_fnHeld = nullptr;
    fnSend();
}
