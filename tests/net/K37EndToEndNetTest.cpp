// The K37 family end to end inside a private network namespace: the program at 10.77.0.1 broadcasts,
// an emulated K37 unit at 10.77.0.10 answers, the factory makes a K37 device whose link connects and
// reads the unit's settings completely (device information, memory records, channel read-backs, used
// presets section by section) with the bulk-load progress lines. The program's settings image then
// packs to the same section bytes as the unit's own image (two independent writers of the same
// tables). Changes made through the core's command interface reach the unit's image, and a system
// file's settings sent to a matched unit arrive section by section. Every test runs clean and with a
// tenth of the frames the unit receives and sends lost: the link's resends must still end with equal
// images, and nothing that counts replies may count one twice.

#include "support/FirstDifference.h"
#include "DeviceEmulator.h"
#include "families/k37/K37DeviceState.h"
#include "families/k37/K37FamilyHandler.h"
#include "NetworkGuard.h"

#include "core/Core.h"
#include "core/NetworkAdapters.h"
#include "core/PeerMessageBuilder.h"
#include "devices/k37/K37Device.h"
#include "engine/core/TestDevice.h"
#include "engine/devices/families/GoOnlineContract.h"
#include "engine/devices/k37/K37TestSupport.h"
#include "foundation/SharedHelpers.h"
#include "support/LoopbackRig.h"
#include "support/NetNamespace.h"
#include "net/NamespaceCore.h"
#include "support/FamilyNetRig.h"
#include "support/ScopedDeviceFamily.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <optional>
#include <set>
#include <thread>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace
{

using Bytes = std::vector<uint8_t>;

const std::array<uint8_t, 6> kMacBase = {0x00, 0x1D, 0xC1, 0x37, 0x00, 0x01};

struct SLoss
{
    double dFraction;
    const char* pszName;
};

// Standard output into a file for a while (the engine prints its progress lines there).
class CStdoutCapture
{
public:
    CStdoutCapture()
    {
        std::fflush(stdout);
        char name[] = "/tmp/vantor-k37net-XXXXXX";
        m_iFile = ::mkstemp(name);
        m_strPath = name;
        m_iSaved = ::dup(1);
        if (m_iFile >= 0)
            ::dup2(m_iFile, 1);
    }
    ~CStdoutCapture()
    {
        strStop();
        ::unlink(m_strPath.c_str());
    }
    std::string strStop()
    {
        if (m_iSaved >= 0)
        {
            std::fflush(stdout);
            ::dup2(m_iSaved, 1);
            ::close(m_iSaved);
            m_iSaved = -1;
            ::close(m_iFile);
            std::ifstream in(m_strPath);
            std::stringstream ss;
            ss << in.rdbuf();
            m_strText = ss.str();
        }
        return m_strText;
    }

private:
    int m_iFile = -1;
    int m_iSaved = -1;
    std::string m_strPath;
    std::string m_strText;
};

// Lines of the text that start with the prefix, in order.
std::vector<std::string> vecLines(const std::string& strText, const std::string& strPrefix)
{
    std::vector<std::string> v;
    std::istringstream in(strText);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(strPrefix, 0) == 0)
            v.push_back(line);
    return v;
}

// Settings that differ from a reset unit's in every section, in the unit's own terms; only fields
// that the channel read-backs carry, so that a fetch of the current settings can bring them all.
void vMakeDistinct(CK37EmulatedImage& s, int32_t lSeed)
{
    for (int32_t c = 0; c < 12; ++c)
    {
        s.m_acGain[size_t(c)].lGain = -30 * c - lSeed;
        s.m_acDelay[size_t(c)].ulDelay = uint32_t(500 * c + lSeed);
    }
    s.m_acGain[5].ucFlags = 0x03;
    for (size_t i = 0; i < 4; ++i)
        for (size_t b = 0; b < 6; ++b)
            s.m_acInputPEQ[i][b].lGain = 20 * int32_t((i * 6 + b) % 7) - 60;
    for (size_t o = 0; o < 8; ++o)
        for (size_t b = 0; b < 8; ++b)
            s.m_acOutputPEQ[o][b].lGain = -10 * int32_t((o * 8 + b) % 11);
    s.m_acInputHighPass[2].ulFrequency = 8000;
    s.m_acOutputLowPass[6].ulFrequency = 1200000;
    s.m_acOutputLowPass[6].ucBypass = 0;
    s.m_acLimiter[1].lThreshold -= 700;
    s.m_acLimiter[3].ulAttack = 12000;
    s.m_acCompressor[0].lThreshold -= 1500;
    s.m_acCompressor[0].ulRatio = 4;
    s.m_acInputDynEQ[1][1].lThreshold -= 900;
    s.m_acOutputDynEQ[5][0].ulFrequency = 330000;
    for (size_t k = 0; k < 4; ++k)
        for (size_t o = 0; o < 8; ++o)
            s.m_acMatrix[k][o].lGain = -5 * int32_t(k * 8 + o) - lSeed;
    s.m_acMatrix[2][1].ucFlags ^= 0x01;
}

// The same kind of change on the program's side, for the settings a system file holds.
void vMakeDistinct(CK37ProcObjSet& s, int32_t lSeed)
{
    for (uint32_t c = 0; c < 12; ++c)
    {
        s.m_cChannelGain[c].m_lGain = -40 * static_cast<int32_t>(c) - lSeed;
        s.m_cDelay[c].m_ulDelay = 700 * c + static_cast<uint32_t>(lSeed);
    }
    s.m_cChannelGain[2].m_ucFlags = 0x01;
    for (uint32_t b = 0; b < 24; ++b)
        s.m_cInputPEQ[b].m_lGain = 30 * static_cast<int32_t>(b % 5) - 60;
    for (uint32_t b = 0; b < 64; ++b)
        s.m_cOutputPEQ[b].m_lGain = -20 * static_cast<int32_t>(b % 9);
    s.m_cLimiter[4].m_lThreshold -= 500;
    s.m_cCompressor[3].m_ulRatio = 6;
    for (uint32_t m = 0; m < 32; ++m)
        s.m_cMatrixGain[m].m_lGain = -7 * static_cast<int32_t>(m) - lSeed;
}

// One namespace run: the core on the program's adapter, emulated K37 units (one unless asked), the
// K37 family.
class CK37NetRig : public CFamilyNetRig
{
public:
    explicit CK37NetRig(double dLoss, uint32_t ulUnits = 1)
        : CFamilyNetRig(DEVICE_FAMILY_K37, &pcCreateK37Device, cUnits(dLoss, ulUnits))
    {
    }
    // The devices go before the interface services the rig installed.
    ~CK37NetRig() override
    {
        if (m_pCore)
            m_pCore->vSetOnline(false);
        m_pCore.reset();
    }

    static SFamilyNetUnits cUnits(double dLoss, uint32_t ulUnits)
    {
        SFamilyNetUnits c;
        c.lModel = 201;
        c.ulCount = ulUnits;
        c.aucMacBase = kMacBase;
        c.ulSeed = 37;
        c.dLoss = dLoss;
        c.pcHandler = std::make_shared<CK37FamilyHandler>();
        return c;
    }

    // The main thread's part: takes over what discovery found until a device is in the system.
    CK37Device* pcWaitForDevice(std::chrono::milliseconds timeout)
    {
        return CFamilyNetRig::pcWaitForDevice<CK37Device>(timeout);
    }

    // The link has nothing left to send or wait for.
    static bool bIsIdle(CK37Device& d) { return d.nGetQueueLength() == 0 && !d.bHasMessageInFlight(); }

    // After the main thread's part: the unit is connected, read, and its link idle.
    bool bBackAndIdle(CK37Device& d)
    {
        m_pCore->vAddPendingDevices();
        if (!d.bIsConnected())
            return false;
        std::lock_guard<std::recursive_mutex> lock(d.m_cCommsMutex);
        return !d.m_bBulkLoad && bIsIdle(d);
    }

    // The unit's current settings hold each value (a level's in lValue, any other's in ulValue).
    bool bUnitHolds(const std::vector<CParamValue>& vecValues)
    {
        const CK37DeviceState s = cUnitState();
        for (const CParamValue& v : vecValues)
        {
            const ParamRef& r = v.m_cParamRef;
            int64_t llUnit = 0;
            if (!s.m_cCurrent.bGetValue(r.ulChIdx, r.ulObj, r.ulMthd, r.ulExData1, r.ulExData2, llUnit) ||
                llUnit != (v.ulValueType == PVT_LEVEL ? int64_t(v.lValue) : int64_t(v.ulValue)))
                return false;
        }
        return true;
    }

    // Starts the unit and goes online: the device once its first read has ended (within tRead), or
    // null with the reason.
    CK37Device* pcOnlineAndRead(std::chrono::milliseconds tRead)
    {
        if (!m_bPrivate || !bStartEmulator())
            return nullptr;
        CK37Device* p = bGoOnline() ? pcWaitForDevice(std::chrono::seconds(20)) : nullptr;
        if (!p)
        {
            m_strError = "no K37 device came online";
            return nullptr;
        }
        if (!bWaitUntil(
                [&]
                {
                    std::lock_guard<std::recursive_mutex> lock(p->m_cCommsMutex);
                    return p->bIsConnected() && !p->m_bBulkLoad && bIsIdle(*p);
                },
                tRead))
        {
            m_strError = "the first read never finished";
            return nullptr;
        }
        return p;
    }

