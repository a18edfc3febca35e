/*
 * Moves the settings of one FIR filter between single parameter answers, a fixed packed block and
 * an archive record. Packing and unpacking leave the coefficient array alone; here only
 * vSetDefaults and vSerialize write it. Unpacking pulls a tap count into range, while archive
 * loading refuses one outside it, so the coefficient index computed from the count stays inside
 * the array in both directions.
 */
#include "devices/common/OutputFIRObj.h"

#include "devices/common/FixedTextField.h"
#include "foundation/XPArchive.h"
#include "model/ByteReader.h"
#include "model/ByteWriter.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace
{
// Copies the bit pattern with memcpy, since reading a float through an integer pointer would be
// undefined behaviour. 1.0f gives 0x3F800000, and fFromBits turns that back into exactly 1.0f.
uint32_t ulFloatBits(float f)
{
    uint32_t ul = 0;
    std::memcpy(&ul, &f, sizeof(ul));
    return ul;
}

float fFromBits(uint32_t ul)
{
    float f = 0;
    std::memcpy(&f, &ul, sizeof(f));
    return f;
}

int32_t lClampTaps(int32_t lTaps)
{
    return std::clamp<int32_t>(lTaps, 0, int32_t(COutputFIRObj::TAPS));
}
} // namespace

std::unique_ptr<CCommsMessage> COutputFIRObj::pcSetParameter(const CParamValue& cValue, bool)
{
    if (cValue.m_cParamRef.ulMthd == PROCOBJ_GET_ALL_METHOD)
        return pcCreateGetRequest(cValue.m_cParamRef);
    return nullptr;
}

CParamValue COutputFIRObj::cGetParameter(const ParamRef& cRef) const
{
    // A method without a case returns this value as constructed.
    CParamValue v;
    switch (cRef.ulMthd)
    {
    case HIDDEN:
    case NO_CAPTION:
    case BIT3:
        v = cMakeAnswer(cRef, cRef.ulMthd, PVT_ONOFF);
        // Methods 4, 5 and 6 read bits 1, 2 and 3: for NO_CAPTION the shift is 5 - 4 + 1 = 2, so
        // flags of 0x4 give 1.
        v.ulValue = (m_ulFlags >> (cRef.ulMthd - HIDDEN + 1)) & 1u;
        break;
    case NAME:
        v = cMakeAnswer(cRef, NAME, PVT_TEXT);
        v.strValue = m_strName;
        break;
    case TAP_COUNT:
        v = cMakeAnswer(cRef, TAP_COUNT, PVT_INTEGER);
        v.ulValue = static_cast<uint32_t>(m_lTaps);
        break;
    default:
        break;
    }
    return v;
}

uint32_t COutputFIRObj::ulUnpack(const uint8_t* pData, size_t nSize)
{
    if (!pData || nSize < PACKED_SIZE)
        return 0;
    const auto* pchName = reinterpret_cast<const char*>(pData);
    // The length is bounded by the field, so a name that fills all 64 bytes without a zero is
    // still read within it.
    m_strName = CXPString(pchName, static_cast<unsigned>(strnlen(pchName, NAME_FIELD)));
    CByteReader r(pData + NAME_FIELD, nSize - NAME_FIELD);
    m_ulSampleRate = r.ulUInt32();
    m_lTaps = lClampTaps(r.lInt32());
    m_ulFlags = r.ulUInt32();
    return PACKED_SIZE;
}

uint32_t COutputFIRObj::ulPack(uint8_t* pData, size_t nSize) const
{
    if (!pData || nSize < PACKED_SIZE)
        return 0;
    // A long file name is cut before a character that would not fit whole.
    CFixedTextField::vWrite(pData, NAME_FIELD, m_strName);
    CByteWriter w(pData + NAME_FIELD, nSize - NAME_FIELD);
    w.vUInt32(m_ulSampleRate);
    w.vInt32(m_lTaps);
    w.vUInt32(m_ulFlags);
    return PACKED_SIZE;
}

void COutputFIRObj::vSetDefaults()
{
    m_strName.vEmpty();
    m_ulSampleRate = DEFAULT_SAMPLE_RATE;
    m_lTaps = 0;
    m_ulFlags = 0;
    m_afCoefficients.fill(0.0f);
}

void COutputFIRObj::vSerialize(CXPArchive& ar)
{
    if (ar.bIsStoring())
    {
        // m_lTaps is public and can hold any value. The clamped count goes into both the head and
        // the loop, so a reader finds as many coefficients as the head announces.
        const int32_t lTaps = lClampTaps(m_lTaps);
        ar.vWriteInt32(2);
        CXPString(m_strName).vSerialize(ar);
        ar.vWriteUInt32(m_ulSampleRate);
        ar.vWriteInt32(lTaps);
        ar.vWriteUInt32(m_ulFlags);
        // With 3 taps the entries written are 1023, 1022 and 1021, in that order.
        if ((m_ulFlags & FLAG_COEFFICIENTS) && lTaps != 0)
            for (int32_t i = 0; i < lTaps; ++i)
                ar.vWriteUInt32(ulFloatBits(m_afCoefficients[TAPS - 1 - size_t(i)]));
        return;
    }

    int32_t lVersion = 0;
    if (!ar.bReadInt32(lVersion))
        return;
    // The name's own record: version 1, length, bytes (read here so that a bad one fails).
    int32_t lNameVersion = 0, lNameLength = 0;
    uint32_t ulRate = 0, ulFlags = 0;
    int32_t lTaps = 0;
    // The length is held against the bytes left before the string is allocated, so a damaged
    // length cannot demand a huge buffer.
    if ((lVersion != 1 && lVersion != 2) || !ar.bReadInt32(lNameVersion) || lNameVersion != 1 ||
        !ar.bReadInt32(lNameLength) || lNameLength < 0 || uint64_t(lNameLength) > ar.ullGetRemaining())
    {
        ar.vSetFailed();
        return;
    }
    std::string strName(size_t(lNameLength), '\0');
    if ((lNameLength > 0 && !ar.bReadBytes(strName.data(), strName.size())) || !ar.bReadUInt32(ulRate) ||
        !ar.bReadInt32(lTaps) || !ar.bReadUInt32(ulFlags) || lTaps < 0 || lTaps > int32_t(TAPS))
    {
        ar.vSetFailed();
        return;
    }

    // Coefficients into a copy, so that a record cut short leaves the filter as it was.
    auto pafCoefficients = std::make_unique<std::array<float, TAPS>>(m_afCoefficients);
    uint32_t ulBits = 0;
    // Only the top lTaps entries are replaced; the lower ones keep the values copied from the
    // object.
    if (lVersion == 2 && (ulFlags & FLAG_COEFFICIENTS) && lTaps != 0)
    {
        for (int32_t i = 0; i < lTaps; ++i)
        {
            if (!ar.bReadUInt32(ulBits))
                return;
            (*pafCoefficients)[TAPS - 1 - size_t(i)] = fFromBits(ulBits);
        }
    }
    else if (lVersion == 1 && (ulFlags & FLAG_COEFFICIENTS))
    {
        // Version 1 stores the whole array whatever the tap count says, so lTaps does not bound
        // this loop.
        for (size_t i = 0; i < TAPS; ++i)
        {
            if (!ar.bReadUInt32(ulBits))
                return;
            (*pafCoefficients)[i] = fFromBits(ulBits);
        }
    }
    // Every read has succeeded by here, so the members change together.
    m_afCoefficients = *pafCoefficients;
    m_strName.m_strString = std::move(strName);
    m_ulSampleRate = ulRate;
    m_lTaps = lTaps;
    m_ulFlags = ulFlags;
}
