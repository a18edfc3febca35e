// The RZ8 panel's level overview: which meters, labels and source boxes each model gets and what
// they address; the device's indicator and meter updates, carried out on the main thread and
// redrawing only the boxes and meters they change.

#include "RZ8PanelTestSupport.h"

#include "core/ParamValue.h"
#include "foundation/PlatformServices.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/DEQGRMeterControl.h"
#include "ui/toolkit/GRMeterControl.h"
#include "ui/toolkit/MeterControl.h"
#include "ui/toolkit/TextControl.h"

#include <thread>

using namespace rz8panel;

namespace
{
::testing::AssertionResult bMeterRefIs(const CBaseControl* pc, int32_t lChannel, int32_t lObj, int32_t lMthd,
                                       int32_t lEx1, int32_t lEx2)
{
    // Some models leave array entries empty, so a null pointer becomes a readable failure here
    // instead of a crash on the next line.
    if (!pc)
        return ::testing::AssertionFailure() << "not built";
    // Five fields are compared. The device id that comes first in a ParamRef is left out, so the
    // same expected values serve panels of different devices.
    const ParamRef& a = pc->m_cParamRef;
    if (a.ulChIdx == lChannel && a.ulObj == lObj && a.ulMthd == lMthd && a.ulExData1 == lEx1 &&
        a.ulExData2 == lEx2)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "{" << a.ulChIdx << ", " << a.ulObj << ", " << a.ulMthd << ", "
                                         << a.ulExData1 << ", " << a.ulExData2 << "}";
}

// Taking the array by reference keeps its length, which the range loop needs. Entries without a
// control are null, so the non-null ones are the controls that were built.
template <class A> size_t nRZ8MetersBuilt(const A& a)
{
    size_t n = 0;
    for (auto* pc : a)
        n += pc != nullptr;
    return n;
}

class RZ8PanelMetersTest : public RZ8PanelTest
{
protected:
    CRZ8ControlPanel& panelOf(int32_t lModel)
    {
        // The cast is not checked at run time, so lModel must be a model whose control panel
        // really is a CRZ8ControlPanel.
        return *static_cast<CRZ8ControlPanel*>(pcAdd(lModel)->pcGetControlPanel());
    }
    // The rectangles of the 1013 messages posted since the last clear.
    std::vector<CXPRect> vecRedrawn()
    {
        // The rectangles are copied out, so the result stays valid after the recorded messages are
        // cleared. A message without a rectangle is skipped and does not count towards the size
        // that the tests check.
        std::vector<CXPRect> v;
        for (const CRecordedUIMessage& m : m_cPlatform.vecMessages(UIMSG_REDRAW_PANEL_RECT))
            if (m.pcRect())
                v.push_back(*m.pcRect());
        return v;
    }
};
} // namespace

