// Settings checks of an RZ8 device: every settings image that carries data against the ranges of
// its objects and the fixed bounds of limits, modules, failover selectors, groups and links. They
// run on settings from files (on load, and as a warning before a save); the unit's own read-back
// does not pass through them.

#include "devices/rz8/RZ8Device.h"

#include "devices/rz8/RZ8Panel.h"
#include "devices/rz8/RZ8SettingsChecks.h"
#include "foundation/PlatformServices.h"

#include <cstdio>
#include <string>

namespace
{

// An error code carries the zero-based channel in bits 26-31, so it has room for 64 channels, and
// what failed in the bits below. Input channel index 1 with a bad gain and a bad gain for source 2
// gives 0x04000000 + 0x02000000 + 0x00020000 + 4, printed as E06020004.
constexpr uint32_t RZ8_ERR_CHANNEL_SHIFT = 26;
constexpr uint32_t RZ8_ERR_GAIN = 1u << 25;
constexpr uint32_t RZ8_ERR_DELAY = 1u << 24;
constexpr uint32_t RZ8_ERR_COMPRESSOR = 1u << 23;
constexpr uint32_t RZ8_ERR_LIMITER = 1u << 22;
constexpr uint32_t RZ8_ERR_HIGH_PASS = 1u << 21;
constexpr uint32_t RZ8_ERR_LOW_PASS = 1u << 20;
constexpr uint32_t RZ8_ERR_DYNAMIC_EQ = 1u << 19;
// With this bit the low bits hold a band number, not a mask, which is why band failures get codes
// of their own.
constexpr uint32_t RZ8_ERR_BAND = 1u << 18;
constexpr uint32_t RZ8_ERR_SOURCE_GAIN = 1u << 17;
// First of the dynamic EQ band bits; they start at bit 4 because bits 0-3 mark the source gains in
// the same code.
constexpr uint32_t RZ8_ERR_DYNAMIC_EQ_BAND0 = 1u << 4;

// Holds both delay values to the RZ8 limit. Channels and system groups use this test, while
// modules go by the delay object's own bIsValid.
bool bRZ8DelayInRange(const CDelayObj& c)
{
    return c.m_ulDelay <= RZ8_MAX_DELAY && c.m_ulSecondDelay <= RZ8_MAX_DELAY;
}

void vAppendCode(std::string& str, uint32_t ulCode)
{
    // A code takes 11 bytes: the E, eight hex digits, a space and the terminator. The trailing
    // space separates codes that follow each other.
    char ach[16];
    std::snprintf(ach, sizeof ach, "E%08X ", ulCode);
    str += ach;
}

// The module as a fresh record after every text is emptied, way outputs none, identity, way count
// and numbers zero.
bool bIsEmptyRZ8Module(const CModuleInfo& c)
{
    for (const std::string& s : c.m_strWayNames)
        if (!s.empty())
            return false;
    // 255 marks a way with no output; 0 is a real value here and makes the module count as filled.
    for (uint8_t uc : c.m_ucWayOutputs)
        if (uc != 255)
            return false;
    // One field away from its empty value is enough to make the module filled, and
    // bValidateModules then asks its gain and delay. A field added to CModuleInfo needs a test
    // here too, or a module with just that field set passes as empty.
    return c.m_strLabel.empty() && c.m_strName.empty() && c.m_strPassword.empty() && c.m_strNotes.empty() &&
           c.m_ulNumWays == 0 && c.m_cGUID.bIsNil() && c.m_ulProperty106 == 0 && c.m_llProperty119 == 0 &&
           !c.m_bProperty107 && c.m_ulProperty108 == 0 && c.m_ulFlags == 0 && c.m_ulSpare == 0 &&
           c.m_cGain.m_lGain == 0 && c.m_cGain.m_ucFlags == 0 && c.m_cDelay.m_ulDelay == 0 &&
           c.m_cDelay.m_ulSecondDelay == 0;
}

// Callers pass index + 1, so messages count modules, groups and presets from 1 while the error
// codes count from 0.
std::string strNumber(uint32_t n)
{
    return std::to_string(n);
}

} // namespace

