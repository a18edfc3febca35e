// The device base classes: base behaviour of the operations, the base record's archive form, the
// queue forms, bulk-load progress and the model tests.

#include "TestDevice.h"

#include "core/Core.h"
#include "foundation/XPArchive.h"
#include "model/RemoteParamTarget.h"
#include "graphics/GraphicsContext.h"
#include "support/HeadlessPlatformServices.h"

#include <boost/asio/io_context.hpp>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace
{

// Saves the device into a fresh archive, which starts in store mode, and copies the stream out.
// The returned bytes are the record alone, so they can be compared with a literal list and,
// through vecWithHeader, be loaded again.
std::vector<uint8_t> vecStoredRecord(CDevice& d)
{
    CXPArchive ar;
    d.vSerialize(ar);
    int32_t len = 0;
    std::unique_ptr<uint8_t[]> p(ar.pchCopyStreamData(len));
    // Skip the archive's own 4-byte header.
    return std::vector<uint8_t>(p.get() + 4, p.get() + len);
}

// A memory archive in load mode over the record bytes (the archive header first).
std::vector<uint8_t> vecWithHeader(const std::vector<uint8_t>& record)
{
    std::vector<uint8_t> v(4 + record.size(), 0);
    // The header bytes are 2, 0, 0, 0, the same as in the inner archive of the Base64 test below.
    // An empty record therefore still gives an archive with a complete header and no data behind
    // it.
    v[0] = 2;
    std::copy(record.begin(), record.end(), v.begin() + 4);
    return v;
}

// Returns a copy of one queued frame, so the caller can look at it after the mutex is released.
// The caller must not hold m_cQueueMutex already, as a std::mutex cannot be locked twice by one
// thread. An index past the queue's end throws from at() and fails the test. In a frame, bytes 0-3
// are the channel, 4-7 the object, 8-11 the method, 12-15 the payload length, and the payload
// starts at byte 16, all little-endian.
std::vector<uint8_t> vecQueuedFrame(CTestDevice& d, size_t index)
{
    std::lock_guard<std::mutex> lock(d.m_pcLink->m_cQueueMutex);
    const CCommsMessage* m = d.m_pcLink->m_vecQueue.at(index);
    return std::vector<uint8_t>(m->m_pchBuffer.get(), m->m_pchBuffer.get() + m->m_ulSize);
}

} // namespace

TEST(DeviceBaseTest, ADeviceThatOverridesOnlyThePureOperationsAnswersWithTheBaseBehaviour)
{
    // Only the pure operations: no channels, nothing enabled, all-zero values, no replies counted.
    class CMinimalDevice : public CDSPDevice
    {
    public:
        CMinimalDevice() : CDSPDevice(nullptr, 201, 7, CXPString("Minimal"), nullptr) {}
        bool bValidateLoadedSettings(CXPString&) override { return true; }
        int32_t vDrawDeviceTile(IGraphicsContext*, const CXPRect&) override { return 0; }
        int32_t nDrawTileChannels(IGraphicsContext*, bool, const CXPRect&) override { return 0; }
        CXPRect cGetTileChannelRect(IGraphicsContext*, const CXPRect&) override { return CXPRect{}; }
        uint32_t ulGetLatestFirmwareVersion() override { return 0; }
        std::wstring strGetLatestFirmwarePath() override { return {}; }
    } d;

    const ParamRef ref{7, 2, 3, 4, 5, 6};
    EXPECT_EQ(d.ulGetNumChannels(), 0u);
    EXPECT_EQ(d.ulGetMaxChannels(), 0u);
    EXPECT_EQ(d.ulGetNumInputs(), 0u);
    EXPECT_EQ(d.ulGetNumInputSlots(), 0u);
    EXPECT_EQ(d.ulGetNumOutputs(), 0u);
    EXPECT_FALSE(d.bIsParameterEnabled(ref));
    EXPECT_FALSE(d.bIsParameterHidden(ref));
    EXPECT_FALSE(d.bIsParameterLocked(ref));
    const CParamValue v = d.cGetParameter(ref);
    EXPECT_EQ(v.ulValueType, PVT_EMPTY);
    EXPECT_EQ(v.ulValue, 0u);
    EXPECT_EQ(v.lValue, 0);
    EXPECT_EQ(v.llValue, 0);
    EXPECT_TRUE(v.strValue.bIsEmpty());
    // The answer does not echo the ref it was asked for: that one starts with 7, this one stays 0.
    EXPECT_EQ(v.m_cParamRef.ulDeviceId, 0);

    CCommsMessage frame;
    // Channel 0, object 0, method 1 and no payload, which is why the data pointer may be null
    // here.
    frame.vSetMessage(0, 0, 1, 0, nullptr, true);
    EXPECT_FALSE(d.bHandleChannelMessage(&frame, 0));
    EXPECT_FALSE(d.vHandleModuleMessage(&frame, 0));

    EXPECT_EQ(d.ulGetParamType(ref), 1u);
    EXPECT_EQ(d.nGetActivePreset(), -1);
    EXPECT_EQ(d.nGetModuleOfChannel(3), -1);
    EXPECT_TRUE(d.bAllRemoteTargetsResolved());
    EXPECT_FALSE(d.bIsLocked());
    EXPECT_EQ(d.ulGetDeviceFamily(), 0u);
    EXPECT_EQ(d.pcGetControlPanel(), nullptr);
    EXPECT_EQ(d.pcGetSettingsBlob(), nullptr);
    EXPECT_TRUE(d.strGetFirmwareStatus().bIsEmpty());
    // There is no result to check; the call only has to return.
    d.vReserved0();
    EXPECT_EQ(d.ulReserved1(), 0u);
    // No port is passed in, so this is the value construction leaves behind.
    EXPECT_EQ(d.m_ulPort, 7077);
    EXPECT_FALSE(d.bIsConnected());
    EXPECT_EQ(d.fGetFirmwareProgress(), 0.0f);
}

