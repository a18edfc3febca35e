/*
 * Keeps the values of one dynamic equaliser band and moves them between single edits, device
 * messages, the packed block and the archive. An edit enters through pcSetParameter, which may
 * limit it, may move dependent values and then sends the whole band. The stored threshold is
 * absolute, so the offset comes off on the way to the device and goes back on when a block is
 * unpacked. Unpacking takes values as they come; range rules are applied separately, and again
 * after loading.
 */
#include "model/DEQObj.h"

#include "foundation/SharedHelpers.h"
#include "foundation/XPArchive.h"
#include "model/ByteReader.h"
#include "model/ByteWriter.h"

#include <algorithm>
#include <array>
#include <exception>

namespace
{
// Eleven 4-byte words, the band word included, plus three single bytes: 44 + 3 = 47. A field added
// to the message must be counted here too.
constexpr uint32_t DEQ_PAYLOAD_SIZE = 47;

} // namespace

CDEQObj& CDEQObj::operator=(const CDEQObj& other)
{
    if (this != &other)
        vCopyValues(other);
    return *this;
}

// The threshold offset is left out, so assignment, defaults and loading keep the target's own. A
// new value field must be added here, or all three lose it.
void CDEQObj::vCopyValues(const CDEQObj& other)
{
    m_lGain = other.m_lGain;
    m_ulFrequency = other.m_ulFrequency;
    m_ulQ = other.m_ulQ;
    m_ulType = other.m_ulType;
    m_lThreshold = other.m_lThreshold;
    m_ulRatio = other.m_ulRatio;
    m_ulAttack = other.m_ulAttack;
    m_ulRelease = other.m_ulRelease;
    m_lKnee = other.m_lKnee;
    m_ulModeWord = other.m_ulModeWord;
    m_ucEnable = other.m_ucEnable;
    m_ucFlag2 = other.m_ucFlag2;
    m_ucFlag3 = other.m_ucFlag3;
}

void CDEQObj::vSetDefaults()
{
    CDEQObj cDefaults;
    vCopyValues(cDefaults);
}

void CDEQObj::vSetDefaultsAtFrequency(uint32_t ulFrequency)
{
    vSetDefaults();
    m_ulFrequency = ulFrequency;
}

// An earlier offset is not taken off first. Starting from offset 0, a threshold of -300 with a new
// offset of 400 becomes 100, and packing then writes 100 - 400 = -300 again.
void CDEQObj::vSetThresholdOffset(int32_t lOffset)
{
    m_lThresholdOffset = lOffset;
    // Unsigned arithmetic wraps on overflow, where a signed sum would be undefined.
    m_lThreshold = static_cast<int32_t>(static_cast<uint32_t>(m_lThreshold) + static_cast<uint32_t>(lOffset));
}

