// The RZ8 family end to end inside a private network namespace: the program at 10.77.0.1 broadcasts,
// an emulated RZ8 unit (GF73, model 600) at 10.77.0.10 answers, the factory makes an RZ8 device whose
// link connects. Changes made through the core's command interface reach the unit's settings image:
// the emulator writes each frame into its own byte image of the channel records and module forms, so
// the values are read back here at the offsets of the unit's tables. Every test runs clean and with a
// tenth and with three tenths of the frames the unit receives and sends lost.

#include "net/RZ8NetRig.h"

#include "model/SourceSelectObj.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace
{

const SRZ8NetUnit kRZ8EndToEndUnit{600, {0x00, 0x1D, 0xC1, 0x6E, 0x00, 0x01}, 86};

struct SRZ8EndToEndLoss
{
    double dFraction;
    const char* pszName;
};

// A copy of the unit's current settings image.
CRZ8EmulatedImage cRZ8EndToEndUnitImage(CRZ8NetRig& rig)
{
    return rig.cUnitState().cGetImage(0);
}

CParamValue cRZ8EndToEndChange(int32_t lDevice, int32_t lChannel, int32_t lObject, int32_t lMethod,
                               int32_t lExData1, int32_t lExData2, int32_t lKind, int32_t lValue)
{
    CParamValue v(ParamRef{lDevice, lChannel, lObject, lMethod, lExData1, lExData2});
    v.ulValueType = lKind;
    if (lKind == PVT_LEVEL)
        v.lValue = lValue;
    else
        v.ulValue = uint32_t(lValue);
    return v;
}

// One value of the unit's image: a channel record's (channel 0-15) or a module form's (module slot
// + 100) bytes at an offset of its table.
struct SRZ8UnitField
{
    const char* pszWhat;
    size_t ulRecord;
    size_t ulOffset;
    std::vector<uint8_t> vecBytes;
};

std::vector<uint8_t> vecRZ8Le(std::initializer_list<int32_t> words, std::initializer_list<uint8_t> tail = {})
{
    std::vector<uint8_t> v;
    for (int32_t w : words)
        for (int i = 0; i < 4; ++i)
            v.push_back(uint8_t(uint32_t(w) >> (8 * i)));
    v.insert(v.end(), tail.begin(), tail.end());
    return v;
}

std::vector<uint8_t> vecUnitBytes(const CRZ8EmulatedImage& img, const SRZ8UnitField& f)
{
    const std::vector<uint8_t>& rec =
        f.ulRecord >= 100 ? img.m_avecModules[f.ulRecord - 100] : img.m_avecChannels[f.ulRecord];
    if (f.ulOffset + f.vecBytes.size() > rec.size())
        return {};
    return std::vector<uint8_t>(rec.begin() + std::ptrdiff_t(f.ulOffset),
                                rec.begin() + std::ptrdiff_t(f.ulOffset + f.vecBytes.size()));
}

class RZ8EndToEnd : public ::testing::TestWithParam<SRZ8EndToEndLoss>
{
};

} // namespace

