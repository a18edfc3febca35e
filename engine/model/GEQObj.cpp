/*
 * Holds the band gains and bypass switch of a graphic equaliser and converts them between
 * parameter values, device messages, a packed block and an archive record. A set call changes the
 * members first and then, if asked, builds the message; a get-all request only produces a request.
 * Unpacking and archive loading replace the members with no notification and no message. The Q
 * lookup stands apart and touches no object state.
 */
#include "model/GEQObj.h"

#include "foundation/XPArchive.h"
#include "model/ByteReader.h"
#include "model/ByteWriter.h"

#include <cstdlib>
#include <exception>

namespace
{
// Band Q per 0.1 dB step of |gain|, 0.0 to 12.0 dB.
constexpr uint16_t s_ausBandQ[121] = {
    71,  71,  71,  71,  71,  71,  71,  71,  71,  71,  // 0-9
    75,  75,  75,  75,  75,  79,  79,  84,  89,  94,  // 10-19
    100, 100, 106, 112, 112, 119, 126, 130, 140, 150, // 20-29
    160, 160, 170, 170, 170, 180, 180, 180, 190, 190, // 30-39
    200, 200, 200, 210, 210, 210, 220, 220, 240, 240, // 40-49
    250, 250, 270, 270, 280, 280, 300, 300, 320, 320, // 50-59
    340, 340, 340, 360, 360, 360, 380, 380, 380, 380, // 60-69
    400, 400, 400, 430, 430, 430, 450, 450, 450, 450, // 70-79
    480, 480, 480, 500, 500, 500, 530, 530, 530, 530, // 80-89
    570, 570, 570, 600, 600, 600, 640, 640, 640, 640, // 90-99
    670, 670, 670, 670, 670, 710, 710, 710, 710, 710, // 100-109
    760, 760, 760, 760, 760, 800, 800, 800, 800, 800, // 110-119
    850,                                              // 120
};

bool bIsBand(int32_t lBand)
{
    return lBand >= 0 && lBand < GEQ_BAND_COUNT;
}
} // namespace

// Boost and cut share one table because the sign is dropped: -655 gives 655 / 10 = 65, and entry
// 65 is 360. The cap at 120 keeps larger gains inside the 121 entries, so 1210 gives step 121 and
// reads entry 120, which is 850.
uint32_t ulGEQBandQ(int32_t lGain)
{
    // Widened before taking the absolute value, since negating the lowest int32_t would overflow
    // in 32 bits.
    const int64_t llSteps = std::llabs(static_cast<int64_t>(lGain)) / 10; // truncating 0.1 dB steps
    return s_ausBandQ[llSteps > 120 ? 120 : llSteps];
}

void CGEQObj::vSetDefaults()
{
    m_alBandGain.fill(0);
    m_ucBypass = 0;
    m_ucSpare = 0;
}

int32_t CGEQObj::lGetBandGain(int32_t lBand) const
{
    return bIsBand(lBand) ? m_alBandGain[static_cast<size_t>(lBand)] : 0;
}

std::unique_ptr<CCommsMessage> CGEQObj::pcSetParameter(const CParamValue& cValue, bool bMakeMsg)
{
    const ParamRef& cRef = cValue.m_cParamRef;
    if (cRef.ulMthd == PROCOBJ_GET_ALL_METHOD)
        return pcCreateGetRequest(cRef);

    switch (cRef.ulMthd)
    {
    case BAND_GAIN:
    {
        // A band outside the equaliser changes nothing, and nothing is sent for it.
        if (!bIsBand(cRef.ulExData1))
            return nullptr;
        // Stored as given: no range is applied here, and bIsValid accepts whatever the object
        // holds.
        m_alBandGain[static_cast<size_t>(cRef.ulExData1)] = cValue.lValue;
        if (!bMakeMsg)
            return nullptr;
        std::array<uint8_t, 8> achPayload{};
        CByteWriter w(achPayload.data(), achPayload.size());
        w.vInt32(cRef.ulExData1);
        w.vInt32(cValue.lValue);
        auto pcMsg =
            pcBuildMessage(cRef, cRef.ulMthd, achPayload.data(), static_cast<uint32_t>(achPayload.size()));
        // The band word keeps gain changes of different bands apart in the send queue.
        pcMsg->vSetRepeatKey(0, 4);
        return pcMsg;
    }
    case BYPASS:
    {
        // Only the low byte is kept, and it goes out unnormalised; cGetParameter turns any nonzero
        // byte into 1.
        m_ucBypass = static_cast<uint8_t>(cValue.ulValue & 0xFF);
        if (!bMakeMsg)
            return nullptr;
        const uint8_t achPayload[4] = {m_ucBypass, 0, 0, 0};
        return pcBuildMessage(cRef, cRef.ulMthd, achPayload, sizeof(achPayload), BULK_TIMEOUT);
    }
    case FLATTEN:
    {
        m_alBandGain.fill(0);
        std::vector<CParamValue> vecMoved;
        vecMoved.reserve(GEQ_BAND_COUNT);
        for (int32_t lBand = 0; lBand < GEQ_BAND_COUNT; ++lBand)
        {
            // All the moved values share the method BAND_GAIN, so the band index in ulExData1 is
            // what tells listeners which one changed.
            ParamRef cMoved = cMovedRef(cRef, BAND_GAIN, false);
            cMoved.ulExData1 = lBand;
            vecMoved.push_back(cMakeAnswer(cMoved, BAND_GAIN, PVT_LEVEL));
        }
        // Listeners are told even when no message is wanted, because one call has moved all 28
        // bands.
        vNotifyValues(vecMoved);
        if (!bMakeMsg)
            return nullptr;
        std::array<uint8_t, 4 * GEQ_BAND_COUNT> achPayload{};
        CByteWriter w(achPayload.data(), achPayload.size());
        for (int32_t lGain : m_alBandGain)
            w.vInt32(lGain);
        return pcBuildMessage(cRef, cRef.ulMthd, achPayload.data(), static_cast<uint32_t>(achPayload.size()),
                              BULK_TIMEOUT);
    }
    default:
        // The equaliser's messages are per method; an unknown method has none.
        return nullptr;
    }
}

