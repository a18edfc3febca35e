#pragma once
// The RZ7 device's presets: stored, deleted and the current settings reset from this program (114,
// 116, 125/126), and as the unit reports them: a preset stored (114), recalled (115), deleted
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
inline constexpr int32_t RZ7_STORE_WAIT_MS = 300;
inline constexpr int32_t RZ7_DELETE_WAIT_MS = 100;
// The store request: index, the count of bytes that follow, the preset's name, then the current
// settings' channel names, three link masks and routing mode.
inline constexpr uint32_t RZ7_STORE_PAYLOAD_SIZE = 313;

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
    // nothing. bMuteHere: as vApplyRecall's.
    void vRecall(uint32_t ulPreset, bool bMuteHere = true);
    // The local part of a recall: the parts the preset's recall flags do not keep come from the
    // preset, the outputs are muted unless kept (bMuteHere; a caller that mutes them through the
    // core passes false), and the preset becomes the active one. Nothing is sent. An unused preset
    // does nothing.
    void vApplyRecall(uint32_t ulPreset, bool bMuteHere = true);

    // The current settings stored as preset ulPreset (0-99): the slot keeps its name, gives the current
    // record its recall options (none for an empty slot), takes the current set and record and becomes
    // the active preset. bRestoreBypassAll: bands that a bypass-all switched off are stored active (the
    // preset holds what the channel sounded like before the switch; other bands as they are).
    void vStore(uint32_t ulPreset, bool bRestoreBypassAll);
    // Preset ulPreset deleted at the unit and here: unused, named "Preset n", no recall options, and
    // no longer the active one. Its set and the rest of its record stay.
    void vDelete(uint32_t ulPreset);
    // The current settings to the family's defaults with every output muted, sent to the unit.
    void vResetCurrentSettings();

    // The unit's replies (the handler has told acknowledgements apart).
    void vHandleStored(uint32_t ulLength, const uint8_t* p);
    void vHandleRecalled(uint32_t ulLength, const uint8_t* p);
    void vHandleDeleted(uint32_t ulLength, const uint8_t* p);
    // One deletion of a run acknowledged: the send's progress while it has replies to count.
    void vHandleDeletionStep();
    void vHandleRenamed(uint32_t ulLength, const uint8_t* p);

private:
    // The slot empty, named after its number, without recall options and not the active one.
    void vForget(uint32_t ulPreset);
    bool bIsPreset(int32_t lMethod, uint32_t ulLength, uint32_t ulNeeded, const uint8_t* p) const;
    // 1012 for the panel, then 1036, both at once (sent from the main thread, posted from the comms
    // thread).
    void vRedrawPresetViews() const;
    void vRefreshActivePresetName() const;

    CRZ7Device& m_cDevice;
};
