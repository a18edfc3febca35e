#pragma once
// The TQN29 device's presets: the recall asked of the unit (115) and its local part, which the
// unit's own recalls (the 115 reply) use too; and the unit's replies: a preset stored (114),
// recalled (115), deleted (116, and the progress of a deletion run), renamed (117).
//
// Every reply comes from the unit: a slot outside the thirty, a name longer than its payload or a
// payload shorter than its layout refuses the reply whole; a name is cut to its field and always ends
// in a zero.
//
// Threads: the recall on the main thread, the replies on the comms thread; each takes the device's
// comms mutex while it changes the settings and queues.

#include "foundation/XPString.h"

#include <cstdint>

class CTQN29Device;

inline constexpr int32_t TQN29_METHOD_STORE_PRESET = 114;
inline constexpr int32_t TQN29_METHOD_RECALL_PRESET = 115;
inline constexpr int32_t TQN29_METHOD_DELETE_PRESET = 116;
inline constexpr int32_t TQN29_METHOD_RENAME_PRESET = 117;
// Device item: the name of the current preset.
inline constexpr int32_t TQN29_ITEM_CURRENT_PRESET_NAME = 29;
inline constexpr int32_t TQN29_RECALL_WAIT_MS = 200;

class CTQN29DevicePresets
{
public:
    explicit CTQN29DevicePresets(CTQN29Device& cDevice);

    // Asks the unit to recall a used preset (0-29) and applies it here at once; an unused one, or a
    // slot outside the thirty, does nothing.
    void vRecall(uint32_t ulPreset);
    // The local part of a recall: the matrix and input gains unless the preset's recall flags skip
    // them (0x04), the outputs unless skipped (0x08), the record's copy for a recall, the outputs
    // muted unless kept (0x01), and the preset becomes the active one. Nothing is sent. An unused
    // preset does nothing.
    void vRecallLocally(uint32_t ulPreset);
    // The panel's recall: asked of the unit, then the same copy here, except that the EQ bypass
    // switches are cleared and the outputs are muted through the core (links and peers follow)
    // without marking the new preset modified; the panel's channel controls are built again.
    // Without bSend (a peer's copy of a recall its program has asked of the unit) nothing is sent.
    void vRecallFromPanel(uint32_t ulPreset, bool bSend);

    // The unit's replies (the handler has told acknowledgements apart).
    // 114 {slot, recall flags, name length n, n name bytes}: the current settings become the slot's.
    void vHandleStored(uint32_t ulLength, const uint8_t* p);
    // 115 {slot}: the unit recalled it; applied here.
    void vHandleRecalled(uint32_t ulLength, const uint8_t* p);
    // 116 {slot}: the slot is free again, named "Preset n", without recall flags, no longer active.
    void vHandleDeleted(uint32_t ulLength, const uint8_t* p);
    // An acknowledged 116 of a deletion run: one step of its progress, never past its total.
    void vHandleDeletionStep();
    // 117 {slot, name length n, n name bytes}.
    void vHandleRenamed(uint32_t ulLength, const uint8_t* p);
    // The current preset's name as the panel shows it, read again.
    void vRefreshCurrentPresetName() const;

private:
    // The copy of a recall; false for an unused preset. bMuteHere: the outputs are muted in their
    // objects (unless the preset keeps them unmuted).
    bool bCopyPreset(uint32_t ulPreset, bool bMuteHere);
    // The reply is at least ulNeeded bytes and names a slot of the thirty at its first word.
    bool bNamesPreset(int32_t lMethod, uint32_t ulLength, uint32_t ulNeeded, const uint8_t* p) const;
    // The n name bytes whose count stands at byte ulAt (the bytes after it): false when they run past
    // the payload.
    bool bReadName(int32_t lMethod, uint32_t ulLength, const uint8_t* p, uint32_t ulAt, CXPString& str) const;
    // The panels follow: the preset views redrawn and the wall-remote panels told.
    void vRedrawPresetViews() const;

    CTQN29Device& m_cDevice;
};
