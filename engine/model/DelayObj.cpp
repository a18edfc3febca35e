/*
 * Holds the two times and the lock byte of a delay block and turns edits into device messages.
 * Both setters store through bApply; the plain one limits the delay and the prefixed one does not.
 * Whether the delay is locked or hidden comes from the attached limits record when there is one,
 * and from the lock byte otherwise. Packing, unpacking and the archive move the values unlimited,
 * and vClampToRange trims the times to the device maximum.
 */
#include "model/DelayObj.h"

#include "foundation/XPArchive.h"
#include "model/ByteReader.h"
#include "model/ByteWriter.h"

#include <algorithm>
#include <array>
#include <exception>

void CDelayObj::vSetDefaults()
{
    m_ulDelay = 0;
    m_ulSecondDelay = 0;
    m_ucLockByte = 0;
}

// Returns false for an unknown method and stores nothing. bClamp concerns DELAY alone; the second
// delay is stored as given in either case.
bool CDelayObj::bApply(const CParamValue& cValue, bool bClamp, bool bLockRefreshExtra)
{
    const ParamRef& cRef = cValue.m_cParamRef;
    switch (cRef.ulMthd)
    {
    case DELAY:
        m_ulDelay = cValue.ulValue;
        if (bClamp && m_pcLimits)
        {
            // The limits are compared as unsigned microseconds.
            const auto ulMax = static_cast<uint32_t>(m_pcLimits->lMaximum);
            const auto ulMin = static_cast<uint32_t>(m_pcLimits->lMinimum);
            // The minimum is applied last, so it wins if the two cross. With limits 1000 to 50000,
            // a delay of 70000 becomes 50000 and 200 becomes 1000.
            if (m_ulDelay > ulMax)
                m_ulDelay = ulMax;
            if (m_ulDelay < ulMin)
                m_ulDelay = ulMin;
        }
        return true;
    case SECOND_DELAY:
        m_ulSecondDelay = cValue.ulValue;
        return true;
    case LOCK:
        m_ucLockByte = static_cast<uint8_t>(cValue.ulValue & 0xFF);
        // Without a limits record the lock byte decides whether the delay is shown and editable,
        // so the delay is reported along with it.
        vNotifyMoved(cRef, {DELAY}, bLockRefreshExtra);
        return true;
    default:
        return false;
    }
}

std::unique_ptr<CCommsMessage> CDelayObj::pcSetParameter(const CParamValue& cValue, bool bMakeMsg)
{
    const ParamRef& cRef = cValue.m_cParamRef;
    if (cRef.ulMthd == PROCOBJ_GET_ALL_METHOD)
        return pcCreateGetRequest(cRef);
    bApply(cValue, true, false);
    if (!bMakeMsg)
        return nullptr;
    // Two 4-byte times and the lock byte, all sent whichever of them changed.
    std::array<uint8_t, 9> achPayload{};
    CByteWriter w(achPayload.data(), achPayload.size());
    w.vUInt32(m_ulDelay);
    w.vUInt32(m_ulSecondDelay);
    w.vUInt8(m_ucLockByte);
    return pcBuildMessage(cRef, cRef.ulMthd, achPayload.data(), static_cast<uint32_t>(achPayload.size()));
}

std::unique_ptr<CCommsMessage> CDelayObj::pcSetParameterPrefixed(const CParamValue& cValue, int32_t lPrefix,
                                                                 bool bMakeMsg)
{
    const ParamRef& cRef = cValue.m_cParamRef;
    if (cRef.ulMthd == PROCOBJ_GET_ALL_METHOD)
        return pcCreateGetRequest(cRef);
    bApply(cValue, false, true);
    if (!bMakeMsg)
        return nullptr;
    std::array<uint8_t, 13> achPayload{};
    CByteWriter w(achPayload.data(), achPayload.size());
    w.vInt32(lPrefix);
    w.vUInt32(m_ulDelay);
    w.vUInt32(m_ulSecondDelay);
    w.vUInt8(m_ucLockByte);
    auto pcMsg =
        pcBuildMessage(cRef, cRef.ulMthd, achPayload.data(), static_cast<uint32_t>(achPayload.size()));
    // The prefix word names the module slot: changes of different slots stay apart in the queue.
    pcMsg->vSetRepeatKey(0, 4);
    return pcMsg;
}

