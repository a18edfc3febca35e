/*
 * Keeps the last payload accepted for each channel, object and method, next to numbered byte
 * sections. Frames enter through vApplyFrame, and the getters look them up by the same three-part
 * key, leaving their output argument untouched when they return false.
 */
#include "SettingsImage.h"

#include "EmulatorFrame.h"

void CSettingsImage::vApplyFrame(const CEmulatorFrame& f)
{
    m_mapParameters[SKey{f.m_lChannel, f.m_lObject, f.m_lMethod}] = f.m_vecPayload;
    ++m_ulApplyCount;
}

bool CSettingsImage::bHasParameter(int32_t lChannel, int32_t lObject, int32_t lMethod) const
{
    return m_mapParameters.count(SKey{lChannel, lObject, lMethod}) != 0;
}

bool CSettingsImage::bGetPayload(int32_t lChannel, int32_t lObject, int32_t lMethod,
                                 std::vector<uint8_t>& out) const
{
    auto it = m_mapParameters.find(SKey{lChannel, lObject, lMethod});
    if (it == m_mapParameters.end())
        return false;
    out = it->second;
    return true;
}

bool CSettingsImage::bGetWord(int32_t lChannel, int32_t lObject, int32_t lMethod, size_t offset,
                              int32_t& value) const
{
    auto it = m_mapParameters.find(SKey{lChannel, lObject, lMethod});
    if (it == m_mapParameters.end())
        return false;
    // The size travels with the data, so an offset too near the end of a short payload yields
    // false.
    return bGetInt32At(it->second.data(), it->second.size(), offset, value);
}

// Unlike vecSection, a lookup here creates no entry. The pointer stays good while other sections
// are added, but not past vClear.
const std::vector<uint8_t>* CSettingsImage::pvecFindSection(int32_t lSection) const
{
    auto it = m_mapSections.find(lSection);
    return it == m_mapSections.end() ? nullptr : &it->second;
}

void CSettingsImage::vClear()
{
    m_mapParameters.clear();
    m_mapSections.clear();
    m_ulApplyCount = 0;
}