    CK37DeviceState cUnitState(uint32_t ulUnit = 0)
    {
        CK37DeviceState s;
        m_pEmulator->vInspectDevice(ulUnit,
                                    [&](const CEmulatedDevice& d) { s = *CK37FamilyHandler::pcGetState(d); });
        return s;
    }

    // The program's section (0-3) or memory record (125) of settings index i, as it would send it.
    static Bytes vecProgramBlock(CK37Device& d, uint32_t ulIndex, int32_t lSection)
    {
        std::lock_guard<std::recursive_mutex> lock(d.m_cCommsMutex);
        std::unique_ptr<CCommsMessage> p(d.pcBuildSectionMessage(ulIndex, lSection));
        if (!p)
            return {};
        const size_t nHead = lSection == 125 ? 8 : 12;
        const uint8_t* pay = p->pchGetPayload();
        return Bytes(pay + nHead, pay + p->m_ulLength);
    }

    // Every section and the memory record of settings index i agree between the program and the unit.
    static void vExpectSameSettings(CK37Device& d, const CK37DeviceState& s, int32_t lIndex)
    {
        for (int32_t lSection = 0; lSection < 4; ++lSection)
        {
            const Bytes program = vecProgramBlock(d, uint32_t(lIndex), lSection);
            const Bytes unit = s.pcImage(lIndex)->vecPackSection(lSection);
            EXPECT_EQ(program, unit) << "settings " << lIndex << " section " << lSection << ": "
                                     << strFirstDifference(program, unit);
        }
        const Bytes program = vecProgramBlock(d, uint32_t(lIndex), 125);
        const Bytes unit(s.pcRecord(lIndex)->m_aucBytes.begin(), s.pcRecord(lIndex)->m_aucBytes.end());
        EXPECT_EQ(program, unit) << "settings " << lIndex
                                 << " memory record: " << strFirstDifference(program, unit);
    }

    k37test::CFakeK37UIServices m_cUI;
};

// Everything a fetch must leave behind, checked after the unit's settings were made distinct and two
// presets stored in it.
void vFetchAndCompare(CK37NetRig& rig, bool bLossy)
{
    rig.m_pEmulator->vModifyDevice(0,
                                   [](CEmulatedDevice& d)
                                   {
                                       CK37DeviceState* s = CK37FamilyHandler::pcGetState(d);
                                       vMakeDistinct(s->m_cCurrent, 3);
                                       s->m_cCurrentRecord.vSetChannelName(1, "Lectern");
                                       for (size_t p : {2u, 9u})
                                       {
                                           s->m_cPresets.m_vecUsed[p] = 1;
                                           vMakeDistinct(s->m_acPresets[p], int32_t(p) + 11);
                                           s->m_acPresetRecords[p].vSetName("Scene " + std::to_string(p + 1));
                                           s->m_acPresetRecords[p].vSetChannelName(4, "Sub L");
                                       }
                                   });
    ASSERT_TRUE(rig.bStartEmulator()) << rig.m_strError;

    CStdoutCapture capture;
    const bool bOnline = rig.bGoOnline();
    CK37Device* pDevice = bOnline ? rig.pcWaitForDevice(bLossy ? 6s : 3s) : nullptr;
    // The whole read: both presets' four sections counted, and nothing left to send.
    const bool bRead = pDevice && bWaitUntil(
                                      [&]
                                      {
                                          std::lock_guard<std::recursive_mutex> lock(pDevice->m_cCommsMutex);
                                          return !pDevice->m_bBulkLoad && pDevice->m_ulLoadExpected == 8 &&
                                                 pDevice->m_ulLoadReceived == 8 &&
                                                 CK37NetRig::bIsIdle(*pDevice);
                                      },
                                      bLossy ? 8s : 4s);
    const std::string strOut = capture.strStop();
    ASSERT_TRUE(bOnline);
    ASSERT_NE(pDevice, nullptr) << "no K37 device came online";
    ASSERT_TRUE(bRead) << "the settings were not read completely; received " << pDevice->m_ulLoadReceived
                       << " of " << pDevice->m_ulLoadExpected;

    // The progress lines, one per section reply: 1/8 ... 8/8, then the end, and interface message 1036.
    const std::vector<std::string> progress = vecLines(strOut, "Load progress == ");
    const std::vector<std::string> expected = {
        "Load progress == 12%", "Load progress == 25%", "Load progress == 37%", "Load progress == 50%",
        "Load progress == 62%", "Load progress == 75%", "Load progress == 87%", "Load progress == 100%"};
    EXPECT_EQ(progress, expected);
    EXPECT_EQ(vecLines(strOut, "Load Complete").size(), 1u);
    EXPECT_GE(rig.m_cPlatform.nCount(UIMSG_UPDATE_REMOTE_PANELS), 1u);

    const CK37DeviceState s = rig.cUnitState();
    // The comms thread keeps polling the unit and writes what it reports under this lock.
    std::lock_guard<std::recursive_mutex> cDeviceLock(pDevice->m_cCommsMutex);
    EXPECT_TRUE(bIsSameMAC(pDevice->m_ucMAC, kMacBase.data()));
    EXPECT_EQ(pDevice->m_strName.sGetString(), "DevSim 1");
    for (uint32_t p = 0; p < 30; ++p)
        EXPECT_EQ(pDevice->m_ucPresetUsed[p], s.m_cPresets.m_vecUsed[p]) << "preset slot " << p;
    for (int32_t lIndex : {0, 3, 10})
        CK37NetRig::vExpectSameSettings(*pDevice, s, lIndex);
    // Values in the program's terms as the panel reads them (thresholds absolute).
    for (const ParamRef& r :
         {ParamRef{0, 1, 0, 0, 0, 0}, ParamRef{0, 5, 0, 1, 0, 0}, ParamRef{0, 5, 4, 0, 0, 0},
          ParamRef{0, 0, 5, 0, 0, 0}, ParamRef{0, 1, 6, 5, 1, 0}, ParamRef{0, 10, 3, 2, 9, 0}})
    {
        ParamRef q = r;
        q.ulDeviceId = pDevice->m_ulDeviceId;
        const CParamValue v = pDevice->cGetParameter(q);
        int64_t llUnit = 0;
        ASSERT_TRUE(s.m_cCurrent.bGetValue(r.ulChIdx, r.ulObj, r.ulMthd, r.ulExData1, r.ulExData2, llUnit));
        EXPECT_EQ(v.ulValueType == PVT_LEVEL ? int64_t(v.lValue) : int64_t(v.ulValue), llUnit)
            << "channel " << r.ulChIdx << " object " << r.ulObj << " method " << r.ulMthd;
    }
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

class K37EndToEnd : public ::testing::TestWithParam<SLoss>
{
};

} // namespace

TEST_P(K37EndToEnd, AUnitIsDiscoveredGoesOnlineAndItsSettingsAreReadCompletely)
{
    const SLoss loss = GetParam();
    VANTOR_RUN_IN_NET_NAMESPACE(
        [loss]
        {
            CK37NetRig rig(loss.dFraction);
            ASSERT_TRUE(rig.m_bPrivate) << rig.m_strError;
            vFetchAndCompare(rig, loss.dFraction > 0);
            // Not one section reply was counted twice, however many requests were sent again.
            CK37Device* p = rig.pcWaitForDevice(1s);
            ASSERT_NE(p, nullptr);
            std::lock_guard<std::recursive_mutex> lock(p->m_cCommsMutex);
            EXPECT_EQ(p->m_ulLoadReceived, p->m_ulLoadExpected);
        });
}

// The comms threads read several units at once: every unit's frames go to its own device, so each
// model ends with exactly its own unit's settings, and every section reply is counted once.
TEST_P(K37EndToEnd, UnitsReadSideBySideEachEndWithTheirOwnSettings)
{
    const SLoss loss = GetParam();
    VANTOR_RUN_IN_NET_NAMESPACE(
        [loss]
        {
            constexpr uint32_t UNITS = 8;
            CK37NetRig rig(loss.dFraction, UNITS);
            ASSERT_TRUE(rig.m_bPrivate) << rig.m_strError;
            for (uint32_t u = 0; u < UNITS; ++u)
                rig.m_pEmulator->vModifyDevice(u,
                                               [u](CEmulatedDevice& d)
                                               {
                                                   CK37DeviceState* s = CK37FamilyHandler::pcGetState(d);
                                                   vMakeDistinct(s->m_cCurrent, int32_t(3 + 7 * u));
                                                   for (size_t p : {2u, 9u})
                                                   {
                                                       s->m_cPresets.m_vecUsed[p] = 1;
                                                       vMakeDistinct(s->m_acPresets[p], int32_t(p + 11 * u));
                                                   }
                                               });
            ASSERT_TRUE(rig.bStartEmulator()) << rig.m_strError;
            std::optional<CStdoutCapture> capture(std::in_place);
            ASSERT_TRUE(rig.bGoOnline());
            std::vector<CK37Device*> vecRead;
            const bool bAllRead = bWaitUntil(
                [&]
                {
                    rig.m_pCore->vAddPendingDevices();
                    vecRead.clear();
                    for (CDevice* d : rig.m_pCore->m_vecDevices)
                    {
                        auto* k = dynamic_cast<CK37Device*>(d);
                        if (!k || !k->bIsConnected())
                            continue;
                        std::lock_guard<std::recursive_mutex> lock(k->m_cCommsMutex);
                        if (!k->m_bBulkLoad && k->m_ulLoadExpected == 8 && k->m_ulLoadReceived == 8 &&
                            CK37NetRig::bIsIdle(*k))
                            vecRead.push_back(k);
                    }
                    return vecRead.size() == UNITS;
                },
                loss.dFraction > 0 ? 20s : 8s);
            capture.reset();
            ASSERT_TRUE(bAllRead) << vecRead.size() << " of " << UNITS << " units read completely";

            std::set<uint32_t> setUnits;
            for (CK37Device* k : vecRead)
            {
                const std::vector<std::string> vecAddresses = CNetNamespace::vecDeviceAddresses(UNITS);
                const auto it =
                    std::find(vecAddresses.begin(), vecAddresses.end(), k->m_strIPAddress.sGetString());
                ASSERT_NE(it, vecAddresses.end()) << k->m_strIPAddress.sGetString();
                const uint32_t u = uint32_t(it - vecAddresses.begin());
                EXPECT_TRUE(setUnits.insert(u).second) << "two devices for unit " << u;
                const CK37DeviceState s = rig.cUnitState(u);
                std::lock_guard<std::recursive_mutex> lock(k->m_cCommsMutex);
                for (int32_t lIndex : {0, 3, 10})
                    CK37NetRig::vExpectSameSettings(*k, s, lIndex);
                for (uint32_t p = 0; p < 30; ++p)
                    EXPECT_EQ(k->m_ucPresetUsed[p], s.m_cPresets.m_vecUsed[p])
                        << "unit " << u << " preset slot " << p;
            }
        });
}

