#pragma once
// Interface services for one family in tests: PIN dialogs answered from a script (cancelled once it
// is used up) and recorded, a transfer sheet that can be set open and records its progress.
// Installed for the family for the life of the object.

#include "devices/common/DeviceUIServices.h"

#include <deque>
#include <string>
#include <vector>

class CScriptedDeviceUIServices : public IDeviceUIServices
{
public:
    struct PinDialog
    {
        std::string strLabel;
        bool bShowRecallBox;
        bool bShowAccessBox;
        bool bRecallDefault;
        bool bAccessDefault;
    };

    explicit CScriptedDeviceUIServices(uint32_t ulFamily) : m_ulFamily(ulFamily)
    {
        m_pcPrevious = pcSetDeviceUIServices(m_ulFamily, this);
    }
    ~CScriptedDeviceUIServices() override { pcSetDeviceUIServices(m_ulFamily, m_pcPrevious); }

    IDevicePanel* pcCreateControlPanel(CDevice&, CCore*) override { return nullptr; }
    bool bSetProgressDialogValue(CDevice&, int32_t n) override
    {
        m_vecFirmwareProgress.push_back(n);
        return true;
    }
    bool bIsFirmwareLoadDialogOpen(CDevice&) override { return m_bSheetOpen; }
    bool bSetFirmwareLoadProgress(CDevice&, int32_t n) override
    {
        m_vecSheetProgress.push_back(n);
        return m_bSheetOpen;
    }
    int32_t nShowPinDialog(CDevice&, const std::string& strLabel, bool bShowRecallBox, bool bShowAccessBox,
                           bool bRecallDefault, bool bAccessDefault, uint32_t& ulLockOptions) override
    {
        m_vecPinDialogs.push_back({strLabel, bShowRecallBox, bShowAccessBox, bRecallDefault, bAccessDefault});
        if (bShowAccessBox)
            ulLockOptions = m_ulEditedOptions;
        if (m_dqPins.empty())
            return -1;
        const int32_t n = m_dqPins.front();
        m_dqPins.pop_front();
        return n;
    }
    bool bIsShiftKeyDown() override { return m_bShift; }
    void vFirmwareLoadFailed(CDevice&, int32_t nCode) override { m_vecFirmwareFailures.push_back(nCode); }

    std::deque<int32_t> m_dqPins;
    std::vector<PinDialog> m_vecPinDialogs;
    uint32_t m_ulEditedOptions = 0; // what a lock dialog with its boxes leaves in the options
    bool m_bSheetOpen = false;
    bool m_bShift = false;
    std::vector<int32_t> m_vecSheetProgress;
    std::vector<int32_t> m_vecFirmwareProgress;
    std::vector<int32_t> m_vecFirmwareFailures; // codes of loads the device refused

private:
    uint32_t m_ulFamily;
    IDeviceUIServices* m_pcPrevious = nullptr;
};