TEST(DeviceBaseTest, PresetAndRemoteTargetOperationsOfTheBaseChangeAndSendNothing)
{
    // What a family without stored presets or wall-remote targets inherits.
    CTestDevice d(201, 7);
    CDevice& base = d;
    // Three default targets go through all three calls. The size check after them shows that the
    // base neither appends to nor clears a list the caller has filled.
    std::vector<CRemoteParamTarget> vecTargets(3);
    base.vGetGainTargets(vecTargets, 1);
    base.vGetMuteTargets(vecTargets);
    base.vGetSourceTargets(vecTargets);
    EXPECT_EQ(vecTargets.size(), 3u);
    EXPECT_TRUE(base.strGetGainItemText(1, 2, 3).bIsEmpty());
    EXPECT_TRUE(base.strGetMuteItemText(1, 2, 3).bIsEmpty());
    EXPECT_TRUE(base.strGetSourceItemText(1, 2).bIsEmpty());
    EXPECT_EQ(base.ulGetPrefixLength(), 0u);
    EXPECT_EQ(base.ulGetNumFreeBands(2), 0u);
    base.vReserved75();
    base.vRecallPreset(2);
    base.vStorePreset(4);
    base.vStoreSelectedPreset();
    base.vDeleteSelectedPreset();
    base.vResetCurrentSettings();
    // Checked once after all the preset operations, so a message queued by any one of them would
    // show up here. The active preset also stays -1 although preset 2 was recalled.
    EXPECT_TRUE(d.vecQueuedMethods().empty());
    EXPECT_EQ(base.nGetActivePreset(), -1);
}

TEST(DeviceBaseTest, FirmwareStatusTextFollowsTheUpdateAvailability)
{
    // Only the availability answer is overridden. The text can change only if strGetFirmwareStatus
    // asks through the virtual call; the minimal device above, without this override, gets an
    // empty text.
    class CBehindDevice : public CTestDevice
    {
    public:
        bool bIsFirmwareUpdateAvailable() override { return true; }
    } d;
    EXPECT_EQ(d.strGetFirmwareStatus(), "Firmware update available");
}

TEST(DeviceBaseTest, ChannelNameForARefIsTheNameOfItsChannel)
{
    // Gives a name to channel 3 alone. The channel is the second member of the ref, so {1, 3, ...}
    // finds "Out 1" and {1, 4, ...} gets the empty name, which shows that the channel is passed on
    // unchanged.
    class CNamedDevice : public CTestDevice
    {
    public:
        CXPString strGetChannelName(uint32_t c) override { return c == 3 ? CXPString("Out 1") : CXPString(); }
    } d;
    EXPECT_EQ(d.strGetChannelNameForRef(ParamRef{1, 3, 0, 0, 0, 0}), "Out 1");
    EXPECT_TRUE(d.strGetChannelNameForRef(ParamRef{1, 4, 0, 0, 0, 0}).bIsEmpty());
}

TEST(DeviceBaseTest, ConstructionCopiesTheMacAndStartsDown)
{
    const uint8_t mac[6] = {1, 2, 3, 4, 5, 6};
    CTestDevice d(219, 42, mac);
    EXPECT_EQ(std::memcmp(d.m_ucMAC, mac, 6), 0);
    EXPECT_EQ(d.m_ulModelId, 219);
    EXPECT_EQ(d.m_ulDeviceId, 42);
    EXPECT_EQ(d.m_strName, "Test");
    EXPECT_FALSE(d.m_bConnected);
    EXPECT_FALSE(d.m_bFirmwareLoading);
    EXPECT_FALSE(d.m_bBulkLoad);
    EXPECT_FALSE(d.bHasSocket());
    EXPECT_EQ(d.nGetQueueLength(), 0u);
    // Without a MAC argument the six bytes must be zero, not left uninitialised.
    CTestDevice none;
    for (uint8_t b : none.m_ucMAC)
        EXPECT_EQ(b, 0);
}

// ---- Base record