TEST_P(K37EndToEnd, ChangesThroughTheCommandInterfaceReachTheUnit)
{
    const SLoss loss = GetParam();
    VANTOR_RUN_IN_NET_NAMESPACE(
        [loss]
        {
            CK37NetRig rig(loss.dFraction);
            ASSERT_TRUE(rig.m_bPrivate) << rig.m_strError;
            vFetchAndCompare(rig, loss.dFraction > 0);
            CK37Device* p = rig.pcWaitForDevice(1s);
            ASSERT_NE(p, nullptr);
            const size_t nFramesBefore = rig.cUnitState().m_ulParameterFrames;

            // As controls would: gain of input B, mute of output 3, delay of output 1, two bands of one
            // output's PEQ in a row (the second must not replace the first in the queue) and a Q of input A.
            const CParamValue changes[] = {
                cValue(*p, 1, 0, 0, 0, 0, PVT_LEVEL, -1234), cValue(*p, 6, 0, 1, 0, 0, PVT_ONOFF, 1),
                cValue(*p, 4, 2, 0, 0, 0, PVT_DELAY, 2500),  cValue(*p, 5, 3, 1, 3, 0, PVT_LEVEL, 450),
                cValue(*p, 5, 3, 1, 5, 0, PVT_LEVEL, -325),  cValue(*p, 5, 3, 2, 3, 0, PVT_FREQUENCY, 160000),
                cValue(*p, 0, 3, 3, 1, 0, PVT_Q, 250),
            };
            for (const CParamValue& v : changes)
                rig.m_pCore->ulExecuteCommand(v, nullptr, nullptr, EXECUTE_USER_CHANGE);

            const auto unitHas = [&](const CParamValue& v)
            {
                const CK37DeviceState s = rig.cUnitState();
                const ParamRef& r = v.m_cParamRef;
                int64_t llUnit = 0;
                const int64_t llWanted = v.ulValueType == PVT_LEVEL ? int64_t(v.lValue) : int64_t(v.ulValue);
                return s.m_cCurrent.bGetValue(r.ulChIdx, r.ulObj, r.ulMthd, r.ulExData1, r.ulExData2,
                                              llUnit) &&
                       llUnit == llWanted;
            };
            ASSERT_TRUE(bWaitUntil(
                [&]
                {
                    for (const CParamValue& v : changes)
                        if (!unitHas(v))
                            return false;
                    return CK37NetRig::bIsIdle(*p);
                },
                loss.dFraction > 0 ? 6s : 3s))
                << "not every change reached the unit";
            // Each change left as one frame (resends aside), and the images agree in every byte.
            const CK37DeviceState s = rig.cUnitState();
            // (A queued change of a band is replaced by a newer one of the same band.)
            EXPECT_GE(s.m_ulParameterFrames - nFramesBefore, std::size(changes) - 1);
            if (loss.dFraction == 0)
            {
                EXPECT_LE(s.m_ulParameterFrames - nFramesBefore, std::size(changes));
            }
            CK37NetRig::vExpectSameSettings(*p, s, 0);
        });
}

TEST_P(K37EndToEnd, AFilesSettingsGoToAMatchedUnitSectionBySection)
{
    const SLoss loss = GetParam();
    VANTOR_RUN_IN_NET_NAMESPACE(
        [loss]
        {
            CK37NetRig rig(loss.dFraction);
            ASSERT_TRUE(rig.m_bPrivate) << rig.m_strError;
            ASSERT_TRUE(rig.bStartEmulator()) << rig.m_strError;

            // An offline device of the system file, with its own settings and presets 3 and 7.
            auto* pOffline = dynamic_cast<CK37Device*>(rig.m_pCore->pcCreateDevice(201, std::string()));
            ASSERT_NE(pOffline, nullptr);
            vMakeDistinct(pOffline->m_cCurrentSettings, 5);
            pOffline->m_sCurrentMemoryInfo.vSetChannelName(7, CXPString("Fill"));
            for (uint32_t p : {2u, 6u})
            {
                pOffline->m_ucPresetUsed[p] = 1;
                vMakeDistinct(pOffline->m_cPresetSettings[p], int32_t(p) + 20);
                pOffline->m_sPresetMemoryInfo[p].vSetName(CXPString("Show " + std::to_string(p + 1)));
            }
            rig.m_pCore->m_cAppPrefs.m_ulGoOnlineDefault = 1; // match found units with the file's devices
            ASSERT_TRUE(rig.bGoOnline());
            ASSERT_EQ(rig.m_pCore->m_ulGoOnlineMode, 1);

            // The unit waits on the match list; the user pairs it with the offline device, as the
            // matching sheet does: the file's device takes the unit's MAC and address and sends its
            // settings (mode 1); the listed object goes.
            ASSERT_TRUE(rig.bPairWaitingUnit(*pOffline, 1, 3s)) << "no one unit waited on the match list";

            ASSERT_TRUE(bWaitUntil(
                [&]
                {
                    std::lock_guard<std::recursive_mutex> lock(pOffline->m_cCommsMutex);
                    return pOffline->m_ulNetSectionsExpected == 12 &&
                           pOffline->m_ulNetSectionsReceived == 12 && CK37NetRig::bIsIdle(*pOffline);
                },
                loss.dFraction > 0 ? 8s : 4s))
                << "sections acknowledged: " << pOffline->m_ulNetSectionsReceived;
            {
                std::lock_guard<std::recursive_mutex> lock(pOffline->m_cCommsMutex);
                EXPECT_EQ(pOffline->m_ulNetSectionsReceived, pOffline->m_ulNetSectionsExpected)
                    << "an acknowledgement was counted twice";
            }

            // What the unit took, in order, resends folded: the name, the current settings' record and
            // four sections, the information request and the end of the settings, then each used preset.
            struct SStep
            {
                int32_t lMethod, lIndex, lSection;
                bool operator==(const SStep&) const = default;
            };
            std::vector<SStep> steps;
            for (const CReceivedFrame& f : rig.m_pEmulator->vecGetReceived())
            {
                if (f.m_bDropped || f.m_ePort != EEmulatorPort::eDevice || f.m_lChannel != -1)
                    continue;
                if (f.m_lMethod != 113 && f.m_lMethod != 125 && f.m_lMethod != 126 && f.m_lMethod != 124 &&
                    f.m_lMethod != 104)
                    continue;
                SStep st{f.m_lMethod, -1, -1};
                if ((f.m_lMethod == 125 || f.m_lMethod == 126) && f.m_vecPayload.size() >= 8)
                {
                    st.lIndex = int32_t(k37test::ulAt(f.m_vecPayload.data(), 0));
                    st.lSection = f.m_lMethod == 126 ? int32_t(k37test::ulAt(f.m_vecPayload.data(), 4)) : 125;
                }
                // The link's information request belongs to the sequence only right after the current
                // settings (the device's own requests are not part of it).
                const SStep afterCurrent{126, 0, 3};
                if (f.m_lMethod == 104 &&
                    (steps.empty() || !(steps.back() == afterCurrent || steps.back() == st)))
                    continue;
                if (steps.empty() || !(steps.back() == st))
                    steps.push_back(st);
            }
            std::vector<SStep> expected = {{113, -1, -1}, {125, 0, 125}, {126, 0, 0},   {126, 0, 1},
                                           {126, 0, 2},   {126, 0, 3},   {104, -1, -1}, {124, -1, -1}};
            for (int32_t i : {3, 7})
            {
                expected.push_back({125, i, 125});
                for (int32_t sec = 0; sec < 4; ++sec)
                    expected.push_back({126, i, sec});
            }
            ASSERT_EQ(steps.size(), expected.size());
            for (size_t i = 0; i < steps.size(); ++i)
                EXPECT_TRUE(steps[i] == expected[i])
                    << "step " << i << ": method " << steps[i].lMethod << " index " << steps[i].lIndex
                    << " section " << steps[i].lSection;

            const CK37DeviceState s = rig.cUnitState();
            for (int32_t lIndex : {0, 3, 7})
                CK37NetRig::vExpectSameSettings(*pOffline, s, lIndex);
            EXPECT_EQ(s.m_cPresets.m_vecUsed[2], 1);
            EXPECT_EQ(s.m_cPresets.m_vecUsed[6], 1);
            EXPECT_EQ(s.m_cPresets.m_vecUsed[0], 0);
        });
}

