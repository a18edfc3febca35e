#pragma once
// Values of the device rows that families with stored presets and linked channels answer alike,
// written once: the preset list, a preset's recall option, the active preset's name, the names of
// linked channels, the address of the network editor, a level meter's threshold line and a meter's
// reading. The family hands in its own records.

#include "core/ParamValue.h"
#include "foundation/XPString.h"

#include <cstdint>
#include <functional>

class CLimiterObj;
class CProcObj;

class CDeviceRowValues
{
public:
    using NameOf = std::function<CXPString(uint32_t)>;

    // The preset list (ulExData1 a preset index): with ulExData2 0 the preset's name, "--" for an
    // unused slot; otherwise whether it is used. Index ulPresets with ulExData2 0: the selected preset.
    // Anything else: off.
    static CParamValue cPresetList(const ParamRef& r, uint32_t ulPresets, const uint8_t* pucUsed,
                                   const NameOf& fnPresetName, uint32_t ulSelected);
    // A recall option of a used preset's flags: options 0-3 are stored inverted (on when clear), 4
    // plainly; another option is off.
    static bool bRecallOption(uint32_t ulRecallFlags, uint32_t ulOption);
    // Turns a recall option of a preset's flags on or off, in the same form; another option
    // changes nothing.
    static void vSetRecallOption(uint32_t& ulRecallFlags, uint32_t ulOption, bool bOn);
    // The active preset (bits 0-6 its number from 1, bit 7 changed since) by name, "*" in front when
    // changed; empty when none is active or the number names no preset.
    static CParamValue cActivePresetName(const ParamRef& r, uint8_t ucActive, uint32_t ulPresets,
                                         const NameOf& fnPresetName);
    // The names of the channels linked with channel ulObj, the first channel first, joined by " \ ".
    static CParamValue cLinkedNames(const ParamRef& r, uint32_t ulChannels,
                                    const std::function<bool(uint32_t, uint32_t)>& fnIsLinked,
                                    const NameOf& fnChannelName);
    // The network editor's address (first byte most significant) while it is edited, else the
    // device's address text (kind 11, 0 while it has none).
    static CParamValue cIPAddress(const ParamRef& r, bool bEditing, const uint8_t* pucAddress,
                                  const CXPString& strAddress);
    // A level meter's threshold line: the limiter's threshold lBelow lower, kept inside the value's
    // range however far out a stored threshold lies.
    static CParamValue cThresholdLine(const ParamRef& r, const CLimiterObj& cLimiter, int32_t lBelow);
    // A meter row's answer: lResting (the row's reading at rest: silence for a level, 0 for a gain
    // reduction) unless bLive (the unit is connected and its meters run); then the level the unit
    // reported into the meter (method 0), lResting while it has reported none, as the system
    // monitor's tiles read it. Another method, or an object that is no meter, answers for itself;
    // no object answers nothing.
    static CParamValue cMeter(const ParamRef& r, const CProcObj* pcMeter, bool bLive, int32_t lResting);
};
