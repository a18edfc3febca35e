#pragma once
// What a user reads of a panel's buttons: every visible captioned button holds its caption inside
// its frame at the size the button draws it (its font size times the panel's scale), measured with
// the interface's own text engine. A caption wider than the frame's inner edge (the rectangle less
// the ring and the stroke, two pixels a side) runs into or over the frame. The answer names each
// such button, empty when there is none.

#include "platform/QtTextEngine.h"
#include "support/PanelControlOverlaps.h"
#include "ui/toolkit/BaseControlPanel.h"
#include "ui/toolkit/ButtonControl.h"

#include <sstream>
#include <utility>
#include <string>
#include <vector>

namespace panelcheck
{
inline std::string strCrampedCaptions(const std::vector<CBaseControl*>& vecControls)
{
    CQtTextEngine cEngine;
    std::ostringstream s;
    for (CBaseControl* pc : vecControls)
    {
        auto* pcButton = dynamic_cast<CButtonControl*>(pc);
        if (!pcButton || !pcButton->bIsVisible() || pcButton->m_strCaption.bIsEmpty())
            continue;
        const float fScale = pcButton->pcGetPanel() ? pcButton->pcGetPanel()->fGetScale() : 1.0f;
        const auto nSize = static_cast<int32_t>(static_cast<float>(pcButton->m_iFontSize) * fScale);
        const double dWidth =
            cEngine.cGetLineMetrics(CFontSpec{"Oxygen", double(nSize)}, pcButton->m_strCaption.m_strString)
                .dWidth;
        const int32_t nRoom = pcButton->m_cRect.right - pcButton->m_cRect.left - 4;
        if (dWidth > nRoom)
            s << "\n  \"" << pcButton->m_strCaption.m_strString << "\" at " << nSize << " is " << dWidth
              << " wide in " << nRoom << ": " << strControl(pcButton);
    }
    return s.str();
}
} // namespace panelcheck

namespace panelcheck
{
// Every view of a family panel at the design size and at 1280 x 800 (strCheckEveryView), its
// captions checked as above; the faults named by view and size.
template <class TPanel> std::string strEveryViewCaptions(TPanel& p)
{
    return strCheckEveryView(p, [](const std::vector<CBaseControl*>& vecControls, int32_t, int32_t)
                             { return strCrampedCaptions(vecControls); });
}
} // namespace panelcheck