TEST(DeviceBaseTest, BaseRecordIsVersionNameAndModel)
{
    CTestDevice d(219);
    d.m_strName = "Stage L";
    // Four parts, 19 bytes: int32 version 1, int32 name length 7, the seven characters without a
    // terminator, and int32 model 219. The integers are little-endian. This is the form in saved
    // files, so a change of order or width makes existing records unreadable.
    const std::vector<uint8_t> expected = {1,   0,   0,   0,   7,   0,   0, 0, 'S', 't',
                                           'a', 'g', 'e', ' ', 'L', 219, 0, 0, 0};
    EXPECT_EQ(vecStoredRecord(d), expected);

    // The loading device is made with the record's own model, because a record of another model is
    // refused, as the next test shows.
    CTestDevice loaded(219);
    const std::vector<uint8_t> bytes = vecWithHeader(expected);
    CXPArchive ar(bytes.data(), int(bytes.size()));
    loaded.vSerialize(ar);
    EXPECT_TRUE(ar.bIsGood());
    EXPECT_EQ(loaded.m_strName, "Stage L");
    EXPECT_EQ(loaded.m_ulModelId, 219);
}

TEST(DeviceBaseTest, BaseRecordOfAnotherVersionOrModelOrCutShortFailsAndChangesNothing)
{
    // A device is made for the model its file names: a record of another model, taken over, would be
    // saved as a device no reader can make again. Past a record of another version nothing can be
    // found.
    const std::vector<std::vector<uint8_t>> bad = {
        {2, 0, 0, 0, 1, 0, 0, 0, 'X', 201, 0, 0, 0},       // version 2
        {1, 0, 0, 0, 1, 0, 0, 0, 'X', 219, 0, 0, 0},       // another model
        {1, 0, 0, 0, 1, 0, 0, 0, 'X', 0, 0, 0, 0},         // model 0
        {1, 0, 0, 0, 1, 0, 0, 0, 'X', 201, 0},             // model cut short
        {1, 0, 0, 0, 0xFF, 0xFF, 0, 0, 'X', 201, 0, 0, 0}, // name length beyond the data
        {},
    };
    for (const auto& record : bad)
    {
        CTestDevice d(201);
        // The name comes before the model in the record, so with a wrong or cut-off model the "X"
        // has already been read when the fault is found. "Keep" survives only if the load holds
        // what it read in locals and assigns the members after the last check.
        d.m_strName = "Keep";
        const std::vector<uint8_t> bytes = vecWithHeader(record);
        CXPArchive ar(bytes.data(), int(bytes.size()));
        d.vSerialize(ar);
        // The failure is reported through the archive's state, as vSerialize returns nothing that
        // is looked at here. The caller has to ask bIsGood after loading.
        EXPECT_FALSE(ar.bIsGood()) << record.size();
        EXPECT_EQ(d.m_strName, "Keep");
        EXPECT_EQ(d.m_ulModelId, 201);
    }
}

// ---- Messages the base builds

TEST(DeviceBaseTest, FlashIdAndGlobalMuteQueueTheirFrames)
{
    CTestDevice d;
    d.vFlashID();
    d.vSendGlobalMute(true);
    ASSERT_EQ(d.nGetQueueLength(), 2u);
    // Channel -1, object 0, method 112, payload length 4, then the int32 0: 16 header bytes and 4
    // of payload.
    EXPECT_EQ(vecQueuedFrame(d, 0), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 112, 0,
                                                          0,    0,    4,    0,    0, 0, 0, 0, 0,   0}));
    // The same form with method 123; true travels as the int32 1, so byte 16 is 1.
    EXPECT_EQ(vecQueuedFrame(d, 1), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 123, 0,
                                                          0,    0,    4,    0,    0, 0, 1, 0, 0,   0}));
    // Taken only after the frame checks, because vecQueuedFrame locks the same mutex itself.
    std::lock_guard<std::mutex> lock(d.m_pcLink->m_cQueueMutex);
    EXPECT_TRUE(d.m_pcLink->m_vecQueue[0]->m_bExpectingReply);
    EXPECT_TRUE(d.m_pcLink->m_vecQueue[1]->m_bExpectingReply);
}

