// Device-level replies of an RZ8 unit: the progress code of a settings send, acknowledgements, the
// device information (104) and the status report with its meters (111), each from payloads written
// by hand from the layouts.

#include "RZ8ReplyTestSupport.h"

#include "core/SidePanelFactory.h"

#include <climits>

using namespace rz8reply;

namespace
{

// The reply to 104: model word, spare word, then the 108-byte block.
Bytes vecDeviceInfoReply(int32_t lModel, const std::string& strName, uint32_t ulFirmware, uint32_t ulRate,
                         uint32_t ulFlags = 8, uint8_t ucActivePreset = 0, uint8_t ucAddressMode = 0,
                         uint8_t ucPrefix = 0)
{
    // The finished payload is 116 bytes: two leading words of 4 bytes each and a block of 108. The
    // offsets noted at the lines count from the start of the block, so the firmware word at 60
    // lies at byte 68 of the payload.
    Bytes v;
    vI32(v, lModel);
    vI32(v, 0);
    vText(v, strName, 50);                                   // 0
    vZeros(v, 2);                                            // 50
    v.insert(v.end(), {0x00, 0x1D, 0xC1, 0x08, 0x00, 0x01}); // 52 MAC
    vZeros(v, 2);                                            // 58
    vU32(v, ulFirmware);                                     // 60
    vU32(v, ulRate);                                         // 64
    vU32(v, ulFlags);                                        // 68
    vU8(v, 0);                                               // 72
    vU8(v, ucActivePreset);                                  // 73
    vU8(v, ucAddressMode);                                   // 74
    // This address differs from each link address the tests set, so a check on the stored address
    // shows which of the two was taken.
    v.insert(v.end(), {192, 168, 1, 40});                    // 75
    vU8(v, ucPrefix);                                        // 79
    vZeros(v, 28);                                           // 80-107
    return v;
}

} // namespace

TEST(RZ8MeterLevel, ReadingsToHundredthsOfADecibel)
{
    struct Row
    {
        uint32_t ulRaw;
        int32_t lLevel;
    };
    // 0x01000000 stands for 0 dB and half of it, 0x00800000, gives 20*log10(0.5) = -6.02 dB, hence
    // -602. The top two bits do not count: 0xC1000000 reads like 0x01000000, and 0x7FFFFFFF is
    // just under 64 times the 0 dB value, which is 36.12 dB. A raw 0 has no logarithm and gives
    // INT32_MIN. 0xFFFFFFFF gives it too, as a case of its own, since without those two bits it
    // would read 3612.
    for (const Row& r : {Row{0xFFFFFFFFu, INT32_MIN}, Row{0, INT32_MIN}, Row{0x01000000u, 0},
                         Row{0x7FFFFFFFu, 3612}, Row{0xC1000000u, 0}, Row{0x00800000u, -602}})
        EXPECT_EQ(CRZ8Device::lRZ8MeterLevel(r.ulRaw), r.lLevel) << std::hex << r.ulRaw;
}

TEST_F(RZ8ReplyFixture, SendStepCodeCountsOnlyForSettingsMessagesAndOnlyUpToTheTotal)
{
    struct Row
    {
        const char* pszName;
        int32_t lMethod;
        uint32_t ulReceived;
        uint32_t ulReceivedAfter;
        bool bActivity;
    };
    // With 5 steps expected, the third row starts at the total and must stay at 5, so a repeated
    // code cannot push the progress past its end. The last row is below the total, so there the
    // method number 104 alone keeps the count at 2.
    for (const Row& r :
         {Row{"channel settings", 180, 2, 3, true}, Row{"group record", 198, 0, 1, true},
          Row{"at the total", 180, 5, 5, false}, Row{"not a settings message", 104, 2, 2, false}})
    {
        // Each row gets a new device, because the activity flag and the send queue of an earlier
        // row would otherwise decide the later checks.
        CRZ8ReplyDevice* d = pcAddDevice();
        d->m_ulNetSectionsExpected = 5;
        d->m_ulNetSectionsReceived = r.ulReceived;
        d->vReply(r.lMethod, vecRZ8Words({223}));
        EXPECT_EQ(d->m_ulNetSectionsReceived, r.ulReceivedAfter) << r.pszName;
        EXPECT_EQ(d->m_bTransferActivity.load(), r.bActivity) << r.pszName;
        // A progress code is only counted. Nothing is sent in answer to it, whichever method it
        // came with.
        EXPECT_TRUE(vecRZ8Queued(*d).empty()) << r.pszName;
    }
}

