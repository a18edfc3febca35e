/*
 * Keeps a module's record and moves its fields between single parameter values, an archive stream
 * and a fixed block of bytes. Parameter calls are sorted first by object, where gain and delay
 * answer for themselves, and then by method number. Texts are cut to length when set as
 * parameters, but ulUnpack keeps whole padded fields, so cGetParameter and bIsEqual stop at the
 * first zero byte. Archive loading fills a separate record and copies it over at the end, while
 * ulUnpack overwrites the fields in place. The read and write sides of both stored forms must keep
 * the same order and offsets.
 */
#include "model/ModuleInfo.h"

#include "core/CommsMessage.h"
#include "core/CoreGroupLinks.h"
#include "core/ParamValue.h"
#include "foundation/ByteOrder.h"
#include "foundation/PlatformServices.h"
#include "foundation/XPArchive.h"
#include "foundation/XPString.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace
{

// A bit mask within m_ulFlags. Method 118 flips and reads this bit alone, while method 123 sets
// and reads the whole word that contains it.
constexpr uint32_t FLAG_TOGGLED_BY_118 = 2;

// A text cut to its field never ends in part of a character (the name would not show, or would
// show a stray sign, wherever it is read again).
std::string strCut(const CXPString& s, size_t nMax)
{
    return sCutUTF8(s.m_strString, nMax);
}

// Guards the index into both way arrays: 0 to 5 pass, -1 and 6 do not.
bool bIsWay(int32_t lWay)
{
    return lWay >= 0 && lWay < MODULE_WAY_COUNT;
}

// Writes neither padding nor a terminator, so the field must be zeroed beforehand, as ulPack does.
// A 5-byte text in a 64-byte field leaves 59 of those zeros; a longer text is cut at the field's
// end.
void vPutText(uint8_t* p, size_t nField, const std::string& s)
{
    std::memcpy(p, s.data(), std::min(nField, s.size()));
}

// The string always has the full field length, zeros included: a 4-byte name in a 12-byte field
// gives size 12. Use c_str() to get at the text, not size().
std::string strGetText(const uint8_t* p, size_t nField)
{
    return std::string(reinterpret_cast<const char*>(p), nField);
}

} // namespace

// The bytes are written in stored order with the high half first, so 0x3F becomes "3f". The caller
// provides room for 36 characters.
void vGuidToText(const uint8_t* g, char* out)
{
    static const char HEX[] = "0123456789abcdef";
    size_t n = 0;
    for (int i = 0; i < 16; ++i)
    {
        out[n++] = HEX[g[i] >> 4];
        out[n++] = HEX[g[i] & 15];
        // The dashes land at positions 8, 13, 18 and 23; with the 32 digits that makes 36
        // characters.
        if (i == 3 || i == 5 || i == 7 || i == 9)
            out[n++] = '-';
    }
}

// The gain layout is chosen here and vClear does not set it again. Way outputs start at 0 in a new
// record, but at 0xFF after vClear.
CModuleInfo::CModuleInfo()
{
    m_cGain.vSetDefaults();
    m_cDelay.vSetDefaults();
    m_cGain.vSetLayout(GAIN_LAYOUT_2);
}

CModuleInfo::~CModuleInfo() = default;

void CModuleInfo::vClear()
{
    m_strLabel.clear();
    m_strName.clear();
    m_strNotes.clear();
    m_strPassword.clear();
    for (std::string& s : m_strWayNames)
        s.clear();
    m_ucWayOutputs.fill(0xFF);
    m_ulNumWays = 0;
    m_cGUID = CGUID(1);
    m_ulProperty106 = 0;
    m_ulProperty108 = 0;
    m_ulFlags = 0;
    m_ulSpare = 0;
    // Only the values are reset. The gain's flags and layout and the delay's lock byte keep what
    // they had.
    m_cGain.m_lGain = 0;
    m_cDelay.m_ulDelay = 0;
    m_cDelay.m_ulSecondDelay = 0;
    m_llProperty119 = 0;
    m_bProperty107 = false;
}

