/*
 * Holds the values of one EQ or crossover band and keeps them consistent with the filter type,
 * which decides the allowed gain, Q and frequency. Parameter changes are clamped on entry, and a
 * change of type adjusts the other values and reports them as moved. Crossover frequencies are
 * also held in order with a neighbouring band that is looked up through the host. Unpacking stores
 * the bytes as they come, so bIsValid or vClampToRange is needed to check or correct them, while
 * archive loading ends with a clamp of Q and frequency. Gain and frequency are held x 100, as is Q
 * except for the phase type.
 */
#include "model/FilterObj.h"

#include "foundation/SharedHelpers.h"
#include "foundation/XPArchive.h"
#include "model/ByteReader.h"
#include "model/ByteWriter.h"
#include "model/ProcObjHost.h"

#include <array>
#include <exception>
#include <limits>

namespace
{
constexpr uint32_t FREQ_20HZ = 2000;
constexpr uint32_t FREQ_100HZ = 10000;
constexpr uint32_t FREQ_12KHZ = 1200000;
constexpr uint32_t FREQ_20KHZ = 2000000;

// Indexed directly by the type number, so the order of the entries is fixed; a type past the end
// gets a null name.
const char* const s_apszTypeNames[] = {"Parametric",      "Low Shelf", "High Shelf", "High Pass Filter",
                                       "Low Pass Filter", "Notch",     "Phase",      "Allpass",
                                       "Band Pass"};
// Both slope tables are bounded by FILTER_XOVER_SLOPE_COUNT rather than by their own size, so each
// needs at least that many entries, in the same order.
const char* const s_apszSlopeNames[] = {"6dB First Order",     "12dB Bessel",      "12dB Butterworth",
                                        "12dB Linkwitz-Riley", "18dB Bessel",      "18dB Butterworth",
                                        "24dB Bessel",         "24dB Butterworth", "24dB Linkwitz-Riley",
                                        "48dB Bessel",         "48dB Butterworth", "48dB Linkwitz-Riley"};
const char* const s_apszSlopeShortNames[] = {"1st",   "BE-12", "BW-12", "LR-12", "BE-18", "BW-18",
                                             "BE-24", "BW-24", "LR-24", "BE-48", "BW-48", "LR-48"};
} // namespace

CFilterObj::CFilterObj(const CFilterObj& other) : CProcObj(other)
{
    vCopyFilterValues(other);
}

CFilterObj& CFilterObj::operator=(const CFilterObj& other)
{
    // Without this test a self-assignment would drop the object's own limits record, because the
    // copy ends by clearing the pointer.
    if (this != &other)
        vCopyFilterValues(other);
    return *this;
}

void CFilterObj::vCopyFilterValues(const CFilterObj& other)
{
    m_lGain = other.m_lGain;
    m_ulFrequency = other.m_ulFrequency;
    m_ulQ = other.m_ulQ;
    m_ulType = other.m_ulType;
    m_ucBypass = other.m_ucBypass;
    m_ucLockByte = other.m_ucLockByte;
    // The limits record is not taken over from the source; the target is left with none, also when
    // it had one before the assignment.
    m_pcLimits = nullptr;
}

const char* CFilterObj::pszGetTypeName(uint32_t ulType)
{
    if (ulType < std::size(s_apszTypeNames))
        return s_apszTypeNames[ulType];
    return nullptr;
}

const char* CFilterObj::pszGetSlopeName(uint32_t ulSlope)
{
    return ulSlope < FILTER_XOVER_SLOPE_COUNT ? s_apszSlopeNames[ulSlope] : nullptr;
}

const char* CFilterObj::pszGetSlopeShortName(uint32_t ulSlope)
{
    return ulSlope < FILTER_XOVER_SLOPE_COUNT ? s_apszSlopeShortNames[ulSlope] : nullptr;
}

int32_t CFilterObj::lClampGainForType(uint32_t ulType, int32_t lGain)
{
    if (ulType == FILTER_TYPE_PARAMETRIC)
        return tClamp<int32_t>(lGain, -3000, 1500);
    // Only the parametric type may cut deeper than -1500: a gain of -2400 stays there and becomes
    // -1500 for the other types.
    return tClamp<int32_t>(lGain, -1500, 1500);
}

