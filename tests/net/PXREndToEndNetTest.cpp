// A button remote end to end inside a private network namespace: its pages of every kind edited in
// the program reach an emulated remote and read back equal (byte for byte in the messages they
// travel in), also with a tenth and three tenths of the frames lost; a remote holding its pages with
// holes between them is read packed and left holding them packed; a change of a control and the
// screen's bitmap reach it; a firmware load whose block it refuses ends, and started again arrives
// whole.

#include "devices/remotes/PXRDevice.h"
#include "devices/remotes/PXRGFSeriesSourceSelectItemData.h"
#include "devices/remotes/PXRGainChangeItemData.h"
#include "devices/remotes/PXRParameterTable.h"
#include "devices/remotes/PXRPresetRecallItemData.h"
#include "devices/remotes/PXRRoutingChangeItemData.h"
#include "devices/remotes/PXRSourceSelectItemData.h"
#include "engine/devices/families/GoOnlineContract.h"
#include "families/remotes/PXRFamilyHandler.h"
#include "graphics/GraphicsImage.h"
#include "graphics/XPImage.h"
#include "support/FamilyNetRig.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <vector>

using namespace std::chrono_literals;

namespace
{

const std::array<uint8_t, 6> kPXRNetMac = {0x00, 0x1D, 0xC1, 0x72, 0x00, 0x01};

// The last MAC byte and the five consecutive words make each target's bytes differ from the
// others', so a target dropped, swapped or shifted in a message shows up in a byte comparison.
// cPXRNetTarget(1, 201) gives 00:50:C2:20:00:01 with the words 201 to 205.
CRemoteParamTarget cPXRNetTarget(uint8_t ucDevice, int32_t lBase)
{
    CRemoteParamTarget t;
    const uint8_t aucMAC[6] = {0x00, 0x50, 0xC2, 0x20, 0x00, ucDevice};
    std::copy(aucMAC, aucMAC + 6, t.m_ucMAC);
    for (int w = 0; w < 5; ++w)
        t.m_alWords[w] = lBase + w;
    return t;
}

// One page of each of the five kinds, packed from slot 0.
void vEditPXRPages(CPXRDevice& d)
{
    // Three targets that differ in the last MAC byte (1, 2, 3) and in the preset index (0, 2, 4),
    // so neither value can stand in for the other unnoticed.
    auto pcPresets = std::make_unique<CPXRPresetRecallItemData>("Scenes");
    for (int i = 0; i < 3; ++i)
    {
        CRemotePresetTarget t;
        t.m_ucMAC[5] = uint8_t(i + 1);
        t.m_lPresetIndex = i * 2;
        pcPresets->m_vecTargets.push_back(t);
    }
    auto pcGain = std::make_unique<CPXRGainChangeItemData>("Level");
    // The five numbers all differ, and the minimum is negative so that its sign has to survive the
    // trip. The later control change moves the maximum from 600 to 900, so 600 must not become 900
    // here.
    pcGain->m_lMaxGain = 600;
    pcGain->m_lMinGain = -2000;
    pcGain->m_lIncrement = 100;
    pcGain->m_lDisplayOffset = 200;
    pcGain->m_lFlags = 2;
    pcGain->m_vecTargets = {cPXRNetTarget(1, 201), cPXRNetTarget(2, 301)};
    auto pcRouting = std::make_unique<CPXRRoutingChangeItemData>("Mutes");
    pcRouting->m_vecTargets = {cPXRNetTarget(3, 401)};
    auto pcSources = std::make_unique<CPXRSourceSelectItemData>("Sources");
    CRemoteParamTarget cOut = cPXRNetTarget(1, 501);
    cOut.m_alWords[4] = 0; // the 22-byte form carries words 1 to 4
    pcSources->m_vecOutputs = {cOut};
    // The second state has no targets, which takes an empty list through the encoding and back as
    // well.
    pcSources->m_vecStates = {CRemoteSourceState{"Mic", {cOut}}, CRemoteSourceState{"Line", {}}};
    auto pcGF = std::make_unique<CPXRGFSeriesSourceSelectItemData>("GF");
    pcGF->m_vecStates = {CRemoteSourceState{"Bar", {cPXRNetTarget(4, 601)}}};
    // The slots matter to the callers: the control change expects the gain page in slot 1, and the
    // go-online contract encodes slots 0 to 2. Slots from 5 upwards are left as they were.
    d.m_apcPages[0] = std::move(pcPresets);
    d.m_apcPages[1] = std::move(pcGain);
    d.m_apcPages[2] = std::move(pcRouting);
    d.m_apcPages[3] = std::move(pcSources);
    d.m_apcPages[4] = std::move(pcGF);
}

// The page messages of the model's pages, by index: what the remote must hold.
std::map<int32_t, std::vector<uint8_t>> mapPXRPages(CPXRDevice& d)
{
    std::map<int32_t, std::vector<uint8_t>> m;
    // One buffer serves every page; only the first n bytes, the length nEncode returns, go into
    // the map, so nothing left over from a longer page gets in.
    std::vector<uint8_t> v(1500);
    for (int32_t i = 0; i < 40; ++i)
        if (d.m_apcPages[static_cast<size_t>(i)])
        {
            // The slot number is encoded into the message, so the same page in another slot gives
            // different bytes. Equal maps therefore mean equal positions as well as equal
            // contents. No lock is taken here: for a device the rig is running, the caller holds
            // m_cCommsMutex or goes through mapModelPages.
            const size_t n = d.m_apcPages[static_cast<size_t>(i)]->nEncode(i, v.data(), v.size());
            m[i] = std::vector<uint8_t>(v.begin(), v.begin() + long(n));
        }
    return m;
}

// Copies the remote's pages out of the inspection callback, so they can be compared after it has
// returned. The ASSERT inside leaves only the lambda: with no state the failure is recorded and an
// empty map comes back.
std::map<int32_t, std::vector<uint8_t>> mapUnitPages(CFamilyNetRig& rig)
{
    std::map<int32_t, std::vector<uint8_t>> m;
    rig.m_pEmulator->vInspectDevice(0,
                                    [&](const CEmulatedDevice& e)
                                    {
                                        const CPXRUnitState* s = CPXRFamilyHandler::pcGetState(e);
                                        ASSERT_NE(s, nullptr);
                                        m = s->mapPages;
                                    });
    return m;
}

// The locked form of mapPXRPages, for reading the model while the engine may be working on it.
std::map<int32_t, std::vector<uint8_t>> mapModelPages(CPXRDevice& d)
{
    std::lock_guard<std::recursive_mutex> lock(d.m_cCommsMutex);
    return mapPXRPages(d);
}

// A 128 x 128 picture whose every pixel tells its place.
class CPXRPatternImage : public IGraphicsImage
{
public:
    int32_t nGetWidth() const override { return 128; }
    int32_t nGetHeight() const override { return 128; }
    bool bGetPixel(uint32_t x, uint32_t y, uint32_t& ulARGB) const override
    {
        // Outside the picture the answer is false and ulARGB stays untouched.
        if (x >= 128 || y >= 128)
            return false;
        // The column goes into the red byte, the row into the green one and a mix of both into the
        // blue one, so a block that is misplaced, mirrored or upside down cannot compare equal.
        // Pixel (127, 1) is 0xFF7F017C: 127 * 7 + 1 * 3 is 892, whose low byte is 0x7C.
        ulARGB = 0xFF000000u | (x << 16) | (y << 8) | ((x * 7 + y * 3) & 0xFF);
        return true;
    }
    std::unique_ptr<IGraphicsImage> pcCreateBlurred(double) const override { return nullptr; }
};

// dLoss is a fraction, 0.1 being a tenth of the frames. The caller owns the rig and has to keep it
// for as long as it uses a device obtained from it.
std::unique_ptr<CFamilyNetRig> pcMakePXRRig(double dLoss, uint32_t ulSeed)
{
    SFamilyNetUnits cUnits;
    cUnits.lModel = 401;
    cUnits.aucMacBase = kPXRNetMac;
    cUnits.ulSeed = ulSeed;
    cUnits.dLoss = dLoss;
    cUnits.pcHandler = std::make_shared<CPXRFamilyHandler>();
    return std::make_unique<CFamilyNetRig>(DEVICE_FAMILY_PXR, &pcCreatePXRDevice, cUnits);
}

// The go-online contract: a remote holding pages 0, 2 and 5 (holes between them) is read to three
// pages packed in the model, and is left holding the same three at indexes 0 to 2.
struct CPXRGoOnlineContract
{
    using CRig = CFamilyNetRig;
    using CDevice = CPXRDevice;
    // The remote's read asks for the pages its flags name as they arrive: no total.
    static constexpr bool bReadHasNoCount = true;
    static std::unique_ptr<CRig> pcMakeRig() { return pcMakePXRRig(0, 41); }
    static void vPrepareUnit(CRig& rig)
    {
        // A device of its own, used only to build and encode pages. The one the rig brings online
        // is not touched, so whatever that one holds later has come from the remote.
        CPXRDevice cScratch(rig.m_pCore.get(), 401, 99, CXPString("Pages"));
        vEditPXRPages(cScratch);
        std::map<int32_t, std::vector<uint8_t>> mapPages;
        std::vector<uint8_t> v(1500);
        // Scratch slot i is stored at index alAt[i]: presets stay at 0, gain goes from 1 to 2 and
        // routing from 2 to 5. The index given to nEncode and the map's key have to agree, since
        // the message carries its own index.
        const int32_t alAt[3] = {0, 2, 5};
        for (int32_t i = 0; i < 3; ++i)
        {
            const size_t n =
                cScratch.m_apcPages[static_cast<size_t>(i)]->nEncode(alAt[i], v.data(), v.size());
            mapPages[alAt[i]] = std::vector<uint8_t>(v.begin(), v.begin() + long(n));
        }
        rig.m_pEmulator->vModifyDevice(0,
                                       [&](CEmulatedDevice& d)
                                       {
                                           CPXRUnitState* s = CPXRFamilyHandler::pcGetState(d);
                                           ASSERT_NE(s, nullptr);
                                           // Replaces the whole map, so the remote holds these
                                           // three pages and no others.
                                           s->mapPages = mapPages;
                                       });
    }
    static void vExpectSameAsUnit(CRig& rig, CDevice& d)
    {
        const std::map<int32_t, std::vector<uint8_t>> mapRead = mapModelPages(d);
        // Stops here on a wrong count, since rbegin() below needs a map that is not empty. Three
        // different indexes counted from 0 with 2 as the highest can only be 0, 1 and 2, which is
        // what proves the packing.
        ASSERT_EQ(mapRead.size(), 3u);
        EXPECT_EQ(mapRead.rbegin()->first, 2) << "the pages are packed";
        // The remote must have been rewritten for this to hold: its gain page was stored with
        // index 2 inside the message, while the packed model encodes it with index 1.
        EXPECT_EQ(mapUnitPages(rig), mapRead);
    }
};

class PXREndToEnd : public ::testing::TestWithParam<double>
{
};

} // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(PXR, FamilyGoOnline, CPXRGoOnlineContract);