bool CModuleInfo::bIsEqual(const CModuleInfo& a, const CModuleInfo& b)
{
    // Comparing up to the first zero makes a name set as a parameter equal to the same name read
    // from a padded field, although their sizes differ.
    const auto bSameText = [](const std::string& x, const std::string& y)
    { return std::string_view(x.c_str()) == std::string_view(y.c_str()); };
    if (!bSameText(a.m_strLabel, b.m_strLabel) || !bSameText(a.m_strName, b.m_strName) ||
        !bSameText(a.m_strNotes, b.m_strNotes) || !bSameText(a.m_strPassword, b.m_strPassword) ||
        a.m_ulNumWays != b.m_ulNumWays || a.m_cGUID != b.m_cGUID || a.m_ulProperty106 != b.m_ulProperty106 ||
        !a.m_cGain.bIsEqual(b.m_cGain) || !a.m_cDelay.bIsEqual(b.m_cDelay) || a.m_ulFlags != b.m_ulFlags ||
        a.m_llProperty119 != b.m_llProperty119 || a.m_bProperty107 != b.m_bProperty107 ||
        a.m_ulSpare != b.m_ulSpare)
        return false;
    for (size_t w = 0; w < size_t(MODULE_WAY_COUNT); ++w)
        if (!bSameText(a.m_strWayNames[w], b.m_strWayNames[w]) || a.m_ucWayOutputs[w] != b.m_ucWayOutputs[w])
            return false;
    return true;
}

// Objects 100 and 101 reach the same fields. An unknown object, an unknown method or a way out of
// range changes nothing and gives no error; the null result is also what a successful change of a
// plain field returns.
CCommsMessage* CModuleInfo::pcSetParameter(const CParamValue& cValue, bool bMakeMsg)
{
    const ParamRef& r = cValue.m_cParamRef;
    switch (r.ulObj)
    {
    case 0:
        // release() gives up the smart pointer's ownership, so a message that is not null must be
        // deleted or passed on by the caller.
        return m_cGain.pcSetParameterPrefixed(cValue, r.ulExData1, bMakeMsg).release();
    case 2:
        return m_cDelay.pcSetParameterPrefixed(cValue, r.ulExData1, bMakeMsg).release();
    case 100:
    case 101:
        break;
    default:
        return nullptr;
    }
    switch (r.ulMthd)
    {
    case 101:
        m_strName = strCut(cValue.strValue, MODULE_NAME_MAX);
        break;
    case 102:
        // One byte less than the 64-byte field of the device form, so a packed label still ends in
        // a zero.
        m_strLabel = strCut(cValue.strValue, 63);
        break;
    case 103:
        if (bIsWay(r.ulExData2))
            m_strWayNames[r.ulExData2] = strCut(cValue.strValue, MODULE_WAY_NAME_MAX);
        break;
    case 104:
        m_strPassword = strCut(cValue.strValue, MODULE_PASSWORD_MAX);
        break;
    case 105:
        m_strNotes = strCut(cValue.strValue, MODULE_NOTES_MAX);
        break;
    case 106:
        m_ulProperty106 = static_cast<int32_t>(cValue.ulValue);
        break;
    case 107:
        m_bProperty107 = cValue.ulValue != 0;
        break;
    case 108:
        m_ulProperty108 = static_cast<int32_t>(cValue.ulValue);
        break;
    case 111:
        // Only the low byte is kept, as the device form has one byte for it: 262 becomes 6. The
        // count is not held to MODULE_WAY_COUNT, so loops over the way arrays must use that
        // constant, as those here do.
        m_ulNumWays = static_cast<int32_t>(cValue.ulValue & 0xFF);
        break;
    case 112:
        if (bIsWay(r.ulExData2))
            m_ucWayOutputs[r.ulExData2] = static_cast<uint8_t>(cValue.ulValue & 0xFF);
        break;
    case 118:
        // The value sent is not looked at: each call flips the bit, and two calls restore it.
        m_ulFlags ^= FLAG_TOGGLED_BY_118;
        break;
    case 119:
        m_llProperty119 = cValue.llValue;
        break;
    case 120:
    {
        std::string s = cValue.strValue.m_strString;
        // Braces are optional. In the braced form they stand at positions 0 and 37, and the 36
        // characters between them are taken; anything after the closing brace is dropped.
        if (s.size() >= 38 && s.front() == '{' && s[37] == '}')
            s = s.substr(1, 36);
        // Text of any other length leaves the GUID as it was.
        if (s.size() == 36)
            bParseGroupGuid(s, m_cGUID);
        break;
    }
    case 123:
        m_ulFlags = cValue.ulValue;
        break;
    default:
        break;
    }
    return nullptr;
}

