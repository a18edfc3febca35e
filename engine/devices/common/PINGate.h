#pragma once
// The PIN in front of a locked device: asked before its control panel opens, and by the lock and
// unlock command. Wrong PINs count towards the core's lockout (three in a row lock PIN entry for
// that device for five minutes); a right one clears the count. Locking asks the new PIN twice and
// refuses a PIN of 0000 and a device in a channel link.
//
// The family gives what its lock word holds and how it stores and sends a lock, as hooks; the
// dialogs are the family's interface services (CDeviceDialogs). Main thread, without the core's
// lock: the gate holds it only while it calls the hooks and reads the device, never while a dialog
// is open.

#include "devices/common/RestrictionWord.h"

#include <cstdint>
#include <functional>

class CDevice;

class CPINGate
{
public:
    struct Hooks
    {
        // The PIN the device holds (compared under the PIN mask).
        std::function<uint32_t()> fnGetPIN;
        // The lock-option word the lock dialog starts from (it edits a copy).
        std::function<uint32_t()> fnGetLockOptions;
        // Stores and sends the lock: the dialog's answer (PIN and the boxes' mode bits) and the
        // lock options as the dialog left them.
        std::function<void(uint32_t ulAnswer, uint32_t ulOptions)> fnLock;
        // Stores and sends the unlocked state.
        std::function<void()> fnUnlock;
        // The lock word lets the control panel open without the PIN, limited by the lock options.
        std::function<bool()> fnOpensRestricted;
    };
    // The boxes the lock dialog shows and their first ticks.
    struct LockBoxes
    {
        bool bShowRecallBox = false;
        bool bShowAccessBox = false;
        bool bRecallDefault = false;
        bool bAccessDefault = false;

        // Both ticks as the lock word's mode bits stand: recall the preset on power-up (bit 16),
        // open the panel restricted (bit 17).
        void vTickFromLockWord(uint32_t ulLockWord)
        {
            bRecallDefault = (ulLockWord & RECALL_MODE) != 0;
            bAccessDefault = (ulLockWord & CRestrictionWord::RESTRICTED_PANEL) != 0;
        }
        static constexpr uint32_t RECALL_MODE = 0x10000u;
    };

    // ulPINMask: the bits of the lock word and of a dialog's answer that hold the PIN.
    CPINGate(CDevice& cDevice, Hooks cHooks, uint32_t ulPINMask = 0xFFFF);

    // Asks the PIN of the device for its control panel; true when it was right. The family decides
    // whether its lock keeps the panel closed at all.
    bool bAskToOpenPanel();
    // Whether the control panel opens without a PIN: the device is not locked, or its lock opens
    // the panel restricted (fnOpensRestricted). Read under the core's lock: the comms thread
    // rewrites the lock word whenever the unit reports it.
    bool bOpensWithoutPIN() const;
    // The control panel's gate: true at once when it opens without a PIN, else the PIN's answer.
    bool bMayOpenPanel();
    // The lock command: a locked device (CDevice::bIsLocked) asks its PIN and unlocks, any other
    // asks a new PIN, its confirmation and the dialog's boxes, and locks.
    void vLockOrUnlock(const LockBoxes& cBoxes);
    // Asks the PIN of fnGetPIN under the label: true when right (the wrong-PIN count is then
    // forgotten); wrong PINs are told and counted, and nothing is asked during a lockout.
    bool bAskPIN(const char* pszLabel);

    // The core's channel links may copy changes into the device (any link counts: the core cannot
    // say which devices a link names).
    bool bIsInChannelLink() const;
    bool bIsPinEntryLockedOut() const;
    void vCountWrongPin();
    void vForgetWrongPins();

private:
    // Asks the PIN under the label: true when right; wrong PINs are told and counted, and nothing
    // is asked during a lockout.
    bool bCheckPIN(const char* pszLabel);

    CDevice& m_cDevice;
    Hooks m_cHooks;
    uint32_t m_ulPINMask;
};
