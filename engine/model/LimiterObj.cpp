/*
 * Keeps the values of one limiter and converts them between parameter calls, the device's byte
 * block and the archive. The threshold in memory includes m_lThresholdOffset: it is taken off when
 * the device form is written and added when it is read, while the archive holds the threshold as
 * stored. The offset must therefore be in place before an archive is loaded, where it also sets
 * the allowed range. pcSetParameter stores values as given; range checks are left to bIsValid,
 * vClampToRange and the loading side of vSerialize.
 */
#include "model/LimiterObj.h"

#include "foundation/XPArchive.h"
#include "model/ByteReader.h"
#include "model/ByteWriter.h"

#include <algorithm>
#include <array>
#include <exception>

namespace
{
// Six 4-byte values and the lock byte, 6 * 4 + 1 = 25. PACKED_SIZE is 28, so the block has three
// more bytes after these.
constexpr uint32_t LIMITER_PAYLOAD_SIZE = 25;
}

uint32_t ulLimiterAttackForFrequency(uint32_t ulFrequency)
{
    static constexpr struct
    {
        uint32_t ulBelow;
        uint32_t ulAttack;
    } s_aTable[] = {{3100, 45000}, {6300, 16000},  {12500, 8000}, {25000, 4000},
                    {50000, 2000}, {100000, 1000}, {200000, 500}};
    // The table rises, so the first bound above the frequency decides. Bounds are exclusive: 3099
    // gives 45000, 3100 gives 16000, and 200000 or more falls through to 300.
    for (const auto& e : s_aTable)
        if (ulFrequency < e.ulBelow)
            return e.ulAttack;
    return 300;
}

CLimiterObj& CLimiterObj::operator=(const CLimiterObj& other)
{
    if (this != &other)
    {
        // Copied as an absolute value, so the device form may differ between the two objects: 1500
        // packs as 500 under an offset of 1000, but as 1500 under an offset of 0.
        m_lThreshold = other.m_lThreshold;
        m_ulAttack = other.m_ulAttack;
        m_ulRelease = other.m_ulRelease;
        m_lClipThreshold = other.m_lClipThreshold;
        m_ulClipRelease = other.m_ulClipRelease;
        m_ulAutomatic = other.m_ulAutomatic;
        m_ucLockByte = other.m_ucLockByte;
    }
    return *this;
}

void CLimiterObj::vSetDefaults()
{
    m_lThreshold = 0;
    m_ulAttack = 45000;
    m_ulRelease = 16;
    m_lClipThreshold = 400;
    m_ulClipRelease = 16;
    m_ulAutomatic = 1;
    m_ucLockByte = 0;
}

void CLimiterObj::vSetThresholdOffset(int32_t lOffset)
{
    m_lThresholdOffset = lOffset;
    // Adds the whole offset, not the difference from the previous one, so the threshold must still
    // be without an offset here: -500 with offset 2000 becomes 1500.
    m_lThreshold += lOffset;
}

std::unique_ptr<CCommsMessage> CLimiterObj::pcSetParameter(const CParamValue& cValue, bool bMakeMsg)
{
    const ParamRef& cRef = cValue.m_cParamRef;
    // A request for all values returns before anything is stored, and it yields its message even
    // when bMakeMsg is false.
    if (cRef.ulMthd == PROCOBJ_GET_ALL_METHOD)
        return pcCreateGetRequest(cRef);

    switch (cRef.ulMthd)
    {
    case THRESHOLD:
        m_lThreshold = cValue.lValue;
        break;
    case ATTACK:
        m_ulAttack = cValue.ulValue;
        break;
    case RELEASE:
        m_ulRelease = cValue.ulValue;
        break;
    case CLIP_THRESHOLD:
        m_lClipThreshold = cValue.lValue;
        break;
    case CLIP_RELEASE:
        m_ulClipRelease = cValue.ulValue;
        break;
    case AUTOMATIC:
        m_ulAutomatic = cValue.ulValue;
        // Only switching on resets these three values, to the same numbers as vSetDefaults. The
        // attack keeps its value, and switching off leaves all of them as they are.
        if (m_ulAutomatic == 1)
        {
            m_ulRelease = 16;
            m_lClipThreshold = 400;
            m_ulClipRelease = 16;
        }
        // The four methods are announced even when no value moved, because bIsParameterEnabled
        // makes them depend on the automatic switch.
        vNotifyMoved(cRef, {ATTACK, RELEASE, CLIP_THRESHOLD, CLIP_RELEASE}, false);
        break;
    case ATTACK_FROM_FREQUENCY:
        // Stored as an ordinary attack time; the frequency itself is not kept, so cGetParameter
        // has no answer for this method.
        m_ulAttack = ulLimiterAttackForFrequency(cValue.ulValue);
        vNotifyMoved(cRef, {ATTACK, RELEASE, CLIP_THRESHOLD, CLIP_RELEASE}, false);
        break;
    case LOCK:
        m_ucLockByte = static_cast<uint8_t>(cValue.ulValue & 0xFF);
        // The lock byte decides the enabled, hidden and locked state of these six methods, so a
        // change to it concerns them all.
        vNotifyMoved(cRef, {AUTOMATIC, THRESHOLD, ATTACK, RELEASE, CLIP_THRESHOLD, CLIP_RELEASE}, false);
        break;
    default:
        break;
    }

    if (!bMakeMsg)
        return nullptr;
    // The message carries the whole block whichever method was set, so values that the automatic
    // switch reset above reach the device in the same message.
    std::array<uint8_t, LIMITER_PAYLOAD_SIZE> achPayload{};
    vWriteDeviceForm(achPayload.data(), achPayload.size());
    return pcBuildMessage(cRef, 0, achPayload.data(), LIMITER_PAYLOAD_SIZE);
}