CParamValue CDelayObj::cGetParameter(const ParamRef& cRef) const
{
    switch (cRef.ulMthd)
    {
    case DELAY:
    case SECOND_DELAY:
    {
        CParamValue v = cMakeAnswer(cRef, cRef.ulMthd, PVT_DELAY);
        v.ulValue = cRef.ulMthd == DELAY ? m_ulDelay : m_ulSecondDelay;
        return v;
    }
    case LOCK:
    {
        CParamValue v = cMakeAnswer(cRef, LOCK, PVT_INTEGER);
        v.ulValue = m_ucLockByte;
        return v;
    }
    default:
        return CParamValue();
    }
}

uint32_t CDelayObj::ulUnpack(const uint8_t* pData, size_t nSize)
{
    if (!pData || nSize < PACKED_SIZE)
        return 0;
    // Only bytes 0 to 8 are read, but the size asked for and returned is 12, so a caller stepping
    // by the result also passes the three bytes behind them.
    CByteReader r(pData, nSize);
    m_ulDelay = r.ulUInt32();
    m_ulSecondDelay = r.ulUInt32();
    m_ucLockByte = r.ucUInt8();
    return PACKED_SIZE;
}

uint32_t CDelayObj::ulPack(uint8_t* pData, size_t nSize) const
{
    if (!pData || nSize < PACKED_SIZE)
        return 0;
    CByteWriter w(pData, nSize);
    w.vUInt32(m_ulDelay);
    w.vUInt32(m_ulSecondDelay);
    w.vUInt8(m_ucLockByte);
    return PACKED_SIZE;
}

// Only the delay itself can be shown and edited; the other methods answer hidden and locked.
bool CDelayObj::bIsParameterEnabled(const ParamRef& cRef) const
{
    if (cRef.ulMthd != DELAY)
        return true;
    // Bits 1, 2 and 31 lock the delay, while only bits 2 and 31 also hide it: mask 2 gives a
    // visible delay that cannot be edited. An attached record overrides the lock byte entirely.
    if (m_pcLimits)
        return (m_pcLimits->ulLockMask & 0x80000006u) == 0;
    return (m_ucLockByte & 0x81) == 0;
}

bool CDelayObj::bIsParameterHidden(const ParamRef& cRef) const
{
    if (cRef.ulMthd != DELAY)
        return true;
    if (m_pcLimits)
        return (m_pcLimits->ulLockMask & 0x80000004u) != 0;
    // Without a record, a locked delay is also a hidden one: 0x01 and 0x80 each do both, and 0x02
    // does neither.
    return (m_ucLockByte & 0x81) != 0;
}

bool CDelayObj::bIsParameterLocked(const ParamRef& cRef) const
{
    if (cRef.ulMthd != DELAY)
        return true;
    if (m_pcLimits)
        return (m_pcLimits->ulLockMask & 0x80000006u) != 0;
    return (m_ucLockByte & 0x81) != 0;
}

// Tests the device maximum, not the attached limits; 1300000 itself is valid.
bool CDelayObj::bIsValid() const
{
    return m_ulDelay <= DELAY_MAX_US && m_ulSecondDelay <= DELAY_MAX_US;
}

void CDelayObj::vClampToRange()
{
    m_ulDelay = std::min(m_ulDelay, DELAY_MAX_US);
    m_ulSecondDelay = std::min(m_ulSecondDelay, DELAY_MAX_US);
}

void CDelayObj::vSerialize(CXPArchive& ar)
{
    try
    {
        if (ar.bIsStoring())
        {
            ar.vWriteInt32(1);
            ar.vWriteUInt32(m_ulDelay);
            ar.vWriteUInt32(m_ulSecondDelay);
            ar.vWriteUInt8(m_ucLockByte);
            return;
        }
        int32_t lVersion = 0;
        if (!ar.bReadInt32(lVersion) || lVersion != 1)
            return;
        // Read into locals first, so that a short archive changes nothing.
        uint32_t ulDelay = 0, ulSecond = 0;
        uint8_t ucLock = 0;
        if (ar.bReadUInt32(ulDelay) && ar.bReadUInt32(ulSecond) && ar.bReadUInt8(ucLock))
        {
            m_ulDelay = ulDelay;
            m_ulSecondDelay = ulSecond;
            m_ucLockByte = ucLock;
        }
    }
    catch (const std::exception&)
    {
    }
}

// Limits are compared by content, so equal records at different addresses match, while a record on
// one side only makes the objects differ.
bool CDelayObj::bIsEqual(const CDelayObj& other) const
{
    const bool bLimitsEqual = (!m_pcLimits && !other.m_pcLimits) ||
                              (m_pcLimits && other.m_pcLimits && *m_pcLimits == *other.m_pcLimits);
    return m_ulDelay == other.m_ulDelay && m_ulSecondDelay == other.m_ulSecondDelay &&
           m_ucLockByte == other.m_ucLockByte && bLimitsEqual;
}
