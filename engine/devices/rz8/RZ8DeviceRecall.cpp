// Preset recall of an RZ8 device: the check against the installation's links and groups, the
// apply step that brings the mirror of the current settings into the recalled state by the
// preset's recall flags and exclusions, and the stages that move this device's side of links and
// system groups over to the preset's and bring the engine's link and group objects into line.
//
// Every index taken from a record (member keys, way outputs, band owners) is checked against the
// device's arrays before use: the records come from the unit or from a file.

#include "devices/rz8/RZ8Device.h"

#include "devices/common/AskingCommandLock.h"
#include "core/Core.h"
#include "core/CoreGroupLinks.h"
#include "core/DSPDevice.h"
#include "devices/rz8/RZ8Panel.h"
#include "devices/rz8/RZ8UIServices.h"
#include "foundation/PlatformServices.h"
#include "model/LinkGroup.h"
#include "model/SystemGroup.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace
{

// The value 0x10 has a different meaning in each mask: in ucInputMask it holds back an input's
// delay alone, in ucModuleMask it holds back the whole module. A set bit means the current setting
// is kept.
constexpr uint8_t RZ8_RECALL_INPUT_EXCLUDED = 0x20;
constexpr uint8_t RZ8_RECALL_INPUT_DELAY_EXCLUDED = 0x10;
constexpr uint8_t RZ8_RECALL_MODULE_EXCLUDED = 0x10;
constexpr int32_t RZ8_RECALL_WAIT_MS = 200;
// Compared as text with what parameter 120 of a module in another device returns; a match means
// the module slot there has no module type, and the recall check then refuses.
constexpr const char* RZ8_NIL_GUID_TEXT = "00000000-0000-0000-0000-000000000000";

// An all-zero address stands for "no address known" here, and callers then fall back to the device
// id. The pointer must lead to six readable bytes and is not tested for null.
bool bRecallMacIsZero(const uint8_t* p)
{
    return std::all_of(p, p + 6, [](uint8_t c) { return c == 0; });
}

// Two all-zero addresses compare equal, so a match names a device only where one side is known to
// be non-zero.
bool bRecallSameMac(const std::array<uint8_t, 6>& a, const uint8_t* b)
{
    return std::memcmp(a.data(), b, 6) == 0;
}

// A member of the record names the device: by MAC where one is given, else by id.
template <class Record>
bool bRecordNamesDevice(const Record& cRecord, int32_t lDeviceId, const uint8_t* ucMAC)
{
    // The choice between MAC and id is made once for the whole record. With a non-zero MAC the ids
    // are not looked at, so a member stored with a zero MAC but the right id does not count; with
    // a null or zero MAC the id alone decides.
    const bool bByMAC = ucMAC && !bRecallMacIsZero(ucMAC);
    for (const CRZ8GroupMember& m : cRecord.sMember)
        if (bByMAC ? bRecallSameMac(m.ucMAC, ucMAC) : m.ulDeviceId == lDeviceId)
            return true;
    return false;
}

// A member of the record is the device (its MAC when it has one, or its id) with the key.
template <class Record>
bool bRecordHoldsSelf(const Record& cRecord, uint32_t ulKey, int32_t lDeviceId, const uint8_t* ucMAC)
{
    // Unlike bRecordNamesDevice, the id is an alternative even when this device has a MAC, so a
    // member saved by id alone still counts. The key must match in either case; a negative stored
    // key becomes a huge unsigned number and equals no real slot.
    const bool bHasMAC = !bRecallMacIsZero(ucMAC);
    for (const CRZ8GroupMember& m : cRecord.sMember)
        if (uint32_t(m.ulMember) == ulKey &&
            ((bHasMAC && bRecallSameMac(m.ucMAC, ucMAC)) || m.ulDeviceId == lDeviceId))
            return true;
    return false;
}

// The two members name the same device with the same key: the preset's known by id alone (MAC all
// zero) with the same id, or both with the same MAC.
bool bRecallMembersCorrespond(const CRZ8GroupMember& p, const CRZ8GroupMember& c)
{
    // The test is not symmetric: whether the preset's member p has a MAC decides which comparison
    // is made. A p with a MAC does not correspond to a current member c without one, even when
    // their ids agree.
    if (p.ulMember != c.ulMember)
        return false;
    if (!p.bHasMAC())
        return p.ulDeviceId == c.ulDeviceId;
    return p.ucMAC == c.ucMAC;
}

// The index is signed and 64 bits wide so that unsigned loop counters and a negative key from a
// record both arrive unchanged. The signature matches bRecallModuleExcluded because the link
// stages take either one through a function pointer.
bool bRecallInputExcluded(const RZ8PresetInfo& R, int64_t llInput)
{
    // A key outside the record's bytes is never taken as recalled.
    return llInput < 0 || llInput >= int64_t(R.ucInputMask.size()) ||
           (R.ucInputMask[size_t(llInput)] & RZ8_RECALL_INPUT_EXCLUDED) != 0;
}

bool bRecallModuleExcluded(const RZ8PresetInfo& R, int64_t llSlot)
{
    // A slot outside the mask counts as excluded, so a member key of -1 reads no byte and is
    // treated as a module that is not recalled.
    return llSlot < 0 || llSlot >= int64_t(R.ucModuleMask.size()) ||
           (R.ucModuleMask[size_t(llSlot)] & RZ8_RECALL_MODULE_EXCLUDED) != 0;
}

// The module's way count and way outputs, bounded by the record's six ways.
uint32_t ulRecallWays(const CModuleInfo& c)
{
    // Only the count is bounded: a stored -1 gives 0 and the way loops do nothing, and a count
    // above MODULE_WAY_COUNT is cut to it. The output numbers inside the ways are not checked
    // here, so each loop tests them against RZ8_NUM_OUTPUTS itself.
    return uint32_t(std::clamp<int32_t>(c.m_ulNumWays, 0, int32_t(MODULE_WAY_COUNT)));
}

// Values only: the destination keeps its layout and limits (gains, delays), or is left without
// limits for the limit records to be pointed at again (bands, crossover filters, limiters).
void vRecallCopyGain(CGainObj& cTo, const CGainObj& cFrom)
{
    // Both values are read before the assignment, because afterwards the destination may hold
    // those of cFrom. They describe the place the gain sits in, not the setting being recalled.
    const int32_t lLayout = cTo.lGetLayout();
    const ParamLimits* pcLimits = cTo.pcGetLimits();
    cTo = cFrom;
    cTo.vSetLayout(lLayout);
    cTo.vSetLimits(pcLimits);
}

void vRecallCopyDelay(CDelayObj& cTo, const CDelayObj& cFrom)
{
    // A delay has no layout to keep, so the limits pointer is the one thing put back after the
    // assignment.
    const ParamLimits* pcLimits = cTo.pcGetLimits();
    cTo = cFrom;
    cTo.vSetLimits(pcLimits);
}

void vRecallCopyBand(CFilterDynObj& cTo, const CFilterDynObj& cFrom)
{
    // Clearing both pointers keeps the copy from reaching limit records that belong to the
    // preset's image. For output bands the caller copies the limit records separately and calls
    // vApplyChannelLimits once all outputs are done.
    cTo = cFrom;
    cTo.vSetLimits(nullptr);
    cTo.vSetBandLimits(nullptr);
}

void vRecallCopyFilter(CFilterObj& cTo, const CFilterObj& cFrom)
{
    cTo = cFrom;
    cTo.vSetLimits(nullptr);
}

void vRecallCopyDynEQ(CDEQObj& cTo, const CDEQObj& cFrom)
{
    // The threshold offset belongs to the destination and survives the copy. It has to be read
    // first, since the assignment on the next line replaces the whole object.
    const int32_t lOffset = cTo.lGetThresholdOffset();
    cTo = cFrom;
    cTo.m_lThresholdOffset = lOffset;
}

void vRecallResetBand(CFilterDynObj& cBand)
{
    // The band limits pointer is saved across vSetDefaults, which may drop it, so a band that
    // loses its group still answers to the limits of its output. The reset in step 8 differs: it
    // clears the limits as well.
    const FilterLimits* pcLimits = cBand.pcGetBandLimits();
    cBand.vSetDefaults();
    cBand.vSetBandLimits(pcLimits);
}

void vRecallExecute(CCore& cCore, const CParamValue& cValue, CExecuteFlags cFlags)
{
    cCore.ulExecuteCommand(cValue, nullptr, nullptr, cFlags);
}

// The engine's own changes of the sync stages: not sent, copied through links, shared with peers.
constexpr CExecuteFlags RZ8_RECALL_SYNC_FLAGS{.bSend = false, .bLinks = true, .bPeers = true};
// Deleting an emptied link or group: sent, through links, to peers.
constexpr CExecuteFlags RZ8_RECALL_DELETE_FLAGS{.bSend = true, .bLinks = true, .bPeers = true};

CParamValue cRecallValue(int32_t lDevice, int32_t lChannel, int32_t lObject, int32_t lMethod, int32_t lEx1,
                         int32_t lEx2)
{
    // This fills in the address part alone. The caller still has to set ulValueType and the value
    // field that goes with it before the command is executed.
    return CParamValue(ParamRef{lDevice, lChannel, lObject, lMethod, lEx1, lEx2});
}

// The current slot whose record has the identity (in use, bit 0), else the first slot whose in-use
// byte is 0; -1 when there is neither.
template <typename Slot, size_t N>
int32_t nRecallTargetSlot(const std::array<Slot, N>& aSlots, const std::array<uint8_t, N>& aucInUse,
                          const CGUID& cGuid)
{
    // The search for the identity runs to the end before a free slot is considered. With the
    // identity in slot 5 and slot 2 free, the result is 5; a single pass would give 2 and leave
    // the same link or group in two slots.
    for (size_t s = 0; s < N; ++s)
        if ((aucInUse[s] & 1u) != 0 && aSlots[s].cGuid == cGuid)
            return int32_t(s);
    // A slot counts as free only when its whole byte is 0. A byte with other bits set but bit 0
    // clear is neither a match above nor free here.
    for (size_t s = 0; s < N; ++s)
        if (aucInUse[s] == 0)
            return int32_t(s);
    return -1;
}

} // namespace

// ---- Record operations --------------------------------------------------------------------------

bool CRZ8Device::bIsRecallMemberSelf(const CRZ8GroupMember& cMember) const
{
    // While connected the MAC alone decides, because ids are not consulted in that case; when not
    // connected the id alone decides. A member that fails the applicable test is treated as
    // belonging to another device.
    if (m_bConnected)
        return bRecallSameMac(cMember.ucMAC, m_ucMAC);
    return cMember.ulDeviceId == m_ulDeviceId;
}