TEST_P(RZ8EndToEnd, GainDelayPEQSourceAndModuleChangesThroughTheCoreReachTheUnitsImage)
{
    const SRZ8EndToEndLoss loss = GetParam();
    VANTOR_RUN_IN_NET_NAMESPACE(
        [loss]
        {
            CRZ8NetRig rig(loss.dFraction, kRZ8EndToEndUnit);
            ASSERT_TRUE(rig.m_bPrivate) << rig.m_strError;
            ASSERT_TRUE(rig.bStartOnline()) << rig.m_strError;
            CRZ8Device* p = rig.pcWaitForDevice();
            ASSERT_NE(p, nullptr) << "no RZ8 device came online";
            // Going online reads the unit's settings; its controls wait for the read to end.
            ASSERT_TRUE(bWaitUntil(
                [&]
                {
                    std::lock_guard<std::recursive_mutex> lock(p->m_cCommsMutex);
                    return !p->m_bBulkLoad && p->nGetQueueLength() == 0 && !p->bHasMessageInFlight();
                },
                60s))
                << "the settings read did not end";
            const int32_t id = p->m_ulDeviceId;
            ASSERT_TRUE(rig.bWaitSettled(*p)) << "the link did not settle after connecting";

            // Output 4's own band 1 sits at place 7 of its pool.
            {
                std::lock_guard<std::recursive_mutex> lock(p->m_cCommsMutex);
                CFilterDynObj& b0 = p->m_cCurrentChannels.m_acOutputs[4].m_acBands[2];
                b0.vSetGroupId(FILTER_GROUP_CHANNEL);
                b0.vSetBandIndex(0);
                CFilterDynObj& b1 = p->m_cCurrentChannels.m_acOutputs[4].m_acBands[7];
                b1.m_ulFrequency = 250000;
                b1.m_ulQ = 140;
                b1.m_ulType = 0;
                b1.m_ucBypass = 0;
                b1.vSetGroupId(FILTER_GROUP_CHANNEL);
                b1.vSetBandIndex(1);
            }
            const CParamValue changes[] = {
                cRZ8EndToEndChange(id, 13, 0, 0, 0, 0, PVT_LEVEL, -900),    // output 5's gain
                cRZ8EndToEndChange(id, 13, 0, 1, 0, 0, PVT_ONOFF, 1),       // and its mute
                cRZ8EndToEndChange(id, 6, 2, 0, 0, 0, PVT_DELAY, 4200),     // input 6's delay
                cRZ8EndToEndChange(id, 12, 3, 1, 1, -2, PVT_LEVEL, -350),   // output 4, own band 1's gain
                cRZ8EndToEndChange(id, 3, 3, 2, 0, 0, PVT_FREQUENCY, 5000), // input 3's high-pass
                cRZ8EndToEndChange(id, 1, 17, 0, 2, 0, PVT_INTEGER, 20),    // input 1, selector 2's source
                cRZ8EndToEndChange(id, -2, 0, 0, 2, 0, PVT_LEVEL, -300),    // module slot 2's gain
                cRZ8EndToEndChange(id, -2, 2, 0, 2, 0, PVT_DELAY, 1500),    // and its delay
            };
            for (const CParamValue& v : changes)
                rig.m_pCore->ulExecuteCommand(v, nullptr, nullptr, EXECUTE_USER_CHANGE);

            using Img = CRZ8EmulatedImage;
            const std::vector<SRZ8UnitField> expected = {
                {"output 5 gain and mute", 13, Img::REC_GAIN, vecRZ8Le({-900}, {0, 0, 0, 0, 0, 0, 0, 0, 1})},
                {"input 6 delay", 6, Img::REC_DELAY, vecRZ8Le({4200, 0})},
                {"output 4 place 7", 12, Img::REC_BANDS + 7 * Img::BAND_SIZE,
                 vecRZ8Le({250000, -350, 140}, {0, 0, 1, 0xFE})},
                {"input 3 high-pass", 3, Img::REC_HIGH_PASS, vecRZ8Le({5000})},
                {"input 1 selector 2", 1, Img::IN_SOURCES + 2 * Img::SOURCE_PAIR_SIZE + 16, vecRZ8Le({20})},
                {"module 2 gain", 102, Img::MODULE_GAIN, vecRZ8Le({-300})},
                {"module 2 delay", 102, Img::MODULE_DELAY, vecRZ8Le({1500, 0})},
            };
            const bool bArrived = bWaitUntil(
                [&]
                {
                    const CRZ8EmulatedImage img = cRZ8EndToEndUnitImage(rig);
                    for (const SRZ8UnitField& f : expected)
                        if (vecUnitBytes(img, f) != f.vecBytes)
                            return false;
                    return true;
                },
                rig.cWait());
            EXPECT_TRUE(bArrived);
            const CRZ8EmulatedImage img = cRZ8EndToEndUnitImage(rig);
            for (const SRZ8UnitField& f : expected)
                EXPECT_EQ(vecUnitBytes(img, f), f.vecBytes) << f.pszWhat;
            // Place 8 of output 4 is still a free band.
            const SRZ8UnitField free{"output 4 place 8", 12, Img::REC_BANDS + 8 * Img::BAND_SIZE,
                                     vecRZ8Le({100000, 0, 300}, {0, 1, 255, 255})};
            EXPECT_EQ(vecUnitBytes(img, free), free.vecBytes);
            uint32_t ulRefused = 0;
            rig.m_pEmulator->vInspectDevice(0, [&](const CEmulatedDevice& d)
                                            { ulRefused = CRZ8FamilyHandler::pcGetState(d)->m_ulRefused; });
            EXPECT_EQ(ulRefused, 0u) << "the unit refused a frame of the program";
        });
}

