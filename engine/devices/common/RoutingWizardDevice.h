#pragma once
// A device the routing wizard can set up: a processor whose inputs feed its eight outputs through a
// matrix in one of the eight routing modes, with link bytes per channel (one byte per channel and
// side: inputs first, then outputs 1-8; bit j set = linked with channel j of the same side, the own
// bit always set). The wizard window reads the device's stored mode and links through this
// interface, shows what the model offers, and on OK hands its choices back; it never names a family.
// Found with pcGetRoutingWizardDevice.

#include "model/XoverInfo.h"

#include <cstdint>

class CDevice;

class IRoutingWizardDevice
{
public:
    static constexpr uint32_t MAX_LINK_INPUTS = 8;
    static constexpr uint32_t NUM_LINK_OUTPUTS = 8;
    static constexpr uint32_t MAX_LINK_BYTES = MAX_LINK_INPUTS + NUM_LINK_OUTPUTS;

    // What the wizard shows for the device's model.
    struct Traits
    {
        // Input link bytes: 4 (inputs A-D, 12 bytes in all) or 8 (inputs 1-8, 16 bytes).
        uint32_t ulLinkInputs = 4;
        // The inputs and outputs of the model; link boxes, labels and modes beyond them are hidden.
        // Six outputs offer the modes 6 and 7 in place of 2-5.
        uint32_t ulModelInputs = 4;
        uint32_t ulModelOutputs = 8;
        // Inputs are named by number ("Input 1") rather than by letter ("Input A").
        bool bNumberedInputs = false;
        // The Free Routing mode is offered.
        bool bFreeRouting = true;
        // Filter types the crossover points offer: 9 (up to 24 dB) or 12 (with the 48 dB types).
        uint32_t ulFilterTypes = 12;
    };

    virtual ~IRoutingWizardDevice() = default;

    virtual Traits cGetRoutingWizardTraits() = 0;
    // The stored routing mode and the link bytes (ulLinkInputs + 8 of them; the rest of the 16 is
    // left as it is), read under the device's own lock.
    virtual void vGetRoutingWizardState(uint32_t& ulMode, uint8_t aucLinks[MAX_LINK_BYTES]) = 0;
    // The wizard's choices: with bReset the settings go back to their defaults first; every output
    // is muted, the crossover of the mode's first outputs written when bApplyXover, the matrix set
    // by the mode, the mode and the link bytes (ulLinkInputs + 8) stored and sent, each link group
    // given its first member's settings. Main thread.
    virtual void vApplyRoutingWizard(uint32_t ulMode, const uint8_t* pucLinks, const XoverInfo& cXover,
                                     bool bApplyXover, bool bReset) = 0;
    // The channels named after the stored mode, sent and shown. Main thread.
    virtual void vRenameChannelsForRouting() = 0;
};

// The device's routing wizard, or null for a device that has none.
IRoutingWizardDevice* pcGetRoutingWizardDevice(CDevice& cDevice);
