// Replacing an offline RZ8 device by a discovered unit of the same model: everything the offline
// device holds moves to the replacement through the core's RZ8 copy buffer, one settings image at a
// time (the current settings, then every preset in use), and every group and link member that named
// the old MAC names the replacement. Main thread.

#include "devices/rz8/RZ8Device.h"

#include "core/Core.h"
#include "devices/common/DeviceReplacement.h"
#include "core/SidePanelFactory.h"
#include "devices/rz8/RZ8Panel.h"
#include "foundation/ByteOrder.h"
#include "foundation/PlatformServices.h"
#include "foundation/SharedHelpers.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace
{

// A target for vPasteDeviceSettings that stands for no image but for the closing step. It is
// tested there before the range check on image numbers.
constexpr uint32_t RZ8_PASTE_FINISH = 65;
constexpr int32_t RZ8_DEVICE_VALUES_METHOD = 142;

// Slots of an image into another by the in-use flags of the preset information they belong to: a slot in
// use is taken, any other emptied.
template <typename Slot, size_t N, typename InUse>
void vTakeRZ8SlotsInUse(std::array<Slot, N>& acTo, const std::array<Slot, N>& acFrom, InUse fnInUse)
{
    // Unused slots are emptied and not skipped, so that nothing the destination held before
    // survives in a slot its record calls free.
    for (uint32_t s = 0; s < N; ++s)
    {
        if (fnInUse(s))
            acTo[s] = acFrom[s];
        else
            acTo[s].vInit();
    }
}

// Members with the old MAC take the new MAC and id; true when one did.
template <size_t N>
bool bRenameRZ8Members(std::array<CRZ8GroupMember, N>& asMembers, const uint8_t* ucOld, const uint8_t* ucNew,
                       int32_t lNewId)
{
    // A match alone is not enough: the member must also hold a MAC, so empty members stay as they
    // are. MAC and device id are changed together, since a new MAC with the old id would name two
    // different units.
    bool bChanged = false;
    for (CRZ8GroupMember& m : asMembers)
        if (std::memcmp(m.ucMAC.data(), ucOld, 6) == 0 && m.bHasMAC())
        {
            std::memcpy(m.ucMAC.data(), ucNew, 6);
            m.ulDeviceId = lNewId;
            bChanged = true;
        }
    return bChanged;
}

} // namespace

// Takes groups, links and network input names into the buffer, each only when its switch is set. A
// part left out stays as the new buffer was created, and the paste must look at the same store
// flags so as not to take it for real content.
void CRZ8Device::vFillBufferSlots(CRZ8CopyBuffer& cBuffer, const RZ8PresetInfo& cRecord,
                                  const CRZ8SettingsImage& cImage, bool bGroups, bool bLinks, bool bNames)
{
    if (bGroups)
        vTakeRZ8SlotsInUse(cBuffer.acSystemGroups, cImage.m_acSystemGroups,
                           [&](uint32_t s) { return cRecord.bIsSystemGroupInUse(s); });
    if (bLinks)
        vTakeRZ8SlotsInUse(cBuffer.acLinkGroups, cImage.m_acLinkGroups,
                           [&](uint32_t s) { return cRecord.bIsLinkGroupInUse(s); });
    if (bNames)
        cBuffer.aszNetworkInputNames = cImage.m_aszDanteInputNames;
}