INSTANTIATE_TEST_SUITE_P(Loss, RZ8EndToEnd,
                         ::testing::Values(SRZ8EndToEndLoss{0.0, "Clean"},
                                           SRZ8EndToEndLoss{0.1, "TenPercentLost"},
                                           SRZ8EndToEndLoss{0.3, "ThirtyPercentLost"}),
                         [](const ::testing::TestParamInfo<SRZ8EndToEndLoss>& i)
                         { return std::string(i.param.pszName); });

// A band added to input 1 and its gain, Q and frequency set, while the unit is silent from the band's
// first frame for eight seconds; behind them input 2's second source selector gets a type and then a
// source (one message header). The link is lost with all of it unacknowledged and the unit, read
// again on its return, has no such band: the band is added again before its values are sent, the
// values land on it and never on the input's high-pass (the number after the own bands), and the
// selector gets both values. The program ends with what the unit holds, and its high-pass and the
// selector never showed another value meanwhile.
TEST(RZ8EndToEndLostLink, ABandAddedAndItsValuesAndASelectorsTypeAndSourceReachTheUnitAfterALostLink)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            CRZ8NetRig rig(0.0, kRZ8EndToEndUnit);
            ASSERT_TRUE(rig.m_bPrivate) << rig.m_strError;
            ASSERT_TRUE(rig.bStartOnline()) << rig.m_strError;
            CRZ8Device* p = rig.pcWaitForDevice(20s);
            ASSERT_NE(p, nullptr) << "no RZ8 device came online";
            ASSERT_TRUE(rig.bWaitSettled(*p, 60s)) << "the settings read did not end";
            const int32_t id = p->m_ulDeviceId;
            const ParamRef cOwnBands{id, -1, 0, 1007, 0, 0};
            const std::array<ParamRef, 3> acHighPass = {
                ParamRef{id, 0, 3, 1, int32_t(RZ8_HIGH_PASS_BAND), 0},
                ParamRef{id, 0, 3, 2, int32_t(RZ8_HIGH_PASS_BAND), 0},
                ParamRef{id, 0, 3, 3, int32_t(RZ8_HIGH_PASS_BAND), 0}};
            auto cRead = [&](const ParamRef& r)
            {
                std::lock_guard<std::recursive_mutex> lock(rig.m_pCore->m_cMutex);
                return p->cGetParameter(r);
            };
            ASSERT_EQ(cRead(cOwnBands).ulValue, 0u) << "input 1 has bands of its own already";
            std::vector<CParamValue> vecHighPass;
            for (const ParamRef& r : acHighPass)
                vecHighPass.push_back(cRead(r));
            const std::vector<uint8_t> vecUnitHighPass =
                vecUnitBytes(cRZ8EndToEndUnitImage(rig),
                             SRZ8UnitField{"input 1 high-pass", 0, CRZ8EmulatedImage::REC_HIGH_PASS,
                                           std::vector<uint8_t>(20)});

            const size_t nOfflineBefore = rig.m_cPlatform.nCount(UIMSG_DEVICE_OFFLINE);
            rig.m_pEmulator->vSetSilentFrom(
                0,
                [](const CReceivedFrame& f)
                { return f.m_ePort == EEmulatorPort::eDevice && f.m_lChannel == 0; },
                8000ms);
            const CParamValue cAdd = cRZ8EndToEndChange(id, -1, 0, 1003, 0, -1, PVT_INTEGER, 0);
            const std::vector<CParamValue> vecBand = {
                cRZ8EndToEndChange(id, 0, 3, 1, 0, 0, PVT_LEVEL, -1031),
                cRZ8EndToEndChange(id, 0, 3, 3, 0, 0, PVT_Q, 577),
                cRZ8EndToEndChange(id, 0, 3, 2, 0, 0, PVT_FREQUENCY, 449000),
            };
            const std::vector<CParamValue> vecSelector = {
                cRZ8EndToEndChange(id, 1, 17, CSourceSelectObj::TYPE, 1, 0, PVT_INTEGER, 1),
                cRZ8EndToEndChange(id, 1, 17, CSourceSelectObj::SOURCE, 1, 0, PVT_INTEGER, 2),
            };
            rig.m_pCore->ulExecuteCommand(cAdd, nullptr, nullptr, EXECUTE_USER_CHANGE);
            for (const auto* pvec : {&vecBand, &vecSelector})
                for (const CParamValue& v : *pvec)
                    rig.m_pCore->ulExecuteCommand(v, nullptr, nullptr, EXECUTE_USER_CHANGE);

            auto llValue = [](const CParamValue& v)
            { return v.ulValueType == PVT_LEVEL ? int64_t(v.lValue) : int64_t(v.ulValue); };
            auto bModelHolds = [&](const std::vector<CParamValue>& vec)
            {
                for (const CParamValue& v : vec)
                    if (llValue(cRead(v.m_cParamRef)) != llValue(v))
                        return false;
                return true;
            };
            ASSERT_EQ(cRead(cOwnBands).ulValue, 1u);
            ASSERT_TRUE(bModelHolds(vecBand) && bModelHolds(vecSelector) && bModelHolds(vecHighPass));
            size_t nStale = 0;
            const bool bBack = bWaitUntil(
                [&]
                {
                    rig.m_pCore->vAddPendingDevices();
                    if (!bModelHolds(vecSelector) || !bModelHolds(vecHighPass))
                        ++nStale;
                    return rig.m_cPlatform.nCount(UIMSG_DEVICE_OFFLINE) > nOfflineBefore && p->bIsConnected();
                },
                30s);
            ASSERT_TRUE(bBack) << "the link was never lost, or the unit never came back";
            const bool bSettled = bWaitUntil(
                [&]
                {
                    if (!bModelHolds(vecSelector) || !bModelHolds(vecHighPass))
                        ++nStale;
                    return CRZ8NetRig::bIsIdle(*p) && bModelHolds(vecBand);
                },
                30s);
            EXPECT_TRUE(bSettled && rig.bWaitSettled(*p));
            EXPECT_EQ(nStale, 0u) << "the program showed other values of the selector or the high-pass";

            // The program: one band of input 1's own with the values, the high-pass as it was.
            EXPECT_EQ(cRead(cOwnBands).ulValue, 1u);
            EXPECT_TRUE(bModelHolds(vecBand));
            EXPECT_TRUE(bModelHolds(vecSelector));
            EXPECT_TRUE(bModelHolds(vecHighPass));
            // The unit: a band of the channel's with the values, the high-pass untouched, the selector.
            const CRZ8EmulatedImage img = cRZ8EndToEndUnitImage(rig);
            const std::vector<uint8_t> vecValues = vecRZ8Le({449000, -1031, 577});
            bool bBandOnUnit = false;
            for (size_t n = 0; n < 50; ++n)
                bBandOnUnit |= vecUnitBytes(img, SRZ8UnitField{"band", 0,
                                                               CRZ8EmulatedImage::REC_BANDS +
                                                                   n * CRZ8EmulatedImage::BAND_SIZE,
                                                               vecValues}) == vecValues;
            EXPECT_TRUE(bBandOnUnit) << "input 1 holds no band with the values";
            EXPECT_EQ(
                vecUnitBytes(img, SRZ8UnitField{"input 1 high-pass", 0, CRZ8EmulatedImage::REC_HIGH_PASS,
                                                std::vector<uint8_t>(20)}),
                vecUnitHighPass);
            const SRZ8UnitField cSelector{
                "input 2 selector 2", 1,
                CRZ8EmulatedImage::IN_SOURCES + CRZ8EmulatedImage::SOURCE_PAIR_SIZE + 16, vecRZ8Le({2}, {1})};
            EXPECT_EQ(vecUnitBytes(img, cSelector), cSelector.vecBytes);
            EXPECT_EQ(rig.m_cPlatform.nCount(UIMSG_SHOW_OK_MESSAGE_BOX), 0u) << "nothing was given up";
        });
}