TEST_F(RZ8PanelMetersTest, EachModelGetsTheMetersOfItsInputsAndOutputs)
{
    struct SRow
    {
        int32_t lModel;
        // Expected counts, in order: analogue, AES and network inputs, failover channels with
        // source meters, output channels, then analogue, AES and network outputs.
        size_t nAI, nEI, nDI, nF, nO, nAO, nEO, nDO;
    };
    const SRow aRows[] = {
        {RZ8_MODEL_GF73, 8, 8, 16, 8, 8, 8, 8, 16}, {RZ8_MODEL_GF35, 4, 4, 8, 0, 8, 8, 8, 8},
        {RZ8_MODEL_UGF35, 4, 0, 0, 0, 8, 8, 0, 0},  {RZ8_MODEL_OEM_A, 4, 4, 8, 8, 4, 4, 0, 8},
        {RZ8_MODEL_OEM_B, 4, 4, 8, 8, 4, 4, 0, 8},
    };
    for (const SRow& r : aRows)
    {
        CRZ8ControlPanel& p = panelOf(r.lModel);
        EXPECT_EQ(nRZ8MetersBuilt(p.m_pcAnalogueInputMeter), r.nAI) << r.lModel;
        EXPECT_EQ(nRZ8MetersBuilt(p.m_pcAnalogueInputLabel), r.nAI) << r.lModel;
        EXPECT_EQ(nRZ8MetersBuilt(p.m_pcAESInputMeter), r.nEI) << r.lModel;
        EXPECT_EQ(nRZ8MetersBuilt(p.m_pcNetworkInputMeter), r.nDI) << r.lModel;
        // Three candidate sources per failover channel, each with its own meter: 24 for nF = 8,
        // and none for the model with nF = 0.
        EXPECT_EQ(nRZ8MetersBuilt(p.m_pcFailoverSourceMeter), 3 * r.nF) << r.lModel;
        EXPECT_EQ(nRZ8MetersBuilt(p.m_pcSystemOutputMeter), r.nO) << r.lModel;
        EXPECT_EQ(nRZ8MetersBuilt(p.m_pcSystemLimiterGRMeter), 2 * r.nO) << r.lModel;
        // Four boxes for each of the eight input channels come first, then four per output
        // channel: 64 with eight outputs, 48 with four.
        EXPECT_EQ(nRZ8MetersBuilt(p.m_pcSystemChannelIndicator), 32 + 4 * r.nO) << r.lModel;
        EXPECT_EQ(nRZ8MetersBuilt(p.m_pcAnalogueOutputSource), r.nAO) << r.lModel;
        EXPECT_EQ(nRZ8MetersBuilt(p.m_pcAESOutputMeter), r.nEO) << r.lModel;
        EXPECT_EQ(nRZ8MetersBuilt(p.m_pcNetworkOutputMeter), r.nDO) << r.lModel;
        // Always eight: input channels, failover channel meters and their boxes.
        EXPECT_EQ(nRZ8MetersBuilt(p.m_pcSystemInputMeter), 8u);
        EXPECT_EQ(nRZ8MetersBuilt(p.m_pcInputProcMeter), 8u);
        EXPECT_EQ(nRZ8MetersBuilt(p.m_pcInputSourceIndicator), 24u);
        EXPECT_EQ(nRZ8MetersBuilt(p.m_pcSystemDEQGRMeter), 24u);
    }
}

