/*
 * Keeps the settings of one object and moves them between parameter values and byte forms.
 * pcSetParameter changes one setting and can return a message holding the whole object, written by
 * vWriteDeviceForm, which ulPack uses too. cGetParameter reads one setting back as a typed answer.
 * ulUnpack reads a form without the name, so its layout differs from the one ulPack writes.
 */
#include "model/AVLProcObj.h"

#include "model/ByteReader.h"
#include "model/ByteWriter.h"

#include <algorithm>
#include <cstring>

CAVLProcObj::CAVLProcObj()
{
    vSetName(DEFAULT_NAME);
}

void CAVLProcObj::vSetName(const std::string& strName)
{
    // The whole field is cleared so no bytes of an older name travel after the terminator.
    m_achName.fill(0);
    // At most NAME_SIZE - 1 bytes are copied, so the last byte stays zero; a zero inside strName
    // ends the name there.
    const size_t nLength = std::min(::strnlen(strName.c_str(), strName.size()), NAME_SIZE - 1);
    std::memcpy(m_achName.data(), strName.data(), nLength);
}

std::string CAVLProcObj::strGetName() const
{
    return std::string(m_achName.data(), ::strnlen(m_achName.data(), NAME_SIZE));
}

void CAVLProcObj::vSetDefaults()
{
    vSetName(DEFAULT_NAME);
    m_ulEnable = 0;
    m_lLevel = -2000;
    m_ulFirstTime = 1000000;
    m_ulSecondTime = 30000000;
    for (CSourceSelectObj& cSource : m_acSources)
        cSource.vSetDefaults();
    m_ulFrequency = 40000;
}

void CAVLProcObj::vSetDefaultsWithName(const std::string& strName)
{
    vSetDefaults();
    // A name that is too long leaves the default in place here, whereas vSetName alone would cut
    // it.
    if (!strName.empty() && strName.size() < NAME_SIZE)
        vSetName(strName);
}

std::unique_ptr<CCommsMessage> CAVLProcObj::pcSetParameter(const CParamValue& cValue, bool bMakeMsg)
{
    const ParamRef& cRef = cValue.m_cParamRef;
    // This request is made even when bMakeMsg is false, and no setting changes.
    if (cRef.ulMthd == PROCOBJ_GET_ALL_METHOD)
        return pcCreateGetRequest(cRef);

    switch (cRef.ulMthd)
    {
    case NAME:
        vSetName(cValue.strValue.m_strString);
        break;
    case ENABLE:
        m_ulEnable = cValue.ulValue;
        break;
    case LEVEL:
        m_lLevel = cValue.lValue;
        break;
    case FIRST_TIME:
        m_ulFirstTime = cValue.ulValue;
        break;
    case SECOND_TIME:
        m_ulSecondTime = cValue.ulValue;
        break;
    case SOURCE:
        // Only the two members exist, and only their source and enable methods are passed on.
        if (cRef.ulExData1 >= 0 && cRef.ulExData1 < static_cast<int32_t>(SOURCE_COUNT) &&
            (cRef.ulExData2 == CSourceSelectObj::SOURCE || cRef.ulExData2 == CSourceSelectObj::ENABLE))
        {
            // The copy is readdressed to the member: ulExData1 = 1 with ulExData2 =
            // CSourceSelectObj::ENABLE becomes method ENABLE on m_acSources[1]. Passing false
            // stops the member making a message of its own, since the one below covers the whole
            // object.
            CParamValue cMember = cValue;
            cMember.m_cParamRef.ulMthd = cRef.ulExData2;
            m_acSources[static_cast<size_t>(cRef.ulExData1)].pcSetParameter(cMember, false);
        }
        break;
    case FREQUENCY:
        m_ulFrequency = cValue.ulValue;
        break;
    default:
        break;
    }

    if (!bMakeMsg)
        return nullptr;
    // The message carries all the settings, not just the changed one.
    std::array<uint8_t, PACKED_SIZE> achPayload{};
    vWriteDeviceForm(achPayload.data(), achPayload.size());
    return pcBuildMessage(cRef, 0, achPayload.data(), PACKED_SIZE);
}

