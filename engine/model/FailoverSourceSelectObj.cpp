/*
 * Keeps one source choice and turns it into a change message, a 16-byte packed record or an
 * archive entry, and reads it back from the last two. A parameter change updates the fields first,
 * and the message then carries the whole object, not just the changed value. A state value other
 * than 0 leaves only through the change message and the archive. Packing and a passed validity
 * test clear it although both are const, which is why the member is mutable.
 */
#include "model/FailoverSourceSelectObj.h"

#include "foundation/XPArchive.h"
#include "model/ByteReader.h"
#include "model/ByteWriter.h"

#include <array>

std::unique_ptr<CCommsMessage> CFailoverSourceSelectObj::pcSetParameter(const CParamValue& cValue,
                                                                        bool bMakeMsg)
{
    const ParamRef& cRef = cValue.m_cParamRef;
    // A get-all request returns here before a field is touched, whether or not bMakeMsg is set.
    if (cRef.ulMthd == PROCOBJ_GET_ALL_METHOD)
        return pcCreateGetRequest(cRef);

    if (cRef.ulMthd == SOURCE)
        m_lSource = static_cast<int32_t>(cValue.ulValue);
    else if (cRef.ulMthd == SOURCE_TYPE)
        m_ucSourceType = static_cast<uint8_t>(cValue.ulValue & 0xFF);

    if (!bMakeMsg)
        return nullptr;
    std::array<uint8_t, MESSAGE_SIZE> achPayload{};
    CByteWriter w(achPayload.data(), achPayload.size());
    w.vInt32(cRef.ulExData1);
    w.vInt32(m_lSource);
    w.vUInt8(m_ucSourceType);
    w.vUInt8(m_ucFlag);
    w.vSkip(2);
    // The state goes out as two words, low half first: 0x0000000100000002 is written as 2, then 1.
    w.vUInt32(static_cast<uint32_t>(static_cast<uint64_t>(m_llState) & 0xFFFFFFFFu));
    w.vUInt32(static_cast<uint32_t>(static_cast<uint64_t>(m_llState) >> 32));
    return pcBuildMessage(cRef, 0, achPayload.data(), static_cast<uint32_t>(achPayload.size()));
}

CParamValue CFailoverSourceSelectObj::cGetParameter(const ParamRef& cRef) const
{
    CParamValue v;
    if (cRef.ulMthd == SOURCE)
    {
        v = cMakeAnswer(cRef, SOURCE, PVT_INTEGER);
        v.ulValue = static_cast<uint32_t>(m_lSource);
    }
    else if (cRef.ulMthd == SOURCE_TYPE)
    {
        v = cMakeAnswer(cRef, SOURCE_TYPE, PVT_INTEGER);
        v.ulValue = m_ucSourceType;
    }
    // For other methods the answer stays a default CParamValue.
    return v;
}

uint32_t CFailoverSourceSelectObj::ulUnpack(const uint8_t* pData, size_t nSize)
{
    // The size is tested before a field is written, so a short buffer leaves the object as it was;
    // 0 tells the caller that nothing was consumed.
    if (!pData || nSize < PACKED_SIZE)
        return 0;
    CByteReader r(pData, nSize);
    m_lSource = r.lInt32();
    m_ucSourceType = r.ucUInt8();
    m_ucFlag = r.ucUInt8();
    m_llState = 0;
    return PACKED_SIZE;
}

uint32_t CFailoverSourceSelectObj::ulPack(uint8_t* pData, size_t nSize) const
{
    if (!pData || nSize < PACKED_SIZE)
        return 0;
    m_llState = 0;
    CByteWriter w(pData, nSize);
    w.vInt32(m_lSource);
    w.vUInt8(m_ucSourceType);
    w.vUInt8(m_ucFlag);
    w.vUInt8(0);
    w.vUInt8(0);
    w.vUInt32(0);
    w.vUInt32(0);
    return PACKED_SIZE;
}

void CFailoverSourceSelectObj::vSetDefaults()
{
    m_lSource = 0;
    m_ucSourceType = 0;
    m_ucFlag = 0;
    m_llState = 0;
}

bool CFailoverSourceSelectObj::bIsParameterEnabled(const ParamRef& cRef) const
{
    if (cRef.ulMthd == SOURCE)
        return m_ucSourceType != 0;
    return true;
}

bool CFailoverSourceSelectObj::bIsValid() const
{
    // Type 0 with source 3 fails and returns before the state is reset; type 0 with source 0
    // passes as an entry not in use.
    if (m_ucSourceType == 0 && m_lSource != 0)
        return false;
    m_llState = 0;
    return true;
}

void CFailoverSourceSelectObj::vSerialize(CXPArchive& ar)
{
    if (ar.bIsStoring())
    {
        const auto ullState = static_cast<uint64_t>(m_llState);
        ar.vWriteInt32(1);
        ar.vWriteInt32(m_lSource);
        ar.vWriteUInt8(m_ucSourceType);
        ar.vWriteUInt32(static_cast<uint32_t>(ullState & 0xFFFFFFFFu));
        ar.vWriteUInt32(static_cast<uint32_t>(ullState >> 32));
        return;
    }
    int32_t lVersion = 0;
    if (!ar.bReadInt32(lVersion))
        return;
    if (lVersion != 1)
    {
        ar.vSetFailed(); // what follows a record of another version cannot be found
        return;
    }
    int32_t lSource = 0;
    uint8_t ucType = 0;
    uint32_t ulLow = 0, ulHigh = 0;
    // All or nothing: a record cut short leaves the object as it was.
    if (ar.bReadInt32(lSource) && ar.bReadUInt8(ucType) && ar.bReadUInt32(ulLow) && ar.bReadUInt32(ulHigh))
    {
        // The record holds no flag, so m_ucFlag keeps the value it had before the load.
        m_lSource = lSource;
        m_ucSourceType = ucType;
        m_llState = static_cast<int64_t>((static_cast<uint64_t>(ulHigh) << 32) | ulLow);
    }
}
