/*
 * Keeps a compressor's settings and moves them between parameter calls, device messages, packed
 * device blocks and the archive. Setting a value may pull attack or release along with it, and the
 * message then carries the whole state, not just the changed value. Thresholds are absolute in
 * memory and in the archive, and lose the offset on the way to the device, so the offset must be
 * in place before a block is unpacked or an archive loaded.
 */
#include "model/CompressorObj.h"

#include "foundation/XPArchive.h"
#include "model/ByteReader.h"
#include "model/ByteWriter.h"

#include <algorithm>
#include <array>
#include <exception>

namespace
{
// Five 4-byte values and the mode byte: 5 * 4 + 1 = 21.
constexpr uint32_t COMPRESSOR_PAYLOAD_SIZE = 21;

// Turns the absolute threshold into the device's: threshold 0 with offset 400 gives -400. The
// unsigned arithmetic wraps at the extremes, where a signed subtraction would be undefined
// behaviour.
int32_t lDeviceThreshold(int32_t lThreshold, int32_t lOffset)
{
    return static_cast<int32_t>(static_cast<uint32_t>(lThreshold) - static_cast<uint32_t>(lOffset));
}
} // namespace

// The offset is kept, so the absolute threshold 0 reaches the device as minus the offset.
void CCompressorObj::vSetDefaults()
{
    m_lThreshold = 0;
    m_ulRatio = 1;
    m_ulAttack = 45000;
    m_ulRelease = MAX_RELEASE;
    m_lKnee = 400;
    m_lMode = 0;
}

// Each call adds the full offset, not the difference from the former one. The device threshold
// therefore stays the same only if the former offset was 0.
void CCompressorObj::vSetThresholdOffset(int32_t lOffset)
{
    m_lThresholdOffset = lOffset;
    m_lThreshold = static_cast<int32_t>(static_cast<uint32_t>(m_lThreshold) + static_cast<uint32_t>(lOffset));
}

// A get-all reference returns a request before any value changes. An unknown method changes
// nothing, but still yields a message with the current state if one is wanted.
std::unique_ptr<CCommsMessage> CCompressorObj::pcSetParameter(const CParamValue& cValue, bool bMakeMsg)
{
    const ParamRef& cRef = cValue.m_cParamRef;
    if (cRef.ulMthd == PROCOBJ_GET_ALL_METHOD)
        return pcCreateGetRequest(cRef);

    switch (cRef.ulMthd)
    {
    case THRESHOLD:
        m_lThreshold = cValue.lValue;
        break;
    case RATIO:
        m_ulRatio = cValue.ulValue;
        break;
    case ATTACK:
    {
        const uint32_t ulAttack = cValue.ulValue;
        // With release 100000, an attack of 40000 is stored as it is, while 60000 moves the
        // release to 120000.
        if (ulAttack < m_ulRelease / 2)
            m_ulAttack = ulAttack;
        else
        {
            // The release follows the attack up to its ceiling; the attack then fits under it.
            m_ulRelease = static_cast<uint32_t>(std::min<uint64_t>(2ull * ulAttack, MAX_RELEASE));
            // Matters at the ceiling: an attack of 400000 gives release 720000 and attack 360000.
            // The doubling is done in 64 bits because a large attack would wrap in 32.
            m_ulAttack = m_ulRelease / 2;
            vNotifyMoved(cRef, {RELEASE}, false);
        }
        break;
    }
    case RELEASE:
    {
        const uint32_t ulRelease = cValue.ulValue;
        if (ulRelease > 2ull * m_ulAttack)
            m_ulRelease = ulRelease;
        else
        {
            // With attack 45000, a release of 50000 lowers the attack to 25000. A release of 150
            // stops at attack 100, so the release becomes 200.
            m_ulAttack = std::max(ulRelease / 2, MIN_ATTACK);
            m_ulRelease = 2 * m_ulAttack;
            vNotifyMoved(cRef, {ATTACK}, false);
        }
        break;
    }
    case KNEE:
        m_lKnee = cValue.lValue;
        break;
    default:
        break;
    }

    if (!bMakeMsg)
        return nullptr;
    std::array<uint8_t, COMPRESSOR_PAYLOAD_SIZE> achPayload{};
    CByteWriter w(achPayload.data(), achPayload.size());
    w.vInt32(lDeviceThreshold(m_lThreshold, m_lThresholdOffset));
    w.vUInt32(m_ulRatio);
    w.vUInt32(m_ulAttack);
    w.vUInt32(m_ulRelease);
    w.vInt32(m_lKnee);
    w.vUInt8(static_cast<uint8_t>(m_lMode & 0xFF));
    return pcBuildMessage(cRef, 0, achPayload.data(), COMPRESSOR_PAYLOAD_SIZE);
}

CParamValue CCompressorObj::cGetParameter(const ParamRef& cRef) const
{
    CParamValue v;
    switch (cRef.ulMthd)
    {
    case THRESHOLD:
        v = cMakeAnswer(cRef, THRESHOLD, PVT_LEVEL);
        v.lValue = m_lThreshold;
        break;
    case RATIO:
        v = cMakeAnswer(cRef, RATIO, PVT_PLAIN);
        v.ulValue = m_ulRatio;
        break;
    case ATTACK:
        v = cMakeAnswer(cRef, ATTACK, PVT_TIME);
        v.ulValue = m_ulAttack;
        break;
    case RELEASE:
        v = cMakeAnswer(cRef, RELEASE, PVT_TIME);
        v.ulValue = m_ulRelease;
        break;
    case KNEE:
        v = cMakeAnswer(cRef, KNEE, PVT_LEVEL);
        v.lValue = m_lKnee;
        break;
    default:
        break;
    }
    return v;
}