void CLimiterObj::vWriteDeviceForm(uint8_t* pData, size_t nSize) const
{
    CByteWriter w(pData, nSize);
    // Unsigned arithmetic wraps where a signed subtraction could overflow, which would be
    // undefined. ulUnpack adds the offset the same way, so every stored threshold survives a round
    // trip.
    w.vInt32(static_cast<int32_t>(static_cast<uint32_t>(m_lThreshold) -
                                  static_cast<uint32_t>(m_lThresholdOffset)));
    w.vUInt32(m_ulAttack);
    w.vUInt32(m_ulRelease);
    w.vInt32(m_lClipThreshold);
    w.vUInt32(m_ulClipRelease);
    w.vUInt32(m_ulAutomatic);
    w.vUInt8(m_ucLockByte);
}

CParamValue CLimiterObj::cGetParameter(const ParamRef& cRef) const
{
    CParamValue v;
    switch (cRef.ulMthd)
    {
    case THRESHOLD:
        v = cMakeAnswer(cRef, THRESHOLD, PVT_LEVEL);
        v.lValue = m_lThreshold;
        break;
    case ATTACK:
        v = cMakeAnswer(cRef, ATTACK, PVT_TIME);
        v.ulValue = m_ulAttack;
        break;
    case RELEASE:
        v = cMakeAnswer(cRef, RELEASE, PVT_INTEGER);
        v.ulValue = m_ulRelease;
        break;
    case CLIP_THRESHOLD:
        v = cMakeAnswer(cRef, CLIP_THRESHOLD, PVT_LEVEL);
        v.lValue = m_lClipThreshold;
        break;
    case CLIP_RELEASE:
        v = cMakeAnswer(cRef, CLIP_RELEASE, PVT_INTEGER);
        v.ulValue = m_ulClipRelease;
        break;
    case AUTOMATIC:
        v = cMakeAnswer(cRef, AUTOMATIC, PVT_ONOFF);
        v.ulValue = m_ulAutomatic;
        break;
    case LOCK:
        v = cMakeAnswer(cRef, LOCK, PVT_INTEGER);
        v.ulValue = m_ucLockByte;
        break;
    default:
        break;
    }
    return v;
}

uint32_t CLimiterObj::ulUnpack(const uint8_t* pData, size_t nSize)
{
    if (!pData || nSize < PACKED_SIZE)
        return 0;
    CByteReader r(pData, nSize);
    // The field order must match vWriteDeviceForm. With an offset of 2000, a device value of -500
    // is stored as 1500.
    m_lThreshold = static_cast<int32_t>(r.ulUInt32() + static_cast<uint32_t>(m_lThresholdOffset));
    m_ulAttack = r.ulUInt32();
    m_ulRelease = r.ulUInt32();
    m_lClipThreshold = r.lInt32();
    m_ulClipRelease = r.ulUInt32();
    m_ulAutomatic = r.ulUInt32();
    m_ucLockByte = r.ucUInt8();
    return PACKED_SIZE;
}

uint32_t CLimiterObj::ulPack(uint8_t* pData, size_t nSize) const
{
    if (!pData || nSize < PACKED_SIZE)
        return 0;
    // Writes 25 bytes but reports 28, the span of the block; the last three bytes keep whatever
    // the caller had in the buffer.
    vWriteDeviceForm(pData, LIMITER_PAYLOAD_SIZE);
    return PACKED_SIZE;
}

namespace
{
uint8_t ucLimiterLockBits(int32_t lMethod)
{
    // Entry n is bit 7 plus bit n, so one AND tests the common lock and the method's own: lock
    // byte 0x02 locks only ATTACK, 0x80 locks all six. Methods outside 0 to 5 get 0, which means
    // not enabled but neither hidden nor locked.
    static constexpr uint8_t s_aucBits[] = {0x81, 0x82, 0x84, 0x88, 0x90, 0xA0};
    if (lMethod >= 0 && lMethod < 6)
        return s_aucBits[lMethod];
    return 0;
}
} // namespace

