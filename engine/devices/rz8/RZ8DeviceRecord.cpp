// The RZ8 device's record in the system file: device information, security settings, I/O names and
// every settings image in use, so that a file can prepare an installation without the units.
//
// A load reads the whole record into scratch records first and takes them over only when all of
// it read well: a damaged or hostile record (an unknown version, a preset index outside 0-63 or
// given twice, more than 64 presets, a record cut short) fails the archive, so the core abandons
// the file, and the device keeps what it had.

#include "devices/rz8/RZ8Device.h"

#include "devices/rz8/RZ8Panel.h"
#include "devices/rz8/RZ8RecordArchive.h"
#include "foundation/XPArchive.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

namespace
{

constexpr int32_t RZ8_RECORD_VERSION = 2;
constexpr int32_t RZ8_DEVICE_INFO_VERSION = 3;

void vRZ8Refuse(CXPArchive& ar, const char* pszWhat, int32_t lValue)
{
    if (ar.bIsGood())
        std::printf("RZ8 device archive: %s %d refused\n", pszWhat, lValue);
    std::fflush(stdout);
    ar.vSetFailed();
}

// A module record; one of an unknown version (which the module's reader skips) fails the archive.
void vXferModule(CXPArchive& ar, CModuleInfo& c)
{
    if (!ar.bIsGood())
        return;
    const uint32_t ulStart = ar.ulGetPosition();
    c.vSerialize(ar);
    if (ar.bIsLoading() && ar.bIsGood() && ar.ulGetPosition() - ulStart <= 4)
        vRZ8Refuse(ar, "module record of version", 0);
}

template <size_t N> void vXferChars(CXPArchive& ar, std::array<char, N>& a)
{
    ar.bXferBytes(a.data(), N);
}

// ---- Group and link slots
//
// A slot is stored in version 2: the identifier and each member's MAC as records of their own
// (int32 1, then the bytes), each member with its device id. Version 1 was written in two layouts:
// the unit's (the identifier record, members of MAC record and key only, no reserved word, no
// counter) and this program's first one (the raw identifier, members of device id, raw MAC and key,
// the reserved word of a link and the counter). The word after the name tells them apart: the
// identifier record's version 1, or the first bytes of a raw random (version 4) or nil identifier.
constexpr int32_t RZ8_SLOT_VERSION = 2;
constexpr int32_t RZ8_SLOT_RECORD_VERSION = 1;

enum class ERZ8SlotLayout
{
    VERSION_2,
    VERSION_1,       // the unit's version 1
    VERSION_1_FIRST, // the first layout of this program, also marked version 1
};

// An identifier or MAC record: int32 1, then the bytes. A record of another version fails the
// archive, since what follows it would be read from the wrong place.
void vXferByteRecord(CXPArchive& ar, uint8_t* p, size_t n)
{
    if (ar.bIsStoring())
    {
        ar.vWriteInt32(RZ8_SLOT_RECORD_VERSION);
        ar.vWriteBytes(p, n);
        return;
    }
    int32_t lVersion = 0;
    if (!rz8archive::bReadVersion(ar, lVersion, RZ8_SLOT_RECORD_VERSION, RZ8_SLOT_RECORD_VERSION))
        return;
    ar.bReadBytes(p, n);
}

// The identifier after the name, and from it the layout of the rest of the slot.
ERZ8SlotLayout eXferSlotGuid(CXPArchive& ar, int32_t lVersion, CGUID& cGuid)
{
    if (ar.bIsStoring() || lVersion == RZ8_SLOT_VERSION)
    {
        vXferByteRecord(ar, cGuid.m_UUID.data(), cGuid.m_UUID.size());
        return ERZ8SlotLayout::VERSION_2;
    }
    int32_t lWord = 0;
    if (!ar.bReadInt32(lWord))
        return ERZ8SlotLayout::VERSION_1;
    if (lWord == RZ8_SLOT_RECORD_VERSION)
    {
        ar.bReadBytes(cGuid.m_UUID.data(), cGuid.m_UUID.size());
        return ERZ8SlotLayout::VERSION_1;
    }
    std::array<uint8_t, 16> aucRaw{};
    for (size_t i = 0; i < 4; ++i)
        aucRaw[i] = uint8_t(uint32_t(lWord) >> (8 * i));
    if (ar.bReadBytes(aucRaw.data() + 4, aucRaw.size() - 4))
        cGuid.m_UUID = aucRaw;
    return ERZ8SlotLayout::VERSION_1_FIRST;
}

template <size_t N>
void vXferSlotMembers(CXPArchive& ar, ERZ8SlotLayout eLayout, std::array<CRZ8GroupMember, N>& aMembers)
{
    for (CRZ8GroupMember& m : aMembers)
    {
        // The unit's version 1 names members by MAC alone: device ids stay as they are.
        if (eLayout != ERZ8SlotLayout::VERSION_1)
            ar.bXfer(m.ulDeviceId);
        if (eLayout == ERZ8SlotLayout::VERSION_1_FIRST)
            ar.bXferBytes(m.ucMAC.data(), m.ucMAC.size());
        else
            vXferByteRecord(ar, m.ucMAC.data(), m.ucMAC.size());
        ar.bXfer(m.ulMember);
    }
}

// The unit's version 1 holds no counter: its slots start from 1.
void vXferSlotCounter(CXPArchive& ar, ERZ8SlotLayout eLayout, uint32_t& ulCounter)
{
    if (eLayout != ERZ8SlotLayout::VERSION_1)
        ar.bXfer(ulCounter);
    else if (ar.bIsGood())
        ulCounter = 1;
}

} // namespace