// The block orders ratio after attack and release, unlike the message.
uint32_t CCompressorObj::ulUnpack(const uint8_t* pData, size_t nSize)
{
    // A short block is refused before any member is touched, and 0 tells the caller that nothing
    // was consumed.
    if (!pData || nSize < PACKED_SIZE)
        return 0;
    CByteReader r(pData, nSize);
    m_lThreshold = static_cast<int32_t>(r.ulUInt32() + static_cast<uint32_t>(m_lThresholdOffset));
    m_ulAttack = r.ulUInt32();
    m_ulRelease = r.ulUInt32();
    m_ulRatio = r.ulUInt32();
    m_lKnee = r.lInt32();
    // The mode byte is read with its sign, so 0xFF becomes -1; masking with 0xFF on writing gives
    // the same byte back.
    m_lMode = r.lInt8();
    return PACKED_SIZE;
}

uint32_t CCompressorObj::ulPack(uint8_t* pData, size_t nSize) const
{
    if (!pData || nSize < PACKED_SIZE)
        return 0;
    // The fields fill 21 bytes; the remaining 3 of the 24 reported keep what the caller had in
    // them.
    CByteWriter w(pData, nSize);
    w.vInt32(lDeviceThreshold(m_lThreshold, m_lThresholdOffset));
    w.vUInt32(m_ulAttack);
    w.vUInt32(m_ulRelease);
    w.vUInt32(m_ulRatio);
    w.vInt32(m_lKnee);
    w.vUInt8(static_cast<uint8_t>(m_lMode & 0xFF));
    return PACKED_SIZE;
}

bool CCompressorObj::bIsValid() const
{
    // Computed in 64 bits, since an offset near the lowest int32 would overflow. With offset 400
    // the valid thresholds run from -4800 to 400.
    const int64_t llLowest = static_cast<int64_t>(m_lThresholdOffset) - 5200;
    return m_lThreshold >= llLowest && m_lThreshold <= m_lThresholdOffset && m_ulRatio >= 1 &&
           m_ulRatio <= 16 && m_ulAttack >= 100 && m_ulAttack <= 100000 && m_ulRelease >= 200 &&
           m_ulRelease <= MAX_RELEASE && m_lKnee <= 1200;
}

void CCompressorObj::vClampToRange()
{
    const int64_t llLowest = static_cast<int64_t>(m_lThresholdOffset) - 5200;
    // The cast cannot lose bits: the result lies between the stored threshold and the offset, both
    // int32.
    m_lThreshold = static_cast<int32_t>(
        std::min<int64_t>(std::max<int64_t>(m_lThreshold, llLowest), m_lThresholdOffset));
    m_ulRatio = std::clamp<uint32_t>(m_ulRatio, 1, 16);
    m_ulAttack = std::clamp<uint32_t>(m_ulAttack, 100, 100000);
    m_ulRelease = std::clamp<uint32_t>(m_ulRelease, 200, MAX_RELEASE);
    m_lKnee = std::min(m_lKnee, 1200);
}

void CCompressorObj::vSerialize(CXPArchive& ar)
{
    try
    {
        if (ar.bIsStoring())
        {
            ar.vWriteInt32(1);
            ar.vWriteInt32(m_lThreshold);
            ar.vWriteUInt32(m_ulRatio);
            ar.vWriteUInt32(m_ulAttack);
            ar.vWriteUInt32(m_ulRelease);
            ar.vWriteInt32(m_lKnee);
            ar.vWriteInt32(m_lMode);
            return;
        }
        int32_t lVersion = 0;
        if (ar.bReadInt32(lVersion) && lVersion == 1)
        {
            // Reading into locals first keeps the object unchanged when the archive ends early.
            int32_t lThreshold = 0, lKnee = 0, lMode = 0;
            uint32_t ulRatio = 0, ulAttack = 0, ulRelease = 0;
            if (ar.bReadInt32(lThreshold) && ar.bReadUInt32(ulRatio) && ar.bReadUInt32(ulAttack) &&
                ar.bReadUInt32(ulRelease) && ar.bReadInt32(lKnee) && ar.bReadInt32(lMode))
            {
                m_lThreshold = lThreshold;
                m_ulRatio = ulRatio;
                m_ulAttack = ulAttack;
                m_ulRelease = ulRelease;
                m_lKnee = lKnee;
                m_lMode = lMode;
            }
        }
    }
    catch (const std::exception&)
    {
    }
    // Also reached after a failed read or another version, so the threshold already held is then
    // brought into the offset's range.
    if (!ar.bIsLoading())
        return;
    const int64_t llLowest = static_cast<int64_t>(m_lThresholdOffset) - 5200;
    if (m_lThreshold > m_lThresholdOffset)
        m_lThreshold = m_lThresholdOffset;
    else if (m_lThreshold < llLowest)
        m_lThreshold = static_cast<int32_t>(llLowest);
}