bool CLimiterObj::bIsParameterEnabled(const ParamRef& cRef) const
{
    const uint8_t ucBits = ucLimiterLockBits(cRef.ulMthd);
    if (ucBits == 0)
        return false;
    if (m_ucLockByte & ucBits)
        return false;
    // In automatic mode the time constants and the clip threshold are fixed, so just the threshold
    // and the switch itself stay open to the user.
    if (cRef.ulMthd >= ATTACK && cRef.ulMthd <= CLIP_RELEASE)
        return m_ulAutomatic == 0;
    return true;
}

bool CLimiterObj::bIsParameterHidden(const ParamRef& cRef) const
{
    return (m_ucLockByte & ucLimiterLockBits(cRef.ulMthd)) != 0;
}

bool CLimiterObj::bIsParameterLocked(const ParamRef& cRef) const
{
    return (m_ucLockByte & ucLimiterLockBits(cRef.ulMthd)) != 0;
}

bool CLimiterObj::bIsValid() const
{
    // The offset is the upper bound of the threshold, as the stored value includes it: offset 2000
    // allows -3000 to 2000.
    return m_lThreshold >= -3000 && m_lThreshold <= m_lThresholdOffset && m_ulAttack >= 100 &&
           m_ulAttack <= 100000 && m_ulRelease >= 2 && m_ulRelease <= 32 && m_lClipThreshold >= 200 &&
           m_lClipThreshold <= 1200 && m_ulClipRelease >= 2 && m_ulClipRelease <= 32;
}

void CLimiterObj::vClampToRange()
{
    // The reference bounds the threshold from above even where it lies under the floor.
    m_lThreshold = std::min(std::max(m_lThreshold, -3000), m_lThresholdOffset);
    // These bounds repeat those of bIsValid and have to change together with them.
    m_ulAttack = std::clamp<uint32_t>(m_ulAttack, 100, 100000);
    m_ulRelease = std::clamp<uint32_t>(m_ulRelease, 2, 32);
    m_lClipThreshold = std::clamp<int32_t>(m_lClipThreshold, 200, 1200);
    m_ulClipRelease = std::clamp<uint32_t>(m_ulClipRelease, 2, 32);
}

void CLimiterObj::vSerialize(CXPArchive& ar)
{
    try
    {
        if (ar.bIsStoring())
        {
            ar.vWriteInt32(1);
            ar.vWriteInt32(m_lThreshold);
            ar.vWriteUInt32(m_ulAttack);
            ar.vWriteUInt32(m_ulRelease);
            ar.vWriteInt32(m_lClipThreshold);
            ar.vWriteUInt32(m_ulClipRelease);
            ar.vWriteUInt32(m_ulAutomatic);
            ar.vWriteUInt8(m_ucLockByte);
            return;
        }
        int32_t lVersion = 0;
        if (ar.bReadInt32(lVersion) && lVersion == 1)
        {
            int32_t lThreshold = 0, lClip = 0;
            uint32_t ulAttack = 0, ulRelease = 0, ulClipRelease = 0, ulAuto = 0;
            uint8_t ucLock = 0;
            // Values go into locals first and are taken over only when every read worked, so a
            // truncated archive cannot leave a mix of old and new values.
            if (ar.bReadInt32(lThreshold) && ar.bReadUInt32(ulAttack) && ar.bReadUInt32(ulRelease) &&
                ar.bReadInt32(lClip) && ar.bReadUInt32(ulClipRelease) && ar.bReadUInt32(ulAuto) &&
                ar.bReadUInt8(ucLock))
            {
                m_lThreshold = lThreshold;
                m_ulAttack = ulAttack;
                m_ulRelease = ulRelease;
                m_lClipThreshold = lClip;
                m_ulClipRelease = ulClipRelease;
                m_ulAutomatic = ulAuto;
                m_ucLockByte = ucLock;
            }
        }
    }
    catch (const std::exception&)
    {
    }
    // Storing normally returns inside the try block. A write that throws ends up here, and must
    // not alter the values of the object being saved.
    if (!ar.bIsLoading())
        return;
    // Loading puts an out-of-range value back to its default, unlike vClampToRange, which takes
    // the nearest bound: a release of 40 becomes 16 here and 32 there.
    if (m_lClipThreshold < 200 || m_lClipThreshold > 1200)
        m_lClipThreshold = 400;
    if (m_ulRelease < 2 || m_ulRelease > 32)
        m_ulRelease = 16;
    if (m_ulClipRelease < 2 || m_ulClipRelease > 32)
        m_ulClipRelease = 16;
    // The floor moves with the offset: 2000 gives a range of -3200 to 2000. 64 bits keep the
    // subtraction from overflowing with a very low offset.
    const int64_t llLowest = static_cast<int64_t>(m_lThresholdOffset) - 5200;
    if (m_lThreshold > m_lThresholdOffset)
        m_lThreshold = m_lThresholdOffset;
    else if (m_lThreshold < llLowest)
        m_lThreshold = static_cast<int32_t>(llLowest);
}