TEST(DeviceBaseTest, TheDeviceNameMessageCarriesTheNameInItsFiftyByteField)
{
    // Header: channel -1, object 0, method 113, length 54; then int32 50 and the field.
    const std::vector<uint8_t> vecHeader{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0,  0, 113, 0,
                                         0,    0,    54,   0,    0, 0, 50, 0, 0,   0};
    const std::string strLong(60, 'x');
    const struct
    {
        std::string strName;
        // How many characters reach the field. A name of 60 is cut to 49, so the last of the 50
        // bytes stays zero and the text in the field is always terminated.
        size_t nWritten;
    } aCases[] = {{"Lobby", 5}, {"", 0}, {strLong, 49}};
    // A new device for each case keeps the message at index 0 and avoids any repeat check against
    // the case before.
    for (const auto& c : aCases)
    {
        CTestDevice d;
        d.m_strName = c.strName.c_str();
        d.vSendDeviceNameMessage(70);
        std::vector<uint8_t> vecWant = vecHeader;
        vecWant.insert(vecWant.end(), c.strName.begin(), c.strName.begin() + c.nWritten);
        // Fills the rest of the field with zeros: "Lobby" gives 5 characters and 45 zeros, and the
        // empty name 50 zeros. The length field says 54 because it counts the int32 50 in front of
        // the text as well.
        vecWant.resize(vecHeader.size() + 50, 0);
        EXPECT_EQ(vecQueuedFrame(d, 0), vecWant) << c.strName;
        std::lock_guard<std::mutex> lock(d.m_pcLink->m_cQueueMutex);
        EXPECT_TRUE(d.m_pcLink->m_vecQueue[0]->m_bExpectingReply);
        // The argument 70 arrives as the message's timeout. The whole frame happens to be 70 bytes
        // long too, but the two are unrelated.
        EXPECT_EQ(d.m_pcLink->m_vecQueue[0]->m_ulTimeout, 70);
    }
}

// ---- Queue forms

TEST(DeviceBaseTest, TheBaseFormPutsANewMessageBehindTheHead)
{
    class CBaseQueueDevice : public CTestDevice
    {
    public:
        // Bypasses the test device's own choice of position and runs the base form directly.
        void vAddCommsMessage(CCommsMessage* p) override { CDevice::vAddCommsMessage(p); }
    } d;
    d.vQueue(-1, 0, 1, {});
    d.vQueue(-1, 0, 2, {});
    d.vQueue(-1, 0, 3, {});
    // Message 1 enters an empty queue and becomes the head. 2 goes behind it, then 3 goes behind
    // the head as well and so in front of 2. Everything behind the head is thus in reverse order
    // of arrival.
    EXPECT_EQ(d.vecQueuedMethods(), (std::vector<int32_t>{1, 3, 2}));
}

TEST(DeviceBaseTest, QueueingDropsAnOlderRepeatButKeepsOneMarkedNoRepeat)
{
    CTestDevice d;
    d.vQueue(2, 0, 1, {1, 0, 0, 0});
    // Differs from the first message only in its channel, which is enough to make it no repeat.
    d.vQueue(3, 0, 1, {1, 0, 0, 0});
    d.vQueue(2, 0, 1, {2, 0, 0, 0}); // supersedes the first
    EXPECT_EQ(d.nGetQueueLength(), 2u);
    // The older message for channel 2 was taken out and the new one added at the end, so the order
    // is now channel 3, channel 2. Byte 16 is the first payload byte and shows the new value 2.
    // The differing payloads did not save the older message.
    EXPECT_EQ(vecQueuedFrame(d, 1)[16], 2);

    {
        std::lock_guard<std::mutex> lock(d.m_pcLink->m_cQueueMutex);
        d.m_pcLink->m_vecQueue[1]->m_bNoRepeatCheck = true;
    }
    // The same channel, object and method again, but the queued message now carries the flag and
    // so is kept: two messages become three.
    d.vQueue(2, 0, 1, {3, 0, 0, 0});
    EXPECT_EQ(d.nGetQueueLength(), 3u);
}

TEST(DeviceBaseTest, DuringABulkLoadAChangeGoesBehindTheHeadButARequest120GoesToTheEnd)
{
    CTestDevice d;
    d.m_ePosition = CTestDevice::eQueueAtEndUnlessBulk;
    // The three requests share channel, object and method but have payloads of 4, 5 and 6 bytes.
    // All of them must stay queued, unlike the repeats of equal length in the test before.
    d.vQueue(-1, 0, 120, {0, 0, 0, 0});
    d.vQueue(-1, 0, 120, {1, 0, 0, 0, 0});
    d.vQueue(-1, 0, 120, {2, 0, 0, 0, 0, 0});
    EXPECT_EQ(d.vecQueuedMethods(), (std::vector<int32_t>{120, 120, 120}));

    d.m_bBulkLoad = true;
    d.vQueue(4, 0, 1, {9, 0, 0, 0});             // a parameter change jumps the load
    d.vQueue(-1, 0, 120, {3, 0, 0, 0, 0, 0, 0}); // the load itself keeps its order
    EXPECT_EQ(d.vecQueuedMethods(), (std::vector<int32_t>{120, 1, 120, 120, 120}));
    // Changes that jump the load keep their own order behind the head.
    d.vQueue(4, 0, 2, {9, 0, 0, 0});
    d.vQueue(4, 0, 3, {9, 0, 0, 0});
    // A later change is placed after the changes that already jumped the load, giving 1, 2, 3.
    // Inserting each one directly behind the head, as the base form does, would give 3, 2, 1 and
    // apply them in the wrong order.
    EXPECT_EQ(d.vecQueuedMethods(), (std::vector<int32_t>{120, 1, 2, 3, 120, 120, 120}));

    // With an empty queue there is no head to go behind; the message must still be queued, not
    // lost or inserted past the end.
    CTestDevice empty;
    empty.m_ePosition = CTestDevice::eQueueAtEndUnlessBulk;
    empty.m_bBulkLoad = true;
    empty.vQueue(4, 0, 1, {});
    EXPECT_EQ(empty.nGetQueueLength(), 1u);
}

