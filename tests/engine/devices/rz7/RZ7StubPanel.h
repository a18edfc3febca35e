#pragma once
// An RZ7 panel for engine tests that only says whether it is shown, its view and its selected channel,
// counts the refills of its GPIO preset boxes and the views set, and keeps the sample rates given.

#include "devices/rz7/RZ7Panel.h"

#include <cstdint>
#include <vector>

class CRZ7StubPanel : public IRZ7Panel
{
public:
    CBaseControlPanel* pcGetBasePanel() override { return nullptr; }
    bool bIsShown() const override { return m_bShown; }
    void vSetView(int32_t nView) override
    {
        m_nView = nView;
        ++m_nViewsSet;
    }
    int32_t nGetView() const override { return m_nView; }
    void vSelectChannel(uint32_t ulChannel) override { m_ulSelected = ulChannel; }
    uint32_t ulGetSelectedChannel() const override { return m_ulSelected; }
    void vUpdatePresetComboBoxes() override { ++m_nPresetBoxRefills; }
    void vSetSampleRate(uint32_t ulRate) override { m_vecSampleRates.push_back(ulRate); }

    bool m_bShown = true;
    int32_t m_nView = 0;
    uint32_t m_ulSelected = 0;
    int32_t m_nPresetBoxRefills = 0;
    int32_t m_nViewsSet = 0;
    std::vector<uint32_t> m_vecSampleRates; // in the order given
};
