/*
 * Stores and loads the edit limits of an output channel as a run of int32 words, each part under
 * its own version word. Both directions walk the parts in one fixed order with no tags between
 * them, so a change on one side must be matched on the other. bLoad fills the members as it goes
 * and can stop halfway; vSerialize therefore runs it through vLoadWhole, which keeps the old
 * limits unless the whole record was read.
 */
#include "devices/common/OutputEditLimits.h"

#include "devices/common/ObjectRecordArchive.h"

#include <memory>

using namespace familyarchive;

namespace
{
// The default gain limit, for example, becomes the four words 1, -3000, 1500, 0.
void vStoreEntry(CXPArchive& ar, std::initializer_list<int32_t> fields)
{
    ar.vWriteInt32(1);
    for (int32_t l : fields)
        ar.vWriteInt32(l);
}

// One entry: version 1 and its fields, all or nothing.
template <size_t N> bool bLoadEntry(CXPArchive& ar, std::array<int32_t, N>& al)
{
    int32_t lVersion = 0;
    if (!bReadVersion(ar, lVersion, 1, 1))
        return false;
    for (int32_t& l : al)
        if (!ar.bReadInt32(l))
            return false;
    return true;
}

bool bLoadParamLimits(CXPArchive& ar, ParamLimits& c)
{
    // The words land here first, so an entry cut short leaves c as it was.
    std::array<int32_t, 3> al{};
    if (!bLoadEntry(ar, al))
        return false;
    c.lMinimum = al[0];
    c.lMaximum = al[1];
    // The mask travels as a signed word. With bit 31 set it is negative there, and the cast back
    // restores the same bits.
    c.ulLockMask = uint32_t(al[2]);
    return true;
}

void vStoreParamLimits(CXPArchive& ar, const ParamLimits& c)
{
    vStoreEntry(ar, {c.lMinimum, c.lMaximum, int32_t(c.ulLockMask)});
}
} // namespace

COutputEditLimits::COutputEditLimits()
{
    vSetDefaults();
}

void COutputEditLimits::vSetDefaults()
{
    m_cGainLimit = ParamLimits{-3000, 1500, 0};
    m_cDelayLimit = ParamLimits{0, int32_t(OUTPUT_RECORD_MAX_DELAY), 0};
    m_acBandLimits.fill(FilterLimits{});
    m_cHighPassLimit = ParamLimits{1000, 2000000, 0};
    m_cLowPassLimit = ParamLimits{1000, 2000000, 0};
    m_cLimiterLimit = LimiterLimits{-3000, 2200, -3000, 2200, 0};
}

bool COutputEditLimits::bIsBandModified(const FilterLimits& cBand)
{
    return !(cBand == FilterLimits{});
}

void COutputEditLimits::vStore(CXPArchive& ar) const
{
    // With 50 bands the whole record is 1 + 4 * 4 + 50 * 8 + 6 = 423 words.
    ar.vWriteInt32(1);
    vStoreParamLimits(ar, m_cGainLimit);
    vStoreParamLimits(ar, m_cDelayLimit);
    for (const FilterLimits& c : m_acBandLimits)
        vStoreEntry(ar, {c.lGainMin, c.lGainMax, int32_t(c.ulQMin), int32_t(c.ulQMax),
                         int32_t(c.ulFrequencyMin), int32_t(c.ulFrequencyMax), int32_t(c.ulLockMask)});
    vStoreParamLimits(ar, m_cHighPassLimit);
    vStoreParamLimits(ar, m_cLowPassLimit);
    const LimiterLimits& l = m_cLimiterLimit;
    vStoreEntry(ar, {l.lBand2ThresholdMin, l.lBand2ThresholdMax, l.lBand1ThresholdMin, l.lBand1ThresholdMax,
                     int32_t(l.ulLockMask)});
}

bool COutputEditLimits::bLoad(CXPArchive& ar)
{
    int32_t lVersion = 0;
    if (!bReadVersion(ar, lVersion, 1, 1) || !bLoadParamLimits(ar, m_cGainLimit) ||
        !bLoadParamLimits(ar, m_cDelayLimit))
        return false;
    for (FilterLimits& c : m_acBandLimits)
    {
        std::array<int32_t, 7> al{};
        if (!bLoadEntry(ar, al))
            return false;
        // Same order as in vStore: gain, Q, frequency, then the mask.
        c = FilterLimits{al[0],           al[1],           uint32_t(al[2]), uint32_t(al[3]),
                         uint32_t(al[4]), uint32_t(al[5]), uint32_t(al[6])};
    }
    if (!bLoadParamLimits(ar, m_cHighPassLimit) || !bLoadParamLimits(ar, m_cLowPassLimit))
        return false;
    std::array<int32_t, 5> al{};
    if (!bLoadEntry(ar, al))
        return false;
    m_cLimiterLimit = LimiterLimits{al[0], al[1], al[2], al[3], uint32_t(al[4])};
    return true;
}

void COutputEditLimits::vSerialize(CXPArchive& ar)
{
    if (ar.bIsStoring())
        vStore(ar);
    else
        vLoadWhole(ar, *this, "Channel limits");
}
