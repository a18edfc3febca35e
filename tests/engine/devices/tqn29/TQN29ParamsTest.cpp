// The TQN29 parameters: a current-settings section the unit reports lands in the model through the
// core; channel changes follow the output link masks and the restriction word of a restricted lock
// and mark the active preset; meters answer for an offline unit; what peers share and how links
// class each reference.

#include "core/CommsMessage.h"
#include "core/Core.h"
#include "core/DeviceLink.h"
#include "devices/tqn29/TQN29Device.h"
#include "devices/tqn29/TQN29ParameterTable.h"
#include "devices/tqn29/TQN29SettingsBlocks.h"
#include "families/tqn29/TQN29EmulatedImage.h"
#include "model/ModelObjectFactory.h"
#include "model/UndoRedoObject.h"
#include "support/DeviceTestBytes.h"
#include "support/HeadlessPlatformServices.h"

#include <boost/asio.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <vector>

using namespace devtest;

namespace
{

using TT = CTQN29ParameterTable;

// A current-settings section's head: the section and its size.
Bytes vecWords(int32_t lSection, uint32_t ulSize)
{
    Bytes v;
    vI32(v, lSection);
    vU32(v, ulSize);
    return v;
}

class TQN29Params : public ::testing::Test
{
protected:
    TQN29Params()
    {
        m_pcCore = std::make_unique<CCore>();
        m_pcDevice = new CTQN29Device(m_pcCore.get(), 502, 45, CXPString("Matrix"));
        m_pcCore->vAddDevice(m_pcDevice, 0, false);
    }
    CTQN29Device& d() { return *m_pcDevice; }

    static CParamValue cLevel(ParamRef r, int32_t lLevel)
    {
        CParamValue v(r);
        v.ulValueType = PVT_LEVEL;
        v.lValue = lLevel;
        return v;
    }
    static CParamValue cOnOff(ParamRef r, uint32_t ul)
    {
        CParamValue v(r);
        v.ulValueType = PVT_ONOFF;
        v.ulValue = ul;
        return v;
    }
    void vExecute(const CParamValue& v, CExecuteFlags f)
    {
        std::vector<CXPRect> vecRects;
        m_pcCore->ulExecuteCommand(v, &vecRects, nullptr, f);
    }

    std::unique_ptr<CCore> m_pcCore;
    CTQN29Device* m_pcDevice = nullptr;
};

} // namespace

TEST_F(TQN29Params, CurrentSectionsTheUnitReportsLandInTheModelAndAreNotSentBack)
{
    m_pcCore->m_bOnline = true;
    d().m_sDeviceInfo.ucActivePreset = 2;
    CTQN29ProcObjSet cUnit = d().m_cCurrentProcObjs;
    cUnit.m_cDelay[11].m_ulDelay = 4000;
    cUnit.m_cMatrixGain[5 * 16 + 2].m_lGain = -1800; // input 5 into output 2
    cUnit.m_cMatrixGain[5 * 16 + 2].m_ucFlags = 0;
    cUnit.m_cPEQ[3 * 16 + 7].m_lGain = 450;
    cUnit.m_cOutputGain[3].m_lGain = -600;
    for (int32_t lSection : {0, 2, 6})
    {
        Bytes v = vecWords(lSection, CTQN29SettingsBlocks::ulGetBlockSize(lSection));
        const size_t n = v.size();
        v.resize(n + CTQN29SettingsBlocks::ulGetBlockSize(lSection));
        ASSERT_GT(CTQN29SettingsBlocks::ulPack(cUnit, lSection, v.data() + n, v.size() - n), 0u);
        d().vHandleDeviceMessage(140, static_cast<uint32_t>(v.size()), v.data());
    }
    const CTQN29ProcObjSet& c = d().m_cCurrentProcObjs;
    EXPECT_EQ(c.m_cDelay[11].m_ulDelay, 4000u);
    EXPECT_EQ(c.m_cMatrixGain[5 * 16 + 2].m_lGain, -1800);
    EXPECT_EQ(c.m_cMatrixGain[5 * 16 + 2].m_ucFlags & 1, 0);
    EXPECT_EQ(c.m_cPEQ[3 * 16 + 7].m_lGain, 450);
    EXPECT_EQ(c.m_cOutputGain[3].m_lGain, -600);
    EXPECT_TRUE(vecQueued(d()).empty());
    EXPECT_EQ(d().m_sDeviceInfo.ucActivePreset, 2); // not marked modified

    // A section that runs short, or holds a value out of range, changes nothing.
    Bytes v = vecWords(0, 192);
    v.resize(8 + 191);
    d().vHandleDeviceMessage(140, static_cast<uint32_t>(v.size()), v.data());
    EXPECT_EQ(c.m_cDelay[11].m_ulDelay, 4000u);
}