bool CRZ8Device::bIsKeyInLink(const CRZ8LinkGroupSlot& cRecord, int32_t lDeviceId, const uint8_t* ucMAC)
{
    // No key takes part in this test: the answer is true as soon as one member names the device,
    // whichever input or module it stands for. Use bIsSelfInLink when the key matters.
    return bRecordNamesDevice(cRecord, lDeviceId, ucMAC);
}

bool CRZ8Device::bIsKeyInGroup(const CRZ8SystemGroupSlot& cRecord, int32_t lDeviceId, const uint8_t* ucMAC)
{
    return bRecordNamesDevice(cRecord, lDeviceId, ucMAC);
}

bool CRZ8Device::bIsChannelInAnySystemGroup(uint32_t ulKey, uint32_t ulImage)
{
    // The in-use bytes are not consulted, so a true result says that some record of the image
    // names the module. vRecallTakeGroups uses it as a quick filter and then checks the state of
    // each slot itself.
    const auto* pcGroups = pcGetSystemGroups(ulImage);
    if (!pcGroups)
        return false;
    for (const CRZ8SystemGroupSlot& g : *pcGroups)
        if (bRecordHoldsSelf(g, ulKey, m_ulDeviceId, m_ucMAC))
            return true;
    return false;
}

bool CRZ8Device::bIsSelfInGroup(uint32_t ulKey, const CRZ8SystemGroupSlot* pcRecord) const
{
    // A null record gives false, so callers can pass the result of a lookup directly.
    return pcRecord && bRecordHoldsSelf(*pcRecord, ulKey, m_ulDeviceId, m_ucMAC);
}

bool CRZ8Device::bIsSelfInLink(uint32_t ulKey, const CRZ8LinkGroupSlot* pcRecord) const
{
    return pcRecord && bRecordHoldsSelf(*pcRecord, ulKey, m_ulDeviceId, m_ucMAC);
}

bool CRZ8Device::bIsLinkTableValid(const CRZ8LinkGroupSlot& cRecord)
{
    // The result says whether the record spans more than one device, which callers keep as bMulti.
    // Comparing with the first filled member is enough, since if two members differ at least one
    // differs from the first. Two members with id 3 and one MAC give false; a further member with
    // id 7 gives true. An empty record gives false.
    const CRZ8GroupMember* pcFirst = nullptr;
    for (const CRZ8GroupMember& m : cRecord.sMember)
    {
        if (m.bIsEmpty())
            continue;
        if (!pcFirst)
            pcFirst = &m;
        else if (m.ulDeviceId != pcFirst->ulDeviceId || m.ucMAC != pcFirst->ucMAC)
            return true;
    }
    return false;
}

bool CRZ8Device::bIsGroupTableValid(const CRZ8SystemGroupSlot& cRecord)
{
    // Here a member has to differ from the first one in both id and MAC, while the link version
    // accepts a difference in either. Members with ids 3 and 5 but one shared MAC therefore count
    // as a single device in a group and as several in a link.
    const CRZ8GroupMember* pcFirst = nullptr;
    for (const CRZ8GroupMember& m : cRecord.sMember)
    {
        if (m.bIsEmpty())
            continue;
        if (!pcFirst)
            pcFirst = &m;
        else if (m.ulDeviceId != pcFirst->ulDeviceId && m.ucMAC != pcFirst->ucMAC)
            return true;
    }
    return false;
}

int32_t CRZ8Device::nRunPresetRecallOptionsDialog(bool bShowLinks, const std::string& strLinks,
                                                  bool bShowGroups, const std::string& strGroups)
{
    // The cast of a null or unsuitable service object gives null, and the result is then -1, the
    // same value that the recall check uses for a refusal.
    auto* pcServices = dynamic_cast<IRZ8UIServices*>(pcGetDeviceUIServices(DEVICE_FAMILY_RZ8));
    if (!pcServices)
        return -1;
    // This must stay a named local: the object covers the time the dialog is open and ends when
    // the function returns with the dialog's result. A temporary would end before the dialog
    // starts.
    const CAskingCommandLock::CWindowOpen cOpen;
    return pcServices->nRunPresetRecallOptionsDialog(*this, bShowLinks, strLinks, bShowGroups, strGroups);
}

// ---- The recall check -----------------------------------------------------------------------------

bool CRZ8Device::bDescribeRecallLinkMember(const CRZ8LinkGroupSlot& P, const CRZ8GroupMember& m,
                                           bool bExisting, const std::string& strExpected,
                                           std::string& strText)
{
    // Text is appended to strText piece by piece while the member is checked. On false the message
    // box has already been shown and the text may be half built, so the caller gives up with -1
    // and does not use it.
    CCore* pcCore = pcGetCore();
    CDevice* pcOther = pcCore ? pcCore->pcGetDeviceFromMAC(m.ucMAC.data()) : nullptr;
    if (!pcOther)
    {
        // A device that the engine cannot find does not stop the recall: it is named as offline,
        // and its module type and links are left unchecked.
        strText += "Device Offline, ";
        return true;
    }
    strText += pcOther->m_strName.sGetString();
    // The record's kind 2 is translated to the engine's constant for modules and every other value
    // to the one for inputs, because iFindLinkGroup does not take the record's own numbers.
    const uint32_t ulKind = P.ulKind == 2 ? LINK_KIND_MODULES : LINK_KIND_INPUTS;
    const int32_t lIndex = iFindLinkGroup(*pcCore, ulKind, pcOther->m_ulDeviceId, m.ulMember, m.ucMAC.data());
    const CLinkGroup* pcIn = nullptr;
    {
        // The index was obtained before this lock was taken, and the list may have become shorter
        // since, so it is compared with the size again while the lock is held.
        std::lock_guard<std::recursive_mutex> cLists(pcCore->m_cGroupListMutex);
        if (lIndex >= 0 && size_t(lIndex) < pcCore->m_vecLinkGroups.size())
            pcIn = pcCore->m_vecLinkGroups[size_t(lIndex)];
    }
    // For a link that exists here already, the other device's member may sit in that same link but
    // in no other. For a new link, membership in whatever link is a conflict, because the member
    // would have to leave it.
    if (pcIn && (!bExisting || pcIn->cGetGuid() != P.cGuid))
    {
        const char* pszWhy =
            bExisting
                ? (P.ulKind == 2
                       ? "Trying to recall link data with a module from another device already in a "
                         "different link."
                       : "Trying to recall an input channel in another device that is already in a "
                         "different link.")
                : (P.ulKind == 2 ? "Trying to recall a module in another device that is already in a link."
                                 : "Trying to recall a channel in another device that is already in a link.");
        bShowMessageBox(CXPString(pszWhy), 0);
        return false;
    }
    if (P.ulKind == 2)
    {
        // The other module's type is read as GUID text, in the form strExpected has, so the two
        // can be compared as strings.
        const std::string strOther =
            pcCore->cGetParameter(ParamRef{pcOther->m_ulDeviceId, -2, 100, 120, m.ulMember, 0})
                .strValue.sGetString();
        // An empty strExpected means that none of this device's recalled modules is in the link,
        // and there is no type to compare with. The nil text is refused even when both sides have
        // it, since two unused modules cannot be linked.
        if (strExpected.empty() || strOther != strExpected || strOther == RZ8_NIL_GUID_TEXT)
        {
            bShowMessageBox(
                CXPString("Unable To Recall as a Linked Module in another device is of a different type."),
                0);
            return false;
        }
        // A module without a label adds nothing. Inputs are shown counted from 1, so key 0 reads
        // "Input 1"; the key is widened to 64 bits before the addition so that the largest key
        // cannot overflow.
        const std::string strLabel =
            pcCore->cGetParameter(ParamRef{pcOther->m_ulDeviceId, -2, 100, 102, m.ulMember, 0})
                .strValue.sGetString();
        if (!strLabel.empty())
            strText += " Module " + strLabel;
    }
    else
        strText += " Input " + std::to_string(int64_t(m.ulMember) + 1);
    strText += ", ";
    return true;
}

bool CRZ8Device::bDescribeRecallGroupMember(const CRZ8GroupMember& m, std::string& strText)
{
    // This follows the same contract as bDescribeRecallLinkMember: the text grows as it goes, and
    // false means a message was shown and the check must end. Module types are not compared and
    // membership in other groups is not looked for; the module only has to be in use.
    CCore* pcCore = pcGetCore();
    CDevice* pcOther = pcCore ? pcCore->pcGetDeviceFromMAC(m.ucMAC.data()) : nullptr;
    if (!pcOther)
    {
        strText += "Device Offline, ";
        return true;
    }
    strText += pcOther->m_strName.sGetString();
    const std::string strModule =
        pcCore->cGetParameter(ParamRef{pcOther->m_ulDeviceId, -2, 100, 120, m.ulMember, 0})
            .strValue.sGetString();
    if (strModule == RZ8_NIL_GUID_TEXT)
    {
        bShowMessageBox(
            CXPString("Unable To Recall as a Group has a reference to an unused Module in another device."),
            0);
        return false;
    }
    const std::string strLabel =
        pcCore->cGetParameter(ParamRef{pcOther->m_ulDeviceId, -2, 100, 102, m.ulMember, 0})
            .strValue.sGetString();
    if (!strLabel.empty())
        strText += " Module " + strLabel;
    strText += ", ";
    return true;
}

