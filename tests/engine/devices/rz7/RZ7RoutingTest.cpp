// The routing wizard's choices applied to an RZ7: the local matrix of each mode (the last outputs of
// mode 6 by parity; above 7 every cross-point muted), outputs muted, the crossover of the first
// outputs, link groups copied on a four-input model, what goes to the unit, and the names of a mode.

#include "engine/devices/common/ScriptedDeviceUIServices.h"

#include "core/Core.h"
#include "core/DeviceTypeTable.h"
#include "devices/common/RoutingWizardDevice.h"
#include "devices/rz7/RZ7Device.h"
#include "support/DeviceTestBytes.h"
#include "support/HeadlessPlatformServices.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

using namespace devtest;

namespace
{

// The wizard's window as the interface runs it: it reads the device, and on OK hands back a mode
// and links of its own.
class CWizardServices : public CScriptedDeviceUIServices
{
public:
    CWizardServices() : CScriptedDeviceUIServices(DEVICE_FAMILY_RZ7) {}
    // Stands in for the window: it notes the dialog flag while the window would be open, reads the
    // device's state, then either gives up or applies its own answer. It returns -1 for a device
    // without a wizard, 0 for cancel and 1 for OK.
    int32_t nRunRoutingWizard(CDevice& d) override
    {
        IRoutingWizardDevice* p = pcGetRoutingWizardDevice(d);
        if (!p)
            return -1;
        m_vecDialogFlag.push_back(static_cast<CRZ7Device&>(d).m_bDialogOpen);
        p->vGetRoutingWizardState(m_ulOpenedMode, m_aucOpenedLinks.data());
        if (!m_bAnswerOK)
            return 0;
        // Bytes 0-7 belong to the inputs and 8-15 to the outputs, and a bit counts within its own
        // group. 0x03 in bytes 0 and 1 links inputs 1 and 2; 0x11 in bytes 8 and 12 links outputs
        // 1 and 5. Each member of a group carries the same mask.
        std::array<uint8_t, 16> aucLinks{0x03, 0x03, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80,
                                         0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88};
        p->vApplyRoutingWizard(3, aucLinks.data(), XoverInfo{}, false, false);
        return 1;
    }
    bool m_bAnswerOK = true;
    std::vector<bool> m_vecDialogFlag;
    // No case here uses mode 99, so a state that was never read can't pass for a real one.
    uint32_t m_ulOpenedMode = 99;
    std::array<uint8_t, 16> m_aucOpenedLinks{};
};

class RZ7Routing : public ::testing::Test
{
protected:
    // Each call replaces the core, and with it the device from the call before. A reference kept
    // from an earlier call must not be used again.
    CRZ7Device& dev(int32_t lModel = 501)
    {
        m_pcCore = std::make_unique<CCore>();
        auto* p = new CRZ7Device(m_pcCore.get(), lModel, 4, CXPString("Zone Matrix"));
        m_pcCore->vAddDevice(p, 0, false);
        return *p;
    }
    void TearDown() override { m_pcCore.reset(); }

    // Each channel linked with itself alone.
    static std::array<uint8_t, 16> aucOwnLinks()
    {
        std::array<uint8_t, 16> a{};
        // The shift starts over at the outputs: channel 9 gives 1 << 1 = 0x02, the bit of output
        // 2, just as channel 1 gives the bit of input 2.
        for (uint32_t c = 0; c < 16; ++c)
            a[c] = uint8_t(1u << (c % 8));
        return a;
    }

    // Declared ahead of the core so that it is built first and destroyed last.
    CHeadlessPlatformServices m_cPlatform;
    std::unique_ptr<CCore> m_pcCore;
};

} // namespace

