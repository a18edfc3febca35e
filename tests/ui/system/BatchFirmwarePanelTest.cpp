// The batch firmware page: rows for the devices with a newer image, the header checks of
// "Start Updating" as a table (signature, version, header kind, short or missing files, a refused
// start), the run's completion rules, a lost device, the layout and the picture.

#include "../toolkit/ToolkitTestSupport.h"

#include "core/CoreMethods.h"
#include "graphics/RecordingContext.h"
#include "model/ModelObjectFactory.h"
#include "support/LockWaitProbe.h"
#include "ui/system/BatchFirmwarePanel.h"
#include "ui/system/SystemSidePanels.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/CheckBoxControl.h"
#include "ui/toolkit/LoadProgressControl.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <mutex>
#include <thread>

namespace
{

enum class EHeader
{
    BitReversed,
    Plain,
    Unknown
};

class CFirmwareTestDevice : public CTableDevice
{
public:
    CFirmwareTestDevice(int32_t lId, const char* pchName, EHeader eHeader, uint32_t ulCurrent,
                        uint32_t ulLatest)
        : CTableDevice(lId, 1), m_eHeader(eHeader), m_ulCurrent(ulCurrent), m_ulLatest(ulLatest)
    {
        m_strName = CXPString(pchName);
        m_bConnected = true;
    }
    bool bFirmwareHeaderBitReversed() override { return m_eHeader == EHeader::BitReversed; }
    bool bFirmwareHeaderPlain() override { return m_eHeader == EHeader::Plain; }
    uint32_t ulGetFirmwareVersion() override { return m_ulCurrent; }
    uint32_t ulGetLatestFirmwareVersion() override { return m_ulLatest; }
    std::wstring strGetLatestFirmwarePath() override { return m_strPath; }
    bool bIsFirmwareUpdateAvailable() override { return m_ulCurrent < m_ulLatest; }
    bool bIsLocked() override { return m_bLocked; }
    bool bStartFirmwareUpgrade(const std::wstring& strPath) override
    {
        m_vecStarted.push_back(strPath);
        // As a unit's start does: the image opened in blocks, the transfer flag set.
        if (m_bAccept && m_ulBlockSize != 0 && m_cHostDataFile.bOpen(strPath, m_ulBlockSize))
            m_bFirmwareLoading = true;
        return m_bAccept;
    }
    // The transfer has sent this many blocks of the image.
    void vSendBlocks(int n)
    {
        uint32_t ulLength = 0;
        for (int i = 0; i < n; ++i)
            m_cHostDataFile.pchGetNextHostDataBlock(ulLength);
    }
    void vSetFirmwareUpdated() override { ++m_nUpdated; }

    EHeader m_eHeader;
    uint32_t m_ulCurrent, m_ulLatest;
    std::wstring m_strPath;
    bool m_bLocked = false;
    bool m_bAccept = true;
    uint32_t m_ulBlockSize = 0; // the start opens the image in blocks of this size (0: not at all)
    std::vector<std::wstring> m_vecStarted;
    int m_nUpdated = 0;
};

uint8_t ucMirror(uint8_t b)
{
    uint8_t r = 0;
    for (int i = 0; i < 8; ++i)
        if (b & (1u << i))
            r = static_cast<uint8_t>(r | (0x80u >> i));
    return r;
}

class BatchFirmwarePanelTest : public ToolkitTest
{
protected:
    void SetUp() override
    {
        m_pcPreviousObjects = pcSetCoreObjectFactory(&m_cObjects);
        m_pcPreviousPanels = pcSetSidePanelFactory(&m_cPanels);
        ToolkitTest::SetUp();
        m_pcCore->m_vecDevices.clear();
        delete m_pcDevice;
        m_pcDevice = nullptr;
        m_pcBatch = m_pcCore->m_pBatchFirmwarePanel;
        ASSERT_NE(m_pcBatch, nullptr);
    }
    void TearDown() override
    {
        ToolkitTest::TearDown();
        pcSetSidePanelFactory(m_pcPreviousPanels);
        pcSetCoreObjectFactory(m_pcPreviousObjects);
    }
    CFirmwareTestDevice* pcAdd(int32_t lId, const char* pchName, EHeader e = EHeader::BitReversed,
                               uint32_t ulCurrent = 10000000, uint32_t ulLatest = 10100000)
    {
        auto* p = new CFirmwareTestDevice(lId, pchName, e, ulCurrent, ulLatest);
        m_pcCore->m_vecDevices.push_back(p);
        return p;
    }
    // An image file: the signature at 0 and the version at 20, mirrored bit by bit for bMirror; cut
    // to nLength bytes.
    std::wstring strImage(const char* pchName, uint32_t ulSignature, uint32_t ulVersion, bool bMirror,
                          int nLength = 64)
    {
        QByteArray a(64, '\0');
        auto vWord = [&](int n, uint32_t v)
        {
            for (int i = 0; i < 4; ++i)
            {
                const uint8_t b = static_cast<uint8_t>(v >> (8 * i));
                a[n + i] = static_cast<char>(bMirror ? ucMirror(b) : b);
            }
        };
        vWord(0, ulSignature);
        vWord(20, ulVersion);
        a.truncate(nLength);
        const QString strPath = QDir(m_cDir.path()).filePath(pchName);
        QFile f(strPath);
        f.open(QIODevice::WriteOnly);
        f.write(a);
        return strPath.toStdWString();
    }

