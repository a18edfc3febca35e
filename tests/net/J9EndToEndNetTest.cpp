// The J9 family end to end inside a private network namespace, for a two-output (203) and a
// four-output (223) unit: the program at 10.77.0.1 broadcasts, the emulated unit answers, the factory
// makes a J9 device that reads the unit in get mode (device information, memory records, each
// channel's read-back, the used presets section by section); the program's images then pack to the
// unit's own section and record bytes (two independent writers of the same tables). Changes through
// the core's command interface (a fader, a mute, a filter, a limiter, a matrix cross-point, a delay)
// reach the unit; a preset stored and recalled from the program leaves the unit holding it; a system
// file's device matched with the unit sends it its settings. Each runs clean and with three tenths
// of the frames lost each way.

#include "DeviceEmulator.h"
#include "families/j9/J9DeviceState.h"
#include "families/j9/J9FamilyHandler.h"

#include "core/Core.h"
#include "devices/j9/J9Device.h"
#include "engine/devices/families/GoOnlineContract.h"
#include "support/FamilyNetRig.h"
#include "support/LoopbackRig.h"
#include "support/NetNamespace.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace
{
using J9NetBytes = std::vector<uint8_t>;

const std::array<uint8_t, 6> kJ9MacBase = {0x00, 0x1D, 0xC1, 0x09, 0x00, 0x01};

struct SJ9NetCase
{
    int32_t lModel;
    double dLoss;
    const char* pszName;
};

void PrintTo(const SJ9NetCase& c, std::ostream* os)
{
    *os << c.pszName;
}

std::string strJ9FirstDifference(const J9NetBytes& a, const J9NetBytes& b)
{
    if (a.size() != b.size())
        return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return "first difference at byte " + std::to_string(i) + ": " + std::to_string(a[i]) + " and " +
                   std::to_string(b[i]);
    return "equal";
}

// Settings that differ from a reset unit's on every channel, in the unit's own terms; only fields a
// channel's read-back carries, so that a fetch of the current settings brings them all.
void vMakeJ9Distinct(CJ9EmulatedImage& s, int32_t lSeed)
{
    const int32_t n = s.lGetInputs();
    for (int32_t c = 0; c < s.lGetChannels(); ++c)
    {
        s.m_acGain[size_t(c)].lGain = -50 * (c + 1) - lSeed;
        s.m_acDelay[size_t(c)].ulDelay = uint32_t(1000 * (c + 1) + lSeed);
    }
    s.m_acGain[1].ucFlags = 0x03;
    for (int32_t i = 0; i < n; ++i)
    {
        s.m_acInputPEQ[size_t(i)][2].lGain = 300 + lSeed;
        s.m_acInputPEQ[size_t(i)][2].ulQ = 200;
        s.m_acInputPEQ[size_t(i)][4].ucBypass = 1;
        s.m_acInputHighPass[size_t(i)].ulFrequency = 8000 + 100 * uint32_t(i);
        SEmuCompressor& c = s.m_acCompressor[size_t(i)];
        c.lThreshold = -500 - lSeed;
        c.ulRatio = 4;
        c.ulAttack = 20000;
        c.ulRelease = 500000;
        c.lKnee = 200;
    }
    for (int32_t o = 0; o < s.lGetOutputs(); ++o)
    {
        s.m_acOutputPEQ[size_t(o)][1].lGain = -400 - lSeed;
        s.m_acOutputPEQ[size_t(o)][6].ulFrequency = 630000;
        s.m_acOutputHighPass[size_t(o)].ulFrequency = 10000;
        s.m_acOutputLowPass[size_t(o)].ulFrequency = 1600000;
        s.m_acLimiter[size_t(o)].lThreshold = -300 - lSeed;
        s.m_acLimiter[size_t(o)].lClipThreshold = 200;
        s.m_acMatrix[size_t(o % n)][size_t(o)].lGain = -600 - lSeed;
        s.m_acMatrix[size_t((o + 1) % n)][size_t(o)].ucFlags = 1;
    }
}

class CJ9NetRig : public CFamilyNetRig
{
public:
    CJ9NetRig(int32_t lModel, double dLoss)
        : CFamilyNetRig(DEVICE_FAMILY_J9, &pcCreateJ9Device, cUnits(lModel, dLoss)), m_dLoss(dLoss)
    {
        // At three tenths lost the program's own discovery period lets links be lost now and then;
        // every transfer has to go on where it was.
        if (dLoss > 0.2)
            m_pCore->m_cCommsSettings.m_ulDiscoveryPeriodMs = 1000;
    }

    static SFamilyNetUnits cUnits(int32_t lModel, double dLoss)
    {
        SFamilyNetUnits c;
        c.lModel = lModel;
        c.aucMacBase = kJ9MacBase;
        c.ulSeed = 9;
        c.dLoss = dLoss;
        c.pcHandler = std::make_shared<CJ9FamilyHandler>();
        return c;
    }

    std::chrono::milliseconds cWait() const { return m_dLoss > 0.2 ? 120s : m_dLoss > 0 ? 30s : 10s; }

    static bool bIsIdle(CJ9Device& d)
    {
        std::lock_guard<std::recursive_mutex> lock(d.m_cCommsMutex);
        return d.bIsConnected() && !d.m_bBulkLoad && d.nGetQueueLength() == 0 && !d.bHasMessageInFlight();
    }

    // Idle, and still idle a moment later; a lost link that comes back is waited for.
    bool bWaitSettled(CJ9Device& d)
    {
        return bWaitUntil(
            [&]
            {
                m_pCore->vAddPendingDevices();
                if (!bIsIdle(d))
                    return false;
                std::this_thread::sleep_for(300ms);
                return bIsIdle(d);
            },
            cWait() * 2);
    }

    // The device once its first read has ended.
    CJ9Device* pcWaitForReadDevice()
    {
        CJ9Device* p = CFamilyNetRig::pcWaitForDevice<CJ9Device>(cWait());
        if (!p)
        {
            ADD_FAILURE() << "no J9 device came online";
            return nullptr;
        }
        const bool bRead = bWaitUntil(
            [&]
            {
                m_pCore->vAddPendingDevices();
                std::lock_guard<std::recursive_mutex> lock(p->m_cCommsMutex);
                return p->m_ulLoadExpected > 0 && p->m_ulLoadReceived == p->m_ulLoadExpected && bIsIdle(*p);
            },
            cWait() * 2);
        if (!bRead || !bWaitSettled(*p))
        {
            ADD_FAILURE() << "the settings read did not end: " << strLinkState(*p);
            return nullptr;
        }
        return p;
    }

    CJ9DeviceState cUnitState()
    {
        CJ9DeviceState s;
        m_pEmulator->vInspectDevice(0,
                                    [&](const CEmulatedDevice& e) { s = *CJ9FamilyHandler::pcGetState(e); });
        return s;
    }

    template <typename F> void vModifyUnit(F&& fn)
    {
        m_pEmulator->vModifyDevice(0, [&](CEmulatedDevice& d) { fn(*CJ9FamilyHandler::pcGetState(d)); });
    }

    // The bytes the program would send for settings index i (0 current, 1-25 presets): section 0 or
    // 1, or the memory record (125).
    static J9NetBytes vecProgramBlock(CJ9Device& d, uint32_t ulIndex, int32_t lKind)
    {
        std::lock_guard<std::recursive_mutex> lock(d.m_cCommsMutex);
        std::unique_ptr<CCommsMessage> p(d.pcBuildSectionMessage(ulIndex, lKind));
        if (!p)
            return {};
        const size_t nHead = lKind == 125 ? 8 : 12;
        const uint8_t* pay = p->pchGetPayload();
        return J9NetBytes(pay + nHead, pay + p->m_ulLength);
    }

    // Both sections and the memory record of settings index i agree between the program and the unit.
    static void vExpectSameSettings(CJ9Device& d, const CJ9DeviceState& s, int32_t lIndex)
    {
        for (int32_t lSection = 0; lSection < 2; ++lSection)
        {
            const J9NetBytes program = vecProgramBlock(d, uint32_t(lIndex), lSection);
            const J9NetBytes unit = s.pcImage(lIndex)->vecPackSection(lSection);
            EXPECT_EQ(program, unit) << "settings " << lIndex << " section " << lSection << ": "
                                     << strJ9FirstDifference(program, unit);
        }
        const J9NetBytes program = vecProgramBlock(d, uint32_t(lIndex), 125);
        const J9NetBytes unit(s.pcRecord(lIndex)->begin(), s.pcRecord(lIndex)->end());
        EXPECT_EQ(program, unit) << "settings " << lIndex
                                 << " memory record: " << strJ9FirstDifference(program, unit);
    }

    CParamValue cValue(CDevice& d, int32_t lChannel, int32_t lObject, int32_t lMethod, int32_t lExData1,
                       int32_t lExData2, int32_t lKind, int64_t llValue)
    {
        CParamValue v(ParamRef{d.m_ulDeviceId, lChannel, lObject, lMethod, lExData1, lExData2});
        v.ulValueType = lKind;
        if (lKind == PVT_LEVEL)
            v.lValue = static_cast<int32_t>(llValue);
        else
            v.ulValue = static_cast<uint32_t>(llValue);
        return v;
    }
    void vExecute(const CParamValue& v)
    {
        m_pCore->ulExecuteCommand(v, nullptr, nullptr, EXECUTE_USER_CHANGE);
    }

    double m_dLoss = 0;
};

// The unit before it answers: distinct current settings, presets 2 and 7 stored with settings of
// their own.
void vPrepareJ9Unit(CJ9NetRig& rig)
{
    rig.vModifyUnit(
        [](CJ9DeviceState& s)
        {
            vMakeJ9Distinct(*s.pcImage(0), 3);
            CJ9DeviceState::vSetName(*s.pcRecord(0), "Lobby");
            for (int32_t p : {1, 6})
            {
                s.m_cPresets.vSetUsed(p, true);
                vMakeJ9Distinct(*s.pcImage(p + 1), 10 + p);
                CJ9DeviceState::vSetName(*s.pcRecord(p + 1), "Show " + std::to_string(p + 1));
                CJ9DeviceState::vSetWord(*s.pcRecord(p + 1), CJ9DeviceState::RECORD_RECALL_FLAGS,
                                         uint32_t(p));
            }
        });
}

class J9EndToEnd : public ::testing::TestWithParam<SJ9NetCase>
{
};

CNetNamespace::SOptions cJ9Options(double dLoss)
{
    CNetNamespace::SOptions c;
    c.m_timeout = std::chrono::seconds(dLoss > 0.2 ? 400 : 120);
    return c;
}

} // namespace

