#pragma once
// The windows a family's questions-outside-the-lock suite holds open: the platform's alerts, the
// family's PIN dialogs, firmware, linking and module windows and routing wizard, each entering the suite's
// held window before it answers as the headless and scripted stand-ins do; and the fixture part such a suite
// shares (a core holding the one device under test, the commands sent through the core's interface
// as the panel sends them).

#include "engine/devices/common/ScriptedDeviceUIServices.h"
#include "support/HeadlessPlatformServices.h"
#include "support/HeldWindow.h"

#include "core/Core.h"
#include "core/ExecuteFlags.h"
#include "core/ParamValue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CHeldAlertPlatform : public CHeadlessPlatformServices
{
public:
    explicit CHeldAlertPlatform(CHeldWindow& cWindow) : m_cWindow(cWindow) {}
    int32_t nShowAlert(const std::string& title, const std::string& text,
                       const std::vector<std::string>& buttons) override
    {
        m_cWindow.vEnter();
        return CHeadlessPlatformServices::nShowAlert(title, text, buttons);
    }

private:
    CHeldWindow& m_cWindow;
};

class CHeldPINServices : public CScriptedDeviceUIServices
{
public:
    CHeldPINServices(uint32_t ulFamily, CHeldWindow& cWindow)
        : CScriptedDeviceUIServices(ulFamily), m_cWindow(cWindow)
    {
    }
    int32_t nShowPinDialog(CDevice& d, const std::string& strLabel, bool b1, bool b2, bool b3, bool b4,
                           uint32_t& ulOptions) override
    {
        m_cWindow.vEnter();
        return CScriptedDeviceUIServices::nShowPinDialog(d, strLabel, b1, b2, b3, b4, ulOptions);
    }
    // The firmware window and the routing wizard, answered with the results below.
    int32_t nRunFirmwareLoadDialog(CDevice&, const std::wstring&, bool) override
    {
        ++m_nFirmwareWindows;
        m_cWindow.vEnter();
        return m_nFirmwareResult;
    }
    int32_t nRunRoutingWizard(CDevice&) override
    {
        ++m_nWizardWindows;
        m_cWindow.vEnter();
        return m_nWizardResult;
    }

    int32_t nRunLinkingDialog(CDevice&) override
    {
        ++m_nLinkingWindows;
        m_cWindow.vEnter();
        return 0;
    }
    uint32_t ulRunModuleChannelAssignDialog(CDevice&, const uint8_t*, uint32_t, const std::wstring&,
                                            const CModuleInfo&, bool) override
    {
        ++m_nModuleWindows;
        m_cWindow.vEnter();
        return 0;
    }

    int32_t m_nFirmwareResult = 0;
    int32_t m_nWizardResult = 0;
    int m_nFirmwareWindows = 0;
    int m_nWizardWindows = 0;
    int m_nLinkingWindows = 0;
    int m_nModuleWindows = 0;

private:
    CHeldWindow& m_cWindow;
};

// The fixture part: the family's contract type derives from it, makes its device in SetUp with
// vMakeDevice and gives its rows.
template <class TDevice> class CHeldQuestionsFixture : public ::testing::Test
{
protected:
    CHeldQuestionsFixture(CHeldWindow& cWindow, uint32_t ulFamily)
        : m_cPlatform(cWindow), m_cUI(ulFamily, cWindow), m_cWindow(cWindow)
    {
    }
    // A device of the family, owned by a new core.
    template <class... Args> void vMakeDevice(Args&&... args)
    {
        m_pcCore = std::make_unique<CCore>();
        m_pcDevice = new TDevice(m_pcCore.get(), std::forward<Args>(args)...);
        m_pcCore->vAddDevice(m_pcDevice, 0, false);
    }
    void TearDown() override
    {
        m_cWindow.vRelease();
        m_pcCore.reset();
    }
    CHeldWindow& cHeldWindow() { return m_cWindow; }
    bool bServeWhileAsking(CHeldWindow&) { return bCanTakeLockWhileHeld(m_pcCore->m_cMutex); }
    // Device command lMethod (value 1) through the core, as a user's change.
    void vExecute(int32_t lMethod, int32_t lExData1)
    {
        CParamValue v(ParamRef{m_pcDevice->m_ulDeviceId, -1, 0, lMethod, lExData1, 0});
        v.ulValueType = PVT_ONOFF;
        v.ulValue = 1;
        std::vector<CXPRect> vecRects;
        m_pcCore->ulExecuteCommand(v, &vecRects, nullptr, EXECUTE_USER_CHANGE);
    }
    // Device command lMethod with a text value, as the panel's module library sends a module.
    void vExecuteText(int32_t lMethod, const CXPString& str)
    {
        CParamValue v(ParamRef{m_pcDevice->m_ulDeviceId, -1, 0, lMethod, 0, 0});
        v.ulValueType = PVT_TEXT;
        v.strValue = str;
        std::vector<CXPRect> vecRects;
        m_pcCore->ulExecuteCommand(v, &vecRects, nullptr, EXECUTE_USER_CHANGE);
    }

    CHeldAlertPlatform m_cPlatform;
    CHeldPINServices m_cUI;
    std::unique_ptr<CCore> m_pcCore;
    TDevice* m_pcDevice = nullptr; // owned by the core

private:
    CHeldWindow& m_cWindow;
};
