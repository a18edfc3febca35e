/*
 * Writes a routing mode into a device as ordinary parameter values, executed one by one through
 * the core. vExecuteRoutingWizardSteps mutes the outputs first, then sets the crossover of the
 * mode's first outputs, then the cross-points, so the routing changes after the mutes have gone
 * out. ulRoutingWays tells it how many outputs the crossover covers, and bRoutingFeeds, unless the
 * family brings its own rule, which cross-points open. The link group and channel name functions
 * work from their arguments alone and keep no state.
 */
#include "devices/common/RoutingWizardSteps.h"

#include "core/Core.h"
#include "core/ParamValue.h"
#include "foundation/PlatformServices.h"
#include "model/DelayObj.h"
#include "model/FilterObj.h"
#include "model/GainObj.h"
#include "model/LimiterObj.h"

#include <algorithm>
#include <utility>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
// The value comes in as 64 bits so that signed levels and unsigned words pass through one
// parameter; it is narrowed once the kind has picked the field. A level of -600 lands in lValue, a
// frequency in ulValue.
CParamValue cRoutingValue(int32_t lDevice, int32_t lChannel, int32_t lObject, int32_t lMethod,
                          int32_t lExData1, int32_t lExData2, int32_t lKind, int64_t llValue)
{
    CParamValue v(ParamRef{lDevice, lChannel, lObject, lMethod, lExData1, lExData2});
    v.ulValueType = lKind;
    if (lKind == PVT_LEVEL)
        v.lValue = static_cast<int32_t>(llValue);
    else
        v.ulValue = static_cast<uint32_t>(llValue);
    return v;
}

// Links and peers are on for each value, so a write to one output can also reach those linked with
// it; the caller chooses just the sending and the repeat check. The rectangles the core collects
// are dropped here.
void vRoutingExecute(CCore& cCore, const CParamValue& v, bool bSend, bool bNoRepeatCheck)
{
    std::vector<CXPRect> vecRects;
    cCore.ulExecuteCommand(
        v, &vecRects, nullptr,
        CExecuteFlags{.bSend = bSend, .bNoRepeatCheck = bNoRepeatCheck, .bLinks = true, .bPeers = true});
}
} // namespace

uint32_t ulRoutingWays(uint32_t ulMode)
{
    switch (ulMode)
    {
    case 3:
        return 4;
    case 5:
    case 6:
        return 3;
    case 4:
    case 7:
        return 2;
    // A mode without a crossover answers 0, which makes vExecuteRoutingWizardSteps skip its whole
    // crossover step.
    default:
        return 0;
    }
}

// Within inputs 0-3 and outputs 0-7, each output has exactly one input in modes 2-7; another mode
// answers false.
bool bRoutingFeeds(uint32_t ulMode, uint32_t ulOutput, uint32_t ulInput)
{
    switch (ulMode)
    {
    case 2:
        return ulInput == 0;
    case 3:
        return ulInput == (ulOutput >= 4 ? 1u : 0u);
    // Outputs go in pairs: 0 and 1 take input 0, 6 and 7 take input 3.
    case 4:
        return ulInput == ulOutput / 2;
    case 5:
        if (ulOutput <= 5)
            return ulInput == (ulOutput > 2 ? 1u : 0u);
        // The two outputs left over go by parity: output 6 takes input 2 and output 7 input 3. The
        // lower bound keeps out inputs 0 and 1, which have the same parities.
        return ulInput >= 2 && ulInput % 2 == ulOutput % 2;
    case 6:
        // Outputs 6 and 7, on a device that has them, take input 1 as well.
        return ulInput == (ulOutput > 2 ? 1u : 0u);
    case 7:
        if (ulOutput <= 3)
            return ulInput == (ulOutput >= 2 ? 1u : 0u);
        // Four outputs are left here, so each input serves two: outputs 4 and 6 take input 2,
        // outputs 5 and 7 input 3.
        return ulInput >= 2 && ulInput % 2 == ulOutput % 2;
    default:
        return false;
    }
}

