// The setters of an output's edit limits (the working copy the lock editor changes): by the
// command's method one range end or one lock bit of the gain, delay, a PEQ band, a crossover filter
// or the limiter. A range end never passes the other end. A parameter hidden (its view bit) or a
// part locked whole (bit 31) keeps its edit lock; clearing a lock of the gain, delay and crossover
// parts keeps only their low eight mask bits, of a band or the limiter it clears bit 31 as well.

#include "devices/rz8/RZ8Device.h"

#include "devices/rz8/RZ8Panel.h"
#include "devices/rz8/RZ8SettingsChecks.h"

#include <algorithm>

namespace
{
constexpr uint32_t s_ulRZ8LockAll = 0x80000000u;
constexpr uint32_t s_ulRZ8BandHidden = 0x2000u;

// Signed limits travel as levels in the second word, the others in the first.
int32_t lRZ8LimitValue(const CParamValue& v)
{
    return v.ulValueType == PVT_LEVEL ? v.lValue : int32_t(v.ulValue);
}

enum class ERZ8MaskClear
{
    LowByte,   // gain, delay, crossover: what is left keeps only its low eight bits
    KeepOthers // band, limiter: the named bits and bit 31 go, the rest stays
};

void vRZ8ClearBits(uint32_t& ulMask, uint32_t ulBits, ERZ8MaskClear eClear)
{
    ulMask =
        eClear == ERZ8MaskClear::LowByte ? (ulMask & 0xFFu) & ~ulBits : ulMask & ~(ulBits | s_ulRZ8LockAll);
}

void vRZ8EditLock(uint32_t& ulMask, uint32_t ulEdit, uint32_t ulView, bool bOn, ERZ8MaskClear eClear,
                  uint32_t ulAlsoRefusesSet = 0, uint32_t ulAlsoClears = 0)
{
    if (ulMask & (ulView | s_ulRZ8LockAll))
        return;
    if (bOn)
    {
        if (!(ulMask & ulAlsoRefusesSet))
            ulMask |= ulEdit;
        return;
    }
    vRZ8ClearBits(ulMask, ulEdit | ulView | ulAlsoClears, eClear);
}

void vRZ8ViewLock(uint32_t& ulMask, uint32_t ulView, bool bOn, ERZ8MaskClear eClear)
{
    if (bOn)
        ulMask |= ulView;
    else
        vRZ8ClearBits(ulMask, ulView, eClear);
}

template <class T> void vRZ8SetMin(T& tMin, const T& tMax, T tValue)
{
    tMin = std::min(tValue, tMax);
}
template <class T> void vRZ8SetMax(T& tMax, const T& tMin, T tValue)
{
    tMax = std::max(tValue, tMin);
}

// Gain and crossover parts: methods 2-7 lock and hide three parameters.
void vRZ8GainLikeLocks(uint32_t& ulMask, int32_t lMethod, bool bOn)
{
    static constexpr uint32_t s_aulEdit[] = {0x02, 0x04, 0x08};
    static constexpr uint32_t s_aulView[] = {0x10, 0x20, 0x40};
    if (lMethod < 2 || lMethod > 7)
        return;
    const size_t k = size_t(lMethod - 2) / 2;
    if (lMethod % 2 == 0)
        vRZ8EditLock(ulMask, s_aulEdit[k], s_aulView[k], bOn, ERZ8MaskClear::LowByte);
    else
        vRZ8ViewLock(ulMask, s_aulView[k], bOn, ERZ8MaskClear::LowByte);
}
} // namespace

void CRZ8Device::vSetGainLimits(ParamLimits& cLimits, const CParamValue& v)
{
    const int32_t l = lRZ8LimitValue(v);
    if (v.m_cParamRef.ulMthd == 0)
        vRZ8SetMin(cLimits.lMinimum, cLimits.lMaximum, l);
    else if (v.m_cParamRef.ulMthd == 1)
        vRZ8SetMax(cLimits.lMaximum, cLimits.lMinimum, l);
    else
        vRZ8GainLikeLocks(cLimits.ulLockMask, v.m_cParamRef.ulMthd, l != 0);
}

