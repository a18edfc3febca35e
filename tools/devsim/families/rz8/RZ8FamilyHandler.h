#pragma once
// The emulated RZ8 unit (models 319, 600, 601, 602, 611, 612): the 108-byte information block with
// the family's defaults, the status report of 127 words (method 111), and the diagnostic replies the
// program asks for with every thirtieth and three-hundredth report: temperatures (213), failover input
// status (215) and, on the partner variants 611 and 612, the extended status (236); the device name
// (113), the name record of each of its 65 settings images (read 119, written 125, each write answered
// as one accepted step of a settings send, 223), its output routing (read 185, written 186, also
// answered with 223) and which presets are in use (118); the System page's settings that its
// information block reports (screen record 219, configuration flag word 220, GPIO words 142). Discovery,
// keep-alive, identify, global mute (bit 0 of the status flags), address reset and firmware transfer
// are the generic device's, as are the parameter frames it keeps and acknowledges; a unit can be told
// to refuse one firmware block once (the generic transfer's CFirmwareRefusal: the program must report
// the load failed and may start again), and its replies are spoiled on request (CReplyFaults).
//
// A frame the unit cannot take (a payload of the wrong length, a channel it does not have, a request
// its model does not answer) changes nothing and is not answered; the refusal is logged and counted
// (CRZ8DeviceState::m_ulRefused).

