/*
 * Keeps a gain with its flag bits, lock byte and two extra levels, and carries them to and from
 * messages, packed blocks and archive records. The layout number chosen at construction selects
 * the message and packed forms; the archive form is the same for both layouts. Set calls store
 * first and then build a message from the stored state, so a message carries the whole state of
 * its layout and not just the changed value. Whether a value may be edited or seen is answered
 * from the limits record if one is attached, otherwise from the lock byte.
 */
#include "model/GainObj.h"

#include "foundation/XPArchive.h"
#include "model/ByteReader.h"
#include "model/ByteWriter.h"

#include <array>
#include <exception>

namespace
{
// Layout 1 uses 3 * 4 + 2 = 14 of its 16 bytes and layout 2 uses 4 + 1 = 5 of its 8; the rest is
// neither read nor written by the pack code.
constexpr uint32_t GAIN_LAYOUT1_SPAN = 16;
constexpr uint32_t GAIN_LAYOUT2_SPAN = 8;
constexpr int32_t MODULE_CHANNEL = -2;
constexpr int32_t MODULE_GAIN_TIMEOUT = 100;

// Changes one bit and leaves the others alone: flags 1 with bit 1 switched on give 3, and
// switching bit 0 off again gives 2.
uint8_t ucSetBit(uint8_t ucFlags, int iBit, bool bOn)
{
    const auto ucMask = static_cast<uint8_t>(1u << iBit);
    return bOn ? static_cast<uint8_t>(ucFlags | ucMask) : static_cast<uint8_t>(ucFlags & ~ucMask);
}
} // namespace

// Any layout other than the two known ones makes an object that packs to size 0, builds no gain
// message and is never valid.
CGainObj::CGainObj(int32_t lLayout) : m_lLayout(lLayout) {}

// The layout and the limits pointer are not values and stay as they are.
void CGainObj::vSetDefaults()
{
    m_lGain = 0;
    m_lExtraLevel1 = 0;
    m_lExtraLevel2 = 0;
    m_ucFlags = 0;
    m_ucLockByte = 0;
}

std::unique_ptr<CCommsMessage> CGainObj::pcSetParameter(const CParamValue& cValue, bool bMakeMsg)
{
    const ParamRef& cRef = cValue.m_cParamRef;
    if (cRef.ulMthd == PROCOBJ_GET_ALL_METHOD)
        return pcCreateGetRequest(cRef);

    switch (cRef.ulMthd)
    {
    case GAIN:
        m_lGain = cValue.lValue;
        // With limits attached, an out-of-range gain is pulled to the nearest bound, and the
        // message then carries the corrected gain, not the requested one. The two extra levels are
        // not limited.
        if (m_pcLimits)
        {
            if (m_lGain > m_pcLimits->lMaximum)
                m_lGain = m_pcLimits->lMaximum;
            if (m_lGain < m_pcLimits->lMinimum)
                m_lGain = m_pcLimits->lMinimum;
        }
        break;
    case FLAG_BIT0:
    case FLAG_BIT1:
    case FLAG_BIT2:
        // The bit number is the distance from FLAG_BIT0, so the three methods must stay
        // consecutive. Only the value 1 switches a bit on; any other value clears it.
        m_ucFlags = ucSetBit(m_ucFlags, cRef.ulMthd - FLAG_BIT0, cValue.ulValue == 1);
        break;
    case EXTRA_LEVEL1:
        m_lExtraLevel1 = cValue.lValue;
        break;
    case EXTRA_LEVEL2:
        m_lExtraLevel2 = cValue.lValue;
        break;
    case LOCK:
        m_ucLockByte = static_cast<uint8_t>(cValue.ulValue & 0xFF);
        // Gain and the first two flags are the methods that bLockBits knows, so a new lock byte
        // can change whether they are editable or visible although their values stay the same.
        vNotifyMoved(cRef, {GAIN, FLAG_BIT0, FLAG_BIT1}, false);
        break;
    default:
        break;
    }

    if (!bMakeMsg)
        return nullptr;
    return pcBuildGainMessage(cRef);
}