uint32_t CFilterObj::ulClampQForType(uint32_t ulType, uint32_t ulQ)
{
    if (ulType == FILTER_TYPE_LOW_SHELF || ulType == FILTER_TYPE_HIGH_SHELF)
        return tClamp<uint32_t>(ulQ, 25, 200);
    if (ulType == FILTER_TYPE_HIGH_PASS || ulType == FILTER_TYPE_LOW_PASS)
        return tClamp<uint32_t>(ulQ, 25, 300);
    // For the phase type this field is an angle in degrees, so the range is 1 to 179 and not a Q x
    // 100.
    if (ulType == FILTER_TYPE_PHASE)
        return tClamp<uint32_t>(ulQ, 1, 179);
    // Crossover types end up here too, together with the remaining band types.
    return tClamp<uint32_t>(ulQ, 40, 12800);
}

uint32_t CFilterObj::ulApplyFrequencyRule(uint32_t ulType, uint32_t ulFrequency)
{
    if (ulType == FILTER_TYPE_LOW_SHELF)
        return tClamp(ulFrequency, FREQ_20HZ, FREQ_12KHZ);
    // This branch and the next only raise the value. An upper bound must come from the limits
    // record or from vClampAfterLoad.
    if (ulType == FILTER_TYPE_HIGH_SHELF)
        return ulFrequency < FREQ_100HZ ? FREQ_100HZ : ulFrequency;
    if (ulType < 100)
        return ulFrequency < FREQ_20HZ ? FREQ_20HZ : ulFrequency;
    return ulFrequency; // crossover types are not raised
}

void CFilterObj::vSetDefaults()
{
    m_lGain = 0;
    m_ulFrequency = 100000;
    m_ulQ = 300;
    m_ulType = FILTER_TYPE_PARAMETRIC;
    m_ucBypass = 0;
    m_ucLockByte = 0;
}

void CFilterObj::vSetDefaultsAtFrequency(uint32_t ulFrequency)
{
    // This is a virtual call, so a derived band gets its own defaults first; the frequency has to
    // be set afterwards or it would be overwritten with 100000.
    vSetDefaults();
    m_ulFrequency = ulFrequency;
}

void CFilterObj::vSetHighPassDefaults()
{
    m_lGain = 0;
    m_ulFrequency = 1000;
    m_ulQ = 100;
    m_ulType = FILTER_TYPE_XOVER_HIGH_PASS + 8;
    m_ucBypass = 0;
    m_ucLockByte = 0;
}

void CFilterObj::vSetLowPassDefaults()
{
    m_lGain = 0;
    m_ulFrequency = 2000000;
    m_ulQ = 100;
    m_ulType = FILTER_TYPE_XOVER_LOW_PASS + 8;
    // The low pass starts bypassed, whereas the high pass defaults leave the filter active.
    m_ucBypass = 1;
    m_ucLockByte = 0;
}

// Keeps the edges of adjacent bands from crossing by holding the new frequency against the one
// stored for the neighbour. Only the returned value is corrected; the neighbour itself is not
// moved.
uint32_t CFilterObj::ulApplyCrossoverOrder(const ParamRef& cRef, uint32_t ulFrequency) const
{
    IProcObjHost* pcHost = pcGetProcObjHost();
    uint32_t ulNumInputs = 0;
    if (!pcHost || !pcHost->bGetDeviceNumInputs(cRef.ulDeviceId, ulNumInputs))
        return ulFrequency; // no such device: no ordering

    ParamRef cNeighbour = cRef;
    cNeighbour.ulMthd = FREQUENCY;
    // A high pass is only held back on channels at or beyond the input count. The test against the
    // largest int32 keeps the + 1 below from overflowing, and the low pass branch guards its - 1
    // in the same way.
    if (bIsHighPassType(m_ulType) && cRef.ulChIdx >= 0 &&
        static_cast<uint32_t>(cRef.ulChIdx) >= ulNumInputs &&
        cRef.ulExData1 < std::numeric_limits<int32_t>::max())
    {
        cNeighbour.ulExData1 = cRef.ulExData1 + 1;
        const CParamValue cOther = pcHost->cGetParameter(cNeighbour);
        // An answer of another value type counts as no neighbour. With a neighbour at 150000, a
        // high pass request for 200000 is stored as 150000 and one for 120000 stays.
        if (cOther.ulValueType == PVT_FREQUENCY && ulFrequency > cOther.ulValue)
            ulFrequency = cOther.ulValue;
    }
    if (bIsLowPassType(m_ulType) && cRef.ulExData1 > std::numeric_limits<int32_t>::min())
    {
        cNeighbour.ulExData1 = cRef.ulExData1 - 1;
        const CParamValue cOther = pcHost->cGetParameter(cNeighbour);
        // The mirrored case: with a neighbour at 80000, a low pass request for 50000 is raised to
        // 80000.
        if (cOther.ulValueType == PVT_FREQUENCY && ulFrequency < cOther.ulValue)
            ulFrequency = cOther.ulValue;
    }
    return ulFrequency;
}