TEST_F(RZ8PanelMetersTest, MetersAndBoxesAddressTheirPoints)
{
    // Panels of their own, as built, before the device points them at its settings.
    std::unique_ptr<CRZ8ControlPanel> pcOwn(new CRZ8ControlPanel(m_pcDevice, m_pcCore.get()));
    CRZ8ControlPanel& p = *pcOwn;
    struct SRow
    {
        const char* pchName;
        const CBaseControl* pc;
        // The expected channel, object, method and the two extra data values, in the order
        // bMeterRefIs takes them.
        int32_t c, o, m, e1, e2;
    };
    // Flat indices used below: failover box 11 = 3 x 3 + 2, input box 23 = 4 x 5 + 3, dynamic EQ
    // meter 17 = 3 x 5 + 2, output box 41 = 32 + 4 x 2 + 1, limiter meter 10 = 8 + 2. Output
    // channels follow the eight inputs, so output 2 is channel 10. Input and output meters with
    // method 0 and extra data 1 count channels in groups: analogue from 0, AES from 8, network
    // from 16, failover from 32, outputs from 48.
    const SRow aRows[] = {
        {"analogue input label 2", p.m_pcAnalogueInputLabel[2], -1, 2, 22, 1, 0},
        {"analogue input meter 2", p.m_pcAnalogueInputMeter[2], 2, 7, 0, 1, 0},
        {"AES input label 1", p.m_pcAESInputLabel[1], -1, 9, 22, 1, 0},
        {"AES input meter 1", p.m_pcAESInputMeter[1], 9, 7, 0, 1, 0},
        {"network input meter 15", p.m_pcNetworkInputMeter[15], 31, 7, 0, 1, 0},
        {"failover channel meter 3", p.m_pcInputProcMeter[3], 35, 7, 0, 1, 0},
        {"failover source box 3/2", p.m_pcInputSourceIndicator[11], -1, 3, 67, 2, 6},
        {"input meter 5", p.m_pcSystemInputMeter[5], 5, 7, 0, 0, 0},
        {"input source box 5/3", p.m_pcSystemChannelIndicator[23], 5, 17, 0, 3, 6},
        {"input mute 5", p.m_pcSystemInputMuteButton[5], 5, 0, 1, 0, 0},
        {"compressor reduction 5", p.m_pcSystemCompGRMeter[5], 5, 10, 0, 1, 0},
        {"dynamic EQ reduction 5/2", p.m_pcSystemDEQGRMeter[17], 5, 9, 0, 2, 0},
        {"output meter 2", p.m_pcSystemOutputMeter[2], 10, 7, 0, 0, 0},
        {"output source box 2/1", p.m_pcSystemChannelIndicator[41], 10, 17, 0, 1, 6},
        {"limiter band 1 of output 2", p.m_pcSystemLimiterGRMeter[10], 10, 8, 0, 1, 0},
        {"output mute 2", p.m_pcSystemOutputMuteButton[2], 10, 0, 1, 0, 0},
        {"analogue output label 0", p.m_pcAnalogueOutputLabel[0], -1, 16, 22, 1, 0},
        {"AES output label 7", p.m_pcAESOutputLabel[7], -1, 31, 22, 1, 0},
        {"AES output meter 7", p.m_pcAESOutputMeter[7], 55, 7, 0, 1, 0},
        {"AES output box 7", p.m_pcAESOutputSource[7], -1, 0, 59, 7, 6},
        {"network output meter 7", p.m_pcNetworkOutputMeter[7], 55, 7, 0, 1, 0},
        {"network output meter 8", p.m_pcNetworkOutputMeter[8], 8, 7, 2, 0, 0},
        {"network output box 12", p.m_pcNetworkOutputSource[12], -1, 0, 61, 12, 6},
    };
    for (const SRow& r : aRows)
        EXPECT_TRUE(bMeterRefIs(r.pc, r.c, r.o, r.m, r.e1, r.e2)) << r.pchName;
    // The constructor lays the panel out at its smallest size: both mute buttons are 15 square.
    const CXPRect& rcOutMute = p.m_pcSystemOutputMuteButton[0]->m_cRect;
    EXPECT_EQ(rcOutMute.right - rcOutMute.left, 15);
    EXPECT_EQ(p.m_pcSystemOutputMuteButton[0]->m_cColour.ulGetARGB(), 0xFF800000u);
    const CXPRect& rcInMute = p.m_pcSystemInputMuteButton[0]->m_cRect;
    EXPECT_EQ(rcInMute.right - rcInMute.left, 15);
    EXPECT_EQ(rcInMute.bottom - rcInMute.top, 15);
    EXPECT_EQ(p.m_pcSystemInputMuteButton[0]->m_cColour.ulGetARGB(), 0xFFFFFFFFu);
    // Boxes 0 and 2 are the first and third source of failover channel 0. Their colours are the
    // ones vSetIndicatorColour gives for palette entries 3 and 1.
    EXPECT_EQ(p.m_pcInputSourceIndicator[0]->m_cBorderColour.ulGetARGB(), 0xFF9E2EF3u);
    EXPECT_EQ(p.m_pcInputSourceIndicator[2]->m_cBorderColour.ulGetARGB(), 0xFFF4F95Du);
    // The limiter's reduction shows on the mixer too; the physical output meters on the routing view.
    const auto bIn = [&p](int32_t nView, const CBaseControl* pc)
    {
        const auto* v = p.pvecGetViewControls(nView);
        return std::find(v->begin(), v->end(), pc) != v->end();
    };
    EXPECT_TRUE(bIn(143, p.m_pcSystemLimiterGRMeter[3]));
    EXPECT_TRUE(bIn(0, p.m_pcAnalogueOutputMeter[3]));
    EXPECT_FALSE(bIn(0, p.m_pcSystemOutputMeter[3]));
    EXPECT_TRUE(bIn(65, p.m_pcFailoverSourceMeter[4]));

    // On type 601 the first half of the network outputs follow output channels with blue boxes, the
    // second half show nothing with black boxes; its output labels start after 4 + 4 inputs.
    std::unique_ptr<CRZ8ControlPanel> pcMixer(new CRZ8ControlPanel(pcAdd(RZ8_MODEL_GF35), m_pcCore.get()));
    CRZ8ControlPanel& m = *pcMixer;
    // This model has eight network outputs, so the halves meet between 3 and 4: output 3 reads
    // channel 48 + 3 = 51 with method 0, while output 4 switches to method 2.
    EXPECT_TRUE(bMeterRefIs(m.m_pcNetworkOutputMeter[3], 51, 7, 0, 1, 0));
    EXPECT_TRUE(bMeterRefIs(m.m_pcNetworkOutputMeter[4], 4, 7, 2, 0, 0));
    EXPECT_EQ(m.m_pcNetworkOutputSource[3]->m_cBorderColour.ulGetARGB(), 0xFF0099BFu);
    EXPECT_EQ(m.m_pcNetworkOutputSource[4]->m_cBorderColour.ulGetARGB(), 0xFF000000u);
    EXPECT_TRUE(bMeterRefIs(m.m_pcAnalogueOutputLabel[0], -1, 8, 22, 1, 0));
}

