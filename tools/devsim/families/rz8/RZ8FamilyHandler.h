#pragma once
// The emulated RZ8 unit (models 319, 600, 601, 602, 611, 612): the 108-byte information block with
// the family's defaults, the status report of 127 words (method 111), and the diagnostic replies the
// program asks for with every thirtieth and three-hundredth report: temperatures (213), failover input
// status (215) and, on the partner variants 611 and 612, the extended status (236); the device name
// (113), the name record of each of its 65 settings images (read 119, written 125, each write answered
// as one accepted step of a settings send, 223), its output routing (read 185, written 186, also
// answered with 223) and which presets are in use (118). Discovery,
// keep-alive, identify, global mute (bit 0 of the status flags), address reset and firmware transfer
// are the generic device's, as are the parameter frames it keeps and acknowledges.
//
// A frame the unit cannot take (a payload of the wrong length, a channel it does not have, a request
// its model does not answer) changes nothing and is not answered; the refusal is logged and counted
// (CRZ8DeviceState::m_ulRefused).

#include "FamilyHandler.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CRZ8DeviceState;

class CRZ8FamilyHandler : public CFamilyHandler
{
public:
    // Fields of the 108-byte information block (after the model word and the spare word of the reply).
    static constexpr size_t INFO_SAMPLE_RATE = 64;
    static constexpr size_t INFO_STATUS_FLAGS = 68;  // bit 0 global mute, bit 7 security set up
    static constexpr size_t INFO_ACTIVE_PRESET = 73; // bits 0-6 preset 1-64 (0 none), bit 7 modified
    static constexpr size_t INFO_ADDRESS_MODE = 74;  // non-zero: byte 79 holds the prefix length
    static constexpr size_t INFO_IPV4 = 75;          // four bytes, most significant first
    static constexpr size_t INFO_PREFIX_LENGTH = 79;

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

    void vInitDevice(CEmulatedDevice& d) override;
    std::vector<uint8_t> vecBuildStatus(CEmulatedDevice& d, uint32_t ulTick) override;
    void vHandleFrame(CEmulatedDevice& d, const CEmulatorFrame& f,
                      std::vector<CEmulatorFrame>& replies) override;

    // The unit's state; null for a device this handler did not set up.
    static CRZ8DeviceState* pcGetState(CEmulatedDevice& d);
    static const CRZ8DeviceState* pcGetState(const CEmulatedDevice& d);
    // The partner variants, which alone report the extended status.
    static bool bIsPartnerVariant(int32_t lModel) { return lModel == 611 || lModel == 612; }

private:
    // Device name, name records and presets in use; false for a method it does not hold.
    bool bHandleImageFrame(CEmulatedDevice& d, CRZ8DeviceState& s, const CEmulatorFrame& f,
                           std::vector<CEmulatorFrame>& replies);
};
