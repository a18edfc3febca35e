// A K37 device's firmware start, the PIN gate in front of its control panel (with the core's
// wrong-PIN lockout), the recall of a preset on the device and the preset-modified mark.

#include "K37ProbeSupport.h"
#include "engine/devices/families/PINGateContract.h"

#include <fstream>
#include <string>

using namespace k37test;

namespace
{

const uint8_t GATE_MAC[6] = {0x00, 0x50, 0xC2, 0x11, 0x22, 0x33};

// Each test gets its own device of model 201, registered in the core, and drives it through the
// real entry points. The outcome is read from the recording platform (messages, alerts) and from
// the scripted PIN dialog, so these records need a known starting point before each count.
class K37Gate : public K37ProbeFixture
{
protected:
    void SetUp() override
    {
        K37ProbeFixture::SetUp();
        m_pcK37 = new CK37Device(m_pcCore.get(), 201, ++m_lNextId, CXPString("Gate K37"), GATE_MAC);
        m_pcCore->vAddDevice(m_pcK37, 0, false);
        // Registering the device may leave messages behind. Clearing them here lets nPanelsShown
        // start from zero in each test.
        m_cPlatform.vClearMessages();
    }

    CK37Device& k37() { return *m_pcK37; }
    // Writes a repeating byte pattern under the given name; byte 37, for instance, is 259 cut to
    // 3. The stream closes on return, so the file is complete before the caller uses its path.
    std::wstring strWrite(const std::string& strName, size_t nBytes)
    {
        const auto path = m_cPlatform.cGetRoot() / strName;
        std::ofstream f(path, std::ios::binary);
        for (size_t i = 0; i < nBytes; ++i)
            f.put(char(i * 7));
        return wstrFromUTF8(path.string());
    }
    size_t nPanelsShown() const { return m_cPlatform.nCount(UIMSG_SHOW_DEVICE_PANEL); }

