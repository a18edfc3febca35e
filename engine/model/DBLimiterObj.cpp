/*
 * Holds the settings of a two-band limiter and converts them between parameter calls, one device
 * layout shared by messages and packed blocks, and an archive form with its own field order.
 * Setting the automatic switch, the mode or a frequency can change other stored values, which are
 * announced before the full state is put into a message. Two outside settings shape the behaviour:
 * the offset separates absolute from device thresholds, and the optional limits record bounds
 * newly set thresholds. Lock masks, mode and automatic switch together decide what may be edited.
 */
#include "model/DBLimiterObj.h"

#include "foundation/SharedHelpers.h"
#include "foundation/XPArchive.h"
#include "model/ByteReader.h"
#include "model/ByteWriter.h"
#include "model/LimiterObj.h"

#include <array>
#include <exception>

namespace
{
// Eleven 4-byte values and two single bytes: 11 * 4 + 2 = 46.
constexpr uint32_t DBLIMITER_PAYLOAD_SIZE = 46;

// A parameter is locked or hidden as soon as one bit of the matching mask is set. In the table
// below each edit mask contains its view mask plus one lower bit, so a hidden parameter is also
// locked, while the lower bit alone locks it and leaves it visible. Bit 31 is in every entry and
// so hides and locks them all.
struct SLockMasks
{
    uint32_t ulEdit;
    uint32_t ulView;
};

// Edit and view lock masks of methods 0-12.
constexpr SLockMasks s_aMasks[] = {
    {0x80020010, 0x80020000}, {0x80080040, 0x80080000}, {0x80200100, 0x80200000}, {0x80800400, 0x80800000},
    {0x80040020, 0x80040000}, {0x80100080, 0x80100000}, {0x80400200, 0x80400000}, {0x82001000, 0x82000000},
    {0x88004000, 0x88000000}, {0x81000800, 0x81000000}, {0x84002000, 0x84000000}, {0x80008004, 0x80008000},
    {0x80010008, 0x80010000},
};

// Must pass before s_aMasks is indexed, because the method number is the index and comes straight
// from the caller's reference.
bool bHasMasks(int32_t lMethod)
{
    return lMethod >= 0 && lMethod <= CDBLimiterObj::MODE;
}

// Adds with wraparound, as signed overflow would be undefined behaviour for extreme thresholds or
// offsets.
int32_t lAdd(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// The minimum is applied last and wins if the bounds cross: 50 with minimum 100 and maximum 0
// becomes 0, then 100. std::clamp would be undefined for such bounds.
int32_t lClampThreshold(int32_t v, int32_t lMin, int32_t lMax)
{
    if (v > lMax)
        v = lMax;
    if (v < lMin)
        v = lMin;
    return v;
}
} // namespace

// A copy takes over the offset, so its absolute thresholds give the same device values as the
// source's. The limits pointer is not taken over.
CDBLimiterObj::CDBLimiterObj(const CDBLimiterObj& other) : CProcObj(other)
{
    vCopyValues(other);
    m_lThresholdOffset = other.m_lThresholdOffset;
}

// Unlike the copy constructor, assignment keeps this object's own offset and does not assign the
// base part. Thresholds are copied as absolute values, so between objects with different offsets
// the device values differ.
CDBLimiterObj& CDBLimiterObj::operator=(const CDBLimiterObj& other)
{
    // Without this test a self-assignment would lose the limits pointer, which vCopyValues clears.
    if (this != &other)
        vCopyValues(other);
    return *this;
}

void CDBLimiterObj::vCopyValues(const CDBLimiterObj& other)
{
    m_ulCrossover = other.m_ulCrossover;
    m_lBand1Threshold = other.m_lBand1Threshold;
    m_ulBand1Attack = other.m_ulBand1Attack;
    m_ulBand1Release = other.m_ulBand1Release;
    m_lBand2Threshold = other.m_lBand2Threshold;
    m_ulBand2Attack = other.m_ulBand2Attack;
    m_ulBand2Release = other.m_ulBand2Release;
    m_lBand1ClipThreshold = other.m_lBand1ClipThreshold;
    m_ulBand1ClipRelease = other.m_ulBand1ClipRelease;
    m_lBand2ClipThreshold = other.m_lBand2ClipThreshold;
    m_ulBand2ClipRelease = other.m_ulBand2ClipRelease;
    m_ucAutomatic = other.m_ucAutomatic;
    m_ucMode = other.m_ucMode;
    // The limits record belongs to the object it was set on, not to the values. A caller that
    // wants to keep its own must save the pointer and put it back, as vSerialize does.
    m_pcLimits = nullptr;
}

// The release and clip values are the ones that switching AUTOMATIC to 1 also sets, so the
// defaults agree with the automatic state. Offset and limits stay as they are.
void CDBLimiterObj::vSetDefaults()
{
    m_ulCrossover = DEFAULT_CROSSOVER;
    m_lBand1Threshold = 0;
    m_ulBand1Attack = 45000;
    m_ulBand1Release = 16;
    m_lBand2Threshold = 0;
    m_ulBand2Attack = 45000;
    m_ulBand2Release = 16;
    m_lBand1ClipThreshold = 400;
    m_ulBand1ClipRelease = 16;
    m_lBand2ClipThreshold = 400;
    m_ulBand2ClipRelease = 16;
    m_ucAutomatic = 1;
    m_ucMode = 0;
}

// Only the two band thresholds move; the clip thresholds carry no offset and go to the device
// unchanged. The whole offset is added on each call, whatever the former one was.
void CDBLimiterObj::vSetThresholdOffset(int32_t lOffset)
{
    m_lThresholdOffset = lOffset;
    m_lBand1Threshold = lAdd(m_lBand1Threshold, lOffset);
    m_lBand2Threshold = lAdd(m_lBand2Threshold, lOffset);
}

// A get-all reference returns before any change. Otherwise the value is stored first, so the
// message built at the end already contains every value that moved with it.
std::unique_ptr<CCommsMessage> CDBLimiterObj::pcSetParameter(const CParamValue& cValue, bool bMakeMsg)
{
    const ParamRef& cRef = cValue.m_cParamRef;
    if (cRef.ulMthd == PROCOBJ_GET_ALL_METHOD)
        return pcCreateGetRequest(cRef);

    switch (cRef.ulMthd)
    {
    case CROSSOVER:
        m_ulCrossover = cValue.ulValue;
        break;
    case BAND1_THRESHOLD:
        m_lBand1Threshold = cValue.lValue;
        // The limits are compared with the absolute threshold, offset included. Without a limits
        // record the value is stored as given.
        if (m_pcLimits)
            m_lBand1Threshold = lClampThreshold(m_lBand1Threshold, m_pcLimits->lBand1ThresholdMin,
                                                m_pcLimits->lBand1ThresholdMax);
        break;
    case BAND1_ATTACK:
        m_ulBand1Attack = cValue.ulValue;
        break;
    case BAND1_RELEASE:
        m_ulBand1Release = cValue.ulValue;
        break;
    case BAND2_THRESHOLD:
        m_lBand2Threshold = cValue.lValue;
        if (m_pcLimits)
            m_lBand2Threshold = lClampThreshold(m_lBand2Threshold, m_pcLimits->lBand2ThresholdMin,
                                                m_pcLimits->lBand2ThresholdMax);
        break;
    case BAND2_ATTACK:
        m_ulBand2Attack = cValue.ulValue;
        break;
    case BAND2_RELEASE:
        m_ulBand2Release = cValue.ulValue;
        break;
    case BAND1_CLIP_THRESHOLD:
        m_lBand1ClipThreshold = cValue.lValue;
        break;
    case BAND1_CLIP_RELEASE:
        m_ulBand1ClipRelease = cValue.ulValue;
        break;
    case BAND2_CLIP_THRESHOLD:
        m_lBand2ClipThreshold = cValue.lValue;
        break;
    case BAND2_CLIP_RELEASE:
        m_ulBand2ClipRelease = cValue.ulValue;
        break;
    case AUTOMATIC:
        // Only the low byte counts, so 256 is stored as 0.
        m_ucAutomatic = static_cast<uint8_t>(cValue.ulValue & 0xFF);
        // Turning automatic on overwrites the manual release and clip settings, and turning it off
        // does not bring them back. Both attacks keep their values.
        if (m_ucAutomatic == 1)
        {
            m_ulBand1Release = m_ulBand2Release = 16;
            m_lBand1ClipThreshold = m_lBand2ClipThreshold = 400;
            m_ulBand1ClipRelease = m_ulBand2ClipRelease = 16;
        }
        // These eight are exactly the parameters whose enabled state depends on the automatic
        // switch. They are announced for either position, even when no value has changed.
        vNotifyMoved(cRef,
                     {BAND2_ATTACK, BAND1_ATTACK, BAND2_RELEASE, BAND1_RELEASE, BAND2_CLIP_THRESHOLD,
                      BAND1_CLIP_THRESHOLD, BAND2_CLIP_RELEASE, BAND1_CLIP_RELEASE},
                     false);
        break;
    case MODE:
        m_ucMode = static_cast<uint8_t>(cValue.ulValue & 0xFF);
        // In mode 0 the crossover cannot be edited, so it returns to its default and a custom
        // value is lost.
        if (m_ucMode == 0)
            m_ulCrossover = DEFAULT_CROSSOVER;
        vNotifyMoved(cRef,
                     {BAND2_THRESHOLD, BAND2_ATTACK, BAND2_RELEASE, BAND2_CLIP_THRESHOLD, BAND2_CLIP_RELEASE,
                      CROSSOVER},
                     false);
        break;
    case BAND1_ATTACK_FROM_FREQUENCY:
        // The frequency itself is not kept, only the attack derived from it. The announcement
        // therefore names BAND1_ATTACK, and cGetParameter gives no answer for the frequency
        // method.
        m_ulBand1Attack = ulLimiterAttackForFrequency(cValue.ulValue);
        vNotifyMoved(cRef, {BAND1_ATTACK}, false);
        break;
    case BAND2_ATTACK_FROM_FREQUENCY:
        m_ulBand2Attack = ulLimiterAttackForFrequency(cValue.ulValue);
        vNotifyMoved(cRef, {BAND2_ATTACK}, false);
        break;
    default:
        break;
    }

    if (!bMakeMsg)
        return nullptr;
    std::array<uint8_t, DBLIMITER_PAYLOAD_SIZE> achPayload{};
    vWriteDeviceForm(achPayload.data(), achPayload.size());
    return pcBuildMessage(cRef, 0, achPayload.data(), DBLIMITER_PAYLOAD_SIZE);
}

// The order must match ulUnpack field by field: band 1 starts at byte 0, band 2 at 20, the
// crossover at 40, automatic at 44 and mode at 45. Both thresholds are written without the offset.
void CDBLimiterObj::vWriteDeviceForm(uint8_t* pData, size_t nSize) const
{
    CByteWriter w(pData, nSize);
    w.vInt32(lSub(m_lBand1Threshold, m_lThresholdOffset));
    w.vUInt32(m_ulBand1Attack);
    w.vUInt32(m_ulBand1Release);
    w.vInt32(m_lBand1ClipThreshold);
    w.vUInt32(m_ulBand1ClipRelease);
    w.vInt32(lSub(m_lBand2Threshold, m_lThresholdOffset));
    w.vUInt32(m_ulBand2Attack);
    w.vUInt32(m_ulBand2Release);
    w.vInt32(m_lBand2ClipThreshold);
    w.vUInt32(m_ulBand2ClipRelease);
    w.vUInt32(m_ulCrossover);
    w.vUInt8(m_ucAutomatic);
    w.vUInt8(m_ucMode);
}

CParamValue CDBLimiterObj::cGetParameter(const ParamRef& cRef) const
{
    // Stays default-constructed for methods without a stored value; only the two helpers below
    // fill it.
    CParamValue v;
    auto level = [&](int32_t lValue)
    {
        v = cMakeAnswer(cRef, cRef.ulMthd, PVT_LEVEL);
        v.lValue = lValue;
    };
    auto unsignedValue = [&](int32_t lKind, uint32_t ulValue)
    {
        v = cMakeAnswer(cRef, cRef.ulMthd, lKind);
        v.ulValue = ulValue;
    };
    switch (cRef.ulMthd)
    {
    case CROSSOVER:
        unsignedValue(PVT_FREQUENCY, m_ulCrossover);
        break;
    case BAND1_THRESHOLD:
        level(m_lBand1Threshold);
        break;
    case BAND1_ATTACK:
        unsignedValue(PVT_TIME, m_ulBand1Attack);
        break;
    case BAND1_RELEASE:
        unsignedValue(PVT_INTEGER, m_ulBand1Release);
        break;
    case BAND2_THRESHOLD:
        level(m_lBand2Threshold);
        break;
    case BAND2_ATTACK:
        unsignedValue(PVT_TIME, m_ulBand2Attack);
        break;
    case BAND2_RELEASE:
        unsignedValue(PVT_INTEGER, m_ulBand2Release);
        break;
    case BAND1_CLIP_THRESHOLD:
        level(m_lBand1ClipThreshold);
        break;
    case BAND1_CLIP_RELEASE:
        unsignedValue(PVT_INTEGER, m_ulBand1ClipRelease);
        break;
    case BAND2_CLIP_THRESHOLD:
        level(m_lBand2ClipThreshold);
        break;
    case BAND2_CLIP_RELEASE:
        unsignedValue(PVT_INTEGER, m_ulBand2ClipRelease);
        break;
    case AUTOMATIC:
        unsignedValue(PVT_ONOFF, m_ucAutomatic);
        break;
    case MODE:
        unsignedValue(PVT_INTEGER, m_ucMode);
        break;
    default:
        break;
    }
    return v;
}

// Takes the device's values without applying limits or the automatic rules. Only the thresholds
// are converted, by adding the offset that ulPack subtracts. A null or short block leaves the
// object unchanged and returns 0.
uint32_t CDBLimiterObj::ulUnpack(const uint8_t* pData, size_t nSize)
{
    if (!pData || nSize < PACKED_SIZE)
        return 0;
    CByteReader r(pData, nSize);
    m_lBand1Threshold = lAdd(r.lInt32(), m_lThresholdOffset);
    m_ulBand1Attack = r.ulUInt32();
    m_ulBand1Release = r.ulUInt32();
    m_lBand1ClipThreshold = r.lInt32();
    m_ulBand1ClipRelease = r.ulUInt32();
    m_lBand2Threshold = lAdd(r.lInt32(), m_lThresholdOffset);
    m_ulBand2Attack = r.ulUInt32();
    m_ulBand2Release = r.ulUInt32();
    m_lBand2ClipThreshold = r.lInt32();
    m_ulBand2ClipRelease = r.ulUInt32();
    m_ulCrossover = r.ulUInt32();
    m_ucAutomatic = r.ucUInt8();
    m_ucMode = r.ucUInt8();
    return PACKED_SIZE;
}

uint32_t CDBLimiterObj::ulPack(uint8_t* pData, size_t nSize) const
{
    if (!pData || nSize < PACKED_SIZE)
        return 0;
    // Passes the fixed layout size rather than nSize, so a larger caller's buffer is not written
    // beyond byte 45.
    vWriteDeviceForm(pData, DBLIMITER_PAYLOAD_SIZE);
    return PACKED_SIZE;
}

// Without a limits record (never the case in use) nothing is locked or hidden.
bool CDBLimiterObj::bIsParameterEnabled(const ParamRef& cRef) const
{
    const int32_t m = cRef.ulMthd;
    if (!bHasMasks(m))
        return false;
    // A lock wins over mode and automatic switch, so it is tested first.
    if (ulMask() & s_aMasks[m].ulEdit)
        return false;
    // Compares with exactly 1, while the band 1 threshold below asks only for a mode other than 0.
    // A mode of 2 would thus enable that threshold but not the crossover or the other band 1
    // values.
    const bool bTwoBands = m_ucMode == 1;
    const bool bManual = m_ucAutomatic == 0;
    switch (m)
    {
    case CROSSOVER:
        return bTwoBands;
    case BAND1_ATTACK:
    case BAND1_RELEASE:
    case BAND1_CLIP_THRESHOLD:
    case BAND1_CLIP_RELEASE:
        return bTwoBands && bManual;
    case BAND1_THRESHOLD:
        return m_ucMode != 0;
    case BAND2_ATTACK:
    case BAND2_RELEASE:
    case BAND2_CLIP_THRESHOLD:
    case BAND2_CLIP_RELEASE:
        return bManual;
    default: // band 2 threshold, automatic, mode
        return true;
    }
}

bool CDBLimiterObj::bIsParameterHidden(const ParamRef& cRef) const
{
    if (!bHasMasks(cRef.ulMthd))
        return false;
    return (ulMask() & s_aMasks[cRef.ulMthd].ulView) != 0;
}

// Reports the mask alone. A parameter can be unlocked here and still be disabled in
// bIsParameterEnabled because of the mode or the automatic switch.
bool CDBLimiterObj::bIsParameterLocked(const ParamRef& cRef) const
{
    if (!bHasMasks(cRef.ulMthd))
        return false;
    return (ulMask() & s_aMasks[cRef.ulMthd].ulEdit) != 0;
}

bool CDBLimiterObj::bIsValid() const
{
    // The upper bound follows the offset while the lower one is fixed: with offset 400 a threshold
    // of 400 passes, and with offset 0 it does not.
    auto bThresholdOk = [this](int32_t t) { return t >= -3000 && t <= m_lThresholdOffset; };
    auto bAttackOk = [](uint32_t a) { return a >= 100 && a <= 100000; };
    auto bReleaseOk = [](uint32_t r) { return r >= 2 && r <= 32; };
    auto bClipOk = [](int32_t c) { return c >= 200 && c <= 1200; };
    return m_ulCrossover >= 2000 && m_ulCrossover <= 2000000 && bThresholdOk(m_lBand1Threshold) &&
           bThresholdOk(m_lBand2Threshold) && bAttackOk(m_ulBand1Attack) && bAttackOk(m_ulBand2Attack) &&
           bReleaseOk(m_ulBand1Release) && bReleaseOk(m_ulBand2Release) && bReleaseOk(m_ulBand1ClipRelease) &&
           bReleaseOk(m_ulBand2ClipRelease) && bClipOk(m_lBand1ClipThreshold) &&
           bClipOk(m_lBand2ClipThreshold);
}

// The archive holds absolute thresholds and neither the offset nor the limits. Its field order
// differs from the device layout, so the two cannot share code.
void CDBLimiterObj::vSerialize(CXPArchive& ar)
{
    try
    {
        if (ar.bIsStoring())
        {
            ar.vWriteInt32(1);
            ar.vWriteUInt32(m_ulCrossover);
            ar.vWriteInt32(m_lBand1Threshold);
            ar.vWriteUInt32(m_ulBand1Attack);
            ar.vWriteUInt32(m_ulBand1Release);
            ar.vWriteInt32(m_lBand2Threshold);
            ar.vWriteUInt32(m_ulBand2Attack);
            ar.vWriteUInt32(m_ulBand2Release);
            ar.vWriteInt32(m_lBand1ClipThreshold);
            ar.vWriteUInt32(m_ulBand1ClipRelease);
            ar.vWriteInt32(m_lBand2ClipThreshold);
            ar.vWriteUInt32(m_ulBand2ClipRelease);
            ar.vWriteUInt8(m_ucAutomatic);
            ar.vWriteUInt8(m_ucMode);
            return;
        }
        int32_t lVersion = 0;
        if (ar.bReadInt32(lVersion) && lVersion == 1)
        {
            // Reading goes into a temporary object, so an archive that ends halfway leaves this
            // one with its old values instead of a mixture.
            CDBLimiterObj cIn;
            if (ar.bReadUInt32(cIn.m_ulCrossover) && ar.bReadInt32(cIn.m_lBand1Threshold) &&
                ar.bReadUInt32(cIn.m_ulBand1Attack) && ar.bReadUInt32(cIn.m_ulBand1Release) &&
                ar.bReadInt32(cIn.m_lBand2Threshold) && ar.bReadUInt32(cIn.m_ulBand2Attack) &&
                ar.bReadUInt32(cIn.m_ulBand2Release) && ar.bReadInt32(cIn.m_lBand1ClipThreshold) &&
                ar.bReadUInt32(cIn.m_ulBand1ClipRelease) && ar.bReadInt32(cIn.m_lBand2ClipThreshold) &&
                ar.bReadUInt32(cIn.m_ulBand2ClipRelease) && ar.bReadUInt8(cIn.m_ucAutomatic) &&
                ar.bReadUInt8(cIn.m_ucMode))
            {
                // Saved because vCopyValues clears the pointer, and a load must not detach the
                // limits.
                const LimiterLimits* pcLimits = m_pcLimits;
                vCopyValues(cIn);
                m_pcLimits = pcLimits;
            }
        }
    }
    catch (const std::exception&)
    {
    }
    // Loading gets here after success, a failed read or an exception alike, so the repairs below
    // may also act on values the object already had.
    if (!ar.bIsLoading())
        return;
    // An out-of-range clip threshold is replaced by the default, not the nearest bound: 1300
    // becomes 400, not 1200.
    for (int32_t* plClip : {&m_lBand1ClipThreshold, &m_lBand2ClipThreshold})
        if (*plClip < 200 || *plClip > 1200)
            *plClip = 400;
    // The four releases are treated the same way: 40 becomes 16, not 32.
    for (uint32_t* pulRelease :
         {&m_ulBand1Release, &m_ulBand2Release, &m_ulBand1ClipRelease, &m_ulBand2ClipRelease})
        if (*pulRelease < 2 || *pulRelease > 32)
            *pulRelease = 16;
    // The thresholds, in contrast, move to the nearest bound. With offset 400 the range is -4800
    // to 400, so 900 becomes 400 and -6000 becomes -4800. The 64-bit type keeps the subtraction
    // from overflowing.
    const int64_t llLowest = static_cast<int64_t>(m_lThresholdOffset) - 5200;
    for (int32_t* plThreshold : {&m_lBand1Threshold, &m_lBand2Threshold})
    {
        if (*plThreshold > m_lThresholdOffset)
            *plThreshold = m_lThresholdOffset;
        else if (*plThreshold < llLowest)
            *plThreshold = static_cast<int32_t>(llLowest);
    }
}