TEST_F(RZ7Routing, ModesSetTheLocalMatrixAndMuteEveryOutput)
{
    // The digits are read one at a time: "357" means inputs 3, 5 and 7 feed that output. Mode 1
    // has only null entries, which the check below treats like the empty strings of mode 9: gain 0
    // and every cross-point muted.
    struct
    {
        uint32_t ulMode;
        std::array<const char*, 8> apszFeeds; // per output, the inputs (1-8) that feed it; null: left alone
    } const aCases[] = {
        {1, {}},
        {2, {"1", "1", "1", "1", "1", "1", "1", "1"}},
        {3, {"1", "1", "1", "1", "2", "2", "2", "2"}},
        {4, {"1", "1", "2", "2", "3", "3", "4", "4"}},
        {5, {"1", "1", "1", "2", "2", "2", "357", "468"}},
        {6, {"1", "1", "1", "2", "2", "2", "357", "468"}},
        {7, {"1", "1", "2", "2", "357", "468", "357", "468"}},
        {9, {"", "", "", "", "", "", "", ""}},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.ulMode);
        CRZ7Device& d = dev();
        CRZ7ProcObjSet& S = d.m_cCurrentProcObjs;
        // Starting from gain -900 and muted makes both effects visible: the gain must return to 0
        // everywhere, and the fed cross-points must lose their mute bit.
        for (CGainObj& g : S.m_cMatrixGain)
        {
            g.m_lGain = -900;
            g.m_ucFlags = 1;
        }
        const std::array<uint8_t, 16> aucLinks = aucOwnLinks();
        d.vApplyRoutingWizard(c.ulMode, aucLinks.data(), XoverInfo{}, false, false);
        for (uint32_t o = 0; o < 8; ++o)
        {
            EXPECT_TRUE(S.m_cChannelGain[8 + o].m_ucFlags & 1) << "output " << o;
            for (uint32_t i = 0; i < 8; ++i)
            {
                // The matrix is stored by input, then output. In mode 4, output 3 (o = 2) is fed
                // by "2", so i = 1 and entry 1 * 8 + 2 = 10 is the one left open in that column.
                const CGainObj& g = S.m_cMatrixGain[i * 8 + o];
                EXPECT_EQ(g.m_lGain, 0) << o << " " << i;
                // The null test has to come first, since a std::string must not be built from a
                // null pointer.
                const bool bFed =
                    c.apszFeeds[o] && std::string(c.apszFeeds[o]).find(char('1' + i)) != std::string::npos;
                EXPECT_EQ(g.m_ucFlags & 1, bFed ? 0 : 1) << o << " " << i;
            }
        }
        // The mode is stored as given, even 9, for which no output is fed.
        EXPECT_EQ(d.m_cCurrentMemInfo.ucRoutingMode, c.ulMode);
    }
}

TEST_F(RZ7Routing, CrossoverOfTheFirstOutputsAndWhatTheUnitGets)
{
    CRZ7Device& d = dev();
    // One value is set in each table, at a different index, so that a mix-up of entries shows.
    // Gain 1 belongs to channel 9 and delay 2 to channel 10; type 3 goes to the low-pass of output
    // 3, where 104 arrives as 204. The frequencies checked below are those XoverInfo starts with.
    XoverInfo x;
    x.lGains[1] = -300;
    x.ulDelays[2] = 1500;
    x.ulXoverTypes[3] = 104;
    std::array<uint8_t, 16> aucLinks = aucOwnLinks();
    // Both ends of the link carry the mask. The crossover is written to outputs 1-3 only, so
    // output 5 can get output 1's filter only through this group.
    aucLinks[8 + 0] = 0x11; // output 1 with output 5
    aucLinks[8 + 4] = 0x11;
    d.vApplyRoutingWizard(6, aucLinks.data(), x, true, false);
    CRZ7ProcObjSet& S = d.m_cCurrentProcObjs;
    // Three ways on outputs 1-3: high-pass from entry k, low-pass from entry k + 1.
    EXPECT_EQ(S.m_cOutputHighPass[1].m_ulFrequency, 5000u);
    EXPECT_EQ(S.m_cOutputLowPass[1].m_ulFrequency, 20000u);
    EXPECT_EQ(S.m_cOutputLowPass[2].m_ulType, 204u);
    EXPECT_EQ(S.m_cChannelGain[9].m_lGain, -300);
    EXPECT_EQ(S.m_cDelay[10].m_ulDelay, 1500u);
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_SHOW_OK_MESSAGE_BOX), 0u) << "values the outputs took are not named";
    // Output 5 follows output 1 through the link; output 4 is no way of the mode.
    EXPECT_EQ(S.m_cOutputLowPass[4].m_ulFrequency, S.m_cOutputLowPass[0].m_ulFrequency);
    EXPECT_NE(S.m_cOutputLowPass[3].m_ulFrequency, 20000u);
    EXPECT_EQ(std::vector<uint8_t>(d.m_cCurrentMemInfo.aucLinkMask, d.m_cCurrentMemInfo.aucLinkMask + 16),
              std::vector<uint8_t>(aucLinks.begin(), aucLinks.end()));
    // The order matters as well as the content: one 122, one 127, then seven 126 messages. The
    // word at byte 4 of each is its block number, so q[2] carries block 0 and q[8] block 6.
    const std::vector<CQueued> q = vecTakeQueued(d);
    std::vector<int32_t> expected = {122, 127};
    expected.insert(expected.end(), 7, 126);
    EXPECT_EQ(vecMethodsOf(q), expected);
    for (size_t k = 2; k < q.size(); ++k)
        EXPECT_EQ(ulAt(q[k].payload.data(), 4), k - 2);
}

