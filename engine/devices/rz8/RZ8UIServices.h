#pragma once
// The RZ8 family's interface services: what every family has (IDeviceUIServices) and the dialogs of
// the RZ8 device's own operations, run as sheets on the window of its panel. The interface installs
// one implementation for the family at start (tests install a fake); with none, or with plain
// family services, every dialog answers as cancelled or not shown.

#include "devices/common/DeviceUIServices.h"
#include "devices/common/SecuritySettings.h"
#include "foundation/GUID.h"

#include <cstdint>
#include <string>
#include <vector>

class CModuleInfo;
class CRZ8Device;

class IRZ8UIServices : public IDeviceUIServices
{
public:
    // The modal preset-recall options window: the links part shown with its text, the groups part
    // with its. -1 when the user cancels, otherwise 0x1 = implement the preset's groups that span
    // several devices, 0x2 = implement its links that do.
    virtual int32_t nRunPresetRecallOptionsDialog(CRZ8Device&, bool /*bShowLinks*/,
                                                  const std::string& /*strLinks*/, bool /*bShowGroups*/,
                                                  const std::string& /*strGroups*/)
    {
        return -1;
    }

    // The answer of the security settings window: security removed, or the edited profiles.
    struct SecurityAnswer
    {
        bool bDisableSecurity = false;
        CSecuritySettings cSettings;
    };
    // Security settings window over a copy of the device's profiles; false when closed without an
    // answer (the device keeps its profiles).
    virtual bool bRunSecuritySettings(CRZ8Device&, const CSecuritySettings& /*cCopy*/,
                                      SecurityAnswer& /*cAnswer*/)
    {
        return false;
    }
    // The synchronisation window of a link or group (name, options text, flags, identity): 1 OK,
    // 0 cancelled or closed, 3 closed by vCloseSyncDialog for its identity. Main thread.
    virtual int32_t nRunSyncDialog(CRZ8Device&, const std::string& /*strName*/,
                                   const std::string& /*strOptions*/, uint32_t /*ulFlags*/,
                                   const CGUID& /*cGuid*/)
    {
        return 0;
    }
    // Closes the synchronisation window with answer 3 when it is open for that identity.
    virtual void vCloseSyncDialog(const CGUID& /*cGuid*/) {}

    // ---- Presets ------------------------------------------------------------------------------------
    // The preset storing window, its boxes ticked from ulOldFlags (the preset's store flags, 0 for a
    // free preset): the OR of the ticked parts' bits, 0 when cancelled or nothing is ticked.
    virtual uint32_t nRunPresetStoringDialog(CRZ8Device&, uint32_t /*ulOldFlags*/) { return 0; }

    // ---- Module export, password and channel assignment windows ------------------------------------
    // The export window (with the password field, or with the notes field): false when cancelled.
    struct ModuleExportAnswer
    {
        std::string strName;
        std::string strPassword;
        std::string strNotes;
    };
    virtual bool bRunExportModuleDialog(CRZ8Device&, bool /*bWithPassword*/, ModuleExportAnswer& /*cAnswer*/)
    {
        return false;
    }
    // The password window: false when cancelled, else the text typed.
    virtual bool bRunModulePasswordDialog(CRZ8Device&, std::string& /*strPassword*/) { return false; }

    // ---- Files and transfers of the device's files
    // The log-in window over the six profiles: the user (0-5) whose PIN it accepted, or -1 when
    // cancelled. The window judges the PIN and keeps the core's lockout for the device itself.
    virtual int32_t nRunLoginDialog(CRZ8Device&, const CSecuritySettings& /*cProfiles*/) { return -1; }
    // The lock window: the six-digit PIN typed twice and accepted, or -1 when none was.
    virtual int32_t nRunLockDialog(CRZ8Device&) { return -1; }
};

// Installs the implementation as the RZ8 family's services (not owned); null removes it. Returns
// the previous one. The getter answers null while the family's services are not RZ8 ones.
IRZ8UIServices* pcSetRZ8UIServices(IRZ8UIServices* pcServices);
IRZ8UIServices* pcGetRZ8UIServices();
