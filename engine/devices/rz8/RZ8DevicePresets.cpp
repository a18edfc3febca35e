// Presets of an RZ8 device: storing the current settings into the selected preset with the store
// window's flags, deleting it, its store text, and the preset commands of the panel's presets view
// (store, recall, delete, rename, select, recall flags and exclusions, description); the recall
// options pages it edits are chosen by the panel's navigation.
//
// Storing copies the whole image whatever the flags: the flags only choose what a recall of the
// preset applies. A preset stored again with the flags it had keeps the user's recall choices; any
// other store starts them afresh, so that everything stored is recalled.
//
// Indexes come from controls and the unit: a preset outside 0-63 is never written.

#include "devices/rz8/RZ8Device.h"

#include "devices/common/AskingCommandLock.h"
#include "core/Core.h"
#include "devices/common/PanelMessages.h"
#include "devices/rz8/RZ8Panel.h"
#include "devices/rz8/RZ8UIServices.h"
#include "foundation/PlatformServices.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// Turns the panel's numbered preset commands into changes of the preset records and queues
// messages that tell the unit. bExecutePresetCommand is the entry: it picks the branch, asks
// before a used preset is overwritten or deleted, and hands on to the methods above it. Those
// share m_ulActivePreset, m_sPresetInfo, m_ucPresetInUse and the settings images. The selected
// index counts from 0, while the images, module lists, record messages and m_ucActivePresetFlags
// take the index plus one, so preset 5 is 6 there. A record must be complete before its message is
// built.
constexpr int32_t RZ8_METHOD_STORE_PRESET = 114;
constexpr int32_t RZ8_METHOD_DELETE_PRESET = 116;
constexpr int32_t RZ8_METHOD_RENAME_PRESET = 117;
constexpr int32_t RZ8_STORE_WAIT_MS = 500;
constexpr int32_t RZ8_DELETE_WAIT_MS = 100;
constexpr int32_t RZ8_RENAME_WAIT_MS = 30;
constexpr int32_t RZ8_STORED_RECORD_WAIT_MS = 1500;
constexpr int32_t RZ8_RECALL_REQUEST_WAIT_MS = 2000;
constexpr int32_t RZ8_PRESET_VIEW = 3;
constexpr int32_t RZ8_SELECT_PRESET_TAG = 64;
// Longest description in bytes, applied both to the generated store text and to the user's own
// notes.
constexpr uint32_t RZ8_STORE_TEXT_MAX = 255;
// Valid recall flags are bits 0 to 8. The check against this count also keeps the shift in
// vSetPresetRecallFlag within 32 bits.
constexpr uint32_t RZ8_RECALL_FLAG_COUNT = 9;
// Sits just above bits 0-4 of an input's mask, which exclude single sections, so excluding the
// processing leaves the section choices untouched.
constexpr uint8_t RZ8_INPUT_PROCESSING_EXCLUDED = 0x20;
// The module counterpart, above the four section bits 0-3.
constexpr uint8_t RZ8_MODULE_PROCESSING_EXCLUDED = 0x10;
// Kinds of the link membership question: a module slot, an input.
constexpr int32_t RZ8_LINK_ASK_MODULE = 1;
constexpr int32_t RZ8_LINK_ASK_INPUT = 4;

// The position in this list is the bit number in the store flags, so reordering or inserting an
// item changes the meaning of stored presets' texts. Flag bits 7 and 8 have no entry and add
// nothing to the text.
constexpr const char* s_apszRZ8StoreItems[] = {
    "Input processing sources",
    "Input processing sections",
    "Module sources",
    "Module sections",
    "Failovers",
    "Dante input sources",
    "Output routing",
};

constexpr char s_szRZ8OverwritePreset[] = "This will overwrite the currently stored preset. Continue?";
constexpr char s_szRZ8DeletePreset[] =
    "This will permanently delete the currently selected preset. Continue?";
constexpr char s_szRZ8ModulesDiffer[] =
    "Module Configuration is different to current settings. Preset will not be recalled.";