    CK37Device* m_pcK37 = nullptr;
};

TEST_F(K37Gate, FirmwareStartSendsTheImageLengthOrRefusesWithNothingRunning)
{
    // Not a K37 image: refused with the message, nothing queued.
    EXPECT_FALSE(k37().bStartFirmwareUpgrade(strWrite("RZ8_1.bin", 1300)));
    // This file has the same 1300 bytes as the accepted image further down, so the name alone
    // decides the refusal.
    EXPECT_EQ(vecAlertTexts(), (std::vector<std::string>{"Error : Incompatible firmware file, aborting"}));
    EXPECT_TRUE(vecQueued(k37()).empty());
    EXPECT_FALSE(k37().m_bFirmwareLoading);

    // Named for the K37 but unreadable: no transfer starts and keep-alives carry on.
    const std::wstring strMissing = wstrFromUTF8((m_cPlatform.cGetRoot() / "K37_missing.bin").string());
    EXPECT_FALSE(k37().bStartFirmwareUpgrade(strMissing));
    EXPECT_FALSE(k37().m_bFirmwareLoading);
    EXPECT_TRUE(vecQueued(k37()).empty());
    EXPECT_EQ(k37().fGetFirmwareProgress(), 0.0f);

    // A readable image: start-of-load {length, 7}, one second to answer.
    const std::wstring strImage = strWrite("K37_0.6.0.400.bin", 1300);
    EXPECT_TRUE(k37().bStartFirmwareUpgrade(strImage));
    EXPECT_TRUE(k37().m_bFirmwareLoading);
    EXPECT_EQ(k37().m_strFirmwarePath, strImage);
    const std::vector<CQueued> q = vecQueued(k37());
    // ASSERT rather than EXPECT, because q[0] is read below and must exist.
    ASSERT_EQ(q.size(), 1u);
    Bytes payload;
    vLE32(payload, 1300);
    vLE32(payload, 7);
    vExpectFrame(q[0], -1, 0, 100, payload, 1000);
    // Takes the device out of the loading state before teardown, since no peer will ever answer
    // the queued start frame.
    k37().vSetFirmwareLoading(false);
}

TEST_F(K37Gate, PinGateInFrontOfTheControlPanel)
{
    struct Row
    {
        const char* pszName;
        // The low part holds the PIN and the bits above it the mode: 0x10000 | 1234 asks for 1234,
        // while 0x10000 alone has no PIN and asks nothing.
        uint32_t ulLockCode;
        std::vector<int32_t> vecPins; // dialog answers
        bool bAsked;
        bool bOpened;
        std::vector<std::string> vecAlerts;
    };
    const Row rows[] = {
        {"unlocked", 0x10000, {}, false, true, {}},
        {"recall mode, right PIN", 0x10000 | 1234, {1234}, true, true, {}},
        {"restricted access", 0x20000 | 1234, {}, false, true, {}},
        {"wrong PIN", 1234, {4321}, true, false, {"Wrong PIN number"}},
        {"cancelled", 1234, {-1}, true, false, {}},
    };
    for (const Row& r : rows)
    {
        // All rows share one device and one lockout tracker. The table has a single wrong PIN,
        // below the three that lock entry, so no row is blocked by an earlier one.
        k37().m_sDeviceInfo.m_ulLockCode = r.ulLockCode;
        for (int32_t n : r.vecPins)
            m_cUI.vQueuePin(n);
        m_cUI.m_vecPinDialogs.clear();
        // An earlier row may have opened the panel. It is taken off the core's open list so that
        // this row's opening is a new one.
        m_pcCore->vRemoveOpenPanel(k37().pcGetControlPanel());
        m_cPlatform.vClearMessages();
        // Alerts are compared per row: their number is noted after the clearing and before the
        // opening, and that many texts are cut from the front afterwards.
        const size_t nAlerts = m_cPlatform.vecAlerts().size();

        k37().vOpenControlPanel();

        EXPECT_EQ(!m_cUI.m_vecPinDialogs.empty(), r.bAsked) << r.pszName;
        if (r.bAsked)
        {
            EXPECT_EQ(m_cUI.m_vecPinDialogs[0].strLabel, "Enter PIN to open control panel");
        }
        EXPECT_EQ(nPanelsShown(), r.bOpened ? 1u : 0u) << r.pszName;
        std::vector<std::string> texts = vecAlertTexts();
        texts.erase(texts.begin(), texts.begin() + std::ptrdiff_t(nAlerts));
        EXPECT_EQ(texts, r.vecAlerts) << r.pszName;
    }
}

TEST_F(K37Gate, ThreeWrongPinsLockPinEntryUntilACorrectOneLater)
{
    k37().m_sDeviceInfo.m_ulLockCode = 1234;
    for (int i = 0; i < 3; ++i)
    {
        m_cUI.vQueuePin(1111);
        k37().vOpenControlPanel();
    }
    EXPECT_TRUE(m_pcCore->m_cPINLockout.bIsLockedOut(k37()));
    // Locked out: no dialog, the timeout message.
    m_cUI.m_vecPinDialogs.clear();
    // The right PIN is on offer here, so only the lockout can keep the panel shut. With no dialog
    // shown, this answer stays in the queue.
    m_cUI.vQueuePin(1234);
    k37().vOpenControlPanel();
    EXPECT_TRUE(m_cUI.m_vecPinDialogs.empty());
    EXPECT_EQ(vecAlertTexts().back(),
              "PIN entry timeout after 3 wrong attempts. Please try again in 5 minutes.");
    EXPECT_EQ(nPanelsShown(), 0u);
    // The unlock command obeys the same lockout.
    k37().ulExecuteCommand(CParamValue(ParamRef{k37().m_ulDeviceId, -1, 0, 31, 0, 0}),
                           CExecuteFlags{.bSend = true, .bLinks = true});
    // The correct 1234 is still waiting, so a dialog at this point would have unlocked the device.
    EXPECT_TRUE(m_cUI.m_vecPinDialogs.empty());
    EXPECT_TRUE(k37().bIsLocked());

    // Five minutes later (the tracker's clock moved on) the right PIN opens and clears the count.
    m_pcCore->m_cPINLockout.vSetClock([] { return std::time(nullptr) + 301; });
    // Drops the answer left over from the lockout, so that exactly one PIN waits for the dialog.
    // The clock is 301 seconds ahead, one past the five minutes.
    m_cUI.m_dqPinAnswers.clear();
    m_cUI.vQueuePin(1234);
    k37().vOpenControlPanel();
    EXPECT_EQ(nPanelsShown(), 1u);
    EXPECT_TRUE(m_pcCore->m_cPINLockout.m_vecEntries.empty());
    // An empty function takes the shifted clock away again.
    m_pcCore->m_cPINLockout.vSetClock({});
}

TEST_F(K37Gate, RecallOnTheDeviceQueuesTheIndexAndMirrorsIt)
{
    k37().m_ucPresetUsed[4] = 1;
    k37().m_cPresetSettings[4].m_cChannelGain[1].m_lGain = -900;
    k37().vRecallPreset(4);
    const std::vector<CQueued> q = vecQueued(k37());
    ASSERT_EQ(q.size(), 1u);
    vExpectFrame(q[0], -1, 0, 115, vecWord(4), 200);
    // The frame is still in the queue at this point, so the settings are mirrored at the recall
    // and not on the device's acknowledgement.
    EXPECT_EQ(k37().m_cCurrentSettings.m_cChannelGain[1].m_lGain, -900);
    // Presets are indexed from 0, but the flags hold the number from 1, leaving 0 for no active
    // preset: index 4 gives 5.
    EXPECT_EQ(k37().m_sDeviceInfo.m_ucPresetFlags, 5);

    k37().vClearQueue();
    k37().vRecallPreset(5);  // unused
    k37().vRecallPreset(30); // no such preset
    EXPECT_TRUE(vecQueued(k37()).empty());
    EXPECT_EQ(k37().m_sDeviceInfo.m_ucPresetFlags, 5);
}

TEST_F(K37Gate, PresetModifiedMark)
{
    struct Row
    {
        // Bit 0x80 is the modified mark and the bits below it are the preset number, so 0x05 with
        // the mark is 0x85.
        uint8_t ucFlagsBefore;
        bool bApplyingReadBack;
        bool bModified;
        uint8_t ucFlagsAfter;
    };
    const Row rows[] = {
        {0x05, false, true, 0x85},  // active preset 5 becomes modified
        {0x85, false, true, 0x85},  // already marked
        {0x00, false, true, 0x00},  // no active preset
        {0x05, true, true, 0x05},   // a read-back does not modify
        {0x85, false, false, 0x05}, // cleared by a store
    };
    for (const Row& r : rows)
    {
        k37().m_sDeviceInfo.m_ucPresetFlags = r.ucFlagsBefore;
        k37().m_bApplyingReadBack = r.bApplyingReadBack;
        k37().vSetPresetModified(r.bModified);
        EXPECT_EQ(k37().m_sDeviceInfo.m_ucPresetFlags, r.ucFlagsAfter) << int(r.ucFlagsBefore);
        k37().m_bApplyingReadBack = false;
    }
}

} // namespace

namespace
{

// The K37's PIN-gate contract: the control panel of a unit whose lock word closes it.
class CK37PINGateContract : public K37Gate
{
protected:
    // A lock word with no mode bits, the kind that asks for the PIN before the panel opens.
    void vLockBehindPIN(uint32_t ulPIN) { k37().m_sDeviceInfo.m_ulLockCode = ulPIN; }
    void vQueuePINs(const std::vector<int32_t>& vecPINs)
    {
        for (int32_t n : vecPINs)
            m_cUI.vQueuePin(n);
    }
    // Closes the panel and clears the messages first, so a true result means that this very call
    // showed the panel once, not an earlier one.
    bool bPassGate()
    {
        m_pcCore->vRemoveOpenPanel(k37().pcGetControlPanel());
        m_cPlatform.vClearMessages();
        k37().vOpenControlPanel();
        return nPanelsShown() == 1;
    }
    // Runs on over several bPassGate calls, because bPassGate does not clear the dialog record.
    size_t nPINDialogs() { return m_cUI.m_vecPinDialogs.size(); }
};

} // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(K37, FamilyPINGate, CK37PINGateContract);
