// The emulated K37 unit on 127.0.0.1, driven by a plain UDP client: requests written by hand from the
// unit's tables get the replies those tables give, byte for byte (K37Layouts.h); parameter frames
// change its settings image; meters stream at the asked rate; reply faults spoil what they are asked to.

#include "DeviceEmulator.h"
#include "EmulatorLoopbackTest.h"
#include "EmulatorOptions.h"
#include "FamilyHandlerRegistry.h"
#include "families/k37/K37DeviceState.h"
#include "families/k37/K37FamilyHandler.h"
#include "K37Layouts.h"
#include "TestUdpClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

using namespace k37;
using namespace std::chrono_literals;

namespace
{
// Drives an emulated unit with request datagrams and compares each whole reply with bytes joined
// from small builders, so a field shifted by one byte fails the test. The tests on the K37Loopback
// fixture call vStart first; Ask then sends a frame and returns the reply, while vInspect and
// vModify reach the unit's state behind the wire. A frame is four little-endian words (channel,
// object, method, payload length) and the payload; channel -1 addresses the unit itself, 0-3 its
// inputs and 4-11 its outputs. The unit keeps what earlier frames changed, so the order of steps
// within a test matters. The last test starts no emulator and checks handler selection and option
// parsing directly.
const Bytes kMac = B({0x00, 0x1D, 0xC1, 0x12, 0x34, 0x56});

class K37Loopback : public CEmulatorLoopbackTest
{
protected:
    using Bytes = k37::Bytes;

    // Model 201 is the default because most expected values below (96000 as the rate, the preset
    // records) are written for it; a test of another model passes its number and adapts the
    // expected rate.
    static CEmulatorConfig cConfig(int32_t lModel = 201)
    {
        // No handler given: the registry picks the one of the model's family.
        return cLoopbackConfig(lModel, {0x00, 0x1D, 0xC1, 0x12, 0x34, 0x56}, "Rack A");
    }

    // Sends without waiting for a reply, for frames that must stay unanswered. It reads the
    // endpoint from m_pcEmu, so vStart has to come first.
    void vSend(const Bytes& b) { vSendTo(m_pcEmu->cGetDeviceEndpoint(0), b); }

    // Read access to unit 0's generic device data together with its K37 state, which pcGetState
    // finds for the given device. The expectations run inside the callback, so copy out whatever
    // is needed after it.
    void vInspect(const std::function<void(const CEmulatedDevice&, const CK37DeviceState&)>& fn)
    {
        vInspectUnit<CK37DeviceState>(&CK37FamilyHandler::pcGetState, fn);
    }
    // The writable counterpart of vInspect: it sets what no request in these tests can set, such
    // as meter levels and reply faults.
    void vModify(const std::function<void(CEmulatedDevice&, CK37DeviceState&)>& fn)
    {
        vModifyUnit<CK37DeviceState>(&CK37FamilyHandler::pcGetState, fn);
    }
};

// Builds the 92-byte device information. The offsets matter to the fault tests: model at 0, name
// at 8-57, two bytes of padding, MAC at 60, two more bytes of padding, firmware version at 68,
// rate at 72, lock word at 80, options at 84, and four single bytes from 88. Adding a field here
// moves the places that those tests overwrite.
Bytes Info(int32_t model, uint32_t rate, uint32_t lock = 0, uint32_t options = 0, int aes = 0,
           int presetFlags = 0, const std::string& name = "Rack A 1")
{
    return W(model) + W(0) + Text(name, 50) + Z(2) + kMac + Z(2) + W(10203004) + W(rate) + W(0) + W(lock) +
           W(options) + B({0, aes, 64, presetFlags});
}

// Puts the settings number and the record length in front of a 256-byte record. Byte n of the
// record is therefore byte n + 8 of the payload: the version byte spoiled at 232 further down is
// byte 224 of the record.
Bytes Record(int32_t index, const Bytes& record)
{
    return W(index) + W(256) + record;
}

// An input's read-back in wire order: gain, six bands, compressor, delay, pass filter, two dynamic
// EQs. The channel gain comes first, so a test changes the input's level by patching bytes 0-3.
Bytes DefaultInputReadBack()
{
    Bytes b = GainRec(0);
    for (int k = 0; k < 6; ++k)
        b = b + BandRec(0, kBandFreqs[k]);
    b = b + W(0) + W(45000) + W(720000) + W(400) + W(1) + B({0}); // compressor
    b = b + W(0) + W(0) + B({0});                                 // delay
    return b + PassRec(108, 1000) + DEQRec() + DEQRec();
}

// An output's read-back, with o counted from 0 (channel 4 + o). Unlike an input's, it starts with
// the four matrix cross-points and has its channel gain near the end, at byte 306, just before the
// limiter.
Bytes DefaultOutputReadBack(int o)
{
    Bytes b;
    // The default cross-points alternate between open and muted: output 0 gets flags 0, 1, 0, 1
    // for inputs A to D and output 1 gets 1, 0, 1, 0. The mute table test uses the same (k + o) %
    // 2.
    for (int k = 0; k < 4; ++k)
        b = b + GainRec(0, (k + o) % 2);
    for (int k = 0; k < 8; ++k)
        b = b + BandRec(0, kBandFreqs[k]);
    b = b + PassRec(108, 1000) + PassRec(208, 2000000, 1) + DEQRec() + DEQRec() + GainRec(0);
    b = b + W(0) + W(45000) + W(16) + W(400) + W(16) + W(1) + B({0}); // limiter
    return b + W(0) + W(0) + B({0});                                  // delay
}

// The current record's names, links and routing as the program sends them with a preset store.
Bytes StoreRecord(int32_t n, const std::string& name, int routing = 0)
{
    // The name given here never reaches the result, because the copy starts at byte 64. The 221
    // bytes announced are 64 of name, 144 of channel names (12 times 12), 12 of links and 1 of
    // routing.
    const Bytes rec = DefaultRecord("x", false, 96000);
    return W(n) + W(221) + Text(name, 64) + Bytes(rec.begin() + 64, rec.begin() + 208) +
           Bytes(rec.begin() + 228, rec.begin() + 240) + B({routing});
}
} // namespace

TEST_F(K37Loopback, DeviceInformationCarriesTheModelsRate)
{
    // Each pass calls vStart again with another model, and the trace names the model when a
    // comparison fails.
    for (const auto& [model, rate] : {std::pair<int32_t, uint32_t>{201, 96000}, {210, 48000}, {202, 48000}})
    {
        SCOPED_TRACE(model);
        vStart(cConfig(model));
        EXPECT_EQ(Ask(Frame(-1, 0, 104, W(0))), Frame(-1, 0, 104, Info(model, rate)));
    }
}