// Returns true when every channel passes, despite the prefix of its name. The string is emptied
// first, so earlier text in it is lost; a null pointer runs the same checks without writing codes.
bool CRZ8Device::ulAppendErrorCodes(const CRZ8ChannelSet& cSet, std::string* pstrCodes)
{
    if (pstrCodes)
        pstrCodes->clear();
    bool bPassed = true;
    // Channel numbers run through the inputs first and then the outputs, which is why the output
    // index is ch - RZ8_NUM_INPUTS.
    for (uint32_t ch = 0; ch < RZ8_NUM_CHANNELS; ++ch)
    {
        const uint32_t ulChannelBits = ch << RZ8_ERR_CHANNEL_SHIFT;
        uint32_t ulDetail = 0;
        const bool bInput = ch < RZ8_NUM_INPUTS;
        // Both branches set these two pointers, so the band and source gain loops below serve
        // inputs and outputs alike.
        const std::array<CFilterDynObj, RZ8_PEQ_BANDS>* pacBands = nullptr;
        const std::array<CGainObj, RZ8_SOURCES>* pacSourceGains = nullptr;
        if (bInput)
        {
            const CRZ8InputChannel& c = cSet.m_acInputs[ch];
            ulDetail |= c.m_cGain.bIsValid() ? 0 : RZ8_ERR_GAIN;
            ulDetail |= bRZ8DelayInRange(c.m_cDelay) ? 0 : RZ8_ERR_DELAY;
            ulDetail |= c.m_cCompressor.bIsValid() ? 0 : RZ8_ERR_COMPRESSOR;
            ulDetail |= c.m_cHighPass.bIsValid() ? 0 : RZ8_ERR_HIGH_PASS;
            // Each bad band sets the common bit and its own: band 2 gives 0x00080000 | 0x40.
            for (uint32_t d = 0; d < RZ8_DEQ_BANDS; ++d)
                if (!c.m_acDynEQ[d].bIsValid())
                    ulDetail |= RZ8_ERR_DYNAMIC_EQ | (RZ8_ERR_DYNAMIC_EQ_BAND0 << d);
            pacBands = &c.m_acBands;
            pacSourceGains = &c.m_acSourceGains;
        }
        else
        {
            const CRZ8OutputChannel& c = cSet.m_acOutputs[ch - RZ8_NUM_INPUTS];
            ulDetail |= c.m_cGain.bIsValid() ? 0 : RZ8_ERR_GAIN;
            ulDetail |= bRZ8DelayInRange(c.m_cDelay) ? 0 : RZ8_ERR_DELAY;
            ulDetail |= c.m_cLimiter.bIsValid() ? 0 : RZ8_ERR_LIMITER;
            ulDetail |= c.m_cHighPass.bIsValid() ? 0 : RZ8_ERR_HIGH_PASS;
            ulDetail |= c.m_cLowPass.bIsValid() ? 0 : RZ8_ERR_LOW_PASS;
            pacBands = &c.m_acBands;
            pacSourceGains = &c.m_acSourceGains;
        }
        // A free band is never reported, whatever its values.
        for (uint32_t b = 0; b < RZ8_PEQ_BANDS; ++b)
        {
            const CFilterDynObj& cBand = (*pacBands)[b];
            if (cBand.bIsFree() || cBand.bIsValid())
                continue;
            // One code per bad band, since numbers cannot share a code: bands 3 and 5 ORed
            // together would read as band 7. Band 5 of channel 1 gives E04040005.
            bPassed = false;
            if (pstrCodes)
                vAppendCode(*pstrCodes, ulChannelBits | RZ8_ERR_BAND | b);
        }
        for (uint32_t k = 0; k < RZ8_SOURCES; ++k)
            if (!(*pacSourceGains)[k].bIsValid())
                ulDetail |= RZ8_ERR_SOURCE_GAIN | (1u << k);
        // Everything but the bands is gathered into one code per channel, written after that
        // channel's band codes.
        if (ulDetail != 0)
        {
            bPassed = false;
            if (pstrCodes)
                vAppendCode(*pstrCodes, ulChannelBits | ulDetail);
        }
    }
    return bPassed;
}