TEST_F(RZ8ReplyFixture, AcknowledgementsAreLoggedAndARecallAcknowledgementTellsThePeers)
{
    CRZ8ReplyDevice* d = pcAddDevice();
    // Standard output is captured around both replies, since for 113 the log line is the one
    // positive effect checked.
    testing::internal::CaptureStdout();
    d->vReply(113, vecRZ8Words({2222}));
    d->vReply(115, vecRZ8Words({2222}));
    const std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_NE(strOut.find("RZ8 Message 113 ACKed\n"), std::string::npos);
    EXPECT_NE(strOut.find("GF73 RECALL_PRESET ACKed"), std::string::npos);
    // Two acknowledgements went in and one parameter came out, so 113 has no effect on the peers.
    // The size is asserted because the lines below index element 0.
    ASSERT_EQ(d->m_vecExecuted.size(), 1u);
    const ParamRef& r = d->m_vecExecuted[0].m_cParamRef;
    // The index -1 addresses the device as a whole and no single channel.
    EXPECT_EQ(r.ulChIdx, -1);
    EXPECT_EQ(r.ulMthd, 1009);
    EXPECT_EQ(d->m_vecExecuted[0].ulValueType, PVT_INTEGER);
    EXPECT_EQ(d->m_vecExecuted[0].ulValue, 0u);
    EXPECT_TRUE(d->m_vecFlags[0].bSend);
    EXPECT_TRUE(vecRZ8Queued(*d).empty());
}

TEST_F(RZ8ReplyFixture, DeviceInformationIsTakenWithItsAddressAndAFortyEightKilohertzWarning)
{
    CRZ8ReplyDevice* d = pcAddDevice(600);
    CRZ8ReplyPanel* pPanel = d->pcAttachPanel();
    d->m_strIPAddress = CXPString("10.77.0.10");
    testing::internal::CaptureStdout();
    // Fifty characters fill the name field completely and leave no terminating zero, so the reader
    // has to stop at the field's end by itself. The rate of 48000 differs from the 96000 a new
    // device starts with, which makes it a change.
    d->vReply(104, vecDeviceInfoReply(600, std::string(50, 'N'), 0, 48000, 8, 0x85));
    const std::string strOut = testing::internal::GetCapturedStdout();

    // The expected text is cut to the length that was stored, so this line checks the characters
    // only; the next one sets the upper bound of 50.
    EXPECT_EQ(d->m_strName.m_strString, std::string(50, 'N').substr(0, d->m_strName.m_strString.size()));
    EXPECT_LE(d->m_strName.m_strString.size(), 50u);
    EXPECT_EQ(d->m_cDeviceInfo.m_ulSampleRate, 48000u);
    // The raw byte is kept whole: 0x85 is preset 5 with the top bit set on it.
    EXPECT_EQ(d->m_cDeviceInfo.m_ucActivePresetFlags, 0x85);
    EXPECT_EQ(pPanel->m_vecRates, std::vector<uint32_t>{48000});
    // The address the link reached it at, with the class B prefix while the unit gives none.
    EXPECT_EQ(d->m_cDeviceInfoCopy.m_aucIPAddress, (std::array<uint8_t, 4>{10, 77, 0, 10}));
    EXPECT_EQ(d->m_cDeviceInfoCopy.m_ucPrefixLength, 16);
    EXPECT_NE(strOut.find("Got RZ8 device info, firmware version 0.0.0.0\n"), std::string::npos);

    const auto boxes = m_cPlatform.vecMessages(UIMSG_SHOW_OK_MESSAGE_BOX);
    // The count is asserted first because the message and its text are dereferenced below.
    ASSERT_EQ(boxes.size(), 1u);
    ASSERT_NE(boxes[0].pcText(), nullptr);
    EXPECT_EQ(boxes[0].pcText()->sGetString(),
              d->m_strName.m_strString +
                  ": Audio on Channels with FIRs have been stopped as a 48k sample rate has been detected.\n"
                  "Change the sample rate to 96k in Dante Controller and restart the device to resume audio "
                  "with FIRs.\nOr Update the device to Firmware 1.2 or later.");
    EXPECT_GE(m_cPlatform.nCount(UIMSG_RESET_ACTIVE_PAGE), 1u);
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_REDRAW_RACK), 1u);

    // Newer firmware, or a unit at 48 kHz already: no warning.
    m_cPlatform.vClearMessages();
    // This report takes the rate back to 96000, so the following one is again a change to 48000.
    // It differs from the warned case in its firmware number, and no box may appear.
    d->vReply(104, vecDeviceInfoReply(600, "Hall", 10200851, 96000));
    d->vReply(104, vecDeviceInfoReply(600, "Hall", 10200851, 48000));
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_SHOW_OK_MESSAGE_BOX), 0u);
}