// Method 131 answers with the lock word it now holds instead of the plain acknowledgement. The
// word carries a mode in its upper half and the code in its lower half, and device information
// repeats it whole.
TEST_F(K37Loopback, LockWordOptionsAndAesSetupAreHeldAndReported)
{
    vStart(cConfig());
    EXPECT_EQ(Ask(Frame(-1, 0, 131, W(0x20000 + 4321))), Frame(-1, 0, 131, W(0x20000 + 4321)));
    EXPECT_EQ(Ask(Frame(-1, 0, 133, W(0x00001005))), Frame(-1, 0, 133, kAck));
    // 0x103 loses its upper byte and comes back as 3, and device information must show the stored
    // 3, not the 0x103 that was sent.
    EXPECT_EQ(Ask(Frame(-1, 0, 130, W(0x103))), Frame(-1, 0, 130, W(3))); // the unit keeps one byte
    EXPECT_EQ(Ask(Frame(-1, 0, 104, W(0))), Frame(-1, 0, 104, Info(201, 96000, 0x20000 + 4321, 0x1005, 3)));
    // Unlocking keeps the mode bits.
    EXPECT_EQ(Ask(Frame(-1, 0, 131, W(0x30000))), Frame(-1, 0, 131, W(0x30000)));
    // Reads the word from the unit's own information block, to show that the last reply was not
    // just an echo: the code part is now 0 and the mode bits 0x30000 remain.
    vInspect(
        [](const CEmulatedDevice& d, const CK37DeviceState&)
        { EXPECT_EQ(CK37FamilyHandler::ulGetInfoWord(d, CK37FamilyHandler::INFO_LOCK_CODE), 0x30000u); });
}

// Method 119 counts settings from 0 for the current ones, then 1 to 30 for the presets. Presets
// that were never stored still answer with a default record, named after their number.
TEST_F(K37Loopback, MemoryRecordsOfTheCurrentSettingsAndThePresets)
{
    struct SCase
    {
        int32_t lModel;
        bool bLettered;
        uint32_t ulRate;
    } cases[] = {{201, false, 96000}, {210, true, 48000}, {216, false, 48000}};
    // Asks for the current settings, one preset in the middle and the last valid number; 31 is
    // refused in a later test.
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.lModel);
        vStart(cConfig(c.lModel));
        EXPECT_EQ(Ask(Frame(-1, 0, 119, W(0))),
                  Frame(-1, 0, 119, Record(0, DefaultRecord("Current Settings", c.bLettered, c.ulRate))));
        EXPECT_EQ(Ask(Frame(-1, 0, 119, W(7))),
                  Frame(-1, 0, 119, Record(7, DefaultRecord("Preset 7", c.bLettered, c.ulRate))));
        EXPECT_EQ(Ask(Frame(-1, 0, 119, W(30))),
                  Frame(-1, 0, 119, Record(30, DefaultRecord("Preset 30", c.bLettered, c.ulRate))));
    }
}

TEST_F(K37Loopback, UsedFlagsAndSectionsOfAnUnusedPreset)
{
    vStart(cConfig());
    // The reply is a count word of 30 followed by one byte per preset, 0 for unused.
    EXPECT_EQ(Ask(Frame(-1, 0, 118, W(0))), Frame(-1, 0, 118, W(30) + Z(30)));
    // Section 0 holds the four inputs (4 * 244 = 976 bytes) and section 3 has 56 bytes for each of
    // the eight outputs (448). The literal sizes are checked apart from DefaultSection, so a wrong
    // length in that helper cannot hide.
    const uint32_t sizes[4] = {976, 1184, 1184, 448};
    for (int s = 0; s < 4; ++s)
    {
        SCOPED_TRACE(s);
        // Method 120 takes a slot counted from 0, so 4 means preset 5, whereas methods 119, 125
        // and 126 count presets from 1 and use 0 for the current settings.
        const Bytes r = Ask(Frame(-1, 0, 120, W(4) + W(s)));
        // 16 bytes of frame header, then three words (slot, section, length), then the section
        // itself.
        EXPECT_EQ(r.size(), 16u + 12u + sizes[s]);
        EXPECT_EQ(r, Frame(-1, 0, 120, W(4) + W(s) + W(sizes[s]) + DefaultSection(s)));
    }
    vInspect([](const CEmulatedDevice&, const CK37DeviceState& s) { EXPECT_EQ(s.m_ulSectionsSent, 4u); });
}

// Sends changed settings both as the current ones and as preset 3, then reads them back through
// other methods. Sections arrive in one layout and read-backs leave in another, so agreement shows
// that the unit unpacked the values rather than storing raw blocks alone.
TEST_F(K37Loopback, ASettingsTransferInThenOutGivesBackWhatWasSent)
{
    vStart(cConfig());
    // What a program sends when it brings the unit in step with its own settings: the name, the current
    // settings (record first, then sections 0-3), device information, 124, then each used preset (3 here).
    Bytes s0 = DefaultSection(0), s1 = DefaultSection(1), s2 = DefaultSection(2), s3 = DefaultSection(3);
    // Words are little-endian, so -100 is the bytes 9C FF FF FF. All four have to be set, because
    // the default gain of 0 leaves the upper three at 00.
    s0[0] = 0x9C; // input A gain -100 (0xFFFFFF9C)
    s0[1] = s0[2] = s0[3] = 0xFF;
    // Each of the four cross-points takes 16 bytes here, which puts band 0 at byte 64, with its Q
    // 8 bytes further on.
    s1[64 + 8] = 0x2C; // output 1, band 0 (after its four matrix gains): Q 556 (0x022C)
    s1[64 + 9] = 0x02;
    // An output is split between sections: matrix and bands are in section 1, level and mute in
    // section 3. Output 2 starts at byte 56 there, with its flag byte at 12.
    s3[56 + 12] = 1; // output 2 muted
    Bytes rec0 = DefaultRecord("Current Settings", false, 96000);
    // Byte 64 is where the twelve channel names begin, 12 bytes each.
    rec0[64] = 'V'; // "Vnput A"
    Bytes rec3 = DefaultRecord("Show", false, 96000);
    rec3[216] = 0x04; // preset 3 keeps the matrix when recalled

    EXPECT_EQ(Ask(Frame(-1, 0, 113, W(50) + Text("Main Rack", 50))), Frame(-1, 0, 113, kAck));
    EXPECT_EQ(Ask(Frame(-1, 0, 125, Record(0, rec0))), Frame(-1, 0, 125, kAck));
    // The same four sections go out twice, first under settings number 0 and then under 3, which
    // is why the current image and the preset are compared for equality at the end.
    const Bytes* sections[4] = {&s0, &s1, &s2, &s3};
    for (int s = 0; s < 4; ++s)
        EXPECT_EQ(
            Ask(Frame(-1, 0, 126, W(0) + W(s) + W(static_cast<int64_t>(sections[s]->size())) + *sections[s])),
            Frame(-1, 0, 126, kAck));
    // Device information already shows the new name, while the preset flags stay 0: receiving
    // current settings makes no preset active.
    EXPECT_EQ(Ask(Frame(-1, 0, 104, W(0))), Frame(-1, 0, 104, Info(201, 96000, 0, 0, 0, 0, "Main Rack")));
    EXPECT_EQ(Ask(Frame(-1, 0, 124, W(0))), Frame(-1, 0, 124, kAck));
    EXPECT_EQ(Ask(Frame(-1, 0, 125, Record(3, rec3))), Frame(-1, 0, 125, kAck));
    for (int s = 0; s < 4; ++s)
        EXPECT_EQ(
            Ask(Frame(-1, 0, 126, W(3) + W(s) + W(static_cast<int64_t>(sections[s]->size())) + *sections[s])),
            Frame(-1, 0, 126, kAck));

    // And what a program asks when it fetches everything from the unit.
    EXPECT_EQ(Ask(Frame(-1, 0, 119, W(0))), Frame(-1, 0, 119, Record(0, rec0)));
    // The expected read-back is the default one with only the changed field patched, so a value
    // that landed in a wrong place shows up as a second difference.
    Bytes input0 = DefaultInputReadBack();
    input0[0] = 0x9C;
    input0[1] = input0[2] = input0[3] = 0xFF;
    EXPECT_EQ(Ask(Frame(0, -1, 104, W(0))), Frame(0, -1, 104, input0));
    Bytes output1 = DefaultOutputReadBack(1);
    // 306 is the start of the output's channel gain record and 12 the offset of its flag byte, the
    // same offset as in section 3.
    output1[306 + 12] = 1;
    EXPECT_EQ(Ask(Frame(5, -1, 104, W(0))), Frame(5, -1, 104, output1));
    // Preset 3 is the third flag byte: two zeros, the 1, then 27 zeros make up the 30.
    EXPECT_EQ(Ask(Frame(-1, 0, 118, W(0))), Frame(-1, 0, 118, W(30) + Z(2) + B({1}) + Z(27)));
    EXPECT_EQ(Ask(Frame(-1, 0, 119, W(3))), Frame(-1, 0, 119, Record(3, rec3)));
    // Asks for slot 2 to get what was sent as settings 3, because this method counts from 0.
    for (int s = 0; s < 4; ++s)
        EXPECT_EQ(
            Ask(Frame(-1, 0, 120, W(2) + W(s))),
            Frame(-1, 0, 120, W(2) + W(s) + W(static_cast<int64_t>(sections[s]->size())) + *sections[s]));

    // Checks the decoded values behind the bytes: output 1 is channel 4 and output 2 is channel 5.
    // Eight sections are four for the current settings and four for the preset, and only slot 2
    // may count as used.
    vInspect(
        [](const CEmulatedDevice& d, const CK37DeviceState& s)
        {
            EXPECT_EQ(d.m_strName, "Main Rack");
            EXPECT_EQ(s.m_cCurrent.lGetGain(0), -100);
            EXPECT_EQ(s.m_cCurrent.pcGetFilter(4, 0)->ulQ, 556u);
            EXPECT_TRUE(s.m_cCurrent.bIsMuted(5));
            EXPECT_EQ(s.m_acPresets[2], s.m_cCurrent);
            EXPECT_EQ(s.m_ulSectionsReceived, 8u);
            EXPECT_TRUE(s.bIsPresetUsed(2));
            EXPECT_FALSE(s.bIsPresetUsed(3));
        });
}