TEST_P(J9EndToEnd, AUnitGoesOnlineAndTheProgramHoldsItsSettings)
{
    const SJ9NetCase k = GetParam();
    VANTOR_RUN_IN_NET_NAMESPACE(
        [k]
        {
            CJ9NetRig rig(k.lModel, k.dLoss);
            ASSERT_TRUE(rig.m_bPrivate) << rig.m_strError;
            vPrepareJ9Unit(rig);
            ASSERT_TRUE(rig.bStartOnline()) << rig.m_strError;
            CJ9Device* d = rig.pcWaitForReadDevice();
            ASSERT_NE(d, nullptr) << "the unit was not found and read";
            const CJ9DeviceState s = rig.cUnitState();
            EXPECT_EQ(s.m_ulRefused, 0u) << s.m_strLastRefusal;
            std::lock_guard<std::recursive_mutex> lock(d->m_cCommsMutex);
            for (uint32_t p = 0; p < uint32_t(CJ9DeviceState::PRESETS); ++p)
                EXPECT_EQ(d->m_ucPresetUsed[p], s.m_cPresets.m_vecUsed[p]) << "preset slot " << p;
            for (int32_t lIndex : {0, 2, 7})
                CJ9NetRig::vExpectSameSettings(*d, s, lIndex);
        },
        cJ9Options(k.dLoss));
}