// Allocates the message with new. The callers here hand it straight to vAddCommsMessage and do not
// touch or free it afterwards.
CCommsMessage* pcRZ8PresetMessage(int32_t lMethod, const std::vector<uint8_t>& vecPayload, int32_t lWait)
{
    auto* p = new CCommsMessage();
    p->vSetMessage(-1, 0, lMethod, static_cast<uint32_t>(vecPayload.size()), vecPayload.data(), true);
    p->m_ulTimeout = lWait;
    return p;
}

// Appends the number as four bytes, lowest first, whatever the byte order of the host: 68 becomes
// 44 00 00 00 in hexadecimal.
void vPutPresetLE(std::vector<uint8_t>& v, uint32_t x)
{
    for (int i = 0; i < 4; ++i)
        v.push_back(uint8_t(x >> (8 * i)));
}

// The text as a zero-terminated field: at most nField - 1 characters, zeros after them.
template <size_t N> void vSetPresetText(std::array<char, N>& achField, const std::string& strText)
{
    achField.fill(0);
    // The cut counts bytes and could split a multi-byte character, so vSetPresetNotes shortens its
    // text with sCutUTF8 before coming here.
    std::memcpy(achField.data(), strText.data(), std::min(strText.size(), N - 1));
}

} // namespace

// ---- Records ------------------------------------------------------------------------------------------

uint32_t CRZ8Device::ulPackPresetName(const RZ8PresetInfo& cRecord, uint8_t* pchOut)
{
    // The output must have room for PACKED_SIZE bytes. The size is returned so that a caller can
    // step past the record.
    cRecord.vPack(pchOut);
    return RZ8PresetInfo::PACKED_SIZE;
}

uint32_t CRZ8Device::ulUnpackPresetName(RZ8PresetInfo& cRecord, const uint8_t* pchIn)
{
    // The input must hold PACKED_SIZE readable bytes; no length is passed in, so that check
    // belongs to the caller.
    cRecord.vUnpack(pchIn);
    return RZ8PresetInfo::PACKED_SIZE;
}

uint32_t CRZ8Device::ulCopyEventTime(uint8_t* pchTo, const uint8_t* pchFrom)
{
    // Copied as raw bytes with no conversion. The two buffers must each span RZ8_EVENT_RECORD_SIZE
    // bytes and must not overlap.
    std::memcpy(pchTo, pchFrom, RZ8_EVENT_RECORD_SIZE);
    return RZ8_EVENT_RECORD_SIZE;
}

// Builds the description from the preset's store flags, not its recall flags. Flags 0x05 have bits
// 0 and 2 set and give "Storing: Input processing sources + Module sources." An index out of range
// gives an empty string.
std::string CRZ8Device::strGetPresetStoreText(uint32_t ulPreset) const
{
    if (ulPreset >= RZ8_PRESET_SLOTS)
        return std::string();
    const uint32_t ulFlags = m_sPresetInfo[ulPreset].ulStoreFlags;
    std::string strText = "Storing: ";
    bool bFirst = true;
    for (uint32_t k = 0; k < std::size(s_apszRZ8StoreItems); ++k)
    {
        if (!((ulFlags >> k) & 1u))
            continue;
        if (!bFirst)
            strText += " + ";
        strText += s_apszRZ8StoreItems[k];
        bFirst = false;
    }
    return strText + ".";
}

// Translates a row of the presets view, which counts used modules, into a module slot. With
// modules in slots 0 and 2 and slot 1 nil, row 1 gives slot 2 and row 2 gives -1. Callers must
// test for -1 before indexing a mask.
int32_t CRZ8Device::nGetUsedModuleSlot(uint32_t ulPreset, int32_t lIndex)
{
    const auto* pcModules = pcGetModules(ulPreset + 1);
    if (ulPreset >= RZ8_PRESET_SLOTS || !pcModules || lIndex < 0)
        return -1;
    // The device's count is capped by the array size, so the loop stays within the module list
    // even if the count is larger.
    const uint32_t ulSlots = std::min(ulGetNumModuleChannels(), RZ8_MODULE_SLOTS);
    int32_t n = 0;
    for (uint32_t m = 0; m < ulSlots; ++m)
        if (!(*pcModules)[m].m_cGUID.bIsNil() && n++ == lIndex)
            return int32_t(m);
    return -1;
}

