/*
 * Walks the strips, inputs first, and runs the table's rows for each. Every control a row returns
 * goes to the panel with its views and, when a group record is given, to that record under the
 * same strip position.
 */
#include "ui/panels/common/ChannelStripBuilder.h"

#include "ui/panels/common/ChannelStripGroups.h"
#include "ui/panels/common/FamilyControlPanel.h"

CChannelStripBuilder::CChannelStripBuilder(CFamilyControlPanel& rcPanel, int32_t lDevice, uint32_t ulInputs,
                                           uint32_t ulOutputs, int32_t lFirstOutputChannel)
    : m_rcPanel(rcPanel), m_lDevice(lDevice), m_ulInputs(ulInputs), m_ulOutputs(ulOutputs),
      m_lFirstOutputChannel(lFirstOutputChannel)
{
}

CChannelStripBuilder::SStrip CChannelStripBuilder::cStrip(uint32_t ulStrip) const
{
    SStrip s;
    s.ulStrip = ulStrip;
    s.bInput = ulStrip < m_ulInputs;
    // With 4 inputs and a first output channel of 10, strip 6 is output index 2 on channel 12.
    s.ulIndex = s.bInput ? ulStrip : ulStrip - m_ulInputs;
    s.lChannel =
        s.bInput ? static_cast<int32_t>(ulStrip) : m_lFirstOutputChannel + static_cast<int32_t>(s.ulIndex);
    s.lDevice = m_lDevice;
    return s;
}

void CChannelStripBuilder::vBuild(const std::vector<SRow>& vecRows, CChannelStripGroups* pcGroups) const
{
    for (uint32_t n = 0; n < ulGetStripCount(); ++n)
    {
        const SStrip s = cStrip(n);
        const uint32_t ulSide = s.bInput ? INPUTS : OUTPUTS;
        for (const SRow& r : vecRows)
        {
            if (!(r.ulSides & ulSide) || !r.fnBuild)
                continue;
            if (CBaseControl* pc = r.fnBuild(s))
            {
                // The filter's result replaces the row's mask, so a filter that only narrows the
                // views must combine its result with ulRowViews itself.
                m_rcPanel.vAddControl(pc, m_fnViewFilter ? m_fnViewFilter(s, r.ulViews) : r.ulViews,
                                      r.bMeter);
                if (pcGroups)
                    pcGroups->vAdd(n, pc, r.ulGroups);
            }
        }
    }
}