TEST_P(J9EndToEnd, ChangesFromTheProgramReachTheUnit)
{
    const SJ9NetCase k = GetParam();
    VANTOR_RUN_IN_NET_NAMESPACE(
        [k]
        {
            CJ9NetRig rig(k.lModel, k.dLoss);
            ASSERT_TRUE(rig.m_bPrivate) << rig.m_strError;
            vPrepareJ9Unit(rig);
            ASSERT_TRUE(rig.bStartOnline()) << rig.m_strError;
            CJ9Device* d = rig.pcWaitForReadDevice();
            ASSERT_NE(d, nullptr) << "the unit was not found and read";
            const int32_t lOut =
                CJ9FamilyHandler::lGetInputs(k.lModel) + CJ9FamilyHandler::lGetOutputs(k.lModel) - 1;
            // A fader pulled in steps: only its last position matters to the unit.
            for (int32_t g : {-100, -700, -1250})
                rig.vExecute(rig.cValue(*d, 0, 0, 0, 0, 0, PVT_LEVEL, g));
            rig.vExecute(rig.cValue(*d, 2, 0, 1, 0, 0, PVT_ONOFF, 1));          // output 1 muted
            rig.vExecute(rig.cValue(*d, 0, 3, 2, 3, 0, PVT_FREQUENCY, 150000)); // input A band 4
            rig.vExecute(rig.cValue(*d, lOut, 3, 1, 7, 0, PVT_LEVEL, -450));    // last output band 8
            rig.vExecute(rig.cValue(*d, lOut, 4, 0, 0, 0, PVT_LEVEL, 900));     // its limiter
            rig.vExecute(
                rig.cValue(*d, lOut, 1, 0, int32_t(d->m_ulDeviceId), 1, PVT_LEVEL, -900)); // B into it
            rig.vExecute(rig.cValue(*d, lOut, 2, 0, 0, 0, PVT_DELAY, 2500));               // its delay
            ASSERT_TRUE(rig.bWaitSettled(*d)) << "the changes never all went out";
            const CJ9DeviceState s = rig.cUnitState();
            EXPECT_EQ(s.m_ulRefused, 0u) << s.m_strLastRefusal;
            CJ9NetRig::vExpectSameSettings(*d, s, 0);
            const CJ9EmulatedImage& u = *s.pcImage(0);
            const size_t o = size_t(lOut - u.lGetInputs());
            EXPECT_EQ(u.m_acGain[0].lGain, -1250);
            EXPECT_EQ(u.m_acGain[2].ucFlags & 1, 1);
            EXPECT_EQ(u.m_acInputPEQ[0][3].ulFrequency, 150000u);
            EXPECT_EQ(u.m_acOutputPEQ[o][7].lGain, -450);
            EXPECT_EQ(u.m_acMatrix[1][o].lGain, -900);
            EXPECT_EQ(u.m_acDelay[size_t(lOut)].ulDelay, 2500u);
            // The limiter's threshold travels relative to the model's limiter maximum.
            EXPECT_EQ(u.m_acLimiter[o].lThreshold + d->nGetMaxLimiterThreshold(), 900);
        },
        cJ9Options(k.dLoss));
}

