#pragma once
// The settings an emulated device holds: the last payload of every parameter frame it accepted, keyed
// by channel, object and method, and numbered byte sections that the family handlers lay out as their
// devices do (current settings, presets, files). Generic on purpose: a family adds meaning, not storage.

#include <cstddef>
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

class CEmulatorFrame;

class CSettingsImage
{
public:
    struct SKey
    {
        int32_t lChannel = 0;
        int32_t lObject = 0;
        int32_t lMethod = 0;
        bool operator<(const SKey& o) const
        {
            return std::tie(lChannel, lObject, lMethod) < std::tie(o.lChannel, o.lObject, o.lMethod);
        }
        bool operator==(const SKey& o) const = default;
    };

    // Stores the frame's payload under its channel, object and method (a newer value replaces the older).
    void vApplyFrame(const CEmulatorFrame& f);
    bool bHasParameter(int32_t lChannel, int32_t lObject, int32_t lMethod) const;
    // The stored payload; false when none was applied.
    bool bGetPayload(int32_t lChannel, int32_t lObject, int32_t lMethod, std::vector<uint8_t>& out) const;
    // The little-endian int32 at offset of the stored payload; false when absent or too short.
    bool bGetWord(int32_t lChannel, int32_t lObject, int32_t lMethod, size_t offset, int32_t& value) const;
    size_t ulGetParameterCount() const { return m_mapParameters.size(); }
    // Frames applied since creation or the last vClear, repeats included.
    uint32_t ulGetApplyCount() const { return m_ulApplyCount; }

    // A numbered byte section, created empty on first use.
    std::vector<uint8_t>& vecSection(int32_t lSection) { return m_mapSections[lSection]; }
    const std::vector<uint8_t>* pvecFindSection(int32_t lSection) const;

    void vClear();

    std::map<SKey, std::vector<uint8_t>> m_mapParameters;
    std::map<int32_t, std::vector<uint8_t>> m_mapSections;
    uint32_t m_ulApplyCount = 0;
};
