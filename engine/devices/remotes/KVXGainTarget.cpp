/*
 * Compares and archives gain targets, and turns typed MAC text into the bytes that address one.
 * Validation and setting share one parser, so a text is judged and converted by the same rules.
 */
#include "devices/remotes/KVXGainTarget.h"

#include "foundation/SharedHelpers.h"
#include "foundation/XPArchive.h"

#include <cstring>

bool CKVXGainTarget::operator==(const CKVXGainTarget& o) const
{
    return std::memcmp(m_ucMAC, o.m_ucMAC, sizeof m_ucMAC) == 0 &&
           std::memcmp(m_ucIPAddress, o.m_ucIPAddress, sizeof m_ucIPAddress) == 0 &&
           m_ulChannelMask == o.m_ulChannelMask;
}

void CKVXGainTarget::vSerialize(CXPArchive& ar)
{
    int32_t lVersion = 1;
    if (!ar.bXfer(lVersion) || lVersion != 1)
        return;
    vSerializeMacAddress(m_ucMAC, ar);
    vSerializeIPv4Record(m_ucIPAddress, ar);
    ar.bXfer(m_ulChannelMask);
}

void vSerializeIPv4Record(uint8_t* ucAddress, CXPArchive& ar)
{
    int32_t lVersion = 1;
    if (!ar.bXfer(lVersion) || lVersion != 1)
        return;
    ar.bXferBytes(ucAddress, 4);
}

namespace
{
// The six bytes of a text in the MAC text pattern, or false.
bool bParseMACTextFields(const std::string& strText, uint8_t* ucMAC)
{
    if (strText.size() != 17)
        return false;
    // Field i starts at character 3 * i: field 5 takes characters 15 and 16, the last of the 17,
    // so it has no separator to check.
    for (size_t i = 0; i < 6; ++i)
    {
        const int iHigh = iHexDigitValue(static_cast<unsigned char>(strText[3 * i]));
        const int iLow = iHexDigitValue(static_cast<unsigned char>(strText[3 * i + 1]));
        if (iHigh < 0 || iLow < 0)
            return false;
        if (i < 5 && std::strchr(":.-", strText[3 * i + 2]) == nullptr)
            return false;
        // The high digit comes first: digit values 10 and 5 give 0xA5.
        ucMAC[i] = static_cast<uint8_t>(iHigh << 4 | iLow);
    }
    return true;
}
} // namespace

bool bIsValidMACText(const std::string& strText)
{
    uint8_t ucMAC[6] = {};
    if (!bParseMACTextFields(strText, ucMAC))
        return false;
    static const uint8_t s_ucBroadcast[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    return !bIsZeroMAC(ucMAC) && std::memcmp(ucMAC, s_ucBroadcast, sizeof ucMAC) != 0;
}

bool bSetAmplifierMACText(const std::string& strText, uint8_t* ucMAC, uint8_t* ucIPAddress)
{
    uint8_t ucRead[6] = {};
    // The parser writes bytes as it goes, so a text failing in a late field leaves earlier ones
    // filled in; reading into ucRead keeps the caller's MAC untouched until the whole text has
    // passed.
    if (!bIsValidMACText(strText) || !bParseMACTextFields(strText, ucRead))
        return false;
    std::memcpy(ucMAC, ucRead, sizeof ucRead);
    std::memset(ucIPAddress, 0, 4);
    return true;
}