// The result is -1 for a refusal, 0 when nothing needs the user's choice, or otherwise what the
// options dialog returned. With bInteractive false no box or dialog appears and no texts are
// collected, so the recall itself can call it from the comms side. The mirror is read and not
// changed.
int32_t CRZ8Device::ulCheckPresetRecall(uint32_t ulPreset, bool bInteractive)
{
    if (ulPreset >= RZ8_PRESET_SLOTS)
        return -1;
    const RZ8PresetInfo& R = m_sPresetInfo[ulPreset];
    // Image numbers lie one above preset numbers: preset 0 is image 1. The number 0 is left for
    // the current settings, as in the group lookup of vRecallTakeGroups.
    const CRZ8SettingsImage* pcPreset = pcGetImage(ulPreset + 1);
    if (!pcPreset)
        return -1;
    const uint32_t F = R.ulRecallFlags;
    // The reported counts are capped by the array sizes, so the loops below can index masks and
    // records without a further test.
    const uint32_t ulInputs = std::min(ulGetNumInputs(), RZ8_NUM_INPUTS);
    const uint32_t ulModules = std::min(ulGetNumModuleChannels(), RZ8_MODULE_SLOTS);
    const auto fail = [bInteractive](const char* pszMessage)
    {
        if (bInteractive && pszMessage)
            bShowMessageBox(CXPString(pszMessage), 0);
        return -1;
    };

    std::string strLinks;
    std::string strGroups;
    bool bShowLinks = false;
    bool bShowGroups = false;

    if (F & RZ8_PRESET_LINKS)
        for (uint32_t pl = 0; pl < RZ8_LINK_GROUP_SLOTS; ++pl)
        {
            if (!R.bIsLinkGroupInUse(pl))
                continue;
            const CRZ8LinkGroupSlot& P = pcPreset->m_acLinkGroups[pl];
            // The link matters only when the processing of its kind is recalled as well. This is
            // used for links that do not exist here yet.
            const bool bRelevant = (P.ulKind == 2 && (F & RZ8_PRESET_MODULE_PROCESSING)) ||
                                   (P.ulKind == 1 && (F & RZ8_PRESET_INPUT_PROCESSING));
            bool bOwn = false;
            std::string strExpected;
            if (P.ulKind == 1)
            {
                // One input that is both recalled and a member is enough to make the link concern
                // this device, so the loop stops at the first.
                for (uint32_t i = 0; i < ulInputs && !bOwn; ++i)
                    bOwn = !bRecallInputExcluded(R, i) && bIsSelfInLink(i, &P);
            }
            else if (P.ulKind == 2)
                for (uint32_t m = 0; m < ulModules; ++m)
                    if (!bRecallModuleExcluded(R, m) && bIsSelfInLink(m, &P))
                    {
                        bOwn = true;
                        // The type of the first recalled module found in the link becomes the type
                        // that the current module here and the modules in other devices are
                        // compared with.
                        strExpected = strGuidToString(pcPreset->m_acModules[m].m_cGUID);
                        break;
                    }

            // The current link with the same identity, or -1 when the preset would bring a new
            // one. A nil identity is not searched for, because it would match other records
            // without an identity and not a particular link.
            int32_t lCurrent = -1;
            if (!P.cGuid.bIsNil())
                for (uint32_t cl = 0; cl < RZ8_LINK_GROUP_SLOTS && lCurrent < 0; ++cl)
                    if (m_sCurrentPresetInfo.bIsLinkGroupInUse(cl) &&
                        m_cCurrentLinkGroups[cl].cGuid == P.cGuid)
                        lCurrent = int32_t(cl);
            const bool bMulti = bIsLinkTableValid(P);

            if (lCurrent >= 0 && bOwn)
            {
                const CRZ8LinkGroupSlot& C = m_cCurrentLinkGroups[size_t(lCurrent)];
                // Members are compared position by position. The same two inputs stored in the
                // opposite order therefore count as incompatible and the recall is refused,
                // interactive or not.
                bool bSame = P.ulKind == C.ulKind && P.ulReserved == C.ulReserved;
                for (uint32_t k = 0; k < CRZ8LinkGroupSlot::MEMBERS && bSame; ++k)
                    bSame = bRecallMembersCorrespond(P.sMember[k], C.sMember[k]);
                if (!bSame)
                    return fail(
                        "Link(s) in the Preset are incompatible with current settings.\nPreset will not be "
                        "recalled.");
                if (P.ulKind == 2 && (F & RZ8_PRESET_MODULE_PROCESSING) && !strExpected.empty())
                {
                    // The module is looked up through the current record, not the preset's. The
                    // loop has no early end, so with several members of this device the last one
                    // gives the key.
                    int32_t lKey = -1;
                    for (const CRZ8GroupMember& m : C.sMember)
                        if (!m.bIsEmpty() && ((m.bHasMAC() && bRecallSameMac(m.ucMAC, m_ucMAC)) ||
                                              (!m.bHasMAC() && m.ulDeviceId == m_ulDeviceId)))
                            lKey = m.ulMember;
                    // The key comes from a record and is tested before it indexes the module
                    // array. If no own member was found it is still -1, which counts as a mismatch
                    // and refuses the recall.
                    const bool bMatches =
                        lKey >= 0 && lKey < int32_t(RZ8_MODULE_SLOTS) &&
                        strGuidToString(m_cCurrentModules[size_t(lKey)].m_cGUID) == strExpected;
                    if (!bMatches)
                        return fail("Modules in the Preset Link are of a different type to current "
                                    "settings.\nPreset can't be recalled.");
                }
                if (bMulti && bInteractive)
                {
                    strLinks += "Preset Link: " + P.strGetName() + " will try to implement settings on: ";
                    for (const CRZ8GroupMember& m : P.sMember)
                        if (!m.bIsEmpty() && !bRecallSameMac(m.ucMAC, m_ucMAC) &&
                            !bDescribeRecallLinkMember(P, m, true, strExpected, strLinks))
                            return -1;
                    strLinks += "\n";
                    bShowLinks = true;
                }
            }
            else if (lCurrent < 0 && bRelevant && bMulti && bInteractive)
            {
                bool bKindInUse = false;
                for (uint32_t cl = 0; cl < RZ8_LINK_GROUP_SLOTS; ++cl)
                    bKindInUse = bKindInUse || (m_sCurrentPresetInfo.bIsLinkGroupInUse(cl) &&
                                                m_cCurrentLinkGroups[cl].ulKind == P.ulKind);
                if (bKindInUse)
                {
                    bShowLinks = false;
                    continue;
                }
                strLinks += "Preset Link: " + P.strGetName() + " will try to implement settings on: ";
                for (const CRZ8GroupMember& m : P.sMember)
                    if (!m.bIsEmpty() && !bRecallSameMac(m.ucMAC, m_ucMAC) &&
                        !bDescribeRecallLinkMember(P, m, false, strExpected, strLinks))
                        return -1;
                strLinks += "\n";
                bShowLinks = true;
            }
        }

    // An estimate of the group slots needed afterwards: the groups in use now, less those that
    // give up their slot, plus the preset's groups that are taken. With 18 in use, 2 given up and
    // 3 taken the count is 19. Without the groups flag it is simply the number in use.
    int32_t lCount = 0;
    for (uint32_t g = 0; g < RZ8_SYSTEM_GROUP_SLOTS; ++g)
        lCount += m_sCurrentPresetInfo.bIsSystemGroupInUse(g) ? 1 : 0;

    if (F & RZ8_PRESET_GROUPS)
    {
        // A current group all of whose modules here are recalled gives its slot up.
        for (uint32_t g = 0; g < RZ8_SYSTEM_GROUP_SLOTS; ++g)
        {
            if (!m_sCurrentPresetInfo.bIsSystemGroupInUse(g))
                continue;
            // Both flags are needed. A group without a member here leaves bAny false and keeps its
            // slot, and one excluded module of this device is enough to keep the slot as well.
            bool bAny = false;
            bool bAllRecalled = true;
            for (const CRZ8GroupMember& m : m_cCurrentSystemGroups[g].sMember)
            {
                const bool bSelf = (!m.bHasMAC() && m.ulDeviceId == m_ulDeviceId) ||
                                   (m.bHasMAC() && bRecallSameMac(m.ucMAC, m_ucMAC));
                if (!bSelf)
                    continue;
                bAny = true;
                if (bRecallModuleExcluded(R, m.ulMember))
                {
                    bAllRecalled = false;
                    break;
                }
            }
            if (bAny && bAllRecalled)
                --lCount;
        }

        for (uint32_t pg = 0; pg < RZ8_SYSTEM_GROUP_SLOTS; ++pg)
        {
            if (!R.bIsSystemGroupInUse(pg))
                continue;
            const CRZ8SystemGroupSlot& P = pcPreset->m_acSystemGroups[pg];
            bool bOwn = false;
            for (uint32_t m = 0; m < ulModules && !bOwn; ++m)
                bOwn = !bRecallModuleExcluded(R, m) && bIsSelfInGroup(m, &P);
            // A preset group that holds none of the recalled modules here would not be placed, so
            // it is neither compared nor counted.
            if (!bOwn)
                continue;
            int32_t lCurrent = -1;
            if (!P.cGuid.bIsNil())
                for (uint32_t cg = 0; cg < RZ8_SYSTEM_GROUP_SLOTS && lCurrent < 0; ++cg)
                    if (m_sCurrentPresetInfo.bIsSystemGroupInUse(cg) &&
                        m_cCurrentSystemGroups[cg].cGuid == P.cGuid)
                        lCurrent = int32_t(cg);
            const bool bMulti = bIsGroupTableValid(P);
            if (lCurrent >= 0)
            {
                // Each position has to correspond, as for links. Only the members are compared; a
                // different name, gain or delay in the current group does not stop the recall.
                const CRZ8SystemGroupSlot& C = m_cCurrentSystemGroups[size_t(lCurrent)];
                for (uint32_t k = 0; k < CRZ8SystemGroupSlot::MEMBERS; ++k)
                    if (!bRecallMembersCorrespond(P.sMember[k], C.sMember[k]))
                        return fail(
                            "Group(s) in the Preset are incompatible with current settings.\nPreset will not "
                            "be recalled.");
            }
            // A group that spans devices is described and counted here only in the interactive
            // check. The silent check passes over it without counting, while a group of this
            // device alone is counted in both.
            if (bMulti && bInteractive)
            {
                strGroups += "Preset Group: " + P.strGetName() + " will try to implement settings on: ";
                for (const CRZ8GroupMember& m : P.sMember)
                    if (!m.bIsEmpty() && !bRecallSameMac(m.ucMAC, m_ucMAC) &&
                        !bDescribeRecallGroupMember(m, strGroups))
                        return -1;
                strGroups += "\n";
                ++lCount;
                if (lCurrent >= 0)
                    bShowGroups = true;
                else
                {
                    bool bAnyInUse = false;
                    for (uint32_t cg = 0; cg < RZ8_SYSTEM_GROUP_SLOTS; ++cg)
                        bAnyInUse = bAnyInUse || m_sCurrentPresetInfo.bIsSystemGroupInUse(cg);
                    bShowGroups = !bAnyInUse;
                }
            }
            else if (!bMulti)
                ++lCount;
        }
    }

    if (bInteractive && lCount >= 21)
        return fail("Unable to recall as the device won't hold all the group information.");
    if (!bInteractive && lCount > int32_t(RZ8_SYSTEM_GROUP_SLOTS))
        return -1;

    // The dialog's result is returned as it is, so the caller gets the user's choice from the same
    // value that otherwise carries 0 or -1.
    if (bShowLinks || bShowGroups)
        return nRunPresetRecallOptionsDialog(bShowLinks, strLinks, bShowGroups, strGroups);
    std::printf("ulNumberOfGroups: %d\n", lCount);
    return 0;
}

// ---- Recall ------------------------------------------------------------------------------------------

void CRZ8Device::vRecallPreset(uint32_t ulPreset)
{
    // The slot's byte must be exactly 1; other non-zero values are turned away here and again in
    // vApplyRecalledPreset.
    if (!bIsPresetUsed(ulPreset) || m_ucPresetInUse[ulPreset] != 1)
        return;
    // Checked before the unit is asked: a refused preset would otherwise run on the unit while the
    // mirror kept the old settings.
    if (ulCheckPresetRecall(ulPreset, false) == -1)
        return;
    // The request is handed over before the mirror is changed, because applying the preset hands
    // over link and group messages of its own and these must come after the recall they belong to.
    vAddCommsMessage(
        pcBuildDeviceRequest(RZ8_REPLY_RECALL_PRESET, {int32_t(ulPreset)}, false, RZ8_RECALL_WAIT_MS));
    vApplyRecalledPreset(ulPreset);
}