TEST_F(RZ8PanelMetersTest, FailoverSourceMetersFollowTheSelectedSources)
{
    CRZ8ControlPanel& p = panel();
    struct SRow
    {
        int32_t lKind, lSource, lChannel, lMthd;
    };
    // The channel is the start of the kind's group plus the source: 0 + 3, 8 + 3 = 11, 16 + 3 =
    // 19. Kind 0 comes last, after a real source, so the row also shows that an earlier channel is
    // given up for channel 0 and method 2.
    const SRow aRows[] = {{1, 3, 3, 0}, {2, 3, 11, 0}, {3, 3, 19, 0}, {0, 0, 0, 2}};
    for (const SRow& r : aRows)
    {
        // Method 66 carries the kind of a source and 67 its number. Both are written before the
        // meters are updated, since the channel depends on the pair.
        for (int32_t lMethod : {66, 67})
        {
            // Object 2 is the failover channel and extra data 1 the source within it, which makes
            // the meter checked below number 3 x 2 + 1 = 7.
            CParamValue v(ParamRef{id(), -1, 2, lMethod, 1, 0});
            v.ulValueType = PVT_INTEGER;
            v.ulValue = uint32_t(lMethod == 66 ? r.lKind : r.lSource);
            m_pcCore->ulExecuteCommand(v, nullptr, nullptr, CExecuteFlags{});
        }
        p.vUpdateInputSourceMeters();
        EXPECT_TRUE(
            bMeterRefIs(p.m_pcFailoverSourceMeter[7], r.lChannel, 7, r.lMthd, r.lMthd == 0 ? 1 : 0, 0))
            << r.lKind;
    }
}