std::unique_ptr<CCommsMessage> CGainObj::pcBuildGainMessage(const ParamRef& cRef) const
{
    // Sized for the longest case, layout 1 with extra words: 8 + 4 + 1 + 1 + 8 = 22 bytes. Shorter
    // messages send only the bytes written so far.
    std::array<uint8_t, 22> achPayload{};
    CByteWriter w(achPayload.data(), achPayload.size());
    // One nonzero word is enough for both to be sent, so the pair (0, 3) still goes out as eight
    // bytes.
    const bool bExtra = cRef.ulExData1 != 0 || cRef.ulExData2 != 0;
    int32_t lTimeout = PROCOBJ_DEFAULT_TIMEOUT;
    bool bExtraWritten = false;

    if (m_lLayout == GAIN_LAYOUT_2)
    {
        // For this channel index the extra words are left out even when set, so the message is
        // always 5 bytes, has a shorter timeout and gets no repeat key.
        if (cRef.ulChIdx == MODULE_CHANNEL)
            lTimeout = MODULE_GAIN_TIMEOUT;
        else if (bExtra)
        {
            w.vInt32(cRef.ulExData1);
            w.vInt32(cRef.ulExData2);
            bExtraWritten = true;
        }
        w.vInt32(m_lGain);
        w.vUInt8(m_ucFlags);
    }
    else if (m_lLayout == GAIN_LAYOUT_1)
    {
        if (bExtra)
        {
            w.vInt32(cRef.ulExData1);
            w.vInt32(cRef.ulExData2);
            bExtraWritten = true;
        }
        // The order differs from the packed block: here the flags and lock byte come before the
        // extra levels, in ulPack they come after them. The two forms cannot share code.
        w.vInt32(m_lGain);
        w.vUInt8(m_ucFlags);
        w.vUInt8(m_ucLockByte);
        w.vInt32(m_lExtraLevel1);
        w.vInt32(m_lExtraLevel2);
    }
    else
        return nullptr;

    auto pcMsg = pcBuildMessage(cRef, cRef.ulMthd, achPayload.data(), static_cast<uint32_t>(w.nGetPosition()),
                                lTimeout);
    // The extra words name the gain (a matrix cross-point, a group member) among gains that share
    // this header: they keep the changes of different gains apart in the send queue.
    if (bExtraWritten)
        pcMsg->vSetRepeatKey(0, 8);
    return pcMsg;
}

// Variant of pcSetParameter that puts a caller's prefix word in front of the gain. It applies no
// limits and sends no notifications, and it handles only the gain, the first two flags and the
// lock byte.
std::unique_ptr<CCommsMessage> CGainObj::pcSetParameterPrefixed(const CParamValue& cValue, int32_t lPrefix,
                                                                bool bMakeMsg)
{
    const ParamRef& cRef = cValue.m_cParamRef;
    if (cRef.ulMthd == PROCOBJ_GET_ALL_METHOD)
        return pcCreateGetRequest(cRef);

    switch (cRef.ulMthd)
    {
    case GAIN:
        m_lGain = cValue.lValue;
        break;
    case FLAG_BIT0:
    case FLAG_BIT1:
        m_ucFlags = ucSetBit(m_ucFlags, cRef.ulMthd - FLAG_BIT0, cValue.ulValue == 1);
        break;
    case LOCK:
        m_ucLockByte = static_cast<uint8_t>(cValue.ulValue & 0xFF);
        break;
    default:
        break;
    }

    // The value has been stored by now; a layout other than 2 only suppresses the message.
    if (!bMakeMsg || m_lLayout != GAIN_LAYOUT_2)
        return nullptr;
    std::array<uint8_t, 9> achPayload{};
    CByteWriter w(achPayload.data(), achPayload.size());
    w.vInt32(lPrefix);
    w.vInt32(m_lGain);
    w.vUInt8(m_ucFlags);
    auto pcMsg =
        pcBuildMessage(cRef, cRef.ulMthd, achPayload.data(), static_cast<uint32_t>(achPayload.size()));
    // The prefix word names the module slot: changes of different slots stay apart in the queue.
    pcMsg->vSetRepeatKey(0, 4);
    return pcMsg;
}

