#pragma once
// A link group: up to sixteen input channels, or up to sixteen modules of one module type, of
// devices that keep link records (RZ8 family), tied together so that a change made to one member is
// applied to all. The member devices keep their own records of the link; this object keeps them in
// step by sending requests to their execute-command operation, and reconciles the members with each
// other (vSyncLinkData). Not stored in the system file: links come back from the devices' reports.
//
// Used from the main thread and, through the core's command execution, from the comms thread; the
// member slots are read and changed under the core's group-list lock (CGroupMemberSlots). Nothing
// here shows a box or asks a question on the comms thread.

#include "core/GroupMember.h"
#include "core/ParamValue.h"
#include "foundation/GUID.h"
#include "model/GroupMembers.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class CCore;

enum : uint32_t
{
    LINK_KIND_EMPTY = 0,
    LINK_KIND_INPUTS = 1,
    LINK_KIND_MODULES = 2,
};

inline constexpr int LINK_GROUP_SLOTS = 16;

class CLinkGroup
{
public:
    CLinkGroup(CCore* pCore, int32_t linkId);

    int32_t ulGetLinkId() const { return m_ulLinkId; }
    const CGUID& cGetGuid() const { return m_cGuid; }
    uint32_t ulGetLinkKind() const { return m_ulKind; }
    std::string strGetName() const { return m_szName; }
    // Slot i (0..15) as it is now, or an unused slot out of range.
    CGroupMember cGetMember(int i) const { return m_cMembers.cGet(i); }
    const CGUID& pcGetModuleGuid() const { return m_cModuleGuid; }
    // Parse the 36-character text form; a text that is not a GUID changes nothing.
    void vSetGuidFromString(const std::string& strText);
    void vSetModuleGuidFromString(const std::string& strText);

    uint32_t ulGetMemberCount() const;
    bool bCanAddInput() const;
    bool bCanAddModule(const CGUID& moduleGuid) const;
    bool bHasMember(int32_t deviceId, const uint8_t mac[6], int32_t index) const;
    bool bContainsMac(const uint8_t mac[6]) const;
    bool bAllMembersOnline() const;

    void vAddInputMember(int32_t deviceId, const uint8_t mac[6], int32_t channel);
    void vAddModuleMember(int32_t deviceId, const uint8_t mac[6], int32_t module, const CGUID& moduleGuid);
    void vRemoveMember(int32_t deviceId, const uint8_t mac[6], int32_t index, bool tellRemovedDevice);
    void vSendRemoveLink();
    void vSendMemberSlot(int32_t deviceId);

    CParamValue cGetParameter(const ParamRef& ref) const;
    void pcSetParameter(const CParamValue& value, bool bSend, bool bUnused, bool bForward);
    bool bIsParameterSharedWithPeers(const ParamRef& ref) const;
    void vApplyPeerParameter(const CParamValue& value);
    // What another copy of the program needs, once it has made this link again by its GUID, to hold
    // it as this copy does: the module type of a module link and the members, each as the request the
    // user's own change would have shared. Undo and redo bring a whole link back with them.
    std::vector<CParamValue> vecPeerState() const;
    void vSendToMembers(const CParamValue& value, bool bSend, bool bNoRepeatCheck, int32_t excludedDeviceId);

    void vUpdateMemberMac(int32_t deviceId);
    // The first step of vUpdateMemberMac alone: the members take their devices' MACs.
    void vFillMemberMacs(int32_t deviceId);
    void vResolveDeviceIds();
    bool bReplaceDeviceMac(const uint8_t oldMac[6], const uint8_t newMac[6]);
    // Brings the members back in step (LinkGroupSync.cpp). Main thread.
    void vSyncLinkData();

    // ---- Fields, in order
    char m_szName[64] = {};
    CGUID m_cGuid;
    int64_t m_llPosition = 0;
    std::atomic<uint32_t> m_ulKind{LINK_KIND_EMPTY}; // changed with the slots, read as the view draws
    CGroupMemberSlots<LINK_GROUP_SLOTS> m_cMembers;
    int32_t m_ulLinkId = 0;
    CGUID m_cModuleGuid{1};
    CCore* m_pCore = nullptr;
    uint32_t m_ulMessageCounter = 0;
    // 1 when m_ulMessageCounter came with a device's record of the link; a local change clears it.
    uint8_t m_bCounterFromDevice = 0;
    uint8_t m_bDelivered = 0;

private:
    // 113-116: add or remove the member the request names.
    void vChangeMembership(const CParamValue& value);
    // Fills the first free slot (the kind becomes ulKind when the link was empty); -1 when none.
    int nTakeFreeSlot(uint32_t ulKind, int32_t deviceId, const uint8_t mac[6], int32_t index);
};

// Copies a group or link change into a member's value: kind 14 the 64-bit value, kind 6 the text,
// kind 1 the level (first word 0), any other kind the first word.
void vCopyGroupPayload(CParamValue& out, const CParamValue& in);
// Name fields of groups and links: an empty text changes nothing; otherwise the 64 bytes are
// cleared and at most 63 bytes copied. False for an empty text.
bool bSetGroupName(char (&szName)[64], const std::string& strText);
// The diagnostic line of a reference a group or link does not handle.
void vPrintUnhandledParameter(const ParamRef& ref);
// Parses "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx" (either case); false when the text is not one.
bool bParseGuidText(const std::string& strText, CGUID& out);