INSTANTIATE_TEST_SUITE_P(Loss, K37EndToEnd,
                         ::testing::Values(SLoss{0.0, "Clean"}, SLoss{0.1, "TenPercentLost"}),
                         [](const ::testing::TestParamInfo<SLoss>& i)
                         { return std::string(i.param.pszName); });

// Replies a faulty unit might send, each once during a full re-read of an online device: the program
// refuses what it cannot take, says so, keeps its last good settings (so both images still agree) and
// still finishes the read; a clean re-read afterwards changes nothing.
TEST(K37EndToEndBadReplies, SpoiledRepliesAreRefusedOrClampedAndTheLastGoodSettingsStay)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            CK37NetRig rig(0.0);
            ASSERT_TRUE(rig.m_bPrivate) << rig.m_strError;
            vFetchAndCompare(rig, false);
            CK37Device* p = rig.pcWaitForDevice(1s);
            ASSERT_NE(p, nullptr);

            using EKind = CReplyFaults::EKind;
            struct SCase
            {
                EKind eKind;
                int32_t lMethod;
                int32_t lChannel;
                const char* pszLine; // what the program prints of the reply, if anything
            };
            // A section or read-back that is no answer to the one asked for is asked again.
            const char* const pszRefused = "refused";
            const char* const pszAskedAgain = "is no answer to the request in flight";
            const SCase cases[] = {
                {EKind::eAckInsteadOfData, 104, -1, nullptr},   // information: keep the last good record
                {EKind::eWrongSize, 119, -1, nullptr},          // memory record claiming 512 bytes: all there
                {EKind::eWrongSize, 118, -1, nullptr},          // used flags counting 200 slots: cut
                {EKind::eWrongSize, 120, -1, nullptr},          // section claiming more than it holds
                {EKind::eShortPayload, 120, -1, pszAskedAgain}, // section cut to 8 bytes
                {EKind::eOutOfRange, 120, -1, pszAskedAgain},   // preset slot 200, section 9
                {EKind::eShortPayload, 104, 6, pszAskedAgain},  // output read-back cut short
                {EKind::eUnknownChannel, 104, 2, nullptr},      // a read-back for channel 12 and up
                {EKind::eOutOfRange, 104, 1, pszRefused},       // a read-back with impossible values
            };
            for (const SCase& k : cases)
            {
                SCOPED_TRACE(std::string(CReplyFaults::pszKindName(k.eKind)) + " on method " +
                             std::to_string(k.lMethod) + " channel " + std::to_string(k.lChannel));
                rig.m_pEmulator->vModifyDevice(0,
                                               [&](CEmulatedDevice& d)
                                               {
                                                   CReplyFaults f;
                                                   f.m_eKind = k.eKind;
                                                   f.m_lMethod = k.lMethod;
                                                   f.m_lChannel = k.lChannel;
                                                   f.m_ulCount = 1;
                                                   d.m_cReplyFaults = f;
                                               });
                CStdoutCapture capture;
                {
                    std::lock_guard<std::recursive_mutex> lock(p->m_cCommsMutex);
                    p->vSyncSettings(0);
                }
                const bool bDone = bWaitUntil(
                    [&]
                    {
                        std::lock_guard<std::recursive_mutex> lock(p->m_cCommsMutex);
                        return !p->m_bBulkLoad && CK37NetRig::bIsIdle(*p);
                    },
                    4s);
                const std::string strOut = capture.strStop();
                ASSERT_TRUE(bDone) << "the read did not finish";
                EXPECT_TRUE(p->bIsConnected());
                const CK37DeviceState s = rig.cUnitState();
                uint32_t ulApplied = 0;
                rig.m_pEmulator->vInspectDevice(0, [&](const CEmulatedDevice& d)
                                                { ulApplied = d.m_cReplyFaults.m_ulApplied; });
                EXPECT_EQ(ulApplied, 1u) << "the fault never reached the program";
                if (k.pszLine)
                {
                    EXPECT_NE(strOut.find(k.pszLine), std::string::npos) << strOut.substr(0, 2000);
                }
                {
                    std::lock_guard<std::recursive_mutex> lock(p->m_cCommsMutex);
                    EXPECT_EQ(p->m_strName.sGetString(), "DevSim 1");
                    EXPECT_TRUE(bIsSameMAC(p->m_ucMAC, kMacBase.data()));
                }
                {
                    std::lock_guard<std::recursive_mutex> lock(p->m_cCommsMutex);
                    EXPECT_TRUE(p->m_cCurrentSettings.bIsValid());
                    for (uint32_t i = 0; i < 30; ++i)
                        EXPECT_EQ(p->m_ucPresetUsed[i], s.m_cPresets.m_vecUsed[i]) << "slot " << i;
                }
                for (int32_t lIndex : {0, 3, 10})
                    CK37NetRig::vExpectSameSettings(*p, s, lIndex);
            }

            // A clean read brings everything back in step.
            {
                std::lock_guard<std::recursive_mutex> lock(p->m_cCommsMutex);
                p->vSyncSettings(0);
            }
            ASSERT_TRUE(bWaitUntil(
                [&]
                {
                    std::lock_guard<std::recursive_mutex> lock(p->m_cCommsMutex);
                    return !p->m_bBulkLoad && CK37NetRig::bIsIdle(*p);
                },
                4s));
            const CK37DeviceState s = rig.cUnitState();
            for (int32_t lIndex : {0, 3, 10})
                CK37NetRig::vExpectSameSettings(*p, s, lIndex);
        });
}

// Heavy loss (30 % of the frames each way) and a unit that falls silent in the middle of a drag: the
// link gives up and comes back, the unit is read again, and still every change the user made reaches
// it, the last value of each parameter last; the program shows the same values.
TEST(K37EndToEndLostLink, ChangesAndAFaderDragSurviveLostLinksAndReachTheUnit)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            CK37NetRig rig(0.3);
            CK37Device* p = rig.pcOnlineAndRead(60s);
            ASSERT_NE(p, nullptr) << rig.m_strError;

            // Every filter band's gain: six bands of each input, eight of each output.
            std::vector<CParamValue> vecBands;
            for (int32_t ch = 0; ch < 12; ++ch)
                for (int32_t b = 0; b < (ch < 4 ? 6 : 8); ++b)
                    vecBands.push_back(cValue(*p, ch, 3, 1, b, 0, PVT_LEVEL, 0));
            std::vector<CParamValue> vecLast; // the last value of each parameter the user touched
            auto vRemember = [&](const CParamValue& v)
            {
                std::erase_if(vecLast, [&](const CParamValue& o)
                              { return bIsSameParamRef(o.m_cParamRef, v.m_cParamRef); });
                vecLast.push_back(v);
            };

            const size_t nOfflineBefore = rig.m_cPlatform.nCount(UIMSG_DEVICE_OFFLINE);
            CParamValue cFader = cValue(*p, 4, 0, 0, 0, 0, PVT_LEVEL, 0); // output 1's gain
            size_t nChanges = 0;
            for (int32_t i = 0; i < 1000; ++i)
            {
                cFader.lValue = -3000 + 3 * i;
                rig.m_pCore->ulExecuteCommand(cFader, nullptr, nullptr, EXECUTE_USER_CHANGE);
                vRemember(cFader);
                if (i % 5 == 0 && nChanges < 200)
                {
                    CParamValue v = vecBands[nChanges % vecBands.size()];
                    v.lValue = (int32_t((nChanges * 7) % 81) - 40) * 25;
                    rig.m_pCore->ulExecuteCommand(v, nullptr, nullptr, EXECUTE_USER_CHANGE);
                    vRemember(v);
                    ++nChanges;
                }
                // The unit answers nothing for about two and a half seconds: its link is lost.
                if (i == 200)
                    rig.m_pEmulator->vSetSilent(0, true);
                if (i == 800)
                    rig.m_pEmulator->vSetSilent(0, false);
                std::this_thread::sleep_for(4ms);
                if (i % 50 == 0)
                    rig.m_pCore->vAddPendingDevices(); // the main thread's part
            }
            ASSERT_EQ(nChanges, 200u);

            auto bUnitHasAll = [&] { return rig.bUnitHolds(vecLast); };
            const bool bDone = bWaitUntil(
                [&]
                {
                    if (!rig.bBackAndIdle(*p))
                        return false;
                    return bUnitHasAll();
                },
                240s);
            EXPECT_GE(rig.m_cPlatform.nCount(UIMSG_DEVICE_OFFLINE), nOfflineBefore + 1)
                << "the link was never lost";
            ASSERT_TRUE(bDone) << "not every last value reached the unit";
            for (const CParamValue& v : vecLast)
            {
                const ParamRef& r = v.m_cParamRef;
                EXPECT_EQ(p->cGetParameter(r).lValue, v.lValue)
                    << "program: channel " << r.ulChIdx << " object " << r.ulObj << " band " << r.ulExData1;
            }
            EXPECT_EQ(rig.m_cPlatform.nCount(UIMSG_SHOW_OK_MESSAGE_BOX), 0u) << "nothing was given up";
        });
}

