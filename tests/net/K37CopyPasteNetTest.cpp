// Copy and paste of a channel between two emulated K37 units, inside a private network namespace:
// a channel of unit A is changed through the command interface, copied with the channel menu of
// device A and pasted on another channel of device B; afterwards unit B's target channel holds
// exactly what unit A's source channel holds, and B's other channels are untouched.

#include "families/k37/K37DeviceState.h"
#include "families/k37/K37FamilyHandler.h"

#include "core/Core.h"
#include "devices/k37/K37CopyRecord.h"
#include "devices/k37/K37Device.h"
#include "engine/devices/k37/K37TestSupport.h"
#include "support/FamilyNetRig.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace std::chrono_literals;

namespace
{

const std::array<uint8_t, 6> kCopyPasteMacBase = {0x00, 0x1D, 0xC1, 0x37, 0x20, 0x01};

// The objects a channel paste carries (the matrix stays), of one channel of a unit's image.
struct SCopiedChannel
{
    SK37EmuGain cGain;
    SK37EmuDelay cDelay;
    std::vector<SK37EmuFilter> vecFilters;
    std::vector<SK37EmuDynEQ> vecDynEQ;
    SK37EmuCompressor cCompressor;
    SK37EmuLimiter cLimiter;
    // The defaulted comparison covers every member, and vectors also compare by length, so a
    // channel with one band fewer is never equal.
    bool operator==(const SCopiedChannel&) const = default;
};

// Gain and delay are dereferenced without a check, so lChannel must name a channel the image has.
// The other objects depend on the channel kind and are copied only when the image returns them.
SCopiedChannel cChannelOf(const CK37EmulatedImage& img, int32_t lChannel)
{
    SCopiedChannel c;
    c.cGain = *img.pcGetGain(lChannel);
    c.cDelay = *img.pcGetDelay(lChannel);
    // Ten tries reach an output's last band, index 9. An input ends at band 6, and the null
    // results after it are skipped, so its vector simply stays shorter.
    for (int32_t b = 0; b < 10; ++b)
        if (const SK37EmuFilter* p = img.pcGetFilter(lChannel, b))
            c.vecFilters.push_back(*p);
    for (int32_t b = 0; b < 2; ++b)
        if (const SK37EmuDynEQ* p = img.pcGetDynEQ(lChannel, b))
            c.vecDynEQ.push_back(*p);
    // Inputs have a compressor and outputs a limiter, so one of these two members keeps the value
    // it had when c was created.
    if (const SK37EmuCompressor* p = img.pcGetCompressor(lChannel))
        c.cCompressor = *p;
    if (const SK37EmuLimiter* p = img.pcGetLimiter(lChannel))
        c.cLimiter = *p;
    return c;
}

// Used for failure messages only. It leaves out the dynamic EQ and most of the smaller fields, so
// two channels can print the same text and still compare unequal.
std::string strDescribe(const SCopiedChannel& c)
{
    std::ostringstream s;
    s << "gain " << c.cGain.lGain << " delay " << c.cDelay.ulDelay;
    for (const SK37EmuFilter& f : c.vecFilters)
        s << " [" << f.lGain << "/" << f.ulFrequency << "/" << f.lType << "]";
    s << " limiter " << c.cLimiter.lThreshold << " compressor " << c.cCompressor.lThreshold;
    return s.str();
}

} // namespace

