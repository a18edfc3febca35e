// Every view the panel agrees to show, on every model, at the design size and at 1280 x 800: each
// visible control lies inside the panel and no two visible controls are drawn over each other (a
// strip given less height than its rows need shows as its value texts, buttons and fader meeting).
// A view a model has no place for is not shown: the panel shows its device view instead.

#include "RZ8PanelTestSupport.h"
#include "support/PanelControlOverlaps.h"
#include "ui/panels/rz8/RZ8FailoverMonitorView.h"
#include "ui/panels/rz8/RZ8OutputRoutingControl.h"
#include "ui/toolkit/TextControl.h"

#include <set>

using namespace rz8panel;

namespace
{
class RZ8PanelOverlapTest : public RZ8PanelTest, public ::testing::WithParamInterface<int32_t>
{
protected:
    int32_t lModel() const override { return GetParam(); }

    // Controls others stand on by design: the header box holds the load progress bar, the routing
    // lists and the failover monitor hold their meters.
    std::set<const CBaseControl*> setHosts()
    {
        CRZ8ControlPanel& p = panel();
        std::set<const CBaseControl*> set{p.m_pcTitleText, p.m_pcFailoverMonitor};
        for (const CRZ8OutputRoutingControl* pc : p.m_pcOutputRouting)
            set.insert(pc);
        return set;
    }

    // The module lock page's bypass flags: "Lock" is 50 units wide and "Hide" starts 45 units right
    // of it, after the caption has ended.
    static bool bDesigned(const CBaseControl* a, const CBaseControl* b)
    {
        return a->m_cParamRef.ulObj == 102 && a->m_cParamRef.ulMthd == 15 && b->m_cParamRef.ulObj == 102 &&
               b->m_cParamRef.ulMthd == 16;
    }
};
} // namespace

TEST_P(RZ8PanelOverlapTest, EveryShownViewKeepsItsControlsApartAndInsideThePanel)
{
    CRZ8ControlPanel& p = panel();
    const bool bMixer = GetParam() == RZ8_MODEL_GF35 || GetParam() == RZ8_MODEL_UGF35;
    const bool bInputs = m_pcDevice->ulGetNumInputs() != 0;
    for (const auto& [w, h] : {std::pair{840, 700}, std::pair{1280, 800}})
    {
        for (int32_t nView : CRZ8ControlPanel::aGetViewNumbers())
        {
            SCOPED_TRACE(testing::Message() << "view " << nView << " at " << w << " x " << h);
            p.vSetView(nView);
            QCoreApplication::processEvents();
            vResize(w, h);
            const bool bRefused = (!bMixer && (nView == CRZ8ControlPanel::VIEW_MIXER ||
                                               nView == CRZ8ControlPanel::VIEW_MIXER_SYSTEM)) ||
                                  (!bInputs && nView == CRZ8ControlPanel::VIEW_INPUT_PROC);
            EXPECT_EQ(p.nGetCurrentView(), bRefused ? int32_t(CRZ8ControlPanel::VIEW_SYSTEM) : nView);
            EXPECT_EQ(panelcheck::strOverlapsAndStrays(*p.m_pvecActiveControls, w, h, setHosts(), bDesigned),
                      "");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Models, RZ8PanelOverlapTest,
                         ::testing::Values(RZ8_MODEL_GF73_OLD, RZ8_MODEL_GF73, RZ8_MODEL_GF35,
                                           RZ8_MODEL_UGF35, RZ8_MODEL_OEM_A, RZ8_MODEL_OEM_B));
