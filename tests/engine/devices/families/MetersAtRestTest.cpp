// Meters at rest: a unit that is connected but has reported no meter shows none, in every family.
// What the system monitor reads of a device (its meter bars, drawn as the monitor's meter layer
// draws them, and whether a channel clips) and what a control panel's level meter rows answer agree:
// no lit bar, no clip, limit or signal light, a level of -200 dB. That holds for a device just made
// and for one whose settings were just replaced whole (a snapshot of them recalled, the current
// settings reset, another unit's settings pasted), which brings in meters no unit reported into.

#include "core/Core.h"
#include "core/DeviceSettingsBlob.h"
#include "devices/j9/J9Device.h"
#include "devices/k37/K37Device.h"
#include "devices/rz6/RZ6Device.h"
#include "devices/rz7/RZ7Device.h"
#include "devices/rz8/RZ8Device.h"
#include "devices/tqn29/TQN29Device.h"
#include "graphics/RecordingContext.h"
#include "model/MeterObj.h"
#include "model/ModelObjectFactory.h"
#include "support/HeadlessPlatformServices.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

struct SFamilyUnit
{
    const char* pszFamily;
    std::function<CDevice*(CCore*, int32_t lId)> fnMake;
};

template <class TDevice, int32_t MODEL> SFamilyUnit sUnit(const char* pszFamily)
{
    return {pszFamily, [](CCore* pCore, int32_t lId) -> CDevice* {
                return new TDevice(pCore, MODEL, lId, CXPString("Unit"));
            }};
}

// The models the system monitor was seen with: K37, RZ6 235, RZ7 TQW57, TQN29, J9, RZ8 GF73.
const std::vector<SFamilyUnit>& vecFamilies()
{
    static const std::vector<SFamilyUnit> s_vec = {
        sUnit<CK37Device, 201>("K37"),     sUnit<CRZ6Device, 235>("RZ6"), sUnit<CRZ7Device, 501>("RZ7"),
        sUnit<CTQN29Device, 502>("TQN29"), sUnit<CJ9Device, 223>("J9"),   sUnit<CRZ8Device, 600>("RZ8"),
    };
    return s_vec;
}

class MetersAtRest : public ::testing::Test
{
protected:
    MetersAtRest()
        : m_pcPreviousObjects(pcSetCoreObjectFactory(&m_cObjects)), m_pcCore(std::make_unique<CCore>())
    {
    }
    ~MetersAtRest() override
    {
        m_pcCore.reset();
        pcSetCoreObjectFactory(m_pcPreviousObjects);
    }

    // A unit of the family on the core, connected: it answers and has sent no meter report.
    CDevice& cConnected(const SFamilyUnit& f)
    {
        CDevice* p = f.fnMake(m_pcCore.get(), ++m_lNextId);
        m_pcCore->vAddDevice(p, 0, false);
        p->m_bConnected = true;
        return *p;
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

    CHeadlessPlatformServices m_cPlatform;
    CModelObjectFactory m_cObjects;
    ICoreObjectFactory* m_pcPreviousObjects;
    std::unique_ptr<CCore> m_pcCore;
    int32_t m_lNextId = 100;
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