TEST_F(RZ8ReplyFixture, DeviceInformationLeavesTheNetworkSettingsTheUserIsEditing)
{
    CRZ8ReplyDevice* d = pcAddDevice(600);
    d->m_strIPAddress = CXPString("10.77.0.10");
    // This flag is what marks the settings as being edited. The three values below are chosen to
    // differ from what a report would bring: mode 1 against 0, address ending 31 against 10, and
    // prefix 24 against 16. An overwrite of one of them would show.
    d->m_bShowAdvanced = true;
    d->m_cDeviceInfoCopy.m_ucAddressMode = 1;
    d->m_cDeviceInfoCopy.m_aucIPAddress = {10, 77, 0, 31};
    d->m_cDeviceInfoCopy.m_ucPrefixLength = 24;
    // The capture covers both reports and its text is dropped further down. It only keeps the log
    // out of the test output.
    testing::internal::CaptureStdout();
    d->vReply(104, vecDeviceInfoReply(600, "Hall", 1, 96000, 8, 0, 0, 16));
    EXPECT_EQ(d->m_cDeviceInfoCopy.m_aucIPAddress, (std::array<uint8_t, 4>{10, 77, 0, 31}));
    EXPECT_EQ(d->m_cDeviceInfoCopy.m_ucPrefixLength, 24);
    EXPECT_EQ(d->m_cDeviceInfoCopy.m_ucAddressMode, 1);
    EXPECT_EQ(d->m_cDeviceInfo.m_ucPrefixLength, 16); // the unit's own record is still taken

    // Once the editing is closed the reports show where the unit is again.
    d->m_bShowAdvanced = false;
    // The report is the same as before; only the flag has changed, so the flag alone decides
    // whether the copy follows the unit.
    d->vReply(104, vecDeviceInfoReply(600, "Hall", 1, 96000, 8, 0, 0, 16));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(d->m_cDeviceInfoCopy.m_aucIPAddress, (std::array<uint8_t, 4>{10, 77, 0, 10}));
    EXPECT_EQ(d->m_cDeviceInfoCopy.m_ucPrefixLength, 16);
}

TEST_F(RZ8ReplyFixture, DeviceInformationOutOfBoundsIsRefusedOrBounded)
{
    struct Row
    {
        const char* pszName;
        Bytes payload;
        bool bTaken;
        uint8_t ucActivePreset;
    };
    // Firmware 1 serves as the mark of a report that was taken, since a new device holds 0 there.
    const Bytes whole = vecDeviceInfoReply(600, "A", 1, 96000);
    // Presets run to 64. With 70 the rest of the block is still taken and only the preset falls
    // back to 0, while 0xC0 is 0x80 plus 64 and passes as it stands. A rate of 0 is left out in
    // the same way, and the device keeps its 96000.
    const std::vector<Row> rows = {
        {"one byte short", Bytes(whole.begin(), whole.end() - 1), false, 0},
        {"an acknowledgement", vecRZ8Words({2222}), false, 0},
        {"preset 70 does not exist", vecDeviceInfoReply(600, "B", 1, 96000, 8, 70), true, 0},
        {"preset 64 modified", vecDeviceInfoReply(600, "C", 1, 96000, 8, 0xC0), true, 0xC0},
        {"a rate of 0 Hz", vecDeviceInfoReply(600, "D", 1, 0), true, 0},
    };
    for (const Row& r : rows)
    {
        CRZ8ReplyDevice* d = pcAddDevice(600);
        d->vReply(104, r.payload);
        EXPECT_EQ(d->m_cDeviceInfo.m_ulFirmwareVersion, r.bTaken ? 1u : 0u) << r.pszName;
        EXPECT_EQ(d->m_cDeviceInfo.m_ucActivePresetFlags, r.ucActivePreset) << r.pszName;
        // This holds in each row: a refused report leaves the default of 96000, and an accepted
        // one either carries that value or a 0 that is not stored.
        EXPECT_EQ(d->m_cDeviceInfo.m_ulSampleRate, 96000u) << r.pszName;
    }
}