    CModelObjectFactory m_cObjects;
    CSystemSidePanels m_cPanels;
    ICoreObjectFactory* m_pcPreviousObjects = nullptr;
    ISidePanelFactory* m_pcPreviousPanels = nullptr;
    CBatchFirmwarePanel* m_pcBatch = nullptr;
    QTemporaryDir m_cDir;
};

TEST_F(BatchFirmwarePanelTest, StartChecksEachTickedDevicesImageAndStartsOnlyTheSoundOnes)
{
    struct Case
    {
        const char* pchName;
        EHeader eHeader;
        uint32_t ulCurrent;
        uint32_t ulSignature;
        uint32_t ulVersion;
        int nLength; // bytes of the file; -1: no file
        bool bStarted;
        const char* pchMessage; // null: none
    };
    const uint32_t R = CBatchFirmwarePanel::SIGNATURE_BIT_REVERSED, P = CBatchFirmwarePanel::SIGNATURE_PLAIN;
    const Case aCases[] = {
        {"reversed, newer", EHeader::BitReversed, 10000000, R, 10100000, 64, true, nullptr},
        {"reversed, not newer", EHeader::BitReversed, 10100000, R, 10100000, 64, false, nullptr},
        {"reversed, version 0", EHeader::BitReversed, 0, R, 10100000, 64, false, nullptr},
        {"reversed, wrong signature", EHeader::BitReversed, 10000000, P, 10100000, 64, false,
         "Firmware File Doesn't Contain Correct Signature, will not update device"},
        {"plain, newer", EHeader::Plain, 10000000, P, 10100000, 64, true, nullptr},
        {"plain, version 0", EHeader::Plain, 0, P, 10100000, 64, false,
         "Firmware file version invalid, will not update"},
        {"plain, wrong signature", EHeader::Plain, 10000000, R, 10100000, 64, false,
         "Firmware File Doesn't Contain Correct Signature, will not update"},
        {"plain, cut before the version", EHeader::Plain, 10000000, P, 10100000, 12, false,
         "Firmware file version invalid, will not update"},
        {"missing file", EHeader::BitReversed, 10000000, R, 10100000, -1, false,
         "Firmware File Doesn't Contain Correct Signature, will not update device"},
        {"header kind unknown", EHeader::Unknown, 10000000, P, 10100000, 64, false,
         "Incompatible firmware file, will not update"},
    };
    int n = 0;
    for (const Case& c : aCases)
    {
        // Every case is its own run: the device's latest version is always newer, so it is listed.
        for (CDevice* d : m_pcCore->m_vecDevices)
            delete d;
        m_pcCore->m_vecDevices.clear();
        CFirmwareTestDevice* d = pcAdd(1, "Unit", c.eHeader, c.ulCurrent, c.ulCurrent + 1);
        d->m_strPath = c.nLength < 0 ? std::wstring(L"/nonexistent/K37.bin")
                                     : strImage(("img" + std::to_string(n++)).c_str(), c.ulSignature,
                                                c.ulVersion, c.eHeader == EHeader::BitReversed, c.nLength);
        m_pcBatch->vRebuildDeviceList();
        ASSERT_EQ(m_pcBatch->m_vecDevices.size(), 1u) << c.pchName;
        m_cPlatform.vQueueAlertAnswers({0});
        m_pcBatch->vStartUpdate();
        EXPECT_EQ(d->m_vecStarted.size(), c.bStarted ? 1u : 0u) << c.pchName;
        EXPECT_EQ(m_pcBatch->m_vecTicked[0], c.bStarted) << c.pchName;
        EXPECT_EQ(m_pcBatch->bIsUpdateRunning(), c.bStarted) << c.pchName;
        const auto it = m_pcBatch->m_mapRowMessages.find(0);
        EXPECT_EQ(it == m_pcBatch->m_mapRowMessages.end() ? std::string() : it->second,
                  c.pchMessage ? c.pchMessage : "")
            << c.pchName;
        // The run is ended for the next case.
        if (c.bStarted)
            m_pcBatch->vOnDeviceFinished(1);
        ASSERT_FALSE(m_pcBatch->bIsUpdateRunning()) << c.pchName;
    }
}

// A unit that refuses its image says so in its row, with the unit's code: the row said the
// connection was lost, and the unit had answered.
TEST_F(BatchFirmwarePanelTest, ARowSaysTheUnitRefusedItsImageWithTheUnitsCode)
{
    CFirmwareTestDevice* a = pcAdd(1, "Left");
    CFirmwareTestDevice* b = pcAdd(2, "Right");
    a->m_strPath = b->m_strPath =
        strImage("K37.bin", CBatchFirmwarePanel::SIGNATURE_BIT_REVERSED, 10100000, true);
    m_pcBatch->vRebuildDeviceList();
    ASSERT_EQ(m_pcBatch->m_vecDevices.size(), 2u);
    m_cPlatform.vQueueAlertAnswers({0});
    m_pcBatch->vStartUpdate();
    ASSERT_TRUE(m_pcBatch->bIsUpdateRunning());
    m_pcCore->vBatchFirmwareDeviceRefused(2, 5);
    m_pcCore->vBatchFirmwareDeviceLost(1);
    EXPECT_FALSE(m_pcBatch->bIsUpdateRunning());
    EXPECT_EQ(m_pcBatch->m_mapRowMessages[1], "Failed: Device Reported Error Code 5");
    EXPECT_EQ(m_pcBatch->m_mapRowMessages[0], "Failed: Lost Connection During Update");
}

TEST_F(BatchFirmwarePanelTest, RunEndsWhenEveryStartedRowIsDoneOrLost)
{
    CFirmwareTestDevice* a = pcAdd(1, "Left");
    CFirmwareTestDevice* b = pcAdd(2, "Right");
    CFirmwareTestDevice* c = pcAdd(3, "No image");
    CFirmwareTestDevice* l = pcAdd(4, "Locked");
    pcAdd(5, "Current", EHeader::BitReversed, 10100000, 10100000); // not listed
    const std::wstring strPath =
        strImage("K37.bin", CBatchFirmwarePanel::SIGNATURE_BIT_REVERSED, 10100000, true);
    a->m_strPath = b->m_strPath = l->m_strPath = strPath;
    l->m_bLocked = true;
    m_pcBatch->vRebuildDeviceList();
    m_pcCore->m_pMainPanel = m_pcBatch;
    ASSERT_EQ(m_pcBatch->m_vecDevices.size(), 4u);
    EXPECT_EQ(m_pcBatch->m_vecTickBoxes[0]->m_strCaption.sGetString(), "v1.1.0.0 available");

    // Cancel on the question: nothing starts and the run is over.
    m_cPlatform.vQueueAlertAnswers({1});
    m_pcBatch->vStartUpdate();
    EXPECT_FALSE(m_pcBatch->bIsUpdateRunning());
    EXPECT_TRUE(a->m_vecStarted.empty());

    m_cPlatform.vQueueAlertAnswers({0});
    m_pcBatch->vStartUpdate();
    EXPECT_TRUE(m_pcBatch->bIsUpdateRunning());
    EXPECT_EQ(a->m_vecStarted.size(), 1u);
    EXPECT_EQ(b->m_vecStarted.size(), 1u);
    // No image: skipped but still ticked; locked: unticked silently.
    EXPECT_TRUE(m_pcBatch->m_vecTicked[2]);
    EXPECT_TRUE(c->m_vecStarted.empty());
    EXPECT_FALSE(m_pcBatch->m_vecTicked[3]);
    // While a run is on the rows are not rebuilt.
    m_pcBatch->vRebuildDeviceList();
    EXPECT_EQ(m_pcBatch->m_vecDevices.size(), 4u);

    // One finishes; the other's link breaks: the run ends with the notice and no system monitor.
    m_pcBatch->vOnDeviceFinished(1);
    EXPECT_TRUE(m_pcBatch->bIsUpdateRunning());
    EXPECT_EQ(a->m_nUpdated, 1);
    m_cPlatform.vClearMessages();
    m_pcBatch->vOnDeviceFailed(2);
    EXPECT_FALSE(m_pcBatch->bIsUpdateRunning());
    EXPECT_EQ(m_pcBatch->m_mapRowMessages[1], "Failed: Lost Connection During Update");
    const auto vecNotices = m_cPlatform.vecMessages(UIMSG_SHOW_OK_MESSAGE_BOX);
    ASSERT_EQ(vecNotices.size(), 1u);
    ASSERT_NE(vecNotices[0].pcText(), nullptr);
    EXPECT_EQ(vecNotices[0].pcText()->sGetString(),
              "Batch Firmware Update Complete\nPlease reboot your devices.");
    EXPECT_EQ(m_pcCore->m_pMainPanel, m_pcBatch);

    // The core's requests reach the rows: the tick box's value and the progress rectangle.
    CParamValue v(ParamRef{PARAMREF_CORE, 3, 0, CORE_METHOD_BATCH_FIRMWARE_DEVICE, 0, 0});
    v.ulValueType = PVT_ONOFF;
    v.ulValue = 0;
    m_pcBatch->vSetDeviceSelected(v);
    EXPECT_FALSE(m_pcBatch->bIsDeviceSelected(3));
    EXPECT_TRUE(m_pcBatch->cGetDeviceRowRect(99).bIsEmpty());

    // A device deleted since the rows were built: no row answers for it and painting skips it.
    m_pcCore->m_vecDevices.erase(m_pcCore->m_vecDevices.begin() + 2);
    delete c;
    EXPECT_FALSE(m_pcBatch->bIsDeviceSelected(3));
    EXPECT_TRUE(m_pcBatch->cGetDeviceRowRect(3).bIsEmpty());
    m_pcBatch->vResize(CXPRect{0, 0, 900, 400});
    cRenderPanel(*m_pcBatch, 900, 400);
}

// The tick boxes answer during a run, but a row whose load the run started keeps its tick until the
// load is over: an untick of a unit still taking its image must not end the run (and tell the user
// to reboot it), and a tick of a failed row must not hold the run open for good.
TEST_F(BatchFirmwarePanelTest, ALoadUnderWayKeepsItsTickUntilItIsOver)
{
    CFirmwareTestDevice* a = pcAdd(1, "Left");
    CFirmwareTestDevice* b = pcAdd(2, "Right");
    CFirmwareTestDevice* c = pcAdd(3, "Idle");
    a->m_strPath = b->m_strPath =
        strImage("K37.bin", CBatchFirmwarePanel::SIGNATURE_BIT_REVERSED, 10100000, true);
    m_pcBatch->vRebuildDeviceList();
    const auto fnTick = [&](int32_t lDevice, uint32_t ulValue)
    {
        CParamValue v(ParamRef{PARAMREF_CORE, lDevice, 0, CORE_METHOD_BATCH_FIRMWARE_DEVICE, 0, 0});
        v.ulValueType = PVT_ONOFF;
        v.ulValue = ulValue;
        std::vector<CXPRect> vecRects;
        m_pcCore->ulExecuteCommand(v, &vecRects, m_pcBatch, EXECUTE_USER_CHANGE);
    };
    m_cPlatform.vQueueAlertAnswers({0});
    m_pcBatch->vStartUpdate();
    ASSERT_TRUE(m_pcBatch->bIsUpdateRunning());
    ASSERT_EQ(a->m_vecStarted.size(), 1u);
    ASSERT_EQ(b->m_vecStarted.size(), 1u);
    ASSERT_TRUE(c->m_vecStarted.empty()) << "no image known";

    // "Left" unticked while it loads, then "Right" refused: "Left" still holds the run.
    fnTick(1, 0);
    EXPECT_TRUE(m_pcBatch->bIsDeviceSelected(1));
    m_cPlatform.vClearMessages();
    m_pcBatch->vOnDeviceFailed(2, "Failed: Device Reported Error Code 5");
    EXPECT_TRUE(m_pcBatch->bIsUpdateRunning());
    EXPECT_TRUE(m_cPlatform.vecMessages(UIMSG_SHOW_OK_MESSAGE_BOX).empty());

    // "Right" ticked again after its failure stays unticked: "Left" done ends the run.
    fnTick(2, 1);
    EXPECT_FALSE(m_pcBatch->bIsDeviceSelected(2));
    // A row the run did not start is the user's to tick as ever.
    fnTick(3, 0);
    EXPECT_FALSE(m_pcBatch->bIsDeviceSelected(3));
    m_pcBatch->vOnDeviceFinished(1);
    EXPECT_FALSE(m_pcBatch->bIsUpdateRunning());
    EXPECT_EQ(m_cPlatform.vecMessages(UIMSG_SHOW_OK_MESSAGE_BOX).size(), 1u);
    // Between runs every row is the user's again.
    fnTick(2, 1);
    EXPECT_TRUE(m_pcBatch->bIsDeviceSelected(2));
}

TEST_F(BatchFirmwarePanelTest, AllDoneWithoutRowMessagesShowsTheSystemMonitor)
{
    CFirmwareTestDevice* a = pcAdd(1, "Left");
    a->m_strPath = strImage("K37.bin", CBatchFirmwarePanel::SIGNATURE_BIT_REVERSED, 10100000, true);
    m_pcBatch->vRebuildDeviceList();
    m_pcCore->m_pMainPanel = m_pcBatch;
    m_cPlatform.vQueueAlertAnswers({0});
    m_pcBatch->vStartUpdate();
    ASSERT_TRUE(m_pcBatch->bIsUpdateRunning());
    m_pcBatch->vOnDeviceFinished(1);
    EXPECT_FALSE(m_pcBatch->bIsUpdateRunning());
    EXPECT_EQ(m_pcCore->m_pMainPanel, m_pcCore->pcGetSidePanel(SIDE_PANEL_SYSMON));
}

TEST_F(BatchFirmwarePanelTest, LayoutAndContentSizeFollowTheRows)
{
    m_pcBatch->vResize(CXPRect{0, 0, 900, 400});
    // No rows: the content is the view; only "Start Updating", centred 15 above the bottom.
    EXPECT_EQ(m_pcBatch->cGetContentSize(), (CXPPoint{900, 400}));
    EXPECT_EQ(m_pcBatch->m_vecControls.size(), 1u);
    EXPECT_EQ(m_pcBatch->m_pcStartButton->cGetControlRect(), (CXPRect{400, 355, 500, 385}));

    for (int32_t i = 1; i <= 3; ++i)
        pcAdd(i, ("Unit " + std::to_string(i)).c_str(), i == 2 ? EHeader::Plain : EHeader::BitReversed);
    m_pcBatch->vRebuildDeviceList();
    m_pcBatch->vResize(CXPRect{0, 0, 900, 400});
    EXPECT_EQ(m_pcBatch->cGetContentSize(), (CXPPoint{900, 215}));
    struct Case
    {
        const char* pchName;
        CBaseControl* pControl;
        CXPRect cExpected;
    };
    const Case aCases[] = {
        {"tick 0", m_pcBatch->m_vecTickBoxes[0], {25, 90, 180, 105}},
        {"tick 2", m_pcBatch->m_vecTickBoxes[2], {25, 130, 180, 145}},
        {"ID 1", m_pcBatch->m_vecIDButtons[1], {295, 108, 330, 128}},
        {"progress 1", m_pcBatch->m_vecProgress[1], {345, 85, 495, 125}},
    };
    for (const Case& c : aCases)
        EXPECT_EQ(c.pControl->cGetControlRect(), c.cExpected) << c.pchName;
    // A plain header counts the last two fields as 1 and 4 digits.
    EXPECT_EQ(m_pcBatch->m_vecTickBoxes[1]->m_strCaption.sGetString(), "v1.1.0.0 available");
    EXPECT_EQ(CBatchFirmwarePanel::strVersionText(10203004, true), "v1.2.0.3004 available");
    EXPECT_EQ(CBatchFirmwarePanel::strVersionText(10203004, false), "v1.2.3.4 available");
}

TEST_F(BatchFirmwarePanelTest, EachRowsBarFollowsItsFirmwareImageAndGivesWayToTheResult)
{
    // The first unit has read its settings whole, the second none: neither says anything of how far
    // its firmware has gone.
    CFirmwareTestDevice* a = pcAdd(1, "Left");
    CFirmwareTestDevice* b = pcAdd(2, "Right");
    a->m_ulLoadExpected = a->m_ulLoadReceived = 12;
    for (CFirmwareTestDevice* p : {a, b})
    {
        p->m_strPath = strImage("K37.bin", CBatchFirmwarePanel::SIGNATURE_BIT_REVERSED, 10100000, true);
        p->m_ulBlockSize = 16; // the 64-byte image in four blocks
    }
    m_pcBatch->vRebuildDeviceList();
    m_pcBatch->vResize(CXPRect{0, 0, 900, 400});
    // The bars lie in the lower third of the progress controls {345, 65 + 20i, 495, 105 + 20i}: rows
    // 0 and 1 from y 91 and 111, 150 wide.
    const QColor cBlack(0, 0, 0), cLit(0x00, 0x9C, 0xBE);
    QImage img = cRenderPanel(*m_pcBatch, 900, 400);
    EXPECT_TRUE(bColourNear(img, 400, 98, cBlack)) << "row 0 shows its empty bar before the run";
    EXPECT_TRUE(bColourNear(img, 400, 118, cBlack)) << "row 1 too";

    m_cPlatform.vQueueAlertAnswers({0});
    m_pcBatch->vStartUpdate();
    ASSERT_EQ(a->m_vecStarted.size(), 1u);
    ASSERT_EQ(b->m_vecStarted.size(), 1u);
    a->vSendBlocks(2);
    b->vSendBlocks(4);
    m_pcBatch->vOnDeviceFinished(2);
    // The image may be freed once the unit has it: the row stays done.
    b->m_cHostDataFile.vClear();
    b->m_bFirmwareLoading = false;
    img = cRenderPanel(*m_pcBatch, 900, 400);
    vSaveToGallery("batch_firmware_panel_running", img);
    EXPECT_TRUE(bColourNear(img, 360, 98, cLit)) << "row 0: half of its image sent";
    EXPECT_TRUE(bColourNear(img, 470, 98, cBlack)) << "row 0: half still to go";
    // Row 1's result takes the progress column: no bar is drawn over it.
    for (int x : {400, 450, 490})
        EXPECT_FALSE(bColourNear(img, x, 123, cBlack)) << "row 1 at x " << x;
}

// A unit lost in the middle of its load keeps the image it was sent and how far it got. The row of
// that run shows where it stopped; the rows built afresh show no load under way.
TEST_F(BatchFirmwarePanelTest, ALoadLostMidwayIsNotShownAsUnderWayInTheNextList)
{
    CFirmwareTestDevice* a = pcAdd(1, "Left");
    a->m_strPath = strImage("HB6.bin", CBatchFirmwarePanel::SIGNATURE_BIT_REVERSED, 10100000, true);
    a->m_ulBlockSize = 16; // the 64-byte image in four blocks
    m_pcBatch->vRebuildDeviceList();
    m_cPlatform.vQueueAlertAnswers({0});
    m_pcBatch->vStartUpdate();
    ASSERT_EQ(a->m_vecStarted.size(), 1u);
    a->vSendBlocks(1);
    m_pcBatch->vOnDeviceFailed(1);
    EXPECT_FALSE(m_pcBatch->bIsUpdateRunning());
    EXPECT_EQ(m_pcBatch->ulGetRowPercent(0), 25u) << "the failed row shows where the load stopped";

    m_pcBatch->vRebuildDeviceList();
    ASSERT_EQ(m_pcBatch->m_vecDevices.size(), 1u);
    EXPECT_EQ(m_pcBatch->ulGetRowPercent(0), 0u);
    m_pcBatch->vResize(CXPRect{0, 0, 900, 400});
    const QImage img = cRenderPanel(*m_pcBatch, 900, 400);
    EXPECT_TRUE(bColourNear(img, 360, 98, QColor(0, 0, 0))) << "row 0 shows an empty bar";

    // The next run starts the load again and shows it from there.
    m_cPlatform.vQueueAlertAnswers({0});
    m_pcBatch->vStartUpdate();
    ASSERT_EQ(a->m_vecStarted.size(), 2u);
    a->vSendBlocks(2);
    EXPECT_EQ(m_pcBatch->ulGetRowPercent(0), 50u);
}

TEST_F(BatchFirmwarePanelTest, Gallery)
{
    CFirmwareTestDevice* a = pcAdd(1, "Stage Left");
    CFirmwareTestDevice* b = pcAdd(2, "Stage Right");
    CFirmwareTestDevice* c = pcAdd(3, "Delay Tower");
    pcAdd(4, "Front Fill");
    a->m_strPath = strImage("K37.bin", CBatchFirmwarePanel::SIGNATURE_BIT_REVERSED, 10100000, true);
    b->m_strPath = strImage("Bad.bin", 0x12345678, 10100000, true);
    c->m_bLocked = true;
    m_pcBatch->vRebuildDeviceList();
    m_cPlatform.vQueueAlertAnswers({0});
    m_pcBatch->vStartUpdate();
    m_pcBatch->vOnDeviceFinished(1);
    m_pcBatch->vResize(CXPRect{0, 0, 900, 400});
    const QImage img = cRenderPanel(*m_pcBatch, 900, 400);
    vSaveToGallery("batch_firmware_panel", img);
    EXPECT_FALSE(bColourNear(img, 600, 98, QColor(255, 255, 255), 80) &&
                 bColourNear(img, 600, 118, QColor(255, 255, 255), 80));
}

} // namespace

// A row shows the device's name and whether it is locked, which its replies set on a comms thread
// under the core's lock and the link's: it is drawn under both, and a paint that meets a reply in
// progress waits for it to end.
TEST_F(BatchFirmwarePanelTest, ARowWaitsForAReplyInProgress)
{
    CFirmwareTestDevice* p = pcAdd(1, "Unit 1");
    p->m_pCore = m_pcCore.get();
    m_pcBatch->vRebuildDeviceList();
    m_pcBatch->vResize(CXPRect{0, 0, 900, 400});
    struct
    {
        const char* pchLock;
        std::recursive_mutex* pcLock;
    } const aLocks[] = {{"the core's", &m_pcCore->m_cMutex}, {"the link's", &p->m_cCommsMutex}};
    for (const auto& c : aLocks)
    {
        SCOPED_TRACE(c.pchLock);
        CRecordingContext cContext;
        const CLockWaitResult r = cRunWhileLockHeld(*c.pcLock,
                                                    [&] {
                                                        m_pcBatch->vPaint(cContext, CXPRect{0, 0, 900, 400});
                                                    });
        EXPECT_FALSE(r.bDoneWhileHeld) << "the row was drawn while a reply held the lock";
        EXPECT_TRUE(r.bDoneAfter);
    }
}