TEST_F(TQN29Params, EverySectionTheUnitReportsPacksAgainToTheUnitsBytes)
{
    // The unit's own sections (the emulator's image, written from the tables): limiter thresholds
    // travel relative to 22.00 dB and must land at the same place on every output.
    CTQN29EmulatedImage cUnit;
    cUnit.vReset("Current Settings");
    cUnit.m_aLimiter[5].lThreshold = -300;
    cUnit.m_aLimiter[8].ulAttack = 8000;
    cUnit.m_aOutputGain[12].lGain = -450;
    cUnit.m_aMatrix[3][9].ucFlags = 0;
    for (int32_t lSection = 0; lSection < TQN29_NUM_SECTIONS; ++lSection)
    {
        const Bytes vecUnit = cUnit.vecPackSection(lSection);
        Bytes v = vecWords(lSection, static_cast<uint32_t>(vecUnit.size()));
        v.insert(v.end(), vecUnit.begin(), vecUnit.end());
        d().vHandleDeviceMessage(140, static_cast<uint32_t>(v.size()), v.data());
        Bytes vecProgram(CTQN29SettingsBlocks::ulGetBlockSize(lSection));
        CTQN29SettingsBlocks::ulPack(d().m_cCurrentProcObjs, lSection, vecProgram.data(), vecProgram.size());
        EXPECT_EQ(vecProgram, vecUnit) << "section " << lSection;
    }
    EXPECT_EQ(d().m_cCurrentProcObjs.m_cLimiter[0].m_lThreshold, TQN29_LIMITER_OFFSET);
    EXPECT_EQ(d().m_cCurrentProcObjs.m_cLimiter[5].m_lThreshold, TQN29_LIMITER_OFFSET - 300);
}

TEST_F(TQN29Params, AChangeFollowsTheLinkMasksButMuteAndPolarityStayPerOutput)
{
    m_pcCore->m_bOnline = true;
    for (uint32_t o = 0; o < 3; ++o)
        d().m_sCurrentMemoryInfo.aulLinkMask[o] = 0x7;
    const CTQN29ProcObjSet& c = d().m_cCurrentProcObjs;

    vExecute(cLevel(ParamRef{45, 1, TT::OBJ_GAIN, CGainObj::GAIN, 0, 0}, -900), EXECUTE_USER_CHANGE);
    for (uint32_t o = 0; o < 3; ++o)
        EXPECT_EQ(c.m_cOutputGain[o].m_lGain, -900) << o;
    EXPECT_NE(c.m_cOutputGain[3].m_lGain, -900);
    std::vector<CQueued> q = vecTakeQueued(d());
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].lChannel, 1);

    vExecute(cOnOff(ParamRef{45, 1, TT::OBJ_GAIN, CGainObj::FLAG_BIT0, 0, 0}, 1), EXECUTE_USER_CHANGE);
    EXPECT_EQ(c.m_cOutputGain[1].m_ucFlags & 1, 1);
    EXPECT_EQ(c.m_cOutputGain[0].m_ucFlags & 1, 0);
    EXPECT_EQ(c.m_cOutputGain[2].m_ucFlags & 1, 0);
    vecTakeQueued(d());

    // A report of the unit changes the same outputs and sends nothing.
    CParamValue cDelay(ParamRef{45, 2, TT::OBJ_DELAY, 0, 0, 0});
    cDelay.ulValueType = PVT_DELAY;
    cDelay.ulValue = 2500;
    vExecute(cDelay, EXECUTE_DEVICE_REPORT);
    for (uint32_t o = 0; o < 3; ++o)
        EXPECT_EQ(c.m_cDelay[o].m_ulDelay, 2500u) << o;
    EXPECT_TRUE(vecQueued(d()).empty());
}