TEST(K37CopyPasteNet, APastedChannelEndsEqualToTheCopiedOneOnTheOtherUnit)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            // Declared before the rig so that it is destroyed after it.
            k37test::CFakeK37UIServices ui;
            CFamilyNetRig rig(DEVICE_FAMILY_K37, &pcCreateK37Device,
                              {.lModel = 201,
                               .ulCount = 2,
                               .aucMacBase = kCopyPasteMacBase,
                               .ulSeed = 37,
                               .pcHandler = std::make_shared<CK37FamilyHandler>(),
                               .bModelObjects = true});
            // Both units online, read, and with nothing left to send; each device at its unit's index.
            const std::vector<CK37Device*> vecDevices = rig.vecStartAndRead<CK37Device>(10s);
            // The indexing of vecDevices below relies on this count. A failed ASSERT returns from
            // the lambda, so nothing after it runs.
            ASSERT_EQ(vecDevices.size(), 2u) << rig.m_strError;
            CCore* pCore = rig.m_pCore.get();
            // Not a pure query: each poll first lets the core add pending devices, then asks
            // whether both devices are idle.
            auto bAllIdle = [&]
            {
                pCore->vAddPendingDevices();
                return CFamilyNetRig::bIsIdle(*vecDevices[0]) && CFamilyNetRig::bIsIdle(*vecDevices[1]);
            };
            CK37Device* pA = vecDevices[0];
            CK37Device* pB = vecDevices[1];
            // Anything other than pA counts as unit 1, so only pA and pB may be passed.
            auto nUnitOf = [&](CDevice* p) { return p == pA ? 0u : 1u; };

            // Reads the emulated unit's own image, not the program's device object, so it shows
            // what really arrived over the network. The channel is copied inside the callback and
            // returned by value.
            auto cUnitChannel = [&](CDevice* p, int32_t lChannel)
            {
                SCopiedChannel c;
                rig.m_pEmulator->vInspectDevice(
                    nUnitOf(p), [&](const CEmulatedDevice& d)
                    { c = cChannelOf(CK37FamilyHandler::pcGetState(d)->m_cCurrent, lChannel); });
                return c;
            };
            auto vUserChange = [&](CK37Device* p, int32_t lChannel, int32_t lObject, int32_t lMethod,
                                   int32_t lExData1, int32_t lKind, int32_t lValue)
            {
                CParamValue v(ParamRef{p->m_ulDeviceId, lChannel, lObject, lMethod, lExData1, 0});
                v.ulValueType = lKind;
                // The value type decides which member is filled: a level is signed, such as -650,
                // while delays and frequencies go in as unsigned.
                if (lKind == PVT_LEVEL)
                    v.lValue = lValue;
                else
                    v.ulValue = static_cast<uint32_t>(lValue);
                pCore->ulExecuteCommand(v, nullptr, nullptr, EXECUTE_USER_CHANGE);
            };

            // Channels 0 to 3 are inputs and 4 to 11 outputs, so output 2 is 5, output 6 is 9,
            // input B is 1 and input C is 2. Copy and paste use different menu tags for outputs
            // (4, 7) and inputs (3, 6).
            const struct
            {
                const char* pchCase;
                uint32_t ulSource, ulTarget, ulCopyTag, ulPasteTag;
            } cases[] = {
                {"output 2 onto output 6", 5, 9, 4, 7},
                {"input B onto input C", 1, 2, 3, 6},
            };
            for (const auto& k : cases)
            {
                SCOPED_TRACE(k.pchCase);
                const int32_t s = static_cast<int32_t>(k.ulSource);
                const bool bOutput = k.ulSource >= 4;
                // The source channel differs from its defaults in every kind of object a paste carries.
                vUserChange(pA, s, K37_OBJ_GAIN, CGainObj::GAIN, 0, PVT_LEVEL, -650);
                vUserChange(pA, s, K37_OBJ_DELAY, 0, 0, PVT_DELAY, 1500);
                vUserChange(pA, s, K37_OBJ_FILTER, CFilterObj::GAIN, 1, PVT_LEVEL, 450);
                vUserChange(pA, s, K37_OBJ_FILTER, CFilterObj::FREQUENCY, 1, PVT_FREQUENCY, 250000);
                // The high-pass sits behind the parametric bands: index 8 on an output, 6 on an
                // input.
                vUserChange(pA, s, K37_OBJ_FILTER, CFilterObj::FREQUENCY, bOutput ? 8 : 6, PVT_FREQUENCY,
                            8000);
                // An input has no limiter object to change.
                if (bOutput)
                    vUserChange(pA, s, K37_OBJ_LIMITER, CLimiterObj::THRESHOLD, 0, PVT_LEVEL, -300);
                // The snapshot below must wait for this, or it could catch unit A with only some
                // of the changes applied.
                ASSERT_TRUE(bWaitUntil(bAllIdle, 5s)) << "the changes to unit A were not all acknowledged";
                const SCopiedChannel cSource = cUnitChannel(pA, s);
                ASSERT_EQ(cSource.cGain.lGain, -650) << strDescribe(cSource);
                const SCopiedChannel cTargetBefore = cUnitChannel(pB, static_cast<int32_t>(k.ulTarget));
                // If the two channels were already equal, the comparison after the paste would
                // prove nothing.
                ASSERT_NE(cTargetBefore, cSource);
                // The neighbour is the next channel up: 10 for output 6, 3 for input C.
                const SCopiedChannel cNeighbourBefore =
                    cUnitChannel(pB, static_cast<int32_t>(k.ulTarget) + 1);

                // Copying must come first: it leaves the kind of the copied channel in the core,
                // which both devices share.
                pA->vHandleDeviceMenuCommand(k.ulCopyTag, k.ulSource);
                ASSERT_EQ(pCore->m_cK37Copy.ulState,
                          bOutput ? K37_COPY_OUTPUT_CHANNEL : K37_COPY_INPUT_CHANNEL);
                pB->vHandleDeviceMenuCommand(k.ulPasteTag, k.ulTarget);

                SCopiedChannel cTarget;
                // The paste reaches unit B asynchronously, so its image is polled. Each poll
                // refreshes cTarget, which makes the failure message show the last state seen;
                // EXPECT lets the neighbour check run even after a timeout.
                EXPECT_TRUE(bWaitUntil(
                    [&]
                    {
                        cTarget = cUnitChannel(pB, static_cast<int32_t>(k.ulTarget));
                        return cTarget == cSource;
                    },
                    5s))
                    << "source " << strDescribe(cSource) << "\ntarget " << strDescribe(cTarget);
                EXPECT_EQ(cUnitChannel(pB, static_cast<int32_t>(k.ulTarget) + 1), cNeighbourBefore);
                // The rig is shared by both cases, so the next one must not start while frames of
                // this one are still under way.
                ASSERT_TRUE(bWaitUntil(bAllIdle, 5s));
            }
        });
}