// Runs on the offline device and writes into the replacement R. The order matters: data outside
// the images first, then image 0, then the presets, then the new name, then the renaming of
// members, and last the closing paste that sends the device values and synchronises. An id that is
// unknown, of another family or this device's own changes nothing.
void CRZ8Device::vReplaceByDevice(int32_t lDeviceId)
{
    CCore* pcCore = pcGetCore();
    auto* pcTarget = pcCore ? dynamic_cast<CRZ8Device*>(pcCore->pcGetDevice(lDeviceId)) : nullptr;
    if (!pcTarget || pcTarget == this)
        return;
    CRZ8Device& R = *pcTarget;

    {
        // Only R's mutex is taken here, and it is released before the images are moved. From then
        // on fnFill locks this device and the paste locks R, one after the other.
        std::lock_guard<std::recursive_mutex> cLock(R.m_cCommsMutex);
        R.m_cSecuritySettings = m_cSecuritySettings;
        R.m_cDeviceInfo.m_alDeviceValues88 = m_cDeviceInfo.m_alDeviceValues88;
        // The file counts as present when the unit stores one or when the model holds one. If
        // neither is so, the replacement's own file is deleted, so that it ends up without one as
        // well.
        if (bHasRemoteFile() || !m_cRemoteFile.bIsEmpty())
        {
            if (CRemoteFile* pcFile = R.pcGetRemoteFile())
            {
                *pcFile = m_cRemoteFile;
                // The copied file still names the old unit, so its MAC is exchanged inside the
                // copy; this device's own file stays unchanged.
                pcFile->bReplaceDeviceMAC(m_ucMAC, R.m_ucMAC);
            }
        }
        else
            R.vDeleteRemoteFile();
        R.m_szIONames = m_szIONames;
    }

    // The current settings, then each preset in use, one image at a time through the buffer.
    const uint32_t ulModules = std::min(ulGetNumModuleChannels(), RZ8_MODULE_SLOTS);
    // Loads one image of this device into a new copy buffer: 0 is the current settings, n the
    // preset in slot n - 1. It must run before each paste, because the paste takes whatever the
    // buffer holds and is told only where to put it.
    auto fnFill = [&](uint32_t ulImage)
    {
        pcCore->vClearCopyBuffers();
        auto pcBuffer = std::make_shared<CRZ8CopyBuffer>();
        {
            std::lock_guard<std::recursive_mutex> cLock(m_cCommsMutex);
            CRZ8SettingsImage& cImage = *pcGetImage(ulImage);
            const RZ8PresetInfo& cRecord = *pcGetPresetInfo(ulImage);
            vCopyPresetSlots(pcBuffer->cSettings, cImage.m_cChannels);
            pcBuffer->cNameRecord = cRecord;
            pcBuffer->cRouting.m_acEntries = cImage.m_cOutputRouting.m_acEntries;
            for (uint32_t m = 0; m < ulModules; ++m)
                pcBuffer->acModules[m] = cImage.m_acModules[m];
            pcBuffer->acLimits = cImage.m_acLimits;
            // A preset holds groups, links and input names only where its store flags say so. The
            // current settings have them all, so for image 0 every flag counts as set.
            const uint32_t ulFlags = ulImage == 0 ? ~0u : cRecord.ulStoreFlags;
            vFillBufferSlots(*pcBuffer, cRecord, cImage, (ulFlags & RZ8_PRESET_GROUPS) != 0,
                             (ulFlags & RZ8_PRESET_LINKS) != 0,
                             (ulFlags & RZ8_PRESET_DANTE_INPUT_SOURCES) != 0);
        }
        // The state is the mark vPasteDeviceSettings asks for when it fetches the buffer.
        pcCore->m_cRZ8Copy.pcRecord = std::move(pcBuffer);
        pcCore->m_cRZ8Copy.ulState = RZ8_COPY_DEVICE;
    };
    // Image 0 has to come first: pasting it marks all presets of the replacement as free, which
    // would undo any preset pasted before.
    fnFill(0);
    R.vPasteDeviceSettings(0);
    for (uint32_t n = 1; n <= RZ8_PRESET_SLOTS; ++n)
    {
        // The flags count from 0 and the images from 1, so image 3 is guarded by flag 2 and goes
        // to image 3 of the replacement, leaving gaps between presets as they were.
        if (m_ucPresetInUse[n - 1] != 1)
            continue;
        fnFill(n);
        R.vPasteDeviceSettings(n);
    }

    R.m_strName = strReplacementName(m_strName);
    R.vSendDeviceName();

    // The groups and links just pasted still name the old MAC, so the renaming waits for the last
    // preset. It comes before the closing paste, which synchronises the settings.
    R.bReplaceDeviceMAC(m_ucMAC, R.m_ucMAC);
    R.vPasteDeviceSettings(RZ8_PASTE_FINISH);
    vHandOverDeviceMAC(*pcCore, *this, R);

    if (R.m_pControlPanel)
        PostUIMessage(pcCore, UIMSG_REDRAW_PANEL_ALL_2,
                      reinterpret_cast<uintptr_t>(R.m_pControlPanel->pcGetBasePanel()), 0);
    pcCore->vClearUndoRedo();
    if (pcCore->m_pSystemView)
    {
        if (ISidePanelFactory* pcFactory = pcGetSidePanelFactory())
            pcFactory->vRemoveDeviceObjects(pcCore->m_pSystemView, this);
        if (m_pControlPanel)
            for (uint32_t o = 0; o < std::min(ulGetNumOutputs(), RZ8_NUM_OUTPUTS); ++o)
                m_pControlPanel->vClearOwnerFilterCurves(o);
    }
    R.vApplyModulePositions();
}

