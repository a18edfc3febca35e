// Preset recall on the emulated RZ8 unit (method 115, {preset 0-63}): the stored preset is applied
// to the current settings part by part as its name record's recall flags say, leaving out the
// inputs, modules, sources, failovers, network inputs and routing entries its exclusions name. The
// unit then runs the preset as its active one.
//
// Written from the recall tables on their own terms, on the bytes of the records.

#include "families/rz8/RZ8FamilyHandler.h"

#include "EmulatedDevice.h"
#include "EmulatorFrame.h"
#include "families/rz8/RZ8DeviceState.h"

#include <algorithm>
#include <cstring>

namespace
{

// Name record fields.
constexpr size_t REC_RECALL_FLAGS = 64;
constexpr size_t REC_SLOT_MAP = 72;
constexpr size_t REC_INPUT_SOURCE_EXCLUSIONS = 80;
constexpr size_t REC_INPUT_EXCLUSIONS = 88;
constexpr size_t REC_MODULE_SOURCE_EXCLUSIONS = 96;
constexpr size_t REC_MODULE_EXCLUSIONS = 104;
constexpr size_t REC_FAILOVER_EXCLUSIONS = 112;
constexpr size_t REC_NETWORK_EXCLUSIONS = 116;
constexpr size_t REC_ROUTING_EXCLUSIONS = 120;
constexpr size_t REC_GROUPS_IN_USE = 124; // 20 bytes, then 16 link bytes at 144

// Module form fields.
constexpr size_t MODULE_WAY_COUNT_BYTE = 472;
constexpr size_t MODULE_WAYS = 6;

// Channel record: a band's owner byte (group slot, -1 free, -2 the channel's own).
constexpr size_t BAND_OWNER = 15;
constexpr size_t ROUTING_ENTRY_SIZE = 8;

uint32_t ulRecallWord(const std::vector<uint8_t>& v, size_t nOffset)
{
    if (v.size() < nOffset + 4)
        return 0;
    return uint32_t(v[nOffset]) | uint32_t(v[nOffset + 1]) << 8 | uint32_t(v[nOffset + 2]) << 16 |
           uint32_t(v[nOffset + 3]) << 24;
}

void vCopyRange(std::vector<uint8_t>& to, const std::vector<uint8_t>& from, size_t nBegin, size_t nEnd)
{
    if (to.size() < nEnd || from.size() < nEnd)
        return;
    std::copy(from.begin() + std::ptrdiff_t(nBegin), from.begin() + std::ptrdiff_t(nEnd),
              to.begin() + std::ptrdiff_t(nBegin));
}

// The way outputs of a module record (outputs 0-7; others dropped).
std::vector<size_t> vecWayOutputs(const std::vector<uint8_t>& m)
{
    std::vector<size_t> v;
    if (m.size() <= CRZ8EmulatedImage::MODULE_WAY_OUTPUTS + MODULE_WAYS)
        return v;
    const size_t n = std::min<size_t>(m[MODULE_WAY_COUNT_BYTE], MODULE_WAYS);
    for (size_t w = 0; w < n; ++w)
        if (m[CRZ8EmulatedImage::MODULE_WAY_OUTPUTS + w] < CRZ8EmulatedImage::OUTPUTS)
            v.push_back(m[CRZ8EmulatedImage::MODULE_WAY_OUTPUTS + w]);
    return v;
}

bool bSameModuleShape(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    if (a.size() <= MODULE_WAY_COUNT_BYTE || b.size() <= MODULE_WAY_COUNT_BYTE ||
        a[MODULE_WAY_COUNT_BYTE] != b[MODULE_WAY_COUNT_BYTE])
        return false;
    const size_t n = std::min<size_t>(b[MODULE_WAY_COUNT_BYTE], MODULE_WAYS);
    return std::equal(a.begin() + CRZ8EmulatedImage::MODULE_WAY_OUTPUTS,
                      a.begin() + std::ptrdiff_t(CRZ8EmulatedImage::MODULE_WAY_OUTPUTS + n),
                      b.begin() + CRZ8EmulatedImage::MODULE_WAY_OUTPUTS);
}

} // namespace