// A get-all request returns before any value changes. Otherwise the message is built from the
// fields after the edit, so it carries limited and moved values. An unknown method changes nothing
// but still yields a message when bMakeMsg is set.
std::unique_ptr<CCommsMessage> CDEQObj::pcSetParameter(const CParamValue& cValue, bool bMakeMsg)
{
    const ParamRef& cRef = cValue.m_cParamRef;
    if (cRef.ulMthd == PROCOBJ_GET_ALL_METHOD)
        return pcCreateGetRequest(cRef);

    switch (cRef.ulMthd)
    {
    case GAIN:
        m_lGain = tClamp<int32_t>(cValue.lValue, 600, 1800);
        break;
    case FREQUENCY:
    {
        uint32_t f = cValue.ulValue;
        // The limits follow the type stored now: 1500 becomes 10000 for type 2 and 2000 for types
        // 0 and 1. Only type 1 has a ceiling here, and types above 2 take the value unchanged.
        if (m_ulType == 2)
            f = f < 10000 ? 10000 : f;
        else if (m_ulType == 1)
            f = tClamp<uint32_t>(f, 2000, 1000000);
        else if (m_ulType == 0)
            f = f < 2000 ? 2000 : f;
        m_ulFrequency = f;
        break;
    }
    case Q:
        // Set the type before Q: the range depends on the stored type, and choosing type 1 or 2
        // overwrites Q with 70.
        if (m_ulType == 1 || m_ulType == 2)
            m_ulQ = tClamp<uint32_t>(cValue.ulValue, 25, 200);
        else if (m_ulType == 0)
            m_ulQ = tClamp<uint32_t>(cValue.ulValue, 40, 12800);
        else
            m_ulQ = cValue.ulValue;
        break;
    case TYPE:
    {
        m_ulType = cValue.ulValue;
        int32_t alMoved[2] = {};
        size_t nMoved = 0;
        // Type 1 chosen at frequency 1500000 sets Q to 70, pulls the frequency to 1000000 and
        // reports both as moved. Type 0 leaves both alone and reports an empty list.
        if (m_ulType == 1 || m_ulType == 2)
        {
            m_ulQ = 70;
            alMoved[nMoved++] = Q;
            if (m_ulType == 1 && m_ulFrequency > 1000000)
            {
                m_ulFrequency = 1000000;
                alMoved[nMoved++] = FREQUENCY;
            }
            else if (m_ulType == 2 && m_ulFrequency < 10000)
            {
                m_ulFrequency = 10000;
                alMoved[nMoved++] = FREQUENCY;
            }
        }
        vNotifyMoved(cRef, alMoved, nMoved, true);
        break;
    }
    case THRESHOLD:
        m_lThreshold = cValue.lValue;
        break;
    case RATIO:
        m_ulRatio = cValue.ulValue;
        break;
    case ATTACK:
        m_ulAttack = cValue.ulValue;
        break;
    case RELEASE:
        m_ulRelease = cValue.ulValue;
        break;
    case KNEE:
        m_lKnee = cValue.lValue;
        break;
    case FILTER_MODE:
        // Only the low 28 bits are replaced: value 5 turns 0x80000002 into 0x80000005. MODE_FLAGS
        // does the reverse and keeps these bits.
        m_ulModeWord = (m_ulModeWord & MODE_FLAGS_MASK) | (cValue.ulValue & FILTER_MODE_MASK);
        break;
    case ENABLE:
        m_ucEnable = static_cast<uint8_t>(cValue.ulValue & 0xFF);
        break;
    case MODE_FLAGS:
        m_ulModeWord = (m_ulModeWord & FILTER_MODE_MASK) | (cValue.ulValue & MODE_FLAGS_MASK);
        break;
    default:
        break;
    }

    if (!bMakeMsg)
        return nullptr;
    std::array<uint8_t, DEQ_PAYLOAD_SIZE> achPayload{};
    CByteWriter w(achPayload.data(), achPayload.size());
    // The band word must stay first, because the repeat key set below covers the start of the
    // payload.
    w.vInt32(cRef.ulExData1);
    w.vInt32(m_lGain);
    w.vUInt32(m_ulFrequency);
    w.vUInt32(m_ulQ);
    w.vUInt32(m_ulType);
    w.vInt32(lSub(m_lThreshold, m_lThresholdOffset));
    w.vUInt32(m_ulRatio);
    w.vUInt32(m_ulAttack);
    w.vUInt32(m_ulRelease);
    w.vInt32(m_lKnee);
    w.vUInt32(m_ulModeWord);
    w.vUInt8(m_ucEnable);
    w.vUInt8(m_ucFlag2);
    w.vUInt8(m_ucFlag3);
    auto pcMsg = pcBuildMessage(cRef, 0, achPayload.data(), DEQ_PAYLOAD_SIZE);
    // The band word keeps changes of different bands apart in the send queue.
    pcMsg->vSetRepeatKey(0, 4);
    return pcMsg;
}