TEST(DeviceBaseTest, AChangesMessageIsQueuedOnlyWhileOnlineAndSentAtTheEndOrBehindTheHeadInABulkLoad)
{
    CHeadlessPlatformServices platform;
    CCore core;
    struct Case
    {
        const char* pszName;
        bool bOnline;
        CExecuteFlags cFlags;
        bool bBulkLoad;
        std::vector<int32_t> vecMethods; // the queue afterwards: methods 1 and 2 were there before
        bool bNoRepeat;                  // the new message's flag
    };
    const Case acCases[] = {
        {"offline: the model only", false, EXECUTE_USER_CHANGE, false, {1, 2}, false},
        {"a reported value is not sent back", true, EXECUTE_DEVICE_REPORT, false, {1, 2}, false},
        {"a change sent, at the end", true, EXECUTE_USER_CHANGE, false, {1, 2, 7}, false},
        {"exempt from the repeat check",
         true,
         CExecuteFlags{.bSend = true, .bNoRepeatCheck = true},
         false,
         {1, 2, 7},
         true},
        {"behind the head during a bulk load", true, EXECUTE_USER_CHANGE, true, {1, 7, 2}, false},
    };
    for (const Case& c : acCases)
    {
        SCOPED_TRACE(c.pszName);
        CTestDevice d(201, 1, nullptr, &core);
        // The device's position is the end in every case, so the order 1, 7, 2 in the last case
        // comes from the bulk load flag alone.
        d.m_ePosition = CTestDevice::eQueueAtEnd;
        d.vQueue(-1, 0, 1, {});
        d.vQueue(-1, 0, 2, {});
        // The core is shared by all cases, so the flag is set anew on each pass. Messages 1 and 2
        // are queued before that and stay put whatever it says.
        core.m_bOnline = c.bOnline;
        d.m_bBulkLoad = c.bBulkLoad;
        auto pcMessage = std::make_unique<CCommsMessage>();
        pcMessage->vSetMessage(3, 0, 7, 4, "\x01\x02\x03\x04", true);
        d.vQueueChangeMessage(std::move(pcMessage), c.cFlags);
        EXPECT_EQ(d.vecQueuedMethods(), c.vecMethods);
        std::lock_guard<std::mutex> lock(d.m_pcLink->m_cQueueMutex);
        // Looks for the new message by its method, 7. In the cases where nothing is sent the loop
        // finds none, and the comparison of the methods above is the whole check.
        for (const CCommsMessage* m : d.m_pcLink->m_vecQueue)
            if (m->m_ulMethod == 7)
            {
                EXPECT_EQ(m->m_bNoRepeatCheck, c.bNoRepeat);
            }
    }
    // Nothing to queue.
    CTestDevice d(201, 1, nullptr, &core);
    core.m_bOnline = true;
    // Online and with a user change, a real message would be queued, so only the null pointer
    // keeps the queue empty. A caller may pass on a message that was never built.
    d.vQueueChangeMessage(nullptr, EXECUTE_USER_CHANGE);
    EXPECT_EQ(d.nGetQueueLength(), 0u);
}

TEST(DeviceBaseTest, TheCrossPointRuleDropsTheSameCrossPointWhateverItsNoRepeatFlag)
{
    CTestDevice d;
    d.m_bCrossPointRule = true;
    // The channel is the output, the object the matrix, and the second int32 of the payload the
    // input. In the frame the input is therefore at byte 20 and the first int32 at byte 16.
    d.vQueue(0, 1, 0, {5, 0, 0, 0, 2, 0, 0, 0});  // cross-point, input 2
    d.vQueue(0, 12, 0, {5, 0, 0, 0, 3, 0, 0, 0}); // another input
    {
        std::lock_guard<std::mutex> lock(d.m_pcLink->m_cQueueMutex);
        // Under the plain repeat rule this flag would keep both messages. Setting it shows that
        // the cross-point rule does not heed it.
        d.m_pcLink->m_vecQueue[0]->m_bNoRepeatCheck = true;
        d.m_pcLink->m_vecQueue[1]->m_bNoRepeatCheck = true;
    }
    d.vQueue(0, 1, 0, {6, 0, 0, 0, 2, 0, 0, 0}); // input 2 again, same matrix
    EXPECT_EQ(d.nGetQueueLength(), 2u);
    // The old change of input 2 is gone, so the other message has moved up to index 0 and the new
    // change, with 6 at byte 16, stands at the end.
    EXPECT_EQ(vecQueuedFrame(d, 0)[20], 3);
    EXPECT_EQ(vecQueuedFrame(d, 1)[20], 2);
    EXPECT_EQ(vecQueuedFrame(d, 1)[16], 6);

    // The other matrix's cross-point of the same output and input is another parameter: the
    // queued change stays and reaches the unit.
    d.vQueue(0, 12, 0, {7, 0, 0, 0, 2, 0, 0, 0});
    ASSERT_EQ(d.nGetQueueLength(), 3u);
    EXPECT_EQ(vecQueuedFrame(d, 1)[4], 1);
    EXPECT_EQ(vecQueuedFrame(d, 1)[16], 6);
    EXPECT_EQ(vecQueuedFrame(d, 2)[4], 12);
}

