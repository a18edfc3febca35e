// Loading a module into an RZ8 device: the user assigns its ways to outputs, the modules on those
// outputs are named and, after a yes, unloaded (outputs back to their defaults, out of the system
// view, out of every system group and link), and the module takes the first free slot with its
// limits and output records. Outputs left without a module get a default one, so that every output
// is driven by exactly one module again.
//
// The module data comes from a file or a library: it is read and checked whole before anything of
// the device changes, so that data that fails leaves the device with every module it had.

#include "devices/rz8/RZ8Device.h"

#include "core/Core.h"
#include "devices/rz8/RZ8ModuleFile.h"
#include "devices/rz8/RZ8Panel.h"
#include "foundation/PlatformServices.h"
#include "model/LinkGroup.h"
#include "model/SystemGroup.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace
{
// Marks an unused way of a module as well as an empty place in the module order.
constexpr uint8_t RZ8_LOAD_NO_OUTPUT = 255;
// Group id of a band that belongs to the output itself, as opposed to one a system group placed.
constexpr int32_t RZ8_LOAD_OWN_BAND = -2;
constexpr int32_t RZ8_LOAD_LIMITER_OFFSET = 2200;
// Shared by the hide, show and final change commands below, which all go through the core so that
// links and peers follow.
constexpr CExecuteFlags s_cRZ8LoadViewFlags{.bSend = true, .bLinks = true, .bPeers = true};

// The used entries of an assignment: they come first, up to the first -1.
size_t nRZ8UsedEntries(const int32_t alAssignment[6])
{
    // The bound is tested before the entry is read, so an assignment without a -1 ends at
    // MODULE_WAY_COUNT. The entries {4, 5, -1, 7, -1, -1} give 2: whatever follows the first -1 is
    // ignored.
    size_t n = 0;
    while (n < size_t(MODULE_WAY_COUNT) && alAssignment[n] != -1)
        ++n;
    return n;
}

// Matches on the MAC address and the slot, not on the device id. The empty test comes first so
// that an unused member entry cannot pass for a real one.
bool bRZ8MemberIsSlot(const CRZ8GroupMember& m, const uint8_t* ucMAC, uint32_t ulSlot)
{
    return !m.bIsEmpty() && std::memcmp(m.ucMAC.data(), ucMAC, 6) == 0 && m.ulMember == int32_t(ulSlot);
}
} // namespace

// ---- Module order --------------------------------------------------------------------------------

void CRZ8Device::vRemoveModuleFromOrder(uint32_t ulSlot)
{
    // Only as many places as the device has module channels take part; the minimum keeps the end
    // iterator inside the array.
    auto& aucOrder = m_sCurrentPresetInfo.ucModuleOrder;
    const size_t nPlaces = std::min<size_t>(ulGetNumModuleChannels(), aucOrder.size());
    const auto itEnd = aucOrder.begin() + std::ptrdiff_t(nPlaces);
    // A damaged order can name a slot twice: a freed slot keeps no place.
    const auto itKept = std::remove(aucOrder.begin(), itEnd, uint8_t(ulSlot));
    // std::remove moves the kept slots forward, and the tail is filled here. Removing slot 3 from
    // {0, 3, 1, 3} leaves {0, 1, 255, 255}, so the order stays without gaps.
    std::fill(itKept, itEnd, RZ8_LOAD_NO_OUTPUT);
    // Queued even when the slot had no place in the order.
    vAddCommsMessage(pcBuildPresetNameMessage(0));
}

