#pragma once
// The RZ6 device's presets: store (method 114), delete (116), reset of the current settings, recall
// (115) and the local part of a recall the unit or a wall remote made, and the wall-remote requests
// for the channel and matrix gains and mutes (136, 139) relayed by the core.
//
// Threads: store, delete, reset and recall on the main thread; the local recall also on the comms
// thread (a recall reported by the unit). Each takes the device's comms mutex while it changes the
// settings and queues, so that a reply is never handled half-way through.

#include <cstdint>

class CRZ6Device;
struct RZ6DeviceMemoryInfo;

inline constexpr int32_t RZ6_METHOD_STORE_PRESET = 114;
inline constexpr int32_t RZ6_METHOD_RECALL_PRESET = 115;
inline constexpr int32_t RZ6_METHOD_DELETE_PRESET = 116;
inline constexpr uint32_t RZ6_STORE_PAYLOAD_SIZE = 229;

// Recall flags of a preset's record: each set bit keeps that part of the current settings.
inline constexpr uint32_t RZ6_RECALL_KEEP_MUTES = 1;
inline constexpr uint32_t RZ6_RECALL_KEEP_INPUTS = 2;
inline constexpr uint32_t RZ6_RECALL_KEEP_MATRIX = 4;
inline constexpr uint32_t RZ6_RECALL_KEEP_OUTPUTS = 8;

class CRZ6DevicePresets
{
public:
    explicit CRZ6DevicePresets(CRZ6Device& cDevice);

    // The current settings stored as preset ulPreset (0-99): the slot keeps its name and recall
    // options, takes the current set and record, and becomes the active preset. bRestoreBypassAll:
    // the bands a bypass-all switched off are stored as they were before it.
    void vStore(uint32_t ulPreset, bool bRestoreBypassAll);
    // Preset ulPreset deleted at the unit and here.
    void vDelete(uint32_t ulPreset);
    // The current settings to the family's defaults with every output muted, sent to the unit.
    void vResetCurrentSettings();
    // How a recall that mutes the outputs mutes them: in the current settings alone, or as changes
    // through the core that linked devices and peer programs follow (the panel's Recall).
    enum class EMutes
    {
        eHere,
        eThroughCore,
    };
    // Asks the unit to recall a used preset and applies it here.
    void vRecall(uint32_t ulPreset, EMutes eMutes = EMutes::eHere);
    // The local part of a recall: the parts the preset's recall flags do not keep come from the
    // preset; nothing is sent.
    void vApplyRecall(uint32_t ulPreset, EMutes eMutes = EMutes::eHere);
    // What of a preset's record a recall takes (the name and FIR words always, channel names and
    // links of the parts it takes).
    static void vCopyRecalledMemoryInfo(RZ6DeviceMemoryInfo& sDest, const RZ6DeviceMemoryInfo& sSource,
                                        uint32_t ulFlags);

private:
    void vPostPanelRedraw() const;

    CRZ6Device& m_cDevice;
};
