#pragma once
// The emulated J9 unit: device information with the unit's active preset and sample rate, the
// memory records and the two settings sections of the current settings and twenty-five presets in
// both directions, preset store, recall, rename and delete, sample rate, names and link bytes,
// channel read-backs (method 104 on a channel), parameter frames applied to its settings image and
// acknowledged, and meters (method 111). Keep-alive, identify, global mute, address reset and the
// firmware transfer (with a refused block on request) are the generic device's.
//
// A frame the unit cannot take (a wrong length, a channel, band, section or slot it does not have)
// changes nothing and is not answered; the refusal is logged and counted (CJ9DeviceState::m_ulRefused).

#include "StatefulFamilyHandler.h"
#include "families/j9/J9DeviceState.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CJ9FamilyHandler : public CStatefulFamilyHandler<CJ9DeviceState>
{
public:
    // Fields of the 84-byte information block.
    static constexpr size_t INFO_SAMPLE_RATE = 64;
    static constexpr size_t INFO_ACTIVE_PRESET = 81; // 0-based, bit 7 changed since, 0xFF none

    // Inputs and outputs of a model (0 for a model of another family).
    static int32_t lGetInputs(int32_t lModel);
    static int32_t lGetOutputs(int32_t lModel);

    void vInitDevice(CEmulatedDevice& d) override;

protected:
    int32_t lGetChannelCount(const CEmulatedDevice& d) const override;
    void vAnswerFrame(CEmulatedDevice& d, CJ9DeviceState& s, const CEmulatorFrame& f,
                      std::vector<CEmulatorFrame>& replies) override;

private:
    void vHandleDeviceFrame(CEmulatedDevice& d, CJ9DeviceState& s, const CEmulatorFrame& f,
                            std::vector<CEmulatorFrame>& replies);
    void vHandleChannelFrame(CEmulatedDevice& d, CJ9DeviceState& s, const CEmulatorFrame& f,
                             std::vector<CEmulatorFrame>& replies);
};
