// What a user reaches by the navigation buttons, on every model and at two window sizes: each
// control a view shows has an area inside the panel. A control the layout forgets keeps the size it
// was built with at the panel's top-left corner, over the logo.

#include "RZ8PanelTestSupport.h"

#include <set>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

using namespace rz8panel;

namespace
{
class RZ8PanelPlacementTest : public RZ8PanelTest, public ::testing::WithParamInterface<int32_t>
{
protected:
    int32_t lModel() const override { return GetParam(); }

    // The navigation buttons the current view shows, as the views they open.
    std::vector<CBaseControl*> vecNavigation()
    {
        static const std::set<int32_t> s_setViews{0, 1, 2, 3, 4, 5, 65, 133, 143, 144};
        std::vector<CBaseControl*> vec;
        for (CBaseControl* pc : *panel().m_pvecActiveControls)
        {
            const ParamRef& r = pc->m_cParamRef;
            if (pc->bIsVisible() && r.ulChIdx == -1 && r.ulObj == 0 && s_setViews.count(r.ulMthd) != 0)
                vec.push_back(pc);
        }
        return vec;
    }

    // The place the layout puts outside on purpose: the output page's second value line reaches past
    // the right edge.
    static bool bMayLieOutside(const CBaseControl* pc, int32_t nView)
    {
        const ParamRef& r = pc->m_cParamRef;
        return nView == 2 && r.ulObj == 0 && r.ulMthd == 7;
    }

    std::string strMisplaced(int32_t w, int32_t h)
    {
        std::ostringstream s;
        const int32_t nView = panel().nGetCurrentView();
        for (CBaseControl* pc : *panel().m_pvecActiveControls)
        {
            if (!pc->bIsVisible() || bMayLieOutside(pc, nView))
                continue;
            const CXPRect& c = pc->m_cRect;
            const bool bInside = c.left >= 0 && c.top >= 0 && c.right <= w && c.bottom <= h;
            const bool bArea = c.right > c.left && c.bottom > c.top;
            if (bInside && bArea && (c.left != 0 || c.top != 0))
                continue;
            const ParamRef& r = pc->m_cParamRef;
            s << " [" << typeid(*pc).name() << " {" << r.ulChIdx << "," << r.ulObj << "," << r.ulMthd << ","
              << r.ulExData1 << "," << r.ulExData2 << "} at " << c.left << "," << c.top << "-" << c.right
              << "," << c.bottom << "]";
        }
        return s.str();
    }
};
} // namespace

TEST_P(RZ8PanelPlacementTest, EveryViewTheButtonsReachShowsItsControlsInsideThePanel)
{
    for (const auto& [w, h] : {std::pair{840, 681}, std::pair{1260, 900}})
    {
        vResize(w, h);
        std::set<int32_t> setSeen;
        std::vector<int32_t> vecToVisit{panel().nGetCurrentView()};
        while (!vecToVisit.empty())
        {
            const int32_t nView = vecToVisit.back();
            vecToVisit.pop_back();
            if (!setSeen.insert(nView).second)
                continue;
            vCommand(nView);
            vResize(w, h);
            ASSERT_EQ(panel().nGetCurrentView(), nView);
            EXPECT_EQ(strMisplaced(w, h), "") << "view " << nView << " at " << w << " x " << h;
            for (CBaseControl* pc : vecNavigation())
                vecToVisit.push_back(pc->m_cParamRef.ulMthd);
        }
        EXPECT_GE(setSeen.size(), 5u) << w;
    }
}

INSTANTIATE_TEST_SUITE_P(Models, RZ8PanelPlacementTest,
                         ::testing::Values(RZ8_MODEL_GF73_OLD, RZ8_MODEL_GF73, RZ8_MODEL_GF35,
                                           RZ8_MODEL_UGF35, RZ8_MODEL_OEM_A, RZ8_MODEL_OEM_B));
