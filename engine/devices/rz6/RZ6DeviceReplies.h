#pragma once
// The RZ6 device's handler of device-level replies (channel -1): acknowledgements, device
// information and network settings, the preset chain of a device going online, the progress of a
// send, presets stored, recalled, renamed and deleted at the unit, status and meters, lock and AES
// changes, calibration, firmware images and the firmware transfer.
//
// Every reply comes from the unit: its length is checked against its layout before a field is
// read, counts are clamped to their tables, indexes outside them refuse the reply, and a reply is
// checked whole before anything of it is applied. An acknowledgement (a bare 2222) in the place of
// a reply that carries data names nothing and is refused. The handler reaches the panel only
// through the device's curve refresh, whose operations the panel queues to the main thread;
// otherwise it posts interface messages, which the interface drops when their panel has gone.
//
// Comms thread, under the device's comms mutex (the link's read handler).

#include <cstdint>
#include <functional>
#include <memory>

class CCore;
class CFirmwareBlockTransfer;
class CRZ6Device;
class CRZ6DeviceSync;
class IRZ6Panel;
struct RZ6DeviceMemoryInfo;

class CRZ6DeviceReplies
{
public:
    CRZ6DeviceReplies(CRZ6Device& cDevice, CRZ6DeviceSync& cSync, CFirmwareBlockTransfer* pcFirmware);

    // The device's panel when it has one (any thread may read its view and shown state).
    std::function<IRZ6Panel*()> m_fnPanel;
    // The local part of a preset recall (a recall the unit or a wall remote made).
    std::function<void(uint32_t ulPreset)> m_fnApplyPresetRecall;

    void vHandleDeviceMessage(int32_t lMethod, uint32_t ulLength, const uint8_t* p);

    // The panel is shown in its window in view 0 (main) or 6 (monitor).
    bool bIsMeterViewShown() const;

private:
    void vHandleAck(int32_t lMethod);
    void vHandleDeviceInfo(uint32_t ulLength, const uint8_t* p);
    void vHandleNetworkSettings(uint32_t ulLength, const uint8_t* p);
    void vHandleMemoryRecord(uint32_t ulLength, const uint8_t* p);
    void vHandlePresetUsed(uint32_t ulLength, const uint8_t* p);
    void vHandleTransferProgress(int32_t lMethod, uint32_t ulLength, const uint8_t* p, bool bAck);
    void vHandlePresetStored(uint32_t ulLength, const uint8_t* p);
    void vHandlePresetDeleted(uint32_t ulLength, const uint8_t* p);
    void vHandlePresetRenamed(uint32_t ulLength, const uint8_t* p);
    void vHandleStatus(uint32_t ulLength, const uint8_t* p);
    void vHandleLock(uint32_t ulLength, const uint8_t* p);
    // Asks the FIR blocks and names of image ulImage when its record has a FIR mode; the requests made.
    uint32_t ulRequestFIR(uint32_t ulImage, const RZ6DeviceMemoryInfo& sRecord, int32_t lWaitMs);
    void vHandleFIRData(uint32_t ulLength, const uint8_t* p);
    // A wall remote's page change (135), relayed by the core: the records that name this unit.
    void vHandlePageChange(uint32_t ulLength, const uint8_t* p);
    void vExecuteRemoteChange(int32_t lChannel, int32_t lObject, int32_t lMethod, int32_t lExData2,
                              int32_t lKind, int32_t lValue) const;
    void vHandleFIRNames(uint32_t ulLength, const uint8_t* p);
    void vHandleFirmwareImages(uint32_t ulLength, const uint8_t* p);

    void vRefuse(int32_t lMethod, const char* pszWhy, uint32_t ulLength) const;
    IRZ6Panel* pcPanel() const;
    int32_t nPanelView() const; // -1 without a panel
    void vPostToPanel(uint32_t ulMessage) const;
    void vPost(uint32_t ulMessage, uintptr_t ulData1, uintptr_t ulData2) const;
    // Refreshes the active-preset name on every panel.
    void vRefreshActivePresetName() const;
    CCore* pcCore() const;

    CRZ6Device& m_cDevice;
    CRZ6DeviceSync& m_cSync;
    CFirmwareBlockTransfer* m_pcFirmware;
};