void CFilterObj::vApplyType(const ParamRef& cRef, uint32_t ulType)
{
    const uint32_t ulOld = m_ulType;
    m_ulType = ulType;
    bool bFrequencyMoved = false;
    if (ulType != ulOld)
    {
        // Relies on the four types from low shelf to low pass having consecutive numbers.
        if (ulType >= FILTER_TYPE_LOW_SHELF && ulType <= FILTER_TYPE_LOW_PASS)
        {
            // The former Q may lie outside the new range, for example 300 on a shelf that allows
            // 25 to 200, so these types start from a fixed 70.
            m_ulQ = 70;
            if (ulType == FILTER_TYPE_LOW_SHELF && m_ulFrequency > FREQ_12KHZ)
            {
                m_ulFrequency = FREQ_12KHZ;
                bFrequencyMoved = true;
            }
            else if (ulType == FILTER_TYPE_HIGH_SHELF && m_ulFrequency < FREQ_100HZ)
            {
                m_ulFrequency = FREQ_100HZ;
                bFrequencyMoved = true;
            }
        }
        else if (ulType == FILTER_TYPE_PHASE)
            m_ulQ = 90;
        else if (ulOld == FILTER_TYPE_PHASE)
            m_ulQ = 300;
    }
    // Done even when the type is unchanged. Going from parametric at -2400 to a low shelf gives
    // -1500.
    m_lGain = lClampGainForType(m_ulType, m_lGain);

    // FREQUENCY stands last so that a count of 2 leaves it out when the frequency did not move.
    const int32_t alMoved[] = {GAIN, Q, FREQUENCY};
    vNotifyMoved(cRef, alMoved, bFrequencyMoved ? 3 : 2, true);
}

std::unique_ptr<CCommsMessage> CFilterObj::pcSetParameter(const CParamValue& cValue, bool bMakeMsg)
{
    const ParamRef& cRef = cValue.m_cParamRef;
    if (cRef.ulMthd == PROCOBJ_GET_ALL_METHOD)
        return pcCreateGetRequest(cRef);

    switch (cRef.ulMthd)
    {
    case GAIN:
        m_lGain = lClampGainForType(m_ulType, cValue.lValue);
        break;
    case FREQUENCY:
    {
        // Held in 64 bits so that the whole unsigned range and the signed limits compare
        // correctly; 3000000000 would turn negative in 32 bits.
        int64_t llFrequency = cValue.ulValue;
        if (m_pcLimits)
            llFrequency = tClamp<int64_t>(llFrequency, m_pcLimits->lMinimum, m_pcLimits->lMaximum);
        // A limits record with a negative range can only hold 0.
        uint32_t ulFrequency = llFrequency < 0 ? 0 : static_cast<uint32_t>(llFrequency);
        // The type rule follows the limits record and the neighbour order comes last, so a later
        // step can move the value out of the range set by an earlier one.
        ulFrequency = ulApplyFrequencyRule(m_ulType, ulFrequency);
        m_ulFrequency = ulApplyCrossoverOrder(cRef, ulFrequency);
        break;
    }
    case Q:
        m_ulQ = ulClampQForType(m_ulType, cValue.ulValue);
        break;
    case TYPE:
        vApplyType(cRef, cValue.ulValue);
        break;
    case BYPASS:
        m_ucBypass = static_cast<uint8_t>(cValue.ulValue & 0xFF);
        break;
    case LOCK:
        m_ucLockByte = static_cast<uint8_t>(cValue.ulValue & 0xFF);
        // The lock byte decides whether these five parameters can be edited or seen, so their
        // controls have to refresh although no value changed.
        vNotifyMoved(cRef, {GAIN, Q, FREQUENCY, BYPASS, TYPE}, true);
        break;
    default:
        break;
    }

    if (!bMakeMsg)
        return nullptr;
    // Five 4-byte words and two bytes make 22. The band word follows gain, frequency, Q and type
    // and so starts at offset 16, which the repeat key below depends on.
    std::array<uint8_t, 22> achPayload{};
    CByteWriter w(achPayload.data(), achPayload.size());
    w.vInt32(m_lGain);
    w.vUInt32(ulWireFrequency());
    w.vUInt32(m_ulQ);
    w.vUInt32(m_ulType);
    w.vInt32(cRef.ulExData1);
    w.vUInt8(m_ucBypass);
    w.vUInt8(m_ucLockByte);
    auto pcMsg = pcBuildMessage(cRef, 0, achPayload.data(), static_cast<uint32_t>(achPayload.size()));
    // Every band of a channel shares this header; the band word tells their changes apart in the
    // send queue, so a newer change of one band never drops a queued change of another.
    pcMsg->vSetRepeatKey(16, 4);
    return pcMsg;
}