TEST_F(RZ7Routing, FourInputModelsNeverAddressInputsFiveToEight)
{
    CRZ7Device& d = dev(521);
    CRZ7ProcObjSet& S = d.m_cCurrentProcObjs;
    // The -900 is a marker: wherever it survives, the wizard has not written.
    for (CGainObj& g : S.m_cMatrixGain)
        g.m_lGain = -900;
    std::array<uint8_t, 16> aucLinks = aucOwnLinks();
    // Besides the matrix, the link has to work on this model too: the 8000 set on input 1 before
    // the call must reach input 2.
    aucLinks[0] = 0x03; // inputs A and B linked
    aucLinks[1] = 0x03;
    S.m_cInputHighPass[0].m_ulFrequency = 8000;
    d.vApplyRoutingWizard(4, aucLinks.data(), XoverInfo{}, false, false);
    // Inputs 5-8 are entries 32 to 63 of the matrix, which must keep the marker. Entry 3 * 8 + 7 =
    // 31, the last one a four-input model has, must be reset.
    for (uint32_t o = 0; o < 8; ++o)
        for (uint32_t i = 4; i < 8; ++i)
            EXPECT_EQ(S.m_cMatrixGain[i * 8 + o].m_lGain, -900) << o << " " << i;
    EXPECT_EQ(S.m_cMatrixGain[3 * 8 + 7].m_lGain, 0);
    EXPECT_EQ(S.m_cInputHighPass[1].m_ulFrequency, 8000u);
}

TEST_F(RZ7Routing, ChannelsAreNamedAfterTheMode)
{
    // Names follow the ways of a mode. Mode 4 pairs the outputs as LF and HF of inputs A-D; mode 6
    // gives three outputs to each side, which leaves outputs 7 and 8 named "Unused" although the
    // matrix of that mode does feed them.
    struct
    {
        int32_t lModel;
        uint8_t ucMode;
        std::vector<std::string> vecNames;
    } const aCases[] = {
        {501,
         0,
         {"Input 1", "Input 2", "Input 3", "Input 4", "Input 5", "Input 6", "Input 7", "Input 8", "Output 1",
          "Output 2", "Output 3", "Output 4", "Output 5", "Output 6", "Output 7", "Output 8"}},
        {521,
         4,
         {"Input A", "Input B", "Input C", "Input D", "Unused", "Unused", "Unused", "Unused", "A LF", "A HF",
          "B LF", "B HF", "C LF", "C HF", "D LF", "D HF"}},
        {501,
         6,
         {"In Left", "In Right", "Unused", "Unused", "Unused", "Unused", "Unused", "Unused", "Left LF",
          "Left MF", "Left HF", "Right LF", "Right MF", "Right HF", "Unused", "Unused"}},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.ucMode);
        CRZ7Device& d = dev(c.lModel);
        d.m_cCurrentMemInfo.ucRoutingMode = c.ucMode;
        d.vRenameChannelsForRouting();
        for (uint32_t ch = 0; ch < 16; ++ch)
            EXPECT_EQ(d.m_cCurrentMemInfo.strGetChannelName(ch).sGetString(), c.vecNames[ch]) << ch;
        const std::vector<CQueued> q = vecTakeQueued(d);
        // All sixteen names travel in a single message, not one for each channel.
        ASSERT_EQ(q.size(), 1u);
        EXPECT_EQ(q[0].lMethod, 125);
    }
    // Another mode renames nothing and sends nothing.
    CRZ7Device& d = dev();
    // The name is written straight into the memory info, which queues nothing, so anything found
    // in the queue below would come from the renaming.
    d.m_cCurrentMemInfo.vSetChannelName(0, CXPString("Lectern"));
    d.m_cCurrentMemInfo.ucRoutingMode = 8;
    d.vRenameChannelsForRouting();
    EXPECT_EQ(d.m_cCurrentMemInfo.strGetChannelName(0).sGetString(), "Lectern");
    EXPECT_TRUE(vecTakeQueued(d).empty());
}