TEST(DeviceBaseTest, TheCrossPointRuleKeepsTheChangesOfOtherInputsOfOneOutput)
{
    // Two cross-points of output 5 (channel 5, matrix object), inputs 1 and 2, without a repeat key
    // and with the no-repeat flag clear: both reach the unit; a newer change of input 1 replaces
    // only the first.
    CTestDevice d;
    d.m_bCrossPointRule = true;
    d.vQueue(5, 1, 0, {7, 0, 0, 0, 1, 0, 0, 0, 0x10, 0, 0, 0});
    d.vQueue(5, 1, 0, {7, 0, 0, 0, 2, 0, 0, 0, 0x20, 0, 0, 0});
    ASSERT_EQ(d.nGetQueueLength(), 2u);
    d.vQueue(5, 1, 0, {7, 0, 0, 0, 1, 0, 0, 0, 0x30, 0, 0, 0});
    ASSERT_EQ(d.nGetQueueLength(), 2u);
    // After the replacement the change of input 2 is first and the new change of input 1 last.
    // Byte 24, the third int32 of the payload, shows 0x30 instead of the old 0x10.
    EXPECT_EQ(vecQueuedFrame(d, 0)[20], 2);
    EXPECT_EQ(vecQueuedFrame(d, 1)[20], 1);
    EXPECT_EQ(vecQueuedFrame(d, 1)[24], 0x30);

    // Without the rule the plain repeat rule holds (the family did not ask for cross-points).
    CTestDevice plain;
    plain.vQueue(5, 1, 0, {7, 0, 0, 0, 1, 0, 0, 0, 0x10, 0, 0, 0});
    plain.vQueue(5, 1, 0, {7, 0, 0, 0, 2, 0, 0, 0, 0x20, 0, 0, 0});
    // The plain rule compares channel, object and method but not the input inside the payload, so
    // the change of input 2 pushes out that of input 1. A device with cross-points needs the other
    // rule to avoid losing changes.
    EXPECT_EQ(plain.nGetQueueLength(), 1u);
}

// ---- Bulk load and firmware flags

TEST(DeviceBaseTest, BulkLoadCompletesAtTheExpectedCountAndPostsOnce)
{
    CHeadlessPlatformServices platform;
    CTestDevice d;
    // Both counters and the flag are set by hand in place of a real load.
    d.m_ulLoadExpected = 3;
    d.m_ulLoadReceived = 0;
    d.m_bBulkLoad = true;
    testing::internal::CaptureStdout();
    d.vIncrementLoadProgress();
    d.vIncrementLoadProgress();
    EXPECT_TRUE(d.m_bBulkLoad);
    EXPECT_EQ(platform.nCount(UIMSG_UPDATE_REMOTE_PANELS), 0u);
    // The third reply makes received equal to expected: the bulk load ends and the panels are told
    // once.
    d.vIncrementLoadProgress();
    EXPECT_FALSE(d.m_bBulkLoad);
    EXPECT_EQ(platform.nCount(UIMSG_UPDATE_REMOTE_PANELS), 1u);
    d.vIncrementLoadProgress(); // a late reply does not complete it again
    EXPECT_EQ(platform.nCount(UIMSG_UPDATE_REMOTE_PANELS), 1u);
    // The percentage is an integer division: 1 of 3 gives 33, 2 gives 66, and the late fourth
    // reply 133. That line is still printed, but no second completion follows.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Load progress == 33%\nLoad progress == 66%\n"
                                                      "Load progress == 100%\nLoad Complete\n"
                                                      "Load progress == 133%\n");
}

TEST(DeviceBaseTest, BulkLoadWithNothingExpectedNeverDividesByZero)
{
    CHeadlessPlatformServices platform;
    CTestDevice d;
    d.m_bBulkLoad = true;
    testing::internal::CaptureStdout();
    d.vIncrementLoadProgress();
    // With an expected count of zero the percentage is reported as 0 instead of being computed.
    // The count is not taken as reached either, so the bulk load stays on.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Load progress == 0%\n");
    EXPECT_TRUE(d.m_bBulkLoad);
}

TEST(DeviceBaseTest, FirmwareLoadingEmptiesTheQueue)
{
    CTestDevice d;
    d.vQueue(-1, 0, 1, {});
    d.vSetFirmwareLoading(true);
    EXPECT_TRUE(d.m_bFirmwareLoading);
    EXPECT_EQ(d.nGetQueueLength(), 0u);
    d.vEndFirmwareLoading();
    EXPECT_FALSE(d.m_bFirmwareLoading);
    // The end of the firmware load asks for exactly one sync, in mode 0.
    EXPECT_EQ(d.m_vecSyncModes, std::vector<uint32_t>{0});
}