// Checks a single module slot. An empty one passes before its gain and delay are looked at.
bool CRZ8Device::bValidateModules(const CModuleInfo& cModule)
{
    if (bIsEmptyRZ8Module(cModule))
        return true;
    return cModule.m_cDelay.bIsValid() && cModule.m_cGain.bIsValid();
}

// A system group must have an identity besides values in range. Callers ask this just for slots
// their record marks as in use, so an unused slot with a nil identity is no error.
bool CRZ8Device::bIsSystemGroupSlotValid(const CRZ8SystemGroupSlot& cSlot)
{
    return bRZ8DelayInRange(cSlot.cDelay) && cSlot.cGain.bIsValid() && !cSlot.cGuid.bIsNil();
}

bool CRZ8Device::bIsLinkGroupSlotValid(const CRZ8LinkGroupSlot& cSlot)
{
    return !cSlot.cGuid.bIsNil();
}

// One image's modules, failovers, limits, groups and links; the lines go to strText with the
// prefixes the callers give (the current settings' and the presets' differ).
void CRZ8Device::vCheckCurrentImage(const RZ8PresetInfo& cRecord, const CRZ8SettingsImage& cImage,
                                    std::string& strText, bool& bPassed)
{
    // bPassed is only ever lowered here, never raised, so callers start it at true and can collect
    // several checks in the same flag and text.
    for (uint32_t m = 0; m < RZ8_MODULE_SLOTS; ++m)
        if (!bValidateModules(cImage.m_acModules[m]))
        {
            bPassed = false;
            strText += "Error Validating GF73 Current Module Settings. Module: " + strNumber(m + 1) + "\n";
        }
    // The line names the input but not the source, so an input with two bad sources gives the same
    // line twice.
    for (uint32_t f = 0; f < RZ8_NUM_INPUTS; ++f)
        for (const CFailoverSourceSelectObj& c : cImage.m_cChannels.m_acFailovers[f].m_acSources)
            if (!c.bIsValid())
            {
                bPassed = false;
                strText +=
                    "Error Validating GF73 Current Failover Settings. Failover: " + strNumber(f + 1) + "\n";
            }
    // The limits are judged as one set, so a failure gives a single line without a channel number.
    if (!bIsChannelRangeValid(cImage.m_acLimits))
    {
        bPassed = false;
        strText += "Error Validating GF73 Current Limits. \n";
    }
    // Whether a slot is in use comes from the record, its contents from the image; the two passed
    // in must belong together.
    for (uint32_t g = 0; g < RZ8_SYSTEM_GROUP_SLOTS; ++g)
        if (cRecord.bIsSystemGroupInUse(g) && !bIsSystemGroupSlotValid(cImage.m_acSystemGroups[g]))
        {
            bPassed = false;
            strText += "Error Validating GF73 Current Group Settings. Group: " + strNumber(g + 1) + "\n";
        }
    for (uint32_t l = 0; l < RZ8_LINK_GROUP_SLOTS; ++l)
        if (cRecord.bIsLinkGroupInUse(l) && !bIsLinkGroupSlotValid(cImage.m_acLinkGroups[l]))
        {
            bPassed = false;
            strText += "Error Validating GF73 Current Link Settings. Link: " + strNumber(l + 1) + "\n";
        }
}

// Leaves out the channel objects. Both callers run ulAppendErrorCodes on m_cCurrentChannels
// beforehand.
void CRZ8Device::vCheckCurrentParts(std::string& strText, bool& bPassed)
{
    vCheckCurrentImage(m_sCurrentPresetInfo, m_cImages.cGetCurrent(), strText, bPassed);
}

bool CRZ8Device::bPresetHasCheckedParts(const RZ8PresetInfo& cRecord)
{
    // Looks at the low nine store flags less these two. A preset that stores just input sources
    // and output routing has nothing to check, and flags above bit 8 do not count.
    return (cRecord.ulStoreFlags & 0x1FFu & ~(RZ8_PRESET_DANTE_INPUT_SOURCES | RZ8_PRESET_OUTPUT_ROUTING)) !=
           0;
}

