// The RZ8 tile, system-monitor item and system-view meters: measured sizes by model, the header of
// a partner variant, the fire-alarm look of a bar, clipping at the edge of -1 dB, and the bars of a
// module object in the system view.

#include "core/Core.h"
#include "devices/common/DeviceMeterBar.h"
#include "devices/rz8/RZ8Device.h"
#include "devices/rz8/RZ8Family.h"
#include "graphics/RecordingContext.h"
#include "support/HeadlessPlatformServices.h"
#include "support/ScopedDeviceFamily.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace
{

// Gives each test a core with the RZ8 family registered. The tests add the models they need and
// check returned sizes, or the calls a recording context has collected.
class RZ8Tile : public ::testing::Test
{
protected:
    RZ8Tile() : m_cFamily(DEVICE_FAMILY_RZ8, &pcCreateRZ8Device) { m_pcCore = std::make_unique<CCore>(); }

    // Creates a device of the given model and hands it to the core. The name is fixed because the
    // header test counts how often it is drawn.
    CRZ8Device* pcAddTileDevice(int32_t lModel)
    {
        auto* p = dynamic_cast<CRZ8Device*>(
            m_pcCore->pcCreateDeviceOfModel(lModel, 0, std::string(), std::string()));
        p->m_strName = CXPString("Stage rack");
        m_pcCore->vAddDevice(p, 0, false);
        return p;
    }

    // The core is declared last, so it is destroyed before the family registration and the
    // platform services.
    CHeadlessPlatformServices m_cPlatform;
    CScopedDeviceFamily m_cFamily;
    std::unique_ptr<CCore> m_pcCore;
};

// Returns the first rectangle of a call's path as left, top, width and height. A path without one
// gives an empty rectangle, which then fails the caller's comparison.
CGfxRect cRZ8FilledRect(const CDrawCall& c)
{
    for (const CPathElement& e : c.vecPath)
        if (e.eType == EPathElement::Rect && e.vecArgs.size() == 4)
            return {e.vecArgs[0], e.vecArgs[1], e.vecArgs[2], e.vecArgs[3]};
    return {};
}

} // namespace

TEST_F(RZ8Tile, SizesWithoutAContextFollowTheModelsCounts)
{
    struct Row
    {
        int32_t lModel;
        int32_t lItemWidth;
    };
    for (const Row& row :
         {Row{600, 250}, Row{319, 250}, Row{601, 202}, Row{602, 202}, Row{611, 106}, Row{612, 106}})
    {
        SCOPED_TRACE(row.lModel);
        CRZ8Device* p = pcAddTileDevice(row.lModel);
        // Without a context nothing can be drawn, yet the height and width still come back, so a
        // layout can be measured first.
        EXPECT_EQ(p->vDrawDeviceTile(nullptr, {0, 0, 300, 40}), 40);
        EXPECT_EQ(p->nDrawTileChannels(nullptr, false, {}), row.lItemWidth);
        // The meter area of a row ends where the last output bar does.
        const CXPRect r = p->cGetSysMonItemRect({0, 0, 400, 140});
        // Each input and output takes 12 pixels, with 24 more for the row: ten channels would end
        // at 144.
        EXPECT_EQ(r.right, 12 * int32_t(p->ulGetNumInputs() + p->ulGetNumOutputs()) + 24);
        EXPECT_EQ(r.bottom - r.top, 100);
    }
}

TEST_F(RZ8Tile, APartnerVariantHasNoBandAndShowsItsNameTwice)
{
    struct Row
    {
        int32_t lModel;
        const char* pszModel;
        size_t nGradients;
    };
    for (const Row& row :
         {Row{611, "Stage rack", 0}, Row{600, "GF73", 1}, Row{601, "GF35", 1}, Row{602, "UGF35", 1}})
    {
        SCOPED_TRACE(row.lModel);
        CRZ8Device* p = pcAddTileDevice(row.lModel);
        CRecordingContext cContext;
        EXPECT_EQ(p->vDrawDeviceTile(&cContext, {0, 0, 300, 40}), 40);
        // The band is the only gradient in the tile, so counting gradients tells whether it was
        // drawn.
        EXPECT_EQ(cContext.vecGetCalls(EDrawOp::LinearGradient).size(), row.nGradients);
        const std::vector<std::string> vecTexts = cContext.vecGetTexts();
        // A partner variant puts the device name where the others show their model, hence two
        // matches instead of one.
        EXPECT_EQ(std::count(vecTexts.begin(), vecTexts.end(), std::string("Stage rack")),
                  row.nGradients == 0 ? 2 : 1);
        EXPECT_NE(std::find(vecTexts.begin(), vecTexts.end(), row.pszModel), vecTexts.end());
        // Each saved graphics state must have been restored, or clipping and transforms would leak
        // into whatever is drawn next.
        EXPECT_EQ(cContext.nGetSaveDepth(), 0u);
    }
}