// vecStored sent to the unit and held by it, a new snapshot stored, then vecLater sent and held: the
// snapshot holds what the unit no longer does.
static bool bStoreSnapshotThenChange(CK37NetRig& rig, CK37Device& d,
                                     const std::vector<CParamValue>& vecStored,
                                     const std::vector<CParamValue>& vecLater)
{
    for (const std::vector<CParamValue>* pvec : {&vecStored, &vecLater})
    {
        if (pvec == &vecLater)
            rig.m_pCore->vStoreNewSnapshot();
        for (const CParamValue& v : *pvec)
            rig.m_pCore->ulExecuteCommand(v, nullptr, nullptr, EXECUTE_USER_CHANGE);
        if (!bWaitUntil([&] { return rig.bBackAndIdle(d) && rig.bUnitHolds(*pvec); }, 20s))
            return false;
    }
    return true;
}

// A snapshot recalled just as the unit goes silent: the recall's settings, cut short by the lost link,
// go on when the unit is back instead of being dropped and the unit read afresh over them. The unit and
// the program end with the snapshot's values.
TEST(K37EndToEndLostLink, ASnapshotRecallCutShortByALostLinkGoesOnWhenTheUnitIsBack)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            CK37NetRig rig(0.0);
            CK37Device* p = rig.pcOnlineAndRead(60s);
            ASSERT_NE(p, nullptr) << rig.m_strError;
            // Output 1's gain: -20 dB in the snapshot, -5 dB on the unit afterwards.
            const CParamValue cStored = cValue(*p, 4, 0, 0, 0, 0, PVT_LEVEL, -2000);
            CParamValue cLater = cStored;
            cLater.lValue = -500;
            ASSERT_TRUE(bStoreSnapshotThenChange(rig, *p, {cStored}, {cLater}))
                << "a gain did not reach the unit";
            const size_t nOfflineBefore = rig.m_cPlatform.nCount(UIMSG_DEVICE_OFFLINE);
            rig.m_pEmulator->vSetSilent(0, true);
            rig.m_pCore->vApplySnapshot();
            ASSERT_TRUE(bWaitUntil(
                [&] { return rig.m_cPlatform.nCount(UIMSG_DEVICE_OFFLINE) > nOfflineBefore; }, 20s))
                << "the link was never lost";
            rig.m_pEmulator->vSetSilent(0, false);
            EXPECT_TRUE(bWaitUntil([&] { return rig.bBackAndIdle(*p) && rig.bUnitHolds({cStored}); }, 60s))
                << "the recalled gain never reached the unit";
            EXPECT_EQ(p->cGetParameter(cStored.m_cParamRef).lValue, cStored.lValue)
                << "the program does not show the recalled gain";
        });
}

// A snapshot recalled while the unit is away (its link lost, the core online and reading units as
// they come back): the program shows the recalled values at once, and on the unit's return the unit is
// sent the program's settings instead of being read over them, so that the unit and the program both
// end with the snapshot's values. A gain changed while the unit was away before the recall gives way
// to the recall; a gain changed after it reaches the unit too.
TEST(K37EndToEndLostLink, ASnapshotRecalledWhileTheUnitIsAwayReachesItWhenItIsBack)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            CK37NetRig rig(0.0);
            CK37Device* p = rig.pcOnlineAndRead(60s);
            ASSERT_NE(p, nullptr) << rig.m_strError;
            // Outputs 1 and 2: -20 and -7 dB in the snapshot, -5 and -3 dB on the unit afterwards.
            const std::vector<CParamValue> vecStored = {cValue(*p, 4, 0, 0, 0, 0, PVT_LEVEL, -2000),
                                                        cValue(*p, 5, 0, 0, 0, 0, PVT_LEVEL, -700)};
            const std::vector<CParamValue> vecLater = {cValue(*p, 4, 0, 0, 0, 0, PVT_LEVEL, -500),
                                                       cValue(*p, 5, 0, 0, 0, 0, PVT_LEVEL, -300)};
            ASSERT_TRUE(bStoreSnapshotThenChange(rig, *p, vecStored, vecLater))
                << "a gain did not reach the unit";
            const size_t nOfflineBefore = rig.m_cPlatform.nCount(UIMSG_DEVICE_OFFLINE);
            rig.m_pEmulator->vSetSilent(0, true);
            ASSERT_TRUE(bWaitUntil(
                [&] { return rig.m_cPlatform.nCount(UIMSG_DEVICE_OFFLINE) > nOfflineBefore; }, 20s))
                << "the link was never lost";
            ASSERT_FALSE(p->bIsConnected());

            // Away: output 1 moved, then the snapshot recalled over it, then input A moved.
            rig.m_pCore->ulExecuteCommand(cValue(*p, 4, 0, 0, 0, 0, PVT_LEVEL, -100), nullptr, nullptr,
                                          EXECUTE_USER_CHANGE);
            rig.m_pCore->vApplySnapshot();
            for (const CParamValue& v : vecStored)
                EXPECT_EQ(p->cGetParameter(v.m_cParamRef).lValue, v.lValue)
                    << "the program does not show the recalled gain of channel " << v.m_cParamRef.ulChIdx;
            const CParamValue cAfter = cValue(*p, 0, 0, 0, 0, 0, PVT_LEVEL, -900);
            rig.m_pCore->ulExecuteCommand(cAfter, nullptr, nullptr, EXECUTE_USER_CHANGE);

            std::vector<CParamValue> vecExpected = vecStored;
            vecExpected.push_back(cAfter);
            rig.m_pEmulator->vSetSilent(0, false);
            EXPECT_TRUE(bWaitUntil([&] { return rig.bBackAndIdle(*p) && rig.bUnitHolds(vecExpected); }, 60s))
                << "the recall, or the change after it, never reached the unit";
            for (const CParamValue& v : vecExpected)
                EXPECT_EQ(p->cGetParameter(v.m_cParamRef).lValue, v.lValue)
                    << "the program shows another gain of channel " << v.m_cParamRef.ulChIdx;
            ASSERT_TRUE(bWaitUntil([&] { return rig.bBackAndIdle(*p); }, 10s));
            CK37NetRig::vExpectSameSettings(*p, rig.cUnitState(), 0);
            EXPECT_EQ(rig.m_cPlatform.nCount(UIMSG_SHOW_OK_MESSAGE_BOX), 0u) << "nothing was lost";
        });
}

// The unit is away when the program goes online, reading units as they come (its device is in the
// system by its MAC, with no address yet): a gain moved, or a snapshot recalled, meanwhile reaches the
// unit when it turns up, and the program shows the same. Read over, the unit's older values would
// stand in the program as if the change or the recall had been made.
void vChangeBeforeTheUnitFirstTurnsUp(bool bRecall)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        [bRecall]
        {
            CK37NetRig rig(0.0);
            ASSERT_TRUE(rig.m_bPrivate) << rig.m_strError;
            ASSERT_TRUE(rig.bStartEmulator()) << rig.m_strError;
            rig.m_pEmulator->vSetSilent(0, true);
            auto* p = dynamic_cast<CK37Device*>(rig.m_pCore->pcCreateDevice(201, std::string()));
            ASSERT_NE(p, nullptr);
            std::memcpy(p->m_ucMAC, kMacBase.data(), kMacBase.size());
            // Output 1's gain: -20 dB in the snapshot, taken before going online.
            const CParamValue cStored = cValue(*p, 4, 0, 0, 0, 0, PVT_LEVEL, -2000);
            rig.m_pCore->ulExecuteCommand(cStored, nullptr, nullptr, EXECUTE_USER_CHANGE);
            rig.m_pCore->vStoreNewSnapshot();
            rig.m_pCore->ulExecuteCommand(cValue(*p, 4, 0, 0, 0, 0, PVT_LEVEL, -500), nullptr, nullptr,
                                          EXECUTE_USER_CHANGE);
            rig.m_pCore->m_cAppPrefs.m_ulGoOnlineDefault = 0; // read the units
            ASSERT_TRUE(rig.bGoOnline());
            ASSERT_FALSE(p->bIsConnected());

            // Output 2's gain moved, or the snapshot recalled, while the unit is away.
            const CParamValue cExpected = bRecall ? cStored : cValue(*p, 5, 0, 0, 0, 0, PVT_LEVEL, -700);
            if (bRecall)
                rig.m_pCore->vApplySnapshot();
            else
                rig.m_pCore->ulExecuteCommand(cExpected, nullptr, nullptr, EXECUTE_USER_CHANGE);
            ASSERT_EQ(p->cGetParameter(cExpected.m_cParamRef).lValue, cExpected.lValue);

            rig.m_pEmulator->vSetSilent(0, false);
            EXPECT_TRUE(bWaitUntil([&] { return rig.bBackAndIdle(*p) && rig.bUnitHolds({cExpected}); }, 30s))
                << "it never reached the unit";
            EXPECT_EQ(p->cGetParameter(cExpected.m_cParamRef).lValue, cExpected.lValue)
                << "the program shows the unit's older value";
            EXPECT_EQ(rig.m_cPlatform.nCount(UIMSG_SHOW_OK_MESSAGE_BOX), 0u) << "nothing was lost";
        });
}