TEST(DeviceBaseTest, AnOfflineDeviceOfTheFileDoesNotConnect)
{
    CHeadlessPlatformServices platform;
    boost::asio::io_context context;
    CTestDevice d; // no address: only in the system file
    d.vQueue(-1, 0, 1, {});
    // Left set on purpose, together with a queued message, to show that going online clears what
    // an earlier session left behind even when no connection is made.
    d.m_bFirmwareLoading = true;
    d.vGoOnline(context, 1);
    EXPECT_FALSE(d.bHasSocket());
    EXPECT_TRUE(d.m_vecSyncModes.empty());
    // The requested mode is remembered although no sync was run.
    EXPECT_EQ(d.m_ulSyncMode, 1u);
    EXPECT_FALSE(d.m_bFirmwareLoading); // cleared on every go-online
    EXPECT_EQ(d.nGetQueueLength(), 0u);
    // poll runs the handlers that are ready without waiting and returns their number.
    EXPECT_EQ(context.poll(), 0u); // nothing was started
}

// ---- Model tests

TEST(DeviceBaseTest, ModelTests)
{
    struct Case
    {
        int32_t model;
        const char* brand; // the one test that holds ("" none)
    };
    const Case cases[] = {
        {201, "QVL"},     {405, "QVL"},    {406, ""},          {407, "OKT"},   {502, "QVL"},
        {509, ""},        {600, "QVL"},    {204, "BraskNine"}, {214, "Tarpo"}, {242, "WEN"},
        {222, "Grindle"}, {240, "LXM"},    {235, "VKH"},       {320, "Pavox"}, {321, "321"},
        {322, "Lumeny"},  {323, "Valumy"}, {324, "Mirelane"},  {523, "OKT"},
    };
    for (const Case& c : cases)
    {
        CTestDevice d(c.model);
        // A std::string, because comparing two char pointers with == would compare addresses and
        // not text.
        const std::string brand = c.brand;
        // All thirteen tests are asked for each model, so a model that answers to a second one
        // fails as well as a model that answers to none. An empty brand expects false from every
        // one of them.
        EXPECT_EQ(d.bIsQVLDevice(), brand == "QVL") << c.model;
        EXPECT_EQ(d.bIsOKTDevice(), brand == "OKT") << c.model;
        EXPECT_EQ(d.bIsBraskNineDevice(), brand == "BraskNine") << c.model;
        EXPECT_EQ(d.bIsTarpoDevice(), brand == "Tarpo") << c.model;
        EXPECT_EQ(d.bIsWENDevice(), brand == "WEN") << c.model;
        EXPECT_EQ(d.bIsGrindleDevice(), brand == "Grindle") << c.model;
        EXPECT_EQ(d.bIsLXMDevice(), brand == "LXM") << c.model;
        EXPECT_EQ(d.bIsVKHDevice(), brand == "VKH") << c.model;
        EXPECT_EQ(d.bIsPavoxDevice(), brand == "Pavox") << c.model;
        EXPECT_EQ(d.bIsModel321(), brand == "321") << c.model;
        EXPECT_EQ(d.bIsLumenyDevice(), brand == "Lumeny") << c.model;
        EXPECT_EQ(d.bIsValumyDevice(), brand == "Valumy") << c.model;
        EXPECT_EQ(d.bIsMirelaneDevice(), brand == "Mirelane") << c.model;
    }
    const int32_t lettered[] = {206, 207, 210, 211, 213, 214, 221, 222, 225, 228, 230, 231, 232, 233,
                                236, 237, 242, 243, 511, 512, 513, 514, 521, 522, 523, 524, 525, 526};
    // Walks the whole range and not just the list, so a model that wrongly gains lettered outputs
    // is caught too.
    for (int32_t m = 200; m <= 700; ++m)
    {
        const bool bExpected = std::find(std::begin(lettered), std::end(lettered), m) != std::end(lettered);
        EXPECT_EQ(CTestDevice(m).bHasLetteredOutputs(), bExpected) << m;
    }
}

// ---- Helpers

TEST(DeviceBaseTest, Base64ArchiveReaderReadsTheDecodedRecord)
{
    // Inner archive: header 2 then int32 0x11223344.
    const std::string inner = std::string("\x02\x00\x00\x00\x44\x33\x22\x11", 8);
    // The string has to keep its zero bytes: the eight bytes contain three of them right after the
    // first, and a conversion that stopped at a terminator would encode one byte.
    CXPString encoded = CXPString(inner).strBase64Encode();
    CXPArchive store;
    encoded.vSerialize(store);
    int32_t len = 0;
    std::unique_ptr<uint8_t[]> bytes(store.pchCopyStreamData(len));
    // The whole stream is passed on, outer header included, as the load archive expects one.
    // pcArchiveFromBase64 then reads the stored text from it and opens a second archive on the
    // decoded bytes, with a header of its own.
    CXPArchive load(bytes.get(), len);
    std::unique_ptr<CXPArchive> decoded = pcArchiveFromBase64(load);
    ASSERT_NE(decoded, nullptr);
    int32_t v = 0;
    EXPECT_TRUE(decoded->bReadInt32(v));
    // The bytes 44 33 22 11 are read little-endian.
    EXPECT_EQ(v, 0x11223344);
    EXPECT_FALSE(decoded->bReadInt32(v)); // nothing beyond the decoded bytes
}

