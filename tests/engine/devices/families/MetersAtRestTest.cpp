// Meters at rest: a unit that is connected but has reported no meter shows none, in every family.
// What the system monitor reads of a device (its meter bars, drawn as the monitor's meter layer
// draws them, and whether a channel clips) and what a control panel's level meter rows answer agree:
// no lit bar, no clip, limit or signal light, a level of -200 dB. That holds for a device just made
// and for one whose settings were just replaced whole (a snapshot of them recalled, the current
// settings reset, another unit's settings pasted), which brings in meters no unit reported into.

#include "FamilyUnitsOnACore.h"

#include "core/DeviceSettingsBlob.h"
#include "graphics/RecordingContext.h"
#include "model/MeterObj.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

using family_units::SFamilyUnit;
using family_units::vecFamilies;

class MetersAtRest : public family_units::CFamilyUnitsOnACore
{
protected:
    // A unit of the family on the core, connected: it answers and has sent no meter report.
    CDevice& cConnected(const SFamilyUnit& f)
    {
        CDevice& d = cAdd(f);
        d.m_bConnected = true;
        return d;
    }

    // The meter part of d's tile as the monitor draws it (and its meter layer again): each fill's
    // colour and rectangle, in order.
    static std::vector<std::pair<CGfxColour, std::vector<CPathElement>>> vecMeterFills(CDevice& d,
                                                                                       size_t& nGradients)
    {
        const CXPRect rcTile{0, 0, d.nDrawTileChannels(nullptr, false, CXPRect{}), 140};
        CRecordingContext c;
        d.nDrawTileChannels(&c, true, rcTile);
        d.cGetTileChannelRect(&c, rcTile);
        std::vector<std::pair<CGfxColour, std::vector<CPathElement>>> vec;
        for (const CDrawCall& k : c.vecGetCalls(EDrawOp::FillPath))
            vec.emplace_back(k.cState.cFill, k.vecPath);
        nGradients = c.vecGetCalls(EDrawOp::LinearGradient).size();
        return vec;
    }

    // What the monitor and the panels read of the connected d: the bars as an offline unit's (no
    // level, no clip, limit or signal light; a mute still shows), no channel clipping, every level
    // meter row at silence.
    static void vExpectAtRest(CDevice& d)
    {
        size_t nGradients = 0, nOfflineGradients = 0;
        const auto vecFills = vecMeterFills(d, nGradients);
        d.m_bConnected = false;
        const auto vecOffline = vecMeterFills(d, nOfflineGradients);
        d.m_bConnected = true;
        EXPECT_FALSE(vecFills.empty()) << "no bar was drawn";
        EXPECT_EQ(nGradients, 0u) << "a bar shows a level";
        EXPECT_EQ(nOfflineGradients, 0u);
        EXPECT_TRUE(vecFills == vecOffline) << "the bars differ from an offline unit's";
        // Not one channel clips, not even one the model lacks.
        for (uint32_t ch = 0; ch < 64; ++ch)
            EXPECT_FALSE(d.bIsChannelClipping(ch)) << "channel " << ch;
        uint32_t ulLevels = 0;
        for (int32_t ch = 0; ch < int32_t(d.ulGetMaxChannels()); ++ch)
        {
            const CParamValue v = d.cGetParameter(ParamRef{d.m_ulDeviceId, ch, 7, 0, 0, 0});
            if (v.ulValueType != PVT_LEVEL)
                continue;
            ++ulLevels;
            EXPECT_EQ(v.lValue, CMeterObj::SILENCE) << "level meter of channel " << ch;
        }
        EXPECT_GT(ulLevels, 0u);
    }
};

} // namespace

TEST_F(MetersAtRest, AConnectedUnitThatHasReportedNothingShowsNoLevelAndNoClip)
{
    for (const SFamilyUnit& f : vecFamilies())
    {
        SCOPED_TRACE(f.pszFamily);
        vExpectAtRest(cConnected(f));
    }
}

TEST_F(MetersAtRest, SettingsReplacedWholeBringNoLevelWithThem)
{
    struct
    {
        const char* pszCase;
        std::function<void(CDevice& d, CDevice& cOther)> fnReplace;
    } const aCases[] = {
        {"a snapshot of its settings recalled",
         [](CDevice& d, CDevice&)
         {
             // (A family that keeps no snapshot image has no blob: nothing is replaced.)
             std::unique_ptr<CDeviceSettingsBlob> pcBlob(d.pcGetSettingsBlob());
             if (pcBlob)
                 d.vApplySettingsBlob(pcBlob.get());
         }},
        {"its current settings reset", [](CDevice& d, CDevice&) { d.vResetCurrentSettings(); }},
        {"another unit's settings pasted",
         [](CDevice& d, CDevice& cOther) { d.vCopySettingsFromDevice(&cOther, 0); }},
    };
    for (const SFamilyUnit& f : vecFamilies())
        for (const auto& k : aCases)
        {
            SCOPED_TRACE(std::string(f.pszFamily) + ": " + k.pszCase);
            CDevice& cOther = cConnected(f);
            CDevice& d = cConnected(f);
            k.fnReplace(d, cOther);
            vExpectAtRest(d);
        }
}
