#pragma once
// The storage-device box of the remote file editor: one item per device that can hold a remote
// file (its name, with the device id as the value). It shows the item whose value is the core's
// storage device id and sends the id of the device the user picks; the editor fills it on every
// refresh. Beside each name it marks a device that already holds a file, and a padlock when that
// file carries a lock code, so that the user sees which store would overwrite or be refused.
// Main thread only.

#include "ui/toolkit/ComboBoxControl.h"

class CRemoteDeviceComboBoxControl : public CComboBoxControl
{
public:
    CRemoteDeviceComboBoxControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef,
                                 uint32_t ulColour, uint32_t ulStyle);
    ~CRemoteDeviceComboBoxControl() override;

    CXPString strGetClassName() override;
    // The device's name, cut before the two marker squares at the right end, and the markers.
    void vDrawValueText(IGraphicsContext& cContext, int32_t nIndex, const CXPRect& r,
                        CXPColour cColour) override;
};