TEST(K37EndToEndLostLink, AGainMovedBeforeTheUnitFirstTurnsUpReachesIt)
{
    vChangeBeforeTheUnitFirstTurnsUp(false);
}

TEST(K37EndToEndLostLink, ASnapshotRecalledBeforeTheUnitFirstTurnsUpReachesIt)
{
    vChangeBeforeTheUnitFirstTurnsUp(true);
}

// Another copy of the program, connected: each change the core shares with it, and whether the unit
// held what fnUnitHolds looks for when it was shared.
class CWatchingPeer : public CTestDevice, public IPeerMessageBuilder
{
public:
    explicit CWatchingPeer(std::function<bool()> fnUnitHolds)
        : CTestDevice(PEER_MODEL_ID, 9000), m_fnUnitHolds(std::move(fnUnitHolds))
    {
        m_bConnected = true;
    }
    CCommsMessage* pcBuildPeerMessage(const CParamValue& v) override
    {
        const bool bHeld = m_fnUnitHolds();
        std::lock_guard<std::mutex> lock(m_cSharedMutex);
        m_vecShared.emplace_back(v, bHeld);
        return nullptr;
    }
    std::vector<std::pair<CParamValue, bool>> vecShared()
    {
        std::lock_guard<std::mutex> lock(m_cSharedMutex);
        return m_vecShared;
    }

private:
    std::function<bool()> m_fnUnitHolds;
    std::mutex m_cSharedMutex;
    std::vector<std::pair<CParamValue, bool>> m_vecShared;
};

// The first device command lMethod of d the peer was told of, and whether the unit held what the peer
// watches for then.
static std::optional<std::pair<CParamValue, bool>> cDeviceCommandShared(CWatchingPeer& cPeer, CDevice& d,
                                                                        int32_t lMethod)
{
    for (const auto& e : cPeer.vecShared())
    {
        const ParamRef& r = e.first.m_cParamRef;
        if (r.ulDeviceId == d.m_ulDeviceId && r.ulChIdx == -1 && r.ulMthd == lMethod)
            return e;
    }
    return std::nullopt;
}

// The watching peer joins the core's peers (a copy of the program online) or leaves them.
static void vSetPeerOnline(CCore& core, CWatchingPeer& cPeer, bool bOnline)
{
    std::lock_guard<std::recursive_mutex> lock(core.m_cMutex);
    if (bOnline)
        core.m_vecPeers.push_back(&cPeer);
    else
        std::erase(core.m_vecPeers, &cPeer);
}

// A snapshot recalled while another copy of the program is online: that copy is told to read the unit
// again (the settings notice, device method 1009 with 0), and only once the unit holds the snapshot.
// Told sooner, it would read some channels from before the recall and some from after it; not told,
// it would go on showing the settings before.
TEST(K37EndToEndPeers, ASnapshotRecallHasThePeersReadTheUnitOnceItHoldsTheSnapshot)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            CK37NetRig rig(0.0);
            CK37Device* p = rig.pcOnlineAndRead(60s);
            ASSERT_NE(p, nullptr) << rig.m_strError;
            // Output 1's gain: -20 dB in the snapshot, -5 dB on the unit afterwards; input A's mute
            // on in the snapshot, off afterwards (inputs and outputs reach the unit in sections of
            // their own).
            const CParamValue cStoredGain = cValue(*p, 4, 0, 0, 0, 0, PVT_LEVEL, -2000);
            const CParamValue cStoredMute = cValue(*p, 0, 0, 1, 0, 0, PVT_ONOFF, 1);
            CParamValue cLaterGain = cStoredGain;
            cLaterGain.lValue = -500;
            CParamValue cLaterMute = cStoredMute;
            cLaterMute.ulValue = 0;
            const std::vector<CParamValue> vecStored{cStoredGain, cStoredMute};
            const std::vector<CParamValue> vecLater{cLaterGain, cLaterMute};
            ASSERT_TRUE(bStoreSnapshotThenChange(rig, *p, vecStored, vecLater))
                << "a change did not reach the unit";
            CWatchingPeer cPeer([&] { return rig.bUnitHolds(vecStored); });
            vSetPeerOnline(*rig.m_pCore, cPeer, true);

            rig.m_pCore->m_ulSelectedSnapshot = 0;
            rig.m_pCore->vApplySnapshot();

            const auto fnNotice = [&] { return cDeviceCommandShared(cPeer, *p, 1009); };
            const bool bTold = bWaitUntil([&] { return fnNotice().has_value(); }, 20s);
            vSetPeerOnline(*rig.m_pCore, cPeer, false);
            ASSERT_TRUE(bTold) << "the peer was never told to read the unit again";
            const std::pair<CParamValue, bool> cNotice = *fnNotice();
            EXPECT_TRUE(cNotice.second) << "the peer was told before the unit held the snapshot";
            EXPECT_EQ(cNotice.first.ulValueType, PVT_INTEGER);
            EXPECT_EQ(cNotice.first.ulValue, 0u) << "0: everything of the unit is read again";
            EXPECT_TRUE(rig.bUnitHolds(vecStored));
        });
}

namespace
{

// Input A muted and output 1 not: a unit reset to its defaults has input A's mute off and output 1's
// on (inputs and outputs reach the unit in sections of their own).
std::vector<CParamValue> vecBeforeReset(CDevice& d)
{
    return {cValue(d, 0, 0, 1, 0, 0, PVT_ONOFF, 1), cValue(d, 4, 0, 1, 0, 0, PVT_ONOFF, 0)};
}

std::vector<CParamValue> vecAfterReset(CDevice& d)
{
    return {cValue(d, 0, 0, 1, 0, 0, PVT_ONOFF, 0), cValue(d, 4, 0, 1, 0, 0, PVT_ONOFF, 1)};
}

// The values before the reset sent to the unit, and held by it.
bool bUnitHoldsValuesBeforeReset(CK37NetRig& rig, CK37Device& d)
{
    const std::vector<CParamValue> vecBefore = vecBeforeReset(d);
    for (const CParamValue& v : vecBefore)
        rig.m_pCore->ulExecuteCommand(v, nullptr, nullptr, EXECUTE_USER_CHANGE);
    return bWaitUntil([&] { return rig.bBackAndIdle(d) && rig.bUnitHolds(vecBefore); }, 20s);
}

// "Reset Current Settings to Default", confirmed (device command 25).
CParamValue cResetCommand(CDevice& d)
{
    return cValue(d, -1, 0, 25, 0, 0, PVT_INTEGER, 1);
}

// What the peer was told of the reset first: the reset command itself (it reads the unit again), and
// whether the unit held the defaults then.
std::optional<std::pair<CParamValue, bool>> cResetNotice(CWatchingPeer& cPeer, CDevice& d)
{
    return cDeviceCommandShared(cPeer, d, 25);
}

} // namespace

// The current settings reset to their defaults while another copy of the program is online: that copy
// is told of the reset (the command itself, on which it reads the unit again) only once the unit holds
// the defaults. Told at once, it would read input A before the unit had taken the reset and input B
// after it, and go on showing a mix of both.
TEST(K37EndToEndPeers, AResetHasThePeersReadTheUnitOnceItHoldsTheDefaults)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            CK37NetRig rig(0.0);
            CK37Device* p = rig.pcOnlineAndRead(60s);
            ASSERT_NE(p, nullptr) << rig.m_strError;
            ASSERT_TRUE(bUnitHoldsValuesBeforeReset(rig, *p)) << "a change did not reach the unit";
            const std::vector<CParamValue> vecAfter = vecAfterReset(*p);
            CWatchingPeer cPeer([&] { return rig.bUnitHolds(vecAfter); });
            vSetPeerOnline(*rig.m_pCore, cPeer, true);

            const CParamValue cReset = cResetCommand(*p);
            rig.m_pCore->ulExecuteCommand(cReset, nullptr, nullptr, EXECUTE_USER_CHANGE);

            const bool bTold = bWaitUntil([&] { return cResetNotice(cPeer, *p).has_value(); }, 20s);
            vSetPeerOnline(*rig.m_pCore, cPeer, false);
            ASSERT_EQ(rig.m_cPlatform.vecAlerts().size(), 1u) << "the reset was not confirmed";
            ASSERT_TRUE(bTold) << "the peer was never told of the reset";
            const std::pair<CParamValue, bool> cNotice = *cResetNotice(cPeer, *p);
            EXPECT_TRUE(cNotice.second) << "the peer was told before the unit held the defaults";
            EXPECT_EQ(cNotice.first.ulValueType, cReset.ulValueType);
            EXPECT_EQ(cNotice.first.ulValue, cReset.ulValue);
            EXPECT_TRUE(rig.bUnitHolds(vecAfter));
        });
}