TEST_F(RZ8PanelMetersTest, IndicatorColoursTakeThePaletteAndRedrawOnlyTheirBox)
{
    CRZ8ControlPanel& p = panel();
    vResize(840, 681);
    vCommand(4); // the System page shows every box
    struct SRow
    {
        int32_t nType;
        // a and i together pick the box. Types 1 to 3 use a alone as the output; type 4 gives 3 x
        // 7 + 2 = 23, type 5 gives 4 x 1 + 3 = 7 and type 6 gives 32 + 4 x 7 + 0 = 60. ulEntry is
        // the palette index.
        uint32_t a, i, ulEntry;
        const CTextControl* pc;
        uint32_t ulColour;
    };
    const SRow aRows[] = {
        {1, 2, 0, 3, p.m_pcAnalogueOutputSource[2], 0xFF9E2EF3},
        {2, 7, 0, 6, p.m_pcAESOutputSource[7], 0xFF0099BF},
        {3, 15, 0, 1, p.m_pcNetworkOutputSource[15], 0xFFF4F95D},
        {4, 7, 2, 2, p.m_pcInputSourceIndicator[23], 0xFF14B65A},
        {5, 1, 3, 8, p.m_pcSystemChannelIndicator[7], 0xFF0000FF},
        {6, 7, 0, 5, p.m_pcSystemChannelIndicator[60], 0xFFFFA500},
        {6, 7, 0, 0, p.m_pcSystemChannelIndicator[60], 0xFF000000}, // entry 0: black
        {5, 1, 3, 9, p.m_pcSystemChannelIndicator[7], 0xFF000000},  // entry 9: black
    };
    for (const SRow& r : aRows)
    {
        m_cPlatform.vClearMessages();
        // An unchanged colour causes no redraw, so each row needs a different colour in place
        // first; otherwise a box that already had the expected colour would post nothing.
        p.vSetIndicatorColour(r.nType, r.a, r.i, 7); // cyan first, an entry no source uses
        // Drops the redraw caused by the preparatory colour, so that the one rectangle counted
        // below belongs to the row's own call.
        m_cPlatform.vClearMessages();
        p.vSetIndicatorColour(r.nType, r.a, r.i, r.ulEntry);
        EXPECT_EQ(r.pc->m_cBorderColour.ulGetARGB(), r.ulColour) << r.nType << " " << r.a;
        const std::vector<CXPRect> v = vecRedrawn();
        // Must stop the test when it fails, because v[0] is read next.
        ASSERT_EQ(v.size(), 1u) << r.nType << " " << r.a;
        EXPECT_TRUE(
            bRectIs(v[0], r.pc->m_cRect.left, r.pc->m_cRect.top, r.pc->m_cRect.right, r.pc->m_cRect.bottom));
    }
    // The same colour again, an index past the boxes and an unknown type redraw nothing.
    p.vSetIndicatorColour(6, 7, 0, 0);
    m_cPlatform.vClearMessages();
    p.vSetIndicatorColour(6, 7, 0, 0);
    // Each index has its own limit. Input channel 8 would give flat index 4 x 8 = 32, which exists
    // but is the first output's box; likewise source 3 of failover channel 2 on the next line
    // would land on channel 3's box 9.
    p.vSetIndicatorColour(5, 8, 0, 3);
    p.vSetIndicatorColour(4, 2, 3, 3);
    p.vSetIndicatorColour(7, 0, 0, 3);
    EXPECT_TRUE(vecRedrawn().empty());
    // A box another view shows is coloured but not redrawn.
    vCommand(2);
    m_cPlatform.vClearMessages();
    p.vSetIndicatorColour(1, 2, 0, 1);
    EXPECT_EQ(p.m_pcAnalogueOutputSource[2]->m_cBorderColour.ulGetARGB(), 0xFFF4F95Du);
    EXPECT_TRUE(vecRedrawn().empty());
}