CParamValue CModuleInfo::cGetParameter(const ParamRef& cRef)
{
    if (cRef.ulObj == 0)
        return m_cGain.cGetParameter(cRef);
    if (cRef.ulObj == 2)
        return m_cDelay.cGetParameter(cRef);
    CParamValue v(cRef);
    if (cRef.ulObj != 100 && cRef.ulObj != 101)
        return CParamValue();
    // A text read from a unit's record keeps its field's zero padding; what it says ends at the
    // first zero byte.
    auto text = [&v](const std::string& s)
    {
        v.ulValueType = PVT_TEXT;
        v.strValue = CXPString(s.c_str());
    };
    auto number = [&v](int32_t lKind, uint32_t ul)
    {
        v.ulValueType = lKind;
        v.ulValue = ul;
    };
    switch (cRef.ulMthd)
    {
    case 101:
        text(m_strName);
        break;
    case 102:
        text(m_strLabel);
        break;
    case 103:
        // Reading a way out of range returns a default value without the caller's reference,
        // unlike a way whose name is merely empty.
        if (!bIsWay(cRef.ulExData2))
            return CParamValue();
        text(m_strWayNames[cRef.ulExData2]);
        break;
    case 104:
        text(m_strPassword);
        break;
    case 105:
        text(m_strNotes);
        break;
    case 106:
        number(PVT_INTEGER, static_cast<uint32_t>(m_ulProperty106));
        break;
    case 107:
        number(PVT_ONOFF, m_bProperty107 ? 1 : 0);
        break;
    case 108:
        number(PVT_INTEGER, static_cast<uint32_t>(m_ulProperty108));
        break;
    case 111:
        number(PVT_INTEGER, static_cast<uint32_t>(m_ulNumWays));
        break;
    case 112:
        if (!bIsWay(cRef.ulExData2))
            return CParamValue();
        // A way without output (0xFF) reads as -1.
        number(PVT_INTEGER, static_cast<uint32_t>(
                                static_cast<int32_t>(static_cast<int8_t>(m_ucWayOutputs[cRef.ulExData2]))));
        break;
    case 118:
        // Reduced to 1 or 0, since the masked bit itself would read as 2.
        number(PVT_ONOFF, (m_ulFlags & FLAG_TOGGLED_BY_118) ? 1 : 0);
        break;
    case 119:
        v.vSetInt64(m_llProperty119);
        break;
    case 120:
    {
        char ach[36];
        vGuidToText(m_cGUID.m_UUID.data(), ach);
        // The length is given because the buffer has no terminator.
        text(std::string(ach, 36));
        break;
    }
    case 123:
        number(PVT_INTEGER, m_ulFlags);
        break;
    default:
        return CParamValue();
    }
    return v;
}

