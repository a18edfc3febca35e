#pragma once
// An RZ7 panel for engine tests that only says whether it is shown, its view and its selected channel,
// and counts the refills of its GPIO preset boxes.

#include "devices/rz7/RZ7Panel.h"

#include <cstdint>

class CRZ7StubPanel : public IRZ7Panel
{
public:
    CBaseControlPanel* pcGetBasePanel() override { return nullptr; }
    bool bIsShown() const override { return m_bShown; }
    void vSetView(int32_t nView) override { m_nView = nView; }
    int32_t nGetView() const override { return m_nView; }
    void vSelectChannel(uint32_t ulChannel) override { m_ulSelected = ulChannel; }
    uint32_t ulGetSelectedChannel() const override { return m_ulSelected; }
    void vUpdatePresetComboBoxes() override { ++m_nPresetBoxRefills; }

    bool m_bShown = true;
    int32_t m_nView = 0;
    uint32_t m_ulSelected = 0;
    int32_t m_nPresetBoxRefills = 0;
};