TEST_F(RZ8PanelMetersTest, UpdatesFromTheCommsThreadAreCarriedOutOnTheMainThread)
{
    CRZ8ControlPanel& p = panel();
    vCommand(4);
    // Called on the main thread, this takes effect at once. It gives box 3 x 1 + 0 = 3 a colour
    // other than the one queued below, so the later change is a real one and must redraw.
    p.vSetIndicatorColour(IRZ8Panel::INDICATOR_FAILOVER, 1, 0, 7);
    std::thread t(
        [&p]()
        {
            p.vSetSourceIndicatorColour(IRZ8Panel::INDICATOR_FAILOVER, 1, 0, 3);
            p.vSetRoutingSource(IRZ8Panel::INDICATOR_AES_OUTPUT, 1, 4, 2);
        });
    // After the join both calls have returned, while this thread has not yet run its event loop,
    // so the checks below see the queued state without a race.
    t.join();
    // Queued, not yet applied.
    EXPECT_NE(p.m_pcInputSourceIndicator[3]->m_cBorderColour.ulGetARGB(), 0xFF9E2EF3u);
    EXPECT_FALSE(bMeterRefIs(p.m_pcAESOutputMeter[1], 34, 7, 0, 1, 0));
    m_cPlatform.vClearMessages();
    // Runs the queued updates on the calling thread, which is the main thread of the test.
    QCoreApplication::processEvents();
    EXPECT_EQ(p.m_pcInputSourceIndicator[3]->m_cBorderColour.ulGetARGB(), 0xFF9E2EF3u);
    EXPECT_TRUE(bMeterRefIs(p.m_pcAESOutputMeter[1], 34, 7, 0, 1, 0));
    for (const CRecordedUIMessage& m : m_cPlatform.vecMessages(UIMSG_REDRAW_PANEL_RECT))
        EXPECT_EQ(m.cThread, std::this_thread::get_id());
    const std::vector<CXPRect> v = vecRedrawn();
    // The rectangles come in the order of the two calls, so v[0] is the source box and the meter
    // follows.
    ASSERT_EQ(v.size(), 2u); // the box and the meter
    EXPECT_TRUE(
        bRectIs(v[0], p.m_pcInputSourceIndicator[3]->m_cRect.left, p.m_pcInputSourceIndicator[3]->m_cRect.top,
                p.m_pcInputSourceIndicator[3]->m_cRect.right, p.m_pcInputSourceIndicator[3]->m_cRect.bottom));
}

TEST_F(RZ8PanelMetersTest, OutputMetersShowTheirRoutedSource)
{
    CRZ8ControlPanel& p = panel();
    struct SRow
    {
        int32_t nType;
        uint32_t o, ulKind, ulSource;
        const CMeterControl* pc;
        int32_t lChannel, lMthd;
    };
    // Channel = start of the kind's group + source, with groups of eight from 0, 8, 16, 32, 40 and
    // 48 for kinds 1, 2, 3, 4, 5 and 6, except that kind 3 has sixteen: source 15 gives 16 + 15 =
    // 31. Kind 0 ignores the source, so 4 still yields channel 0, with method 2.
    const SRow aRows[] = {
        {1, 0, 1, 5, p.m_pcAnalogueOutputMeter[0], 5, 0},
        {1, 0, 4, 2, p.m_pcAnalogueOutputMeter[0], 34, 0},
        {2, 3, 5, 7, p.m_pcAESOutputMeter[3], 47, 0},
        {3, 15, 6, 1, p.m_pcNetworkOutputMeter[15], 49, 0},
        {3, 15, 3, 15, p.m_pcNetworkOutputMeter[15], 31, 0},
        {3, 15, 0, 4, p.m_pcNetworkOutputMeter[15], 0, 2},
        {2, 3, 9, 2, p.m_pcAESOutputMeter[3], 2, 0}, // unknown kinds count from 0
    };
    for (const SRow& r : aRows)
    {
        p.vSetSourceIndicatorRef(r.nType, r.o, r.ulKind, r.ulSource);
        EXPECT_TRUE(bMeterRefIs(r.pc, r.lChannel, 7, r.lMthd, r.lMthd == 0 ? 1 : 0, 0))
            << r.nType << " " << r.ulKind;
    }
    // Types outside 1-3 and outputs past the meters change nothing.
    p.vSetSourceIndicatorRef(4, 0, 1, 1);
    p.vSetSourceIndicatorRef(1, 8, 1, 1);
    // Channel 34 is what the second row left on this meter; either ignored call would have shown
    // here as channel 1 had it reached output 0.
    EXPECT_TRUE(bMeterRefIs(p.m_pcAnalogueOutputMeter[0], 34, 7, 0, 1, 0));
}