namespace
{

// Records the radial gradients drawn; every other call is ignored.
class CGradientRecorder : public IGraphicsContext
{
public:
    // One recorded call. The stops are held by value, so they remain valid after the drawing
    // code's own vector is gone.
    struct Radial
    {
        std::vector<CGradientStop> stops;
        CGfxPoint c0, c1;
        double r0 = 0, r1 = 0;
        uint32_t options = 0;
    };
    std::vector<Radial> radials;

    void vSaveGState() override {}
    void vRestoreGState() override {}
    void vTranslate(double, double) override {}
    void vRotate(double) override {}
    void vScale(double, double) override {}
    void vSetFillColour(const CGfxColour&) override {}
    void vSetStrokeColour(const CGfxColour&) override {}
    void vSetLineWidth(double) override {}
    void vSetLineCap(ELineCap) override {}
    void vSetLineJoin(ELineJoin) override {}
    void vSetLineDash(const std::vector<double>&, double) override {}
    void vSetAlpha(double) override {}
    void vSetCompositeMode(ECompositeMode) override {}
    void vSetShouldAntialias(bool) override {}
    void vBeginPath() override {}
    void vMoveTo(double, double) override {}
    void vAddLineTo(double, double) override {}
    void vAddCurveTo(double, double, double, double, double, double) override {}
    void vAddQuadCurveTo(double, double, double, double) override {}
    void vAddArc(double, double, double, double, double, bool) override {}
    void vAddArcToPoint(double, double, double, double, double) override {}
    void vAddRect(const CGfxRect&) override {}
    void vAddEllipseInRect(const CGfxRect&) override {}
    void vClosePath() override {}
    void vFillPath(EFillRule) override {}
    void vStrokePath() override {}
    void vClip(EFillRule) override {}
    void vDrawLinearGradient(const std::vector<CGradientStop>&, const CGfxPoint&, const CGfxPoint&,
                             uint32_t) override
    {
    }
    void vDrawRadialGradient(const std::vector<CGradientStop>& stops, const CGfxPoint& c0, double r0,
                             const CGfxPoint& c1, double r1, uint32_t options) override
    {
        // The members are filled in the order they are declared, both centres and then both radii,
        // while the parameters alternate centre and radius. Reordering the struct's members would
        // mix up the values here.
        radials.push_back({stops, c0, c1, r0, r1, options});
    }
    void vShowText(const CFontSpec&, const std::string&, double, double) override {}
    void vDrawImage(const IGraphicsImage&, const CGfxRect&) override {}
    void vClearRect(const CGfxRect&) override {}
};

} // namespace

TEST(DeviceBaseTest, StatusLightIsARadialGradientFromTheColourToItsFadedRim)
{
    struct Case
    {
        uint32_t index;
        CGfxColour colour;
    };
    // Index 0 is red, 1 green, 2 yellow and 3 black, all fully opaque.
    const Case cases[] = {{0, {1, 0, 0, 1}}, {1, {0, 1, 0, 1}}, {2, {1, 1, 0, 1}}, {3, {0, 0, 0, 1}}};
    for (const Case& c : cases)
    {
        CGradientRecorder g;
        // The centre is 10 + 7 = 17 and 20 + 7 = 27, and the radius 7. Halving in floating point
        // would give 17.5, 27.5 and 7.5 and fail the checks.
        vDrawStatusLED(&g, CXPRect{10, 20, 25, 35}, c.index); // 15 wide: integer halves are 7
        ASSERT_EQ(g.radials.size(), 1u);
        const auto& r = g.radials[0];
        EXPECT_EQ(r.c0, (CGfxPoint{17, 27}));
        // Both circles share the centre and the inner one has radius 0, so the colour fades evenly
        // from the middle outwards.
        EXPECT_EQ(r.c1, (CGfxPoint{17, 27}));
        EXPECT_EQ(r.r0, 0.0);
        EXPECT_EQ(r.r1, 7.0);
        ASSERT_EQ(r.stops.size(), 2u);
        EXPECT_EQ(r.stops[0].cColour, c.colour) << c.index;
        CGfxColour rim = c.colour;
        // Only the alpha differs at the rim; a change of hue there would fail the comparison.
        rim.dAlpha = 0.1;
        EXPECT_EQ(r.stops[1].cColour, rim) << c.index;
    }
    vDrawStatusLED(nullptr, CXPRect{0, 0, 10, 10}, 1); // no context: nothing to draw
}