TEST_F(RZ8Tile, AFireAlarmLeavesEveryBarUnlitWithARedOverBoxAndAYellowSignalBox)
{
    const CGfxColour RED{1, 0, 0, 1}, YELLOW{1, 1, 0, 1}, DARK{0.2, 0.2, 0.2, 1}, GREEN{0, 0.9, 0, 1};
    struct Row
    {
        const char* pszName;
        bool bFireAlarm;
        bool bMuted;
        float fLevel;
        CGfxColour cOver, cSignal;
        size_t nFills; // 2 with the column fully lit, 3 with an unlit part
        double dUnlit;
    };
    // Bar 10..110 at unit 8: over box 10..14, area 18..102 (84 high), signal box 106..110.
    for (const Row& row :
         {Row{"fire alarm at full level", true, false, -0.5f, RED, YELLOW, 3, 84},
          Row{"-0.5 dB lights the whole bar", false, false, -0.5f, DARK, GREEN, 2, 0},
          Row{"-61 dB is unlit with a dark signal box", false, false, -61.0f, DARK, DARK, 3, 84},
          Row{"muted", false, true, -60.0f, RED, DARK, 3, 84}})
    {
        SCOPED_TRACE(row.pszName);
        CRecordingContext cContext;
        // The caller decides about the over state, and this flag is false under a fire alarm or
        // mute. The red box in those rows therefore comes from the bar's own handling of the two
        // states.
        const bool bOver = row.fLevel >= -1.0f && !row.bFireAlarm && !row.bMuted;
        // The scale runs from -60 dB to 0 dB with a unit of 8, so -60 and -61 both leave the
        // column unlit.
        vDrawDeviceMeterBar(&cContext, {0, 10, 8, 110},
                            SDeviceMeterBar{bOver, row.bMuted, row.fLevel, 0.0f, -60.0f, 8, row.bFireAlarm});
        // The fills come in a fixed order: over box first, the unlit part if there is one, signal
        // box last.
        const std::vector<CDrawCall> vecFills = cContext.vecGetCalls(EDrawOp::FillPath);
        ASSERT_EQ(vecFills.size(), row.nFills);
        EXPECT_EQ(vecFills.front().cState.cFill, bOver ? RED : row.cOver);
        EXPECT_EQ(cRZ8FilledRect(vecFills.front()), (CGfxRect{0, 10, 8, 4}));
        if (row.nFills == 3)
        {
            // The unlit part hangs from the top of the area: 10 + 8 = 18, and 102 - 18 = 84 when
            // nothing is lit.
            EXPECT_EQ(cRZ8FilledRect(vecFills[1]), (CGfxRect{0, 18, 8, row.dUnlit}));
        }
        EXPECT_EQ(vecFills.back().cState.cFill, row.cSignal);
        EXPECT_EQ(cRZ8FilledRect(vecFills.back()), (CGfxRect{0, 106, 8, 4}));
    }
}

TEST_F(RZ8Tile, ClippingStartsAboveMinusOneDecibelAndOnlyWhileConnected)
{
    CRZ8Device* p = pcAddTileDevice(600);
    p->m_bConnected = true;
    // Levels are stored in hundredths of a decibel: -100 is exactly -1 dB and does not clip, -99
    // does.
    p->m_cCurrentChannels.m_acInputs[2].m_cMeter.vSetLevel(-100);
    p->m_cCurrentChannels.m_acOutputs[1].m_cMeter.vSetLevel(-99);
    EXPECT_FALSE(p->bIsChannelClipping(2));
    // Outputs follow the 8 inputs in the channel index, so output 1 is channel 9.
    EXPECT_TRUE(p->bIsChannelClipping(9));
    EXPECT_FLOAT_EQ(p->fGetMeterLevel(16), -200.0f); // past the outputs
    p->m_bConnected = false;
    EXPECT_FALSE(p->bIsChannelClipping(9));
    // The stored level is still -99, but a disconnected device reports -200 dB instead.
    EXPECT_FLOAT_EQ(p->fGetMeterLevel(9), -200.0f);
}

TEST_F(RZ8Tile, AModuleObjectShowsABarPerWayEndingInsideItsRightEdge)
{
    CRZ8Device* p = pcAddTileDevice(600);
    // A reference into the device, so the later change to zero ways takes effect without writing
    // it back.
    CModuleInfo& m = p->m_cCurrentModules[2];
    m.m_ulNumWays = 3;
    m.m_ucWayOutputs = {2, 3, 4, 0xFF, 0xFF, 0xFF};
    CRecordingContext cContext;
    const CXPRect r = p->cDrawSystemObjectPart(&cContext, {100, 50, 200, 110}, 2, 1);
    // Three ways at 12 pixels each make 36, and the last bar stops 4 pixels inside the edge: 164
    // to 196.
    EXPECT_EQ(r.left, 200 - 36);
    EXPECT_EQ(r.right, 200 - 4);
    EXPECT_EQ(r.top, 55);
    // A bar takes at least two fills, the over box and the signal box, so three bars need six or
    // more.
    EXPECT_EQ(cContext.vecGetCalls(EDrawOp::FillPath).size() >= 6, true);
    // An input object: one bar 12 to 4 pixels inside the right edge; another kind draws nothing.
    const CXPRect rInput = p->cDrawSystemObjectPart(&cContext, {100, 50, 200, 110}, 0, 4);
    EXPECT_EQ(rInput.left, 188);
    EXPECT_EQ(rInput.right, 196);
    EXPECT_TRUE(p->cDrawSystemObjectPart(&cContext, {100, 50, 200, 110}, 0, 3).bIsEmpty());
    m.m_ulNumWays = 0;
    EXPECT_TRUE(p->cDrawSystemObjectPart(&cContext, {100, 50, 200, 110}, 2, 1).bIsEmpty());
}