// Runs on the replacement. Target 0 writes the buffer into the current settings, 1 to
// RZ8_PRESET_SLOTS into a preset, and RZ8_PASTE_FINISH reads no buffer but sends the device
// values, starts the synchronisation and refreshes the panel. It is called last, once all images
// are in place.
void CRZ8Device::vPasteDeviceSettings(uint32_t ulTarget)
{
    CCore* pcCore = pcGetCore();
    IRZ8Panel* pcPanel = m_pControlPanel.get();
    const uint32_t ulModules = std::min(ulGetNumModuleChannels(), RZ8_MODULE_SLOTS);
    if (ulTarget == RZ8_PASTE_FINISH)
    {
        vApplyChannelLimits();
        // Four 32-bit values packed one after the other make 16 bytes; value 3 lies at bytes 12 to
        // 15.
        std::vector<uint8_t> vecValues(16);
        for (uint32_t i = 0; i < 4; ++i)
            vPut32(vecValues.data() + 4 * i, static_cast<uint32_t>(m_cDeviceInfo.m_alDeviceValues88[i]));
        auto* pcMessage = new CCommsMessage();
        pcMessage->vSetMessage(-1, 0, RZ8_DEVICE_VALUES_METHOD, static_cast<uint32_t>(vecValues.size()),
                               vecValues.data(), true);
        pcMessage->m_ulTimeout = 30;
        vAddCommsMessage(pcMessage);
        vSyncSettings(1);
        if (pcPanel)
        {
            vRefreshControlPanel();
            pcPanel->vUpdateInputSourceMeters();
            pcPanel->vUpdateChannelNames();
            pcPanel->vUpdateModuleNames();
            vRefillSourceCombosOfAllChannels();
            vRebuildPanelCurves();
            pcPanel->vFillPresetCombos();
        }
        return;
    }
    // Without a buffer filled for a device copy, or with a target beyond the last preset, nothing
    // is changed.
    const CRZ8CopyBuffer* pcBuffer = pcGetCopyBuffer(pcCore, RZ8_COPY_DEVICE);
    if (!pcBuffer || ulTarget > RZ8_PRESET_SLOTS)
        return;

    // Held to the end of the method, so replies handled on the comms thread under this mutex never
    // see a half-pasted image.
    std::lock_guard<std::recursive_mutex> cLock(m_cCommsMutex);
    if (ulTarget == 0)
    {
        // The presets of the replacement are given up here. Each one pasted later sets its own
        // mark again, and slots without a counterpart on the old device stay free.
        m_ucPresetInUse.fill(0);
        if (pcPanel)
            for (uint32_t c = 0; c < RZ8_NUM_CHANNELS; ++c)
                pcPanel->vClearEQCurves(c);
        // The record goes in before the slots, because the group and link slots below are taken or
        // emptied by the in-use flags of this very record.
        m_sCurrentPresetInfo = pcBuffer->cNameRecord;
        vCopyPresetSlots(m_cCurrentChannels, pcBuffer->cSettings);
        if (pcPanel)
            for (uint32_t i = 0; i < RZ8_NUM_INPUTS; ++i)
                pcPanel->vRebuildEQCurves(i);
        // The limits are set before the output curves are rebuilt, while the curves of the inputs
        // were already rebuilt right after the channels were copied.
        m_cCurrentLimits = pcBuffer->acLimits;
        if (pcPanel)
            for (uint32_t o = 0; o < std::min(ulGetNumOutputs(), RZ8_NUM_OUTPUTS); ++o)
            {
                pcPanel->vRebuildEQCurves(RZ8_NUM_INPUTS + o);
                pcPanel->vSelectPEQBand(RZ8_NUM_INPUTS + o, -1, FILTER_GROUP_CHANNEL);
            }
        // Both the current module and its entry in m_acModuleCopies are set, so the two agree
        // after the paste.
        for (uint32_t m = 0; m < ulModules; ++m)
        {
            m_cCurrentModules[m] = pcBuffer->acModules[m];
            m_acModuleCopies[m] = pcBuffer->acModules[m];
        }
        m_cCurrentOutputRouting.m_acEntries = pcBuffer->cRouting.m_acEntries;
        vTakeRZ8SlotsInUse(m_cCurrentSystemGroups, pcBuffer->acSystemGroups,
                           [&](uint32_t s) { return m_sCurrentPresetInfo.bIsSystemGroupInUse(s); });
        vTakeRZ8SlotsInUse(m_cCurrentLinkGroups, pcBuffer->acLinkGroups,
                           [&](uint32_t s) { return m_sCurrentPresetInfo.bIsLinkGroupInUse(s); });
        m_szCurrentDanteInputNames = pcBuffer->aszNetworkInputNames;
        return;
    }

    // Target 1 is preset slot 0. The record and the in-use mark are indexed by slot, but
    // pcGetImage takes the target number itself.
    const uint32_t p = ulTarget - 1;
    m_ucPresetInUse[p] = 1;
    RZ8PresetInfo& cRecord = m_sPresetInfo[p];
    // The record is replaced first because the store flags and in-use flags read below must be
    // those of the pasted preset, not of the one it overwrites.
    cRecord = pcBuffer->cNameRecord;
    CRZ8SettingsImage& cImage = *pcGetImage(ulTarget);
    vCopyPresetSlots(cImage.m_cChannels, pcBuffer->cSettings);
    cImage.m_acLimits = pcBuffer->acLimits;
    for (uint32_t m = 0; m < ulModules; ++m)
        cImage.m_acModules[m] = pcBuffer->acModules[m];
    cImage.m_cOutputRouting.m_acEntries = pcBuffer->cRouting.m_acEntries;
    // A part the preset does not store is left alone; the buffer was not filled for it either.
    if (cRecord.ulStoreFlags & RZ8_PRESET_GROUPS)
        vTakeRZ8SlotsInUse(cImage.m_acSystemGroups, pcBuffer->acSystemGroups,
                           [&](uint32_t s) { return cRecord.bIsSystemGroupInUse(s); });
    if (cRecord.ulStoreFlags & RZ8_PRESET_LINKS)
        vTakeRZ8SlotsInUse(cImage.m_acLinkGroups, pcBuffer->acLinkGroups,
                           [&](uint32_t s) { return cRecord.bIsLinkGroupInUse(s); });
    if (cRecord.ulStoreFlags & RZ8_PRESET_DANTE_INPUT_SOURCES)
        cImage.m_aszDanteInputNames = pcBuffer->aszNetworkInputNames;
}