bool CRZ8FamilyHandler::bRecallPreset(CEmulatedDevice& d, CRZ8DeviceState& s, int32_t lPreset)
{
    if (!s.m_cPresets.bIsUsed(lPreset))
        return false;
    using RZ8Img = CRZ8EmulatedImage;
    const std::vector<uint8_t> R = s.m_avecNameRecords[size_t(lPreset + 1)];
    if (R.size() < CRZ8DeviceState::NAME_RECORD_SIZE)
        return false;
    const RZ8Img P = s.cGetImage(lPreset + 1); // a copy: the current image may share the reset one
    RZ8Img& C = s.cEditImage(0);
    const uint32_t F = ulRecallWord(R, REC_RECALL_FLAGS);
    const size_t ulModules = s.ulGetModuleSlots();
    const auto inputExcluded = [&](size_t i) { return (R[REC_INPUT_EXCLUSIONS + i] & 0x20) != 0; };
    const auto moduleExcluded = [&](size_t m) { return (R[REC_MODULE_EXCLUSIONS + m] & 0x10) != 0; };

    // Modules take part only when their shape is the same, unless every module is taken whole.
    bool bWhole = false;
    bool bCompatible = true;
    if (F & 0x0C)
    {
        bool bNothingExcluded = true;
        for (size_t w = 0; w < ulModules; ++w)
            bNothingExcluded = bNothingExcluded && R[REC_MODULE_SOURCE_EXCLUSIONS + w] == 0 &&
                               R[REC_MODULE_EXCLUSIONS + w] == 0;
        if (bNothingExcluded && (F & 0x0C) == 0x0C)
            bWhole = true;
        else
            for (size_t w = 0; w < ulModules; ++w)
            {
                const bool bTakesPart = ((F & 0x08) && !moduleExcluded(w)) ||
                                        ((F & 0x04) && (R[REC_MODULE_SOURCE_EXCLUSIONS + w] & 0x0F) != 0x0F);
                if (bTakesPart && !bSameModuleShape(C.m_avecModules[w], P.m_avecModules[w]))
                    bCompatible = false;
            }
    }

    const size_t ulSourcePair = RZ8Img::SOURCE_PAIR_SIZE;
    if (F & 0x01)
        for (size_t i = 0; i < 8; ++i)
            for (size_t k = 0; k < 4; ++k)
                if (!((R[REC_INPUT_SOURCE_EXCLUSIONS + i] >> k) & 1u))
                    vCopyRange(C.m_avecChannels[i], P.m_avecChannels[i],
                               RZ8Img::IN_SOURCES + ulSourcePair * k,
                               RZ8Img::IN_SOURCES + ulSourcePair * (k + 1));
    if (F & 0x02)
        for (size_t i = 0; i < 8; ++i)
            if (!inputExcluded(i))
            {
                // 0x10: the input's delay (12 bytes) stays.
                if (R[REC_INPUT_EXCLUSIONS + i] & 0x10)
                {
                    vCopyRange(C.m_avecChannels[i], P.m_avecChannels[i], 0, RZ8Img::REC_DELAY);
                    vCopyRange(C.m_avecChannels[i], P.m_avecChannels[i], RZ8Img::REC_DELAY + 12,
                               RZ8Img::IN_SOURCES);
                }
                else
                    vCopyRange(C.m_avecChannels[i], P.m_avecChannels[i], 0, RZ8Img::IN_SOURCES);
                vCopyRange(C.m_avecChannels[i], P.m_avecChannels[i], RZ8Img::IN_INFO,
                           RZ8Img::INPUT_RECORD_SIZE);
            }
    if ((F & 0x04) && bCompatible)
        for (size_t m = 0; m < RZ8Img::MODULE_SLOTS; ++m)
            for (size_t k = 0; k < 4; ++k)
                if (!((R[REC_MODULE_SOURCE_EXCLUSIONS + m] >> k) & 1u))
                    for (size_t o : vecWayOutputs(P.m_avecModules[m]))
                        vCopyRange(C.m_avecChannels[8 + o], P.m_avecChannels[8 + o],
                                   RZ8Img::OUT_SOURCES + ulSourcePair * k,
                                   RZ8Img::OUT_SOURCES + ulSourcePair * (k + 1));
    if ((F & 0x08) && bCompatible)
    {
        const RZ8Img& cReset = *s.m_pcResetImage;
        for (size_t m = 0; m < RZ8Img::MODULE_SLOTS; ++m)
        {
            if (moduleExcluded(m))
                continue;
            const std::vector<size_t> vecWays = vecWayOutputs(P.m_avecModules[m]);
            for (size_t o : vecWays)
            {
                std::vector<uint8_t>& c = C.m_avecChannels[8 + o];
                const std::vector<uint8_t>& p = P.m_avecChannels[8 + o];
                vCopyRange(c, p, 0, RZ8Img::OUT_SOURCES);
                // A band the preset leaves free, or one a group owns when groups are not recalled,
                // becomes a free band.
                for (size_t b = 0; b < RZ8Img::BANDS; ++b)
                {
                    const size_t nBand = RZ8Img::REC_BANDS + RZ8Img::BAND_SIZE * b;
                    const int8_t cOwner = int8_t(p[nBand + BAND_OWNER]);
                    if (cOwner == -2 || ((F & 0x80) && cOwner != -1))
                        continue;
                    vCopyRange(c, cReset.m_avecChannels[8 + o], nBand, nBand + RZ8Img::BAND_SIZE);
                }
                C.m_avecLimits[o] = P.m_avecLimits[o];
                C.m_avecFIR[o] = P.m_avecFIR[o];
            }
            if (bWhole)
                C.m_avecModules[m] = P.m_avecModules[m];
            else if (!vecWays.empty())
                // Into the module that now drives the output of the preset module's first way.
                for (size_t n = 0; n < RZ8Img::MODULE_SLOTS; ++n)
                {
                    const std::vector<size_t> vecOwn = vecWayOutputs(C.m_avecModules[n]);
                    if (std::find(vecOwn.begin(), vecOwn.end(), vecWays[0]) != vecOwn.end())
                    {
                        C.m_avecModules[n] = P.m_avecModules[m];
                        break;
                    }
                }
        }
    }
    if (F & 0x10)
    {
        const uint32_t ulExcluded = ulRecallWord(R, REC_FAILOVER_EXCLUSIONS);
        for (size_t r = 0; r < RZ8Img::FAILOVERS; ++r)
            if (!((ulExcluded >> r) & 1u))
                vCopyRange(C.m_vecFailover, P.m_vecFailover, RZ8Img::FAILOVER_RECORD_SIZE * r,
                           RZ8Img::FAILOVER_RECORD_SIZE * (r + 1));
    }
    if (F & 0x20)
    {
        const uint32_t ulExcluded = ulRecallWord(R, REC_NETWORK_EXCLUSIONS);
        for (size_t n = 0; n < RZ8Img::NETWORK_INPUTS; ++n)
            if (!((ulExcluded >> n) & 1u))
                vCopyRange(C.m_vecNetworkInputNames, P.m_vecNetworkInputNames, RZ8Img::NETWORK_NAME_SIZE * n,
                           RZ8Img::NETWORK_NAME_SIZE * (n + 1));
    }
    if (F & 0x40)
    {
        const uint32_t ulExcluded = ulRecallWord(R, REC_ROUTING_EXCLUSIONS);
        for (size_t r = 0; r < CRZ8DeviceState::ROUTING_SIZE / ROUTING_ENTRY_SIZE; ++r)
            if (!((ulExcluded >> r) & 1u))
                vCopyRange(s.m_avecRouting[0], s.m_avecRouting[size_t(lPreset + 1)], ROUTING_ENTRY_SIZE * r,
                           ROUTING_ENTRY_SIZE * (r + 1));
    }

    // The preset's name record becomes the current one; the slot map stays unless the modules were
    // taken whole, and which group and link slots are in use stays as it was.
    std::vector<uint8_t> vecRecord = R;
    std::vector<uint8_t>& cur = s.m_avecNameRecords[0];
    if (cur.size() == vecRecord.size())
    {
        if (!(bWhole && (F & 0x08)))
            std::copy(cur.begin() + REC_SLOT_MAP, cur.begin() + REC_SLOT_MAP + 8,
                      vecRecord.begin() + REC_SLOT_MAP);
        std::copy(cur.begin() + REC_GROUPS_IN_USE, cur.begin() + REC_GROUPS_IN_USE + 36,
                  vecRecord.begin() + REC_GROUPS_IN_USE);
    }
    cur = vecRecord;
    d.vSetInfoByte(INFO_ACTIVE_PRESET, uint8_t(lPreset + 1));
    return true;
}