// Gives the slot the first empty place. A slot already in the order keeps the place it has, and a
// full order stays as it is. With four places, adding slot 1 to {0, 2, 255, 255} gives {0, 2, 1,
// 255}.
void CRZ8Device::vAddModuleToOrder(uint32_t ulSlot)
{
    auto& aucOrder = m_sCurrentPresetInfo.ucModuleOrder;
    const size_t nPlaces = std::min<size_t>(ulGetNumModuleChannels(), aucOrder.size());
    const auto itEnd = aucOrder.begin() + std::ptrdiff_t(nPlaces);
    // The first place that names no module: 255, or any byte at or above the slot count.
    const uint32_t ulSlots = std::min(ulGetNumModuleChannels(), RZ8_MODULE_SLOTS);
    if (std::find(aucOrder.begin(), itEnd, uint8_t(ulSlot)) == itEnd)
        if (const auto it =
                std::find_if(aucOrder.begin(), itEnd, [ulSlots](uint8_t b) { return b >= ulSlots; });
            it != itEnd)
            *it = uint8_t(ulSlot);
    vAddCommsMessage(pcBuildPresetNameMessage(0));
}

// ---- Groups and links ------------------------------------------------------------------------------

void CRZ8Device::vRemoveModuleMembers(uint32_t ulSlot)
{
    // Groups and links are changed through the core's own objects, so without a core nothing is
    // removed.
    CCore* pcCore = pcGetCore();
    if (!pcCore)
        return;
    for (uint32_t g = 0; g < RZ8_SYSTEM_GROUP_SLOTS; ++g)
    {
        // The device's slot record only tells whether the module is a member. The removal itself
        // is made on the core's group, found by its GUID; a GUID the core does not know is passed
        // over.
        const CRZ8SystemGroupSlot& cSlot = m_cCurrentSystemGroups[g];
        if (!m_sCurrentPresetInfo.bIsSystemGroupInUse(g))
            continue;
        const bool bHolds =
            std::any_of(cSlot.sMember.begin(), cSlot.sMember.end(),
                        [&](const CRZ8GroupMember& m) { return bRZ8MemberIsSlot(m, m_ucMAC, ulSlot); });
        if (!bHolds)
            continue;
        if (CSystemGroup* pcGroup = pcCore->pcGetSystemGroupFromGUID(cSlot.cGuid))
            pcGroup->bRemoveMember(m_ulDeviceId, m_ucMAC, int32_t(ulSlot), true, true);
        std::printf("\n\n\nRemove Module from group\n");
    }
    // Links follow the same pattern as the groups above, with their own in-use flags and the
    // core's link object.
    for (uint32_t l = 0; l < RZ8_LINK_GROUP_SLOTS; ++l)
    {
        const CRZ8LinkGroupSlot& cSlot = m_cCurrentLinkGroups[l];
        if (!m_sCurrentPresetInfo.bIsLinkGroupInUse(l))
            continue;
        const bool bHolds =
            std::any_of(cSlot.sMember.begin(), cSlot.sMember.end(),
                        [&](const CRZ8GroupMember& m) { return bRZ8MemberIsSlot(m, m_ucMAC, ulSlot); });
        if (!bHolds)
            continue;
        if (CLinkGroup* pcLink = pcCore->pcGetLinkGroupFromGUID(cSlot.cGuid))
            pcLink->vRemoveMember(m_ulDeviceId, m_ucMAC, int32_t(ulSlot), true);
        std::printf("\n\n\nRemove Module from Link\n");
    }
    std::fflush(stdout);
}

// Goes through free slots too, so a membership left behind by a slot that no longer holds a module
// is removed as well.
void CRZ8Device::vRemoveModulesFromGroupsAndLinks()
{
    for (uint32_t k = 0; k < RZ8_MODULE_SLOTS; ++k)
        vRemoveModuleMembers(k);
}

// ---- Confirmation ------------------------------------------------------------------------------------

std::vector<uint32_t> CRZ8Device::vecGetReplacedModules(const int32_t alAssignment[6])
{
    // Each slot is listed once, in the order its outputs appear. If slot 0 drives outputs 0 and 1
    // and slot 4 drives output 2, the assignment {0, 1, 2} gives {0, 4}. Outputs without a module
    // add nothing.
    std::vector<uint32_t> vecSlots;
    const size_t n = nRZ8UsedEntries(alAssignment);
    for (size_t k = 0; k < n; ++k)
    {
        const int32_t s = nGetModuleOfChannel(alAssignment[k]);
        if (s >= 0 && std::find(vecSlots.begin(), vecSlots.end(), uint32_t(s)) == vecSlots.end())
            vecSlots.push_back(uint32_t(s));
    }
    return vecSlots;
}