TEST_F(RZ7Routing, TheWizardShowsTheFamilysChoicesOverTheCurrentModeAndLinks)
{
    // The link table keeps eight input places even on the 521; only ulModelInputs tells the wizard
    // that four of them exist.
    struct
    {
        int32_t lModel;
        uint32_t ulModelInputs;
    } const aCases[] = {{501, 8}, {508, 8}, {521, 4}};
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.lModel);
        CRZ7Device& d = dev(c.lModel);
        IRoutingWizardDevice* p = pcGetRoutingWizardDevice(d);
        ASSERT_NE(p, nullptr);
        const IRoutingWizardDevice::Traits t = p->cGetRoutingWizardTraits();
        EXPECT_EQ(t.ulLinkInputs, 8u);
        EXPECT_EQ(t.ulModelInputs, c.ulModelInputs);
        EXPECT_EQ(t.ulModelOutputs, 8u) << "an RZ7 offers none of the six-output modes";
        EXPECT_TRUE(t.bNumberedInputs);
        EXPECT_FALSE(t.bFreeRouting);
        EXPECT_EQ(t.ulFilterTypes, 9u);

        d.m_cCurrentMemInfo.ucRoutingMode = 5;
        // Each byte gets a value of its own, 0xA0 to 0xAF, so a copy that is shifted or cut short
        // is noticed.
        for (uint32_t b = 0; b < 16; ++b)
            d.m_cCurrentMemInfo.aucLinkMask[b] = uint8_t(0xA0 + b);
        d.m_cCurrentMemInfo.aucLinkMask2[0] = 0x77; // not the wizard's
        uint32_t ulMode = 0;
        std::array<uint8_t, 16> aucLinks{};
        p->vGetRoutingWizardState(ulMode, aucLinks.data());
        EXPECT_EQ(ulMode, 5u);
        for (uint32_t b = 0; b < 16; ++b)
            EXPECT_EQ(aucLinks[b], 0xA0 + b) << b;
    }
}

// Follows the command from the core to the window and back: the flag goes up, the window reads
// mode 2 and answers with mode 3 and its own links, the device takes them and the flag comes down.
// The second half calls the dialog directly, where lowering the flag is left to the caller.
TEST_F(RZ7Routing, TheRoutingWizardCommandRunsTheWindowWithTheDialogFlagUp)
{
    CWizardServices cUI;
    CRZ7Device& d = dev();
    d.m_cCurrentMemInfo.ucRoutingMode = 2;
    // The 22 in the reference selects the routing wizard command; the value is sent as an on/off
    // of 1.
    CParamValue v(ParamRef{d.m_ulDeviceId, -1, 0, 22, 0, 0});
    v.ulValueType = PVT_ONOFF;
    v.ulValue = 1;
    EXPECT_TRUE(d.bAsksUser(v.m_cParamRef)) << "the window opens outside the core's lock";
    std::vector<CXPRect> vecRects;
    m_pcCore->ulExecuteCommand(v, &vecRects, nullptr, EXECUTE_USER_CHANGE);

    EXPECT_EQ(cUI.m_vecDialogFlag, std::vector<bool>{true});
    EXPECT_FALSE(d.m_bDialogOpen) << "the command lowers the flag when the window has closed";
    EXPECT_EQ(cUI.m_ulOpenedMode, 2u);
    // Mode 3 and the 0x11 of output 1 come only from the window's answer, so they prove that it
    // reached the device.
    EXPECT_EQ(d.m_cCurrentMemInfo.ucRoutingMode, 3u);
    EXPECT_EQ(d.m_cCurrentMemInfo.aucLinkMask[8], 0x11);

    // Cancelled: the device keeps what it has; the routing dialog leaves its flag up for the caller.
    cUI.m_bAnswerOK = false;
    // The list gains a second entry because the window does open before it is cancelled. Mode 3 is
    // left over from the first half and must survive.
    d.vRunRoutingDialog();
    EXPECT_EQ(cUI.m_vecDialogFlag, (std::vector<bool>{true, true}));
    EXPECT_TRUE(d.m_bDialogOpen);
    EXPECT_EQ(d.m_cCurrentMemInfo.ucRoutingMode, 3u);
    // Until this call the device still counts as having a dialog open, so whoever calls
    // vRunRoutingDialog directly has to follow it with this, after a cancel too.
    d.vClearDialogOpenFlag();
    EXPECT_FALSE(d.m_bDialogOpen);
}