void CRZ8Device::vSetDelayLimits(ParamLimits& cLimits, const CParamValue& v)
{
    // Delays compare unsigned.
    const uint32_t ul = uint32_t(lRZ8LimitValue(v));
    const uint32_t ulMin = uint32_t(cLimits.lMinimum);
    const uint32_t ulMax = uint32_t(cLimits.lMaximum);
    switch (v.m_cParamRef.ulMthd)
    {
    case 0:
        cLimits.lMinimum = int32_t(std::min(ul, ulMax));
        break;
    case 1:
        cLimits.lMaximum = int32_t(std::max(ul, ulMin));
        break;
    case 2:
        vRZ8EditLock(cLimits.ulLockMask, 0x02, 0x04, ul != 0, ERZ8MaskClear::LowByte);
        break;
    case 3:
        vRZ8ViewLock(cLimits.ulLockMask, 0x04, ul != 0, ERZ8MaskClear::LowByte);
        break;
    default:
        break;
    }
}

void CRZ8Device::vSetCrossoverLimits(ParamLimits& cLimits, const CParamValue& v)
{
    const uint32_t ul = uint32_t(lRZ8LimitValue(v));
    if (v.m_cParamRef.ulMthd == 0)
        cLimits.lMinimum = int32_t(std::min(ul, uint32_t(cLimits.lMaximum)));
    else if (v.m_cParamRef.ulMthd == 1)
        cLimits.lMaximum = int32_t(std::max(ul, uint32_t(cLimits.lMinimum)));
    else
        vRZ8GainLikeLocks(cLimits.ulLockMask, v.m_cParamRef.ulMthd, ul != 0);
}

void CRZ8Device::vSetBandLimits(FilterLimits& cLimits, const CParamValue& v)
{
    const int32_t l = lRZ8LimitValue(v);
    const uint32_t ul = uint32_t(l);
    const bool bOn = l != 0;
    // Edit and view bits of the lock pairs, by the edit method.
    struct Pair
    {
        int32_t lEditMethod;
        uint32_t ulEdit, ulView;
    };
    static constexpr Pair s_acPairs[] = {
        {2, 0x08, 0x100}, {6, 0x20, 0x400}, {11, 0x10, 0x200}, {13, 0x40, 0x800}, {15, 0x80, 0x1000},
    };
    const int32_t m = v.m_cParamRef.ulMthd;
    switch (m)
    {
    case 0:
        vRZ8SetMin(cLimits.lGainMin, cLimits.lGainMax, l);
        return;
    case 1:
        vRZ8SetMax(cLimits.lGainMax, cLimits.lGainMin, l);
        return;
    case 4:
        vRZ8SetMin(cLimits.ulFrequencyMin, cLimits.ulFrequencyMax, ul);
        return;
    case 5:
        vRZ8SetMax(cLimits.ulFrequencyMax, cLimits.ulFrequencyMin, ul);
        return;
    case 9:
        vRZ8SetMin(cLimits.ulQMin, cLimits.ulQMax, ul);
        return;
    case 10:
        vRZ8SetMax(cLimits.ulQMax, cLimits.ulQMin, ul);
        return;
    case 17:
        vRZ8ViewLock(cLimits.ulLockMask, s_ulRZ8BandHidden, bOn, ERZ8MaskClear::KeepOthers);
        return;
    default:
        break;
    }
    for (const Pair& p : s_acPairs)
    {
        // A hidden band takes no new edit lock; clearing one shows the band again.
        if (m == p.lEditMethod)
            vRZ8EditLock(cLimits.ulLockMask, p.ulEdit, p.ulView, bOn, ERZ8MaskClear::KeepOthers,
                         s_ulRZ8BandHidden, s_ulRZ8BandHidden);
        else if (m == p.lEditMethod + 1)
            vRZ8ViewLock(cLimits.ulLockMask, p.ulView, bOn, ERZ8MaskClear::KeepOthers);
    }
}