bool bIsLinkGroupSource(uint8_t ucLinks, uint32_t ulOwnBit)
{
    // For own bit 2 the masks are 0x03 below and 0xF8 above. Links 0x0C make a source; 0x0D do
    // not, as bit 0 comes first in that group, nor do 0x04, a channel linked with itself alone.
    // Own bit 7 has nothing above it and is never a source.
    const uint32_t ulBelow = (1u << ulOwnBit) - 1u;
    const uint32_t ulAbove = ~((1u << (ulOwnBit + 1u)) - 1u) & 0xFFu;
    return (ucLinks & ulBelow) == 0 && (ucLinks & ulAbove) != 0;
}

void vCopyLinkGroups(const uint8_t* pucLinks, uint32_t ulInputs, uint32_t ulOutputs,
                     const std::function<void(uint32_t, uint32_t)>& fnCopy)
{
    // The bits of a link byte count from the start of its own side, so an input is never copied to
    // an output. With four inputs, the byte 0x03 at index 4 gives fnCopy(4, 5). Bits at or above
    // the side's count are passed over.
    for (const auto& [ulFirst, ulCount] : {std::pair{0u, ulInputs}, std::pair{ulInputs, ulOutputs}})
        for (uint32_t k = 0; k < ulCount; ++k)
            if (bIsLinkGroupSource(pucLinks[ulFirst + k], k))
                for (uint32_t j = k + 1; j < ulCount; ++j)
                    if (pucLinks[ulFirst + k] & (1u << j))
                        fnCopy(ulFirst + k, ulFirst + j);
}

std::string strRoutingChannelName(uint32_t ulMode, uint32_t ulChannel, uint32_t ulInputs,
                                  bool bLetteredOutputs, bool bNumberedInputs)
{
    // A null entry means the mode has no name of its own for that channel, and the default name
    // below applies.
    static const char* const s_apszInputs[8][4] = {
        {nullptr, nullptr, nullptr, nullptr},        {nullptr, nullptr, nullptr, nullptr},
        {nullptr, "Unused", "Unused", "Unused"},     {"In Left", "In Right", "Unused", "Unused"},
        {nullptr, nullptr, nullptr, nullptr},        {"In Left", "In Right", "Aux In 1", "Aux In 2"},
        {"In Left", "In Right", "Unused", "Unused"}, {"In Left", "In Right", "Aux In 1", "Aux In 2"},
    };
    static const char* const s_apszOutputs[8][8] = {
        {},
        {},
        {},
        {"Left LF", "Left LMF", "Left HMF", "Left HF", "Right LF", "Right LMF", "Right HMF", "Right HF"},
        {"A LF", "A HF", "B LF", "B HF", "C LF", "C HF", "D LF", "D HF"},
        {"Left LF", "Left MF", "Left HF", "Right LF", "Right MF", "Right HF", "Aux Out 1", "Aux Out 2"},
        {"Left LF", "Left MF", "Left HF", "Right LF", "Right MF", "Right HF", "Unused", "Unused"},
        {"Left LF", "Left HF", "Right LF", "Right HF", "Aux Out 1", "Aux Out 2", "Unused", "Unused"},
    };
    const bool bInput = ulChannel < ulInputs;
    // Counted from 0 within its side: with four inputs, channel 9 gives k = 5, which mode 3 names
    // "Right LMF".
    const uint32_t k = bInput ? ulChannel : ulChannel - ulInputs;
    const char* pch = nullptr;
    // The bounds keep the lookup inside the tables, which are four inputs and eight outputs wide.
    // An output beyond the eighth falls through to its default name.
    if (ulMode < 8 && k < (bInput ? 4u : 8u))
        pch = bInput ? s_apszInputs[ulMode][k] : s_apszOutputs[ulMode][k];
    else if (bInput && ulMode >= 2 && ulMode <= 7)
        pch = "Unused";
    char chName[16];
    if (!pch)
    {
        // Lettered outputs win over bNumberedInputs: such a model gets lettered inputs too.
        if (bInput && bNumberedInputs && !bLetteredOutputs)
            std::snprintf(chName, sizeof chName, "Input %u", k + 1);
        else if (bInput)
            std::snprintf(chName, sizeof chName, "Input %c", static_cast<char>('A' + k));
        else if (bLetteredOutputs)
            std::snprintf(chName, sizeof chName, "Output %c", static_cast<char>('A' + k));
        else
            std::snprintf(chName, sizeof chName, "Output %u", k + 1);
        pch = chName;
    }
    std::string strName(pch);
    // The table names are shorter than this; the cut matters just for a default name with a very
    // large channel number.
    strName.resize(std::min<size_t>(strName.size(), 11));
    return strName;
}