// Sends bad frames in one burst, then one good request. If the unit answered a bad one, that reply
// would reach Receive before the identify acknowledgement, and the sent count would exceed 1.
TEST_F(K37Loopback, FramesTheUnitCannotTakeAreNeitherAnsweredNorApplied)
{
    vStart(cConfig());
    const Bytes s3 = DefaultSection(3);
    // Most entries break one thing in an otherwise plausible frame: a length word, a missing byte,
    // or a number just past its range, such as slot 30 where 29 is the last. Method 127 gets 11
    // link bytes instead of 12, and method 122 a length word of 144 instead of 145. The reboot is
    // the exception: it is taken but not answered, so a new entry of that kind would also change
    // the refusal count below.
    const Bytes frames[] = {
        Frame(-1, 0, 126, W(0) + W(3) + W(447) + s3),                         // length word off by one
        Frame(-1, 0, 126, W(0) + W(3) + W(448) + DropLast(s3)),               // data short
        Frame(-1, 0, 126, W(0) + W(4) + W(448) + s3),                         // no section 4
        Frame(-1, 0, 126, W(31) + W(3) + W(448) + s3),                        // no settings 31
        Frame(-1, 0, 126, W(0) + W(3)),                                       // no head
        Frame(-1, 0, 125, W(0) + W(255) + DefaultRecord("x", false, 96000)),  // record length word
        Frame(-1, 0, 125, W(-1) + W(256) + DefaultRecord("x", false, 96000)), // no settings -1
        Frame(-1, 0, 120, W(30) + W(0)),                                      // slot 30 (0-based)
        Frame(-1, 0, 120, W(0) + W(4)),                                       // section 4
        Frame(-1, 0, 120, W(0)),                                              // short request
        Frame(-1, 0, 119, W(31)),                                             // settings 31
        Frame(-1, 0, 119, W(2222)),                                           // an acknowledgement
        Frame(-1, 0, 121, W(44100)),                                          // no such rate
        Frame(-1, 0, 113, W(50) + Text("x", 49)),                             // 53 bytes
        Frame(-1, 0, 114, DropLast(StoreRecord(0, "x"))),
        Frame(-1, 0, 115, W(30)),
        Frame(-1, 0, 116, W(-1)),
        Frame(-1, 0, 117, W(0) + W(63) + Text("x", 64)),
        Frame(-1, 0, 134, W(30) + W(0)),
        Frame(-1, 0, 122, W(144) + Z(145)),
        Frame(-1, 0, 127, Z(11)),
        Frame(12, 0, 0, GainMsg(-600)),   // no channel 12
        Frame(0, 4, 0, LimiterMsg(-600)), // no limiter on an input
        Frame(3, 0, 0, W(1)),             // gain frame far too short
        Frame(3, -1, 105, W(0)),          // a channel request other than 104
        Frame(-2, 0, 0, W(1)),            // modules: this unit has none
        Frame(-1, 0, 108, Z(4)),          // reboot: expects no reply
    };
    for (const Bytes& f : frames)
        vSend(f);
    vSend(Frame(-1, 0, 112, Z(4))); // identify: answered, and only after all of the above
    EXPECT_EQ(Receive(), Frame(-1, 0, 112, kAck));
    EXPECT_EQ(m_pcEmu->ulCountSent(), 1u);
    vInspect(
        [&frames](const CEmulatedDevice& d, const CK37DeviceState& s)
        {
            // 27 frames less the reboot give 26 refusals; std::size keeps the number right when a
            // refused frame is added.
            EXPECT_EQ(s.m_ulRefused, std::size(frames) - 1); // the reboot is no refusal
            EXPECT_EQ(s.m_ulReboots, 1u);
            // A newly defaulted image is the reference, so a partly applied frame would show in
            // whichever field it touched.
            CK37EmulatedImage fresh;
            fresh.vSetDefaults(201);
            EXPECT_EQ(s.m_cCurrent, fresh);
            EXPECT_EQ(s.m_acPresets[0], fresh);
            EXPECT_EQ(CK37FamilyHandler::ulGetInfoWord(d, CK37FamilyHandler::INFO_SAMPLE_RATE), 96000u);
            EXPECT_EQ(d.m_strName, "Rack A 1");
            // The generic parameter store has to stay empty too: the refused gain and limiter
            // frames must not be recorded there either.
            EXPECT_EQ(d.m_cSettings.ulGetParameterCount(), 0u);
        });
}

