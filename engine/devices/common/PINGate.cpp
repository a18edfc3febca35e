/*
 * Runs the PIN dialogs for opening a panel, unlocking and locking, and calls the family's hooks
 * with the results. Each flow takes what it needs under the core's lock, releases it for the
 * dialog, then takes it again for the next hook. Existing PINs all go through bCheckPIN, which
 * counts failures in the core's lockout; its callers clear that count after success. Since the
 * lock is released in between, device state can change while a dialog is open.
 */
#include "devices/common/PINGate.h"

#include "core/Core.h"
#include "core/CoreGroupLinks.h"
#include "core/Device.h"
#include "devices/common/AskingCommandLock.h"
#include "devices/common/DeviceUIServices.h"
#include "foundation/PlatformServices.h"

#include <mutex>

namespace
{

const char* const TEXT_LOCKED_OUT =
    "PIN entry timeout after 3 wrong attempts. Please try again in 5 minutes.";
const char* const TEXT_WRONG_PIN = "Wrong PIN number";

// The device's core, or the global one for a device built without.
CCore* pcCoreOf(const CDevice& cDevice)
{
    return cDevice.m_pCore ? cDevice.m_pCore : g_pCore;
}

// The core's lock, held for what the gate reads before a dialog and changes after it: the dialogs
// themselves run without it (see CDevice::bAsksUser).
std::unique_lock<std::recursive_mutex> cLockCore(const CDevice& cDevice)
{
    // Without any core the returned lock is empty and holds nothing, so callers need no separate
    // case. The mutex is recursive, so a hook may lock it again on the same thread.
    CCore* pcCore = pcCoreOf(cDevice);
    return pcCore ? std::unique_lock<std::recursive_mutex>(pcCore->m_cMutex)
                  : std::unique_lock<std::recursive_mutex>();
}

// The gate's windows: the lock of an asking command that runs the gate is given up while they are
// open (CAskingCommandLock).
void vPINGateTell(const char* pszText)
{
    const CAskingCommandLock::CWindowOpen cOpen;
    vTell(pszText);
}

int32_t nPINGateDialog(CDevice& cDevice, const std::string& strLabel, bool bShowRecallBox,
                       bool bShowAccessBox, bool bRecallDefault, bool bAccessDefault, uint32_t& ulLockOptions)
{
    // Must outlive the dialog call: the return value is computed before cOpen is destroyed at the
    // end of the scope.
    const CAskingCommandLock::CWindowOpen cOpen;
    return CDeviceDialogs::nShowPinDialog(cDevice, strLabel, bShowRecallBox, bShowAccessBox, bRecallDefault,
                                          bAccessDefault, ulLockOptions);
}

} // namespace

// The device is kept by reference and must outlive the gate; the hooks are moved in and owned by
// it.
CPINGate::CPINGate(CDevice& cDevice, Hooks cHooks, uint32_t ulPINMask)
    : m_cDevice(cDevice), m_cHooks(std::move(cHooks)), m_ulPINMask(ulPINMask)
{
}

bool CPINGate::bCheckPIN(const char* pszLabel)
{
    if (bIsPinEntryLockedOut())
    {
        vPINGateTell(TEXT_LOCKED_OUT);
        return false;
    }
    uint32_t ulOptions = 0;
    {
        const auto lock = cLockCore(m_cDevice);
        ulOptions = m_cHooks.fnGetLockOptions ? m_cHooks.fnGetLockOptions() : 0;
    }
    const int32_t nPin = nPINGateDialog(m_cDevice, pszLabel, false, false, false, false, ulOptions);
    // A negative answer ends the check without counting as a wrong PIN.
    if (nPin < 0)
        return false;
    // The PIN is read only after the dialog closes, so the answer is compared with what the device
    // holds now, not with a value from before the wait.
    uint32_t ulPIN = 0;
    {
        const auto lock = cLockCore(m_cDevice);
        ulPIN = m_cHooks.fnGetPIN ? m_cHooks.fnGetPIN() : 0;
    }
    // Only the device's word is masked. With mask 0xFFFF a word of 0x11234 becomes 0x1234, and the
    // answer must equal exactly that.
    if (static_cast<uint32_t>(nPin) != (ulPIN & m_ulPINMask))
    {
        vPINGateTell(TEXT_WRONG_PIN);
        vCountWrongPin();
        return false;
    }
    return true;
}