TEST_F(TQN29Params, TheAddressedOutputTakesItsChangeWhenItsMaskLacksItsOwnBit)
{
    // A unit's record or a file can leave an output's own bit out of its mask: the output the change
    // names takes it all the same, sends it, and the outputs its mask names follow.
    m_pcCore->m_bOnline = true;
    d().m_sCurrentMemoryInfo.aulLinkMask[0] = 1u << 2;
    d().m_sCurrentMemoryInfo.aulLinkMask[2] = 1u << 0;
    d().m_sCurrentMemoryInfo.aulLinkMask[5] = 0;
    const CTQN29ProcObjSet& c = d().m_cCurrentProcObjs;

    struct SCase
    {
        uint32_t ulOutput;
        std::vector<uint32_t> vecChanged;
    };
    const SCase aCases[] = {{0, {0, 2}}, {2, {0, 2}}, {5, {5}}};
    int32_t lGain = -300;
    for (const SCase& k : aCases)
    {
        SCOPED_TRACE(k.ulOutput);
        lGain -= 100;
        vExecute(cLevel(ParamRef{45, int32_t(k.ulOutput), TT::OBJ_GAIN, CGainObj::GAIN, 0, 0}, lGain),
                 EXECUTE_USER_CHANGE);
        for (uint32_t o : k.vecChanged)
            EXPECT_EQ(c.m_cOutputGain[o].m_lGain, lGain) << "output " << o;
        const std::vector<CQueued> q = vecTakeQueued(d());
        ASSERT_EQ(q.size(), 1u);
        EXPECT_EQ(q[0].lChannel, int32_t(k.ulOutput));
    }
    EXPECT_NE(c.m_cOutputGain[1].m_lGain, -600);
}

TEST_F(TQN29Params, ARestrictedLockRefusesChangesToBeSentButTakesTheUnitsReports)
{
    m_pcCore->m_bOnline = true;
    d().m_sDeviceInfo.ulLockCode = 0x20000 | 1234;
    d().m_sDeviceInfo.ulLockOptions = 1u << TT::R_OUTPUT_EQ;
    const ParamRef cBand{45, 4, TT::OBJ_FILTER, CFilterObj::GAIN, 3, 0};
    vExecute(cLevel(cBand, 300), EXECUTE_USER_CHANGE);
    EXPECT_NE(d().m_cCurrentProcObjs.m_cPEQ[4 * 16 + 3].m_lGain, 300);
    EXPECT_TRUE(vecQueued(d()).empty());
    EXPECT_FALSE(d().bIsParameterEnabled(cBand));
    vExecute(cLevel(cBand, 300), EXECUTE_DEVICE_REPORT);
    EXPECT_EQ(d().m_cCurrentProcObjs.m_cPEQ[4 * 16 + 3].m_lGain, 300);

    // Without the restricted panel the PIN guards the whole panel and the word means nothing.
    d().m_sDeviceInfo.ulLockCode = 1234;
    EXPECT_TRUE(d().bIsParameterEnabled(cBand));
    vExecute(cLevel(cBand, 200), EXECUTE_USER_CHANGE);
    EXPECT_EQ(d().m_cCurrentProcObjs.m_cPEQ[4 * 16 + 3].m_lGain, 200);
}

TEST_F(TQN29Params, AnOutputsEQSwitchesAreEnabledUnlessTheRestrictionWordNamesTheEQ)
{
    // The EQ view's Bypass All and Force Flat buttons of an output, and a method of that object that
    // names no switch.
    struct Case
    {
        int32_t lMethod;
        bool bFree, bRestricted;
    };
    const Case aCases[] = {
        {TT::CH_EQ_BYPASS, true, false}, {TT::CH_FORCE_FLAT, true, false}, {31, false, false}};
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.lMethod);
        const ParamRef cRef{45, 5, TT::OBJ_CHANNEL, c.lMethod, 0, 0};
        d().m_sDeviceInfo.ulLockCode = 0;
        d().m_sDeviceInfo.ulLockOptions = 0;
        EXPECT_EQ(d().bIsParameterEnabled(cRef), c.bFree);
        d().m_sDeviceInfo.ulLockCode = 0x20000 | 1234;
        d().m_sDeviceInfo.ulLockOptions = 1u << TT::R_OUTPUT_EQ;
        EXPECT_EQ(d().bIsParameterEnabled(cRef), c.bRestricted);
        d().m_sDeviceInfo.ulLockOptions = 1u << TT::R_MATRIX;
        EXPECT_EQ(d().bIsParameterEnabled(cRef), c.bFree);
    }
}

