/*
 * Holds the settings of a signal generator and converts them between parameter values, a device
 * message and a packed 16-byte record. A set changes one field, yet the message it builds carries
 * the whole state. Message and record share one layout, so a change to the layout has to be made
 * in the set, pack and unpack methods together.
 */
#include "model/SignalGenerator.h"

#include "model/ByteReader.h"
#include "model/ByteWriter.h"

#include <array>

void CSignalGenerator::vSetDefaults()
{
    m_ulType = 0;
    m_lLevel = -2000;
    m_ucEnable = 1;
    m_ulFrequency = 100000;
}

std::unique_ptr<CCommsMessage> CSignalGenerator::pcSetParameter(const CParamValue& cValue, bool bMakeMsg)
{
    const ParamRef& cRef = cValue.m_cParamRef;
    // A request to read the values returns before any field is touched, and is built even when
    // bMakeMsg is false.
    if (cRef.ulMthd == PROCOBJ_GET_ALL_METHOD)
        return pcCreateGetRequest(cRef);

    switch (cRef.ulMthd)
    {
    case LEVEL:
        m_lLevel = cValue.lValue;
        break;
    case ENABLE:
        // Only the low byte is kept: 0x101 is stored as 1.
        m_ucEnable = static_cast<uint8_t>(cValue.ulValue & 0xFF);
        break;
    case TYPE:
        m_ulType = cValue.ulValue;
        break;
    case FREQUENCY:
        m_ulFrequency = cValue.ulValue;
        break;
    default:
        break;
    }

    if (!bMakeMsg)
        return nullptr;
    // The three bytes after the enable byte are reserved and sent as zero.
    std::array<uint8_t, 16> achPayload{};
    CByteWriter w(achPayload.data(), achPayload.size());
    w.vUInt32(m_ulType);
    w.vInt32(m_lLevel);
    w.vUInt8(m_ucEnable);
    w.vSkip(3);
    w.vUInt32(m_ulFrequency);
    return pcBuildMessage(cRef, 0, achPayload.data(), static_cast<uint32_t>(achPayload.size()));
}

CParamValue CSignalGenerator::cGetParameter(const ParamRef& cRef) const
{
    CParamValue v;
    switch (cRef.ulMthd)
    {
    case LEVEL:
        v = cMakeAnswer(cRef, LEVEL, PVT_LEVEL);
        v.lValue = m_lLevel;
        break;
    case ENABLE:
        v = cMakeAnswer(cRef, ENABLE, PVT_ONOFF);
        // Only bit 0 is answered, though the full byte is packed and sent: a stored 3 reads as 1,
        // a stored 2 as 0.
        v.ulValue = m_ucEnable & 1u;
        break;
    case TYPE:
        v = cMakeAnswer(cRef, TYPE, PVT_INTEGER);
        v.ulValue = m_ulType;
        break;
    case FREQUENCY:
        v = cMakeAnswer(cRef, FREQUENCY, PVT_FREQUENCY);
        v.ulValue = m_ulFrequency;
        break;
    default:
        break;
    }
    return v;
}

uint32_t CSignalGenerator::ulUnpack(const uint8_t* pData, size_t nSize)
{
    // The size is tested before the first field is written, so a short record leaves the settings
    // as they were; 0 tells the caller that nothing was consumed.
    if (!pData || nSize < PACKED_SIZE)
        return 0;
    // Type takes bytes 0 to 3, level 4 to 7, enable byte 8, then three skipped bytes, and
    // frequency 12 to 15.
    CByteReader r(pData, nSize);
    m_ulType = r.ulUInt32();
    m_lLevel = r.lInt32();
    m_ucEnable = r.ucUInt8();
    r.vSkip(3);
    m_ulFrequency = r.ulUInt32();
    return PACKED_SIZE;
}

uint32_t CSignalGenerator::ulPack(uint8_t* pData, size_t nSize) const
{
    if (!pData || nSize < PACKED_SIZE)
        return 0;
    CByteWriter w(pData, nSize);
    w.vUInt32(m_ulType);
    w.vInt32(m_lLevel);
    w.vUInt8(m_ucEnable);
    w.vSkip(3);
    w.vUInt32(m_ulFrequency);
    return PACKED_SIZE;
}

bool CSignalGenerator::bIsParameterEnabled(const ParamRef& cRef) const
{
    if (cRef.ulMthd == FREQUENCY)
        return m_ulType == TYPE_WITH_FREQUENCY;
    return true;
}