// ---- Store and delete -------------------------------------------------------------------------------

void CRZ8Device::vStorePresetWithFlags(uint32_t ulFlags)
{
    const uint32_t a = m_ulActivePreset;
    CRZ8SettingsImage* pcPreset = pcGetImage(a + 1);
    if (a >= RZ8_PRESET_SLOTS || !pcPreset)
        return;
    CRZ8SettingsImage& cCurrent = m_cImages.cGetCurrent();
    RZ8PresetInfo& P = m_sPresetInfo[a];
    RZ8PresetInfo& C = m_sCurrentPresetInfo;
    const uint32_t ulModules = std::min(ulGetNumModuleChannels(), RZ8_MODULE_SLOTS);

    // 114 carries the preset's own name: the record copied below brings the current one with it.
    const std::array<char, RZ8PresetInfo::NAME_SIZE> achName = P.szName;
    std::vector<uint8_t> vecStore;
    vPutPresetLE(vecStore, a);
    vPutPresetLE(vecStore, 68);
    vecStore.insert(vecStore.end(), achName.begin(), achName.end());
    vPutPresetLE(vecStore, ulFlags);

    pcPreset->m_cChannels = cCurrent.m_cChannels;
    pcPreset->m_acModules = cCurrent.m_acModules;

    // The old store flags must be compared before the record is replaced. For a preset stored with
    // 0x05 whose recall flags were cut to 0x01, storing 0x05 again keeps 0x01, while storing 0x07
    // sets the recall flags to 0x07 and clears the exclusions.
    if (m_ucPresetInUse[a] == 1 && ulFlags == P.ulStoreFlags)
    {
        // Stored again as it was: the user's recall choices stay.
        C.ulStoreFlags = ulFlags;
        C.ulRecallFlags = P.ulRecallFlags;
        C.ucInputSourceMask = P.ucInputSourceMask;
        C.ucInputMask = P.ucInputMask;
        std::copy_n(P.ucModuleSourceMask.begin(), ulModules, C.ucModuleSourceMask.begin());
        std::copy_n(P.ucModuleMask.begin(), ulModules, C.ucModuleMask.begin());
        C.ulFailoverMask = P.ulFailoverMask;
        C.ulDanteNameMask = P.ulDanteNameMask;
        C.ulRoutingMask = P.ulRoutingMask;
        // This replaces the whole record, so the recall choices were moved into the current record
        // first; otherwise the assignment would lose them.
        P = C;
    }
    else
    {
        m_ucPresetInUse[a] = 1;
        C.ulRecallFlags = ulFlags;
        C.ulStoreFlags = ulFlags;
        P = C;
        // A set bit excludes, so zero masks let the recall take every item its flags cover.
        P.ucInputSourceMask.fill(0);
        P.ucInputMask.fill(0);
        std::fill_n(P.ucModuleSourceMask.begin(), ulModules, uint8_t{0});
        std::fill_n(P.ucModuleMask.begin(), ulModules, uint8_t{0});
        P.ulFailoverMask = 0;
        P.ulDanteNameMask = 0;
        P.ulRoutingMask = 0;
    }
    // Both branches have just put the current settings' name into the preset, so its own name goes
    // back.
    P.szName = achName;

    vAddCommsMessage(pcRZ8PresetMessage(RZ8_METHOD_STORE_PRESET, vecStore, RZ8_STORE_WAIT_MS));
    // Marks the stored preset as the active one, counted from 1 because 0 stands for none.
    m_cDeviceInfo.m_ucActivePresetFlags = uint8_t(a + 1);
    pcPreset->m_cOutputRouting = cCurrent.m_cOutputRouting;
    // Reads the store flags back from the record, so it has to follow the branches above. It
    // replaces notes the user may have written, since both share one field.
    vSetPresetText(P.szStoreText, strGetPresetStoreText(a).substr(0, RZ8_STORE_TEXT_MAX));
    if (CCommsMessage* pcRecord = pcBuildPresetNameMessage(a + 1))
    {
        // Replaces the message's timeout with the longer wait used for a record that follows a
        // store.
        pcRecord->m_ulTimeout = RZ8_STORED_RECORD_WAIT_MS;
        vAddCommsMessage(pcRecord);
    }

    // The slots the current settings use travel; the others are emptied.
    for (uint32_t s = 0; s < RZ8_SYSTEM_GROUP_SLOTS; ++s)
        if (C.bIsSystemGroupInUse(s))
            pcPreset->m_acSystemGroups[s] = cCurrent.m_acSystemGroups[s];
        else
            pcPreset->m_acSystemGroups[s].vInit();
    for (uint32_t s = 0; s < RZ8_LINK_GROUP_SLOTS; ++s)
        if (C.bIsLinkGroupInUse(s))
            pcPreset->m_acLinkGroups[s] = cCurrent.m_acLinkGroups[s];
        else
            pcPreset->m_acLinkGroups[s].vInit();

    pcPreset->m_acLimits = cCurrent.m_acLimits;
    const uint32_t ulNames = std::min(ulGetNumDanteInputs(), RZ8_NETWORK_INPUTS);
    std::copy_n(cCurrent.m_aszDanteInputNames.begin(), ulNames, pcPreset->m_aszDanteInputNames.begin());
    // Runs after the limits and the other preset data have been copied.
    vApplyChannelLimits();

    if (m_pControlPanel)
        m_pControlPanel->vFillPresetCombos();
    vSendRedrawWithPanel();
}