// ---- Sub-records ----------------------------------------------------------------------------------------

void CRZ8Device::vSerializeDeviceInfo(CRZ8DeviceInfo& c, CXPArchive& ar)
{
    int32_t lVersion = RZ8_DEVICE_INFO_VERSION;
    if (ar.bIsLoading() && !rz8archive::bReadVersion(ar, lVersion, 1, RZ8_DEVICE_INFO_VERSION))
        return;
    if (ar.bIsStoring())
        ar.vWriteInt32(lVersion);
    vXferChars(ar, c.m_achName);
    // The MAC with the two bytes behind it, as two words.
    ar.bXferBytes(c.m_aucMAC.data(), 6);
    ar.bXferBytes(c.m_aucPad58.data(), 2);
    ar.bXfer(c.m_ulFirmwareVersion);
    ar.bXfer(c.m_ulSampleRate);
    ar.bXfer(c.m_ulFlags);
    ar.bXfer(c.m_ucStatus);
    ar.bXfer(c.m_ucActivePresetFlags);
    ar.bXfer(c.m_lDeviceValue80);
    ar.bXferBytes(c.m_aucDeviceValues84.data(), 3);
    for (int32_t& l : c.m_alDeviceValues88)
        ar.bXfer(l);
    if (lVersion < 2)
        return;
    ar.bXfer(c.m_ucDeviceValue104);
    if (lVersion < 3)
        return;
    ar.bXfer(c.m_ucAddressMode);
    ar.bXferBytes(c.m_aucIPAddress.data(), 4);
    ar.bXfer(c.m_ucPrefixLength);
}

void CRZ8Device::vSerializeSecuritySettings(CSecuritySettings& c, CXPArchive& ar)
{
    int32_t lVersion = 1;
    if (ar.bIsLoading() && !rz8archive::bReadVersion(ar, lVersion, 1, 1))
        return;
    if (ar.bIsStoring())
        ar.vWriteInt32(1);
    for (SecurityUserProfile& s : c.m_sUserProfile)
    {
        vXferChars(ar, s.chUsername);
        ar.bXfer(s.ulPIN);
        ar.bXfer(s.ulPermissionsDeviceCanView);
        ar.bXfer(s.ulPermissionsDeviceCanEdit);
        ar.bXfer(s.ulPermissionsSystemCanView);
        ar.bXfer(s.ulPermissionsSystemCanEdit);
    }
}

