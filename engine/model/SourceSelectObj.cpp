/*
 * Holds one source number with its enable byte and converts the pair between parameter values, a
 * device message, a packed record and an archive record. The forms differ: the message starts with
 * an extra word from the reference, the packed record is 8 bytes of which five are read or
 * written, and the archive record starts with a version. A change of field must be carried through
 * each of them.
 */
#include "model/SourceSelectObj.h"

#include "foundation/XPArchive.h"
#include "model/ByteReader.h"
#include "model/ByteWriter.h"

#include <array>
#include <exception>

void CSourceSelectObj::vSetDefaults()
{
    m_ulSource = 0;
    m_ucEnable = 0;
}

std::unique_ptr<CCommsMessage> CSourceSelectObj::pcSetParameter(const CParamValue& cValue, bool bMakeMsg)
{
    const ParamRef& cRef = cValue.m_cParamRef;
    if (cRef.ulMthd == PROCOBJ_GET_ALL_METHOD)
        return pcCreateGetRequest(cRef);

    if (cRef.ulMthd == SOURCE)
        m_ulSource = cValue.ulValue;
    else if (cRef.ulMthd == ENABLE)
    {
        // The value is cut to its low byte before the test, so 0x100 is stored as 0 and clears the
        // source number as well.
        m_ucEnable = static_cast<uint8_t>(cValue.ulValue & 0xFF);
        // A source that is switched off selects nothing.
        if (m_ucEnable == 0)
            m_ulSource = 0;
    }

    if (!bMakeMsg)
        return nullptr;
    std::array<uint8_t, 9> achPayload{};
    CByteWriter w(achPayload.data(), achPayload.size());
    // The extra word of the reference leads the message: 4 bytes for it, 4 for the source and 1
    // for the enable byte make up the 9.
    w.vInt32(cRef.ulExData1);
    w.vUInt32(m_ulSource);
    w.vUInt8(m_ucEnable);
    return pcBuildMessage(cRef, 0, achPayload.data(), static_cast<uint32_t>(achPayload.size()));
}

bool CSourceSelectObj::bIsParameterEnabled(const ParamRef& cRef) const
{
    // The mask drops bit 3: a byte of 8 gives 0 and leaves the source number disabled, while 9
    // gives 1 and enables it.
    if (cRef.ulMthd == SOURCE)
        return (m_ucEnable & 0xF7) != 0;
    return true;
}

CParamValue CSourceSelectObj::cGetParameter(const ParamRef& cRef) const
{
    CParamValue v;
    if (cRef.ulMthd == SOURCE)
    {
        v = cMakeAnswer(cRef, SOURCE, PVT_INTEGER);
        v.ulValue = m_ulSource;
    }
    else if (cRef.ulMthd == ENABLE)
    {
        v = cMakeAnswer(cRef, ENABLE, PVT_INTEGER);
        v.ulValue = m_ucEnable;
    }
    return v;
}

uint32_t CSourceSelectObj::ulUnpack(const uint8_t* pData, size_t nSize)
{
    if (!pData || nSize < PACKED_SIZE)
        return 0;
    CByteReader r(pData, nSize);
    m_ulSource = r.ulUInt32();
    m_ucEnable = r.ucUInt8();
    // Reports the full 8 bytes though only five were read, so that a caller stepping through
    // packed data lands on the next record.
    return PACKED_SIZE;
}

uint32_t CSourceSelectObj::ulPack(uint8_t* pData, size_t nSize) const
{
    if (!pData || nSize < PACKED_SIZE)
        return 0;
    CByteWriter w(pData, nSize);
    w.vUInt32(m_ulSource);
    w.vUInt8(m_ucEnable);
    return PACKED_SIZE;
}

void CSourceSelectObj::vSerialize(CXPArchive& ar)
{
    try
    {
        if (ar.bIsStoring())
        {
            ar.vWriteInt32(1);
            ar.vWriteUInt32(m_ulSource);
            ar.vWriteUInt8(m_ucEnable);
            return;
        }
        // The load goes into locals first, and the members change only once both values have been
        // read; a record cut short leaves the selection as it was.
        int32_t lVersion = 0;
        uint32_t ulSource = 0;
        uint8_t ucEnable = 0;
        if (ar.bReadInt32(lVersion) && lVersion == 1 && ar.bReadUInt32(ulSource) && ar.bReadUInt8(ucEnable))
        {
            m_ulSource = ulSource;
            m_ucEnable = ucEnable;
        }
        else if (ar.bIsGood())
            ar.vSetFailed(); // what follows a record of another version cannot be found
    }
    catch (const std::exception&)
    {
    }
}