// Frees the selected preset's slot without a question; the command branch has asked already. The
// image, the store flags and the exclusion masks stay behind, but with the in-use mark at 0 the
// next store takes the fresh branch and resets them.
void CRZ8Device::vDeletePreset()
{
    const uint32_t a = m_ulActivePreset;
    if (a >= RZ8_PRESET_SLOTS)
        return;
    std::vector<uint8_t> vecDelete;
    vPutPresetLE(vecDelete, a);
    vAddCommsMessage(pcRZ8PresetMessage(RZ8_METHOD_DELETE_PRESET, vecDelete, RZ8_DELETE_WAIT_MS));

    m_ucPresetInUse[a] = 0;
    RZ8PresetInfo& P = m_sPresetInfo[a];
    P.vSetName("Preset " + std::to_string(a + 1));
    P.ulRecallFlags = 0;
    P.szStoreText[0] = 0;
    // The low seven bits hold the active preset plus one, and the top bit is masked out of the
    // comparison. Deleting preset 5 clears the value when those bits are 6; a different active
    // preset stays marked.
    if ((m_cDeviceInfo.m_ucActivePresetFlags & 0x7Fu) == a + 1)
        m_cDeviceInfo.m_ucActivePresetFlags = 0;

    if (m_pControlPanel)
    {
        if (CCore* pcCore = pcGetCore())
        {
            std::vector<CXPRect> vecRects;
            pcCore->vUpdatePanelsForParameter(cGetParameter(ParamRef{m_ulDeviceId, -1, 0, 31, 0, 0}),
                                              vecRects, nullptr);
        }
        m_pControlPanel->vFillPresetCombos();
    }
    vSendRedrawWithPanel();
}

// Hands the base panel's address along with the redraw, or 0 when no panel exists.
void CRZ8Device::vSendRedrawWithPanel()
{
    vPostOrSendPanelMessage(m_pCore, UIMSG_REDRAW_PANEL_ALL,
                            m_pControlPanel ? reinterpret_cast<uintptr_t>(m_pControlPanel->pcGetBasePanel())
                                            : uint64_t{0});
}

