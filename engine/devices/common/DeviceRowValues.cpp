/*
 * Builds the answers to device row queries from records the family passes in. Each query function
 * takes the asking ParamRef, picks the value's kind and wraps it through familyparams. Nothing is
 * stored here: names and links come from callbacks called during the query, and the recall option
 * setter changes the caller's flags in place.
 */
#include "devices/common/DeviceRowValues.h"

#include "devices/common/ParamValueMakers.h"
#include "model/LimiterObj.h"
#include "model/MeterObj.h"

#include <cstdint>

CParamValue CDeviceRowValues::cPresetList(const ParamRef& r, uint32_t ulPresets, const uint8_t* pucUsed,
                                          const NameOf& fnPresetName, uint32_t ulSelected)
{
    const uint32_t ulIndex = static_cast<uint32_t>(r.ulExData1);
    // The bound is checked before pucUsed is read, and an unused slot's name is not asked for.
    if (ulIndex < ulPresets)
    {
        if (r.ulExData2 == 0)
            return familyparams::cText(r, pucUsed[ulIndex] ? fnPresetName(ulIndex) : CXPString("--"));
        return familyparams::cValueOf(r, PVT_ONOFF, pucUsed[ulIndex] ? 1 : 0);
    }
    if (ulIndex == ulPresets && r.ulExData2 == 0)
        return familyparams::cValueOf(r, PVT_INTEGER, ulSelected);
    return familyparams::cValueOf(r, PVT_ONOFF, 0);
}

bool CDeviceRowValues::bRecallOption(uint32_t ulRecallFlags, uint32_t ulOption)
{
    // Flags of 0 thus mean options 0-3 on and option 4 off; 0x11 means option 0 off and option 4
    // on.
    if (ulOption <= 3)
        return (ulRecallFlags & (1u << ulOption)) == 0; // stored inverted
    if (ulOption == 4)
        return (ulRecallFlags & 0x10u) != 0;
    return false;
}

void CDeviceRowValues::vSetRecallOption(uint32_t& ulRecallFlags, uint32_t ulOption, bool bOn)
{
    // Also keeps the shifts below within the word's width.
    if (ulOption > 4)
        return;
    // bSet is the state of the bit, not of the option: turning option 2 on clears bit 2, turning
    // option 4 on sets bit 4.
    const bool bSet = ulOption == 4 ? bOn : !bOn;
    if (bSet)
        ulRecallFlags |= 1u << ulOption;
    else
        ulRecallFlags &= ~(1u << ulOption);
}

CParamValue CDeviceRowValues::cActivePresetName(const ParamRef& r, uint8_t ucActive, uint32_t ulPresets,
                                                const NameOf& fnPresetName)
{
    const uint32_t ulNumber = ucActive & 0x7Fu;
    // A number beyond the presets names none (a unit's byte is not trusted).
    if (ulNumber == 0 || ulNumber > ulPresets)
        return familyparams::cText(r, CXPString());
    // 0x83 is preset 3, changed since: "*" followed by the name at index 2, as numbers count from
    // 1 and indexes from 0.
    CXPString strName = (ucActive & 0x80u) ? CXPString("*") : CXPString();
    strName += fnPresetName(ulNumber - 1);
    return familyparams::cText(r, strName);
}

CParamValue CDeviceRowValues::cLinkedNames(const ParamRef& r, uint32_t ulChannels,
                                           const std::function<bool(uint32_t, uint32_t)>& fnIsLinked,
                                           const NameOf& fnChannelName)
{
    CXPString strNames;
    for (uint32_t i = 0; i < ulChannels; ++i)
    {
        if (!fnIsLinked(static_cast<uint32_t>(r.ulObj), i))
            continue;
        // Tests the text so far rather than i, since the first linked channel need not be channel
        // 0. The queried channel appears too when the callback links it with itself.
        if (!strNames.bIsEmpty())
            strNames += CXPString(" \\ ");
        strNames += fnChannelName(i);
    }
    return familyparams::cText(r, strNames);
}

CParamValue CDeviceRowValues::cIPAddress(const ParamRef& r, bool bEditing, const uint8_t* a,
                                         const CXPString& strAddress)
{
    if (bEditing)
        return familyparams::cValueOf(
            r, PVT_IPV4, (uint32_t(a[0]) << 24) | (uint32_t(a[1]) << 16) | (uint32_t(a[2]) << 8) | a[3]);
    if (strAddress.bIsEmpty())
        return familyparams::cValueOf(r, PVT_IPV4, 0);
    return familyparams::cText(r, strAddress);
}

CParamValue CDeviceRowValues::cThresholdLine(const ParamRef& r, const CLimiterObj& cLimiter, int32_t lBelow)
{
    // Widened to 64 bits before the subtraction, which could overflow 32 bits for a threshold near
    // the lowest value.
    return familyparams::cLevel(r, familyparams::lLevelInRange(int64_t(cLimiter.m_lThreshold) - lBelow));
}

CParamValue CDeviceRowValues::cMeter(const ParamRef& r, const CProcObj* pcMeter, bool bLive, int32_t lResting)
{
    if (!pcMeter)
        return CParamValue();
    // Decided before the method is looked at, so a meter that is not live gives lResting for every
    // method.
    if (!bLive)
        return familyparams::cLevel(r, lResting);
    const auto* pcLevel = dynamic_cast<const CMeterObj*>(pcMeter);
    if (pcLevel && r.ulMthd == CMeterObj::LEVEL)
        return familyparams::cLevel(r, pcLevel->lGetReading(lResting));
    return pcMeter->cGetParameter(r);
}