// One method for both directions. The order of the calls is the format, so a change on the storing
// side needs the same change on the loading side, and a new field needs a new version number.
void CModuleInfo::vSerialize(CXPArchive& ar)
{
    if (ar.bIsStoring())
    {
        ar.vWriteInt32(2);
        vArchiveWriteString(ar, m_strLabel);
        vArchiveWriteString(ar, m_strName);
        vArchiveWriteString(ar, m_strNotes);
        ar.vWriteInt32(m_ulNumWays);
        ar.vWriteInt32(m_ulProperty106);
        // Stored as Base64 text, which the loading side has to decode again before it keeps the
        // password.
        CXPString(m_strPassword).strBase64Encode().vSerialize(ar);
        ar.vWriteBytes(m_ucWayOutputs.data(), m_ucWayOutputs.size());
        for (const std::string& s : m_strWayNames)
            vArchiveWriteString(ar, s);
        ar.vWriteInt32(m_ulProperty108);
        ar.vWriteUInt32(m_ulFlags);
        const auto ull = static_cast<uint64_t>(m_llProperty119);
        // The 64-bit value goes out as two words, low half first: 0x0000000100000002 is written as
        // 2, then 1.
        ar.vWriteUInt32(static_cast<uint32_t>(ull));
        ar.vWriteUInt32(static_cast<uint32_t>(ull >> 32));
        ar.vWriteUInt8(m_bProperty107 ? 1 : 0);
        ar.vWriteInt32(m_ulSpare);
        m_cGain.vSerialize(ar);
        m_cDelay.vSerialize(ar);
        vSerializeGUID(m_cGUID, ar);
        return;
    }

    // Loaded into a copy, taken over only when the whole record was read.
    int32_t lVersion = 0;
    if (!ar.bReadInt32(lVersion) || (lVersion != 1 && lVersion != 2))
        return;
    CModuleInfo c;
    // Version 1 does not contain these properties, flags and spare word. The copy starts with the
    // present values, as otherwise the transfer at the end would replace them with defaults.
    c.m_ulProperty108 = m_ulProperty108;
    c.m_ulFlags = m_ulFlags;
    c.m_llProperty119 = m_llProperty119;
    c.m_bProperty107 = m_bProperty107;
    c.m_ulSpare = m_ulSpare;
    c.m_cGUID = m_cGUID;
    vArchiveReadString(ar, c.m_strLabel);
    vArchiveReadString(ar, c.m_strName);
    vArchiveReadString(ar, c.m_strNotes);
    ar.bReadInt32(c.m_ulNumWays);
    ar.bReadInt32(c.m_ulProperty106);
    CXPString strPassword;
    strPassword.vSerialize(ar);
    c.m_strPassword = strPassword.strBase64Decode().m_strString;
    ar.bReadBytes(c.m_ucWayOutputs.data(), c.m_ucWayOutputs.size());
    for (std::string& s : c.m_strWayNames)
        vArchiveReadString(ar, s);
    // This block lies between the way names and the gain, so a version 1 record goes straight on
    // to the gain.
    if (lVersion == 2)
    {
        ar.bReadInt32(c.m_ulProperty108);
        ar.bReadUInt32(c.m_ulFlags);
        uint32_t ulLow = 0, ulHigh = 0;
        ar.bReadUInt32(ulLow);
        ar.bReadUInt32(ulHigh);
        // The high half is widened before the shift, because shifting a 32-bit value by 32 is
        // undefined.
        c.m_llProperty119 = static_cast<int64_t>((static_cast<uint64_t>(ulHigh) << 32) | ulLow);
        uint8_t uc = 0;
        ar.bReadUInt8(uc);
        c.m_bProperty107 = uc != 0;
        ar.bReadInt32(c.m_ulSpare);
    }
    c.m_cGain.vSerialize(ar);
    c.m_cDelay.vSerialize(ar);
    vSerializeGUID(c.m_cGUID, ar);
    // The single reads above are not checked one by one; this test stands for them all, and
    // nothing in the present record has been changed before it.
    if (!ar.bIsGood())
        return;
    // Taken over field by field, so a member added to the record must be added here too or its
    // loaded value is lost.
    m_ulProperty106 = c.m_ulProperty106;
    m_strLabel = c.m_strLabel;
    m_strName = c.m_strName;
    m_strWayNames = c.m_strWayNames;
    m_ucWayOutputs = c.m_ucWayOutputs;
    m_ulNumWays = c.m_ulNumWays;
    m_cGain = c.m_cGain;
    m_cDelay = c.m_cDelay;
    m_llProperty119 = c.m_llProperty119;
    m_bProperty107 = c.m_bProperty107;
    m_strPassword = c.m_strPassword;
    m_strNotes = c.m_strNotes;
    m_ulProperty108 = c.m_ulProperty108;
    m_ulFlags = c.m_ulFlags;
    m_ulSpare = c.m_ulSpare;
    m_cGUID = c.m_cGUID;
}

