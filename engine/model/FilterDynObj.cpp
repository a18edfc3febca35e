/*
 * Extends the plain filter band with group membership and with ranges and locks that come from a
 * band limits record. A change passes two stages: the record, if attached, holds or clamps the
 * value, then the base class rules for the filter type have the last word. The message is built
 * from the fields after that, so it carries what was stored rather than what was asked for. The
 * lock queries read the same record through one helper. The record is only pointed to, so it must
 * outlive its use here or be detached with vSetBandLimits(nullptr).
 */
#include "model/FilterDynObj.h"

#include "foundation/SharedHelpers.h"
#include "foundation/XPArchive.h"
#include "model/ByteReader.h"
#include "model/ByteWriter.h"

#include <array>
#include <exception>

namespace
{
// Each mask gathers all the lock bits that affect one parameter. MASK_GAIN_EDIT is bit 31 (all),
// bit 13 (hide band), bit 8 (view gain) and bit 3 (edit gain); the VIEW mask is the same without
// the edit bit. A hidden parameter is therefore locked too, while a locked one can stay visible.
// The bypass masks leave out bit 13, so hiding the band does not by itself lock its bypass.
constexpr uint32_t MASK_GAIN_EDIT = 0x80002108;
constexpr uint32_t MASK_GAIN_VIEW = 0x80002100;
constexpr uint32_t MASK_FREQUENCY_EDIT = 0x80002420;
constexpr uint32_t MASK_FREQUENCY_VIEW = 0x80002400;
constexpr uint32_t MASK_Q_EDIT = 0x80002210;
constexpr uint32_t MASK_Q_VIEW = 0x80002200;
constexpr uint32_t MASK_TYPE_EDIT = 0x80002840;
constexpr uint32_t MASK_TYPE_VIEW = 0x80002800;
constexpr uint32_t MASK_BYPASS_EDIT = 0x80001080;
constexpr uint32_t MASK_BYPASS_VIEW = 0x80001000;

} // namespace

CFilterDynObj::CFilterDynObj()
{
    m_ucBypass = 1;
}

CFilterDynObj::CFilterDynObj(const CFilterDynObj& other) : CFilterObj(other)
{
    // m_pcBandLimits keeps its null initialiser here, so a copy has no band ranges or locks until
    // vSetBandLimits is called.
    m_lGroupId = other.m_lGroupId;
    m_ucBandIndex = other.m_ucBandIndex;
}

CFilterDynObj& CFilterDynObj::operator=(const CFilterDynObj& other)
{
    if (this != &other)
    {
        CFilterObj::operator=(other);
        m_lGroupId = other.m_lGroupId;
        m_ucBandIndex = other.m_ucBandIndex;
    }
    return *this;
}

void CFilterDynObj::vSetDefaults()
{
    // The base defaults set bypass to 0, so they must run before the line that sets it to 1.
    CFilterObj::vSetDefaults();
    m_ucBypass = 1;
    m_lGroupId = FILTER_GROUP_FREE;
    m_ucBandIndex = FILTER_BAND_INDEX_NONE;
}

