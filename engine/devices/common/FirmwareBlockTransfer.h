#pragma once
// Firmware upgrade of a device, one block per reply: the start request opens the exchange, each
// successful reply of the device releases the next block, then the end-of-load message, then the
// reboot command. The families share the exchange and differ only in their numbers (methods, block
// size, waits) and in the dialog that shows the progress, which they give as hooks.
//
// The state is the device's own: its image reader (m_cHostDataFile) and its firmware-transfer flag
// (m_bFirmwareLoading), so that the core and the link see the transfer as before. The object only
// drives them.
//
// Beyond the bare exchange, a device that refuses the image (an error code to the start or a block,
// or an error report) ends the transfer at once and says so: the flag is cleared, the image freed,
// the batch update or the dialog told, and the core's network-receiving window closed; otherwise the
// device would stay held until the wait ran out and the dialog would wait for good. A transfer reply
// while no transfer runs, or one that answers an earlier send of a block that was resent, is refused,
// so that a stray frame can neither reboot a device nor skip a block.
//
// Threads: bStart on the main thread, vHandleReply on the comms thread (under the device's comms
// mutex, as every reply handler).

#include "core/CommsMessage.h"

#include <cstdint>
#include <functional>
#include <string>

class CCore;
class CDSPDevice;

class CFirmwareBlockTransfer
{
public:
    // The family's numbers.
    struct Settings
    {
        const char* pszFamily = ""; // opens the refusal lines ("K37 reply 101 refused: ...")
        int32_t lStartMethod = START_FIRMWARE_LOAD;
        int32_t lBlockMethod = SEND_FIRMWARE_BLOCK;
        int32_t lEndMethod = END_FIRMWARE_LOAD;
        int32_t lErrorMethod = FIRMWARE_LOAD_ERROR; // reported by the device
        int32_t lRebootMethod = 108;                // sent without expecting a reply
        uint32_t ulBlockSize = 512;
        int32_t lTransferKind = 7;               // second word of the start request
        int32_t lStartTimeoutMs = 1000;          // reply wait of the start request
        uint32_t ulStartReceivingWaitMs = 12000; // network-receiving wait after the start request
        uint32_t ulReplyReceivingWaitMs = 4000;  // the same after each block and the end message
        // The value those later waits pass on (a peer copy waits 12 s for 1, 4 s for another).
        int32_t lReplyReceivingValue = 1;
    };
    // The family's firmware-load dialog (either may be empty).
    struct DialogHooks
    {
        // Progress x 100: 0-9999 after each block queued, 10000 only once the device has confirmed
        // the end of the load (the dialog closes at 10000, and would otherwise call the load
        // complete one reply early).
        std::function<void(int32_t nValue)> fnSetProgress;
        // The device refused the image with the code: the dialog ends without success.
        std::function<void(int32_t lCode)> fnFailed;
    };

    CFirmwareBlockTransfer(CDSPDevice& cDevice, const Settings& cSettings, DialogHooks cHooks);

    // Opens the image (the whole file, in blocks of the family's size), sets the device's transfer
    // flag and queues the start request {int32 image length, int32 transfer kind}. False, with the
    // flag cleared and nothing sent, when the image cannot be read or is empty. The family checks the
    // file name before.
    bool bStart(const std::wstring& strPath);
    // The family's start: an image whose path does not hold the family's word is refused with
    // "Error : Incompatible firmware file, aborting", one that cannot be read with "Error : Unable to
    // read the firmware file, aborting" (the load window then ends at once instead of waiting for a
    // transfer that never began); otherwise strKeptPath takes the path and the transfer starts.
    bool bStartImageOf(const std::wstring& strPath, const wchar_t* pszFamilyWord, std::wstring& strKeptPath);

    // One of the family's transfer methods (start, block, end, error report).
    bool bIsTransferMethod(int32_t lMethod) const;
    // A reply or report of a transfer method; bAck: the payload is the bare acknowledgement word.
    void vHandleReply(int32_t lMethod, uint32_t ulLength, const uint8_t* p, bool bAck);

private:
    void vSendNextBlock(bool bFirst);
    void vReportProgress();
    void vAbort(int32_t lCode);
    void vFinish();
    void vRefuse(int32_t lMethod, const char* pszWhy, uint32_t ulLength) const;
    // The line that tells an error code (or the bare acknowledgement) in reply to a start or a block.
    void vPrintDeviceRefusal(int32_t lMethod, int32_t lCode) const;
    // Closes the core's network-receiving window of the device (core request 122, value 1).
    void vNetworkReceivingDone();
    CCore* pcGetCore() const;

    CDSPDevice& m_cDevice;
    Settings m_cSettings;
    DialogHooks m_cHooks;
};