void CRZ8Device::vSetLimiterLimits(LimiterLimits& cLimits, const CParamValue& v)
{
    const int32_t l = lRZ8LimitValue(v);
    // The edit method of each lock pair; its view method follows it, its view bit is the edit
    // bit shifted left by 13.
    static constexpr std::pair<int32_t, uint32_t> s_acPairs[] = {
        {0, 0x4},    {2, 0x8},    {4, 0x10},   {8, 0x20},    {20, 0x40},   {10, 0x80},   {22, 0x100},
        {12, 0x200}, {24, 0x400}, {14, 0x800}, {26, 0x1000}, {16, 0x2000}, {28, 0x4000},
    };
    const int32_t m = v.m_cParamRef.ulMthd;
    switch (m)
    {
    case 6:
        vRZ8SetMin(cLimits.lBand2ThresholdMin, cLimits.lBand2ThresholdMax, l);
        return;
    case 7:
        vRZ8SetMax(cLimits.lBand2ThresholdMax, cLimits.lBand2ThresholdMin, l);
        return;
    case 18:
        vRZ8SetMin(cLimits.lBand1ThresholdMin, cLimits.lBand1ThresholdMax, l);
        return;
    case 19:
        vRZ8SetMax(cLimits.lBand1ThresholdMax, cLimits.lBand1ThresholdMin, l);
        return;
    default:
        break;
    }
    for (const auto& [lEdit, ulEdit] : s_acPairs)
    {
        if (m == lEdit)
            vRZ8EditLock(cLimits.ulLockMask, ulEdit, ulEdit << 13, l != 0, ERZ8MaskClear::KeepOthers);
        else if (m == lEdit + 1)
            vRZ8ViewLock(cLimits.ulLockMask, ulEdit << 13, l != 0, ERZ8MaskClear::KeepOthers);
    }
}

void CRZ8Device::vApplyLimitEditor(const CParamValue& cValue)
{
    const int32_t lChannel = m_pControlPanel ? m_pControlPanel->nGetEditedChannel() : -1;
    if (lChannel < int32_t(RZ8_NUM_INPUTS) || lChannel >= int32_t(RZ8_NUM_CHANNELS))
        return;
    // The change is made on a copy and kept only when the record still passes the settings check.
    CRZ8ChannelLimits& cEdited = m_cEditLimits[size_t(lChannel) - RZ8_NUM_INPUTS];
    CRZ8ChannelLimits cLimits = cEdited;
    const ParamRef& r = cValue.m_cParamRef;
    switch (r.ulObj)
    {
    case 100:
        // Clearing the mute or polarity lock gives up the view bits above them too.
        if (lRZ8LimitValue(cValue) == 0 && r.ulMthd == 6)
            cLimits.m_cGainLimit.ulLockMask &= 0xFFu & ~0x40u;
        else if (lRZ8LimitValue(cValue) == 0 && r.ulMthd == 4)
            cLimits.m_cGainLimit.ulLockMask &= 0xFFu & ~0x20u;
        vSetGainLimits(cLimits.m_cGainLimit, cValue);
        break;
    case 101:
        vSetDelayLimits(cLimits.m_cDelayLimit, cValue);
        break;
    case 102:
    {
        const int32_t lPool =
            r.ulExData1 < 0 ? -1 : nGetFilterIndexByKind(uint32_t(lChannel), uint32_t(r.ulExData1), 0);
        if (lPool < 0 || lPool >= int32_t(RZ8_PEQ_BANDS))
            return;
        vSetBandLimits(cLimits.m_acBandLimits[size_t(lPool)], cValue);
        break;
    }
    case 103:
        vSetLimiterLimits(cLimits.m_cLimiterLimit, cValue);
        break;
    case 104:
        if (r.ulExData1 != 0 && r.ulExData1 != 1)
            return;
        vSetCrossoverLimits(r.ulExData1 == 0 ? cLimits.m_cHighPassLimit : cLimits.m_cLowPassLimit, cValue);
        break;
    default:
        return;
    }
    if (!bIsChannelLimitsValid(cLimits))
    {
        vTellRefusedChange(cValue, "the limit is out of range");
        return;
    }
    cEdited = cLimits;
    vPostPanelMessage(UIMSG_REDRAW_PANEL_ALL_2);
}