CParamValue CGainObj::cGetParameter(const ParamRef& cRef) const
{
    switch (cRef.ulMthd)
    {
    case GAIN:
    {
        CParamValue v = cMakeAnswer(cRef, GAIN, PVT_LEVEL);
        v.lValue = m_lGain;
        return v;
    }
    case FLAG_BIT0:
    case FLAG_BIT1:
    case FLAG_BIT2:
    {
        CParamValue v = cMakeAnswer(cRef, cRef.ulMthd, PVT_ONOFF);
        // Shifts the wanted flag down to bit 0: flags 2 asked for FLAG_BIT1 give (2 >> 1) & 1 = 1.
        v.ulValue = (m_ucFlags >> (cRef.ulMthd - FLAG_BIT0)) & 1u;
        return v;
    }
    case EXTRA_LEVEL1:
    case EXTRA_LEVEL2:
    {
        CParamValue v = cMakeAnswer(cRef, cRef.ulMthd, PVT_LEVEL);
        v.lValue = cRef.ulMthd == EXTRA_LEVEL1 ? m_lExtraLevel1 : m_lExtraLevel2;
        return v;
    }
    case LOCK:
    {
        CParamValue v = cMakeAnswer(cRef, LOCK, PVT_INTEGER);
        v.ulValue = m_ucLockByte;
        return v;
    }
    default:
        return CParamValue();
    }
}

uint32_t CGainObj::ulGetPackedSize() const
{
    if (m_lLayout == GAIN_LAYOUT_1)
        return GAIN_LAYOUT1_SPAN;
    if (m_lLayout == GAIN_LAYOUT_2)
        return GAIN_LAYOUT2_SPAN;
    return 0;
}

uint32_t CGainObj::ulUnpack(const uint8_t* pData, size_t nSize)
{
    // An unknown layout has span 0 and is refused here, which is why the else branch below can
    // only mean layout 2.
    const uint32_t ulSpan = ulGetPackedSize();
    if (ulSpan == 0 || !pData || nSize < ulSpan)
        return 0;
    CByteReader r(pData, nSize);
    m_lGain = r.lInt32();
    if (m_lLayout == GAIN_LAYOUT_1)
    {
        m_lExtraLevel1 = r.lInt32();
        m_lExtraLevel2 = r.lInt32();
        m_ucFlags = r.ucUInt8();
        m_ucLockByte = r.ucUInt8();
    }
    else
        m_ucFlags = r.ucUInt8();
    return ulSpan;
}

uint32_t CGainObj::ulPack(uint8_t* pData, size_t nSize) const
{
    const uint32_t ulSpan = ulGetPackedSize();
    if (ulSpan == 0 || !pData || nSize < ulSpan)
        return 0;
    // Field order must match ulUnpack, or blocks written here would be read back with values
    // swapped.
    CByteWriter w(pData, nSize);
    w.vInt32(m_lGain);
    if (m_lLayout == GAIN_LAYOUT_1)
    {
        w.vInt32(m_lExtraLevel1);
        w.vInt32(m_lExtraLevel2);
        w.vUInt8(m_ucFlags);
        w.vUInt8(m_ucLockByte);
    }
    else
        w.vUInt8(m_ucFlags);
    return ulSpan;
}

// Gives the lock bits of a method in both sources: two masks for the limits record and one for the
// lock byte. Each edit mask is the view mask plus one bit, so whatever hides a value also locks
// it. The top bit of each mask acts on all three methods. For other methods it returns false and
// leaves the outputs untouched.
bool CGainObj::bLockBits(int32_t lMethod, uint32_t& ulEditMask, uint32_t& ulViewMask, uint8_t& ucByteBits)
{
    switch (lMethod)
    {
    case GAIN:
        ulEditMask = 0x80000012;
        ulViewMask = 0x80000010;
        ucByteBits = 0x81;
        return true;
    case FLAG_BIT0:
        ulEditMask = 0x80000024;
        ulViewMask = 0x80000020;
        ucByteBits = 0x82;
        return true;
    case FLAG_BIT1:
        ulEditMask = 0x80000048;
        ulViewMask = 0x80000040;
        ucByteBits = 0x84;
        return true;
    default:
        return false;
    }
}