void CRZ8Device::vQueuePresetRecord(uint32_t ulPreset)
{
    // Drops the request for a preset that is not in use, so the methods that change a record can
    // call this without checking first.
    if (bIsPresetUsed(ulPreset) && m_ucPresetInUse[ulPreset] == 1)
        vAddCommsMessage(pcBuildPresetNameMessage(ulPreset + 1));
}

uint32_t CRZ8Device::nRunPresetStoringDialog(uint32_t ulOldFlags)
{
    IRZ8UIServices* pcServices = pcGetRZ8UIServices();
    // A named local, so it lasts until the dialog has returned; an unnamed temporary would end
    // before the dialog opens.
    const CAskingCommandLock::CWindowOpen cOpen;
    // Without UI services the result is 0, which the store command takes as nothing to store.
    return pcServices ? pcServices->nRunPresetStoringDialog(*this, ulOldFlags) : 0;
}

// ---- Recall flags and exclusions ----------------------------------------------------------------------

void CRZ8Device::vSetPresetRecallFlag(uint32_t p, uint32_t k, bool b, bool bSend)
{
    if (p >= RZ8_PRESET_SLOTS || m_ucPresetInUse[p] != 1 || k >= RZ8_RECALL_FLAG_COUNT)
        return;
    uint32_t& F = m_sPresetInfo[p].ulRecallFlags;
    const uint32_t ulBefore = F;
    F = b ? (F | (1u << k)) : (F & ~(1u << k));
    const uint32_t ulModules = std::min(ulGetNumModuleChannels(), RZ8_MODULE_SLOTS);
    const int32_t lPreset = int32_t(p);
    // Links stay in a recall only while the kind of object they link is recalled and the preset
    // links such objects; groups live on module outputs and go with module processing.
    if (k == 1 && !b)
    {
        bool bKeep = false;
        // Input processing has just been switched off, so links survive if modules are still
        // recalled and at least one module is linked in this preset. The search ends at the first
        // one found.
        if ((ulBefore & RZ8_PRESET_LINKS) && (ulBefore & RZ8_PRESET_MODULE_PROCESSING))
            for (uint32_t m = 0; m < ulModules && !bKeep; ++m)
                bKeep = bIsObjectInLinkGroup(m, RZ8_LINK_ASK_MODULE, lPreset);
        if (!bKeep)
            F &= ~uint32_t(RZ8_PRESET_LINKS);
    }
    else if (k == 3 && !b)
    {
        // Groups go at once, with no search. Links then depend on the inputs: they stay if input
        // processing is recalled and an input is linked.
        F &= ~uint32_t(RZ8_PRESET_GROUPS);
        bool bKeep = false;
        if ((F & RZ8_PRESET_LINKS) && (F & RZ8_PRESET_INPUT_PROCESSING))
            for (uint32_t i = 0; i < RZ8_NUM_INPUTS && !bKeep; ++i)
                bKeep = bIsObjectInLinkGroup(i, RZ8_LINK_ASK_INPUT, lPreset);
        if (!bKeep)
            F &= ~uint32_t(RZ8_PRESET_LINKS);
    }
    vPostPanelMessage(UIMSG_REDRAW_PANEL_ALL);
    if (bSend)
        vQueuePresetRecord(p);
    else if (bIsPanelShownInView(RZ8_PRESET_VIEW))
        vPostPanelMessage(UIMSG_REDRAW_PANEL_ALL_2);
}