TEST_F(RZ8ReplyFixture, DeviceInformationOfAnotherModelDisconnectsAndAddressesThatAreNotQuadsAreLeft)
{
    CRZ8ReplyDevice* d = pcAddDevice(600);
    // The first number exceeds 255, so the text cannot be turned into four address bytes.
    d->m_strIPAddress = CXPString("300.1.1.1");
    testing::internal::CaptureStdout();
    // Both reports carry firmware 5, so the name is what tells afterwards which of them was
    // stored. The second also shows that a mismatch does not stop later replies from being
    // handled.
    d->vReply(104, vecDeviceInfoReply(601, "Other", 5, 96000));
    d->vReply(104, vecDeviceInfoReply(600, "Mine", 5, 96000, 8, 0, 1, 24));
    const std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_NE(strOut.find("Reached Mismatch"), std::string::npos);
    EXPECT_EQ(d->m_strName.m_strString, "Mine");
    // The copy keeps its zeros: neither a cut-down form of 300 nor the address inside the report
    // is put there.
    EXPECT_EQ(d->m_cDeviceInfoCopy.m_aucIPAddress, (std::array<uint8_t, 4>{0, 0, 0, 0}));
    EXPECT_EQ(d->m_cDeviceInfo.m_ucPrefixLength, 24);
}

TEST_F(RZ8ReplyFixture, StatusReportMakesOnlyTheMetersAViewShowsAndReadsTheStatusWordsItHolds)
{
    CRZ8ReplyDevice* d = pcAddDevice(611);
    // Nothing shown: no meter values, no message, but the status words still count.
    Bytes report(508, 0);
    // Word 112 starts at byte 448 and word 113 at byte 452. A report of 448 bytes therefore ends
    // just before the first, and one of 452 bytes holds the first but not the second.
    vPutAt(report, 4 * 112, 7);
    vPutAt(report, 4 * 113, 1);
    testing::internal::CaptureStdout();
    d->vReply(111, Bytes(report.begin(), report.begin() + 448));
    // A report that ends before a status word is valid and leaves the stored value alone.
    EXPECT_EQ(d->m_ulMessageErrorCount, 0u);
    d->vReply(111, Bytes(report.begin(), report.begin() + 452));
    EXPECT_EQ(d->m_ulMessageErrorCount, 7u);
    EXPECT_EQ(d->m_ulFireAlarmMute, 0u);
    d->vReply(111, report);
    const std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_EQ(d->m_ulFireAlarmMute, 1u);
    EXPECT_NE(strOut.find("Fire Alarm Mute ON"), std::string::npos);
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_METER_UPDATE_PARAMETER), 0u);
    // One byte below 448 is too short. The three longer reports were each counted, so a count
    // still at 3 proves that this one was dropped before counting.
    d->vReply(111, Bytes(report.begin(), report.begin() + 447));
    EXPECT_EQ(d->m_ulStatusPollCount, 3u); // the short report is refused

    // The panel in its window on view 0: source meters 0-39, the level pairs of inputs and outputs,
    // and with a full report source meters 56-64 and the object-21 meters.
    CRZ8ReplyPanel* pPanel = d->pcAttachPanel();
    // Attaching the panel is not enough; it must also count as shown before meter values are made
    // for it.
    pPanel->m_bShown = true;
    m_cPlatform.vSetOwnsMessageData(true);
    d->vReply(111, report);
    const auto meters = m_cPlatform.vecMessages(UIMSG_METER_UPDATE_PARAMETER);
    ASSERT_EQ(meters.size(), 1u);
    ASSERT_NE(meters[0].pcParamList(), nullptr);
    // The values travel together in one message, 85 in all.
    EXPECT_EQ(meters[0].pcParamList()->size(), 40u + 16u + 16u + 8u + 4u + 1u);
}

TEST_F(RZ8ReplyFixture, EveryThirtiethReportAsksTheFailoverStatusAndTheThreeHundredthTheTemperatures)
{
    Bytes report(448, 0);
    for (int32_t lModel : {600, 601})
    {
        CRZ8ReplyDevice* d = pcAddDevice(lModel);
        // Starting at 298 puts the next two reports on either side of the point where both the
        // thirtieth and the three hundredth fall due.
        d->m_ulStatusPollCount = 298;
        d->vReply(111, report); // 299: nothing
        EXPECT_TRUE(vecRZ8Queued(*d).empty());
        d->vReply(111, report); // 300: back to 0
        EXPECT_EQ(d->m_ulStatusPollCount, 0u);
        // Model 601 has no failover sources, so it skips 213 and asks only 215. On model 600 the
        // order matters as well, since the lists are compared element by element.
        const std::vector<int32_t> expected =
            lModel == 600 ? std::vector<int32_t>{213, 215} : std::vector<int32_t>{215};
        const auto q = vecRZ8Queued(*d);
        EXPECT_EQ(vecRZ8Methods(q), expected) << lModel;
        for (const CRZ8Queued& m : q)
            EXPECT_EQ(m.payload, vecRZ8Words({0}));
    }
}