#include "StatefulFamilyHandler.h"
#include "families/rz8/RZ8DeviceState.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CRZ8FamilyHandler : public CStatefulFamilyHandler<CRZ8DeviceState>
{
public:
    // Fields of the 108-byte information block (after the model word and the spare word of the reply).
    static constexpr size_t INFO_SAMPLE_RATE = 64;
    // Bit 0 global mute (123); the other bits the configuration flag word (220): bit 1 FIR delay
    // compensation, bit 2 failover off, bits 3-6 failover time code, bit 7 security set up (also 218).
    static constexpr size_t INFO_STATUS_FLAGS = 68;
    static constexpr size_t INFO_ACTIVE_PRESET = 73; // bits 0-6 preset 1-64 (0 none), bit 7 modified
    static constexpr size_t INFO_ADDRESS_MODE = 74;  // non-zero: byte 79 holds the prefix length
    static constexpr size_t INFO_IPV4 = 75;          // four bytes, most significant first
    static constexpr size_t INFO_PREFIX_LENGTH = 79;
    static constexpr size_t INFO_SCREEN = 80; // uint32 number 0-300, daylight-saving enable, region, a byte
    static constexpr size_t INFO_GPIO = 88;   // four uint32 words, one per GPIO input

    // Device-level requests of the unit's diagnostics.
    static constexpr int32_t METHOD_TEMPERATURES = 213;
    static constexpr int32_t METHOD_FAILOVER_STATUS = 215;
    static constexpr int32_t METHOD_EXTENDED_STATUS = 236;
    // Device name and the images' name records.
    static constexpr int32_t METHOD_DEVICE_NAME = 113;
    static constexpr int32_t METHOD_PRESETS_IN_USE = 118;
    static constexpr int32_t METHOD_NAME_RECORD = 119;
    static constexpr int32_t METHOD_PRESET_SEND_START = 124;
    static constexpr int32_t METHOD_SEND_NAME_RECORD = 125;
    static constexpr int32_t METHOD_ROUTING = 185;
    static constexpr int32_t METHOD_SEND_ROUTING = 186;
    // Return code of one accepted step of a settings send.
    static constexpr int32_t SEND_STEP_ACCEPTED = 223;

    // Channels of a frame: 0-7 inputs, 8 + j output j.
    static constexpr int32_t CHANNELS = 16;

    // lRefuseFirmwareBlock: every unit refuses that block of its first firmware transfer (-1 none).
    explicit CRZ8FamilyHandler(int32_t lRefuseFirmwareBlock = -1)
        : m_lRefuseFirmwareBlock(lRefuseFirmwareBlock)
    {
    }

    void vInitDevice(CEmulatedDevice& d) override;
    int32_t lGetChannelCount(const CEmulatedDevice& d) const override;
    // The partner variants, which alone report the extended status.
    static bool bIsPartnerVariant(int32_t lModel) { return lModel == 611 || lModel == 612; }

    // Settings read and write requests of a sync (channel -1).
    static constexpr int32_t METHOD_IO_NAMES_SEND = 122;
    static constexpr int32_t METHOD_PRESET_SECTION = 120;
    static constexpr int32_t METHOD_MODULE = 177;
    static constexpr int32_t METHOD_SEND_MODULE = 178;
    static constexpr int32_t METHOD_CHANNEL_READBACK = 179;
    static constexpr int32_t METHOD_SEND_CHANNEL = 180;
    // An input's information record {input 0-7, image 0, 28, x, y, flags, name[16]}: written into the
    // input's record of the current settings, so that its read-back (179) carries it.
    static constexpr int32_t METHOD_INPUT_INFO = 209;
    static constexpr size_t INPUT_INFO_SIZE = 40;
    static constexpr int32_t METHOD_LIMITS = 181;
    static constexpr int32_t METHOD_SEND_LIMITS = 182;
    static constexpr int32_t METHOD_FAILOVER = 183;
    static constexpr int32_t METHOD_SEND_FAILOVER = 184;
    static constexpr int32_t METHOD_SYSTEM_GROUP_USAGE = 196;
    static constexpr int32_t METHOD_SYSTEM_GROUP = 197;
    static constexpr int32_t METHOD_SEND_SYSTEM_GROUP = 198;
    static constexpr int32_t METHOD_CLEAR_SYSTEM_GROUP = 199;
    static constexpr int32_t METHOD_SYSTEM_GROUP_GAIN = 204;
    static constexpr int32_t METHOD_SYSTEM_GROUP_DELAY = 205;
    static constexpr int32_t METHOD_GROUP_BAND_CHANGED = 206;
    static constexpr int32_t METHOD_GROUP_BAND_ADDED = 207;
    static constexpr int32_t METHOD_GROUP_BAND_REMOVED = 208;
    static constexpr int32_t METHOD_LINK_GROUP_USAGE = 200;
    static constexpr int32_t METHOD_LINK_GROUP = 201;
    static constexpr int32_t METHOD_SEND_LINK_GROUP = 202;
    static constexpr int32_t METHOD_CLEAR_LINK_GROUP = 203;
    // A change of a linked parameter {slot, way, counter, length, object, method, n, n payload bytes}:
    // this unit's channels or modules named in the slot take the wrapped change.
    static constexpr int32_t METHOD_LINKED_PARAMETER = 210;
    static constexpr int32_t METHOD_IO_NAMES = 216;
    static constexpr int32_t METHOD_SECURITY = 217;
    static constexpr int32_t METHOD_SEND_SECURITY = 218;
    static constexpr int32_t METHOD_NETWORK_NAMES = 221;
    static constexpr int32_t METHOD_SEND_NETWORK_NAMES = 222;
    static constexpr int32_t METHOD_SEND_ALL_FAILOVER = 225;
    static constexpr int32_t METHOD_ALL_FAILOVER = 226;
    // FIR object of an output (channel 8 + o): information (0), description sent (1), coefficient block
    // read (2) and sent (3).
    static constexpr int32_t OBJECT_FIR = 18;
    // Requests of the fetch's tail: network input and output labels, device clock, serial number,
    // display flash support (the wall-remote file information is CEmulatedRemoteFile's).
    static constexpr int32_t METHOD_NETWORK_INPUT_LABELS = 153;
    static constexpr int32_t METHOD_NETWORK_OUTPUT_LABELS = 154;
    static constexpr int32_t METHOD_CLOCK = 166;
    static constexpr int32_t METHOD_DISPLAY_SUPPORT = 168;
    static constexpr int32_t METHOD_SERIAL_NUMBER = 214;
    // Name record offsets of the group slots in use (bit 0): 20 system groups, then 16 link groups.
    static constexpr size_t NAME_RECORD_GROUPS_IN_USE = 124;
    static constexpr size_t NAME_RECORD_LINKS_IN_USE = 144;

    // Preset recall: {preset 0-63} or {preset 0-63, recall options} applies that stored preset to the current
    // settings by its recall flags and exclusions (RZ8PresetRecall.cpp); false, with nothing changed, for a
    // preset not in use.
    static constexpr int32_t METHOD_RECALL_PRESET = 115;
    static bool bRecallPreset(CEmulatedDevice& d, CRZ8DeviceState& s, int32_t lPreset);

private:
    enum class EParameterFrame
    {
        eNotOurs, // not a parameter of the image: the generic device keeps and acknowledges it
        eApplied, // written into the current settings, then kept and acknowledged
        eRefused, // its length or an index is not the object's: not taken, not answered
    };
    // A parameter frame of a channel object or of a module's gain or delay (RZ8ParameterFrames.cpp).
    EParameterFrame eApplyParameterFrame(CEmulatedDevice& d, CRZ8DeviceState& s, const CEmulatorFrame& f);
    // A linked change (210) applied to this unit's members of the link slot it names.
    void vHandleLinkedParameterFrame(CEmulatedDevice& d, CRZ8DeviceState& s, const CEmulatorFrame& f,
                                     std::vector<CEmulatorFrame>& replies);
    // Device name, name records and presets in use; false for a method it does not hold.
    bool bHandleImageFrame(CEmulatedDevice& d, CRZ8DeviceState& s, const CEmulatorFrame& f,
                           std::vector<CEmulatorFrame>& replies);
    // Channel sections, read-back, limits, failover, modules, groups and names of the images
    // (RZ8SettingsFrames.cpp); false for a method it does not hold.
    bool bHandleSettingsFrame(CEmulatedDevice& d, CRZ8DeviceState& s, const CEmulatorFrame& f,
                              std::vector<CEmulatorFrame>& replies);
    // FIR information and coefficient blocks of an output (channel 8 + o, object 18).
    void vHandleFIRFrame(CEmulatedDevice& d, CRZ8DeviceState& s, const CEmulatorFrame& f,
                         std::vector<CEmulatorFrame>& replies);
    // Every frame, before the device's reply faults spoil what it answered.
    void vAnswerFrame(CEmulatedDevice& d, CRZ8DeviceState& s, const CEmulatorFrame& f,
                      std::vector<CEmulatorFrame>& replies) override;

    int32_t m_lRefuseFirmwareBlock = -1;

public:
    // ---- Event log, wall-remote file (CEmulatedRemoteFile) and display flash (RZ8UnitDataFrames.cpp) ---
    static constexpr int32_t METHOD_EVENT_LOG_INFO = 211;
    static constexpr int32_t METHOD_EVENT_LOG_BLOCK = 212;
    static constexpr int32_t METHOD_DISPLAY_FLASH = 169;
    static constexpr int32_t METHOD_FIRMWARE_IMAGES = 237;
    static constexpr int32_t METHOD_ERASE_IMAGE_1 = 238;
    static constexpr int32_t METHOD_ERASE_IMAGE_2 = 239;

private:
    // False for a method it does not hold.
    bool bHandleUnitDataFrame(CEmulatedDevice& d, CRZ8DeviceState& s, const CEmulatorFrame& f,
                              std::vector<CEmulatorFrame>& replies);

public:
    // ---- Storing, deleting and renaming presets (RZ8PresetStore.cpp) ------------------------------
    static constexpr int32_t METHOD_STORE_PRESET = 114;
    static constexpr int32_t METHOD_DELETE_PRESET = 116;
    static constexpr int32_t METHOD_RENAME_PRESET = 117;

private:
    // False for a method it does not hold.
    bool bHandlePresetStoreFrame(CEmulatedDevice& d, CRZ8DeviceState& s, const CEmulatorFrame& f,
                                 std::vector<CEmulatorFrame>& replies);

public:
    // ---- System-page settings the information block reports (RZ8SystemPageFrames.cpp) ------------
    static constexpr int32_t METHOD_GPIO = 142;         // {four GPIO words}
    static constexpr int32_t METHOD_SCREEN = 219;       // {number 0-300, enable 0 or 1, region, a byte}
    static constexpr int32_t METHOD_CONFIG_FLAGS = 220; // {the configuration flag word}
    static constexpr uint32_t SCREEN_NUMBER_MAX = 300;

private:
    // Stored in the information block, so that the next device information carries them; false for a
    // method it does not hold.
    bool bHandleSystemPageFrame(CEmulatedDevice& d, CRZ8DeviceState& s, const CEmulatorFrame& f,
                                std::vector<CEmulatorFrame>& replies);
};
