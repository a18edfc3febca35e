/*
 * Shows and edits the target rows of the currently selected state in a list with address, MAC,
 * channel and source columns. The states are held here, while the selected index is read through
 * the parameter reference, so the row count depends on both. An edit is committed by column:
 * numbers are clamped to the channel count, and free text for a source is matched to the nearest
 * known name. That matching scores shared characters first and then lets the first letter typed
 * decide the family.
 */
#include "ui/panels/remotes/KVXChannelSourceDataListControl.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace
{
std::string strKVXLower(std::string str)
{
    // The cast to unsigned char is needed because tolower is undefined for negative char values
    // other than EOF.
    for (char& ch : str)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return str;
}

// The sources of an amplifier of N channels, in the order of its source indices.
std::vector<std::string> vecKVXSourceNames(int32_t nChannels)
{
    // Any count other than 4 or 8 gives an empty list, so no source text can match. For 4 channels
    // each family yields "1" to "4", then "1 + 2" and "3 + 4", 12 names in all. Singles come
    // before pairs, which strClosestSourceName relies on to settle ties.
    std::vector<std::string> v;
    if (nChannels != 4 && nChannels != 8)
        return v;
    for (const char* pchFamily : {"Analog", "Dante"})
    {
        for (int32_t n = 1; n <= nChannels; ++n)
            v.push_back(std::string(pchFamily) + " " + std::to_string(n));
        for (int32_t n = 1; n < nChannels; n += 2)
            v.push_back(std::string(pchFamily) + " " + std::to_string(n) + " + " + std::to_string(n + 1));
    }
    return v;
}
} // namespace

KVXChannelSourceDataListControlDelegate::KVXChannelSourceDataListControlDelegate(
    CKVXChannelSourceDataListControl* pParent)
    : CKVXCellEditDelegate(pParent)
{
}

CKVXChannelSourceDataListControl::CKVXChannelSourceDataListControl(CBaseControlPanel* pPanel,
                                                                   const CXPRect& cRect, const ParamRef& cRef,
                                                                   int32_t nChannelCount, uint32_t ulStyle)
    : CKVXTargetListControl(pPanel, cRect, cRef, nChannelCount, ulStyle, METHOD_TARGET_TEXT,
                            METHOD_TARGET_FIELD)
{
}

CKVXChannelSourceDataListControl::~CKVXChannelSourceDataListControl() = default;

void CKVXChannelSourceDataListControl::vRemoveAllStates()
{
    m_vecStates.clear();
}

void CKVXChannelSourceDataListControl::vAddState(const CKVXChannelSourceData& cState)
{
    m_vecStates.push_back(cState);
}

uint32_t CKVXChannelSourceDataListControl::ulGetRowCount()
{
    if (m_vecStates.empty())
        return 0;
    // The selected index comes from outside this list and may not fit the states held, so an index
    // past the end counts as no rows.
    const uint32_t ulState = cReadValue(cRequestRef(METHOD_SELECTED_STATE, 0, 0)).ulValue;
    return ulState < m_vecStates.size() ? static_cast<uint32_t>(m_vecStates[ulState].m_vecTargets.size()) : 0;
}

CXPRect CKVXChannelSourceDataListControl::cGetCellRect(uint32_t ulRow, int32_t nColumn)
{
    const CXPRect r = cCalcRowRect(ulRow);
    // The width is split in sixths, shared 2:2:1:1, and the inner edges move left by e to leave
    // room for the bar. With a width of 600 and a bar of 15, e is 16 and the edges lie at 1, 184,
    // 384, 484 and 584 from the left. The last column ends at the control's right edge less e, so
    // it takes up the remainder of the division.
    const int32_t u = (m_cRect.right - m_cRect.left) / 6;
    const int32_t e = 1 + nBarWidth();
    const int32_t l = m_cRect.left;
    switch (nColumn)
    {
    case COLUMN_ADDRESS:
        return CXPRect{l + 1, r.top, l + 2 * u - e, r.bottom};
    case COLUMN_MAC:
        return CXPRect{l + 2 * u - e, r.top, l + 4 * u - e, r.bottom};
    case COLUMN_CHANNEL:
        return CXPRect{l + 4 * u - e, r.top, l + 5 * u - e, r.bottom};
    default:
        return CXPRect{l + 5 * u - e, r.top, m_cRect.right - e, r.bottom};
    }
}