// Sends one or two frames for each object: 0 gain, 1 matrix, 2 delay, 3 filter, 4 limiter, 5
// compressor, 6 dynamic EQ. The filter band and the dynamic EQ number travel in the payload, not
// in the frame header.
TEST_F(K37Loopback, ParameterFramesAreAcknowledgedAndChangeTheImage)
{
    vStart(cConfig());
    const Bytes frames[] = {
        Frame(1, 0, 0, GainMsg(-600, 1)),
        Frame(6, 1, 0, MatrixMsg(17, 2, -1200, 0)),
        Frame(6, 1, 1, MatrixMsg(17, 3, 0, 1)),
        Frame(9, 2, 0, DelayMsg(1500)),
        Frame(2, 3, 0, FilterMsg(-300, 160000, 500, 2, 4, 1)),
        Frame(7, 4, 0, LimiterMsg(-600)),
        Frame(0, 5, 0, CompMsg(-1000, 4, 10000, 200000, 600)),
        Frame(11, 6, 0, DEQMsg(0, 900, 250000, 70, 2, -500, 4, 3000, 90000, 200, 0x80000001, 1)),
    };
    for (const Bytes& f : frames)
    {
        // The first 12 bytes are channel, object and method. The acknowledgement repeats them and
        // replaces only the payload length, here 4.
        const Bytes head(f.begin(), f.begin() + 12);
        EXPECT_EQ(Ask(f), head + W(4) + kAck);
    }
    vInspect(
        [](const CEmulatedDevice& d, const CK37DeviceState& s)
        {
            const CK37EmulatedImage& i = s.m_cCurrent;
            EXPECT_EQ(i.lGetGain(1), -600);
            EXPECT_TRUE(i.bIsMuted(1));
            // For a cross-point the input comes from the message and the output from the frame's
            // channel: input 2 into channel 6, the third output.
            EXPECT_EQ(i.pcGetMatrix(2, 6)->lGain, -1200);
            EXPECT_EQ(i.pcGetMatrix(3, 6)->ucFlags, 1);
            EXPECT_EQ(i.ulGetDelay(9), 1500u);
            EXPECT_EQ(i.pcGetFilter(2, 4)->ulFrequency, 160000u);
            // The image reports thresholds on another scale than the messages: both here are 2200
            // higher, so -600 becomes 1600 and the compressor's -1000 becomes 1200.
            EXPECT_EQ(i.lGetLimiterThreshold(7), 1600);
            EXPECT_EQ(i.lGetCompressorThreshold(0), 1200);
            EXPECT_EQ(i.pcGetDynEQ(11, 0)->lGain, 900);
            EXPECT_EQ(s.m_ulParameterFrames, 8u);
            // The generic store files the value under the channel, object and method of its frame.
            EXPECT_TRUE(d.m_cSettings.bHasParameter(6, 1, 1));
        });
}

// A frame goes to one channel and the unit copies the setting to the channels linked with it.
// Links are tried from either partner, and unlinked neighbours are checked to have kept their
// values.
TEST_F(K37Loopback, LinkedChannelsFollowTheAddressedOneInEveryGainMethodButNotInTheMatrix)
{
    vStart(cConfig());
    // Inputs A and B linked, C and D alone; outputs 1 and 3 linked (channels 4 and 6), the rest alone.
    const Bytes links = B({3, 3, 4, 8, 5, 2, 5, 8, 16, 32, 64, 128});
    ASSERT_EQ(Ask(Frame(-1, 0, 127, links)), Frame(-1, 0, 127, kAck));
    // The three gain frames build on each other, so their order decides the levels and flags
    // expected below.
    const Bytes frames[] = {
        Frame(0, 0, 0, GainMsg(-600)),    // level of A: B's too
        Frame(1, 0, 1, GainMsg(-600, 1)), // mute of B: A's too
        Frame(0, 0, 2, GainMsg(-900, 3)), // polarity of A: B takes the polarity alone
        Frame(2, 2, 0, DelayMsg(1500)),   // C alone
        Frame(0, 5, 0, CompMsg(-1000, 4, 10000, 200000, 600)),
        Frame(4, 3, 0, FilterMsg(-300, 160000, 500, 2, 4, 1)),
        Frame(6, 4, 0, LimiterMsg(-600, 9000)),
        Frame(4, 6, 0, DEQMsg(1, 900, 250000, 70, 2, -500, 4, 3000, 90000, 200, 0x80000001, 1)),
        Frame(4, 1, 0, MatrixMsg(17, 2, -1200)), // cross-points are never linked
    };
    for (const Bytes& f : frames)
    {
        const Bytes head(f.begin(), f.begin() + 12);
        EXPECT_EQ(Ask(f), head + W(4) + kAck);
    }
    vInspect(
        [](const CEmulatedDevice&, const CK37DeviceState& s)
        {
            const CK37EmulatedImage& i = s.m_cCurrent;
            // The addressed channel takes the whole message, its partner only the part the method
            // stands for. The polarity frame carried -900, so A moves to -900 while B stays at the
            // -600 from the first frame.
            EXPECT_EQ(i.lGetGain(0), -900);
            EXPECT_EQ(i.lGetGain(1), -600);
            EXPECT_EQ(i.pcGetGain(0)->ucFlags, 3);
            // Flag 1 is the mute B got from its own frame and 2 the polarity it took over from A,
            // together 3.
            EXPECT_EQ(i.pcGetGain(1)->ucFlags, 3);
            EXPECT_EQ(i.lGetGain(2), 0);
            EXPECT_EQ(i.ulGetDelay(2), 1500u);
            EXPECT_EQ(i.ulGetDelay(3), 0u);
            EXPECT_EQ(*i.pcGetCompressor(1), *i.pcGetCompressor(0));
            // The thresholds agree although the channel levels of A and B now differ, -900 against
            // -600.
            EXPECT_EQ(i.lGetCompressorThreshold(1), i.lGetCompressorThreshold(0));
            EXPECT_NE(i.lGetCompressorThreshold(2), i.lGetCompressorThreshold(0));
            EXPECT_EQ(*i.pcGetFilter(6, 4), *i.pcGetFilter(4, 4));
            EXPECT_EQ(i.pcGetFilter(6, 4)->ulFrequency, 160000u);
            EXPECT_NE(i.pcGetFilter(5, 4)->ulFrequency, 160000u);
            // Here the frame went to channel 6 and channel 4 follows; the filter above went the
            // other way.
            EXPECT_EQ(*i.pcGetLimiter(4), *i.pcGetLimiter(6));
            EXPECT_EQ(i.pcGetLimiter(4)->ulAttack, 9000u);
            EXPECT_NE(i.pcGetLimiter(5)->ulAttack, 9000u);
            EXPECT_EQ(*i.pcGetDynEQ(6, 1), *i.pcGetDynEQ(4, 1));
            EXPECT_EQ(i.pcGetDynEQ(6, 1)->lGain, 900);
            EXPECT_EQ(i.pcGetMatrix(2, 4)->lGain, -1200);
            EXPECT_EQ(i.pcGetMatrix(2, 6)->lGain, 0);
            // Nine frames count as nine: settings copied to linked channels are not counted, and
            // neither is the link frame itself.
            EXPECT_EQ(s.m_ulParameterFrames, 9u);
        });
}