bool CPINGate::bOpensWithoutPIN() const
{
    const auto lock = cLockCore(m_cDevice);
    // The hook is asked only for a locked device; without the hook a locked device needs its PIN.
    return !m_cDevice.bIsLocked() || (m_cHooks.fnOpensRestricted && m_cHooks.fnOpensRestricted());
}

bool CPINGate::bMayOpenPanel()
{
    return bOpensWithoutPIN() || bAskToOpenPanel();
}

bool CPINGate::bAskToOpenPanel()
{
    if (!bCheckPIN("Enter PIN to open control panel"))
        return false;
    vForgetWrongPins();
    return true;
}

bool CPINGate::bAskPIN(const char* pszLabel)
{
    if (!bCheckPIN(pszLabel))
        return false;
    vForgetWrongPins();
    return true;
}

// The state read at the start chooses between unlocking and locking for the whole call. Any early
// return leaves the device as it was, because fnUnlock and fnLock run only after their last test.
void CPINGate::vLockOrUnlock(const LockBoxes& cBoxes)
{
    bool bLocked = false;
    bool bInLink = false;
    uint32_t ulOptions = 0;
    {
        const auto lock = cLockCore(m_cDevice);
        bLocked = m_cDevice.bIsLocked();
        // Links are looked up only for an unlocked device, since they forbid locking but not
        // unlocking.
        bInLink = !bLocked && bIsInChannelLink();
        ulOptions = m_cHooks.fnGetLockOptions ? m_cHooks.fnGetLockOptions() : 0;
    }
    if (bLocked)
    {
        if (!bCheckPIN("Enter PIN to unlock device"))
            return;
        if (m_cHooks.fnUnlock)
        {
            const auto lock = cLockCore(m_cDevice);
            m_cHooks.fnUnlock();
        }
        vForgetWrongPins();
        return;
    }

    if (bInLink)
    {
        vPINGateTell("Cannot lock devices in link groups");
        return;
    }
    const int32_t nAnswer =
        nPINGateDialog(m_cDevice, "Enter PIN to lock device", cBoxes.bShowRecallBox, cBoxes.bShowAccessBox,
                       cBoxes.bRecallDefault, cBoxes.bAccessDefault, ulOptions);
    if (nAnswer < 0)
        return;
    const uint32_t ulAnswer = static_cast<uint32_t>(nAnswer);
    // The mask is applied first because the answer can also carry mode bits: 0x10000 is not zero,
    // yet its PIN part is, so it is refused.
    if ((ulAnswer & m_ulPINMask) == 0)
    {
        vPINGateTell("Cannot lock device with a PIN of 0000");
        return;
    }
    // The confirmation dialog gets its own copy, so that whatever it writes there does not reach
    // the options passed to fnLock.
    uint32_t ulUnused = ulOptions;
    const int32_t nConfirm =
        nPINGateDialog(m_cDevice, "Confirm PIN to lock device", false, false, false, false, ulUnused);
    if (nConfirm < 0)
        return;
    // The confirmation shows no boxes, so it is compared with the PIN part of the first answer
    // alone.
    if (static_cast<uint32_t>(nConfirm) != (ulAnswer & m_ulPINMask))
    {
        vPINGateTell("Confirmation PIN does not match");
        return;
    }
    if (m_cHooks.fnLock)
    {
        const auto lock = cLockCore(m_cDevice);
        // The unmasked answer is passed on, so the mode bits from the first dialog reach the
        // family with the PIN.
        m_cHooks.fnLock(ulAnswer, ulOptions);
    }
}

bool CPINGate::bIsInChannelLink() const
{
    const CCore* pcCore = pcCoreOf(m_cDevice);
    // The cast is needed because bIsDeviceInLink takes a non-const core.
    return pcCore && bIsDeviceInLink(*const_cast<CCore*>(pcCore), &m_cDevice);
}

bool CPINGate::bIsPinEntryLockedOut() const
{
    const CCore* pcCore = pcCoreOf(m_cDevice);
    // Without a core there is no lockout to consult, so PIN entry stays open.
    return pcCore && pcCore->m_cPINLockout.bIsLockedOut(m_cDevice);
}

void CPINGate::vCountWrongPin()
{
    if (CCore* pcCore = pcCoreOf(m_cDevice))
        pcCore->m_cPINLockout.vAddFailedAttempt(m_cDevice);
}

void CPINGate::vForgetWrongPins()
{
    if (CCore* pcCore = pcCoreOf(m_cDevice))
        pcCore->m_cPINLockout.vRemoveDevice(m_cDevice);
}
