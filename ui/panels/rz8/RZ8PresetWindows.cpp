/*
 * Runs the two preset windows and returns their answers. Both functions create the window on the
 * stack, run it as a sheet over the window that shows the device's panel, and read result() before
 * the window goes out of scope.
 */
#include "ui/panels/rz8/RZ8PresetWindows.h"

#include "devices/rz8/RZ8Device.h"
#include "devices/rz8/RZ8Panel.h"
#include "platform/PanelHostView.h"
#include "ui/dialogs/DialogRunner.h"
#include "ui/panels/rz8/RZ8PresetRecallRunTimeOptionsWindowController.h"
#include "ui/panels/rz8/RZ8PresetStoringWindowController.h"
#include "ui/toolkit/BaseControlPanel.h"

namespace
{
// The window of the view showing the device's panel, or null.
QWidget* pcPresetWindowParent(CRZ8Device& cDevice)
{
    // Each step may be null, for instance when the panel has no host view, and the null is then
    // passed on to vRunSheet as the parent.
    IRZ8Panel* pcPanel = cDevice.m_pControlPanel.get();
    CBaseControlPanel* pcBase = pcPanel ? pcPanel->pcGetBasePanel() : nullptr;
    CPanelHostView* pcView = pcBase ? pcBase->pcGetHostView() : nullptr;
    return pcView ? pcView->window() : nullptr;
}
} // namespace

uint32_t ulRunRZ8PresetStoringWindow(CRZ8Device& cDevice, uint32_t ulOldFlags)
{
    RZ8PresetStoringWindowController cWindow(&cDevice, ulOldFlags);
    CDialogRunner::vRunSheet(cWindow, pcPresetWindowParent(cDevice));
    // After Cancel this is still the 0 that _result starts with.
    return cWindow.result();
}

int32_t nRunRZ8PresetRecallOptionsWindow(CRZ8Device& cDevice, bool bShowLinks, const std::string& strLinks,
                                         bool bShowGroups, const std::string& strGroups)
{
    RZ8PresetRecallRunTimeOptionsWindowController cWindow(&cDevice, bShowLinks, strLinks, bShowGroups,
                                                          strGroups);
    CDialogRunner::vRunSheet(cWindow, pcPresetWindowParent(cDevice));
    // Any end other than OK leaves -1 here, either from cancelPressed or from the initial value of
    // _result.
    return cWindow.result();
}