// Object -1 with method 104 asks for a whole channel; a real object with method -1 asks for the
// values of that object alone.
TEST_F(K37Loopback, ChannelRequestsAreAnsweredWithReadBacksAndReports)
{
    vStart(cConfig());
    for (int ch = 0; ch < 4; ++ch)
        EXPECT_EQ(Ask(Frame(ch, -1, 104, W(0))), Frame(ch, -1, 104, DefaultInputReadBack())) << ch;
    for (int o = 0; o < 8; ++o)
        EXPECT_EQ(Ask(Frame(4 + o, -1, 104, W(0))), Frame(4 + o, -1, 104, DefaultOutputReadBack(o))) << o;
    // The request of all values of one object.
    EXPECT_EQ(Ask(Frame(1, 0, -1, Z(4))), Frame(1, 0, -1, GainRec(0)));
    EXPECT_EQ(Ask(Frame(5, 4, -1, Z(4))),
              Frame(5, 4, -1, W(0) + W(45000) + W(16) + W(400) + W(16) + W(1) + B({0})));
    // The 4 inputs and 8 outputs make 12; the two single-object requests do not count as
    // read-backs.
    vInspect([](const CEmulatedDevice&, const CK37DeviceState& s) { EXPECT_EQ(s.m_ulReadBacksSent, 12u); });

    // Reports the unit sends by itself once it has a peer.
    std::vector<CEmulatorFrame> report;
    std::string why;
    m_pcEmu->vModifyDevice(0, [&](CEmulatedDevice& d)
                           { report = CK37FamilyHandler::vecObjectReport(d, 4, 3, 8, why); });
    // Stops the test if no frame was built, since the Receive below would otherwise wait for a
    // report that was never sent.
    ASSERT_EQ(report.size(), 1u) << why;
    ASSERT_TRUE(m_pcEmu->bSendFrames(0, report, false));
    // Filter 8 of an output follows its eight bands 0-7, so this is the first pass filter, with
    // the same 108 and 1000 as in DefaultOutputReadBack.
    EXPECT_EQ(Receive(), Frame(4, 3, 0, W(8) + W(108) + W(1000) + B({0, 0})));
}

// Follows one preset through its life. Methods 114 to 117 and 134 count slots from 0, so slot 2
// here is settings number 3 for method 119 and the number 3 in the preset flags.
TEST_F(K37Loopback, PresetsAreStoredRecalledRenamedAndDeleted)
{
    vStart(cConfig());
    EXPECT_EQ(Ask(Frame(1, 0, 0, GainMsg(-300))), Frame(1, 0, 0, kAck));
    EXPECT_EQ(Ask(Frame(-1, 0, 114, StoreRecord(2, "Show"))), Frame(-1, 0, 114, kAck));
    EXPECT_EQ(Ask(Frame(-1, 0, 118, W(0))), Frame(-1, 0, 118, W(30) + Z(2) + B({1}) + Z(27)));
    EXPECT_EQ(Ask(Frame(-1, 0, 119, W(3))),
              Frame(-1, 0, 119, Record(3, DefaultRecord("Show", false, 96000))));
    auto presetFlags = [this]
    {
        // 0xEE is none of the values expected below, so a callback that did not run cannot pass as
        // a result.
        uint8_t f = 0xEE;
        m_pcEmu->vInspectDevice(
            0, [&f](const CEmulatedDevice& d)
            { f = CK37FamilyHandler::ucGetInfoByte(d, CK37FamilyHandler::INFO_PRESET_FLAGS); });
        return f;
    };
    EXPECT_EQ(presetFlags(), 3);
    // A mute leaves the preset unchanged; any other change marks it.
    EXPECT_EQ(Ask(Frame(5, 0, 1, GainMsg(0, 1))), Frame(5, 0, 1, kAck));
    EXPECT_EQ(presetFlags(), 3);
    EXPECT_EQ(Ask(Frame(5, 0, 0, GainMsg(-500, 1))), Frame(5, 0, 0, kAck));
    // 0x83 is the changed mark 0x80 together with preset number 3.
    EXPECT_EQ(presetFlags(), 0x83);

    // Recall with the matrix kept (option 2 off) and the outputs muted (option 0 on).
    EXPECT_EQ(Ask(Frame(-1, 0, 134, W(2) + W(0x4))), Frame(-1, 0, 134, kAck));
    // These two changes come after the store: the recall must undo the gain on channel 1 and leave
    // this cross-point alone.
    EXPECT_EQ(Ask(Frame(4, 1, 0, MatrixMsg(9, 1, -700, 0))), Frame(4, 1, 0, kAck));
    EXPECT_EQ(Ask(Frame(1, 0, 0, GainMsg(-900))), Frame(1, 0, 0, kAck));
    EXPECT_EQ(Ask(Frame(-1, 0, 115, W(2))), Frame(-1, 0, 115, kAck));
    // The recall clears the changed mark, although the kept matrix still differs from the stored
    // one.
    EXPECT_EQ(presetFlags(), 3);
    // A set flag bit switches its option off: 0x4 sets bit 2, so the matrix is kept, and leaves
    // bit 0 clear, so the outputs end up muted. Channel 5 had -500 after the store and must be
    // back at 0.
    vInspect(
        [](const CEmulatedDevice&, const CK37DeviceState& s)
        {
            EXPECT_EQ(s.m_cCurrent.lGetGain(1), -300); // inputs recalled
            EXPECT_EQ(s.m_cCurrent.lGetGain(5), 0);    // outputs recalled...
            for (int ch = 4; ch < 12; ++ch)            // ...and muted
                EXPECT_TRUE(s.m_cCurrent.bIsMuted(ch)) << ch;
            EXPECT_EQ(s.m_cCurrent.pcGetMatrix(1, 4)->lGain, -700); // matrix kept
            // The current record takes over the recall flags of the preset.
            EXPECT_EQ(s.m_cCurrentRecord.ulGetRecallFlags(), 0x4u);
            EXPECT_EQ(s.m_ulRecalls, 1u);
        });

    EXPECT_EQ(Ask(Frame(-1, 0, 117, W(2) + W(64) + Text("Encore", 64))), Frame(-1, 0, 117, kAck));
    // Renaming changes the name only; the recall flags set earlier at byte 216 must survive it.
    Bytes named = DefaultRecord("Encore", false, 96000);
    named[216] = 0x4;
    EXPECT_EQ(Ask(Frame(-1, 0, 119, W(3))), Frame(-1, 0, 119, Record(3, named)));

    // Deleting brings back the default name and also drops the recall flags, so the record is
    // again that of a preset never stored.
    EXPECT_EQ(Ask(Frame(-1, 0, 116, W(2))), Frame(-1, 0, 116, kAck));
    EXPECT_EQ(Ask(Frame(-1, 0, 118, W(0))), Frame(-1, 0, 118, W(30) + Z(30)));
    EXPECT_EQ(Ask(Frame(-1, 0, 119, W(3))),
              Frame(-1, 0, 119, Record(3, DefaultRecord("Preset 3", false, 96000))));
    EXPECT_EQ(presetFlags(), 0); // the active preset is gone
    // Recalling an empty slot is acknowledged and changes nothing.
    EXPECT_EQ(Ask(Frame(-1, 0, 115, W(2))), Frame(-1, 0, 115, kAck));
    vInspect([](const CEmulatedDevice&, const CK37DeviceState& s) { EXPECT_EQ(s.m_ulRecalls, 1u); });
}