TEST_P(J9EndToEnd, APresetStoredAndRecalledFromTheProgramIsTheUnits)
{
    const SJ9NetCase k = GetParam();
    VANTOR_RUN_IN_NET_NAMESPACE(
        [k]
        {
            CJ9NetRig rig(k.lModel, k.dLoss);
            ASSERT_TRUE(rig.m_bPrivate) << rig.m_strError;
            vPrepareJ9Unit(rig);
            ASSERT_TRUE(rig.bStartOnline()) << rig.m_strError;
            CJ9Device* d = rig.pcWaitForReadDevice();
            ASSERT_NE(d, nullptr) << "the unit was not found and read";
            rig.vExecute(rig.cValue(*d, 0, 0, 0, 0, 0, PVT_LEVEL, -800));
            rig.vExecute(rig.cValue(*d, -1, 0, 13, 20, 0, PVT_INTEGER, 4)); // the preset list selects row 5
            rig.vExecute(rig.cValue(*d, -1, 0, 8, 0, 0, PVT_INTEGER, 1));   // store
            ASSERT_TRUE(rig.bWaitSettled(*d));
            CJ9DeviceState s = rig.cUnitState();
            ASSERT_TRUE(s.m_cPresets.bIsUsed(4)) << "the unit holds no preset 5";
            EXPECT_EQ(*s.pcImage(5), *s.pcImage(0));
            EXPECT_EQ(CJ9DeviceState::strGetName(*s.pcRecord(5)), "Preset 5");

            rig.vExecute(rig.cValue(*d, 0, 0, 0, 0, 0, PVT_LEVEL, -200));
            ASSERT_TRUE(rig.bWaitSettled(*d));
            rig.vExecute(rig.cValue(*d, -1, 0, 9, 0, 0, PVT_INTEGER, 1)); // recall
            ASSERT_TRUE(rig.bWaitSettled(*d));
            s = rig.cUnitState();
            EXPECT_EQ(s.m_ulRefused, 0u) << s.m_strLastRefusal;
            EXPECT_GE(s.m_ulRecalls, 1u); // a lost acknowledgement brings the recall again
            EXPECT_EQ(s.pcImage(0)->m_acGain[0].lGain, -800);
            CJ9NetRig::vExpectSameSettings(*d, s, 0);
            CJ9NetRig::vExpectSameSettings(*d, s, 5);
        },
        cJ9Options(k.dLoss));
}