void CRZ8Device::vCheckPreset(uint32_t ulPreset, bool bWithCodes, std::string& strText, bool& bPassed)
{
    const RZ8PresetInfo& cRecord = m_sPresetInfo[ulPreset];
    if (!bPresetHasCheckedParts(cRecord))
        return; // nothing stored that these checks look at; the image need not be built
    vCheckPresetImage(ulPreset, cRecord, *m_cImages.pcGetPreset(ulPreset), bWithCodes, strText, bPassed);
}

// Checks the image by the flags of the record given, which may differ from the stored record:
// bValidateLibraryPresets passes a copy with more flags set.
void CRZ8Device::vCheckPresetImage(uint32_t ulPreset, const RZ8PresetInfo& cRecord,
                                   const CRZ8SettingsImage& cImage, bool bWithCodes, std::string& strText,
                                   bool& bPassed)
{
    const uint32_t ulFlags = cRecord.ulStoreFlags;
    // Asked again because a caller can come here without going through vCheckPreset.
    if (!bPresetHasCheckedParts(cRecord))
        return;
    const std::string strP = strNumber(ulPreset + 1);
    // Any of the four lowest store flags brings the check of the whole channel set, inputs and
    // outputs, not just the part that flag stands for.
    if (ulFlags & 0xFu)
    {
        std::string strCodes;
        if (!ulAppendErrorCodes(cImage.m_cChannels, bWithCodes ? &strCodes : nullptr))
        {
            bPassed = false;
            strText += "Error Validating GF73 Preset Settings. Preset: " + strP + "\n";
            if (bWithCodes)
                strText += "Error Code(s): " + strCodes + "\n";
        }
    }
    // The limits have no flag of their own and are checked along with the modules.
    if (ulFlags & RZ8_PRESET_MODULES)
    {
        for (uint32_t m = 0; m < RZ8_MODULE_SLOTS; ++m)
            if (!bValidateModules(cImage.m_acModules[m]))
            {
                bPassed = false;
                strText += "Error Validating GF73 Preset Module Settings. Preset: " + strP +
                           " Module: " + strNumber(m + 1) + "\n";
            }
        if (!bIsChannelRangeValid(cImage.m_acLimits))
        {
            bPassed = false;
            strText += "Error Validating GF73 Preset Limits. Preset: " + strP + "\n";
        }
    }
    if (ulFlags & RZ8_PRESET_FAILOVERS)
        for (uint32_t f = 0; f < RZ8_NUM_INPUTS; ++f)
            for (const CFailoverSourceSelectObj& c : cImage.m_cChannels.m_acFailovers[f].m_acSources)
                if (!c.bIsValid())
                {
                    bPassed = false;
                    strText += "Error Validating GF73 Preset Failover Settings. Preset:" + strP +
                               " Failover: " + strNumber(f + 1) + "\n";
                }
    // A group is checked when the preset stores groups and its record marks that slot as in use;
    // the links below follow the same rule.
    if (ulFlags & RZ8_PRESET_GROUPS)
        for (uint32_t g = 0; g < RZ8_SYSTEM_GROUP_SLOTS; ++g)
            if (cRecord.bIsSystemGroupInUse(g) && !bIsSystemGroupSlotValid(cImage.m_acSystemGroups[g]))
            {
                bPassed = false;
                strText += "Error Validating GF73 Preset Group Settings. Preset: " + strP +
                           " Group: " + strNumber(g + 1) + "\n";
            }
    if (ulFlags & RZ8_PRESET_LINKS)
        for (uint32_t l = 0; l < RZ8_LINK_GROUP_SLOTS; ++l)
            if (cRecord.bIsLinkGroupInUse(l) && !bIsLinkGroupSlotValid(cImage.m_acLinkGroups[l]))
            {
                bPassed = false;
                strText += "Error Validating GF73 Preset Link Settings. Preset: " + strP +
                           " Link: " + strNumber(l + 1) + "\n";
            }
}