void CKVXChannelSourceDataListControl::vCreateEditDelegate()
{
    m_pEditDelegateHolder = std::make_shared<KVXChannelSourceDataListControlDelegate>(this);
}

int32_t CKVXChannelSourceDataListControl::nCountCommonChars(const std::string& strText,
                                                            const std::string& strName)
{
    // Matched characters are erased from this copy, so each one counts once: "aaa" scores 2
    // against "Analog 1". Order and case play no part.
    std::string strLeft = strKVXLower(strName);
    int32_t n = 0;
    for (const char ch : strKVXLower(strText))
    {
        const size_t i = strLeft.find(ch);
        if (i == std::string::npos)
            continue;
        strLeft.erase(i, 1);
        ++n;
    }
    return n;
}

std::string CKVXChannelSourceDataListControl::strClosestSourceName(const std::string& strText) const
{
    std::string strBest;
    int32_t nBest = 0;
    for (const std::string& strName : vecKVXSourceNames(m_nChannelCount))
    {
        const int32_t n = nCountCommonChars(strText, strName);
        // The strict comparison keeps the earliest name on a tie, so "dante 3" gives "Dante 3"
        // although "Dante 3 + 4" also scores 7. A score of 0 never wins, which leaves the result
        // empty when nothing is shared.
        if (n > nBest)
        {
            nBest = n;
            strBest = strName;
        }
    }
    return strBest;
}

std::string CKVXChannelSourceDataListControl::strMatchSourceName(const std::string& strText) const
{
    const std::string strBest = strClosestSourceName(strText);
    if (strBest.empty() || strText.empty())
        return strBest;
    const char chFamily = static_cast<char>(std::tolower(static_cast<unsigned char>(strText[0])));
    // The first letter overrides the score. "dog 1" scores 4 for "Analog 1" and 3 for "Dante 1",
    // yet becomes "Dante 1". The substr offsets are the lengths of the family names being
    // replaced, 5 for "Dante" and 6 for "Analog", so the number part is kept.
    if (chFamily == 'a' && strBest.rfind("Analog", 0) != 0)
        return "Analog" + strBest.substr(5);
    if (chFamily == 'd' && strBest.rfind("Dante", 0) != 0)
        return "Dante" + strBest.substr(6);
    return strBest;
}

void CKVXChannelSourceDataListControl::vCommitEdit(const CXPString& cText)
{
    const std::string strText = cText.sGetString();
    const ParamRef r = cRequestRef(METHOD_TARGET_FIELD, m_nEditRow, m_nEditColumn);
    switch (m_nEditColumn)
    {
    case COLUMN_ADDRESS:
        vCommitAddress(strText);
        break;
    case COLUMN_MAC:
        vCommitMAC(strText);
        break;
    case COLUMN_CHANNEL:
    {
        const char* pch = strText.c_str();
        char* pEnd = nullptr;
        // strtoll sets errno on overflow but does not reset it on success, so a stale ERANGE would
        // reject a good number. Text without leading digits or outside the 32-bit range commits
        // nothing, while "3x" is read as 3.
        errno = 0;
        const long long ll = std::strtoll(pch, &pEnd, 10);
        if (pEnd == pch || errno == ERANGE || ll < INT32_MIN || ll > INT32_MAX)
            return;
        // 0 means the first channel; anything past the last (a negative number too) the last.
        uint32_t ulChannel = ll == 0 ? 1u : static_cast<uint32_t>(static_cast<int32_t>(ll));
        // The comparison is unsigned, so -1 has become 4294967295 and is clamped to the last
        // channel.
        if (ulChannel >= static_cast<uint32_t>(m_nChannelCount))
            ulChannel = static_cast<uint32_t>(m_nChannelCount);
        vCommitValue(cMakeValue(r, PVT_INTEGER, ulChannel), false);
        break;
    }
    case COLUMN_SOURCE:
    {
        const std::string strName = strMatchSourceName(strText);
        // An empty name means no source matched, and the stored value is then left as it was.
        if (!strName.empty())
            vCommitValue(cMakeTextValue(r, CXPString(strName)), false);
        break;
    }
    default:
        break;
    }
}