TEST_F(RZ8PanelMetersTest, FailoverBoxesMarkTheActiveSourceAndHideUnavailableInputs)
{
    CRZ8ControlPanel& p = panel();
    // Failover channel 4: analogue 1, AES 2 and network 5 as its three sources.
    const int32_t aKinds[3][2] = {{1, 1}, {2, 2}, {3, 5}};
    for (int32_t s = 0; s < 3; ++s)
        for (int32_t lMethod : {66, 67})
        {
            // Object 4 is the failover channel and s the source within it, so the boxes checked
            // below start at 3 x 4 = 12.
            CParamValue v(ParamRef{id(), -1, 4, lMethod, s, 0});
            v.ulValueType = PVT_INTEGER;
            v.ulValue = uint32_t(aKinds[s][lMethod == 66 ? 0 : 1]);
            m_pcCore->ulExecuteCommand(v, nullptr, nullptr, CExecuteFlags{});
        }
    struct SRow
    {
        const char* pchCase;
        // ucActive is the index of the active source, with 255 for none. For the two input states,
        // 1 counts as available, while 0 and 3 both hide the source.
        uint8_t ucActive, ucAES2, ucNet5;
        uint32_t aulFill[3], aulText[3];
    };
    const uint32_t W = 0xFFFFFFFF, A = p.ulGetAccentColour();
    // The active source gets a white fill with accent text, an available inactive one white text
    // on no fill, and an unavailable one neither. Being active wins: in the last row the network
    // input has state 0, yet its box is filled because it is source 2.
    const SRow aRows[] = {
        {"none active, all available", 255, 1, 1, {0, 0, 0}, {W, W, W}},
        {"AES active", 1, 1, 1, {0, W, 0}, {W, A, W}},
        {"AES and network unavailable", 0, 0, 3, {W, 0, 0}, {A, 0, 0}},
        {"an unavailable source that is active", 2, 1, 0, {0, 0, W}, {W, W, A}},
    };
    for (const SRow& r : aRows)
    {
        // The device's state is written directly, which leaves the boxes as they were until
        // vUpdateFailoverIndicators reads it.
        m_pcDevice->m_ucActiveFailoverSource[4] = r.ucActive;
        m_pcDevice->m_ucAESInputStatus[2] = r.ucAES2;
        m_pcDevice->m_ucNetworkInputStatus[5] = r.ucNet5;
        p.vUpdateFailoverIndicators(4);
        for (uint32_t s = 0; s < 3; ++s)
        {
            EXPECT_EQ(p.m_pcInputSourceIndicator[12 + s]->m_cBackgroundColour.ulGetARGB(), r.aulFill[s])
                << r.pchCase << " " << s;
            EXPECT_EQ(p.m_pcInputSourceIndicator[12 + s]->m_cTextColour.ulGetARGB(), r.aulText[s])
                << r.pchCase << " " << s;
        }
    }
    // A failover channel before the first one asked for is left alone.
    m_pcDevice->m_ucActiveFailoverSource[3] = 0;
    p.vUpdateFailoverIndicators(4);
    EXPECT_EQ(p.m_pcInputSourceIndicator[9]->m_cBackgroundColour.ulGetARGB(), 0u);
}

TEST_F(RZ8PanelMetersTest, FailoverSourceMetersStandBesideTheMonitorsSourceBoxes)
{
    // At the design size: column width 74 and third 38, so channel k's meters span x 166 + 74 k to
    // 176 + 74 k at y 151-179, 189-217 and 227-255; twice as wide they are 20 pixels wide.
    CRZ8ControlPanel& p = panel();
    vResize(840, 681);
    const int32_t anTop[3] = {151, 189, 227};
    // The first and last channels fix both the origin and the spacing: for k = 7 the meters run
    // from 166 + 518 = 684 to 694.
    for (uint32_t k : {0u, 7u})
        for (uint32_t j = 0; j < 3; ++j)
            EXPECT_TRUE(bRectIs(p.m_pcFailoverSourceMeter[3 * k + j]->m_cRect, 166 + 74 * int32_t(k),
                                anTop[j], 176 + 74 * int32_t(k), anTop[j] + 28))
                << k << " " << j;
    // Only the width changes, so the meter's 10 pixels double to 20 by the horizontal scale alone.
    vResize(1680, 681);
    const CXPRect& r = p.m_pcFailoverSourceMeter[0]->m_cRect;
    EXPECT_EQ(r.right - r.left, 20);
}