void CRZ8Device::vSerializePresetInfo(RZ8PresetInfo& c, CXPArchive& ar)
{
    int32_t lVersion = 1;
    if (ar.bIsLoading() && !rz8archive::bReadVersion(ar, lVersion, 1, 1))
        return;
    if (ar.bIsStoring())
        ar.vWriteInt32(1);
    vXferChars(ar, c.szName);
    ar.bXfer(c.ulRecallFlags);
    // The memory version is the unit's: a file's value is read and dropped.
    uint32_t ulMemVersion = c.ulMemVersion;
    ar.bXfer(ulMemVersion);
    for (auto* pa :
         {&c.ucModuleOrder, &c.ucInputSourceMask, &c.ucInputMask, &c.ucModuleSourceMask, &c.ucModuleMask})
        ar.bXferBytes(pa->data(), pa->size());
    ar.bXfer(c.ulFailoverMask);
    ar.bXfer(c.ulDanteNameMask);
    ar.bXfer(c.ulRoutingMask);
    ar.bXferBytes(c.ucSystemGroupInUse.data(), c.ucSystemGroupInUse.size());
    ar.bXferBytes(c.ucLinkGroupInUse.data(), c.ucLinkGroupInUse.size());
    vXferChars(ar, c.szStoreText);
    ar.bXfer(c.ulStoreFlags);
}

void CRZ8Device::vSerializeSystemGroup(CRZ8SystemGroupSlot& c, CXPArchive& ar)
{
    int32_t lVersion = RZ8_SLOT_VERSION;
    if (ar.bIsLoading() && !rz8archive::bReadVersion(ar, lVersion, 1, RZ8_SLOT_VERSION))
        return;
    if (ar.bIsStoring())
        ar.vWriteInt32(RZ8_SLOT_VERSION);
    vXferChars(ar, c.chName);
    const ERZ8SlotLayout eLayout = eXferSlotGuid(ar, lVersion, c.cGuid);
    ar.bXfer(c.lPosX);
    ar.bXfer(c.lPosY);
    rz8archive::bXferObject(ar, c.cGain);
    rz8archive::bXferObject(ar, c.cDelay);
    vXferSlotMembers(ar, eLayout, c.sMember);
    vXferSlotCounter(ar, eLayout, c.ulMessageCounter);
    c.cGain.vSetLayout(GAIN_LAYOUT_2);
}

void CRZ8Device::vSerializeLinkGroup(CRZ8LinkGroupSlot& c, CXPArchive& ar)
{
    int32_t lVersion = RZ8_SLOT_VERSION;
    if (ar.bIsLoading() && !rz8archive::bReadVersion(ar, lVersion, 1, RZ8_SLOT_VERSION))
        return;
    if (ar.bIsStoring())
        ar.vWriteInt32(RZ8_SLOT_VERSION);
    vXferChars(ar, c.chName);
    const ERZ8SlotLayout eLayout = eXferSlotGuid(ar, lVersion, c.cGuid);
    ar.bXfer(c.lPosX);
    ar.bXfer(c.lPosY);
    ar.bXfer(c.ulKind);
    if (eLayout != ERZ8SlotLayout::VERSION_1)
        ar.bXfer(c.ulReserved);
    vXferSlotMembers(ar, eLayout, c.sMember);
    vXferSlotCounter(ar, eLayout, c.ulMessageCounter);
}