void vExecuteRoutingWizardSteps(CCore& cCore, int32_t d, uint32_t ulInputs, uint32_t ulOutputs,
                                uint32_t ulMode, const XoverInfo& cXover, bool bApplyXover,
                                const RoutingWizardObjects& c)
{
    const uint32_t ulFirstOutput = c.ulFirstOutputChannel ? c.ulFirstOutputChannel : ulInputs;
    // Every output muted, sent at once; the user unmutes them when the system is ready.
    for (uint32_t o = 0; o < ulOutputs; ++o)
        vRoutingExecute(
            cCore,
            cRoutingValue(d, int32_t(ulFirstOutput + o), c.lGain, CGainObj::FLAG_BIT0, 0, 0, PVT_ONOFF, 1),
            true, true);

    // The crossover of the first outputs, group by group; the linked outputs follow their group.
    const uint32_t ulWays = ulRoutingWays(ulMode);
    if (bApplyXover && ulWays > 0)
    {
        const auto band = [&](uint32_t b) { return int32_t(ulFirstOutput + b); };
        // Runs one kind of value for all ways before the next kind starts: frequencies, then
        // types, then the low-pass bypass, and the checked values last.
        const auto each = [&](auto fn)
        {
            for (uint32_t b = 0; b < ulWays; ++b)
                fn(b);
        };
        each(
            [&](uint32_t b)
            {
                // Entry b is the lower edge of band b and entry b + 1 its upper edge, so
                // neighbours share one. Three ways read ulFreqs[0] to ulFreqs[3], and ulFreqs[1]
                // is both the low-pass of band 0 and the high-pass of band 1.
                vRoutingExecute(cCore,
                                cRoutingValue(d, band(b), c.lFilter, CFilterObj::FREQUENCY, c.lHighPass, 0,
                                              PVT_FREQUENCY, cXover.ulFreqs[b]),
                                false, false);
                vRoutingExecute(cCore,
                                cRoutingValue(d, band(b), c.lFilter, CFilterObj::FREQUENCY, c.lLowPass, 0,
                                              PVT_FREQUENCY, cXover.ulFreqs[b + 1]),
                                false, false);
            });
        each(
            [&](uint32_t b)
            {
                vRoutingExecute(cCore,
                                cRoutingValue(d, band(b), c.lFilter, CFilterObj::TYPE, c.lHighPass, 0,
                                              PVT_INTEGER, cXover.ulXoverTypes[b]),
                                false, false);
                // A low-pass type is the shared type number plus 100: with ulXoverTypes[1] = 3,
                // band 1 gets high-pass type 3 and band 0 low-pass type 103.
                vRoutingExecute(cCore,
                                cRoutingValue(d, band(b), c.lFilter, CFilterObj::TYPE, c.lLowPass, 0,
                                              PVT_INTEGER, int64_t(cXover.ulXoverTypes[b + 1]) + 100),
                                false, false);
            });
        each(
            [&](uint32_t b)
            {
                // Bypass 0 puts the low-pass in use; the bypass of the high-pass is not written.
                vRoutingExecute(
                    cCore,
                    cRoutingValue(d, band(b), c.lFilter, CFilterObj::BYPASS, c.lLowPass, 0, PVT_ONOFF, 0),
                    false, false);
            });
        // The delays, gains and limiter thresholds were typed by the user: one an output does not hold
        // afterwards (beyond what its object takes, or locked) is named to the user.
        std::vector<std::string> vecNotSet;
        // Executes the value, then reads the same parameter back from the core and compares the
        // field its kind uses. An equal value adds nothing to the list.
        const auto vSetAndCheck = [&](uint32_t b, const CParamValue& v, const char* pchWhat)
        {
            vRoutingExecute(cCore, v, false, false);
            const CParamValue cNow = cCore.cGetParameter(v.m_cParamRef);
            const bool bLevel = v.ulValueType == PVT_LEVEL;
            if (bLevel ? cNow.lValue == v.lValue : cNow.ulValue == v.ulValue)
                return;
            char ach[96];
            // Levels are in hundredths of a dB and delays in thousandths of a millisecond: lValue
            // -1250 prints as -12.5 dB, ulValue 2500 as 2.500 ms.
            if (bLevel)
                std::snprintf(ach, sizeof ach, "Output %u %s %.1f dB (stays %.1f dB)", b + 1, pchWhat,
                              v.lValue / 100.0, cNow.lValue / 100.0);
            else
                std::snprintf(ach, sizeof ach, "Output %u %s %.3f ms (stays %.3f ms)", b + 1, pchWhat,
                              v.ulValue / 1000.0, cNow.ulValue / 1000.0);
            vecNotSet.push_back(ach);
        };
        each(
            [&](uint32_t b)
            {
                vSetAndCheck(b,
                             cRoutingValue(d, band(b), c.lDelay, CDelayObj::DELAY, 0, 0, PVT_DELAY,
                                           cXover.ulDelays[b]),
                             "delay");
            });
        each(
            [&](uint32_t b)
            {
                vSetAndCheck(
                    b, cRoutingValue(d, band(b), c.lGain, CGainObj::GAIN, 0, 0, PVT_LEVEL, cXover.lGains[b]),
                    "gain");
            });
        each(
            [&](uint32_t b)
            {
                vSetAndCheck(b,
                             cRoutingValue(d, band(b), c.lLimiter, CLimiterObj::THRESHOLD, 0, 0, PVT_LEVEL,
                                           cXover.lLimiters[b]),
                             "limiter threshold");
            });
        // Shown once the wizard is done and its window closed (the interface frees the text).
        if (!vecNotSet.empty() && pcGetPlatformServices())
        {
            std::string strText = "These crossover values are beyond what the outputs take and were not set:";
            for (const std::string& str : vecNotSet)
                strText += "\n" + str;
            PostUIMessage(&cCore, UIMSG_SHOW_OK_MESSAGE_BOX,
                          reinterpret_cast<uintptr_t>(new CXPString(strText.c_str())), 0);
        }
    }

    // The matrix of the mode.
    const auto bFeeds = [&](uint32_t o, uint32_t i)
    {
        // Tested before the family's rule, so fnFeeds is asked only about modes up to 7.
        if (ulMode > 7)
            return false;
        return c.fnFeeds ? c.fnFeeds(ulMode, o, i) : bRoutingFeeds(ulMode, o, i);
    };
    // Mode 0 leaves the matrix as it is, and so does a mode above 7 unless the family asks for the
    // mutes.
    if ((ulMode >= 1 && ulMode <= 7) || (ulMode > 7 && c.bMuteAboveMode7))
        for (uint32_t o = 0; o < ulOutputs; ++o)
            for (uint32_t i = 0; i < ulInputs; ++i)
            {
                const int32_t ch = int32_t(ulFirstOutput + o);
                // Mode 1 skips this, so its cross-points keep the mutes they have. A 0 opens a
                // cross-point: by the common table, mode 4 gives output 5 a 0 at input 2 and a 1
                // at the other inputs.
                if (ulMode >= 2)
                    vRoutingExecute(cCore,
                                    cRoutingValue(d, ch, c.lMatrix, CGainObj::FLAG_BIT0, c.lMatrixExData1,
                                                  int32_t(i), PVT_ONOFF, bFeeds(o, i) ? 0 : 1),
                                    false, false);
                // Muted cross-points get the gain too, so one that is opened later passes at 0 dB.
                vRoutingExecute(cCore,
                                cRoutingValue(d, ch, c.lMatrix, CGainObj::GAIN, c.lMatrixExData1, int32_t(i),
                                              PVT_LEVEL, 0),
                                false, false);
            }
}

void vExecuteDeviceResync(CCore& cCore, int32_t lDevice)
{
    // Unlike the crossover and matrix values this one is sent, and it keeps the repeat check that
    // the output mutes turn off.
    vRoutingExecute(cCore, cRoutingValue(lDevice, -1, 0, 1009, 0, 0, PVT_INTEGER, 0), true, false);
}