TEST_F(TQN29Params, ChangesMarkTheActivePresetButAMuteDoesNot)
{
    d().m_sDeviceInfo.ucActivePreset = 5;
    vExecute(cOnOff(ParamRef{45, 0, TT::OBJ_GAIN, CGainObj::FLAG_BIT0, 0, 0}, 1), EXECUTE_USER_CHANGE);
    EXPECT_EQ(d().m_sDeviceInfo.ucActivePreset, 5);
    vExecute(cLevel(ParamRef{45, 0, TT::OBJ_MATRIX, CGainObj::GAIN, 45, 9}, -300), EXECUTE_USER_CHANGE);
    EXPECT_EQ(d().m_cCurrentProcObjs.m_cMatrixGain[9 * 16 + 0].m_lGain, -300);
    EXPECT_EQ(d().m_sDeviceInfo.ucActivePreset, 0x80 | 5);
}

TEST_F(TQN29Params, MetersAnswerForAnOfflineUnitAndTheMarkerSitsBelowTheThreshold)
{
    d().m_cCurrentProcObjs.m_cOutputMeter[6].vSetLevel(-1000);
    EXPECT_EQ(d().cGetParameter(ParamRef{45, 6, TT::OBJ_LEVEL_METER, 0, 0, 0}).lValue, TT::METER_SILENT);
    EXPECT_EQ(d().cGetParameter(ParamRef{45, 6, TT::OBJ_REDUCTION_METER, 0, 0, 0}).lValue, 0);
    d().m_bConnected = true;
    EXPECT_EQ(d().cGetParameter(ParamRef{45, 6, TT::OBJ_LEVEL_METER, 0, 0, 0}).lValue, -1000);
    d().m_ulFireAlarmMute = 1;
    EXPECT_EQ(d().cGetParameter(ParamRef{45, 6, TT::OBJ_LEVEL_METER, 0, 0, 0}).lValue, TT::METER_SILENT);
    d().m_bConnected = false;

    const CParamValue cThreshold =
        d().cGetParameter(ParamRef{45, 6, TT::OBJ_LIMITER, CLimiterObj::THRESHOLD, 0, 0});
    EXPECT_EQ(d().cGetParameter(ParamRef{45, 6, TT::OBJ_LEVEL_METER, 1, 0, 0}).lValue,
              cThreshold.lValue - 2200);
    // A threshold set far out of range (a peer's or a script's) puts the marker at the bottom of the
    // value's range rather than wrapping it to the top.
    d().m_cCurrentProcObjs.m_cLimiter[6].m_lThreshold = INT32_MIN + 5;
    EXPECT_EQ(d().cGetParameter(ParamRef{45, 6, TT::OBJ_LEVEL_METER, 1, 0, 0}).lValue, INT32_MIN);
}

TEST_F(TQN29Params, PeersShareTheObjectsButNotTheMetersAndLinksClassEachReference)
{
    struct Row
    {
        ParamRef cRef;
        bool bShared;
        uint32_t ulType;
    };
    const Row rows[] = {
        {{45, 0, 0, 0, 0, 0}, true, 1},     {{45, 0, 3, 2, 16, 0}, true, 1},
        {{45, 15, 12, 0, 45, 15}, true, 1}, {{45, 3, 14, 0, 0, 0}, true, 1},
        {{45, 3, 7, 0, 0, 0}, false, 1},    {{45, 3, 8, 0, 0, 0}, false, 1},
        {{45, -1, 0, 8, 0, 0}, true, 2},    {{45, -1, 0, 12, 0, 0}, false, 10},
        {{45, -1, 0, 13, 0, 0}, true, 10},  {{45, -1, 0, 32, 0, 0}, true, 1},
        {{45, -1, 0, 1009, 0, 0}, true, 2}, {{45, -1, 0, 1001, 0, 0}, false, 2},
        {{45, -1, 0, 16, 0, 0}, false, 2},  {{45, -1, 0, 38, 0, 0}, true, 10},
    };
    for (const Row& r : rows)
    {
        EXPECT_EQ(d().bIsParameterSharedWithPeers(CParamValue(r.cRef)), r.bShared)
            << r.cRef.ulChIdx << " " << r.cRef.ulObj << " " << r.cRef.ulMthd;
        EXPECT_EQ(d().ulGetParamType(r.cRef), r.ulType) << r.cRef.ulChIdx << " " << r.cRef.ulMthd;
    }
}

