#pragma once
// What the routing wizard does the same way on every four-input processor: the routing modes'
// tables (crossover ways, which input feeds which output, the channel names of a mode), the output
// mutes, crossover and matrix it executes through the core, the link groups' first members and the
// request that makes peer copies of the program read the device again.

#include "model/XoverInfo.h"

#include <cstdint>
#include <functional>
#include <string>

class CCore;

// The ways of a mode's crossover outputs: 4 for mode 3, 3 for modes 5 and 6, 2 for modes 4 and 7.
uint32_t ulRoutingWays(uint32_t ulMode);
// Input ulInput (0-3) feeds output ulOutput (0-7) in mode 2-7.
bool bRoutingFeeds(uint32_t ulMode, uint32_t ulOutput, uint32_t ulInput);
// The channel whose link byte this is (its own bit ulOwnBit) is the first member of a group of two
// or more: a bit above its own and none below.
bool bIsLinkGroupSource(uint8_t ucLinks, uint32_t ulOwnBit);
// Each link group's first member given to the others, inputs first: fnCopy(from, to) with channel
// indexes (outputs after the ulInputs inputs), pucLinks the channels' link bytes.
void vCopyLinkGroups(const uint8_t* pucLinks, uint32_t ulInputs, uint32_t ulOutputs,
                     const std::function<void(uint32_t, uint32_t)>& fnCopy);
// The name mode ulMode gives channel ulChannel (inputs first), at most 11 characters; the default
// names ("Input A", "Output 1" or "Output A" on lettered models) where the mode has none. Inputs
// beyond the fourth are unused in modes 2-7; bNumberedInputs names default inputs "Input 1" on a
// model whose channels are not lettered.
std::string strRoutingChannelName(uint32_t ulMode, uint32_t ulChannel, uint32_t ulInputs,
                                  bool bLetteredOutputs, bool bNumberedInputs = false);

// The family's object numbers of an output channel's parameters as the wizard writes them.
struct RoutingWizardObjects
{
    int32_t lGain;
    int32_t lMatrix;
    int32_t lDelay;
    int32_t lFilter;
    int32_t lLimiter;
    int32_t lHighPass;      // ulExData1 of the high-pass filter
    int32_t lLowPass;       // ulExData1 of the low-pass filter
    int32_t lMatrixExData1; // ulExData1 of a cross-point
    // The channel of the first output; 0: right after the inputs.
    uint32_t ulFirstOutputChannel = 0;
    // A mode above 7 mutes every cross-point (its gain at 0 dB); otherwise such a mode routes nothing.
    bool bMuteAboveMode7 = false;
    // Who feeds whom where the family's rule differs from bRoutingFeeds (mode, output, input); null
    // for bRoutingFeeds.
    std::function<bool(uint32_t, uint32_t, uint32_t)> fnFeeds = nullptr;
};

// Through the core, for device lDevice with ulInputs inputs and ulOutputs outputs: every output
// muted (sent at once, kept apart from queued repeats); with bApplyXover the crossover of the mode's
// first outputs (frequencies, types, low-pass on, delay, gain, limiter threshold, group by group);
// the matrix of modes 2-7 (mutes by the mode's table, gains 0 dB) or mode 1 (gains 0 dB).
void vExecuteRoutingWizardSteps(CCore& cCore, int32_t lDevice, uint32_t ulInputs, uint32_t ulOutputs,
                                uint32_t ulMode, const XoverInfo& cXover, bool bApplyXover,
                                const RoutingWizardObjects& cObjects);
// The device-wide request (1009) that peer copies of the program answer by reading the device again.
void vExecuteDeviceResync(CCore& cCore, int32_t lDevice);