// Sets or clears one exclusion bit of the selected preset. The page shown decides which mask is
// meant, i is the row and k the column, so the same pair means different things on different
// pages. Without a panel there is no page and nothing changes.
void CRZ8Device::vSetPresetRecallExclusion(int32_t i, int32_t k, bool bRecalled, bool bSend)
{
    const uint32_t a = m_ulActivePreset;
    if (a >= RZ8_PRESET_SLOTS || m_ucPresetInUse[a] != 1 || !m_pControlPanel)
        return;
    RZ8PresetInfo& R = m_sPresetInfo[a];
    // The command says what is recalled while the masks say what is left out, hence the inversion.
    const uint8_t x = bRecalled ? 0 : 1;
    const auto setByte = [x](uint8_t& uc, uint32_t ulBit)
    { uc = x ? uint8_t(uc | ulBit) : uint8_t(uc & ~ulBit); };
    const auto setWord = [x, i](uint32_t& ul, int32_t lCount)
    {
        // The range check also guards the shift; a row outside the list leaves the word as it is.
        if (i >= 0 && i < lCount)
            ul = x ? (ul | (1u << i)) : (ul & ~(1u << i));
    };
    const bool bInput = i >= 0 && i < int32_t(RZ8_NUM_INPUTS);
    switch (m_pControlPanel->nGetPresetPage())
    {
    case 0:
        if (bInput && k >= 0 && k <= 3)
            setByte(R.ucInputSourceMask[size_t(i)], 1u << k);
        break;
    case 1:
        // Column 0 is the processing as a whole and columns 1-5 are its sections, shifted down by
        // one: column 3 sets 1 << 2, which is 0x04.
        if (bInput && k == 0)
            setByte(R.ucInputMask[size_t(i)], RZ8_INPUT_PROCESSING_EXCLUDED);
        else if (bInput && k >= 1 && k <= 5)
            setByte(R.ucInputMask[size_t(i)], 1u << (k - 1));
        break;
    case 2:
    {
        // The row counts used modules, but the mask is indexed by slot, so it is translated first.
        // A row with no module gives -1 and changes nothing.
        const int32_t m = nGetUsedModuleSlot(a, i);
        if (m >= 0 && k >= 0 && k <= 3)
            setByte(R.ucModuleSourceMask[size_t(m)], 1u << k);
        break;
    }
    case 3:
    {
        const int32_t m = nGetUsedModuleSlot(a, i);
        if (m >= 0 && k == 0)
            setByte(R.ucModuleMask[size_t(m)], RZ8_MODULE_PROCESSING_EXCLUDED);
        else if (m >= 0 && k >= 1 && k <= 4)
            setByte(R.ucModuleMask[size_t(m)], 1u << (k - 1));
        break;
    }
    case 4:
        setWord(R.ulFailoverMask, int32_t(RZ8_NUM_INPUTS));
        break;
    case 5:
        setWord(R.ulDanteNameMask, int32_t(RZ8_NETWORK_INPUTS));
        break;
    case 6:
        setWord(R.ulRoutingMask, int32_t(RZ8_ROUTING_ENTRIES));
        break;
    default:
        // Leaves before the record is queued, as pages outside 0-6 have no mask to change.
        return;
    }
    if (bSend)
        vQueuePresetRecord(a);
}

// ---- Rename and description ------------------------------------------------------------------------

void CRZ8Device::vRenamePreset(int32_t lPreset, const std::string& strName, bool bSend)
{
    if (lPreset < 0 || lPreset >= int32_t(RZ8_PRESET_SLOTS))
        return;
    // Cut on a whole character: one cut in two would reach the unit's list as a stray sign.
    m_sPresetInfo[size_t(lPreset)].vSetName(sCutUTF8(strName, RZ8PresetInfo::NAME_SIZE - 1));
    const uint32_t a = m_ulActivePreset;
    if (bSend && a < RZ8_PRESET_SLOTS)
    {
        // The unit is told the selected preset's name, which is the one the panel renames.
        std::vector<uint8_t> vecRename;
        // The payload is the index, the length of the name field and the field itself at full
        // size, terminating zeros included.
        vPutPresetLE(vecRename, a);
        vPutPresetLE(vecRename, RZ8PresetInfo::NAME_SIZE);
        const auto& achName = m_sPresetInfo[a].szName;
        vecRename.insert(vecRename.end(), achName.begin(), achName.end());
        vAddCommsMessage(pcRZ8PresetMessage(RZ8_METHOD_RENAME_PRESET, vecRename, RZ8_RENAME_WAIT_MS));
    }
    if (m_pControlPanel)
    {
        CCore* pcCore = pcGetCore();
        // The parameter is refreshed just when the selected preset is also the active one; the
        // combos list the names and are refilled either way.
        if (pcCore && (m_cDeviceInfo.m_ucActivePresetFlags & 0x7Fu) == a + 1)
        {
            std::vector<CXPRect> vecRects;
            pcCore->vUpdatePanelsForParameter(cGetParameter(ParamRef{m_ulDeviceId, -1, 0, 31, 0, 0}),
                                              vecRects, nullptr);
        }
        m_pControlPanel->vFillPresetCombos();
        if (!bSend && m_pControlPanel->nGetView() == RZ8_PRESET_VIEW)
            vPostPanelMessage(UIMSG_REDRAW_PANEL_ALL_2);
    }
    PostUIMessage(pcGetCore(), UIMSG_UPDATE_REMOTE_PANELS, 0, 0);
}