CParamValue CFilterObj::cGetParameter(const ParamRef& cRef) const
{
    CParamValue v;
    switch (cRef.ulMthd)
    {
    case GAIN:
        v = cMakeAnswer(cRef, GAIN, PVT_LEVEL);
        v.lValue = m_lGain;
        break;
    case FREQUENCY:
        v = cMakeAnswer(cRef, FREQUENCY, PVT_FREQUENCY);
        v.ulValue = m_ulFrequency;
        break;
    case Q:
        v = cMakeAnswer(cRef, Q, PVT_Q);
        v.ulValue = m_ulQ;
        break;
    case TYPE:
        v = cMakeAnswer(cRef, TYPE, PVT_INTEGER);
        v.ulValue = m_ulType;
        break;
    case BYPASS:
        v = cMakeAnswer(cRef, BYPASS, PVT_ONOFF);
        // Any stored value other than 0 is reported as 1, although the setter keeps the whole low
        // byte.
        v.ulValue = m_ucBypass != 0 ? 1 : 0;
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

uint32_t CFilterObj::ulUnpack(const uint8_t* pData, size_t nSize)
{
    if (!pData || nSize < PACKED_SIZE)
        return 0;
    CByteReader r(pData, nSize);
    m_ulFrequency = r.ulUInt32();
    m_lGain = r.lInt32();
    m_ulQ = r.ulUInt32();
    // A byte of 0x80 or more becomes a very large type number: 0x80 reads as 0xFFFFFF80.
    m_ulType = static_cast<uint32_t>(r.lInt8()); // widened with its sign
    m_ucBypass = r.ucUInt8();
    m_ucLockByte = r.ucUInt8();
    return PACKED_SIZE;
}

uint32_t CFilterObj::ulPack(uint8_t* pData, size_t nSize) const
{
    if (!pData || nSize < PACKED_SIZE)
        return 0;
    CByteWriter w(pData, nSize);
    w.vUInt32(m_ulFrequency);
    w.vInt32(m_lGain);
    w.vUInt32(m_ulQ);
    w.vUInt8(static_cast<uint8_t>(m_ulType & 0xFF));
    w.vUInt8(m_ucBypass);
    w.vUInt8(m_ucLockByte);
    return PACKED_SIZE;
}

uint32_t CFilterObj::ulUnpackXover(const uint8_t* pData, size_t nSize)
{
    if (!pData || nSize < XOVER_PACKED_SIZE)
        return 0;
    CByteReader r(pData, nSize);
    m_ulFrequency = r.ulUInt32();
    m_ulType = r.ucUInt8(); // widened without sign
    m_ucBypass = r.ucUInt8();
    m_ucLockByte = r.ucUInt8();
    return XOVER_PACKED_SIZE;
}

uint32_t CFilterObj::ulPackXover(uint8_t* pData, size_t nSize) const
{
    if (!pData || nSize < XOVER_PACKED_SIZE)
        return 0;
    CByteWriter w(pData, nSize);
    w.vUInt32(m_ulFrequency);
    w.vUInt8(static_cast<uint8_t>(m_ulType & 0xFF));
    w.vUInt8(m_ucBypass);
    w.vUInt8(m_ucLockByte);
    return XOVER_PACKED_SIZE;
}

bool CFilterObj::bIsValid() const
{
    // Clamping a valid value changes nothing, so comparing it with its clamped form tests the
    // range with the same limits the setter uses. Q is tested the same way below.
    if (m_lGain != lClampGainForType(m_ulType, m_lGain))
        return false;

    if (bIsCrossoverType(m_ulType))
    {
        // A crossover frequency of 0 is accepted besides the normal range, although
        // vClampAfterLoad would raise it.
        if (m_ulFrequency != 0 && (m_ulFrequency < FILTER_FREQUENCY_OUT || m_ulFrequency > FREQ_20KHZ))
            return false;
    }
    else
    {
        if (m_ulType == FILTER_TYPE_LOW_SHELF && m_ulFrequency > FREQ_12KHZ)
            return false;
        if (m_ulType == FILTER_TYPE_HIGH_SHELF && m_ulFrequency < FREQ_100HZ)
            return false;
        if (m_ulFrequency < FREQ_20HZ || m_ulFrequency > FREQ_20KHZ)
            return false;
    }

    if (!bIsValidType(m_ulType))
        return false;
    if (m_ulQ != ulClampQForType(m_ulType, m_ulQ))
        return false;

    return m_ucBypass <= 1;
}

void CFilterObj::vClampToRange()
{
    // Without a known type there is no right range to choose, so the values stay untouched and
    // bIsValid keeps failing.
    if (!bIsValidType(m_ulType))
        return;
    vClampAfterLoad();
    m_lGain = lClampGainForType(m_ulType, m_lGain);
}

void CFilterObj::vClampAfterLoad()
{
    // Leaves the gain alone; vClampToRange adds that step itself. The shelf limits come before the
    // general range, which cannot undo them because 10000 and 1200000 both lie inside 2000 to
    // 2000000.
    m_ulQ = ulClampQForType(m_ulType, m_ulQ);
    if (m_ulType == FILTER_TYPE_HIGH_SHELF && m_ulFrequency < FREQ_100HZ)
        m_ulFrequency = FREQ_100HZ;
    if (m_ulType == FILTER_TYPE_LOW_SHELF && m_ulFrequency > FREQ_12KHZ)
        m_ulFrequency = FREQ_12KHZ;
    if (bIsCrossoverType(m_ulType))
        m_ulFrequency = tClamp(m_ulFrequency, FILTER_FREQUENCY_OUT, FREQ_20KHZ);
    else
        m_ulFrequency = tClamp(m_ulFrequency, FREQ_20HZ, FREQ_20KHZ);
}

void CFilterObj::vSerialize(CXPArchive& ar)
{
    try
    {
        if (ar.bIsStoring())
        {
            ar.vWriteInt32(1);
            ar.vWriteInt32(m_lGain);
            ar.vWriteUInt32(m_ulFrequency);
            ar.vWriteUInt32(m_ulQ);
            ar.vWriteUInt32(m_ulType);
            ar.vWriteUInt8(m_ucBypass);
            ar.vWriteUInt8(m_ucLockByte);
            return;
        }
        int32_t lVersion = 0;
        if (ar.bReadInt32(lVersion) && lVersion == 1)
        {
            // Read into locals and copied only when the whole record has arrived, so a truncated
            // one does not mix old and new values.
            int32_t lGain = 0;
            uint32_t ulFrequency = 0, ulQ = 0, ulType = 0;
            uint8_t ucBypass = 0, ucLock = 0;
            if (ar.bReadInt32(lGain) && ar.bReadUInt32(ulFrequency) && ar.bReadUInt32(ulQ) &&
                ar.bReadUInt32(ulType) && ar.bReadUInt8(ucBypass) && ar.bReadUInt8(ucLock))
            {
                m_lGain = lGain;
                m_ulFrequency = ulFrequency;
                m_ulQ = ulQ;
                m_ulType = ulType;
                m_ucBypass = ucBypass;
                m_ucLockByte = ucLock;
            }
        }
    }
    catch (const std::exception&)
    {
    }
    // Reached after every load attempt, including a wrong version or a caught exception; the
    // fields that were kept are then clamped instead.
    if (ar.bIsLoading())
        vClampAfterLoad();
}

// Lock tests. Parametric bands use the lock byte; crossover filters use the limits mask when one is
// attached, the lock byte otherwise.
namespace
{
struct SFilterLockState
{
    bool bEnabled;
    bool bHidden;
    bool bLocked;
};

// Derives all three answers from one place. In the lock byte, 0x80 is part of every ucBits value
// and so locks everything, while the low bits select single parameters.
SFilterLockState cFilterLockState(const CFilterObj& f, int32_t lMethod)
{
    const uint8_t ucLock = f.m_ucLockByte;
    if (CFilterObj::bIsCrossoverType(f.m_ulType))
    {
        uint32_t ulEdit = 0, ulView = 0;
        uint8_t ucBits = 0;
        switch (lMethod)
        {
        case CFilterObj::FREQUENCY:
            ulEdit = 0x80000012, ulView = 0x80000010, ucBits = 0x82;
            break;
        case CFilterObj::TYPE:
            ulEdit = 0x80000024, ulView = 0x80000020, ucBits = 0x88;
            break;
        case CFilterObj::BYPASS:
            ulEdit = 0x80000048, ulView = 0x80000040, ucBits = 0x90;
            break;
        case CFilterObj::WHOLE_BAND:
            // An attached limits record marks the crossover band as a whole as hidden and locked,
            // whatever its mask says.
            if (f.m_pcLimits)
                return {true, true, true};
            return {true, false, false};
        default:
            // Gain and Q of a crossover filter land here: not editable, but neither hidden nor
            // locked.
            return {false, false, false};
        }
        if (f.m_pcLimits)
        {
            const uint32_t ulMask = f.m_pcLimits->ulLockMask;
            // Each edit mask contains its view mask, so hidden implies locked. For the frequency,
            // mask 0x02 locks it but leaves it visible, and 0x10 does both.
            return {(ulMask & ulEdit) == 0, (ulMask & ulView) != 0, (ulMask & ulEdit) != 0};
        }
        // The lock byte has no separate view bits, so a locked parameter is hidden at the same
        // time.
        const bool bSet = (ucLock & ucBits) != 0;
        return {!bSet, bSet, bSet};
    }

    uint8_t ucBits = 0;
    bool bApplies = true;
    switch (lMethod)
    {
    case CFilterObj::GAIN:
        ucBits = 0x81;
        bApplies = CFilterObj::bTypeHasGain(f.m_ulType);
        break;
    case CFilterObj::FREQUENCY:
        ucBits = 0x82;
        break;
    case CFilterObj::Q:
        ucBits = 0x84;
        bApplies = CFilterObj::bTypeHasQ(f.m_ulType);
        break;
    case CFilterObj::TYPE:
        ucBits = 0x88;
        break;
    case CFilterObj::BYPASS:
        ucBits = 0x90;
        break;
    case CFilterObj::WHOLE_BAND:
        return {true, false, false};
    default:
        return {false, true, true};
    }
    const bool bSet = (ucLock & ucBits) != 0;
    // A parameter the type does not have is disabled and hidden without counting as locked. With
    // lock byte 0x01 the gain of a parametric band is disabled, hidden and locked.
    return {bApplies && !bSet, !bApplies || bSet, bSet};
}
} // namespace

bool CFilterObj::bIsParameterEnabled(const ParamRef& cRef) const
{
    return cFilterLockState(*this, cRef.ulMthd).bEnabled;
}

bool CFilterObj::bIsParameterHidden(const ParamRef& cRef) const
{
    return cFilterLockState(*this, cRef.ulMthd).bHidden;
}

bool CFilterObj::bIsParameterLocked(const ParamRef& cRef) const
{
    return cFilterLockState(*this, cRef.ulMthd).bLocked;
}
