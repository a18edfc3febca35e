/*
 * Keeps one list of controls and group bits per strip, filled by vAdd and searched by vShow and
 * vecControls. The control pointers are only borrowed and must outlive their entries.
 */
#include "ui/panels/common/ChannelStripGroups.h"

#include "ui/toolkit/BaseControl.h"

void CChannelStripGroups::vAdd(uint32_t ulStrip, CBaseControl* pcControl, uint32_t ulGroups)
{
    if (!pcControl || !ulGroups)
        return;
    // Strips may arrive in any order: a first add for strip 5 makes six lists, the earlier five
    // empty.
    if (ulStrip >= m_vecStrips.size())
        m_vecStrips.resize(size_t(ulStrip) + 1);
    m_vecStrips[ulStrip].push_back(SMember{pcControl, ulGroups});
}

void CChannelStripGroups::vShow(uint32_t ulStrip, uint32_t ulGroups, bool bShow) const
{
    if (ulStrip >= m_vecStrips.size())
        return;
    // One shared bit is enough: a member with groups 3 matches a request for 2.
    for (const SMember& s : m_vecStrips[ulStrip])
        if (s.ulGroups & ulGroups)
            s.pcControl->vSetVisible(bShow);
}

std::vector<CBaseControl*> CChannelStripGroups::vecControls(uint32_t ulStrip, uint32_t ulGroups) const
{
    std::vector<CBaseControl*> vec;
    if (ulStrip < m_vecStrips.size())
        for (const SMember& s : m_vecStrips[ulStrip])
            if (s.ulGroups & ulGroups)
                vec.push_back(s.pcControl);
    return vec;
}
