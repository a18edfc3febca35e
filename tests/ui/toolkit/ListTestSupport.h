/*
 * Supplies the list tests with a device that builds predictable names from channel, source and
 * slot numbers, a panel with a settable editor kind, and a fixture joining them. The fixture puts
 * the editor panel in place of the base one during SetUp, so controls belong on the panel only
 * after that. Tests then register devices with the core, describe parameters with cTarget and
 * drive in-place editing through the hosted view.
 */
#pragma once
// Shared by the list tests: devices with names, channels, gain items, modules and source names; a
// panel that can pose as a wall-remote editor; mouse helpers through the panel.

#include "ControlTestSupport.h"

#include "core/DeviceModuleSlots.h"
#include "core/DeviceSourceNames.h"
#include "foundation/PlatformServices.h"
#include "model/RemoteParamTarget.h"
#include "model/RemoteTargetText.h"
#include "platform/InPlaceTextField.h"
#include "ui/toolkit/RemoteEditorPanel.h"

#include <string>

// A device with names for everything the lists show, its source names and module slots.
class CNamedDevice : public CTableDevice, public IDeviceSourceNames, public IDeviceModuleSlots
{
public:
    // The 8 given to the base is fixed and does not follow the two counts.
    CNamedDevice(int32_t lId, const char* pchName, uint32_t ulInputs = 4, uint32_t ulOutputs = 4)
        : CTableDevice(lId, 8), m_ulInputs(ulInputs), m_ulOutputs(ulOutputs)
    {
        // An inherited member, so it cannot go in the initialiser list.
        m_strName = CXPString(pchName);
    }

    // A name set by the test wins; otherwise the zero-based channel is shown counting from one, so
    // 0 gives "Ch 1".
    CXPString strGetChannelName(uint32_t ulChannel) override
    {
        auto it = m_mapChannelNames.find(ulChannel);
        return it != m_mapChannelNames.end() ? CXPString(it->second)
                                             : CXPString("Ch " + std::to_string(ulChannel + 1));
    }
    // Uses the raw numbers: channel 1, source 0, kind 5 on "Stage Left" gives "Stage Left gain
    // 1/0/5".
    CXPString strGetGainItemText(uint32_t ulChannel, uint32_t ulSource, int32_t lKind) override
    {
        return CXPString(m_strName.sGetString() + " gain " + std::to_string(ulChannel) + "/" +
                         std::to_string(ulSource) + "/" + std::to_string(lKind));
    }
    CXPString strGetSourceItemText(uint32_t ulChannel, uint32_t ulSelector) override
    {
        return CXPString(m_strName.sGetString() + " - " + strGetChannelName(ulChannel).sGetString() +
                         " - Source " + std::to_string(ulSelector + 1));
    }
    CXPString strGetModuleName(int32_t nSlot) override
    {
        return CXPString("Module " + std::to_string(nSlot));
    }
    // Outputs follow inputs: with 4 inputs, channel 5 is slot 1. An input gives a negative slot,
    // which the cast keeps from wrapping as unsigned.
    int32_t nGetModuleOfChannel(int32_t nChannel) override
    {
        return nChannel - static_cast<int32_t>(m_ulInputs);
    }
    uint32_t ulGetNumInputs() override { return m_ulInputs; }
    uint32_t ulGetNumOutputs() override { return m_ulOutputs; }
    uint32_t ulGetNumInputSlots() override { return m_ulInputs; }
    uint32_t ulGetNumAnalogueInputs() override { return 2; }
    bool bRZ8Capability36() override { return m_bCapability36; }

    CXPString strGetInputName(uint32_t n, bool bProcessing) override
    {
        return CXPString((bProcessing ? "Proc " : "In ") + std::to_string(n));
    }
    CXPString strGetNetworkInputName(uint32_t n) override { return CXPString("Net " + std::to_string(n)); }
    bool bIsModuleSlotUsed(int32_t nSlot) override { return m_setModuleSlots.count(nSlot) != 0; }
    int32_t nGetModuleChannelOutput(int32_t nSlot, int32_t nChannel) override { return nSlot + nChannel; }

    uint32_t m_ulInputs;
    uint32_t m_ulOutputs;
    bool m_bCapability36 = false;
    std::map<uint32_t, std::string> m_mapChannelNames;
    std::set<int32_t> m_setModuleSlots;
};

// A test panel that says which wall-remote editor it is.
class CEditorPanel : public CTestPanel, public IRemoteEditorPanel
{
public:
    ERemoteEditor eGetRemoteEditor() const override { return m_eEditor; }
    bool bPageItemDevicesAvailable(uint32_t ulItem) override { return !m_setUnavailable.count(ulItem); }

    ERemoteEditor m_eEditor = REMOTE_EDITOR_NONE;
    std::set<uint32_t> m_setUnavailable;
};

// The device id comes first here but is stored in its own word.
inline CRemoteParamTarget cTarget(int32_t lDeviceId, int32_t lObj, int32_t lMethod, int32_t lEx1 = 0,
                                  int32_t lEx2 = 0)
{
    CRemoteParamTarget t;
    t.m_alWords[TARGET_WORD_OBJECT] = lObj;
    t.m_alWords[TARGET_WORD_METHOD] = lMethod;
    t.m_alWords[TARGET_WORD_EXDATA1] = lEx1;
    t.m_alWords[TARGET_WORD_EXDATA2] = lEx2;
    t.m_alWords[TARGET_WORD_DEVICE_ID] = lDeviceId;
    return t;
}

class ListTest : public ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        // Destroys the base fixture's panel before the new one is built.
        m_pcPanel.reset();
        m_pcEditor = new CEditorPanel;
        // m_pcPanel owns the panel; m_pcEditor is only a typed view of the same object.
        m_pcPanel.reset(m_pcEditor);
        m_pcPanel->vResize(CXPRect{0, 0, 400, 400});
    }
    CNamedDevice* pcAddDevice(int32_t lId, const char* pchName, uint32_t ulInputs = 4, uint32_t ulOutputs = 4)
    {
        auto* p = new CNamedDevice(lId, pchName, ulInputs, ulOutputs);
        m_pcCore->m_vecDevices.push_back(p);
        return p;
    }
    static void vSettle()
    {
        QCoreApplication::processEvents();
        // processEvents alone does not deliver deferred deletes posted at this level, so they are
        // sent explicitly; the last pass handles what the deletions post.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    // Null when no view is hosted or no field is open.
    CInPlaceTextField* pcOpenField() const
    {
        return m_pcView ? m_pcView->findChild<CInPlaceTextField*>() : nullptr;
    }
    // Types the text into the open field and ends editing with Return.
    void vTypeAndReturn(const char* pchText)
    {
        CInPlaceTextField* f = pcOpenField();
        // A failed assertion leaves only this helper; the calling test carries on.
        ASSERT_NE(f, nullptr);
        // Selecting everything makes the typed text replace the old content.
        f->selectAll();
        QTest::keyClicks(f, pchText);
        QTest::keyClick(f, Qt::Key_Return);
        vSettle();
    }

    CEditorPanel* m_pcEditor = nullptr;
};