// Adds its findings to strError after what is already there. Current settings are reported with
// codes, presets without, and a failure does not end the run, so one pass lists everything.
bool CRZ8Device::bValidateLoadedSettings(CXPString& strError)
{
    std::string strText;
    bool bPassed = true;
    std::string strCodes;
    if (!ulAppendErrorCodes(m_cCurrentChannels, &strCodes))
    {
        bPassed = false;
        strText += "Error Validating GF73 Device Current Settings. \n" + strCodes;
    }
    vCheckCurrentParts(strText, bPassed);
    // Only the value 1 marks a preset as in use; a slot with any other value is skipped.
    for (uint32_t p = 0; p < RZ8_PRESET_SLOTS; ++p)
        if (m_ucPresetInUse[p] == 1)
            vCheckPreset(p, false, strText, bPassed);
    if (!strText.empty())
        strError += CXPString(strText);
    // Settings a file brought in that fail here never join the system model (vSystemFileOpened).
    if (!bPassed)
        m_bLoadedFromFile = false;
    return bPassed;
}

// The text is handed over on success too, and with bFileWarning it then still holds the warning
// line. Callers must go by the return value, not by an empty text.
bool CRZ8Device::bValidateCurrentSettings(bool bShowMessage, bool bFileWarning, std::string* pstrText)
{
    std::string strText =
        bFileWarning ? "Invalid Settings: the file will not be able to be loaded back in.\n" : "";
    bool bPassed = true;
    std::string strCodes;
    if (!ulAppendErrorCodes(m_cCurrentChannels, &strCodes))
    {
        bPassed = false;
        strText += "Error Validating GF73 Device Current Settings. \nError Code(s): " + strCodes + "\n";
    }
    vCheckCurrentParts(strText, bPassed);
    if (!bPassed && bShowMessage)
        bShowMessageBox(CXPString(strText), 0);
    // Replaces the caller's text, unlike bValidateLoadedSettings, which appends.
    if (pstrText)
        *pstrText = strText;
    return bPassed;
}

// Works on a copy, so the device's own record keeps its store flags. Group and link flags are not
// added; those parts are checked as the preset stores them.
RZ8PresetInfo CRZ8Device::cAsLibraryPreset(const RZ8PresetInfo& cRecord)
{
    RZ8PresetInfo cWhole = cRecord;
    cWhole.ulStoreFlags |= RZ8_PRESET_INPUTS | RZ8_PRESET_MODULES | RZ8_PRESET_FAILOVERS;
    return cWhole;
}

bool CRZ8Device::bValidateLibraryPresets(bool bShowMessage, std::string* pstrText)
{
    // A system file checks a preset only by what it stores, so a preset can hold values past their
    // ranges in parts it does not store; the library carries it whole and its load refuses them.
    std::string strText = "Invalid Settings: the file will not be able to be loaded back in.\n";
    bool bPassed = true;
    // Goes past vCheckPreset, which would judge by the device's own record. A preset that stores
    // only links has just its links checked in bValidatePresets, but its channels, modules, limits
    // and failovers as well here.
    for (uint32_t p = 0; p < RZ8_PRESET_SLOTS; ++p)
        if (m_ucPresetInUse[p] == 1)
            vCheckPresetImage(p, cAsLibraryPreset(m_sPresetInfo[p]), *m_cImages.pcGetPreset(p), true, strText,
                              bPassed);
    if (!bPassed && bShowMessage)
        bShowMessageBox(CXPString(strText), 0);
    if (pstrText)
        *pstrText = strText;
    return bPassed;
}

// Checks the presets in use by what each one stores, with error codes. The current settings are
// left to bValidateCurrentSettings.
bool CRZ8Device::bValidatePresets(bool bShowMessage, bool bFileWarning, std::string* pstrText)
{
    std::string strText =
        bFileWarning ? "Invalid Settings: the file will not be able to be loaded back in.\n" : "";
    bool bPassed = true;
    for (uint32_t p = 0; p < RZ8_PRESET_SLOTS; ++p)
        if (m_ucPresetInUse[p] == 1)
            vCheckPreset(p, true, strText, bPassed);
    if (!bPassed && bShowMessage)
        bShowMessageBox(CXPString(strText), 0);
    if (pstrText)
        *pstrText = strText;
    return bPassed;
}