// The vecFrontPanel functions act on the unit and return the frames to announce; the test passes
// these to bSendFrames itself. An empty list means that nothing happened, with the reason left in
// why.
TEST_F(K37Loopback, FrontPanelRecallHonoursTheLock)
{
    vStart(cConfig());
    EXPECT_EQ(Ask(Frame(-1, 0, 114, StoreRecord(0, "Day"))), Frame(-1, 0, 114, kAck));
    auto recall = [this](int32_t n, std::string& why)
    {
        std::vector<CEmulatorFrame> v;
        m_pcEmu->vModifyDevice(0, [&](CEmulatedDevice& d)
                               { v = CK37FamilyHandler::vecFrontPanelRecall(d, n, why); });
        return v;
    };
    std::string why;
    // A code with mode bits 0 locks the panel completely; with 0x10000 added, the same code lets
    // presets be recalled.
    EXPECT_EQ(Ask(Frame(-1, 0, 131, W(1234))), Frame(-1, 0, 131, W(1234)));
    EXPECT_TRUE(recall(0, why).empty());
    EXPECT_NE(why.find("locked"), std::string::npos) << why;
    EXPECT_EQ(Ask(Frame(-1, 0, 131, W(0x10000 + 1234))), Frame(-1, 0, 131, W(0x10000 + 1234)));
    // Comes after the lock was relaxed, so that the empty slot and not the lock is what stops this
    // recall.
    EXPECT_TRUE(recall(1, why).empty()); // an empty slot
    const auto frames = recall(0, why);
    ASSERT_EQ(frames.size(), 1u) << why;
    ASSERT_TRUE(m_pcEmu->bSendFrames(0, frames, false));
    EXPECT_EQ(Receive(), Frame(-1, 0, 115, W(0)));

    std::vector<CEmulatorFrame> lock;
    m_pcEmu->vModifyDevice(0, [&](CEmulatedDevice& d)
                           { lock = CK37FamilyHandler::vecFrontPanelLock(d, 0x20000); });
    ASSERT_TRUE(m_pcEmu->bSendFrames(0, lock, false));
    EXPECT_EQ(Receive(), Frame(-1, 0, 131, W(0x20000)));
    std::vector<CEmulatorFrame> xover;
    m_pcEmu->vModifyDevice(0, [&](CEmulatedDevice& d) { xover = CK37FamilyHandler::vecNewCrossover(d); });
    ASSERT_TRUE(m_pcEmu->bSendFrames(0, xover, false));
    EXPECT_EQ(Receive(), Frame(-1, 0, 132, W(0)));
}

TEST_F(K37Loopback, NameSampleRateChannelNamesAndLinks)
{
    vStart(cConfig());
    // A name field without a zero keeps 49 characters.
    EXPECT_EQ(Ask(Frame(-1, 0, 113, W(50) + Bytes(50, 'N'))), Frame(-1, 0, 113, kAck));
    // The rate is checked twice below, in device information and in the default record built for
    // 48000, because both carry it.
    EXPECT_EQ(Ask(Frame(-1, 0, 121, W(48000))), Frame(-1, 0, 121, kAck));
    EXPECT_EQ(Ask(Frame(-1, 0, 104, W(0))),
              Frame(-1, 0, 104, Info(201, 48000, 0, 0, 0, 0, std::string(49, 'N'))));

    Bytes names;
    for (int c = 0; c < 12; ++c)
        names = names + Text("Ch" + std::to_string(c), 12);
    // Twelve names of 12 bytes make 144, and the routing byte brings the length word to 145.
    EXPECT_EQ(Ask(Frame(-1, 0, 122, W(145) + names + B({5}))), Frame(-1, 0, 122, kAck));
    const Bytes links = B({3, 3, 4, 8, 0xFF, 0xFF, 4, 8, 16, 32, 64, 128});
    EXPECT_EQ(Ask(Frame(-1, 0, 127, links)), Frame(-1, 0, 127, kAck));
    // Shows where the two frames end up in the memory record: names from byte 64, routing at 225,
    // links from 228.
    Bytes rec = DefaultRecord("Current Settings", false, 48000);
    std::copy(names.begin(), names.end(), rec.begin() + 64);
    rec[225] = 5;
    std::copy(links.begin(), links.end(), rec.begin() + 228);
    EXPECT_EQ(Ask(Frame(-1, 0, 119, W(0))), Frame(-1, 0, 119, Record(0, rec)));
}

// Writing the calibration record with 129 is answered by a zero word, not by the acknowledgement
// the other setters give.
TEST_F(K37Loopback, CalibrationRecordAndGainAndMuteTables)
{
    vStart(cConfig());
    EXPECT_EQ(Ask(Frame(-1, 0, 128, W(0))), Frame(-1, 0, 128, Z(56) + W(1001)));
    EXPECT_EQ(Ask(Frame(-1, 0, 129, Z(56) + W(424242))), Frame(-1, 0, 129, W(0)));
    EXPECT_EQ(Ask(Frame(-1, 0, 128, W(0))), Frame(-1, 0, 128, Z(56) + W(424242)));

    EXPECT_EQ(Ask(Frame(2, 0, 0, GainMsg(-250))), Frame(2, 0, 0, kAck));
    // The frame is a mute, yet the level of 100 in its message is taken as well, so the gain table
    // below expects 100 for channel 7.
    EXPECT_EQ(Ask(Frame(7, 0, 1, GainMsg(100, 1))), Frame(7, 0, 1, kAck));
    EXPECT_EQ(Ask(Frame(7, 1, 0, MatrixMsg(3, 1, -800, 0))), Frame(7, 1, 0, kAck)); // output 4 from input B
    // Both tables share a 16-byte head ending in the entry count: 12 channels plus 8 * 4
    // cross-points make 44.
    Bytes gains = W(201) + kMac + Z(2) + W(44);
    Bytes mutes = gains;
    // The gain table has a word per entry, the mute table a byte, in the same order: first the
    // channels, then the inputs of each output in turn.
    for (int c = 0; c < 12; ++c)
    {
        gains = gains + W(c == 2 ? -250 : c == 7 ? 100 : 0);
        mutes = mutes + B({c == 7 ? 1 : 0});
    }
    for (int o = 0; o < 8; ++o)
        for (int k = 0; k < 4; ++k)
        {
            gains = gains + W(o == 3 && k == 1 ? -800 : 0);
            mutes = mutes + B({o == 3 && k == 1 ? 0 : (k + o) % 2});
        }
    EXPECT_EQ(Ask(Frame(-1, 0, 136, W(0))), Frame(-1, 0, 136, gains));
    EXPECT_EQ(Ask(Frame(-1, 0, 139, W(0))), Frame(-1, 0, 139, mutes));
}

