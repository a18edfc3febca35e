#pragma once
// The settings transfer of a family whose images travel as a memory record plus numbered blocks:
// the base's section transfer (CSectionTransfer) over the device's images, and the go-online sync
// (CSettingsSync) whose send total is the blocks of the current settings and of every used preset.
// The family gives its layout, the image hooks and the messages of each direction (vQueueFetch,
// vQueueSend); this part owns the two and answers what every such family asks of them.
//
// Threads: as CSettingsSync: the sync on the comms thread under the device's comms mutex.

#include "devices/common/SectionTransfer.h"
#include "devices/common/SettingsSync.h"

#include <cstdint>
#include <functional>
#include <memory>

class CCommsMessage;
class CDSPDevice;

class CPresetImageSync
{
public:
    // fnUsedPresets: how many presets are used now (a send brings their blocks' replies).
    CPresetImageSync(CDSPDevice& cDevice, const char* pszFamily, CSectionTransfer::Layout cLayout,
                     CSectionTransfer::Hooks cHooks, std::function<uint32_t()> fnUsedPresets);
    virtual ~CPresetImageSync();
    CPresetImageSync(const CPresetImageSync&) = delete;
    CPresetImageSync& operator=(const CPresetImageSync&) = delete;

    // A layout of blocks 0..nBlocks-1 in that order, their sizes from fnSize.
    static CSectionTransfer::Layout cSequentialLayout(uint32_t ulPresets, uint32_t ulRecordSize,
                                                      int32_t nBlocks,
                                                      const std::function<uint32_t(int32_t)>& fnSize,
                                                      int32_t lSendWaitMs, int32_t lReadWaitMs);

    const CSectionTransfer& cTransfer() const { return *m_pcTransfer; }
    CSettingsSync& cSettingsSync() { return *m_pcSettingsSync; }

    // Image 0 (current) or a preset's, a block or CSectionTransfer::RECORD_BLOCK; null otherwise.
    CCommsMessage* pcBuildSectionMessage(uint32_t ulIndex, int32_t lBlock) const;
    // The record and the blocks of image ulIndex.
    void vQueueImage(uint32_t ulIndex) const;
    // 0 reads everything from the unit; anything else sends everything to it.
    void vSync(uint32_t ulMode);
    // The replies a send brings: the blocks of the current settings and of each used preset.
    uint32_t ulCountSendReplies() const;
    // ---- The unit's replies to the chain and to a send (the family's handler hands them on)

    // 118: the used table; asks for the used presets' records and begins a load of their blocks.
    void vHandlePresetUsed(uint32_t ulLength, const uint8_t* p);
    // 120: a block of a preset, unpacked and counted; a block the family has not answers none of the
    // load's requests and is not counted.
    void vHandleSection(uint32_t ulLength, const uint8_t* p);
    // 126, answered or acknowledged: one reply of a send counted (fnSheetLine with the percentage
    // while the transfer sheet shows it). Once the current settings' last block is counted, peer
    // copies of the program read the device again (later replies count on past the total, so this
    // happens once). An acknowledgement names no settings.
    void vHandleSendProgress(uint32_t ulLength, const uint8_t* p, bool bAck,
                             const std::function<void(uint32_t ulPercent)>& fnSheetLine = {});

    // A one-word request on channel -1, object 0, a reply expected (within the message default of 30 ms
    // unless said).
    void vQueueRequest(int32_t lMethod, int32_t lWord, bool bNoRepeat = false, int32_t lWaitMs = 30) const;

protected:
    // The messages of a fetch and of a send (the send's total is set before vQueueSend).
    virtual void vQueueFetch() = 0;
    virtual void vQueueSend() = 0;

    CDSPDevice& m_cBaseDevice;

private:
    std::unique_ptr<CSectionTransfer> m_pcTransfer;
    std::unique_ptr<CSettingsSync> m_pcSettingsSync;
    std::function<uint32_t()> m_fnUsedPresets;
};
