/*
 * Keeps one current settings image and the preset images, and ties each image's channels to the
 * edit limits stored in that same image. Whatever builds, copies or initialises an image ends with
 * vApplyChannelLimits. Image numbers start with 0 for the current settings, and image n is preset
 * slot n - 1.
 */
#include "devices/rz8/RZ8SettingsImage.h"

CRZ8SettingsImage::CRZ8SettingsImage()
{
    vApplyChannelLimits();
}

CRZ8SettingsImage::CRZ8SettingsImage(const CRZ8SettingsImage& other)
    : m_cChannels(other.m_cChannels), m_cOutputRouting(other.m_cOutputRouting), m_acLimits(other.m_acLimits),
      m_acModules(other.m_acModules), m_aszDanteInputNames(other.m_aszDanteInputNames),
      m_acSystemGroups(other.m_acSystemGroups), m_acLinkGroups(other.m_acLinkGroups)
{
    // The copied channels must follow this image's own m_acLimits, not those of the image they
    // came from.
    vApplyChannelLimits();
}

CRZ8SettingsImage& CRZ8SettingsImage::operator=(const CRZ8SettingsImage& other)
{
    if (this == &other)
        return *this;
    m_cChannels = other.m_cChannels;
    m_cOutputRouting = other.m_cOutputRouting;
    m_acLimits = other.m_acLimits;
    m_acModules = other.m_acModules;
    m_aszDanteInputNames = other.m_aszDanteInputNames;
    m_acSystemGroups = other.m_acSystemGroups;
    m_acLinkGroups = other.m_acLinkGroups;
    vApplyChannelLimits();
    return *this;
}

void CRZ8SettingsImage::vApplyChannelLimits()
{
    m_cChannels.vAttachLimits(m_acLimits);
}

CRZ8SettingsImages::CRZ8SettingsImages(InitFn fnInit)
    : m_fnInit(std::move(fnInit)), m_pcCurrent(std::make_unique<CRZ8SettingsImage>()),
      m_cPresets(std::function<void(CRZ8SettingsImage&, size_t)>(
          [this](CRZ8SettingsImage& c, size_t n)
          {
              // Slot 2 is initialised as image 3, the number pcGetImage maps back to slot 2. The
              // callback holds this, so the object must stay where it is while m_cPresets can call
              // it.
              if (m_fnInit)
                  m_fnInit(c, static_cast<uint32_t>(n + 1));
              c.vApplyChannelLimits();
          }))
{
    if (m_fnInit)
        m_fnInit(*m_pcCurrent, 0);
    m_pcCurrent->vApplyChannelLimits();
}

CRZ8SettingsImage* CRZ8SettingsImages::pcGetImage(uint32_t ulImage)
{
    if (ulImage == 0)
        return m_pcCurrent.get();
    return pcGetPreset(ulImage - 1);
}

CRZ8SettingsImage* CRZ8SettingsImages::pcGetPreset(uint32_t ulPreset)
{
    return ulPreset < RZ8_PRESET_SLOTS ? &m_cPresets[ulPreset] : nullptr;
}

const CRZ8SettingsImage* CRZ8SettingsImages::pcFindPreset(uint32_t ulPreset) const
{
    return m_cPresets.pcFind(ulPreset);
}