// Sets known meter values in the state and finds them in the streamed report of 57 words (228
// bytes). The source arrays are not indexed alike: levels and dynamic EQ go by channel, limiter
// reductions by output from 0, so limiter 7 belongs to channel 11.
TEST_F(K37Loopback, MetersStreamAtTheAskedRateAndFollowMutes)
{
    vStart(cConfig());
    EXPECT_EQ(Ask(Frame(2, 0, 1, GainMsg(0, 1))), Frame(2, 0, 1, kAck)); // also makes us the peer
    vModify(
        [](CEmulatedDevice&, CK37DeviceState& s)
        {
            s.m_aulLevel[0] = 0x00400000;
            s.m_aulLevel[9] = 0x00123456;
            s.m_aulCompressorReduction[3] = 0x00700000;
            s.m_aulLimiterReduction[7] = 0x00F00000;
            s.m_aulDynEQReduction[11][1] = 0x00E00000;
            s.m_ulStatusWord = 0xA5;
        });
    // The clock is read before the rate is set; read later, it could miss part of the first
    // interval and make the lower bound fail.
    const auto t0 = std::chrono::steady_clock::now();
    m_pcEmu->vSetStatusRate(0, 50);
    Bytes r;
    for (int n = 0; n < 10; ++n)
    {
        // Each report replaces the last, so the word checks below look at the tenth one.
        r = Receive();
        ASSERT_EQ(r.size(), 16u + 228u) << "report " << n;
    }
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_GE(ms, 195);  // the tenth report is due 200 ms after the rate was set
    EXPECT_LT(ms, 2000); // and does not take ten times as long
    EXPECT_EQ(Bytes(r.begin(), r.begin() + 16), W(-1) + W(0) + W(111) + W(228));
    // Skips the 16-byte header and counts in words. The cast to unsigned lets the no-signal value
    // compare as 0xFFFFFFFF instead of -1.
    auto word = [&r](int w) { return static_cast<uint32_t>(CTestUdpClient::lWordAt(r, 16 + 4 * w)); };
    EXPECT_EQ(word(0), 0x00400000u);
    // Each input has four words, so input C starts at word 8 and the compressor reduction of input
    // D is word 3 * 4 + 1 = 13.
    EXPECT_EQ(word(8), 0xFFFFFFFFu); // input C muted: no signal
    EXPECT_EQ(word(4), 0x00200000u);
    EXPECT_EQ(word(13), 0x00700000u);
    EXPECT_EQ(word(2), 0x01000000u);
    EXPECT_EQ(word(24 + 7), 0x00F00000u);
    EXPECT_EQ(word(32 + 5), 0x00123456u); // output 6 is channel 9
    // Two words per output from word 40: channel 11 is output index 7, and its second dynamic EQ
    // is word 55, the last before the status word.
    EXPECT_EQ(word(40 + 2 * 7 + 1), 0x00E00000u);
    EXPECT_EQ(word(16), 0u);
    EXPECT_EQ(word(56), 0xA5u);

    m_pcEmu->vSetStatusRate(0, 0);
    // Reports already under way may still arrive after the stop. At 50 a second they are 20 ms
    // apart, so a gap of 100 ms ends the loop only once the stream has stopped.
    while (!Receive(100).empty())
    {
    }
    EXPECT_TRUE(Receive(150).empty());
}

namespace
{
// One fault, the method whose reply it applies to, and the request that provokes that reply.
struct SFaultCase
{
    const char* pszName;
    CReplyFaults::EKind eKind;
    int32_t lMethod;
    Bytes request;
    Bytes expected; // the whole reply datagram
};

// Overwrites bytes in its own copy and keeps the length. The caller has to make sure that offset
// plus the size of with stays inside b, as nothing here checks it.
Bytes Spoil(Bytes b, size_t offset, const Bytes& with)
{
    std::copy(with.begin(), with.end(), b.begin() + static_cast<long>(offset));
    return b;
}
} // namespace

// Checks the exact damage each kind of fault does to a reply. Damage must stay on the wire: all
// cases share one unit, and each later expectation starts from the undamaged record, section or
// information.
TEST_F(K37Loopback, ReplyFaultsSpoilWhatTheyAreAskedTo)
{
    using K = CReplyFaults::EKind;
    const Bytes rec0 = Record(0, DefaultRecord("Current Settings", false, 96000));
    const Bytes info = Info(201, 96000);
    const Bytes sec = W(0) + W(3) + W(448) + DefaultSection(3);
    Bytes noTerminator = info;
    // Fills the whole 50-byte name field, bytes 8 to 57, so that no terminating zero is left in
    // it.
    std::fill(noTerminator.begin() + 8, noTerminator.begin() + 58, 'X');
    // What a kind does depends on the method. A wrong size, for example, doubles the record's
    // length word (256 to 512), adds 100 to a section's (448 to 548), and for device information
    // adds 16 bytes at the end.
    const SFaultCase cases[] = {
        {"short record", K::eShortPayload, 119, Frame(-1, 0, 119, W(0)), Frame(-1, 0, 119, W(0) + W(256))},
        {"ack for information", K::eAckInsteadOfData, 104, Frame(-1, 0, 104, W(0)), Frame(-1, 0, 104, kAck)},
        {"ack for a section", K::eAckInsteadOfData, 120, Frame(-1, 0, 120, W(0) + W(3)),
         Frame(-1, 0, 120, kAck)},
        {"record size word", K::eWrongSize, 119, Frame(-1, 0, 119, W(0)),
         Frame(-1, 0, 119, Spoil(rec0, 4, W(512)))},
        {"section length word", K::eWrongSize, 120, Frame(-1, 0, 120, W(0) + W(3)),
         Frame(-1, 0, 120, Spoil(sec, 8, W(548)))},
        {"used count", K::eWrongSize, 118, Frame(-1, 0, 118, W(0)), Frame(-1, 0, 118, W(200) + Z(30))},
        {"information too long", K::eWrongSize, 104, Frame(-1, 0, 104, W(0)),
         Frame(-1, 0, 104, info + Bytes(16, 0xEE))},
        {"record version", K::eWrongVersion, 119, Frame(-1, 0, 119, W(0)),
         Frame(-1, 0, 119, Spoil(rec0, 232, B({0xFF})))},
        {"firmware version", K::eWrongVersion, 104, Frame(-1, 0, 104, W(0)),
         Frame(-1, 0, 104, Spoil(info, 68, W(0xFFFFFFFF)))},
        {"record slot", K::eOutOfRange, 119, Frame(-1, 0, 119, W(0)),
         Frame(-1, 0, 119, Spoil(rec0, 0, W(200)))},
        {"section slot and number", K::eOutOfRange, 120, Frame(-1, 0, 120, W(0) + W(3)),
         Frame(-1, 0, 120, Spoil(sec, 0, W(200) + W(9)))},
        {"used flags past 100", K::eOutOfRange, 118, Frame(-1, 0, 118, W(0)),
         Frame(-1, 0, 118, W(101) + Bytes(101, 1))},
        {"name without terminator, odd rate", K::eOutOfRange, 104, Frame(-1, 0, 104, W(0)),
         Frame(-1, 0, 104, Spoil(noTerminator, 72, W(44100)))},
        {"read-back values", K::eOutOfRange, 104, Frame(1, -1, 104, W(0)),
         Frame(1, -1, 104,
               Spoil(Spoil(Spoil(DefaultInputReadBack(), 0, W(0x7FFFFFFF) + Z(8) + B({0xFF})), 14, W(77)), 30,
                     B({9})))},
        {"read-back on channel 13", K::eUnknownChannel, 104, Frame(1, -1, 104, W(0)),
         Frame(13, -1, 104, DefaultInputReadBack())},
        {"record on channel -3", K::eUnknownChannel, 119, Frame(-1, 0, 119, W(0)), Frame(-3, 0, 119, rec0)},
    };
    vStart(cConfig());
    for (const SFaultCase& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        vModify(
            [&c](CEmulatedDevice& d, CK37DeviceState&)
            {
                // Starts from a fresh object so that no setting or counter of the previous case
                // carries over.
                d.m_cReplyFaults = CReplyFaults{};
                d.m_cReplyFaults.m_eKind = c.eKind;
                d.m_cReplyFaults.m_lMethod = c.lMethod;
            });
        EXPECT_EQ(Ask(c.request), c.expected);
    }
}

