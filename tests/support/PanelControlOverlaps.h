#pragma once
// What a user sees of a panel's view at a size, checked on the layout's rectangles: every visible
// control lies inside the panel, and no two visible controls meet (share more than an edge), unless
// one of them is a host the other stands on whole (a header box holding the progress bar, a routing
// list holding its meters). A strip squashed into too little height shows here as its value texts,
// buttons and fader drawn over each other. The answer names each fault, empty when there is none.

#include "ui/toolkit/BaseControl.h"

#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace panelcheck
{
inline std::string strControl(const CBaseControl* pc)
{
    const ParamRef& r = pc->m_cParamRef;
    const CXPRect& c = pc->m_cRect;
    std::ostringstream s;
    s << typeid(*pc).name() << " {" << r.ulChIdx << "," << r.ulObj << "," << r.ulMthd << "," << r.ulExData1
      << "," << r.ulExData2 << "} at " << c.left << "," << c.top << "-" << c.right << "," << c.bottom;
    return s.str();
}

inline bool bHolds(const CXPRect& o, const CXPRect& i)
{
    return o.left <= i.left && o.top <= i.top && i.right <= o.right && i.bottom <= o.bottom;
}

inline bool bMeet(const CXPRect& a, const CXPRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

using FDesignedPair = std::function<bool(const CBaseControl*, const CBaseControl*)>;

// vecControls: the view's controls (hidden ones are passed over); setHosts: the controls others may
// stand on; fnDesigned: pairs whose rectangles the layout lets meet (their drawings do not).
inline std::string strOverlapsAndStrays(const std::vector<CBaseControl*>& vecControls, int32_t w, int32_t h,
                                        const std::set<const CBaseControl*>& setHosts = {},
                                        const FDesignedPair& fnDesigned = {})
{
    std::vector<const CBaseControl*> vec;
    for (CBaseControl* pc : vecControls)
        if (pc && pc->bIsVisible())
            vec.push_back(pc);
    std::ostringstream s;
    for (size_t i = 0; i < vec.size(); ++i)
    {
        const CXPRect& a = vec[i]->m_cRect;
        const bool bArea = a.right > a.left && a.bottom > a.top;
        const bool bInside = a.left >= 0 && a.top >= 0 && a.right <= w && a.bottom <= h;
        if (!bArea || !bInside)
            s << "\n  outside or empty: " << strControl(vec[i]);
        for (size_t j = i + 1; j < vec.size(); ++j)
        {
            const CXPRect& b = vec[j]->m_cRect;
            if (!bMeet(a, b))
                continue;
            if ((setHosts.count(vec[i]) && bHolds(a, b)) || (setHosts.count(vec[j]) && bHolds(b, a)))
                continue;
            if (fnDesigned && (fnDesigned(vec[i], vec[j]) || fnDesigned(vec[j], vec[i])))
                continue;
            s << "\n  " << strControl(vec[i]) << " meets " << strControl(vec[j]);
        }
    }
    return s.str();
}
} // namespace panelcheck

namespace panelcheck
{
// Every view of a family panel at the design size and at 1280 x 800, switched to as the panel
// switches and laid out at the size, its active controls checked by fnCheck(controls, width, height);
// the faults named by view and size.
template <class TPanel, class FCheck> std::string strCheckEveryView(TPanel& p, const FCheck& fnCheck)
{
    std::ostringstream s;
    for (const auto& [w, h] : {std::pair{840, 700}, std::pair{1280, 800}})
        for (int32_t nView : std::vector<int32_t>(p.vecGetViewNumbers()))
        {
            p.vSetViewSize(w, h);
            p.vSwitchView(nView);
            p.vResize(CXPRect{0, 0, w, h});
            const std::string str = fnCheck(*p.m_pvecActiveControls, w, h);
            if (!str.empty())
                s << "\nview " << nView << " at " << w << " x " << h << ":" << str;
        }
    return s.str();
}

// Every view checked as above for overlaps and strays.
template <class TPanel>
std::string strEveryView(TPanel& p, const std::set<const CBaseControl*>& setHosts = {},
                         const FDesignedPair& fnDesigned = {})
{
    return strCheckEveryView(p, [&](const std::vector<CBaseControl*>& vecControls, int32_t w, int32_t h)
                             { return strOverlapsAndStrays(vecControls, w, h, setHosts, fnDesigned); });
}
} // namespace panelcheck