// Asks only when an assigned output has a module; otherwise the answer is yes without a window. It
// changes nothing itself, and bApplyLoadedModule does not ask again, so a caller that wants the
// user's consent must call this first.
bool CRZ8Device::bConfirmModuleLoad(const int32_t alAssignment[6])
{
    if (!alAssignment)
        return false;
    std::string strText;
    const size_t n = nRZ8UsedEntries(alAssignment);
    bool bAny = false;
    for (size_t k = 0; k < n; ++k)
    {
        const int32_t o = alAssignment[k];
        const int32_t s = nGetModuleOfChannel(o);
        if (o < 0 || o >= int32_t(RZ8_NUM_OUTPUTS) || s < 0)
            continue;
        bAny = true;
        // One line per output, not per module, so a module on two assigned outputs is named twice.
        // Output 0 is shown to the user as channel 1.
        strText += "Channel " + std::to_string(o + 1) +
                   " is currently used by: " + strGetModuleName(s).m_strString + "\n";
    }
    if (!bAny)
        return true;
    strText += "\nThe above modules will be unloaded and removed from any system groups/links. Continue?";
    return bShowMessageBox(CXPString(strText), 1);
}

// ---- Unloading ---------------------------------------------------------------------------------------

bool CRZ8Device::bUnloadModules(const std::vector<uint32_t>& vecSlots, bool bOverrideGroups)
{
    // Handed back to the load, which shows a module from a file in the system view only if one it
    // replaced was shown there.
    bool bWasShown = false;
    CCore* pcCore = pcGetCore();
    IRZ8Panel* pcPanel = m_pControlPanel.get();
    for (uint32_t s : vecSlots)
    {
        if (s >= RZ8_MODULE_SLOTS)
            continue;
        if (m_cCurrentModules[s].m_bProperty107)
        {
            bWasShown = true;
            // A last value of 1 forces the removal: without it, the property command sets
            // m_bProperty107 again for a module that is still in a group or link and leaves its
            // view object in place.
            CParamValue cHide(ParamRef{m_ulDeviceId, -2, 100, 107, int32_t(s), bOverrideGroups ? 1 : 0});
            cHide.ulValueType = PVT_ONOFF;
            cHide.ulValue = 0;
            if (pcCore)
                pcCore->ulExecuteCommand(cHide, nullptr, pcGetControlPanel(), s_cRZ8LoadViewFlags);
        }
        // The outputs have to be read from the ways before the slot is cleared below.
        for (uint32_t o : vecGetModuleWayOutputs(int32_t(s)))
        {
            if (pcPanel)
            {
                // Channel numbers count the inputs first, so output o is channel o +
                // RZ8_NUM_INPUTS for the messages and most panel calls, while the owner curves and
                // the device's records take o itself.
                pcPanel->vRemoveBandCurves(o + RZ8_NUM_INPUTS);
                pcPanel->vClearOwnerFilterCurves(o);
            }
            CRZ8OutputChannel& cOutput = m_cCurrentChannels.m_acOutputs[o];
            cOutput.vSetDefaults();
            cOutput.m_cLimiter.vSetThresholdOffset(RZ8_LOAD_LIMITER_OFFSET);
            if (pcPanel)
                pcPanel->vSelectPEQBand(o + RZ8_NUM_INPUTS, -1, RZ8_LOAD_OWN_BAND);
            // The builder gets only the channel number, so the record must already hold its new
            // values. The same goes for the limits and the module record below.
            vAddCommsMessage(pcBuildChannelSettingsMessage(o + RZ8_NUM_INPUTS, 0));
            m_cCurrentLimits[o].vSetDefaults();
            vAddCommsMessage(pcBuildChannelLimitsMessage(o + RZ8_NUM_INPUTS, 0));
        }
        // Cleared before the record is queued, so the unit is told that the slot is empty.
        m_cCurrentModules[s].vClear();
        vSendModuleRecord(s);
        vRemoveModuleFromOrder(s);
        vRemoveModuleMembers(s);
    }
    return bWasShown;
}