// The fault text is kind, method and count. Here the next two data replies of any method are
// shortened, and the replies that are exempt must not use up the count.
TEST_F(K37Loopback, ACountedFaultEndsAndAcknowledgementsAndDiscoveryStayWhole)
{
    CReplyFaults f;
    std::string why;
    ASSERT_TRUE(CReplyFaults::bParse("short:any:2", f, why)) << why;
    CEmulatorConfig c = cConfig();
    // A handler given in the configuration is used in place of the registry's choice and brings
    // the faults to the unit.
    c.m_pcFamilyHandler = std::make_shared<CK37FamilyHandler>(f);
    vStart(c);
    // Discovery is never spoiled.
    const auto ep = m_pcEmu->cGetDiscoveryEndpoint(0);
    ASSERT_TRUE(m_pcClient->bSend(ep.m_strAddress, ep.m_usPort, Frame(-1, 0, 104, W(0)), why)) << why;
    EXPECT_EQ(Receive(), Frame(-1, 0, 104, Info(201, 96000)));
    // Nor are acknowledgements.
    EXPECT_EQ(Ask(Frame(-1, 0, 112, Z(4))), Frame(-1, 0, 112, kAck));
    // Shortened to 8 bytes: the count word and the first 4 of 30 flags. The information reply
    // after it is cut to the same length.
    EXPECT_EQ(Ask(Frame(-1, 0, 118, W(0))), Frame(-1, 0, 118, W(30) + Z(4)));
    EXPECT_EQ(Ask(Frame(-1, 0, 104, W(0))), Frame(-1, 0, 104, Head(Info(201, 96000), 8)));
    EXPECT_EQ(Ask(Frame(-1, 0, 118, W(0))), Frame(-1, 0, 118, W(30) + Z(30))); // the two are spent
    vInspect(
        [](const CEmulatedDevice& d, const CK37DeviceState&)
        {
            EXPECT_FALSE(d.m_cReplyFaults.bIsActive());
            // Only 2 were applied, so neither the discovery reply nor the acknowledgement was
            // counted.
            EXPECT_EQ(d.m_cReplyFaults.m_ulApplied, 2u);
        });
}

TEST_F(K37Loopback, AShortStatusReportCanBeAsked)
{
    CEmulatorConfig c = cConfig();
    vStart(c);
    // As in the meter test, a request comes first so that the unit has a peer to stream to.
    EXPECT_EQ(Ask(Frame(-1, 0, 1066, Z(4))), Frame(-1, 0, 1066, kAck));
    // The report has 228 bytes and its last word is the status word, so keeping 224 removes just
    // that. With a count of 1, the second report is whole again.
    vModify(
        [](CEmulatedDevice& d, CK37DeviceState&)
        {
            d.m_cReplyFaults.m_eKind = CReplyFaults::EKind::eShortPayload;
            d.m_cReplyFaults.m_lMethod = 111;
            d.m_cReplyFaults.m_ulKeepBytes = 224; // everything but the status word
            d.m_cReplyFaults.m_ulCount = 1;
        });
    m_pcEmu->vSetStatusRate(0, 100);
    EXPECT_EQ(Receive().size(), 16u + 224u);
    EXPECT_EQ(Receive().size(), 16u + 228u);
    m_pcEmu->vSetStatusRate(0, 0);
}

TEST(K37Emulator, TheRegistryAndTheCommandLineChooseTheK37Unit)
{
    // The cast gives null for a handler of another type, so the test tells the families apart
    // without comparing names.
    EXPECT_NE(dynamic_cast<CK37FamilyHandler*>(CFamilyHandlerRegistry::pcCreate(1).get()), nullptr);
    EXPECT_EQ(dynamic_cast<CK37FamilyHandler*>(CFamilyHandlerRegistry::pcCreate(6).get()), nullptr);

    CEmulatorOptions o;
    std::string err;
    ASSERT_TRUE(CEmulatorOptions::bParse({"--model", "210", "--reply-fault", "range:119:3"}, o, err)) << err;
    ASSERT_NE(o.m_cConfig.m_pcFamilyHandler, nullptr);
    CEmulatedDevice d;
    d.m_lModel = 210;
    // Does by hand what is needed before pcGetState can find a K37 state, and copies the parsed
    // faults into the device.
    o.m_cConfig.m_pcFamilyHandler->vInitDevice(d);
    const CK37DeviceState* s = CK37FamilyHandler::pcGetState(d);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(d.m_cReplyFaults.m_eKind, CReplyFaults::EKind::eOutOfRange);
    EXPECT_EQ(d.m_cReplyFaults.m_lMethod, 119);
    EXPECT_EQ(d.m_cReplyFaults.m_ulCount, 3u);

    // The first case pairs a fault with model 502. The others keep model 201 and break the fault
    // text: an unknown kind, a method that is no number, one field too many, and a negative count.
    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{"--model", "502", "--reply-fault", "ack"},
          std::vector<std::string>{"--model", "201", "--reply-fault", "sideways"},
          std::vector<std::string>{"--model", "201", "--reply-fault", "ack:x"},
          std::vector<std::string>{"--model", "201", "--reply-fault", "ack:1:2:3"},
          std::vector<std::string>{"--model", "201", "--reply-fault", "ack:1:-2"}})
    {
        // Element 3 is the fault text in each list, which names the failing case; a new case has
        // to keep that order.
        EXPECT_FALSE(CEmulatorOptions::bParse(bad, o, err)) << bad[3];
        EXPECT_FALSE(err.empty());
    }
}