// A command that asks the user first (the sample rate, confirmed) goes out while the unit is silent,
// and the link is lost before the unit answers. On the unit's return the command is not run again:
// it would ask by itself long after the user did (and a second toggle of the rate would undo the
// first where it went through). The user is told it did not reach the unit instead.
TEST(K37EndToEndLostLink, ACommandThatAskedTheUserIsNamedNotAskedAgainAfterALostLink)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            CK37NetRig rig(0.0);
            CK37Device* p = rig.pcOnlineAndRead(60s);
            ASSERT_NE(p, nullptr) << rig.m_strError;
            const size_t nOfflineBefore = rig.m_cPlatform.nCount(UIMSG_DEVICE_OFFLINE);
            rig.m_pEmulator->vSetSilent(0, true);
            rig.m_pCore->ulExecuteCommand(cValue(*p, -1, 0, 19, 0, 0, PVT_INTEGER, 1), nullptr, nullptr,
                                          EXECUTE_USER_CHANGE);
            ASSERT_EQ(rig.m_cPlatform.vecAlerts().size(), 1u) << "the sample rate was not confirmed";
            ASSERT_TRUE(bWaitUntil(
                [&] { return rig.m_cPlatform.nCount(UIMSG_DEVICE_OFFLINE) > nOfflineBefore; }, 20s))
                << "the link was never lost";
            rig.m_pEmulator->vSetSilent(0, false);
            ASSERT_TRUE(bWaitUntil(
                [&]
                {
                    if (!rig.bBackAndIdle(*p))
                        return false;
                    // The replay of what was kept runs on the link's own after the read.
                    return rig.m_cPlatform.nCount(UIMSG_SHOW_OK_MESSAGE_BOX) > 0;
                },
                60s))
                << "the unit did not come back, or nobody was told what did not reach it";
            // What the main thread's loop would run for the device meanwhile.
            for (const auto& m : rig.m_cPlatform.vecMessages(UIMSG_MAIN_THREAD_CALL))
                if (m.ullData1 == uint64_t(reinterpret_cast<uintptr_t>(p)))
                    (*reinterpret_cast<std::function<void()>*>(uintptr_t(m.ullData2)))();
            EXPECT_EQ(rig.m_cPlatform.vecAlerts().size(), 1u) << "the question came again by itself";
            const auto notices = rig.m_cPlatform.vecMessages(UIMSG_SHOW_OK_MESSAGE_BOX);
            ASSERT_EQ(notices.size(), 1u);
            ASSERT_NE(notices[0].pcText(), nullptr);
            const std::string strNotice = notices[0].pcText()->sGetString();
            EXPECT_EQ(strNotice.find("1 change did not reach"), 0u) << strNotice;
            EXPECT_NE(strNotice.find("\nDevice: object 0, parameter 19"), std::string::npos) << strNotice;
        });
}

// A unit that takes everything but one change: the message is sent five times and the link is lost;
// on each return the unit is read again and the change is sent again, still unanswered, and the link
// is lost once more. After as many returns as a transfer survives unanswered the change is given up
// and named to the user, not sent again for ever; the change queued behind it reaches the unit, and
// the link stays up.
TEST(K37EndToEndLostLink, AChangeTheUnitNeverAnswersIsNamedAfterItsReturnsAndTheRestReachesIt)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            CK37NetRig rig(0.0);
            CK37Device* p = rig.pcOnlineAndRead(20s);
            ASSERT_NE(p, nullptr) << rig.m_strError;
            const size_t nOfflineBefore = rig.m_cPlatform.nCount(UIMSG_DEVICE_OFFLINE);
            // Input A's filter bands: the unit never answers them.
            rig.m_pEmulator->vSetUnanswered(
                0, [](const CReceivedFrame& f)
                { return f.m_ePort == EEmulatorPort::eDevice && f.m_lChannel == 0 && f.m_lObject == 3; });
            const CParamValue cRefused = cValue(*p, 0, 3, 1, 2, 0, PVT_LEVEL, 300);
            const CParamValue cBehind = cValue(*p, 5, 0, 0, 0, 0, PVT_LEVEL, -1234); // output 2's gain
            for (const CParamValue& v : {cRefused, cBehind})
                rig.m_pCore->ulExecuteCommand(v, nullptr, nullptr, EXECUTE_USER_CHANGE);

            auto bSettled = [&]
            {
                return rig.bBackAndIdle(*p) && rig.m_cPlatform.nCount(UIMSG_SHOW_OK_MESSAGE_BOX) > 0 &&
                       rig.bUnitHolds({cBehind});
            };
            ASSERT_TRUE(bWaitUntil(bSettled, 60s))
                << "the change was never given up, or the one behind it never reached the unit";
            EXPECT_EQ(rig.m_cPlatform.nCount(UIMSG_DEVICE_OFFLINE),
                      nOfflineBefore + 1 + LINK_MAX_IDLE_RESUMES);
            const auto notices = rig.m_cPlatform.vecMessages(UIMSG_SHOW_OK_MESSAGE_BOX);
            ASSERT_EQ(notices.size(), 1u);
            ASSERT_NE(notices[0].pcText(), nullptr);
            const std::string strNotice = notices[0].pcText()->sGetString();
            EXPECT_EQ(strNotice.find("1 change did not reach"), 0u) << strNotice;
            EXPECT_NE(strNotice.find("because the unit did not answer them before its link was lost, nor "
                                     "when they were sent again"),
                      std::string::npos)
                << strNotice;
            EXPECT_NE(strNotice.find(": object 3, parameter 1 (2, 0)"), std::string::npos) << strNotice;
            // Nothing is sent again by itself: the link stays up.
            EXPECT_FALSE(bWaitUntil(
                [&]
                {
                    rig.m_pCore->vAddPendingDevices();
                    return rig.m_cPlatform.nCount(UIMSG_DEVICE_OFFLINE) >
                           nOfflineBefore + 1 + LINK_MAX_IDLE_RESUMES;
                },
                3s));
            EXPECT_TRUE(p->bIsConnected());
            rig.m_pEmulator->vSetUnanswered(0, nullptr);
        });
}

// A band's gain, frequency and Q travel in one message, so the second change of a band replaces the
// queued message of the first. The unit falls silent at the first band frame for four seconds: the
// link is lost with every change unacknowledged, the unit is read again on its return, and both
// changes reach it. The program never shows the unit's older values meanwhile, not even while the
// re-read brings them in.
TEST(K37EndToEndLostLink, TwoChangesOfOneBandMessageBothReachTheUnitAfterALostLink)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            CK37NetRig rig(0.0);
            CK37Device* p = rig.pcOnlineAndRead(20s);
            ASSERT_NE(p, nullptr) << rig.m_strError;
            const size_t nOfflineBefore = rig.m_cPlatform.nCount(UIMSG_DEVICE_OFFLINE);
            rig.m_pEmulator->vSetSilentFrom(
                0,
                [](const CReceivedFrame& f)
                { return f.m_ePort == EEmulatorPort::eDevice && f.m_lChannel == 0 && f.m_lObject == 3; },
                4000ms);

            // Input A: band 3's gain goes first and is in flight when the unit falls silent; band 1's
            // gain and then its frequency wait behind it in one queued message.
            const std::vector<CParamValue> vecChanges = {cValue(*p, 0, 3, 1, 2, 0, PVT_LEVEL, 300),
                                                         cValue(*p, 0, 3, 1, 0, 0, PVT_LEVEL, -600),
                                                         cValue(*p, 0, 3, 2, 0, 0, PVT_FREQUENCY, 250000)};
            for (const CParamValue& v : vecChanges)
                rig.m_pCore->ulExecuteCommand(v, nullptr, nullptr, EXECUTE_USER_CHANGE);

            auto llValue = [](const CParamValue& v)
            { return v.ulValueType == PVT_LEVEL ? int64_t(v.lValue) : int64_t(v.ulValue); };
            size_t nStale = 0;
            auto bModelHoldsChanges = [&]
            {
                std::lock_guard<std::recursive_mutex> lock(rig.m_pCore->m_cMutex);
                for (const CParamValue& v : vecChanges)
                    if (llValue(p->cGetParameter(v.m_cParamRef)) != llValue(v))
                        return false;
                return true;
            };
            auto bUnitHoldsChanges = [&] { return rig.bUnitHolds(vecChanges); };
            const bool bDone = bWaitUntil(
                [&]
                {
                    const bool bBack = rig.bBackAndIdle(*p);
                    if (!bModelHoldsChanges())
                        ++nStale;
                    if (rig.m_cPlatform.nCount(UIMSG_DEVICE_OFFLINE) == nOfflineBefore || !bBack)
                        return false;
                    return bUnitHoldsChanges();
                },
                40s);
            EXPECT_GT(rig.m_cPlatform.nCount(UIMSG_DEVICE_OFFLINE), nOfflineBefore)
                << "the link was never lost";
            EXPECT_TRUE(bDone) << "not every change reached the unit";
            EXPECT_TRUE(bModelHoldsChanges());
            EXPECT_EQ(nStale, 0u) << "the program showed the unit's older values";
            EXPECT_EQ(rig.m_cPlatform.nCount(UIMSG_SHOW_OK_MESSAGE_BOX), 0u) << "nothing was given up";
        });
}

