#pragma once
// The RZ7 device's presets as the unit reports them: a preset stored (114), recalled (115), deleted
// (116, and the progress of a deletion run), renamed (117); the recall asked of the unit and its
// local part, which the unit's own recalls and wall remotes use too.
//
// Every reply comes from the unit: an index outside 0-99, a name longer than its field or a payload
// shorter than its layout refuses the reply whole.
//
// Threads: the recall on the main thread, the replies on the comms thread; each takes the device's
// comms mutex while it changes the settings and queues.

#include <cstdint>

class CRZ7Device;
class CRZ7DeviceReplies;

inline constexpr int32_t RZ7_METHOD_STORE_PRESET = 114;
inline constexpr int32_t RZ7_METHOD_RECALL_PRESET = 115;
inline constexpr int32_t RZ7_METHOD_DELETE_PRESET = 116;
inline constexpr int32_t RZ7_METHOD_RENAME_PRESET = 117;
inline constexpr int32_t RZ7_RECALL_WAIT_MS = 300;

// Recall flags of a preset's record: each set bit leaves that part of the current settings alone.
inline constexpr uint32_t RZ7_RECALL_KEEP_MUTES = 1;
inline constexpr uint32_t RZ7_RECALL_KEEP_INPUTS = 2;
inline constexpr uint32_t RZ7_RECALL_KEEP_MATRIX = 4;
inline constexpr uint32_t RZ7_RECALL_KEEP_OUTPUTS = 8;

class CRZ7DevicePresets
{
public:
    explicit CRZ7DevicePresets(CRZ7Device& cDevice);

    // Asks the unit to recall a used preset (0-99) and applies it here at once; an unused one does
    // nothing.
    void vRecall(uint32_t ulPreset);
    // The local part of a recall: the parts the preset's recall flags do not keep come from the
    // preset, the outputs are muted unless kept, and the preset becomes the active one. Nothing is
    // sent. An unused preset does nothing.
    void vApplyRecall(uint32_t ulPreset);

    // The unit's replies (the handler has told acknowledgements apart).
    void vHandleStored(uint32_t ulLength, const uint8_t* p);
    void vHandleRecalled(uint32_t ulLength, const uint8_t* p);
    void vHandleDeleted(uint32_t ulLength, const uint8_t* p);
    // One deletion of a run acknowledged: the send's progress while it has replies to count.
    void vHandleDeletionStep();
    void vHandleRenamed(uint32_t ulLength, const uint8_t* p);

private:
    bool bIsPreset(int32_t lMethod, uint32_t ulLength, uint32_t ulNeeded, const uint8_t* p) const;
    // 1012 for the panel, then 1036, both at once (sent from the main thread, posted from the comms
    // thread).
    void vRedrawPresetViews() const;
    void vRefreshActivePresetName() const;

    CRZ7Device& m_cDevice;
};