void CRZ8Device::vSendModuleRecord(uint32_t ulSlot)
{
    vAddCommsMessage(pcBuildModuleInfoMessage(ulSlot, 0));
}

// ---- Loading ---------------------------------------------------------------------------------------

bool CRZ8Device::bLoadModule(uint8_t* pchData, uint32_t ulSize, const int32_t alAssignment[6],
                             bool bStateValue, bool bPlaceInView, bool bUnlocked)
{
    // Takes ownership of the buffer and frees it on every return, refusals included. It must come
    // from new[], and the caller must not touch it afterwards.
    const std::unique_ptr<uint8_t[]> pchOwned(pchData);
    auto pcData = std::make_unique<CRZ8ModuleFileData>();
    std::string strError;
    if (!bParseRZ8ModuleData(pchData, ulSize, *pcData, strError))
    {
        std::printf("RZ8 module data refused: %s\n", strError.c_str());
        std::fflush(stdout);
        vTell(strError.c_str());
        return false;
    }
    // Module data, unlike a file, sets m_ulProperty108 from the caller's state value, forces the
    // old modules out of the system view and leaves the new module's place there to bPlaceInView.
    return bApplyLoadedModule(*pcData, alAssignment, bStateValue ? 1 : 0, bUnlocked, false, bPlaceInView);
}

void CRZ8Device::vLoadModuleByPath(const std::wstring& strPath, const int32_t alAssignment[6], bool bUnlocked)
{
    auto pcData = std::make_unique<CRZ8ModuleFileData>();
    std::string strError;
    if (!bReadRZ8ModuleFile(strPath, *pcData, strError))
    {
        std::printf("RZ8 module file refused: %s\n", strError.c_str());
        std::fflush(stdout);
        vTell(strError.c_str());
        return;
    }
    // The -1 is not used: a file load keeps the m_ulProperty108 the file carries. Whether the
    // module is shown depends on the modules it replaces, so bPlaceInView has no effect here
    // either.
    bApplyLoadedModule(*pcData, alAssignment, -1, bUnlocked, true, false);
}