// Notes can be set on a preset that is not in use, but vQueuePresetRecord then sends nothing. The
// next store writes its generated text over them.
void CRZ8Device::vSetPresetNotes(const std::string& strText, bool bSend)
{
    const uint32_t a = m_ulActivePreset;
    if (a >= RZ8_PRESET_SLOTS)
        return;
    vSetPresetText(m_sPresetInfo[a].szStoreText, sCutUTF8(strText, RZ8_STORE_TEXT_MAX));
    if (bSend)
        vQueuePresetRecord(a);
}

// ---- Recall --------------------------------------------------------------------------------------------

bool CRZ8Device::bPresetModulesMatch(uint32_t a)
{
    const RZ8PresetInfo& R = m_sPresetInfo[a];
    const uint32_t F = R.ulRecallFlags;
    const auto* pcPreset = pcGetModules(a + 1);
    if (!(F & RZ8_PRESET_MODULES))
        return true;
    if (!pcPreset)
        return false;
    const uint32_t ulModules = std::min(ulGetNumModuleChannels(), RZ8_MODULE_SLOTS);
    if (R.bTakesModulesWhole(ulModules))
        return true; // every module is taken whole
    for (uint32_t m = 0; m < ulModules; ++m)
    {
        // A module is compared when its processing is recalled or at least one of its four sources
        // is. With sources recalled but processing not, mask 0x07 leaves bit 3 free and the module
        // is compared, while 0x0F excludes all four and it is skipped.
        const bool bChanged =
            ((F & RZ8_PRESET_MODULE_PROCESSING) && !(R.ucModuleMask[m] & RZ8_MODULE_PROCESSING_EXCLUDED)) ||
            ((F & RZ8_PRESET_MODULE_SOURCES) && (R.ucModuleSourceMask[m] & 0x0F) != 0x0F);
        if (!bChanged)
            continue;
        const CModuleInfo& p = (*pcPreset)[m];
        const CModuleInfo& c = m_cCurrentModules[m];
        if (p.m_ulNumWays != c.m_ulNumWays)
            return false;
        // The way count comes from the stored preset, so it is limited to the size of the output
        // array before it is used as a bound.
        const int32_t lWays = std::clamp<int32_t>(p.m_ulNumWays, 0, MODULE_WAY_COUNT);
        for (int32_t w = 0; w < lWays; ++w)
            if (p.m_ucWayOutputs[size_t(w)] != c.m_ucWayOutputs[size_t(w)])
                return false;
    }
    return true;
}