TEST_F(TQN29Params, ReReadingAsksForEverythingButThePresets)
{
    d().m_sDeviceInfo.ulFirmwareVersion = 200047;
    d().vRequestAllSettings();
    std::vector<int32_t> expected = {104, 119};
    expected.insert(expected.end(), 10, 140);
    expected.insert(expected.end(), {141, 153, 153});
    const std::vector<CQueued> q = vecTakeQueued(d());
    EXPECT_EQ(vecMethodsOf(q), expected);
    EXPECT_EQ(q[12].payload, Bytes(4, 0));
}

TEST_F(TQN29Params, APeersChangeLandsHereUnsentAndWhatTheUnitChangedIsReadAgain)
{
    // What a peer copy of the program did is applied here, linked outputs included, and sent nowhere.
    m_pcCore->m_bOnline = true;
    d().m_sCurrentMemoryInfo.aulLinkMask[3] = (1u << 3) | (1u << 4);
    d().vApplyPeerParameter(cLevel(ParamRef{45, 3, TT::OBJ_GAIN, CGainObj::GAIN, 0, 0}, -600));
    EXPECT_EQ(d().m_cCurrentProcObjs.m_cOutputGain[3].m_lGain, -600);
    EXPECT_EQ(d().m_cCurrentProcObjs.m_cOutputGain[4].m_lGain, -600);
    CParamValue cName(ParamRef{45, -1, 0, TT::DEV_OUTPUT_NAME, 0, 0});
    cName.m_cParamRef.ulObj = 6;
    cName.ulValueType = PVT_TEXT;
    cName.strValue = CXPString("Sub");
    d().vApplyPeerParameter(cName);
    EXPECT_EQ(d().strGetChannelName(6).sGetString(), "Sub");
    // A peer's force flat flattens the bands here; the peer's program sends them.
    d().m_cCurrentProcObjs.m_cPEQ[5 * 16 + 2].m_lGain = 600;
    CParamValue cFlat(ParamRef{45, 5, TT::OBJ_CHANNEL, TT::CH_FORCE_FLAT, 0, 0});
    cFlat.ulValueType = PVT_ONOFF;
    cFlat.ulValue = 1;
    d().vApplyPeerParameter(cFlat);
    EXPECT_EQ(d().m_cCurrentProcObjs.m_cPEQ[5 * 16 + 2].m_lGain, 0);
    // Meters are this program's own.
    const int32_t lLevel = d().m_cCurrentProcObjs.m_cOutputMeter[2].m_lLevel;
    d().vApplyPeerParameter(cLevel(ParamRef{45, 2, TT::OBJ_LEVEL_METER, 0, 0, 0}, -100));
    EXPECT_EQ(d().m_cCurrentProcObjs.m_cOutputMeter[2].m_lLevel, lLevel);
    EXPECT_TRUE(vecQueued(d()).empty());

    std::vector<int32_t> vecReread = {104, 119};
    vecReread.insert(vecReread.end(), 10, 140);
    vecReread.push_back(141);
    std::vector<int32_t> vecFetch = vecReread;
    vecFetch.push_back(118);
    struct Row
    {
        int32_t lMethod;
        uint32_t ulValue;
        uint32_t ulFirmware;
        std::vector<int32_t> expected;
    };
    const Row rows[] = {
        {11, 1, 0, vecFetch},     // preset stored
        {13, 1, 0, vecFetch},     // preset deleted
        {27, 1, 0, vecFetch},     // library loaded
        {12, 1, 0, vecReread},    // preset recalled
        {22, 1, 0, vecReread},    // preset file loaded
        {30, 1, 0, {104}},        // locked or unlocked: the lock is read again
        {36, 1, 0, {104}},        // the same, without a PIN window here
        {24, 1, 0, {}},           // reset: its values follow one by one
        {20, 1, 0, {}},           // the peer's own linking window
        {1009, 0, 0, vecReread},  // settings changed
        {1009, 2, 200080, {161}}, // wall-remote file changed
        {1009, 2, 200079, {}},    // a unit without one
        {1009, 1, 0, vecFetch},   // anything else
    };
    for (const Row& r : rows)
    {
        d().m_sDeviceInfo.ulFirmwareVersion = r.ulFirmware;
        CParamValue v(ParamRef{45, -1, 0, r.lMethod, 0, 0});
        v.ulValueType = PVT_INTEGER;
        v.ulValue = r.ulValue;
        d().vApplyPeerParameter(v);
        EXPECT_EQ(vecMethodsOf(vecTakeQueued(d())), r.expected) << r.lMethod << " value " << r.ulValue;
    }

    // A recall the peer asked of the unit is mirrored here without asking the unit a second time.
    d().m_abPresetUsed[4] = 1;
    d().m_acPresetProcObjs[4].m_cOutputGain[9].m_lGain = -900;
    CParamValue cRecall(ParamRef{45, -1, 0, 37, 4, 0});
    cRecall.ulValueType = PVT_ONOFF;
    cRecall.ulValue = 1;
    d().vApplyPeerParameter(cRecall);
    EXPECT_EQ(d().m_sDeviceInfo.ucActivePreset, 5);
    EXPECT_EQ(d().m_cCurrentProcObjs.m_cOutputGain[9].m_lGain, -900);
    EXPECT_TRUE(vecTakeQueued(d()).empty());
}