// Exchanges a MAC in the group and link members of the current settings and of each preset in use,
// and queues a message for each changed slot whose message can be built. It returns true when at
// least one member changed, and a second call with the same MACs finds nothing left to do unless
// both are equal.
bool CRZ8Device::bReplaceDeviceMAC(const uint8_t* ucOldMAC, const uint8_t* ucNewMAC)
{
    // The all-zero MAC is that of every member whose unit never went online, whichever unit it is.
    if (!ucOldMAC || !ucNewMAC || bIsZeroMAC(ucOldMAC))
        return false;
    CCore* pcCore = pcGetCore();
    // A MAC no device carries leaves its members to be resolved by MAC later (id 0).
    const CDevice* pcNew = pcCore ? pcCore->pcGetDeviceFromMAC(ucNewMAC) : nullptr;
    const int32_t lNewId = pcNew ? pcNew->m_ulDeviceId : 0;
    bool bAnyChanged = false;

    // Taken once for all images, so the members and the messages built from them belong to the
    // same state.
    std::lock_guard<std::recursive_mutex> cLock(m_cCommsMutex);
    auto fnImage = [&](uint32_t ulImage, bool bGroups, bool bLinks)
    {
        const RZ8PresetInfo& cRecord = *pcGetPresetInfo(ulImage);
        CRZ8SettingsImage& cImage = *pcGetImage(ulImage);
        // The switch is part of the loop condition, so an image that does not store groups is
        // passed over without reading its slots.
        for (uint32_t s = 0; bGroups && s < RZ8_SYSTEM_GROUP_SLOTS; ++s)
        {
            CRZ8SystemGroupSlot& cSlot = cImage.m_acSystemGroups[s];
            // The in-use test comes first and ends the condition for a free slot, so members left
            // in such a slot are neither renamed nor sent.
            if (!cRecord.bIsSystemGroupInUse(s) ||
                !bRenameRZ8Members(cSlot.sMember, ucOldMAC, ucNewMAC, lNewId))
                continue;
            bAnyChanged = true;
            if (CCommsMessage* pcMessage = pcBuildSystemGroupMessage(s, ulImage, cSlot.ulMessageCounter))
            {
                pcMessage->m_bNoRepeatCheck = true;
                vAddCommsMessage(pcMessage);
            }
        }
        for (uint32_t s = 0; bLinks && s < RZ8_LINK_GROUP_SLOTS; ++s)
        {
            CRZ8LinkGroupSlot& cSlot = cImage.m_acLinkGroups[s];
            if (!cRecord.bIsLinkGroupInUse(s) ||
                !bRenameRZ8Members(cSlot.sMember, ucOldMAC, ucNewMAC, lNewId))
                continue;
            bAnyChanged = true;
            // The message is built after the renaming and so carries the new MAC. When none can be
            // built, the change remains in the model and still counts for the result.
            if (CCommsMessage* pcMessage = pcBuildLinkGroupMessage(s, ulImage, cSlot.ulMessageCounter))
                vAddCommsMessage(pcMessage);
        }
    };
    // The current settings have no store flags to obey, so both groups and links are searched.
    fnImage(0, true, true);
    for (uint32_t p = 0; p < RZ8_PRESET_SLOTS; ++p)
    {
        if (m_ucPresetInUse[p] != 1)
            continue;
        const uint32_t ulFlags = m_sPresetInfo[p].ulStoreFlags;
        // Slot p is image p + 1, and only the parts this preset stores are searched.
        fnImage(p + 1, (ulFlags & RZ8_PRESET_GROUPS) != 0, (ulFlags & RZ8_PRESET_LINKS) != 0);
    }
    return bAnyChanged;
}