// Signed values are answered through level and the others through unsignedValue, so the matching
// member of the answer is filled. An unknown method returns a default CParamValue.
CParamValue CDEQObj::cGetParameter(const ParamRef& cRef) const
{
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
    case GAIN:
        level(m_lGain);
        break;
    case FREQUENCY:
        unsignedValue(PVT_FREQUENCY, m_ulFrequency);
        break;
    case Q:
        unsignedValue(PVT_Q, m_ulQ);
        break;
    case TYPE:
        unsignedValue(PVT_INTEGER, m_ulType);
        break;
    case THRESHOLD:
        level(m_lThreshold);
        break;
    case RATIO:
        unsignedValue(PVT_PLAIN, m_ulRatio);
        break;
    case ATTACK:
        unsignedValue(PVT_TIME, m_ulAttack);
        break;
    case RELEASE:
        unsignedValue(PVT_TIME, m_ulRelease);
        break;
    case KNEE:
        level(m_lKnee);
        break;
    case FILTER_MODE:
        unsignedValue(PVT_INTEGER, m_ulModeWord & FILTER_MODE_MASK);
        break;
    case ENABLE:
        unsignedValue(PVT_ONOFF, m_ucEnable != 0 ? 1 : 0);
        break;
    case MODE_FLAGS:
        unsignedValue(PVT_INTEGER, m_ulModeWord & MODE_FLAGS_MASK);
        break;
    default:
        break;
    }
    return v;
}

// A null or short buffer returns 0 and leaves the band untouched. Values are not limited here.
uint32_t CDEQObj::ulUnpack(const uint8_t* pData, size_t nSize)
{
    if (!pData || nSize < PACKED_SIZE)
        return 0;
    CByteReader r(pData, nSize);
    m_lThreshold = static_cast<int32_t>(r.ulUInt32() + static_cast<uint32_t>(m_lThresholdOffset)); // 0
    m_ulAttack = r.ulUInt32();                                                                     // 4
    m_ulRelease = r.ulUInt32();                                                                    // 8
    m_ulRatio = r.ulUInt32();                                                                      // 12
    m_lKnee = r.lInt32();                                                                          // 16
    m_ucFlag3 = r.ucUInt8();                                                                       // 20
    r.vSkip(3);
    m_ulFrequency = r.ulUInt32();                // 24
    m_lGain = r.lInt32();                        // 28
    m_ulQ = r.ulUInt32();                        // 32
    // A byte of 0xFF becomes 0xFFFFFFFF, which bIsValid rejects as above 2 and ulPack writes back
    // as 0xFF.
    m_ulType = static_cast<uint32_t>(r.lInt8()); // 36, widened with its sign
    m_ucEnable = r.ucUInt8();                    // 37
    m_ucFlag2 = r.ucUInt8();                     // 38
    r.vSkip(1);
    m_ulModeWord = r.ulUInt32(); // 40
    return PACKED_SIZE;
}

// Mirrors ulUnpack field by field, skips included, so a change to one order needs the same change
// in the other. The message payload uses a different order.
uint32_t CDEQObj::ulPack(uint8_t* pData, size_t nSize) const
{
    if (!pData || nSize < PACKED_SIZE)
        return 0;
    CByteWriter w(pData, nSize);
    w.vInt32(lSub(m_lThreshold, m_lThresholdOffset));
    w.vUInt32(m_ulAttack);
    w.vUInt32(m_ulRelease);
    w.vUInt32(m_ulRatio);
    w.vInt32(m_lKnee);
    w.vUInt8(m_ucFlag3);
    w.vSkip(3);
    w.vUInt32(m_ulFrequency);
    w.vInt32(m_lGain);
    w.vUInt32(m_ulQ);
    w.vUInt8(static_cast<uint8_t>(m_ulType & 0xFF));
    w.vUInt8(m_ucEnable);
    w.vUInt8(m_ucFlag2);
    w.vSkip(1);
    w.vUInt32(m_ulModeWord);
    return PACKED_SIZE;
}