// A force flat ends the undo history; the history is the main thread's, and a force flat a peer or
// the unit makes arrives on the comms thread, which leaves the clearing to the main thread.
TEST(TQN29ForceFlat, TheUndoHistoryEndsOnTheMainThread)
{
    CHeadlessPlatformServices cPlatform;
    CModelObjectFactory cObjects;
    ICoreObjectFactory* pcPrevious = pcSetCoreObjectFactory(&cObjects);
    {
        CCore cCore;
        auto* pcDevice = new CTQN29Device(&cCore, 502, 45, CXPString("Matrix"));
        cCore.vAddDevice(pcDevice, 0, false);
        const auto vRecordStep = [&] {
            cCore.vAddUndoRedoObject(new CUndoRedoObject(2, new CParamValue(ParamRef{45, 0, 0, 0, 0, 0})));
        };
        CParamValue cFlat(ParamRef{45, 5, TT::OBJ_CHANNEL, TT::CH_FORCE_FLAT, 0, 0});
        cFlat.ulValueType = PVT_ONOFF;
        cFlat.ulValue = 1;

        vRecordStep();
        cPlatform.vClearMessages();
        std::promise<void> done;
        boost::asio::post(cCore.cGetIOContext(),
                          [&]
                          {
                              cCore.ulExecuteCommand(cFlat, nullptr, nullptr, EXECUTE_DEVICE_REPORT);
                              done.set_value();
                          });
        done.get_future().wait();
        EXPECT_EQ(cCore.m_vecUndo.size(), 1u); // not touched on the comms thread
        const auto calls = cPlatform.vecMessages(UIMSG_MAIN_THREAD_CALL);
        ASSERT_FALSE(calls.empty());
        for (const auto& m : calls)
            (*reinterpret_cast<std::function<void()>*>(static_cast<uintptr_t>(m.ullData2)))();
        EXPECT_TRUE(cCore.m_vecUndo.empty());

        // Made here, on the main thread: at once.
        vRecordStep();
        cCore.ulExecuteCommand(cFlat, nullptr, nullptr, EXECUTE_USER_CHANGE);
        EXPECT_TRUE(cCore.m_vecUndo.empty());
    }
    pcSetCoreObjectFactory(pcPrevious);
}
