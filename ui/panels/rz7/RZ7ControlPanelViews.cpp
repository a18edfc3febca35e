#include "ui/panels/rz7/RZ7ControlPanel.h"

// The updates the device drives: the view switch with each view's show rules, the channel
// selection, the Tab order, the lock state and the preset list's rename.

#include "devices/rz7/RZ7Device.h"

#include <mutex>

bool CRZ7ControlPanel::bIsLockOptionInForce(uint32_t ulOption) const
{
    // Written on the comms thread under the device's comms mutex when the unit reports it.
    std::lock_guard<std::recursive_mutex> lock(m_pcDevice->m_cCommsMutex);
    return m_pcDevice->cRestrictions().bIsRestricted(ulOption);
}

bool CRZ7ControlPanel::bIsEQViewRestricted() const
{
    return bIsLockOptionInForce(RESTRICT_INPUT_EQ) && bIsLockOptionInForce(RESTRICT_OUTPUT_EQ);
}

void CRZ7ControlPanel::vSetView(int32_t nView)
{
    vCallOnMainThread([this, nView] { vSwitchView(nView); });
}

void CRZ7ControlPanel::vLayoutForView(int32_t)
{
    vResize(CXPRect{0, 0, m_cViewSize.x, m_cViewSize.y});
}

void CRZ7ControlPanel::vShowViewGroup(int32_t nView, bool bShow)
{
    CFamilyControlPanel::vShowViewGroup(nView, bShow);
    if (bShow)
        vShowSectionView(nView);
}

void CRZ7ControlPanel::vSelectChannel(uint32_t ulChannel)
{
    vCallOnMainThread([this, ulChannel] { vSelectChannelOnMain(ulChannel); });
}

void CRZ7ControlPanel::vSelectChannelOnMain(uint32_t ulChannel)
{
    if (ulChannel < MAX_CHANNELS)
        m_ulSelectedChannel = ulChannel;
}

void CRZ7ControlPanel::vRelayout()
{
    vCallOnMainThread([this] { vResize(CXPRect{0, 0, m_cViewSize.x, m_cViewSize.y}); });
}

void CRZ7ControlPanel::vSetShowGlobalEQ(bool) {}

void CRZ7ControlPanel::vStartPresetRename()
{
    vCallOnMainThread(
        [this]
        {
            if (m_fnStartPresetRename)
                m_fnStartPresetRename();
        });
}

void CRZ7ControlPanel::vUpdatePresetComboBoxes() {}

void CRZ7ControlPanel::vBuildTabOrder(int32_t nView)
{
    CFamilyControlPanel::vBuildTabOrder(nView);
}