std::unique_ptr<CCommsMessage> CFilterDynObj::pcSetParameter(const CParamValue& cValue, bool bMakeMsg)
{
    const ParamRef& cRef = cValue.m_cParamRef;
    if (cRef.ulMthd == PROCOBJ_GET_ALL_METHOD)
        return pcCreateGetRequest(cRef);

    const FilterLimits* pcLim = m_pcBandLimits;
    const uint32_t ulLockMask = ulMask();
    switch (cRef.ulMthd)
    {
    case GAIN:
    {
        int32_t lGain = cValue.lValue;
        // A locked gain keeps its present value, and the message still goes out with it. Otherwise
        // both ranges apply in turn: with the default limits a request of -3000 passes the
        // record's range, but on a low shelf the type rule then raises it to -1500.
        if (pcLim)
            lGain = (ulLockMask & MASK_GAIN_EDIT) ? m_lGain : tClamp(lGain, pcLim->lGainMin, pcLim->lGainMax);
        m_lGain = lClampGainForType(m_ulType, lGain);
        break;
    }
    case FREQUENCY:
    {
        uint32_t ulFrequency = cValue.ulValue;
        if (pcLim)
            ulFrequency = (ulLockMask & MASK_FREQUENCY_EDIT)
                              ? m_ulFrequency
                              : tClamp(ulFrequency, pcLim->ulFrequencyMin, pcLim->ulFrequencyMax);
        m_ulFrequency = ulApplyFrequencyRule(m_ulType, ulFrequency);
        break;
    }
    case Q:
    {
        uint32_t ulQ = cValue.ulValue;
        if (pcLim)
            ulQ = (ulLockMask & MASK_Q_EDIT) ? m_ulQ : tClamp(ulQ, pcLim->ulQMin, pcLim->ulQMax);
        m_ulQ = ulClampQForType(m_ulType, ulQ);
        break;
    }
    case TYPE:
        // Can also change Q, gain and frequency, which is one reason the payload below is written
        // from the fields and not from cValue.
        vApplyType(cRef, cValue.ulValue);
        break;
    case BYPASS:
        m_ucBypass = static_cast<uint8_t>(cValue.ulValue & 0xFF);
        break;
    case LOCK:
        // Group bands are locked through their band limits; the request only re-sends the band.
        break;
    case GROUP_ID:
        m_lGroupId = cValue.lValue;
        break;
    case BAND_INDEX:
        m_ucBandIndex = static_cast<uint8_t>(cValue.lValue & 0xFF);
        break;
    default:
        break;
    }

    if (!bMakeMsg)
        return nullptr;
    // Five 4-byte words, two bytes and the group id make 26 bytes. Gain, frequency, Q and type
    // fill the first 16, so the band word starts at offset 16, the place the repeat key names; a
    // field inserted before it would have to move the key as well.
    std::array<uint8_t, 26> achPayload{};
    CByteWriter w(achPayload.data(), achPayload.size());
    w.vInt32(m_lGain);
    w.vUInt32(ulWireFrequency());
    w.vUInt32(m_ulQ);
    w.vUInt32(m_ulType);
    w.vInt32(cRef.ulExData1);
    w.vUInt8(m_ucBypass);
    w.vUInt8(m_ucBandIndex);
    w.vInt32(m_lGroupId);
    auto pcMsg = pcBuildMessage(cRef, 0, achPayload.data(), static_cast<uint32_t>(achPayload.size()));
    // The band word keeps changes of different bands apart in the send queue.
    pcMsg->vSetRepeatKey(16, 4);
    return pcMsg;
}

CParamValue CFilterDynObj::cGetParameter(const ParamRef& cRef) const
{
    if (cRef.ulMthd == GROUP_ID)
    {
        CParamValue v = cMakeAnswer(cRef, GROUP_ID, PVT_INTEGER);
        v.ulValue = static_cast<uint32_t>(m_lGroupId);
        return v;
    }
    if (cRef.ulMthd == BAND_INDEX)
    {
        CParamValue v = cMakeAnswer(cRef, BAND_INDEX, PVT_INTEGER);
        v.ulValue = m_ucBandIndex;
        return v;
    }
    return CFilterObj::cGetParameter(cRef);
}

uint32_t CFilterDynObj::ulUnpack(const uint8_t* pData, size_t nSize)
{
    if (!pData || nSize < PACKED_SIZE)
        return 0;
    CByteReader r(pData, nSize);
    m_ulFrequency = r.ulUInt32();
    m_lGain = r.lInt32();
    m_ulQ = r.ulUInt32();
    // The type byte is widened with its sign, so only 0 to 127 come back unchanged; ulUnpackXover
    // reads its type byte unsigned.
    m_ulType = static_cast<uint32_t>(r.lInt8());
    m_ucBypass = r.ucUInt8();
    // The base class has its lock byte at this position; here it is the band index, and
    // m_ucLockByte is left alone.
    m_ucBandIndex = r.ucUInt8();
    m_lGroupId = r.lInt8(); // 0xFF reads as -1 (free)
    return PACKED_SIZE;
}

