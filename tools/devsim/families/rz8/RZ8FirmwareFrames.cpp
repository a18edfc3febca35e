// The firmware transfer of an emulated RZ8 unit beyond the generic one: a block it was told to
// refuse is answered with the refusal code and the load is dropped, so the next block or the end
// of the load is answered as "not started" until the program starts the transfer again.

#include "EmulatedDevice.h"
#include "EmulatorFrame.h"
#include "families/rz8/RZ8DeviceState.h"
#include "families/rz8/RZ8FamilyHandler.h"

#include <string>

bool CRZ8FamilyHandler::bRefuseFirmwareBlock(CEmulatedDevice& d, CRZ8DeviceState& s, const CEmulatorFrame& f,
                                             std::vector<CEmulatorFrame>& replies)
{
    if (f.m_lMethod != EMU_SEND_FIRMWARE_BLOCK || s.m_lRefuseFirmwareBlock < 0 || !d.m_bFirmwareLoading ||
        f.m_lObject != s.m_lRefuseFirmwareBlock)
        return false;
    // Once: a transfer started again goes through.
    s.m_lRefuseFirmwareBlock = -1;
    ++s.m_ulFirmwareBlocksRefused;
    d.m_bFirmwareLoading = false;
    d.vLog("device " + std::to_string(d.m_ulIndex + 1) + ": firmware block " + std::to_string(f.m_lObject) +
           " refused with code " + std::to_string(s.m_lFirmwareRefusalCode));
    replies.push_back(CEmulatorFrame::cMakeReply(f, s.m_lFirmwareRefusalCode));
    return true;
}