// The threshold must lie between offset - 5200 and offset: with offset 400 that is -4800 to 400.
// The knee, mode word, enable byte and flag bytes are not tested.
bool CDEQObj::bIsValid() const
{
    // Computed in 64 bits, so an offset near the int32 minimum does not overflow.
    const int64_t llLowest = static_cast<int64_t>(m_lThresholdOffset) - 5200;
    return m_lGain >= 600 && m_lGain <= 1800 && m_ulFrequency >= 2000 && m_ulFrequency <= 2000000 &&
           m_ulQ >= 40 && m_ulQ <= 12800 && m_ulType <= 2 && m_lThreshold >= llLowest &&
           m_lThreshold <= m_lThresholdOffset && m_ulRatio >= 2 && m_ulRatio <= 16 && m_ulAttack >= 100 &&
           m_ulAttack <= 400000 && m_ulRelease >= 200 && m_ulRelease <= 3000000;
}

// The type is not changed, so a band with type 3 still fails bIsValid afterwards.
void CDEQObj::vClampToRange()
{
    m_lGain = tClamp<int32_t>(m_lGain, 600, 1800);
    m_ulFrequency = tClamp<uint32_t>(m_ulFrequency, 2000, 2000000);
    m_ulQ = tClamp<uint32_t>(m_ulQ, 40, 12800);
    const int64_t llLowest = static_cast<int64_t>(m_lThresholdOffset) - 5200;
    m_lThreshold = static_cast<int32_t>(
        std::min<int64_t>(std::max<int64_t>(m_lThreshold, llLowest), m_lThresholdOffset));
    m_ulRatio = tClamp<uint32_t>(m_ulRatio, 2, 16);
    m_ulAttack = tClamp<uint32_t>(m_ulAttack, 100, 400000);
    m_ulRelease = tClamp<uint32_t>(m_ulRelease, 200, 3000000);
}

void CDEQObj::vSerialize(CXPArchive& ar)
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
            ar.vWriteInt32(m_lThreshold);
            ar.vWriteUInt32(m_ulRatio);
            ar.vWriteUInt32(m_ulAttack);
            ar.vWriteUInt32(m_ulRelease);
            ar.vWriteInt32(m_lKnee);
            ar.vWriteUInt32(m_ulModeWord);
            ar.vWriteUInt8(m_ucEnable);
            ar.vWriteUInt8(m_ucFlag2);
            ar.vWriteUInt8(m_ucFlag3);
            return;
        }
        int32_t lVersion = 0;
        if (ar.bReadInt32(lVersion) && lVersion == 1)
        {
            // Read into a scratch band first, so a short archive cannot leave this one half
            // loaded.
            CDEQObj cIn;
            if (ar.bReadInt32(cIn.m_lGain) && ar.bReadUInt32(cIn.m_ulFrequency) &&
                ar.bReadUInt32(cIn.m_ulQ) && ar.bReadUInt32(cIn.m_ulType) &&
                ar.bReadInt32(cIn.m_lThreshold) && ar.bReadUInt32(cIn.m_ulRatio) &&
                ar.bReadUInt32(cIn.m_ulAttack) && ar.bReadUInt32(cIn.m_ulRelease) &&
                ar.bReadInt32(cIn.m_lKnee) && ar.bReadUInt32(cIn.m_ulModeWord) &&
                ar.bReadUInt8(cIn.m_ucEnable) && ar.bReadUInt8(cIn.m_ucFlag2) && ar.bReadUInt8(cIn.m_ucFlag3))
                vCopyValues(cIn);
        }
    }
    catch (const std::exception&)
    {
    }
    // Loading gets here after a failed read too, and the checks below then run on the values held
    // before.
    if (!ar.bIsLoading())
        return;
    const int64_t llLowest = static_cast<int64_t>(m_lThresholdOffset) - 5200;
    if (m_lThreshold > m_lThresholdOffset)
        m_lThreshold = m_lThresholdOffset;
    else if (m_lThreshold < llLowest)
        m_lThreshold = static_cast<int32_t>(llLowest);
    m_ulQ = tClamp<uint32_t>(m_ulQ, 40, 12800);
    // Only the lower end of the ratio is repaired: 1 becomes 2, while 20 fails bIsValid and sends
    // the whole band back to its defaults.
    if (m_ulRatio < 2)
        m_ulRatio = 2;
    if (!bIsValid())
        vSetDefaults();
}