TEST_P(PXREndToEnd, PagesAChangeAndTheBitmapReachTheRemoteAndReadBackEqual)
{
    const double dLoss = GetParam();
    VANTOR_RUN_IN_NET_NAMESPACE(
        [dLoss]
        {
            // The loss-free run and the one with a tenth lost share seed 42; the run with three
            // tenths lost has its own seed, and a longer wait below.
            auto pcRig = pcMakePXRRig(dLoss, dLoss > 0.2 ? 43 : 42);
            CFamilyNetRig& rig = *pcRig;
            ASSERT_TRUE(rig.m_bPrivate) << rig.m_strError;
            const auto cWait = dLoss > 0.2 ? 120s : 30s;
            ASSERT_TRUE(rig.bStartOnline()) << rig.m_strError;
            CPXRDevice* p = rig.pcWaitForDevice<CPXRDevice>(cWait);
            ASSERT_NE(p, nullptr) << "no button remote came online";
            // The first read has to end before the model is edited, or pages still arriving could
            // mix with the edited ones.
            ASSERT_TRUE(rig.bWaitSettled(*p, cWait)) << "the first read did not end";

            // Sent: the remote holds each page as it was sent.
            std::map<int32_t, std::vector<uint8_t>> mapSent;
            {
                // Edit, snapshot and start of the send happen under one lock, so that mapSent is
                // exactly the state being sent.
                std::lock_guard<std::recursive_mutex> lock(p->m_cCommsMutex);
                vEditPXRPages(*p);
                mapSent = mapPXRPages(*p);
                p->vResendSettings();
            }
            ASSERT_TRUE(rig.bWaitSettled(*p, cWait)) << "the send did not end";
            EXPECT_EQ(mapUnitPages(rig), mapSent);

            // The model forgotten, then read from the remote: equal to what was sent.
            {
                std::lock_guard<std::recursive_mutex> lock(p->m_cCommsMutex);
                // Without emptying the slots, a fetch that brought nothing would still compare
                // equal to mapSent.
                for (auto& pc : p->m_apcPages)
                    pc.reset();
                p->m_ulSyncMode = 0;
                p->vSyncSettings(0);
            }
            ASSERT_TRUE(rig.bWaitSettled(*p, cWait)) << "the fetch did not end";
            EXPECT_EQ(mapModelPages(*p), mapSent);

            // A change of a page's control and of a display setting, as the panel makes them.
            {
                std::lock_guard<std::recursive_mutex> lock(p->m_cCommsMutex);
                // The gain change is meant for the selected page; slot 1 is where vEditPXRPages
                // put the gain page and where the new maximum is looked for below.
                p->m_nSelectedPage = 1;
                // Each entry fills both value fields: the gain maximum is 900 in lValue with 0 in
                // ulValue, the screensaver timeout 45 in ulValue with 0 in lValue.
                for (const auto& [lId, lGain, ulValue] : {std::tuple{PXR_PARAM_GAIN_MAX, 900, 0u},
                                                          std::tuple{PXR_PARAM_SCREENSAVER_TIMEOUT, 0, 45u}})
                {
                    CParamValue v(ParamRef{p->m_ulDeviceId, -1, 0, lId, 0, 0});
                    v.ulValueType = PVT_INTEGER;
                    v.lValue = lGain;
                    v.ulValue = ulValue;
                    p->ulExecuteCommand(v, CExecuteFlags{.bSend = true});
                }
            }
            ASSERT_TRUE(rig.bWaitSettled(*p, cWait)) << "the changes did not end";
            mapSent = mapModelPages(*p);
            // An ASSERT, because the next line dereferences the page; its unchecked cast also
            // relies on slot 1 holding the gain page.
            ASSERT_NE(p->m_apcPages[1], nullptr) << "the read left the gain page out";
            EXPECT_EQ(static_cast<CPXRGainChangeItemData&>(*p->m_apcPages[1]).m_lMaxGain, 900);
            EXPECT_EQ(mapUnitPages(rig), mapSent);
            uint32_t ulScreensaver = 0;
            rig.m_pEmulator->vInspectDevice(0,
                                            [&](const CEmulatedDevice& e)
                                            {
                                                // The screensaver timeout starts at byte 84 of the
                                                // record, lowest byte first: name 52 with its
                                                // padding, MAC 8 with its padding, firmware 4,
                                                // reserved 12, lock 4 and flags 4 come before it. A
                                                // timeout of 45 is stored as 2D 00 00 00.
                                                for (size_t i = 0; i < 4; ++i)
                                                    ulScreensaver |= uint32_t(e.m_vecInfo[84 + i]) << (8 * i);
                                            });
            EXPECT_EQ(ulScreensaver, 45u);

            // The screen's bitmap, one block outstanding at a time: the remote's picture is the same.
            auto pcBitmap = std::make_unique<CXPImage>("pattern");
            // m_pcImageHolder owns the picture and m_pcBitmapHolder only points at it, so the two
            // stay together. The image is given away to vLoadBitmap, hence the second pattern,
            // cPattern, for the comparison.
            pcBitmap->m_pcImageHolder = std::make_unique<CPXRPatternImage>();
            pcBitmap->m_pcBitmapHolder = pcBitmap->m_pcImageHolder.get();
            const CPXRPatternImage cPattern;
            {
                std::lock_guard<std::recursive_mutex> lock(p->m_cCommsMutex);
                p->vLoadBitmap(std::move(pcBitmap));
            }
            uint32_t ulCompleted = 0;
            std::vector<uint32_t> vecScreen;
            ASSERT_TRUE(bWaitUntil(
                [&]
                {
                    rig.m_pEmulator->vInspectDevice(0,
                                                    [&](const CEmulatedDevice& e)
                                                    {
                                                        const CPXRUnitState* s =
                                                            CPXRFamilyHandler::pcGetState(e);
                                                        // Counter and pixels are copied in the same
                                                        // inspection, so the picture compared below belongs
                                                        // to the count that ended the wait.
                                                        ulCompleted = s->ulBitmapsCompleted;
                                                        vecScreen = s->vecBitmap;
                                                    });
                    return ulCompleted == 1;
                },
                cWait))
                << "the bitmap did not arrive whole";
            ASSERT_TRUE(rig.bWaitSettled(*p, cWait));
            for (uint32_t y = 0; y < 128; ++y)
                for (uint32_t x = 0; x < 128; ++x)
                {
                    uint32_t ulWant = 0;
                    cPattern.bGetPixel(x, y, ulWant);
                    // The remote's picture is kept top row first: pixel (127, 1) is entry 1 * 128
                    // + 127 = 255. The ASSERT stops at the first wrong pixel instead of reporting
                    // up to 16384 of them.
                    ASSERT_EQ(vecScreen[y * 128 + x], ulWant) << x << ", " << y;
                }
        });
}