// One image's channel set, limits, modules and routing.
void CRZ8Device::vSerializeImage(CRZ8SettingsImage& c, CXPArchive& ar)
{
    if (ar.bIsStoring())
        c.m_cChannels.vStore(ar);
    else if (ar.bIsGood())
    {
        // The record lists the used bands and the loaded coefficients only: nothing of what the
        // image held before may stay beside them.
        c.m_cChannels.vClearBandsAndCoefficients();
        if (!c.m_cChannels.bLoad(ar))
            ar.vSetFailed();
    }
    vSerializeChannelLimits(c.m_acLimits, ar);
    for (CModuleInfo& m : c.m_acModules)
        vXferModule(ar, m);
    if (ar.bIsStoring())
        c.m_cOutputRouting.vStore(ar);
    else if (ar.bIsGood() && !c.m_cOutputRouting.bLoad(ar))
        ar.vSetFailed();
}

// ---- The record
// --------------------------------------------------------------------------------------------

namespace
{
struct CRZ8LoadedPreset
{
    RZ8PresetInfo cRecord;
    std::unique_ptr<CRZ8SettingsImage> pcImage;
};
} // namespace

void CRZ8Device::vSerializeGroupSlots(CRZ8SettingsImage& c, const RZ8PresetInfo& cRecord, CXPArchive& ar)
{
    for (uint32_t s = 0; s < RZ8_SYSTEM_GROUP_SLOTS; ++s)
        if (cRecord.bIsSystemGroupInUse(s))
            vSerializeSystemGroup(c.m_acSystemGroups[s], ar);
    for (uint32_t s = 0; s < RZ8_LINK_GROUP_SLOTS; ++s)
        if (cRecord.bIsLinkGroupInUse(s))
            vSerializeLinkGroup(c.m_acLinkGroups[s], ar);
}

void CRZ8Device::vSerializeNetworkNames(CRZ8SettingsImage& c, CXPArchive& ar)
{
    for (auto& a : c.m_aszDanteInputNames)
        ar.bXferBytes(a.data(), a.size());
}

void CRZ8Device::vSerialize(CXPArchive& ar)
{
    CDevice::vSerialize(ar);
    if (ar.bIsStoring())
    {
        vStoreRecord(ar);
        return;
    }
    if (ar.bIsGood())
        vLoadRecord(ar);
    // The steps after a load run whatever was read.
    vAfterLoad();
}

void CRZ8Device::vStoreRecord(CXPArchive& ar)
{
    // The core refuses to save a system whose devices fail these checks and tells the user; here
    // they only say why on standard output, so that no box is raised from inside a save.
    std::string strText;
    if (!bValidateCurrentSettings(false, true, &strText) || !bValidatePresets(false, true, &strText))
        std::printf("%s", strText.c_str());

    ar.vWriteInt32(RZ8_RECORD_VERSION);
    vSerializeDeviceInfo(m_cDeviceInfo, ar);
    vSerializeSecuritySettings(m_cSecuritySettings, ar);
    vSerializePresetInfo(m_sCurrentPresetInfo, ar);
    CRZ8SettingsImage& cCurrent = m_cImages.cGetCurrent();
    vSerializeImage(cCurrent, ar);
    for (auto& a : m_szIONames)
        ar.vWriteBytes(a.data(), a.size());
    vSerializeGroupSlots(cCurrent, m_sCurrentPresetInfo, ar);
    vSerializeNetworkNames(cCurrent, ar);

    int32_t lCount = 0;
    for (uint8_t b : m_ucPresetInUse)
        lCount += b ? 1 : 0;
    ar.vWriteInt32(lCount);
    for (uint32_t p = 0; p < RZ8_PRESET_SLOTS; ++p)
    {
        if (!m_ucPresetInUse[p])
            continue;
        ar.vWriteInt32(static_cast<int32_t>(p));
        vSerializePresetInfo(m_sPresetInfo[p], ar);
        CRZ8SettingsImage& cImage = *m_cImages.pcGetPreset(p);
        vSerializeImage(cImage, ar);
        vSerializeGroupSlots(cImage, m_sPresetInfo[p], ar);
        vSerializeNetworkNames(cImage, ar);
    }
}

