#pragma once
// The 420-byte preset information of one RZ8 settings image (the current settings or a preset): its
// name, what a recall of it applies, the module order, the recall exclusions, which system group and
// link slots the image uses, its store text and what the preset holds. It travels unchanged as the
// payload of method 125 and is copied byte for byte. Every byte starts at zero.

#include <array>
#include <cstdint>
#include <string>

// Bits of the recall flags and the store flags.
enum ERZ8PresetParts : uint32_t
{
    RZ8_PRESET_INPUT_SOURCES = 0x001,
    RZ8_PRESET_INPUT_PROCESSING = 0x002,
    RZ8_PRESET_MODULE_SOURCES = 0x004,
    RZ8_PRESET_MODULE_PROCESSING = 0x008,
    RZ8_PRESET_FAILOVERS = 0x010,
    RZ8_PRESET_DANTE_INPUT_SOURCES = 0x020,
    RZ8_PRESET_OUTPUT_ROUTING = 0x040,
    RZ8_PRESET_GROUPS = 0x080,
    RZ8_PRESET_LINKS = 0x100,
    RZ8_PRESET_INPUTS = 0x003,  // either input bit: the input channels travel
    RZ8_PRESET_MODULES = 0x00C, // either module bit: outputs, limits, modules and FIR travel
};

class CXPArchive;

struct RZ8PresetInfo
{
    static constexpr uint32_t PACKED_SIZE = 420;
    static constexpr uint32_t NAME_SIZE = 64;
    static constexpr uint32_t STORE_TEXT_SIZE = 256;
    static constexpr uint32_t SYSTEM_GROUP_SLOTS = 20;
    static constexpr uint32_t LINK_GROUP_SLOTS = 16;

    RZ8PresetInfo() = default;

    // The 420 bytes in wire order; the reader takes every byte as it stands.
    void vPack(uint8_t* pchOut) const;
    void vUnpack(const uint8_t* pchIn);

    // The name up to its first zero; setting one keeps at most 63 characters and a zero.
    std::string strGetName() const;
    void vSetName(const std::string& strName);
    std::string strGetStoreText() const;

    bool bIsSystemGroupInUse(uint32_t ulSlot) const
    {
        return ulSlot < SYSTEM_GROUP_SLOTS && (ucSystemGroupInUse[ulSlot] & 1u) != 0;
    }
    bool bIsLinkGroupInUse(uint32_t ulSlot) const
    {
        return ulSlot < LINK_GROUP_SLOTS && (ucLinkGroupInUse[ulSlot] & 1u) != 0;
    }

    // A recall takes every module whole when it recalls both module parts and excludes nothing of
    // the first ulModules slots. Each byte is looked at on its own: masks that only add up to zero
    // (0x10 and 0xF0) still exclude something.
    bool bTakesModulesWhole(uint32_t ulModules) const
    {
        if ((ulRecallFlags & RZ8_PRESET_MODULES) != RZ8_PRESET_MODULES)
            return false;
        for (uint32_t m = 0; m < ulModules && m < ucModuleMask.size(); ++m)
            if (ucModuleSourceMask[m] != 0 || ucModuleMask[m] != 0)
                return false;
        return true;
    }

    bool operator==(const RZ8PresetInfo&) const = default;

    std::array<char, NAME_SIZE> szName{};                         // 0
    uint32_t ulRecallFlags = 0;                                   // 64
    uint32_t ulMemVersion = 0;                                    // 68
    std::array<uint8_t, 8> ucModuleOrder{};                       // 72
    std::array<uint8_t, 8> ucInputSourceMask{};                   // 80
    std::array<uint8_t, 8> ucInputMask{};                         // 88
    std::array<uint8_t, 8> ucModuleSourceMask{};                  // 96
    std::array<uint8_t, 8> ucModuleMask{};                        // 104
    uint32_t ulFailoverMask = 0;                                  // 112
    uint32_t ulDanteNameMask = 0;                                 // 116
    uint32_t ulRoutingMask = 0;                                   // 120
    std::array<uint8_t, SYSTEM_GROUP_SLOTS> ucSystemGroupInUse{}; // 124, bit 0 in use
    std::array<uint8_t, LINK_GROUP_SLOTS> ucLinkGroupInUse{};     // 144, bit 0 in use
    std::array<char, STORE_TEXT_SIZE> szStoreText{};              // 160
    uint32_t ulStoreFlags = 0;                                    // 416
};
