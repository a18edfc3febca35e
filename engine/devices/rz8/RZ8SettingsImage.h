#pragma once
// One RZ8 settings image (the running settings or a stored preset) and the set of 65 images a
// device keeps, with the working copies used while a module is edited.
//
// An image is about 100 KB (the channel records hold 800 filter bands and eight FIR coefficient
// arrays), so a device keeps the current image and builds a preset's image the first time it is
// used: most units use a few presets, and a system of 256 units must not touch a gigabyte of
// memory to be built or opened. A preset never used reads as the defaults its init gives it, so
// nothing a device or a file receives changes with it.
//
// The preset information records of the 65 images stay with the device (every preset list reads them all), so
// that listing presets builds no image.

#include "devices/common/PresetImages.h"
#include "devices/rz8/RZ8ChannelLimits.h"
#include "devices/rz8/RZ8ChannelSet.h"
#include "devices/rz8/RZ8Constants.h"
#include "devices/rz8/RZ8LinkGroupSlot.h"
#include "devices/rz8/RZ8OutputRouting.h"
#include "devices/rz8/RZ8SystemGroupSlot.h"
#include "foundation/ModelBlocks.h"
#include "model/ModuleInfo.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class CRZ8SettingsImage
{
public:
    // Every record at its constructor defaults (routing without sources), limits attached.
    CRZ8SettingsImage();
    // Copies every value; the copy's objects point at the copy's own limits.
    CRZ8SettingsImage(const CRZ8SettingsImage& other);
    CRZ8SettingsImage& operator=(const CRZ8SettingsImage& other);

    // An open of many units makes an image per unit at once: from huge-page pieces, not page by page.
    static void* operator new(size_t n) { return CModelBlocks::pvNew(n); }
    static void operator delete(void* p, size_t n) noexcept { CModelBlocks::vDelete(p, n); }

    // Points the output objects of the channel set at this image's 8 limit records.
    void vApplyChannelLimits();

    CRZ8ChannelSet m_cChannels;
    CRZ8OutputRouting m_cOutputRouting;
    CRZ8ChannelLimitsSet m_acLimits;
    std::array<CModuleInfo, RZ8_MODULE_SLOTS> m_acModules;
    // Names of the network input sources: per input two zero-terminated texts of 32 bytes.
    std::array<std::array<char, RZ8_NETWORK_INPUT_NAME_SIZE>, RZ8_NETWORK_INPUTS> m_aszDanteInputNames{};
    // The unit's side of the system groups and link groups of this image.
    std::array<CRZ8SystemGroupSlot, RZ8_SYSTEM_GROUP_SLOTS> m_acSystemGroups;
    std::array<CRZ8LinkGroupSlot, RZ8_LINK_GROUP_SLOTS> m_acLinkGroups;
};

class CRZ8SettingsImages
{
public:
    // Gives a newly built image its defaults; ulImage is 0 for the current settings, p + 1 for
    // preset p. Runs for the current image at construction and for a preset when it is first used.
    using InitFn = std::function<void(CRZ8SettingsImage&, uint32_t ulImage)>;

    explicit CRZ8SettingsImages(InitFn fnInit = {});
    CRZ8SettingsImages(const CRZ8SettingsImages&) = delete;
    CRZ8SettingsImages& operator=(const CRZ8SettingsImages&) = delete;

    CRZ8SettingsImage& cGetCurrent() { return *m_pcCurrent; }
    const CRZ8SettingsImage& cGetCurrent() const { return *m_pcCurrent; }
    // Image 0 the current settings, 1-64 preset 0-63 (built on first use); null for another number.
    CRZ8SettingsImage* pcGetImage(uint32_t ulImage);
    // Preset p (0-63) built on first use; null for another number.
    CRZ8SettingsImage* pcGetPreset(uint32_t ulPreset);
    // Preset p when it has been built, else null (it then holds its defaults).
    const CRZ8SettingsImage* pcFindPreset(uint32_t ulPreset) const;
    size_t nBuiltPresets() const { return m_cPresets.nBuilt(); }

    // Working copies of the output limits and FIR flag words while a module is edited.
    CRZ8ChannelLimitsSet m_cEditLimits;
    std::array<uint32_t, RZ8_NUM_OUTPUTS> m_aulEditFIRFlags{};

private:
    InitFn m_fnInit;
    std::unique_ptr<CRZ8SettingsImage> m_pcCurrent;
    CPresetImages<CRZ8SettingsImage, RZ8_PRESET_SLOTS> m_cPresets;
};
