#pragma once
// A system group: up to fifty modules of devices that keep group records (RZ8 family) under one
// group gain, group delay and group parametric EQ of up to fifty bands. The group keeps the values
// and the devices' records in step; the devices apply them to their modules. Not stored in the
// system file: groups come back from the devices' reports.
//
// Used from the main thread and, through the core's command execution, from the comms thread; the
// member slots are read and changed under the core's group-list lock (CGroupMemberSlots). Boxes and questions
// never run on the comms thread: a change arriving there that needs the user is carried out on the main
// thread.

#include "core/GroupMember.h"
#include "core/ParamValue.h"
#include "foundation/GUID.h"
#include "model/DelayObj.h"
#include "model/FilterDynObj.h"
#include "model/GainObj.h"
#include "model/GroupMembers.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CBaseControlPanel;
class CCore;
class CGroupObjectControl;
class ISystemViewGroupHooks;

inline constexpr int SYSTEM_GROUP_SLOTS = 50;
inline constexpr int SYSTEM_GROUP_BANDS = 50;
// Longest delay a module's path may hold, in microseconds.
inline constexpr int64_t GROUP_MAX_PATH_DELAY = 1300000;

class CSystemGroup
{
public:
    CSystemGroup(CCore* pCore, int32_t groupId);
    ~CSystemGroup();
    CSystemGroup(const CSystemGroup&) = delete;
    CSystemGroup& operator=(const CSystemGroup&) = delete;

    int32_t ulGetGroupId() const { return m_ulGroupId; }
    const CGUID& cGetGuid() const { return m_cGuid; }
    std::string strGetName() const { return m_szName; }
    CBaseControlPanel* pcGetControlPanel() const { return m_pcControlPanel; }
    // Slot i (0..49) as it is now, or an unused slot out of range.
    CGroupMember cGetMember(int i) const { return m_cMembers.cGet(i); }
    uint32_t ulGetMemberCount() const;
    uint32_t ulGetBandCount() const;
    bool bHasMember(int32_t deviceId, const uint8_t mac[6], int32_t module) const;
    bool bContainsMac(const uint8_t mac[6]) const;
    bool bAllMembersOnline() const;
    // The panel's band selection (-1 none); vSetActiveBand selects one.
    int32_t nGetSelectedBand() const { return m_lSelectedBand; }
    void vSetActiveBand(int32_t band);
    CFilterDynObj* pcGetBand(int32_t b);
    int32_t iGetBandPoolIndex(int32_t b) const;
    // The group's object in the system view (main thread): it is given one curve per pool band and
    // draws those of the bands the group owns. vForgetObjectControl before the object goes.
    void vSetObjectControl(CGroupObjectControl* pObject);
    void vForgetObjectControl(const CGroupObjectControl* pObject);
    bool bGetEQBypass() const { return m_bEQBypass != 0; }

    void vAddMember(int32_t deviceId, const uint8_t mac[6], int32_t module);
    // askFirst: removing the last member of a group that owns bands asks the user first (main thread).
    bool bRemoveMember(int32_t deviceId, const uint8_t mac[6], int32_t module, bool tellRemovedDevice,
                       bool askFirst);
    void vRemoveMemberAt(int slot, bool tellRemovedDevice);
    void vSendRemoveGroup();
    // Implements the group on the devices of the other members: each member module of a device other
    // than deviceId (and known to the core) is sent request 111, with which the device writes the
    // group into its record (or a free one) and places the group's bands on that module. The group's
    // own values do not change. True when anything was sent.
    bool bSendGroupToDevice(int32_t deviceId);
    void vResetAllPEQ(bool tellMembers);
    void vSendToMembers(const CParamValue& value, bool bSend, bool bNoRepeatCheck, int32_t excludedDeviceId);

    CParamValue cGetParameter(const ParamRef& ref) const;
    void pcSetParameter(const CParamValue& value, bool bSend, bool bUnused, bool bForward);
    bool bIsParameterEnabled(const ParamRef& ref) const;
    bool bIsParameterHidden(const ParamRef& ref) const;
    bool bIsParameterSharedWithPeers(const ParamRef& ref) const;
    void vApplyPeerParameter(const CParamValue& value);
    // What another copy of the program needs, once it has made this group again by its GUID, to hold
    // it as this copy does: the members, gain, delay, bands and EQ bypass, each as the request the
    // user's own change would have shared. Undo and redo bring a whole group back with them.
    std::vector<CParamValue> vecPeerState() const;

    void vUpdateMemberMac(int32_t deviceId);
    // The first step of vUpdateMemberMac alone: the members take their devices' MACs.
    void vFillMemberMacs(int32_t deviceId);
    void vResolveDeviceIds();
    bool bReplaceDeviceMac(const uint8_t oldMac[6], const uint8_t newMac[6]);
    // SystemGroupSync.cpp. Main thread.
    void vSyncGroupData();
    void vCheckOtherMembersFit(int32_t deviceId);

    // ---- Fields, in order
    char m_szName[64] = {};
    CGUID m_cGuid;
    int32_t m_ulGroupId = 0;
    int64_t m_llPosition = 0;
    CGainObj m_cGain{GAIN_LAYOUT_2};
    CDelayObj m_cDelay;
    CFilterDynObj m_cBands[SYSTEM_GROUP_BANDS];
    CGroupMemberSlots<SYSTEM_GROUP_SLOTS> m_cMembers;
    uint32_t m_ulMessageCounter = 0;
    // 1 when m_ulMessageCounter came with a device's record of the group; a local change clears it.
    uint8_t m_bCounterFromDevice = 0;
    CCore* m_pCore = nullptr;
    CBaseControlPanel* m_pcControlPanel = nullptr; // owned through the side-panel factory
    uint8_t m_bEQBypass = 0;
    uint64_t m_ullBypassMask = 0;
    CGroupObjectControl* m_pcObjectControl = nullptr; // not owned
    uint8_t m_bDelivered = 0;

private:
    void vToggleEQBypass(const CParamValue& value);
    void vAddBand(const CParamValue& value, bool bSend);
    void vRemoveBand(const CParamValue& value);
    void vLimitDelay(CParamValue& value) const;
    void vChangeMembership(const CParamValue& value);
    // Shows an OK warning on the main thread (queued when called on the comms thread).
    void vWarn(const std::string& strText) const;
    // The panel and the group object show the bands again.
    void vBandsChanged(uint32_t ulMessage) const;
    // Runs a display operation on the group's control panel, on the main thread (dropped when the
    // group or its panel has gone by then).
    void vWithPanel(std::function<void(ISystemViewGroupHooks&, CBaseControlPanel*)> fn) const;
    // Removal of a member that failed a fit check, with the warning shown first.
    void vRemoveWithWarning(int slot, const std::string& strText);

    int32_t m_lSelectedBand = -1; // the control panel's band selection
};
