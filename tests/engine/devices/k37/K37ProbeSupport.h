#pragma once
// Pieces of the K37 parameter and command tests: a real K37 device whose preset, sample-rate,
// firmware and sync slots only record that they were called (their bodies are tested elsewhere),
// interface services that answer the command dialogs from a script, and a fixture with a core
// that is online, the device in it and its fake panel at hand.

#include "K37TestSupport.h"

#include <deque>
#include <string>
#include <vector>

namespace k37test
{

class CProbeK37Device : public CK37Device
{
public:
    using CK37Device::CK37Device;

    void vStoreSelectedPreset() override { ++m_nStores; }
    void vDeleteSelectedPreset() override { ++m_nDeletes; }
    void vToggleSampleRate() override { ++m_nSampleRateToggles; }
    void vResetCurrentSettings() override { ++m_nResets; }
    void vSetFirmwareUpdated() override { ++m_nFirmwareUpdated; }
    int32_t nRunFirmwareLoadDialog(const std::wstring& strPath, bool bBatch) override
    {
        m_vecFirmwareDialogs.push_back({strPath, bBatch});
        return m_nFirmwareDialogResult;
    }
    void vSetPresetModified(bool bModified) override { m_vecPresetModified.push_back(bModified); }
    void vSyncSettings(uint32_t ulMode) override { m_vecSyncModes.push_back(ulMode); }

    int m_nStores = 0;
    int m_nDeletes = 0;
    int m_nSampleRateToggles = 0;
    int m_nResets = 0;
    int m_nFirmwareUpdated = 0;
    int32_t m_nFirmwareDialogResult = 0;
    std::vector<std::pair<std::wstring, bool>> m_vecFirmwareDialogs;
    std::vector<bool> m_vecPresetModified;
    std::vector<uint32_t> m_vecSyncModes;
};

// One PIN dialog as the device asked for it.
struct CPinDialog
{
    std::string strLabel;
    bool bShowRecallBox = false;
    bool bShowAccessBox = false;
    bool bRecallDefault = false;
    bool bAccessDefault = false;
    uint32_t ulOptionsIn = 0;
};

class CScriptedK37UIServices : public CFakeK37UIServices
{
public:
    int32_t nShowPinDialog(CDevice&, const std::string& strLabel, bool bShowRecallBox, bool bShowAccessBox,
                           bool bRecallDefault, bool bAccessDefault, uint32_t& ulLockOptions) override
    {
        m_vecPinDialogs.push_back(
            {strLabel, bShowRecallBox, bShowAccessBox, bRecallDefault, bAccessDefault, ulLockOptions});
        if (m_dqPinAnswers.empty())
            return -1;
        const auto answer = m_dqPinAnswers.front();
        m_dqPinAnswers.pop_front();
        if (bShowAccessBox)
            ulLockOptions = answer.second;
        return answer.first;
    }
    int32_t nRunRoutingWizard(CDevice& d) override
    {
        m_vecWizardKeepFlag.push_back(static_cast<CK37Device&>(d).m_bKeepRoutingMode);
        return 1;
    }
    bool bLoadPresetFileDlg(CK37Device&) override { return bNote("load preset"); }
    bool bSavePresetFileDlg(CK37Device&) override { return bNote("save preset"); }
    bool bSaveLockedPresetFileDlg(CK37Device&) override { return bNote("save locked preset"); }
    bool bSaveLibraryFileDlg(CK37Device&) override { return bNote("save library"); }
    bool bLoadLibraryFileDlg(CK37Device&) override { return bNote("load library"); }
    bool bIsShiftKeyDown() override { return m_bShift; }

    // PIN answers in order: the value returned and the options word the dialog leaves (used when
    // the dialog shows its option boxes).
    void vQueuePin(int32_t nAnswer, uint32_t ulOptions = 0)
    {
        m_dqPinAnswers.push_back({nAnswer, ulOptions});
    }

