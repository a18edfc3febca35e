#pragma once
// The link and group re-sync question, which a device family asks when a unit's copy of a link or
// group is out of step with the system: a warning and the link's or group's name, answered 1 (OK),
// 0 (Cancel, or when it cannot be shown) or 3 (withdrawn by the engine meanwhile, once the same link
// or group has been settled). The interface installs the one implementation; with none installed the
// question gets its cancel answer.

#include "foundation/GUID.h"

#include <cstdint>
#include <string>

class CCore;

class ISyncDialogService
{
public:
    virtual ~ISyncDialogService() = default;
    // Shown over the window of the device's control panel, else the main window.
    virtual int32_t nRunSyncDialog(CCore* pCore, int32_t lDeviceId, const std::string& strWarning,
                                   const std::string& strName, uint32_t ulOptions, const CGUID& cGuid) = 0;
    // Ends an open question about the identifier (all 16 bytes equal) with 3; any other stays.
    virtual void vWithdrawSyncDialog(const CGUID& cGuid) = 0;
};

// Installs the implementation (not owned); null removes it. Returns the previous one.
ISyncDialogService* pcSetSyncDialogService(ISyncDialogService* p);

// Ask on the main thread: elsewhere the answer is 0, since a question that waits for the user would
// stall every device's replies on the comms thread. The options word is kept by the question but
// changes nothing (the families pass 0).
int32_t nRunSyncDialog(CCore* pCore, int32_t lDeviceId, const std::string& strWarning,
                       const std::string& strName, uint32_t ulOptions, const CGUID& cGuid);
// Any thread.
void vWithdrawSyncDialog(const CGUID& cGuid);