CParamValue CGEQObj::cGetParameter(const ParamRef& cRef) const
{
    CParamValue v;
    if (cRef.ulMthd == BAND_GAIN)
    {
        // An index outside the bands still gets a level answer, with gain 0, while a method that
        // holds no value, such as FLATTEN, gets a default CParamValue.
        v = cMakeAnswer(cRef, BAND_GAIN, PVT_LEVEL);
        v.lValue = lGetBandGain(cRef.ulExData1);
    }
    else if (cRef.ulMthd == BYPASS)
    {
        v = cMakeAnswer(cRef, BYPASS, PVT_ONOFF);
        v.ulValue = m_ucBypass != 0 ? 1 : 0;
    }
    return v;
}

uint32_t CGEQObj::ulUnpack(const uint8_t* pData, size_t nSize)
{
    // The size is checked before anything is read, so a short block leaves the object unchanged.
    // The fields fill 28 * 4 + 2 = 114 bytes; the other two bytes of the 116 are not read.
    if (!pData || nSize < PACKED_SIZE)
        return 0;
    CByteReader r(pData, nSize);
    for (int32_t& lGain : m_alBandGain)
        lGain = r.lInt32();
    m_ucBypass = r.ucUInt8();
    m_ucSpare = r.ucUInt8();
    return PACKED_SIZE;
}

uint32_t CGEQObj::ulPack(uint8_t* pData, size_t nSize) const
{
    if (!pData || nSize < PACKED_SIZE)
        return 0;
    // Must keep the field order of ulUnpack: gains from band 0 upwards, then bypass, then spare.
    CByteWriter w(pData, nSize);
    for (int32_t lGain : m_alBandGain)
        w.vInt32(lGain);
    w.vUInt8(m_ucBypass);
    w.vUInt8(m_ucSpare);
    return PACKED_SIZE;
}

void CGEQObj::vSerialize(CXPArchive& ar)
{
    try
    {
        if (ar.bIsStoring())
        {
            ar.vWriteInt32(1);
            for (int32_t lGain : m_alBandGain)
                ar.vWriteInt32(lGain);
            ar.vWriteUInt8(m_ucBypass);
            ar.vWriteUInt8(m_ucSpare);
            return;
        }
        int32_t lVersion = 0;
        if (!ar.bReadInt32(lVersion) || lVersion != 1)
            return;
        // Read into locals and copied over only once the last byte has arrived, so a truncated
        // record or an exception during loading leaves the old settings whole. After the first
        // failed read, bOk stops further reads.
        std::array<int32_t, GEQ_BAND_COUNT> alGains{};
        uint8_t ucBypass = 0, ucSpare = 0;
        bool bOk = true;
        for (int32_t& lGain : alGains)
            bOk = bOk && ar.bReadInt32(lGain);
        if (bOk && ar.bReadUInt8(ucBypass) && ar.bReadUInt8(ucSpare))
        {
            m_alBandGain = alGains;
            m_ucBypass = ucBypass;
            m_ucSpare = ucSpare;
        }
    }
    catch (const std::exception&)
    {
    }
}