uint32_t CModuleInfo::ulPack(uint8_t* p) const
{
    // The gaps of the layout go out as zeros, never as what the buffer held before.
    std::memset(p, 0, MODULE_INFO_PACKED_SIZE);
    std::memcpy(p, m_cGUID.m_UUID.data(), 16);
    vPutText(p + 16, 64, m_strLabel);
    vPutText(p + 80, 64, m_strName);
    // Six fields of 12 bytes: the last begins at 204 and ends at 216, where the notes start.
    for (int i = 0; i < MODULE_WAY_COUNT; ++i)
        vPutText(p + 144 + 12 * i, 12, m_strWayNames[i]);
    vPutText(p + 216, 256, m_strNotes);
    p[472] = static_cast<uint8_t>(m_ulNumWays);
    // Bytes 473 to 475 stay zero, so this 32-bit field starts at a multiple of four, as do the
    // later ones at 520, 528, 532, 540 and 544.
    vPut32(p + 476, static_cast<uint32_t>(m_ulProperty106));
    vPutText(p + 480, 32, m_strPassword);
    std::memcpy(p + 512, m_ucWayOutputs.data(), MODULE_WAY_COUNT);
    vPut32(p + 520, static_cast<uint32_t>(m_cGain.m_lGain));
    p[524] = m_cGain.m_ucFlags;
    vPut32(p + 528, m_cDelay.m_ulDelay);
    vPut32(p + 532, m_cDelay.m_ulSecondDelay);
    p[536] = m_cDelay.m_ucLockByte;
    const auto ull = static_cast<uint64_t>(m_llProperty119);
    vPut32(p + 540, static_cast<uint32_t>(ull));
    vPut32(p + 544, static_cast<uint32_t>(ull >> 32));
    // One byte each for property 108 and the flags, so higher bits do not survive: flags of 0x102
    // are packed as 2. The spare word is not packed at all.
    p[548] = static_cast<uint8_t>(m_ulProperty108);
    p[549] = static_cast<uint8_t>(m_ulFlags);
    p[550] = m_bProperty107 ? 1 : 0;
    return MODULE_INFO_PACKED_SIZE;
}

// Overwrites the record directly, and the bytes carry no version or length to test, so the caller
// must have all 551 at hand. m_ulSpare is not part of the block and keeps its old value.
uint32_t CModuleInfo::ulUnpack(const uint8_t* p)
{
    std::memcpy(m_cGUID.m_UUID.data(), p, 16);
    m_strLabel = strGetText(p + 16, 64);
    m_strName = strGetText(p + 80, 64);
    for (int i = 0; i < MODULE_WAY_COUNT; ++i)
        m_strWayNames[i] = strGetText(p + 144 + 12 * i, 12);
    m_strNotes = strGetText(p + 216, 256);
    m_ulNumWays = p[472];
    m_ulProperty106 = static_cast<int32_t>(ulGet32(p + 476));
    m_strPassword = strGetText(p + 480, 32);
    std::memcpy(m_ucWayOutputs.data(), p + 512, MODULE_WAY_COUNT);
    m_cGain.m_lGain = static_cast<int32_t>(ulGet32(p + 520));
    m_cGain.m_ucFlags = p[524];
    m_cDelay.m_ulDelay = ulGet32(p + 528);
    m_cDelay.m_ulSecondDelay = ulGet32(p + 532);
    m_cDelay.m_ucLockByte = p[536];
    m_llProperty119 =
        static_cast<int64_t>((static_cast<uint64_t>(ulGet32(p + 544)) << 32) | ulGet32(p + 540));
    // Comes back as 0 to 255, so a property that was -1 when packed reads as 255.
    m_ulProperty108 = p[548];
    m_ulFlags = p[549];
    m_bProperty107 = p[550] != 0;
    return MODULE_INFO_PACKED_SIZE;
}