void CRZ8Device::vApplyPresetRecalledByUnit(uint32_t ulPreset)
{
    // The unit has already switched when this is called, so a refusal here cannot undo anything.
    // The flag stays false for an unused or out-of-range preset, a missing image or a failed
    // check, and the mirror is then filled from the unit again.
    bool bApplied = false;
    vApplyRecalledPreset(ulPreset, 0, &bApplied);
    if (bApplied)
        return;
    std::printf("RECALL_PRESET %d not followed here: reading the unit's settings again\n", int(ulPreset + 1));
    vRequestAllSettings();
}

// Everything that can refuse comes before the first change, so a false *pbApplied also means that
// the mirror is untouched. The flag is cleared on entry and set after the last test; pbApplied may
// be null. The steps depend on their order: channels first, then link and group records, then
// preset information, panel and engine objects.
void CRZ8Device::vApplyRecalledPreset(uint32_t ulPreset, int32_t lOptions, bool* pbApplied)
{
    if (pbApplied)
        *pbApplied = false;
    if (ulPreset >= RZ8_PRESET_SLOTS || m_ucPresetInUse[ulPreset] != 1)
        return;
    CRZ8SettingsImage* pcPresetImage = pcGetImage(ulPreset + 1);
    if (!pcPresetImage)
        return;
    const CRZ8SettingsImage& cPreset = *pcPresetImage;
    const RZ8PresetInfo R = m_sPresetInfo[ulPreset];
    const uint32_t F = R.ulRecallFlags;
    const uint32_t ulInputs = std::min(ulGetNumInputs(), RZ8_NUM_INPUTS);
    const uint32_t ulOutputs = std::min(ulGetNumOutputs(), RZ8_NUM_OUTPUTS);
    const uint32_t ulModules = std::min(ulGetNumModuleChannels(), RZ8_MODULE_SLOTS);
    IRZ8Panel* pcPanel = m_pControlPanel.get();
    CCore* pcCore = pcGetCore();

    // 2: the module parts are compatible when every module slot that takes part has the same ways on
    // the same outputs; a recall that takes every module whole replaces the module records.
    bool bFullModuleRecall = false;
    // Without the RZ8_PRESET_MODULES flag, or when all modules are taken whole, no comparison is
    // made and this stays true. Otherwise one slot that differs, say outputs 0 and 1 in the preset
    // but 0 and 2 now, turns off steps 7 and 8 for all modules, while the other steps still run.
    bool bModulesCompatible = true;
    if (F & RZ8_PRESET_MODULES)
    {
        if (R.bTakesModulesWhole(ulModules))
            bFullModuleRecall = true;
        else
            for (uint32_t w = 0; w < ulModules && bModulesCompatible; ++w)
            {
                // A module takes part when its processing is recalled or when at least one of the
                // four source bits is clear. A source mask of 0x0F holds back all four; with 0x07
                // source 3 is still recalled, so the layout has to match.
                const bool bTakesPart =
                    ((F & RZ8_PRESET_MODULE_PROCESSING) && !bRecallModuleExcluded(R, w)) ||
                    ((F & RZ8_PRESET_MODULE_SOURCES) && (R.ucModuleSourceMask[w] & 0x0F) != 0x0F);
                if (!bTakesPart)
                    continue;
                const CModuleInfo& c = m_cCurrentModules[w];
                const CModuleInfo& p = cPreset.m_acModules[w];
                if (c.m_ulNumWays != p.m_ulNumWays)
                    bModulesCompatible = false;
                for (uint32_t n = 0; n < ulRecallWays(p) && bModulesCompatible; ++n)
                    bModulesCompatible = c.m_ucWayOutputs[n] == p.m_ucWayOutputs[n];
            }
    }

    // 3: links and groups of several devices are left out; a refusal changes nothing.
    if (ulCheckPresetRecall(ulPreset, false) == -1)
        return;
    if (pbApplied)
        *pbApplied = true;
    std::printf("RECALL_PRESET %d\n", int(ulPreset + 1));

    CRZ8ChannelSet& cCur = m_cCurrentChannels;
    const CRZ8ChannelSet& cPre = cPreset.m_cChannels;

    // 5: input sources.
    if (F & RZ8_PRESET_INPUT_SOURCES)
        for (uint32_t i = 0; i < RZ8_NUM_INPUTS; ++i)
            for (uint32_t s = 0; s < RZ8_SOURCES; ++s)
            {
                // A set bit keeps the current source. With mask 0x02 source 1 stays and sources 0,
                // 2 and 3 come from the preset.
                if ((R.ucInputSourceMask[i] >> s) & 1u)
                    continue;
                vRecallCopyGain(cCur.m_acInputs[i].m_acSourceGains[s], cPre.m_acInputs[i].m_acSourceGains[s]);
                cCur.m_acInputs[i].m_acSourceSelects[s] = cPre.m_acInputs[i].m_acSourceSelects[s];
            }

    // 6: input processing. The system view is rebuilt whole in step 19, so an input keeps its shown
    // flag as the preset has it and is placed there.
    if (F & RZ8_PRESET_INPUT_PROCESSING)
        for (uint32_t i = 0; i < RZ8_NUM_INPUTS; ++i)
        {
            if (bRecallInputExcluded(R, i))
                continue;
            CRZ8InputChannel& t = cCur.m_acInputs[i];
            const CRZ8InputChannel& f = cPre.m_acInputs[i];
            t.m_cCompressor = f.m_cCompressor;
            for (uint32_t b = 0; b < RZ8_PEQ_BANDS; ++b)
                vRecallCopyBand(t.m_acBands[b], f.m_acBands[b]);
            vRecallCopyFilter(t.m_cHighPass, f.m_cHighPass);
            for (uint32_t d = 0; d < RZ8_DEQ_BANDS; ++d)
                vRecallCopyDynEQ(t.m_acDynEQ[d], f.m_acDynEQ[d]);
            vRecallCopyGain(t.m_cGain, f.m_cGain);
            // The recall options can keep an input's delay while the rest of it is recalled.
            if ((R.ucInputMask[i] & RZ8_RECALL_INPUT_DELAY_EXCLUDED) == 0)
                vRecallCopyDelay(t.m_cDelay, f.m_cDelay);
            t.m_cInputInfo = f.m_cInputInfo;
            // The curves are built from the input's values, so this has to follow the copies
            // above. Without a control panel the mirror alone changes.
            if (pcPanel)
            {
                pcPanel->vClearEQCurves(i);
                pcPanel->vRebuildEQCurves(i);
                pcPanel->vSelectPEQBand(i, -1, -2);
            }
        }

    // 7: module sources, on the outputs of the preset's module ways.
    if ((F & RZ8_PRESET_MODULE_SOURCES) && bModulesCompatible)
        for (uint32_t m = 0; m < RZ8_MODULE_SLOTS; ++m)
            for (uint32_t s = 0; s < RZ8_SOURCES; ++s)
            {
                if ((R.ucModuleSourceMask[m] >> s) & 1u)
                    continue;
                const CModuleInfo& p = cPreset.m_acModules[m];
                for (uint32_t n = 0; n < ulRecallWays(p); ++n)
                {
                    // The same output number indexes the preset's and the current channels, so a
                    // source moves from output o to output o. A number from the record that lies
                    // beyond the array is skipped and the remaining ways go on.
                    const uint32_t o = p.m_ucWayOutputs[n];
                    if (o >= RZ8_NUM_OUTPUTS)
                        continue;
                    vRecallCopyGain(cCur.m_acOutputs[o].m_acSourceGains[s],
                                    cPre.m_acOutputs[o].m_acSourceGains[s]);
                    cCur.m_acOutputs[o].m_acSourceSelects[s] = cPre.m_acOutputs[o].m_acSourceSelects[s];
                }
            }

    // 8: module processing.
    if ((F & RZ8_PRESET_MODULE_PROCESSING) && bModulesCompatible)
    {
        for (uint32_t m = 0; m < RZ8_MODULE_SLOTS; ++m)
        {
            if (bRecallModuleExcluded(R, m))
                continue;
            const CModuleInfo& p = cPreset.m_acModules[m];
            const uint32_t ulWays = ulRecallWays(p);
            for (uint32_t n = 0; n < ulWays; ++n)
            {
                const uint32_t o = p.m_ucWayOutputs[n];
                if (o >= RZ8_NUM_OUTPUTS)
                    continue;
                CRZ8OutputChannel& t = cCur.m_acOutputs[o];
                const CRZ8OutputChannel& f = cPre.m_acOutputs[o];
                // Limits are kept in records of their own beside the channels. They have to be
                // copied along with the values, since the band and filter copies come without
                // their limit pointers and vApplyChannelLimits works after the loop.
                CRZ8ChannelLimits& tl = m_cCurrentLimits[o];
                const CRZ8ChannelLimits& fl = cPreset.m_acLimits[o];
                for (uint32_t b = 0; b < RZ8_PEQ_BANDS; ++b)
                {
                    // The owner decides what happens to a band. A band of the channel itself is
                    // copied in each case; a band of a group is copied only if groups are recalled
                    // too. With owner 3 and the groups flag clear, the band goes back to defaults,
                    // because its group is not coming along.
                    const int32_t lOwner = f.m_acBands[b].lGetGroupId();
                    if (lOwner == FILTER_GROUP_CHANNEL ||
                        ((F & RZ8_PRESET_GROUPS) && lOwner != FILTER_GROUP_FREE))
                    {
                        vRecallCopyBand(t.m_acBands[b], f.m_acBands[b]);
                        tl.m_acBandLimits[b] = fl.m_acBandLimits[b];
                    }
                    else
                    {
                        // The limit record is emptied together with the band; otherwise limits of
                        // the band that was here before would be attached to the new default one.
                        t.m_acBands[b].vSetDefaults();
                        t.m_acBands[b].vSetLimits(nullptr);
                        t.m_acBands[b].vSetBandLimits(nullptr);
                        tl.m_acBandLimits[b] = FilterLimits{};
                    }
                }
                vRecallCopyFilter(t.m_cHighPass, f.m_cHighPass);
                tl.m_cHighPassLimit = fl.m_cHighPassLimit;
                vRecallCopyFilter(t.m_cLowPass, f.m_cLowPass);
                tl.m_cLowPassLimit = fl.m_cLowPassLimit;
                // Panel channels put the outputs 8 places up, so output 0 is channel 8. The curves
                // are rebuilt here because bands and both filters are complete at this point.
                if (pcPanel)
                {
                    pcPanel->vClearEQCurves(o + 8);
                    pcPanel->vRebuildEQCurves(o + 8);
                    pcPanel->vSelectPEQBand(o + 8, -1, -2);
                }
                // The FIR filter is taken field by field, not by assigning the object, so anything
                // else m_cFIR holds stays as it is.
                t.m_cFIR.m_afCoefficients = f.m_cFIR.m_afCoefficients;
                t.m_cFIR.m_strName = f.m_cFIR.m_strName;
                t.m_cFIR.m_ulSampleRate = f.m_cFIR.m_ulSampleRate;
                t.m_cFIR.m_lTaps = f.m_cFIR.m_lTaps;
                t.m_cFIR.m_ulFlags = f.m_cFIR.m_ulFlags;
            }
            for (uint32_t n = 0; n < ulWays; ++n)
            {
                const uint32_t o = p.m_ucWayOutputs[n];
                if (o >= RZ8_NUM_OUTPUTS)
                    continue;
                CRZ8OutputChannel& t = cCur.m_acOutputs[o];
                const CRZ8OutputChannel& f = cPre.m_acOutputs[o];
                // The limiter is left without limits until vApplyChannelLimits, whereas gain and
                // delay keep the pointers they had. The three limit records are replaced in the
                // same pass so that values and limits come from one preset.
                t.m_cLimiter = f.m_cLimiter;
                t.m_cLimiter.vSetLimits(nullptr);
                m_cCurrentLimits[o].m_cLimiterLimit = cPreset.m_acLimits[o].m_cLimiterLimit;
                m_cCurrentLimits[o].m_cGainLimit = cPreset.m_acLimits[o].m_cGainLimit;
                vRecallCopyGain(t.m_cGain, f.m_cGain);
                m_cCurrentLimits[o].m_cDelayLimit = cPreset.m_acLimits[o].m_cDelayLimit;
                vRecallCopyDelay(t.m_cDelay, f.m_cDelay);
            }
            // The module record: whole on a full module recall, else into the slot that now owns the
            // output of the preset module's first way.
            if (bFullModuleRecall)
                m_cCurrentModules[m] = p;
            else if (ulWays > 0 && p.m_ucWayOutputs[0] < ulOutputs)
            {
                // The slot is found through the current layout, with outputs numbered from 8: a
                // first way on output 4 asks for channel 12. If no valid slot owns that output,
                // the channel values stay recalled but no module record is written.
                const int32_t lSlot = nGetModuleOfChannel(int32_t(p.m_ucWayOutputs[0]) + 8);
                if (lSlot >= 0 && lSlot < int32_t(RZ8_MODULE_SLOTS))
                    m_cCurrentModules[size_t(lSlot)] = p;
            }
        }
        // This has to run after the whole loop: the bands, crossover filters and limiters copied
        // above have no limit pointers until it is done.
        vApplyChannelLimits();
    }

    // 9-11: failovers, network input entries, output routing.
    if (F & RZ8_PRESET_FAILOVERS)
        for (uint32_t r = 0; r < RZ8_NUM_INPUTS; ++r)
            if (((R.ulFailoverMask >> r) & 1u) == 0)
            {
                cCur.m_acFailovers[r].m_acSources = cPre.m_acFailovers[r].m_acSources;
                cCur.m_acFailovers[r].m_cMeter = cPre.m_acFailovers[r].m_cMeter;
            }
    if (F & RZ8_PRESET_DANTE_INPUT_SOURCES)
        for (uint32_t n = 0; n < RZ8_NETWORK_INPUTS; ++n)
            if (((R.ulDanteNameMask >> n) & 1u) == 0)
                m_szCurrentDanteInputNames[n] = cPreset.m_aszDanteInputNames[n];
    // The second bound keeps the shift below the width of the 32-bit mask; shifting by 32 or more
    // would be undefined. A set bit keeps the current routing entry.
    if (F & RZ8_PRESET_OUTPUT_ROUTING)
        for (uint32_t r = 0; r < RZ8_ROUTING_ENTRIES && r < 32; ++r)
            if (((R.ulRoutingMask >> r) & 1u) == 0)
                m_cCurrentOutputRouting.m_acEntries[r] = cPreset.m_cOutputRouting.m_acEntries[r];

    // 12-15: links and system groups.
    if (F & RZ8_PRESET_LINKS)
        vRecallTakeLinks(R, cPreset, lOptions);
    else
        vRecallRemoveFromLinks(R);
    // Groups hold modules only, so without the groups flag there is something to do only if module
    // processing is recalled: those modules then leave their groups. This stage must follow step
    // 8, because it works on the band owners copied there.
    if (F & RZ8_PRESET_GROUPS)
        vRecallTakeGroups(R, cPreset, lOptions);
    else if (F & RZ8_PRESET_MODULE_PROCESSING)
        vRecallRemoveFromGroups(R);

    // 16: the preset information, keeping the slot map (unless the modules were taken whole) and the in-use
    // flags the stages above left.
    {
        // The copy starts from the preset's information, so its flags and masks become the current
        // ones. It has to come after steps 12 to 15, which write the in-use bytes kept here, and
        // before the steps below, which read them.
        RZ8PresetInfo cNew = R;
        if (!(bFullModuleRecall && (F & RZ8_PRESET_MODULE_PROCESSING)))
            cNew.ucModuleOrder = m_sCurrentPresetInfo.ucModuleOrder;
        cNew.ucSystemGroupInUse = m_sCurrentPresetInfo.ucSystemGroupInUse;
        cNew.ucLinkGroupInUse = m_sCurrentPresetInfo.ucLinkGroupInUse;
        m_sCurrentPresetInfo = cNew;
    }
    // The active preset is stored counted from 1, so preset 0 is written as 1.
    m_cDeviceInfo.m_ucActivePresetFlags = uint8_t(ulPreset + 1);
    m_abEQBypassToggle.fill(0);
    m_aullBypassedBands.fill(0);

    // 17: the devices that share a link or group with this one.
    const std::vector<std::array<uint8_t, 6>> vecRefresh = vecRecallDevicesToRefresh();

    // 18: the panel.
    if (pcPanel)
    {
        for (uint32_t o = 0; o < ulOutputs; ++o)
        {
            pcPanel->vClearEQCurves(o + 8);
            pcPanel->vClearOwnerFilterCurves(o);
            pcPanel->vRebuildEQCurves(o + 8);
            // An owner of 0 or more is a group slot. By now vRecallSetBandOwners has renumbered
            // the recalled bands if groups were taken, so the curve is filed under the slot the
            // group has here.
            for (const CFilterDynObj& b : cCur.m_acOutputs[o].m_acBands)
                if (b.lGetGroupId() >= 0)
                    pcPanel->vAddOwnerFilterCurve(o, b.ucGetBandIndex(), b.lGetGroupId());
            pcPanel->vSelectPEQBand(o + 8, -1, -2);
        }
        vRefreshControlPanel();
        // The sources' lists follow the recalled kinds, the unit online or not.
        vRefillSourceCombosOfAllChannels();
        for (uint32_t o = 0; o < ulOutputs; ++o)
            pcPanel->vRecalcFIRCurve(ulGetNumInputSlots() + o);
    }
    // The inputs' dynamic EQ and compressors came too: every graph draws the recalled settings.
    vRebuildPanelCurves();

    // 19: the system view shows the recalled inputs and modules, each object placed again or taken
    // away (on the main thread: the recall may run on the comms thread).
    for (uint32_t i = 0; i < ulInputs; ++i)
    {
        // The position is packed with Y in the upper and X in the lower 32 bits. Each part goes
        // through uint32_t first, because a negative X would otherwise be sign-extended over Y: X
        // = -1 and Y = 2 give 0x00000002FFFFFFFF.
        const CInputInfo& c = cCur.m_acInputs[i].m_cInputInfo;
        vUpdateSystemViewObject(false, int32_t(i), (c.m_lFlags & CInputInfo::FLAG_SHOWN) != 0,
                                (uint64_t(uint32_t(c.m_lY)) << 32) | uint32_t(c.m_lX));
    }
    for (uint32_t m = 0; m < ulModules; ++m)
    {
        // A module is shown only if it has ways and its property is set; an emptied slot is
        // thereby taken out of the view. Its position is already stored as one 64-bit value and
        // needs no packing.
        const CModuleInfo& c = m_cCurrentModules[m];
        vUpdateSystemViewObject(true, int32_t(m), c.m_ulNumWays != 0 && c.m_bProperty107,
                                uint64_t(c.m_llProperty119));
    }

    // 20, 21: the engine's links and groups take the records, and the unit is sent each record.
    vRecallSyncLinks(lOptions);
    vRecallSyncGroups(lOptions);

    // 22: redraws.
    CBaseControlPanel* pcBase = pcPanel ? pcPanel->pcGetBasePanel() : nullptr;
    PostUIMessage(pcCore, UIMSG_REDRAW_PANEL_ALL, reinterpret_cast<uintptr_t>(pcBase), 0);
    PostUIMessage(pcCore, UIMSG_UPDATE_REMOTE_PANELS, 0, 0);
    PostUIMessage(pcCore, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
    if (pcPanel && (pcPanel->nGetView() == 2 || pcPanel->nGetView() == 5))
        PostUIMessage(pcCore, UIMSG_RESET_ACTIVE_PAGE, reinterpret_cast<uintptr_t>(pcBase), 0);

    // 23: the other devices of the links and groups read their records again.
    if ((F & (RZ8_PRESET_GROUPS | RZ8_PRESET_LINKS)) && pcCore)
        for (const auto& ucMAC : vecRefresh)
        {
            // The list begins with this device's own address, which must not be asked to read
            // again. The cast below also passes over devices that are not found or are not a
            // CDSPDevice.
            if (bRecallSameMac(ucMAC, m_ucMAC))
                continue;
            if (auto* pcOther = dynamic_cast<CDSPDevice*>(pcCore->pcGetDeviceFromMAC(ucMAC.data())))
                pcOther->vStartNetworkReceiving(4000, 0);
        }

    // 24: a recall cannot be undone.
    vForgetUndoSteps();
}

// ---- Links -------------------------------------------------------------------------------------------

void CRZ8Device::vRecallRemoveFromLinks(const RZ8PresetInfo& R)
{
    // Used when links are not recalled: an input or module that gets new settings must not stay
    // linked to partners that keep theirs. Membership is read from and removed in the engine's
    // link objects, and the slot records are not written here. Inputs and modules are handled
    // separately, each only if its processing is recalled.
    CCore* pcCore = pcGetCore();
    if (!pcCore)
        return;
    const uint32_t F = R.ulRecallFlags;
    const auto leave =
        [&](int32_t lKind, uint32_t ulCount, bool (*pfnExcluded)(const RZ8PresetInfo&, int64_t))
    {
        for (uint32_t s = 0; s < RZ8_LINK_GROUP_SLOTS; ++s)
        {
            if (!m_sCurrentPresetInfo.bIsLinkGroupInUse(s) || m_cCurrentLinkGroups[s].ulKind != lKind)
                continue;
            CLinkGroup* pcLink = pcCore->pcGetLinkGroupFromGUID(m_cCurrentLinkGroups[s].cGuid);
            if (!pcLink)
                continue;
            for (uint32_t k = 0; k < ulCount; ++k)
            {
                if (pfnExcluded(R, k) || !pcLink->bHasMember(m_ulDeviceId, m_ucMAC, int32_t(k)))
                    continue;
                pcLink->vRemoveMember(m_ulDeviceId, m_ucMAC, int32_t(k), true);
                // A link without members is deleted by a command to the core. The loop has to end
                // right there, because pcLink may no longer exist once the command has run.
                if (pcLink->ulGetMemberCount() == 0)
                {
                    CParamValue c = cRecallValue(PARAMREF_CORE, pcLink->ulGetLinkId(), 0, 113, 0, 0);
                    c.ulValueType = PVT_ONOFF;
                    c.ulValue = 1;
                    vRecallExecute(*pcCore, c, RZ8_RECALL_DELETE_FLAGS);
                    break;
                }
            }
        }
    };
    if (F & RZ8_PRESET_INPUT_PROCESSING)
        leave(1, std::min(ulGetNumInputs(), RZ8_NUM_INPUTS), &bRecallInputExcluded);
    if (F & RZ8_PRESET_MODULE_PROCESSING)
        leave(2, std::min(ulGetNumModuleChannels(), RZ8_MODULE_SLOTS), &bRecallModuleExcluded);
}

void CRZ8Device::vRecallTakeLinks(const RZ8PresetInfo& R, const CRZ8SettingsImage& cPreset, int32_t lOptions)
{
    // Two stages: the recalled inputs and modules are first taken out of their present links,
    // which can free slots, and then the preset's links are placed. The order matters, since the
    // second stage looks for free slots.
    CCore* pcCore = pcGetCore();
    const uint32_t F = R.ulRecallFlags;
    // 13.1: the recalled inputs and modules leave the links they are in.
    const auto leave = [&](int32_t lSlotKind, int32_t lRecordKind, uint32_t ulCount,
                           bool (*pfnExcluded)(const RZ8PresetInfo&, int64_t))
    {
        for (uint32_t k = 0; k < ulCount; ++k)
        {
            if (pfnExcluded(R, k))
                continue;
            // The search has its own kind numbers, 4 for inputs and 1 for modules, while the
            // records use 1 and 2. The kind of the record found is therefore compared once more
            // before it is changed.
            const int32_t L = nFindObjectInLinkGroups(k, lSlotKind);
            if (L < 0 || m_cCurrentLinkGroups[size_t(L)].ulKind != lRecordKind)
                continue;
            // The engine's link is looked up before the record is touched, because the identity it
            // is found by may be gone once the record is reset. If the engine has no such member,
            // the record is left alone.
            CLinkGroup* pcLink =
                pcCore ? pcCore->pcGetLinkGroupFromGUID(m_cCurrentLinkGroups[size_t(L)].cGuid) : nullptr;
            if (!pcLink || !pcLink->bHasMember(m_ulDeviceId, m_ucMAC, int32_t(k)))
                continue;
            CRZ8LinkGroupSlot& cRecord = m_cCurrentLinkGroups[size_t(L)];
            // Notes whether this device has a further member in the link. With own inputs 2 and 5
            // in it, removing 2 empties one member and the slot stays; removing 5 then leaves none
            // and the slot is freed, even if members of other devices are still listed.
            bool bOtherKey = false;
            for (CRZ8GroupMember& m : cRecord.sMember)
            {
                if (m.bIsEmpty() || !bIsRecallMemberSelf(m))
                    continue;
                if (uint32_t(m.ulMember) == k)
                    m = CRZ8GroupMember{};
                else
                    bOtherKey = true;
            }
            if (!bOtherKey)
            {
                cRecord.vInit();
                m_sCurrentPresetInfo.ucLinkGroupInUse[size_t(L)] = 0;
            }
            pcLink->vRemoveMember(m_ulDeviceId, m_ucMAC, int32_t(k), false);
        }
    };
    if (F & RZ8_PRESET_INPUT_PROCESSING)
        leave(4, 1, RZ8_NUM_INPUTS, &bRecallInputExcluded);
    if (F & RZ8_PRESET_MODULE_PROCESSING)
        leave(1, 2, RZ8_MODULE_SLOTS, &bRecallModuleExcluded);

    // 13.2: the preset's links of this device alone take their place.
    for (uint32_t pl = 0; pl < RZ8_LINK_GROUP_SLOTS; ++pl)
    {
        // A record without an identity names no link: placed, it would make the engine a link
        // that every empty slot matches.
        if (R.ucLinkGroupInUse[pl] == 0 || cPreset.m_acLinkGroups[pl].cGuid.bIsNil())
            continue;
        // A copy is edited, so the members blanked below stay in the preset's image and the next
        // recall starts from the full record.
        CRZ8LinkGroupSlot T = cPreset.m_acLinkGroups[pl];
        // A link of several devices is placed only when the user chose to implement it; it keeps the
        // other devices' members and counts on from the link's counter.
        const bool bMulti = bIsLinkTableValid(T);
        if (bMulti && !(lOptions & RZ8_RECALL_IMPLEMENT_LINKS))
            continue;
        for (CRZ8GroupMember& m : T.sMember)
        {
            if (m.bIsEmpty())
                continue;
            const bool bSelf = bRecallSameMac(m.ucMAC, m_ucMAC);
            const bool bExcluded =
                T.ulKind == 2 ? bRecallModuleExcluded(R, m.ulMember) : bRecallInputExcluded(R, m.ulMember);
            // This device's members are dropped when they are excluded. Members of other devices
            // are dropped unless the link spans devices and the user chose to implement it. With
            // own input 1 recalled and own input 4 excluded, the placed record keeps input 1
            // alone.
            if (bSelf ? bExcluded : !bMulti)
                m = CRZ8GroupMember{};
        }
        if (bMulti)
        {
            // The engine's counter is preferred over the one saved in the preset, which may be far
            // behind. An engine counter of 37 gives 47; without such a link a saved counter of 5
            // gives 15.
            const CLinkGroup* pcLink = pcCore ? pcCore->pcGetLinkGroupFromGUID(T.cGuid) : nullptr;
            T.ulMessageCounter = (pcLink ? pcLink->m_ulMessageCounter : T.ulMessageCounter) + 10;
        }
        // The blanking above can leave nothing of this device in the record, for instance when all
        // its members are excluded. Such a link is not placed.
        if (!bIsKeyInLink(T, m_ulDeviceId, m_ucMAC))
            continue;
        const int32_t lSlot =
            nRecallTargetSlot(m_cCurrentLinkGroups, m_sCurrentPresetInfo.ucLinkGroupInUse, T.cGuid);
        if (lSlot < 0)
            continue; // no room: the link is dropped
        // The record and its in-use byte have to change together, because the later stages pass
        // over a slot whose byte is clear.
        m_cCurrentLinkGroups[size_t(lSlot)] = T;
        m_sCurrentPresetInfo.ucLinkGroupInUse[size_t(lSlot)] = 1;
    }
}

// ---- System groups ----------------------------------------------------------------------------------

void CRZ8Device::vRecallRemoveFromGroups(const RZ8PresetInfo& R)
{
    // The counterpart of vRecallRemoveFromLinks for system groups, which have modules only.
    // Membership is taken from the engine's group objects, and a slot whose group the engine does
    // not know is passed over.
    CCore* pcCore = pcGetCore();
    if (!pcCore)
        return;
    const uint32_t ulModules = std::min(ulGetNumModuleChannels(), RZ8_MODULE_SLOTS);
    for (uint32_t s = 0; s < RZ8_SYSTEM_GROUP_SLOTS; ++s)
    {
        if (!m_sCurrentPresetInfo.bIsSystemGroupInUse(s))
            continue;
        CSystemGroup* pcGroup = pcCore->pcGetSystemGroupFromGUID(m_cCurrentSystemGroups[s].cGuid);
        if (!pcGroup)
            continue;
        for (uint32_t m = 0; m < ulModules; ++m)
        {
            if (bRecallModuleExcluded(R, m) || !pcGroup->bHasMember(m_ulDeviceId, m_ucMAC, int32_t(m)))
                continue;
            pcGroup->bRemoveMember(m_ulDeviceId, m_ucMAC, int32_t(m), true, false);
            // An emptied group is deleted by command, and the loop over the modules ends at once
            // because pcGroup may not outlive that command.
            if (pcGroup->ulGetMemberCount() == 0)
            {
                CParamValue c = cRecallValue(PARAMREF_CORE, pcGroup->ulGetGroupId(), 0, 105, 0, 0);
                c.ulValueType = PVT_ONOFF;
                c.ulValue = 1;
                vRecallExecute(*pcCore, c, RZ8_RECALL_DELETE_FLAGS);
                break;
            }
        }
    }
}

void CRZ8Device::vRecallTakeGroups(const RZ8PresetInfo& R, const CRZ8SettingsImage& cPreset, int32_t lOptions)
{
    // Three stages in a fixed order: recalled modules leave their groups, the preset's groups are
    // placed, and the band owners are brought over to the new slots. Without a core the first
    // stage changes nothing, since each removal needs the engine's group.
    CCore* pcCore = pcGetCore();
    const uint32_t F = R.ulRecallFlags;
    // 15.1: the recalled modules leave their groups.
    if (F & RZ8_PRESET_MODULE_PROCESSING)
        for (uint32_t m = 0; m < RZ8_MODULE_SLOTS; ++m)
        {
            // The slots below are searched without stopping at the first hit, so a module that is
            // in several groups leaves all of those the engine confirms.
            if (bRecallModuleExcluded(R, m) || !bIsChannelInAnySystemGroup(m, 0))
                continue;
            for (uint32_t s = 0; s < RZ8_SYSTEM_GROUP_SLOTS; ++s)
            {
                if (!m_sCurrentPresetInfo.bIsSystemGroupInUse(s))
                    continue;
                CSystemGroup* pcGroup =
                    pcCore ? pcCore->pcGetSystemGroupFromGUID(m_cCurrentSystemGroups[s].cGuid) : nullptr;
                if (!pcGroup || !pcGroup->bHasMember(m_ulDeviceId, m_ucMAC, int32_t(m)))
                    continue;
                CRZ8SystemGroupSlot& cRecord = m_cCurrentSystemGroups[s];
                // The slot is given up once no other module of this device is left in the record,
                // by the same rule as for links. Members of other devices do not hold it.
                bool bOtherKey = false;
                for (CRZ8GroupMember& cMember : cRecord.sMember)
                {
                    if (cMember.bIsEmpty() || !bIsRecallMemberSelf(cMember))
                        continue;
                    if (uint32_t(cMember.ulMember) == m)
                        cMember = CRZ8GroupMember{};
                    else
                        bOtherKey = true;
                }
                if (!bOtherKey)
                {
                    cRecord.vInit();
                    m_sCurrentPresetInfo.ucSystemGroupInUse[s] = 0;
                }
                pcGroup->bRemoveMember(m_ulDeviceId, m_ucMAC, int32_t(m), false, false);
            }
        }

    // 15.2: the preset's groups of this device alone.
    for (uint32_t pg = 0; pg < RZ8_SYSTEM_GROUP_SLOTS; ++pg)
    {
        if (R.ucSystemGroupInUse[pg] == 0 || cPreset.m_acSystemGroups[pg].cGuid.bIsNil())
            continue;
        CRZ8SystemGroupSlot T = cPreset.m_acSystemGroups[pg];
        const bool bMulti = bIsGroupTableValid(T);
        if (bMulti && !(lOptions & RZ8_RECALL_IMPLEMENT_GROUPS))
            continue;
        for (CRZ8GroupMember& m : T.sMember)
        {
            if (m.bIsEmpty())
                continue;
            const bool bSelf = bRecallSameMac(m.ucMAC, m_ucMAC);
            // Own modules go when they are excluded, and foreign members go unless the group spans
            // devices and is to be implemented. Because T is a copy, the preset keeps its full
            // member list.
            if (bSelf ? bRecallModuleExcluded(R, m.ulMember) : !bMulti)
                m = CRZ8GroupMember{};
        }
        if (bMulti)
        {
            const CSystemGroup* pcGroup = pcCore ? pcCore->pcGetSystemGroupFromGUID(T.cGuid) : nullptr;
            T.ulMessageCounter = (pcGroup ? pcGroup->m_ulMessageCounter : T.ulMessageCounter) + 10;
        }
        // A group in which no recalled module of this device remains is dropped here, before it
        // can take up a slot.
        if (!bIsKeyInGroup(T, m_ulDeviceId, m_ucMAC))
            continue;
        const int32_t lSlot =
            nRecallTargetSlot(m_cCurrentSystemGroups, m_sCurrentPresetInfo.ucSystemGroupInUse, T.cGuid);
        if (lSlot < 0)
            continue;
        m_cCurrentSystemGroups[size_t(lSlot)] = T;
        m_sCurrentPresetInfo.ucSystemGroupInUse[size_t(lSlot)] = 1;
    }

    // This must come last: the bands still carry the preset's slot numbers, and the slots the
    // groups now have are settled only after the loop above.
    vRecallSetBandOwners(R, cPreset);
}

void CRZ8Device::vRecallSetBandOwners(const RZ8PresetInfo& R, const CRZ8SettingsImage& cPreset)
{
    // 15.3: the bands of the recalled modules' outputs follow their group into its new slot; other
    // outputs lose bands of groups that no longer hold them.
    std::array<bool, RZ8_NUM_OUTPUTS> abMarked{};
    // Marks the outputs of the recalled modules. The owners of their bands are read below as slot
    // numbers of the preset, while the owners on all other outputs are read as current slot
    // numbers.
    for (uint32_t m = 0; m < RZ8_MODULE_SLOTS; ++m)
    {
        if (bRecallModuleExcluded(R, m))
            continue;
        const CModuleInfo& p = cPreset.m_acModules[m];
        for (uint32_t n = 0; n < ulRecallWays(p); ++n)
            if (p.m_ucWayOutputs[n] < RZ8_NUM_OUTPUTS)
                abMarked[p.m_ucWayOutputs[n]] = true;
    }
    const uint32_t ulOutputs = std::min(ulGetNumOutputs(), RZ8_NUM_OUTPUTS);
    for (uint32_t o = 0; o < RZ8_NUM_OUTPUTS; ++o)
    {
        // Outputs beyond the device's count are looked at only if a recalled module's way names
        // them.
        if (!abMarked[o] && o >= ulOutputs)
            continue;
        for (CFilterDynObj& b : m_cCurrentChannels.m_acOutputs[o].m_acBands)
        {
            // Negative owners do not name a group and are left as they are. An owner past the last
            // slot cannot be looked up, so the check below resets the band before the value is
            // used as an index.
            const int32_t lOwner = b.lGetGroupId();
            if (lOwner < 0)
                continue;
            if (lOwner >= int32_t(RZ8_SYSTEM_GROUP_SLOTS))
            {
                vRecallResetBand(b);
                continue;
            }
            if (abMarked[o])
            {
                // The old slot number is turned into the group's identity and that into the new
                // slot. If the preset had the group in slot 2 and it was placed in slot 7, owner 2
                // becomes 7.
                const CGUID& cGuid = cPreset.m_acSystemGroups[size_t(lOwner)].cGuid;
                int32_t lSlot = -1;
                for (uint32_t s = 0; s < RZ8_SYSTEM_GROUP_SLOTS && lSlot < 0; ++s)
                    if (m_cCurrentSystemGroups[s].cGuid == cGuid)
                        lSlot = int32_t(s);
                // The in-use test is needed besides the match, because a preset slot without an
                // identity can match a blank current record. A band whose group was not placed
                // goes back to defaults.
                if (lSlot >= 0 && m_sCurrentPresetInfo.bIsSystemGroupInUse(uint32_t(lSlot)))
                    b.vSetGroupId(lSlot);
                else
                    vRecallResetBand(b);
                continue;
            }
            // On an output that was not recalled, a band keeps its owner only if that slot is
            // still in use and the output's module is still a member. When no module owns the
            // output (-1), the slot's state alone decides.
            const int32_t lModule = nGetModuleOfChannel(int32_t(o) + 8);
            if (!m_sCurrentPresetInfo.bIsSystemGroupInUse(uint32_t(lOwner)) ||
                (lModule != -1 &&
                 !bIsSelfInGroup(uint32_t(lModule), &m_cCurrentSystemGroups[size_t(lOwner)])))
                vRecallResetBand(b);
        }
    }
}

// ---- After the records changed ------------------------------------------------------------------------

std::vector<std::array<uint8_t, 6>> CRZ8Device::vecRecallDevicesToRefresh()
{
    // The device's own address goes in first, and the lambda then leaves out zero addresses, the
    // own one and repeats. Besides collecting, the function updates the link and group indexes, so
    // it is not a plain query.
    std::vector<std::array<uint8_t, 6>> vec;
    std::array<uint8_t, 6> ucOwn{};
    std::memcpy(ucOwn.data(), m_ucMAC, 6);
    vec.push_back(ucOwn);
    const auto add = [&](const uint8_t* p)
    {
        if (bRecallMacIsZero(p) || std::memcmp(p, m_ucMAC, 6) == 0)
            return;
        std::array<uint8_t, 6> uc{};
        std::memcpy(uc.data(), p, 6);
        if (std::find(vec.begin(), vec.end(), uc) == vec.end())
            vec.push_back(uc);
    };
    CCore* pcCore = pcGetCore();
    const bool bHasMAC = !bRecallMacIsZero(m_ucMAC);
    for (uint32_t s = 0; s < RZ8_LINK_GROUP_SLOTS; ++s)
    {
        if (!m_sCurrentPresetInfo.bIsLinkGroupInUse(s))
            continue;
        // Addresses come from both the record and the engine's link. The two can still differ
        // here, because the engine's objects take over the records only in steps 20 and 21; a
        // device that is about to drop out is therefore still told to read again.
        const CRZ8LinkGroupSlot& r = m_cCurrentLinkGroups[s];
        if (bHasMAC)
            bUpdateLinkIndexes(r.cGuid, m_ucMAC);
        for (const CRZ8GroupMember& m : r.sMember)
            add(m.ucMAC.data());
        if (const CLinkGroup* pcLink = pcCore ? pcCore->pcGetLinkGroupFromGUID(r.cGuid) : nullptr)
            for (const CGroupMember& m : pcLink->m_cMembers.cCopy())
                add(m.m_ucMAC);
    }
    for (uint32_t s = 0; s < RZ8_SYSTEM_GROUP_SLOTS; ++s)
    {
        if (!m_sCurrentPresetInfo.bIsSystemGroupInUse(s))
            continue;
        const CRZ8SystemGroupSlot& r = m_cCurrentSystemGroups[s];
        if (bHasMAC)
            bUpdateGroupIndexes(r.cGuid, m_ucMAC);
        for (const CRZ8GroupMember& m : r.sMember)
            add(m.ucMAC.data());
        if (const CSystemGroup* pcGroup = pcCore ? pcCore->pcGetSystemGroupFromGUID(r.cGuid) : nullptr)
            for (const CGroupMember& m : pcGroup->m_cMembers.cCopy())
                add(m.m_ucMAC);
    }
    return vec;
}

void CRZ8Device::vRecallSyncLinks(int32_t lOptions)
{
    // Brings the engine's link objects into line with the slot records and hands the unit a
    // message for each. It relies on the records and in-use bytes being final, so it runs after
    // the take or remove stages.
    CCore* pcCore = pcGetCore();
    if (!pcCore)
        return;
    for (uint32_t s = 0; s < RZ8_LINK_GROUP_SLOTS; ++s)
    {
        if (!m_sCurrentPresetInfo.bIsLinkGroupInUse(s))
            continue;
        CRZ8LinkGroupSlot& r = m_cCurrentLinkGroups[s];
        // Y goes into the upper and X into the lower 32 bits, with casts to unsigned so that a
        // negative X cannot spill into Y.
        const int64_t llPosition = int64_t((uint64_t(uint32_t(r.lPosY)) << 32) | uint32_t(r.lPosX));
        CLinkGroup* pcLink = pcCore->pcGetLinkGroupFromGUID(r.cGuid);
        if (pcLink)
        {
            // An existing link is changed directly on the object, whereas a new one below is
            // created and named through commands to the core.
            pcLink->m_ulMessageCounter = r.ulMessageCounter;
            pcLink->m_bCounterFromDevice = 1;
            CParamValue cName = cRecallValue(PARAMREF_LINK_GROUP, pcLink->ulGetLinkId(), 100, 101, 0, 0);
            cName.ulValueType = PVT_TEXT;
            cName.strValue = CXPString(r.strGetName());
            pcLink->pcSetParameter(cName, false, false, false);
            CParamValue cPos = cRecallValue(PARAMREF_LINK_GROUP, pcLink->ulGetLinkId(), 100, 102, 0, 0);
            cPos.ulValueType = PVT_INT64;
            cPos.llValue = llPosition;
            pcLink->pcSetParameter(cPos, false, false, false);
            pcLink->m_ulKind = uint32_t(r.ulKind);
            vMoveGroupObject(*pcCore, PARAMREF_LINK_GROUP, pcLink->ulGetLinkId(), llPosition);
            for (uint32_t k = 0; k < CRZ8LinkGroupSlot::MEMBERS && k < uint32_t(LINK_GROUP_SLOTS); ++k)
            {
                // A member without a MAC loses its id here, and since r is a reference the
                // mirror's record changes too. The ids are worked out afterwards by
                // vResolveDeviceIds, which therefore has to follow the loop.
                CRZ8GroupMember& m = r.sMember[k];
                if (!m.bHasMAC())
                    m.ulDeviceId = 0;
                pcLink->m_cMembers.vSet(int(k), m.ulDeviceId, m.ucMAC.data(), m.ulMember);
            }
            pcLink->vResolveDeviceIds();
        }
        else
        {
            CParamValue cCreate = cRecallValue(PARAMREF_CORE, 0, 0, 112, r.lPosX, r.lPosY);
            cCreate.ulValueType = PVT_TEXT;
            cCreate.strValue = CXPString(strGuidToString(r.cGuid));
            vRecallExecute(*pcCore, cCreate, RZ8_RECALL_SYNC_FLAGS);
            // The creating command hands back no object, so the link is looked up by the identity
            // just given to it. If it is still not there, the slot is passed over and no message
            // is sent for it.
            pcLink = pcCore->pcGetLinkGroupFromGUID(r.cGuid);
            if (!pcLink)
                continue;
            CParamValue cName = cRecallValue(PARAMREF_LINK_GROUP, pcLink->ulGetLinkId(), 100, 101, 0, 0);
            cName.ulValueType = PVT_TEXT;
            cName.strValue = CXPString(r.strGetName());
            vRecallExecute(*pcCore, cName, RZ8_RECALL_SYNC_FLAGS);
            pcLink->m_ulKind = uint32_t(r.ulKind);
            pcLink->m_ulMessageCounter = r.ulMessageCounter;
            for (uint32_t k = 0; k < CRZ8LinkGroupSlot::MEMBERS && k < uint32_t(LINK_GROUP_SLOTS); ++k)
                pcLink->m_cMembers.vSet(int(k), r.sMember[k].ulDeviceId, r.sMember[k].ucMAC.data(),
                                        r.sMember[k].ulMember);
            pcLink->vResolveDeviceIds();
        }
        // For a module link the type comes from this device's own member modules; with several of
        // them the last one read stands. Members are recognised by id, so this has to follow
        // vResolveDeviceIds, and their index is checked before it reaches the module array.
        if (r.ulKind == 2)
            for (const CGroupMember& m : pcLink->m_cMembers.cCopy())
                if (m.m_ulDeviceId == m_ulDeviceId && m.m_ulIndex >= 0 &&
                    m.m_ulIndex < int32_t(RZ8_MODULE_SLOTS))
                    pcLink->vSetModuleGuidFromString(
                        strGuidToString(m_cCurrentModules[size_t(m.m_ulIndex)].m_cGUID));
        if (CCommsMessage* pcMessage = pcBuildLinkGroupMessage(s, 0, r.ulMessageCounter))
            vAddCommsMessage(pcMessage);
        // The other devices get the link only when the user chose to implement links and this one
        // really spans devices; a link within this device concerns nobody else.
        if ((lOptions & RZ8_RECALL_IMPLEMENT_LINKS) && bIsLinkTableValid(r))
            pcLink->vSendMemberSlot(m_ulDeviceId);
    }
}

void CRZ8Device::vRecallSyncGroups(int32_t lOptions)
{
    CCore* pcCore = pcGetCore();
    if (!pcCore)
        return;
    for (uint32_t s = 0; s < RZ8_SYSTEM_GROUP_SLOTS; ++s)
    {
        if (!m_sCurrentPresetInfo.bIsSystemGroupInUse(s))
            continue;
        const CRZ8SystemGroupSlot& r = m_cCurrentSystemGroups[s];
        const int64_t llPosition = int64_t((uint64_t(uint32_t(r.lPosY)) << 32) | uint32_t(r.lPosX));
        // Only a missing group is created; the rest of the loop then treats old and new groups
        // alike. The second lookup is what shows whether the creation worked.
        if (!pcCore->pcGetSystemGroupFromGUID(r.cGuid))
        {
            CParamValue cCreate = cRecallValue(PARAMREF_CORE, 0, 0, 104, r.lPosX, r.lPosY);
            cCreate.ulValueType = PVT_TEXT;
            cCreate.strValue = CXPString(strGuidToString(r.cGuid));
            vRecallExecute(*pcCore, cCreate, RZ8_RECALL_SYNC_FLAGS);
        }
        CSystemGroup* pcGroup = pcCore->pcGetSystemGroupFromGUID(r.cGuid);
        if (!pcGroup)
            continue;
        const int32_t g = pcGroup->ulGetGroupId();
        // The group's bands are cleared first because only bands owned on this device's output are
        // written below; a band the preset no longer has would otherwise stay in the group.
        pcGroup->vResetAllPEQ(false);
        CParamValue cPos = cRecallValue(PARAMREF_SYSTEM_GROUP, g, 100, 109, 0, 0);
        cPos.ulValueType = PVT_INT64;
        cPos.llValue = llPosition;
        pcGroup->pcSetParameter(cPos, false, false, false);
        CParamValue cName = cRecallValue(PARAMREF_SYSTEM_GROUP, g, 100, 101, 0, 0);
        cName.ulValueType = PVT_TEXT;
        cName.strValue = CXPString(r.strGetName());
        pcGroup->pcSetParameter(cName, false, false, false);
        vMoveGroupObject(*pcCore, PARAMREF_SYSTEM_GROUP, g, llPosition);

        // Gain, switches and delays go through commands to the core with the sync flags, unlike
        // position and name, which are set on the object. Nothing is sent by these commands; the
        // unit gets the record as one message at the end.
        CParamValue cGain = cRecallValue(PARAMREF_SYSTEM_GROUP, g, 0, 0, g, 0);
        cGain.ulValueType = PVT_LEVEL;
        cGain.lValue = r.cGain.m_lGain;
        vRecallExecute(*pcCore, cGain, RZ8_RECALL_SYNC_FLAGS);
        // Parameter 1 takes bit 0 of the flags and parameter 2 takes bit 1: a flags byte of 2 sets
        // parameter 1 off and parameter 2 on.
        for (int32_t lFlag = 1; lFlag <= 2; ++lFlag)
        {
            CParamValue c = cRecallValue(PARAMREF_SYSTEM_GROUP, g, 0, lFlag, g, 0);
            c.ulValueType = PVT_ONOFF;
            c.ulValue = (r.cGain.m_ucFlags >> (lFlag - 1)) & 1u;
            vRecallExecute(*pcCore, c, RZ8_RECALL_SYNC_FLAGS);
        }
        for (int32_t lDelay = 0; lDelay <= 1; ++lDelay)
        {
            CParamValue c = cRecallValue(PARAMREF_SYSTEM_GROUP, g, 2, lDelay, g, 0);
            c.ulValueType = PVT_DELAY;
            c.ulValue = lDelay == 0 ? r.cDelay.m_ulDelay : r.cDelay.m_ulSecondDelay;
            vRecallExecute(*pcCore, c, RZ8_RECALL_SYNC_FLAGS);
        }

        // The key of the first member that is this device, found by MAC or by id. It stays -1 if
        // there is none, and the group then receives no bands from here.
        int32_t lOwnKey = -1;
        for (uint32_t k = 0; k < CRZ8SystemGroupSlot::MEMBERS && k < uint32_t(SYSTEM_GROUP_SLOTS); ++k)
        {
            const CRZ8GroupMember& m = r.sMember[k];
            pcGroup->m_cMembers.vSet(int(k), m.ulDeviceId, m.ucMAC.data(), m.ulMember);
            if (lOwnKey < 0 && !m.bIsEmpty() &&
                ((m.bHasMAC() && bRecallSameMac(m.ucMAC, m_ucMAC)) || m.ulDeviceId == m_ulDeviceId))
                lOwnKey = m.ulMember;
        }
        // The bands this group owns on the output of this device's member module go to the group.
        if (lOwnKey >= 0 && lOwnKey < int32_t(RZ8_MODULE_SLOTS))
        {
            // The bands are read from the output of the module's first way only. A module without
            // ways gets RZ8_NUM_OUTPUTS as its output, which is out of range on purpose and skips
            // the copy.
            const CModuleInfo& cModule = m_cCurrentModules[size_t(lOwnKey)];
            const uint32_t ulOutput = cModule.m_ulNumWays > 0 ? cModule.m_ucWayOutputs[0] : RZ8_NUM_OUTPUTS;
            if (ulOutput < RZ8_NUM_OUTPUTS)
                for (const CFilterDynObj& b : m_cCurrentChannels.m_acOutputs[ulOutput].m_acBands)
                {
                    // The band names its owner by slot number, and this is turned into an identity
                    // to compare with the group. The range test comes first so that a bad number
                    // never reaches the array.
                    const int32_t lOwner = b.lGetGroupId();
                    if (lOwner < 0 || lOwner >= int32_t(RZ8_SYSTEM_GROUP_SLOTS) ||
                        m_cCurrentSystemGroups[size_t(lOwner)].cGuid != pcGroup->cGetGuid())
                        continue;
                    CParamValue cType = cRecallValue(PARAMREF_SYSTEM_GROUP, g, -3, 8, b.ucGetBandIndex(), 0);
                    cType.ulValueType = PVT_INTEGER;
                    cType.ulValue = b.m_ulType;
                    vRecallExecute(*pcCore, cType, RZ8_RECALL_SYNC_FLAGS);
                    if (CFilterDynObj* pcBand = pcGroup->pcGetBand(b.ucGetBandIndex()))
                    {
                        // The assignment would bring along the channel band's limits pointer and
                        // slot number, so both are replaced. The channel's band names its group by
                        // slot and the group's own band by engine id: for slot 4 and id 12 the
                        // copy ends up with 12.
                        const FilterLimits* pcLimits = pcBand->pcGetBandLimits();
                        *pcBand = b;
                        pcBand->vSetBandLimits(pcLimits);
                        pcBand->vSetGroupId(g);
                    }
                }
        }
        // The counter is written after all the commands above, so whatever they did to it, the
        // record's value stands and agrees with the one in the message to the unit.
        pcGroup->m_ulMessageCounter = r.ulMessageCounter;
        if (CCommsMessage* pcMessage = pcBuildSystemGroupMessage(s, 0, r.ulMessageCounter))
            vAddCommsMessage(pcMessage);
        pcGroup->vResolveDeviceIds();
        // The user chose to implement the groups that span other devices: they take it too.
        if (lOptions & RZ8_RECALL_IMPLEMENT_GROUPS)
            pcGroup->bSendGroupToDevice(m_ulDeviceId);
    }
}