uint32_t CFilterDynObj::ulPack(uint8_t* pData, size_t nSize) const
{
    if (!pData || nSize < PACKED_SIZE)
        return 0;
    CByteWriter w(pData, nSize);
    w.vUInt32(m_ulFrequency);
    w.vInt32(m_lGain);
    w.vUInt32(m_ulQ);
    w.vUInt8(static_cast<uint8_t>(m_ulType & 0xFF));
    w.vUInt8(m_ucBypass);
    w.vUInt8(m_ucBandIndex);
    // Only the low byte is kept: -2 is written as 0xFE and reads back as -2, and ids from -128 to
    // 127 survive the round trip.
    w.vUInt8(static_cast<uint8_t>(m_lGroupId & 0xFF));
    return PACKED_SIZE;
}

uint32_t CFilterDynObj::ulUnpackXover(const uint8_t* pData, size_t nSize)
{
    if (!pData || nSize < XOVER_PACKED_SIZE)
        return 0;
    CByteReader r(pData, nSize);
    m_ulFrequency = r.ulUInt32();
    m_ulType = r.ucUInt8();
    m_ucBypass = r.ucUInt8();
    return XOVER_PACKED_SIZE;
}

uint32_t CFilterDynObj::ulPackXover(uint8_t* pData, size_t nSize) const
{
    if (!pData || nSize < XOVER_PACKED_SIZE)
        return 0;
    CByteWriter w(pData, nSize);
    w.vUInt32(m_ulFrequency);
    w.vUInt8(static_cast<uint8_t>(m_ulType & 0xFF));
    w.vUInt8(m_ucBypass);
    return XOVER_PACKED_SIZE;
}

void CFilterDynObj::vSerialize(CXPArchive& ar)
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
            ar.vWriteInt32(m_lGroupId);
            ar.vWriteUInt8(m_ucBandIndex);
            return;
        }
        int32_t lVersion = 0;
        if (ar.bReadInt32(lVersion) && lVersion == 1)
        {
            // Values are read into locals first, so a record that ends early changes none of the
            // fields.
            int32_t lGain = 0, lGroup = 0;
            uint32_t ulFrequency = 0, ulQ = 0, ulType = 0;
            uint8_t ucBypass = 0, ucIndex = 0;
            if (ar.bReadInt32(lGain) && ar.bReadUInt32(ulFrequency) && ar.bReadUInt32(ulQ) &&
                ar.bReadUInt32(ulType) && ar.bReadUInt8(ucBypass) && ar.bReadInt32(lGroup) &&
                ar.bReadUInt8(ucIndex))
            {
                m_lGain = lGain;
                m_ulFrequency = ulFrequency;
                m_ulQ = ulQ;
                m_ulType = ulType;
                m_ucBypass = ucBypass;
                m_lGroupId = lGroup;
                m_ucBandIndex = ucIndex;
            }
        }
    }
    catch (const std::exception&)
    {
    }
    // Runs after a failed or skipped read too, and then brings the values already present into
    // range. Gain is not part of this clamp.
    if (ar.bIsLoading())
        vClampAfterLoad();
}