    std::deque<std::pair<int32_t, uint32_t>> m_dqPinAnswers;
    std::vector<CPinDialog> m_vecPinDialogs;
    std::vector<bool> m_vecWizardKeepFlag;
    std::vector<std::string> m_vecFileDialogs;
    bool m_bShift = false;

private:
    bool bNote(const char* psz)
    {
        m_vecFileDialogs.push_back(psz);
        return true;
    }
};

// A core that is online (no sockets), with one probe device of the model in it.
class K37ProbeFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pcCore = std::make_unique<CCore>();
        m_pcDevice = pcAdd(lModel());
        m_pcCore->m_bOnline = true; // no sockets: only the command handler looks at it
        m_cPlatform.vClearMessages();
    }
    void TearDown() override { m_pcCore.reset(); }

    virtual int32_t lModel() const { return 201; }

    CProbeK37Device* pcAdd(int32_t lModel)
    {
        auto* p = new CProbeK37Device(m_pcCore.get(), lModel, ++m_lNextId, CXPString("K37 under test"));
        m_pcCore->vAddDevice(p, 0, false);
        p->vBuildControlPanel(); // as opening it does
        return p;
    }

    CProbeK37Device& dev() { return *m_pcDevice; }
    CFakeK37Panel& panel() { return *static_cast<CFakeK37Panel*>(dev().pcGetPanel()); }
    int32_t id() const { return m_pcDevice->m_ulDeviceId; }

    CParamValue cMake(int32_t lChannel, int32_t lObject, int32_t lMethod, int32_t lExData1 = 0,
                      int32_t lExData2 = 0) const
    {
        return CParamValue(
            ParamRef{m_pcDevice->m_ulDeviceId, lChannel, lObject, lMethod, lExData1, lExData2});
    }
    CParamValue cLevel(int32_t lChannel, int32_t lObject, int32_t lMethod, int32_t lLevel,
                       int32_t lExData1 = 0, int32_t lExData2 = 0) const
    {
        CParamValue v = cMake(lChannel, lObject, lMethod, lExData1, lExData2);
        v.ulValueType = PVT_LEVEL;
        v.lValue = lLevel;
        return v;
    }
    CParamValue cWord(int32_t lChannel, int32_t lObject, int32_t lMethod, int32_t lKind, uint32_t ulValue,
                      int32_t lExData1 = 0, int32_t lExData2 = 0) const
    {
        CParamValue v = cMake(lChannel, lObject, lMethod, lExData1, lExData2);
        v.ulValueType = lKind;
        v.ulValue = ulValue;
        return v;
    }
    CParamValue cText(int32_t lMethod, const std::string& str, int32_t lObject = 0,
                      int32_t lExData1 = 0) const
    {
        CParamValue v = cMake(-1, lObject, lMethod, lExData1, 0);
        v.ulValueType = PVT_TEXT;
        v.strValue = CXPString(str);
        return v;
    }
    // A device command as a control sends it (the device executes it directly).
    void vRun(const CParamValue& v, bool bSend = true, bool bNoRepeatCheck = false)
    {
        dev().ulExecuteCommand(
            v, CExecuteFlags{.bSend = bSend, .bNoRepeatCheck = bNoRepeatCheck, .bLinks = true});
    }
    // The same through the core's command interface.
    void vRunThroughCore(const CParamValue& v, bool bSend = true)
    {
        std::vector<CXPRect> vecRects;
        m_pcCore->ulExecuteCommand(v, &vecRects, nullptr,
                                   CExecuteFlags{.bSend = bSend, .bLinks = true, .bPeers = true});
    }
    std::vector<CQueued> vecQueue() { return vecQueued(dev()); }
    void vClearQueue() { dev().vClearQueue(); }
    void vLock(uint32_t ulWord, uint32_t ulOptions)
    {
        dev().m_sDeviceInfo.m_ulLockCode = ulWord;
        dev().m_sDeviceInfo.m_ulLockOptions = ulOptions;
    }
    // Channel links of the current settings: mask of channel c (bit per input, or per output).
    void vLinkMask(uint32_t c, uint8_t ucMask) { dev().m_sCurrentMemoryInfo.ucLinks[c] = ucMask; }
    std::vector<std::string> vecAlertTexts() const
    {
        std::vector<std::string> v;
        for (const CRecordedAlert& a : m_cPlatform.vecAlerts())
            v.push_back(a.strText);
        return v;
    }

    CHeadlessPlatformServices m_cPlatform;
    CScriptedK37UIServices m_cUI;
    std::unique_ptr<CCore> m_pcCore;
    CProbeK37Device* m_pcDevice = nullptr;
    int32_t m_lNextId = 300;
};

// Header and payload of a queued message, for comparison with hand-written bytes.
inline void vExpectFrame(const CQueued& q, int32_t lChannel, int32_t lObject, int32_t lMethod,
                         const Bytes& payload, int32_t lTimeout = 30)
{
    EXPECT_EQ(q.lChannel, lChannel);
    EXPECT_EQ(q.lObject, lObject);
    EXPECT_EQ(q.lMethod, lMethod);
    EXPECT_EQ(q.payload, payload);
    EXPECT_TRUE(q.bExpectingReply);
    EXPECT_EQ(q.lTimeout, lTimeout);
}

} // namespace k37test