void CRZ8Device::vLoadRecord(CXPArchive& ar)
{
    int32_t lVersion = 0;
    if (!ar.bReadInt32(lVersion))
        return;
    if (lVersion != 1 && lVersion != 2)
    {
        // Nothing after a record of another version can be found: the whole load fails.
        vRZ8Refuse(ar, "record version", lVersion);
        return;
    }
    const bool bVersion2 = lVersion == 2;

    // Everything into scratch records first (on the heap: an image is about 100 KB).
    CRZ8DeviceInfo cInfo = m_cDeviceInfo;
    vSerializeDeviceInfo(cInfo, ar);
    CSecuritySettings cSecurity = m_cSecuritySettings;
    if (bVersion2)
        vSerializeSecuritySettings(cSecurity, ar);
    RZ8PresetInfo cCurrentRecord = m_sCurrentPresetInfo;
    vSerializePresetInfo(cCurrentRecord, ar);
    auto pcCurrent = std::make_unique<CRZ8SettingsImage>(m_cImages.cGetCurrent());
    vSerializeImage(*pcCurrent, ar);
    auto aszIONames = m_szIONames;
    for (auto& a : aszIONames)
        ar.bReadBytes(a.data(), a.size());
    vSerializeGroupSlots(*pcCurrent, cCurrentRecord, ar);
    if (bVersion2)
        vSerializeNetworkNames(*pcCurrent, ar);

    int32_t lCount = 0;
    if (!ar.bReadInt32(lCount))
        return;
    if (lCount < 0 || lCount > static_cast<int32_t>(RZ8_PRESET_SLOTS))
    {
        vRZ8Refuse(ar, "preset count", lCount);
        return;
    }
    std::map<uint32_t, CRZ8LoadedPreset> mapPresets;
    for (int32_t n = 0; n < lCount && ar.bIsGood(); ++n)
    {
        int32_t lIndex = 0;
        if (!ar.bReadInt32(lIndex))
            return;
        if (lIndex < 0 || lIndex >= static_cast<int32_t>(RZ8_PRESET_SLOTS) ||
            mapPresets.count(static_cast<uint32_t>(lIndex)) != 0)
        {
            vRZ8Refuse(ar, "preset index", lIndex);
            return;
        }
        const auto p = static_cast<uint32_t>(lIndex);
        CRZ8LoadedPreset& c = mapPresets[p];
        c.cRecord = m_sPresetInfo[p];
        vSerializePresetInfo(c.cRecord, ar);
        // A preset starts from what the device holds for it (its defaults when never used).
        c.pcImage = std::make_unique<CRZ8SettingsImage>(*m_cImages.pcGetPreset(p));
        vSerializeImage(*c.pcImage, ar);
        vSerializeGroupSlots(*c.pcImage, c.cRecord, ar);
        if (bVersion2)
            vSerializeNetworkNames(*c.pcImage, ar);
    }
    if (!ar.bIsGood())
        return;

    // All of it read: take it over.
    m_cDeviceInfo = cInfo;
    std::memcpy(m_ucMAC, m_cDeviceInfo.m_aucMAC.data(), 6);
    m_cSecuritySettings = cSecurity;
    m_sCurrentPresetInfo = cCurrentRecord;
    m_cImages.cGetCurrent() = *pcCurrent;
    m_szIONames = aszIONames;
    for (auto& [p, c] : mapPresets)
    {
        m_ucPresetInUse[p] = 1;
        m_sPresetInfo[p] = c.cRecord;
        *m_cImages.pcGetPreset(p) = *c.pcImage;
    }
    m_bLoadedFromFile = true;
}

void CRZ8Device::vAfterLoad()
{
    vApplyChannelLimits();
    // The file's settings replaced the whole image: a panel draws them (a device read from a system
    // file is a new one, which has none yet).
    vRefreshAfterSettingsLoad();
    IRZ8Panel* pcPanel = m_pControlPanel.get();
    if (!pcPanel)
        return;
    vRedrawPanel();
    pcPanel->vSetView(4);
}