// Recalls in three steps: the layout check, the recall check, then the request to the unit and the
// local apply. Both checks come before the request, so a refusal leaves unit and local settings
// unchanged by the recall.
void CRZ8Device::vRecallSelectedPreset()
{
    const uint32_t a = m_ulActivePreset;
    CCore* pcCore = pcGetCore();
    if (a < RZ8_PRESET_SLOTS && m_ucPresetInUse[a] == 1)
    {
        if (!bPresetModulesMatch(a))
        {
            bShowMessageBox(CXPString(s_szRZ8ModulesDiffer), 0);
            return;
        }
        // The result goes both to the unit and to the local apply, so the two work from the same
        // value; -1 ends the recall.
        const int32_t r = ulCheckPresetRecall(a, true);
        if (r == -1)
            return;
        vAddCommsMessage(pcBuildDeviceRequest(RZ8_REPLY_RECALL_PRESET, {int32_t(a), r}, false,
                                              RZ8_RECALL_REQUEST_WAIT_MS));
        // The apply clears the undo history itself.
        vApplyRecalledPreset(a, r);
        if (m_pControlPanel)
            m_pControlPanel->vUpdateModuleToolTips();
        return;
    }
    // Not in use: nothing is recalled, but the history goes all the same.
    if (pcCore)
        pcCore->vClearUndoRedo();
    PostUIMessage(pcCore, UIMSG_REDRAW_TOOLBAR, 0, 0);
}

// ---- The command branch --------------------------------------------------------------------------------

bool CRZ8Device::bExecutePresetCommand(const CParamValue& cValue, CExecuteFlags cFlags)
{
    const ParamRef& r = cValue.m_cParamRef;
    const uint32_t a = m_ulActivePreset;
    const bool bSelectedUsed = a < RZ8_PRESET_SLOTS && m_ucPresetInUse[a] == 1;
    switch (r.ulMthd)
    {
    case 14:
    {
        if (a >= RZ8_PRESET_SLOTS)
            return true;
        // An unused preset has nothing to lose, so the question is skipped and the dialog opens
        // straight away.
        if (bSelectedUsed && !bShowMessageBox(CXPString(s_szRZ8OverwritePreset), 1))
            return true;
        // A deleted preset keeps its old store flags, so the dialog gets 0 unless the preset is in
        // use.
        const uint32_t ulOld = bSelectedUsed ? m_sPresetInfo[a].ulStoreFlags : 0;
        if (const uint32_t ulFlags = nRunPresetStoringDialog(ulOld); ulFlags != 0)
            vStorePresetWithFlags(ulFlags);
        PostUIMessage(pcGetCore(), UIMSG_UPDATE_REMOTE_PANELS, 0, 0);
        return true;
    }
    case 15:
        vRecallSelectedPreset();
        return true;
    case 16:
        if (bSelectedUsed && bShowMessageBox(CXPString(s_szRZ8DeletePreset), 1))
        {
            vDeletePreset();
            SendUIMessage(pcGetCore(), UIMSG_UPDATE_REMOTE_PANELS, 0, 0);
        }
        return true;
    case 17:
        if (m_pControlPanel && bSelectedUsed)
            m_pControlPanel->vBeginPresetRename();
        return true;
    case 18:
        // The index is passed on unchecked because vRenamePreset refuses negative and too large
        // values itself.
        vRenamePreset(r.ulExData1, cValue.strValue.sGetString(), cFlags.bSend);
        return true;
    case 19:
        // The panel's list sends 0-63; anything else would let store and delete write past the presets.
        if (r.ulExData1 == RZ8_SELECT_PRESET_TAG && cValue.ulValue < RZ8_PRESET_SLOTS)
            m_ulActivePreset = cValue.ulValue;
        // Redraws even when the selection was refused, with the former preset still selected.
        vSendPanelMessage(UIMSG_REDRAW_PANEL_ALL);
        return true;
    case 77:
        vSetPresetRecallExclusion(r.ulExData1, r.ulExData2, cValue.ulValue == 1, cFlags.bSend);
        return true;
    case 86:
        // Negative numbers are stopped before the casts; the upper limits are checked in
        // vSetPresetRecallFlag.
        if (r.ulExData1 >= 0 && r.ulExData2 >= 0)
            vSetPresetRecallFlag(uint32_t(r.ulExData1), uint32_t(r.ulExData2), cValue.ulValue == 1,
                                 cFlags.bSend);
        return true;
    case 87:
        vSetPresetNotes(cValue.strValue.sGetString(), cFlags.bSend);
        return true;
    default:
        return false;
    }
}