// The order and widths are the layout: after the name come 16 bytes of settings, 8 for each source
// member and 4 of frequency, so 36 with two members. ulUnpack reads this same sequence without the
// name, so the two must change together.
void CAVLProcObj::vWriteDeviceForm(uint8_t* pData, size_t nSize) const
{
    CByteWriter w(pData, nSize);
    w.vBytes(m_achName.data(), NAME_SIZE);
    w.vUInt32(m_ulEnable);
    w.vInt32(m_lLevel);
    w.vUInt32(m_ulFirstTime);
    w.vUInt32(m_ulSecondTime);
    for (const CSourceSelectObj& cSource : m_acSources)
    {
        w.vUInt32(cSource.m_ulSource);
        w.vUInt8(cSource.m_ucEnable);
        w.vUInt8(0); // reserved bytes go out as zero
        w.vUInt8(0);
        w.vUInt8(0);
    }
    w.vUInt32(m_ulFrequency);
}

CParamValue CAVLProcObj::cGetParameter(const ParamRef& cRef) const
{
    CParamValue v;
    switch (cRef.ulMthd)
    {
    case NAME:
        v = cMakeAnswer(cRef, NAME, PVT_TEXT);
        v.strValue = CXPString(strGetName());
        break;
    case ENABLE:
        v = cMakeAnswer(cRef, ENABLE, PVT_ONOFF);
        v.ulValue = m_ulEnable;
        break;
    case LEVEL:
        v = cMakeAnswer(cRef, LEVEL, PVT_LEVEL);
        v.lValue = m_lLevel;
        break;
    case FIRST_TIME:
    case SECOND_TIME:
        v = cMakeAnswer(cRef, cRef.ulMthd, PVT_TIME);
        v.ulValue = cRef.ulMthd == FIRST_TIME ? m_ulFirstTime : m_ulSecondTime;
        break;
    case SOURCE:
    {
        v = cMakeAnswer(cRef, SOURCE, PVT_INTEGER);
        const bool bMember = cRef.ulExData1 >= 0 && cRef.ulExData1 < static_cast<int32_t>(SOURCE_COUNT);
        if (bMember &&
            (cRef.ulExData2 == CSourceSelectObj::SOURCE || cRef.ulExData2 == CSourceSelectObj::ENABLE))
        {
            ParamRef cMemberRef = cRef;
            cMemberRef.ulMthd = cRef.ulExData2;
            const CParamValue cMember =
                m_acSources[static_cast<size_t>(cRef.ulExData1)].cGetParameter(cMemberRef);
            // Only the type and values are taken over, so the rewritten cMemberRef does not reach
            // the answer. For a member that does not exist the answer stays PVT_INTEGER with no
            // value copied.
            v.ulValueType = cMember.ulValueType;
            v.ulValue = cMember.ulValue;
            v.lValue = cMember.lValue;
        }
        break;
    }
    case FREQUENCY:
        v = cMakeAnswer(cRef, FREQUENCY, PVT_FREQUENCY);
        v.ulValue = m_ulFrequency;
        break;
    default:
        break;
    }
    return v;
}

uint32_t CAVLProcObj::ulUnpack(const uint8_t* pData, size_t nSize)
{
    // Tested before any read, so null or short input leaves the object as it was; bytes beyond
    // UNPACKED_SIZE are ignored.
    if (!pData || nSize < UNPACKED_SIZE)
        return 0;
    CByteReader r(pData, nSize);
    m_ulEnable = r.ulUInt32();
    m_lLevel = r.lInt32();
    m_ulFirstTime = r.ulUInt32();
    m_ulSecondTime = r.ulUInt32();
    for (CSourceSelectObj& cSource : m_acSources)
    {
        cSource.m_ulSource = r.ulUInt32();
        cSource.m_ucEnable = r.ucUInt8();
        // Steps over the three reserved bytes; without it the next field would be read 3 bytes
        // early.
        r.vSkip(3);
    }
    m_ulFrequency = r.ulUInt32();
    return UNPACKED_SIZE;
}

uint32_t CAVLProcObj::ulPack(uint8_t* pData, size_t nSize) const
{
    if (!pData || nSize < PACKED_SIZE)
        return 0;
    // Given PACKED_SIZE, not nSize, so the rest of a larger buffer is left untouched.
    vWriteDeviceForm(pData, PACKED_SIZE);
    return PACKED_SIZE;
}