TEST_P(J9EndToEnd, ASystemFilesDeviceMatchedWithTheUnitSendsItsSettings)
{
    const SJ9NetCase k = GetParam();
    VANTOR_RUN_IN_NET_NAMESPACE(
        [k]
        {
            CJ9NetRig rig(k.lModel, k.dLoss);
            ASSERT_TRUE(rig.m_bPrivate) << rig.m_strError;
            // The file's device: settings of the unit's own making, presets 3 and 9.
            auto* d = dynamic_cast<CJ9Device*>(rig.m_pCore->pcCreateDevice(k.lModel, std::string()));
            ASSERT_NE(d, nullptr);
            CJ9DeviceState file;
            file.vInit(CJ9FamilyHandler::lGetInputs(k.lModel), CJ9FamilyHandler::lGetOutputs(k.lModel), 0);
            vMakeJ9Distinct(*file.pcImage(0), 21);
            {
                std::lock_guard<std::recursive_mutex> lock(d->m_cCommsMutex);
                d->m_strName = CXPString("Lobby J9"); // the name the user gave it
                const size_t nInputs = size_t(CJ9FamilyHandler::lGetInputs(k.lModel));
                for (int32_t lSection = 0; lSection < 2; ++lSection)
                {
                    const J9NetBytes b = file.pcImage(0)->vecPackSection(lSection);
                    ASSERT_TRUE(d->m_cCurrentSettings.bUnpackSection(lSection, uint32_t(nInputs), b.data(),
                                                                     uint32_t(b.size())));
                    for (uint32_t p : {2u, 8u})
                        ASSERT_TRUE(d->m_cPresetSettings[p].bUnpackSection(lSection, uint32_t(nInputs),
                                                                           b.data(), uint32_t(b.size())));
                }
                for (uint32_t p : {2u, 8u})
                {
                    d->m_ucPresetUsed[p] = 1;
                    d->m_cPresetSettings[p].m_cChannelGain[0].m_lGain = -int32_t(100 * p);
                }
            }
            rig.m_pCore->m_cAppPrefs.m_ulGoOnlineDefault = 1;
            ASSERT_TRUE(rig.bStartOnline()) << rig.m_strError;
            ASSERT_TRUE(rig.bPairWaitingUnit(*d, 1, rig.cWait())) << "no one unit waited on the match list";
            const bool bSent = bWaitUntil(
                [&]
                {
                    rig.m_pCore->vAddPendingDevices();
                    std::lock_guard<std::recursive_mutex> lock(d->m_cCommsMutex);
                    return d->m_ulNetSectionsExpected > 0 &&
                           d->m_ulNetSectionsReceived == d->m_ulNetSectionsExpected && CJ9NetRig::bIsIdle(*d);
                },
                rig.cWait() * 2);
            ASSERT_TRUE(bSent) << "the send did not end: " << CJ9NetRig::strLinkState(*d);
            const CJ9DeviceState s = rig.cUnitState();
            EXPECT_EQ(s.m_ulRefused, 0u) << s.m_strLastRefusal;
            for (int32_t lIndex : {0, 3, 9})
                CJ9NetRig::vExpectSameSettings(*d, s, lIndex);
            for (uint32_t p = 0; p < uint32_t(CJ9DeviceState::PRESETS); ++p)
                EXPECT_EQ(s.m_cPresets.m_vecUsed[p], d->m_ucPresetUsed[p]) << "preset " << p + 1 << " in use";
            // The system's name stays the device's, and the unit takes it.
            std::string strUnitName;
            rig.m_pEmulator->vInspectDevice(0, [&](const CEmulatedDevice& e) { strUnitName = e.m_strName; });
            EXPECT_EQ(strUnitName, "Lobby J9");
            std::lock_guard<std::recursive_mutex> lock(d->m_cCommsMutex);
            EXPECT_EQ(d->m_strName.m_strString, "Lobby J9");
        },
        cJ9Options(k.dLoss));
}

INSTANTIATE_TEST_SUITE_P(Units, J9EndToEnd,
                         ::testing::Values(SJ9NetCase{203, 0.0, "TwoOutputs"},
                                           SJ9NetCase{223, 0.0, "FourOutputs"},
                                           SJ9NetCase{203, 0.3, "TwoOutputsThirtyPercentLost"},
                                           SJ9NetCase{223, 0.3, "FourOutputsThirtyPercentLost"}),
                         [](const ::testing::TestParamInfo<SJ9NetCase>& i)
                         { return std::string(i.param.pszName); });

namespace
{
// The J9's go-online contract: a 223 with presets 2 and 7 stored, read in get mode.
struct CJ9GoOnlineContract
{
    using CRig = CJ9NetRig;
    using CDevice = CJ9Device;
    static std::unique_ptr<CRig> pcMakeRig() { return std::make_unique<CJ9NetRig>(223, 0.0); }
    static void vPrepareUnit(CRig& rig) { vPrepareJ9Unit(rig); }
    static void vExpectSameAsUnit(CRig& rig, CDevice& d)
    {
        const CJ9DeviceState s = rig.cUnitState();
        for (int32_t lIndex : {0, 2, 7})
            CJ9NetRig::vExpectSameSettings(d, s, lIndex);
    }
};
} // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(J9, FamilyGoOnline, CJ9GoOnlineContract);