namespace
{

// The K37's go-online contract: a 201 with presets 1 and 5 stored, read in get mode; every section and
// the memory record of its current settings and of the two presets the program then holds are the
// unit's.
struct CK37GoOnlineContract
{
    using CRig = CK37NetRig;
    using CDevice = CK37Device;
    static std::unique_ptr<CRig> pcMakeRig() { return std::make_unique<CK37NetRig>(0.0); }
    static void vPrepareUnit(CRig& rig)
    {
        rig.m_pEmulator->vModifyDevice(0,
                                       [](CEmulatedDevice& d)
                                       {
                                           CK37DeviceState* s = CK37FamilyHandler::pcGetState(d);
                                           vMakeDistinct(s->m_cCurrent, 5);
                                           for (int32_t n : {0, 4})
                                               s->bStorePreset(n, s->m_cCurrentRecord);
                                       });
    }
    static void vExpectSameAsUnit(CRig& rig, CDevice& d)
    {
        const CK37DeviceState s = rig.cUnitState();
        for (int32_t lIndex : {0, 1, 5})
            CK37NetRig::vExpectSameSettings(d, s, lIndex);
    }
};

} // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(K37, FamilyGoOnline, CK37GoOnlineContract);

// Linked channels changed from the program: the program repeats a change on the channels linked with
// the one it names and sends that one's frame alone; the unit, holding the same link bytes, repeats it
// itself. Both end holding the same values on every channel of a group, and the others untouched.
TEST(K37EndToEndLinks, AChangeOfALinkedChannelLeavesTheUnitAndTheProgramAlike)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            CK37NetRig rig(0.0);
            ASSERT_TRUE(rig.m_bPrivate) << rig.m_strError;
            // Inputs A and B linked; outputs 1 and 3 (channels 4 and 6) linked; every other channel alone.
            rig.m_pEmulator->vModifyDevice(0,
                                           [](CEmulatedDevice& d)
                                           {
                                               CK37MemoryRecord& r =
                                                   CK37FamilyHandler::pcGetState(d)->m_cCurrentRecord;
                                               r.vSetLinks(0, 0x3);
                                               r.vSetLinks(1, 0x3);
                                               r.vSetLinks(4, 0x5);
                                               r.vSetLinks(6, 0x5);
                                           });
            CK37Device* p = rig.pcOnlineAndRead(20s);
            ASSERT_NE(p, nullptr) << rig.m_strError;

            // As the controls make them: input A's gain, output 3's mute and polarity, output 1's delay,
            // a Q of input B's band 2, input C's gain alone.
            const CParamValue changes[] = {
                cValue(*p, 0, 0, 0, 0, 0, PVT_LEVEL, -1234), cValue(*p, 6, 0, 1, 0, 0, PVT_ONOFF, 1),
                cValue(*p, 6, 0, 2, 0, 0, PVT_ONOFF, 1),     cValue(*p, 4, 2, 0, 0, 0, PVT_DELAY, 2500),
                cValue(*p, 1, 3, 3, 1, 0, PVT_Q, 250),       cValue(*p, 2, 0, 0, 0, 0, PVT_LEVEL, -300),
            };
            for (const CParamValue& v : changes)
                rig.m_pCore->ulExecuteCommand(v, nullptr, nullptr, EXECUTE_USER_CHANGE);
            // And what follows the links on the program's side by rules of its own: output 1's high-pass
            // (its limiter's coupling), output 3's limiter and high-pass bypass, the EQ bypass switch of
            // input B, a compressor and a dynamic-EQ band; the sections compared below hold them.
            for (const CParamValue& v :
                 {cValue(*p, 4, 3, 2, 8, 0, PVT_FREQUENCY, 12000), cValue(*p, 6, 3, 5, 8, 0, PVT_ONOFF, 1),
                  cValue(*p, 4, 4, 5, 0, 0, PVT_ONOFF, 1), cValue(*p, 1, -1, 33, 0, 0, PVT_ONOFF, 1),
                  cValue(*p, 6, 4, 0, 0, 0, PVT_LEVEL, 1500), cValue(*p, 0, 5, 1, 0, 0, PVT_INTEGER, 4),
                  cValue(*p, 4, 6, 1, 1, 0, PVT_LEVEL, 600)})
                rig.m_pCore->ulExecuteCommand(v, nullptr, nullptr, EXECUTE_USER_CHANGE);
            // What each change leaves on the channel linked with its own.
            const CParamValue linked[] = {
                cValue(*p, 1, 0, 0, 0, 0, PVT_LEVEL, -1234), cValue(*p, 4, 0, 1, 0, 0, PVT_ONOFF, 1),
                cValue(*p, 4, 0, 2, 0, 0, PVT_ONOFF, 1),     cValue(*p, 6, 2, 0, 0, 0, PVT_DELAY, 2500),
                cValue(*p, 0, 3, 3, 1, 0, PVT_Q, 250),
            };
            std::vector<CParamValue> vecAll(std::begin(changes), std::end(changes));
            vecAll.insert(vecAll.end(), std::begin(linked), std::end(linked));
            ASSERT_TRUE(bWaitUntil([&] { return rig.bBackAndIdle(*p) && rig.bUnitHolds(vecAll); }, 5s))
                << "the unit does not hold every change on every linked channel";
            for (const CParamValue& v : vecAll)
            {
                const ParamRef& r = v.m_cParamRef;
                const CParamValue cProgram = p->cGetParameter(r);
                EXPECT_EQ(v.ulValueType == PVT_LEVEL ? int64_t(cProgram.lValue) : int64_t(cProgram.ulValue),
                          v.ulValueType == PVT_LEVEL ? int64_t(v.lValue) : int64_t(v.ulValue))
                    << "program: channel " << r.ulChIdx << " object " << r.ulObj << " method " << r.ulMthd;
            }
            const CK37DeviceState s = rig.cUnitState();
            EXPECT_NE(s.m_cCurrent.lGetGain(3), -1234) << "input D is linked with nothing";
            EXPECT_NE(s.m_cCurrent.lGetGain(2), -1234);
            EXPECT_FALSE(s.m_cCurrent.bIsMuted(5)) << "output 2 is linked with nothing";
            for (int32_t ch : {0, 1})
            {
                EXPECT_EQ(s.m_cCurrent.pcGetFilter(ch, 0)->ucBypass, 1) << "the EQ bypass, channel " << ch;
                EXPECT_EQ(s.m_cCurrent.pcGetCompressor(ch)->ulRatio, 4u) << "channel " << ch;
            }
            EXPECT_EQ(s.m_cCurrent.pcGetFilter(2, 0)->ucBypass, 0);
            EXPECT_EQ(s.m_cCurrent.lGetLimiterThreshold(4), 1500);
            EXPECT_EQ(s.m_cCurrent.pcGetFilter(4, 8)->ucBypass, 1) << "output 1's high-pass";
            EXPECT_EQ(s.m_cCurrent.pcGetDynEQ(6, 1)->lGain, 600);
            CK37NetRig::vExpectSameSettings(*p, s, 0);
        });
}

// The current settings reset just as the unit goes silent: the reset's settings, cut short by the lost
// link, go on when the unit is back, as any settings transfer does, instead of the unit being read
// afresh over a reset it half took and the user asked to give the reset again. The peer is told once the
// unit holds the defaults.
TEST(K37EndToEndLostLink, AResetCutShortByALostLinkGoesOnWhenTheUnitIsBack)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            CK37NetRig rig(0.0);
            CK37Device* p = rig.pcOnlineAndRead(60s);
            ASSERT_NE(p, nullptr) << rig.m_strError;
            ASSERT_TRUE(bUnitHoldsValuesBeforeReset(rig, *p)) << "a change did not reach the unit";
            const std::vector<CParamValue> vecAfter = vecAfterReset(*p);
            CWatchingPeer cPeer([&] { return rig.bUnitHolds(vecAfter); });
            vSetPeerOnline(*rig.m_pCore, cPeer, true);
            const size_t nOfflineBefore = rig.m_cPlatform.nCount(UIMSG_DEVICE_OFFLINE);
            rig.m_pEmulator->vSetSilent(0, true);
            rig.m_pCore->ulExecuteCommand(cResetCommand(*p), nullptr, nullptr, EXECUTE_USER_CHANGE);
            ASSERT_EQ(rig.m_cPlatform.vecAlerts().size(), 1u) << "the reset was not confirmed";
            const bool bLost = bWaitUntil(
                [&] { return rig.m_cPlatform.nCount(UIMSG_DEVICE_OFFLINE) > nOfflineBefore; }, 20s);
            rig.m_pEmulator->vSetSilent(0, false);
            const bool bBack =
                bLost && bWaitUntil([&] { return rig.bBackAndIdle(*p) && rig.bUnitHolds(vecAfter); }, 60s);
            const bool bTold = bBack && bWaitUntil([&] { return cResetNotice(cPeer, *p).has_value(); }, 20s);
            vSetPeerOnline(*rig.m_pCore, cPeer, false);
            ASSERT_TRUE(bLost) << "the link was never lost";
            ASSERT_TRUE(bBack) << "the unit did not come back with the defaults";
            for (const CParamValue& v : vecAfter)
                EXPECT_EQ(p->cGetParameter(v.m_cParamRef).ulValue, v.ulValue)
                    << "the program does not show the defaults: channel " << v.m_cParamRef.ulChIdx;
            EXPECT_EQ(rig.m_cPlatform.nCount(UIMSG_SHOW_OK_MESSAGE_BOX), 0u)
                << "the user was asked to give the reset again";
            ASSERT_TRUE(bTold) << "the peer was never told of the reset";
            EXPECT_TRUE(cResetNotice(cPeer, *p)->second)
                << "the peer was told before the unit held the defaults";
        });
}