INSTANTIATE_TEST_SUITE_P(Loss, PXREndToEnd, ::testing::Values(0.0, 0.1, 0.3),
                         [](const ::testing::TestParamInfo<double>& i) {
                             // GoogleTest needs a different name for each value. The thresholds
                             // fit these three only: a value of 0.2 would be named TenPercentLost
                             // a second time.
                             return std::string(i.param > 0.2   ? "ThirtyPercentLost"
                                                : i.param > 0.0 ? "TenPercentLost"
                                                                : "NoneLost");
                         });

TEST(PXRFirmwareEndToEnd, ARefusedBlockEndsTheLoadAndTheLoadStartedAgainCompletes)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            auto pcRig = pcMakePXRRig(0, 44);
            CFamilyNetRig& rig = *pcRig;
            ASSERT_TRUE(rig.m_bPrivate) << rig.m_strError;
            rig.m_pEmulator->vModifyDevice(0,
                                           [](CEmulatedDevice& e)
                                           {
                                               // Blocks count from 0, so blocks 0 and 1 are
                                               // accepted before the refusal. m_bOnce lets the same
                                               // block through on the second load.
                                               e.m_cFirmwareRefusal.m_lBlock = 2;
                                               e.m_cFirmwareRefusal.m_bOnce = true;
                                           });
            // Five blocks of 512 and a short sixth; the tag in the folder's name.
            const std::filesystem::path cDir = std::filesystem::path(::testing::TempDir()) / "PXR1-net";
            std::filesystem::create_directories(cDir);
            const std::filesystem::path cPath = cDir / "remote.bin";
            // 2800 bytes are 5 * 512 = 2560 and a last block of 240, so the load also has to get a
            // short block's length right.
            std::vector<uint8_t> vecImage(2800);
            for (size_t i = 0; i < vecImage.size(); ++i)
                vecImage[i] = uint8_t((i * 13 + 7) & 0xFF);
            {
                // The inner scope closes the stream, so the whole file is on disk before the
                // upgrade opens it.
                std::ofstream f(cPath, std::ios::binary);
                f.write(reinterpret_cast<const char*>(vecImage.data()), std::streamsize(vecImage.size()));
            }
            ASSERT_TRUE(rig.bStartOnline()) << rig.m_strError;
            CPXRDevice* p = rig.pcWaitForDevice<CPXRDevice>(20s);
            ASSERT_NE(p, nullptr);
            ASSERT_TRUE(rig.bWaitSettled(*p, 20s));
            uint32_t ulRefused = 0, ulCompleted = 0;
            std::vector<uint8_t> vecUnit;
            // Takes all three values in one inspection; each wait below calls it again on every
            // poll, so the checks after a wait see the state that ended it.
            auto fnUnit = [&]
            {
                rig.m_pEmulator->vInspectDevice(0,
                                                [&](const CEmulatedDevice& e)
                                                {
                                                    ulRefused = e.m_cFirmwareRefusal.m_ulRefused;
                                                    ulCompleted = e.m_ulFirmwareLoadsCompleted;
                                                    vecUnit = e.m_vecFirmware;
                                                });
            };
            ASSERT_TRUE(p->bStartFirmwareUpgrade(cPath.wstring()));
            ASSERT_TRUE(bWaitUntil(
                [&]
                {
                    fnUnit();
                    // Both ends have to agree: the remote counts the refusal when it answers,
                    // while the program's loading flag clears only once it has given up the load.
                    return ulRefused == 1 && !p->m_bFirmwareLoading.load();
                },
                20s))
                << "the refused block did not end the load";
            EXPECT_EQ(ulCompleted, 0u);
            // The two blocks taken before the refusal, 1024 bytes, are still there, so the second
            // load starts on a remote that already holds part of an image.
            EXPECT_EQ(vecUnit.size(), 2u * 512);
            ASSERT_TRUE(rig.bWaitSettled(*p, 20s));
            ASSERT_TRUE(p->bStartFirmwareUpgrade(cPath.wstring()));
            ASSERT_TRUE(bWaitUntil(
                [&]
                {
                    fnUnit();
                    // A count of 1 belongs to the second load, as the first was checked to have
                    // left it at 0.
                    return ulCompleted == 1 && !p->m_bFirmwareLoading.load();
                },
                20s))
                << "the second load did not complete";
            // Equality covers the length too: had the new load been added after the 1024 bytes of
            // the first, the remote would hold 3824 bytes instead of 2800.
            EXPECT_EQ(vecUnit, vecImage);
        });
}