namespace
{
struct SDynLockState
{
    bool bEnabled;
    bool bHidden;
    bool bLocked;
};

// Works out all three answers together so that the enabled, hidden and locked queries cannot
// disagree. A type without gain or Q has that parameter disabled and hidden, yet not locked.
SDynLockState cDynLockState(const CFilterDynObj& f, int32_t lMethod)
{
    const bool bHasGain = CFilterObj::bTypeHasGain(f.m_ulType);
    const bool bHasQ = CFilterObj::bTypeHasQ(f.m_ulType);
    if (!f.m_pcBandLimits)
    {
        switch (lMethod)
        {
        case CFilterObj::GAIN:
            return {bHasGain, !bHasGain, false};
        case CFilterObj::Q:
            return {bHasQ, !bHasQ, false};
        case CFilterObj::FREQUENCY:
        case CFilterObj::TYPE:
        case CFilterObj::BYPASS:
        case CFilterObj::WHOLE_BAND:
            return {true, false, false};
        default:
            return {false, true, false};
        }
    }

    const uint32_t ulMask = f.m_pcBandLimits->ulLockMask;
    uint32_t ulEdit = 0, ulView = 0;
    bool bApplies = true;
    switch (lMethod)
    {
    case CFilterObj::GAIN:
        ulEdit = MASK_GAIN_EDIT, ulView = MASK_GAIN_VIEW, bApplies = bHasGain;
        break;
    case CFilterObj::FREQUENCY:
        ulEdit = MASK_FREQUENCY_EDIT, ulView = MASK_FREQUENCY_VIEW;
        break;
    case CFilterObj::Q:
        ulEdit = MASK_Q_EDIT, ulView = MASK_Q_VIEW, bApplies = bHasQ;
        break;
    case CFilterObj::TYPE:
        ulEdit = MASK_TYPE_EDIT, ulView = MASK_TYPE_VIEW;
        break;
    case CFilterObj::BYPASS:
        ulEdit = MASK_BYPASS_EDIT, ulView = MASK_BYPASS_VIEW;
        break;
    case CFilterObj::WHOLE_BAND:
    {
        // Only bit 13 counts for the band as a whole; bit 31 locks and hides the single parameters
        // but not this entry.
        const bool bHide = (ulMask & FILTER_LOCK_HIDE_BAND) != 0;
        return {true, bHide, bHide};
    }
    default:
        return {false, false, false};
    }
    const bool bLocked = (ulMask & ulEdit) != 0;
    // With mask 0x8 the gain is locked, disabled and still visible. With mask 0x100 it is hidden,
    // and locked as well because the edit mask contains the view bit.
    return {bApplies && !bLocked, !bApplies || (ulMask & ulView) != 0, bLocked};
}
} // namespace

bool CFilterDynObj::bIsParameterEnabled(const ParamRef& cRef) const
{
    return cDynLockState(*this, cRef.ulMthd).bEnabled;
}

bool CFilterDynObj::bIsParameterHidden(const ParamRef& cRef) const
{
    return cDynLockState(*this, cRef.ulMthd).bHidden;
}

bool CFilterDynObj::bIsParameterLocked(const ParamRef& cRef) const
{
    return cDynLockState(*this, cRef.ulMthd).bLocked;
}

bool CFilterDynObj::bIsBandHidden() const
{
    return m_pcBandLimits && (m_pcBandLimits->ulLockMask & FILTER_LOCK_HIDE_BAND) != 0;
}

bool CFilterDynObj::bIsEditEnabled() const
{
    // Without band limits ulMask() is 0, so the answer is true.
    return (ulMask() & MASK_BYPASS_EDIT) == 0;
}

bool CFilterDynObj::bHasDefaultLimits() const
{
    // Compares every member of the record, so a set lock bit alone makes the limits count as not
    // default.
    return !m_pcBandLimits || *m_pcBandLimits == FilterLimits();
}

bool CFilterDynObj::bIsEqual(const CFilterDynObj& other) const
{
    return m_lGain == other.m_lGain && m_ulFrequency == other.m_ulFrequency && m_ulQ == other.m_ulQ &&
           m_ulType == other.m_ulType && m_ucBypass == other.m_ucBypass &&
           m_ucLockByte == other.m_ucLockByte && m_ucBandIndex == other.m_ucBandIndex;
}