// Common end of both load paths. The assignment is checked before anything changes; then the old
// modules go, the records are filled under the comms mutex, and only afterwards are messages
// queued and the core asked to show the module. Returns false for an invalid assignment or when no
// slot is free.
bool CRZ8Device::bApplyLoadedModule(CRZ8ModuleFileData& cData, const int32_t alAssignment[6],
                                    int32_t lStateValue, bool bUnlocked, bool bFromFile, bool bPlaceInView)
{
    // The assignment names a distinct output of the device for every way of the module.
    const size_t nUsed = alAssignment ? nRZ8UsedEntries(alAssignment) : 0;
    // The way count comes from the loaded data, so it is held to the size of the way arrays; zero
    // ways are refused below.
    const size_t nWays = size_t(std::clamp<int32_t>(cData.cModule.m_ulNumWays, 0, MODULE_WAY_COUNT));
    // More entries than ways are accepted. The modules on the extra outputs are unloaded too, and
    // those outputs get default modules at the end.
    bool bAssignmentValid =
        nWays > 0 && nUsed >= nWays && cData.vecLimits.size() == nWays && cData.vecOutputs.size() == nWays;
    // An output named twice fails the count: in {3, 3} each entry is found two times. A null
    // assignment has already made the flag false, so it is never indexed.
    for (size_t k = 0; bAssignmentValid && k < nUsed; ++k)
        bAssignmentValid = alAssignment[k] >= 0 && uint32_t(alAssignment[k]) < ulGetNumOutputs() &&
                           std::count(alAssignment, alAssignment + nUsed, alAssignment[k]) == 1;
    if (!bAssignmentValid)
    {
        std::printf(
            "RZ8 module load refused: the module's %zu ways are not assigned to %zu distinct outputs\n",
            nWays, nUsed);
        std::fflush(stdout);
        return false;
    }

    // Runs before the mutex is taken, because hiding a module goes through the core, which can
    // come back into the device. It also has to precede the search for a slot, so that the slots
    // it frees can be reused.
    const bool bWasShown = bUnloadModules(vecGetReplacedModules(alAssignment), !bFromFile);
    IRZ8Panel* pcPanel = m_pControlPanel.get();
    CCore* pcCore = pcGetCore();

    // The slot count stands for "none found"; the search stops at the first slot with a nil
    // identity.
    uint32_t s = RZ8_MODULE_SLOTS;
    {
        const std::lock_guard<std::recursive_mutex> cLock(m_cCommsMutex);
        for (uint32_t k = 0; k < RZ8_MODULE_SLOTS && s == RZ8_MODULE_SLOTS; ++k)
            if (m_cCurrentModules[k].m_cGUID.bIsNil())
                s = k;
        if (s == RZ8_MODULE_SLOTS)
        {
            std::printf("RZ8 module load refused: no free module slot\n");
            std::fflush(stdout);
            return false;
        }
        CModuleInfo& m = m_cCurrentModules[s];
        m = cData.cModule;
        // The flag may have been saved as set. It is cleared so that the show command further down
        // is a change the core will execute.
        m.m_bProperty107 = false;
        // The loaded way outputs belong to the device the module was saved from. Two ways assigned
        // to outputs 4 and 5 give 4, 5 and then 255 for every remaining way.
        m.m_ucWayOutputs.fill(RZ8_LOAD_NO_OUTPUT);
        for (size_t k = 0; k < nWays; ++k)
            m.m_ucWayOutputs[k] = uint8_t(alAssignment[k]);
        if (!bFromFile)
            m.m_ulProperty108 = lStateValue;
        m.m_strLabel = m.m_strName;
        for (size_t k = 0; k < nWays; ++k)
        {
            const size_t o = size_t(alAssignment[k]);
            // Way k takes limit record k. The edit limits get the same values, since
            // vWriteModuleFile copies them over the current ones and old values would return with
            // the next export.
            m_cCurrentLimits[o] = cData.vecLimits[k];
            m_cEditLimits[o] = cData.vecLimits[k];
        }
        // Copied only after the outputs and label are set, so that the edit copy starts out equal
        // to the current module.
        m_cEditModules[s] = m;

        for (size_t k = 0; k < nWays; ++k)
        {
            const uint32_t o = uint32_t(alAssignment[k]);
            const uint32_t c = o + RZ8_NUM_INPUTS;
            CRZ8OutputChannel& cOutput = m_cCurrentChannels.m_acOutputs[o];
            // Has to be read before the whole output record is replaced below.
            const bool bHadFIR = (cOutput.m_cFIR.m_ulFlags & CRZ8OutputFIRObj::FLAG_COEFFICIENTS) != 0;
            if (pcPanel)
                pcPanel->vClearEQCurves(c);
            cOutput = cData.vecOutputs[k];
            // Bands a system group placed arrive as bands of the output itself, numbered after the
            // output's own (a group numbers its bands on its own: kept, two bands would share a
            // number and one of them would be neither shown nor edited).
            std::vector<CFilterDynObj*> vecOwn, vecFromGroups;
            for (CFilterDynObj& b : cOutput.m_acBands)
                if (!b.bIsFree())
                    (b.lGetGroupId() == RZ8_LOAD_OWN_BAND ? vecOwn : vecFromGroups).push_back(&b);
            // Bands with equal numbers keep their array order, so the result does not vary.
            std::stable_sort(vecOwn.begin(), vecOwn.end(),
                             [](const CFilterDynObj* x, const CFilterDynObj* y)
                             { return x->ucGetBandIndex() < y->ucGetBandIndex(); });
            vecOwn.insert(vecOwn.end(), vecFromGroups.begin(), vecFromGroups.end());
            // The pointers lead into m_acBands, so bands change number but not position. Own bands
            // numbered 2 and 5 and a group's band 0 become 0, 1 and 2. This k counts bands and
            // hides the way number of the outer loop.
            for (size_t k = 0; k < vecOwn.size(); ++k)
            {
                vecOwn[k]->vSetGroupId(RZ8_LOAD_OWN_BAND);
                vecOwn[k]->vSetBandIndex(uint8_t(k));
            }
            if (pcPanel)
            {
                // Comes after the renumbering, so that the curves are built from the final band
                // numbers.
                pcPanel->vRebuildEQCurves(c);
                pcPanel->vSelectPEQBand(c, -1, RZ8_LOAD_OWN_BAND);
            }
            CRZ8OutputFIRObj& cFIR = cOutput.m_cFIR;
            if (cFIR.m_ulFlags & CRZ8OutputFIRObj::FLAG_COEFFICIENTS)
            {
                // Coefficients are right-aligned: the entries the module does not carry are zero.
                const size_t nTaps =
                    size_t(std::clamp<int32_t>(cFIR.m_lTaps, 0, int32_t(CRZ8OutputFIRObj::TAPS)));
                // The clamp keeps the end of the fill inside the array: zero taps clear it whole,
                // a full count clears nothing.
                std::fill(cFIR.m_afCoefficients.begin(), cFIR.m_afCoefficients.end() - std::ptrdiff_t(nTaps),
                          0.0f);
                vQueueFIRCoefficients(o, 0);
            }
            else if (bHadFIR)
            {
                // Reached when the replaced record still had coefficients and the module brings
                // none; the cleared set is queued. With none before and none now, no FIR message
                // is queued.
                cFIR.vSetDefaults();
                vQueueFIRCoefficients(o, 0);
            }
            // The source selection is not taken from the module. A UGF35 gives source r the input
            // channel r; other devices start from the defaults, and the panel's combos are filled
            // to match.
            for (uint32_t r = 0; r < RZ8_SOURCES; ++r)
            {
                if (bIsUGF35())
                {
                    cOutput.m_acSourceSelects[r].m_ulSource = r;
                    cOutput.m_acSourceSelects[r].m_ucEnable = RZ8_SOURCE_INPUT_CHANNEL;
                }
                else
                {
                    cOutput.m_acSourceSelects[r].vSetDefaults();
                    cOutput.m_acSourceGains[r].vSetDefaults();
                }
                if (pcPanel)
                    pcPanel->vFillSourceCombo(IRZ8Panel::INDICATOR_OUTPUT_SOURCE, o, r,
                                              bIsUGF35() ? RZ8_SOURCE_INPUT_CHANNEL : RZ8_SOURCE_NONE);
            }
        }
        // The outputs' objects read the limit records they now carry.
        vApplyChannelLimits();
    }

    // A module with a password loaded with it loses its locks before anything goes to the unit, so
    // that the unit and the program hold the same limits.
    m_bModuleUnlocked[s] = bUnlocked ? 1 : 0;
    // Limits of a module without a password are left as loaded, even though such a module counts
    // as unlocked.
    if (bUnlocked && !m_cCurrentModules[s].m_strPassword.empty())
        for (size_t k = 0; k < nWays; ++k)
        {
            CRZ8ChannelLimits& L = m_cCurrentLimits[size_t(alAssignment[k])];
            if (!bFromFile)
            {
                // Module data loses its limits altogether, not just the locks, so the masks below
                // apply to files only.
                L.vSetDefaults();
                continue;
            }
            // Each mask keeps the bits it names and clears the others: 0x81 keeps bits 0 and 7, so
            // a lock mask of 0xFF becomes 0x81. The band mask is inverted and clears bits 3 to 13.
            // The limit values themselves stay.
            L.m_cGainLimit.ulLockMask &= 0x81u;
            L.m_cDelayLimit.ulLockMask &= 0xF9u;
            L.m_cLimiterLimit.ulLockMask &= 0xF0000003u;
            L.m_cHighPassLimit.ulLockMask &= 0x81u;
            L.m_cLowPassLimit.ulLockMask &= 0x81u;
            for (FilterLimits& b : L.m_acBandLimits)
                b.ulLockMask &= ~0x3FF8u;
        }

    // From here on the records are final for the new module, so the order, the module record and
    // each output's settings and limits can be queued.
    vAddModuleToOrder(s);
    vSendModuleRecord(s);
    for (size_t k = 0; k < nWays; ++k)
    {
        const uint32_t c = uint32_t(alAssignment[k]) + RZ8_NUM_INPUTS;
        vAddCommsMessage(pcBuildChannelSettingsMessage(c, 0));
        vAddCommsMessage(pcBuildChannelLimitsMessage(c, 0));
    }

    // A file's module takes over the view from a shown module it replaced; module data follows the
    // caller's wish.
    if ((bFromFile && bWasShown) || (!bFromFile && bPlaceInView))
    {
        CParamValue cShow(ParamRef{m_ulDeviceId, -2, 100, 107, int32_t(s), 0});
        cShow.ulValueType = PVT_ONOFF;
        cShow.ulValue = 1;
        if (pcCore)
            pcCore->ulExecuteCommand(cShow, nullptr, pcGetControlPanel(), s_cRZ8LoadViewFlags);
    }

    // Every output left without a module gets the default module of its number.
    for (uint32_t k = 0; k < RZ8_NUM_OUTPUTS; ++k)
    {
        // An unloaded module can have driven more outputs than the new one takes. If a three-way
        // module on outputs 0 to 2 gives way to a two-way module on 0 and 1, output 2 gets a
        // default module here.
        if (nGetModuleOfChannel(int32_t(k)) >= 0)
            continue;
        for (uint32_t q = 0; q < RZ8_MODULE_SLOTS; ++q)
        {
            // A slot without ways counts as free here. The break gives each output one slot; when
            // none is free, the output stays without a module.
            if (m_cCurrentModules[q].m_ulNumWays != 0)
                continue;
            vInitDefaultModule(m_cCurrentModules[q], k);
            vAddModuleToOrder(q);
            vSendModuleRecord(q);
            break;
        }
    }

    // A file load ends here with a redraw of the panel; the fuller refresh below is for module
    // data.
    if (bFromFile)
    {
        if (pcPanel)
            pcPanel->vSetView(pcPanel->nGetView());
        vSendPanelMessage(UIMSG_REDRAW_PANEL_ALL);
        return true;
    }
    if (pcPanel)
    {
        pcPanel->vUpdateChannelNames();
        pcPanel->vUpdateModuleNames();
        pcPanel->vUpdateModuleToolTips();
        pcPanel->vSetView(pcPanel->nGetView());
        // Covers every output, since unloading and default modules can change outputs outside the
        // assignment.
        for (uint32_t o = 0; o < RZ8_NUM_OUTPUTS; ++o)
            pcPanel->vRecalcFIRCurve(o + RZ8_NUM_INPUTS);
    }
    vRefreshControlPanel();
    if (pcCore)
    {
        // Earlier undo steps refer to modules and outputs that have been replaced, so they are
        // dropped and the toolbar is redrawn.
        pcCore->vClearUndoRedo();
        SendUIMessage(pcCore, UIMSG_REDRAW_TOOLBAR, 0, 0);
    }
    vSendPanelMessage(UIMSG_REDRAW_PANEL_ALL_2);
    if (pcCore)
    {
        SendUIMessage(pcCore, UIMSG_UPDATE_REMOTE_PANELS, 0, 0);
        // Sent last, once the slot, the outputs and the default modules are all in place.
        CParamValue cChanged(ParamRef{m_ulDeviceId, -1, 0, 1009, 0, 0});
        cChanged.ulValueType = PVT_INTEGER;
        cChanged.ulValue = 0;
        pcCore->ulExecuteCommand(cChanged, nullptr, nullptr, s_cRZ8LoadViewFlags);
    }
    return true;
}
