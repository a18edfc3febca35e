#pragma once
// The TQN29 device's presets: the recall asked of the unit (115) and its local part, which the
// unit's own recalls (the 115 reply) use too.
//
// Threads: the recall on the main thread, the replies on the comms thread; each takes the device's
// comms mutex while it changes the settings and queues.

#include <cstdint>

class CTQN29Device;

inline constexpr int32_t TQN29_METHOD_RECALL_PRESET = 115;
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

private:
    CTQN29Device& m_cDevice;
};
