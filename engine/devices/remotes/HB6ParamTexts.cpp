/*
 * Converts between the values behind the remote's editors and the texts shown for them. The
 * amplifier sources translate by their position in one table, in both directions. The IP data
 * functions are a pair steered by m_lFormat: one writes the bytes as text, the other parses such a
 * text back and sets the data length, so a change to the notation has to be made in both.
 */
#include "devices/remotes/HB6ParamTexts.h"

#include "foundation/SharedHelpers.h"
#include "model/RemoteIPCommand.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{

// The position is the source's value, so the order must not change: "Dante 1" is 12. The count
// below must match the list.
const char* const s_apszHB6AmplifierSources[] = {
    "Analog 1", "Analog 2", "Analog 3",     "Analog 4",     "Analog 5",     "Analog 6",
    "Analog 7", "Analog 8", "Analog 1 + 2", "Analog 3 + 4", "Analog 5 + 6", "Analog 7 + 8",
    "Dante 1",  "Dante 2",  "Dante 3",      "Dante 4",      "Dante 5",      "Dante 6",
    "Dante 7",  "Dante 8",  "Dante 1 + 2",  "Dante 3 + 4",  "Dante 5 + 6",  "Dante 7 + 8",
};
constexpr int32_t HB6_AMPLIFIER_SOURCES = 24;

// The first occurrence of the two characters replaced by the one.
void vReplaceFirstHB6(std::string& str, const char* pszFrom, const char* pszTo)
{
    const size_t n = str.find(pszFrom);
    if (n != std::string::npos)
        str.replace(n, std::strlen(pszFrom), pszTo);
}

} // namespace

std::string strHB6MACText(const uint8_t* m)
{
    char ach[24];
    std::snprintf(ach, sizeof ach, "%02X:%02X:%02X:%02X:%02X:%02X", m[0], m[1], m[2], m[3], m[4], m[5]);
    return ach;
}

const char* pszHB6AmplifierSourceName(int32_t lSource)
{
    return lSource >= 0 && lSource < HB6_AMPLIFIER_SOURCES ? s_apszHB6AmplifierSources[lSource] : "";
}

int32_t nHB6AmplifierSourceIndex(const std::string& strName)
{
    for (int32_t n = 0; n < HB6_AMPLIFIER_SOURCES; ++n)
        if (strName == s_apszHB6AmplifierSources[n])
            return n;
    // 0 is also the position of "Analog 1", so the result alone does not tell an unknown name from
    // that one.
    return 0;
}

bool bHB6IPDataText(const CRemoteIPCommand& c, std::string& strText)
{
    // The stored length is clamped before use, so that neither branch reads beyond m_ucData.
    const size_t nLength = static_cast<size_t>(std::clamp<int32_t>(c.m_lDataLength, 0, REMOTE_IP_DATA_BYTES));
    if (c.m_lFormat == 1)
    {
        strText.assign(reinterpret_cast<const char*>(c.m_ucData), nLength);
        vReplaceFirstHB6(strText, "\r", "\\r");
        vReplaceFirstHB6(strText, "\n", "\\n");
        return true;
    }
    if (c.m_lFormat == 0)
    {
        strText.clear();
        // Two digits, a space and the terminating zero fill the 4 characters exactly.
        char ach[4];
        for (size_t i = 0; i < nLength; ++i)
        {
            std::snprintf(ach, sizeof ach, "%02X ", c.m_ucData[i]);
            strText += ach;
        }
        return true;
    }
    return false;
}

void vSetHB6IPDataFromText(CRemoteIPCommand& c, const std::string& strText)
{
    if (c.m_lFormat == 1)
    {
        std::string str = strText;
        // The escapes are replaced before the length is taken: PWR\r, typed as five characters, is
        // stored as four bytes.
        vReplaceFirstHB6(str, "\\r", "\r");
        vReplaceFirstHB6(str, "\\n", "\n");
        const size_t n = std::min<size_t>(str.size(), REMOTE_IP_DATA_BYTES);
        std::memcpy(c.m_ucData, str.data(), n);
        c.m_lDataLength = static_cast<int32_t>(n);
        return;
    }
    if (c.m_lFormat != 0)
        return;
    if (strText.size() < 2)
    {
        std::memset(c.m_ucData, 0, sizeof c.m_ucData);
        c.m_lDataLength = 0;
        return;
    }
    size_t i = 0;
    size_t n = 0;
    // i never passes the end of the text, so the subtraction cannot wrap. "1B zz 0D" gives the two
    // bytes 1B and 0D; in "1B 0" the lone last digit is ignored.
    while (strText.size() - i >= 2 && n < REMOTE_IP_DATA_BYTES)
    {
        const int iHigh = iHexDigitValue(static_cast<unsigned char>(strText[i]));
        const int iLow = iHexDigitValue(static_cast<unsigned char>(strText[i + 1]));
        if (iHigh >= 0 && iLow >= 0)
            c.m_ucData[n++] = static_cast<uint8_t>(iHigh << 4 | iLow);
        i += 2;
        if (i < strText.size() && strText[i] == ' ')
            ++i;
    }
    c.m_lDataLength = static_cast<int32_t>(n);
}

void vSetHB6IPLabel(CRemoteIPCommand& c, const std::string& strText)
{
    // Clearing first, then copying at most one byte less than the field, leaves a terminating zero
    // after a label of any length.
    std::memset(c.m_chLabel, 0, sizeof c.m_chLabel);
    std::memcpy(c.m_chLabel, strText.data(), std::min<size_t>(strText.size(), sizeof c.m_chLabel - 1));
}