bool CGainObj::bIsParameterEnabled(const ParamRef& cRef) const
{
    uint32_t ulEdit = 0, ulView = 0;
    uint8_t ucBits = 0;
    if (!bLockBits(cRef.ulMthd, ulEdit, ulView, ucBits))
        return true;
    // An attached limits record decides alone, and the lock byte is then ignored. A ulLockMask of
    // 0x2 disables the gain without hiding it, while 0x10 does both.
    if (m_pcLimits)
        return (m_pcLimits->ulLockMask & ulEdit) == 0;
    return (m_ucLockByte & ucBits) == 0;
}

bool CGainObj::bIsParameterHidden(const ParamRef& cRef) const
{
    uint32_t ulEdit = 0, ulView = 0;
    uint8_t ucBits = 0;
    if (!bLockBits(cRef.ulMthd, ulEdit, ulView, ucBits))
        return false;
    if (m_pcLimits)
        return (m_pcLimits->ulLockMask & ulView) != 0;
    // The lock byte has no separate view bits, so without a limits record a locked value is also a
    // hidden one: byte 0x01 hides the gain, 0x80 all three.
    return (m_ucLockByte & ucBits) != 0;
}

bool CGainObj::bIsParameterLocked(const ParamRef& cRef) const
{
    uint32_t ulEdit = 0, ulView = 0;
    uint8_t ucBits = 0;
    if (!bLockBits(cRef.ulMthd, ulEdit, ulView, ucBits))
        return false;
    if (m_pcLimits)
        return (m_pcLimits->ulLockMask & ulEdit) != 0;
    return (m_ucLockByte & ucBits) != 0;
}

bool CGainObj::bIsValid() const
{
    // These bounds are fixed and do not consult the limits record. Flags below 4 means that only
    // bits 0 and 1 may be set.
    const bool bGainOk = m_lGain >= -10000 && m_lGain <= 1500 && m_ucFlags < 4;
    if (m_lLayout == GAIN_LAYOUT_2)
        return bGainOk;
    if (m_lLayout == GAIN_LAYOUT_1)
        return bGainOk && m_lExtraLevel1 >= -3000 && m_lExtraLevel1 <= 1500 && m_lExtraLevel2 >= -3000 &&
               m_lExtraLevel2 <= 1500;
    return false;
}

void CGainObj::vSerialize(CXPArchive& ar)
{
    try
    {
        if (ar.bIsStoring())
        {
            ar.vWriteInt32(1);
            // Both extra levels and the lock byte are stored for either layout, but the layout
            // itself is not, so a loading object keeps the one it was constructed with.
            ar.vWriteInt32(m_lGain);
            ar.vWriteInt32(m_lExtraLevel1);
            ar.vWriteInt32(m_lExtraLevel2);
            ar.vWriteUInt8(m_ucFlags);
            ar.vWriteUInt8(m_ucLockByte);
            return;
        }
        int32_t lVersion = 0;
        // A record of another version is not interpreted, and the object keeps its values.
        if (!ar.bReadInt32(lVersion) || lVersion != 1)
            return;
        int32_t lGain = 0, lExtra1 = 0, lExtra2 = 0;
        uint8_t ucFlags = 0, ucLock = 0;
        // All or nothing: a record cut short leaves the object as it was.
        if (ar.bReadInt32(lGain) && ar.bReadInt32(lExtra1) && ar.bReadInt32(lExtra2) &&
            ar.bReadUInt8(ucFlags) && ar.bReadUInt8(ucLock))
        {
            m_lGain = lGain;
            m_lExtraLevel1 = lExtra1;
            m_lExtraLevel2 = lExtra2;
            m_ucFlags = ucFlags;
            m_ucLockByte = ucLock;
        }
    }
    catch (const std::exception&)
    {
    }
}

bool CGainObj::bIsEqual(const CGainObj& other) const
{
    // Limits are compared by content, so two objects pointing at separate but equal records match;
    // a record on one side only makes them differ.
    const bool bLimitsEqual = (!m_pcLimits && !other.m_pcLimits) ||
                              (m_pcLimits && other.m_pcLimits && *m_pcLimits == *other.m_pcLimits);
    return m_lGain == other.m_lGain && m_lExtraLevel1 == other.m_lExtraLevel1 &&
           m_lExtraLevel2 == other.m_lExtraLevel2 && m_ucFlags == other.m_ucFlags &&
           m_ucLockByte == other.m_ucLockByte && m_lLayout == other.m_lLayout && bLimitsEqual;
}
