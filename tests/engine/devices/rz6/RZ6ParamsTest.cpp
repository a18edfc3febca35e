// RZ6 parameter access and channel writes through the family's rows: device values, meters, the
// restriction word (disabled, refused), references outside the unit's channels and bands, linked
// channels, the preset-modified mark, the matrix's routing rule, bypass-all, the automatic limiter
// and the gains table of the wall remotes, with the frames against bytes from the message tables.

#include "core/Core.h"
#include "RZ6TestSupport.h"

#include "devices/rz6/RZ6Device.h"
#include "devices/rz6/RZ6ParameterTable.h"
#include "support/DeviceTestBytes.h"
#include "support/HeadlessPlatformServices.h"
#include "support/TestFamilyDevice.h"

#include "model/LinkInfo.h"
#include "model/ModelObjectFactory.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <memory>
#include <string>
#include <utility>

using namespace devtest;
using rz6test::CMarkingRZ6Device;

namespace
{

// Fixture with one RZ6 in a core that counts as online but opens no sockets. A test sets the
// device's records directly, reads or writes through cGet and vRun, and then looks at the records
// and the queued frames, because nothing takes frames off the queue.
class RZ6Params : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The core has to exist first, since the device is built with a pointer to it and is then
        // handed to it. The fixture never deletes the device, so m_pcDevice may be used only while
        // the core lives.
        m_pcCore = std::make_unique<CCore>();
        m_pcDevice = new CMarkingRZ6Device(m_pcCore.get(), 301, 41, CXPString("RZ6 under test"));
        m_pcCore->vAddDevice(m_pcDevice, 0, false);
        m_pcCore->m_bOnline = true; // no sockets: only the command path looks at it
    }
    void TearDown() override { m_pcCore.reset(); }

    CMarkingRZ6Device& dev() { return *m_pcDevice; }
    CRZ6ProcObjSet& cur() { return dev().m_cCurrentProcObjs; }
    // Channels 0 to 3 are inputs A to D and 4 to 11 are outputs 1 to 8, so output 2 is channel 5.
    // Channel -1 addresses the device as a whole. What the two extra numbers select depends on the
    // object, such as a filter band or a matrix input.
    ParamRef ref(int32_t lChannel, int32_t lObject, int32_t lMethod, int32_t lEx1 = 0, int32_t lEx2 = 0) const
    {
        return ParamRef{m_pcDevice->m_ulDeviceId, lChannel, lObject, lMethod, lEx1, lEx2};
    }
    CParamValue cGet(int32_t lChannel, int32_t lObject, int32_t lMethod, int32_t lEx1 = 0, int32_t lEx2 = 0)
    {
        return dev().cGetParameter(ref(lChannel, lObject, lMethod, lEx1, lEx2));
    }
    bool bEnabled(int32_t lChannel, int32_t lObject, int32_t lMethod, int32_t lEx1 = 0, int32_t lEx2 = 0)
    {
        return dev().bIsParameterEnabled(ref(lChannel, lObject, lMethod, lEx1, lEx2));
    }
    // Levels are signed and travel in lValue, while cWord fills the unsigned ulValue. The type tag
    // has to match the field that was filled.
    CParamValue cLevel(int32_t lChannel, int32_t lObject, int32_t lMethod, int32_t lLevel, int32_t lEx1 = 0,
                       int32_t lEx2 = 0) const
    {
        CParamValue v(ref(lChannel, lObject, lMethod, lEx1, lEx2));
        v.ulValueType = PVT_LEVEL;
        v.lValue = lLevel;
        return v;
    }
    CParamValue cWord(int32_t lChannel, int32_t lObject, int32_t lMethod, int32_t lKind, uint32_t ulValue,
                      int32_t lEx1 = 0, int32_t lEx2 = 0) const
    {
        CParamValue v(ref(lChannel, lObject, lMethod, lEx1, lEx2));
        v.ulValueType = lKind;
        v.ulValue = ulValue;
        return v;
    }
    // With bSend the value is treated like a change made by the user, and without it like one the
    // unit reported: applied to the records but not queued. bNoRepeat ends up as a mark on the
    // queued frame.
    void vRun(const CParamValue& v, bool bSend = true, bool bNoRepeat = false)
    {
        dev().ulExecuteCommand(v, CExecuteFlags{.bSend = bSend, .bNoRepeatCheck = bNoRepeat});
    }
    // The default lock code differs from 0x00001234 only in bit 0x00020000. With that bit the
    // restriction flags count, and without it they are ignored.
    void vRestrict(uint32_t ulFlags, uint32_t ulLockCode = 0x00021234)
    {
        dev().m_cInfo.ulLockCode = ulLockCode;
        dev().m_cInfo.ulRestrictionFlags = ulFlags;
    }
    std::vector<CQueued> vecQueue() { return vecQueued(dev()); }
    // The queued frames of one method, in no particular order (the queue's own rule orders them).
    std::vector<CQueued> vecQueuedOf(int32_t lChannel, int32_t lObject, int32_t lMethod)
    {
        std::vector<CQueued> v;
        for (const CQueued& q : vecQueue())
            if (q.lChannel == lChannel && q.lObject == lObject && q.lMethod == lMethod)
                v.push_back(q);
        return v;
    }
    void vClearQueue()
    {
        // The queue holds bare pointers, so each message is deleted before the vector is emptied,
        // with the queue's mutex held throughout.
        std::lock_guard<std::mutex> lock(dev().m_pcLink->m_cQueueMutex);
        for (CCommsMessage* p : dev().m_pcLink->m_vecQueue)
            delete p;
        dev().m_pcLink->m_vecQueue.clear();
    }

    // Declared before the core so that it is destroyed after it.
    CHeadlessPlatformServices m_cPlatform;
    std::unique_ptr<CCore> m_pcCore;
    CMarkingRZ6Device* m_pcDevice = nullptr;
};

// A layout-1 gain payload: gain, flags, lock byte, two extra levels.
Bytes vecGain(int32_t lGain, uint8_t ucFlags)
{
    // Fourteen bytes in all: a 4-byte gain, two single bytes and two 4-byte levels. The lock byte
    // and the extra levels are zero, as on a channel nothing else has touched.
    Bytes v;
    vI32(v, lGain);
    vU8(v, ucFlags);
    vU8(v, 0);
    vI32(v, 0);
    vI32(v, 0);
    return v;
}

// A wall remote that keeps the gains tables it is handed.
class CTableRemote : public CTestFamilyDevice
{
public:
    using CTestFamilyDevice::CTestFamilyDevice;
    void vSendControlPanelGains(uint32_t ulLength, const uint8_t* pchTable) override
    {
        // Copies the bytes, so that a test can still compare them once the call has returned.
        m_vecTables.emplace_back(pchTable, pchTable + ulLength);
    }
    std::vector<Bytes> m_vecTables;
};

} // namespace

TEST(RZ6ParameterTable, NoRowIsShadowed)
{
    EXPECT_TRUE(CRZ6ParameterTable::cGet().vecShadowedRows().empty());
}

// ---- Values -----------------------------------------------------------------------------------------

TEST_F(RZ6Params, DeviceValuesFromTheRecords)
{
    // Active preset: none, then preset 5 modified.
    EXPECT_EQ(cGet(-1, 0, 31).ulValueType, PVT_TEXT);
    EXPECT_TRUE(cGet(-1, 0, 31).strValue.bIsEmpty());
    dev().m_acPresetMemoryInfo[4].vSetName(CXPString("Matinee"));
    // The low seven bits hold the preset number counted from 1, while the arrays count from 0, so
    // preset 5 is entry 4. The top bit marks it as modified and shows up as the star before the
    // name.
    dev().m_cInfo.ucActivePreset = 0x80 | 5;
    EXPECT_EQ(cGet(-1, 0, 31).strValue.sGetString(), "*Matinee");
    // A number above 100 from a unit names no preset.
    dev().m_cInfo.ucActivePreset = 101;
    EXPECT_TRUE(cGet(-1, 0, 31).strValue.bIsEmpty());

    // Preset list: names ("--" unused), used flags, the selection, nothing beyond.
    dev().m_abPresetUsed[4] = 1;
    // The selection is an array index counted from 0, unlike ucActivePreset. It is read back
    // through the list's entry 100, just past the 100 presets.
    dev().m_ulSelectedPreset = 4;
    EXPECT_EQ(cGet(-1, 0, 18, 4).strValue.sGetString(), "Matinee");
    EXPECT_EQ(cGet(-1, 0, 18, 3).strValue.sGetString(), "--");
    // A second extra number of 1 asks for the used flag instead of the name.
    EXPECT_EQ(cGet(-1, 0, 18, 4, 1).ulValue, 1u);
    const CParamValue cSelected = cGet(-1, 0, 18, 100);
    EXPECT_EQ(cSelected.ulValueType, PVT_INTEGER);
    EXPECT_EQ(cSelected.ulValue, 4u);
    // Past the selection entry the list still answers with a plain off value, not with an empty
    // one.
    const CParamValue cBeyond = cGet(-1, 0, 18, 101);
    EXPECT_EQ(cBeyond.ulValueType, PVT_ONOFF);
    EXPECT_EQ(cBeyond.ulValue, 0u);

    // Recall options: 0-3 stored inverted, 4 plain; unused presets have none.
    dev().m_acPresetMemoryInfo[4].ulRecallFlags = 0x12;
    // 0x12 has bits 1 and 4 set. Option 0 is clear and inverts to 1, option 1 is set and inverts
    // to 0, and option 4 is set and reads 1 as it is. Preset 3 is unused and 200 is past the list,
    // so both give 0 where an inverted clear bit would have given 1.
    EXPECT_EQ(cGet(-1, 0, 19, 4, 0).ulValue, 1u);
    EXPECT_EQ(cGet(-1, 0, 19, 4, 1).ulValue, 0u);
    EXPECT_EQ(cGet(-1, 0, 19, 4, 4).ulValue, 1u);
    EXPECT_EQ(cGet(-1, 0, 19, 3, 0).ulValue, 0u);
    EXPECT_EQ(cGet(-1, 0, 19, 200, 0).ulValue, 0u);

    // Routing mode texts, none from 8 on.
    dev().m_cCurrentMemoryInfo.ucRoutingMode = 3;
    EXPECT_EQ(cGet(-1, 0, 23).strValue.sGetString(), "Routing Mode : 2x4 Crossover");
    dev().m_cCurrentMemoryInfo.ucRoutingMode = 8;
    EXPECT_EQ(cGet(-1, 0, 23).ulValueType, PVT_TEXT);
    EXPECT_TRUE(cGet(-1, 0, 23).strValue.bIsEmpty());

    // Linked channel names: the channel alone by default, then its side's linked channels in order.
    EXPECT_EQ(cGet(-1, 5, 30).strValue.sGetString(), "Output 2");
    // The mask's bits count within the channel's own side: 0x0B is bits 0, 1 and 3, which for an
    // output means outputs 1, 2 and 4. For an input the same bits would mean A, B and D.
    dev().m_cCurrentMemoryInfo.ucLinks[5] = 0x0B; // outputs 1, 2 and 4
    EXPECT_EQ(cGet(-1, 5, 30).strValue.sGetString(), "Output 1 \\ Output 2 \\ Output 4");
    EXPECT_TRUE(cGet(-1, 40, 30).strValue.bIsEmpty());

    EXPECT_EQ(cGet(-1, 0, 8).strValue.sGetString(), "RZ6 under test");
    EXPECT_EQ(cGet(-1, 0, 41).strValue.sGetString(), "Offline");
    EXPECT_EQ(cGet(-1, 0, 1009).ulValue, 0xFFFFFFFFu);
    // With no load expected the progress is 0, so the percentage must not be worked out from an
    // expected count of zero.
    EXPECT_EQ(cGet(-1, 0, 38).ulValue, 0u);
    dev().m_ulLoadExpected = 12;
    dev().m_ulLoadReceived = 5;
    // 5 of 12 records is 41.67 percent, cut down to 41 and not rounded.
    EXPECT_EQ(cGet(-1, 0, 38).ulValue, 41u);
    // The panel's own buttons and commands keep nothing here.
    EXPECT_EQ(cGet(-1, 0, 12).ulValueType, PVT_EMPTY);
    EXPECT_EQ(cGet(-1, 0, 3).ulValueType, PVT_EMPTY);
}

TEST_F(RZ6Params, AddressFromTheEditorOrTheLink)
{
    // Without a known address the value keeps its address type with 0, so a reader can tell it
    // from a reference that names nothing.
    EXPECT_EQ(cGet(-1, 0, 44).ulValueType, PVT_IPV4);
    EXPECT_EQ(cGet(-1, 0, 44).ulValue, 0u);
    dev().m_strIPAddress = CXPString("10.1.2.3");
    EXPECT_EQ(cGet(-1, 0, 44).strValue.sGetString(), "10.1.2.3");
    // Once the editor is shown, its own copy of the settings is read instead of the link's address
    // text.
    dev().m_bNetworkEditorShown = true;
    const uint8_t aucAddress[4] = {192, 168, 1, 20};
    std::memcpy(dev().m_cNetworkSettingsEdit.ucIPAddress, aucAddress, 4);
    dev().m_cNetworkSettingsEdit.ucPrefixLength = 24;
    // The first address byte is the most significant one: 192, 168, 1 and 20 are C0, A8, 01 and 14
    // in hex.
    EXPECT_EQ(cGet(-1, 0, 44).ulValue, 0xC0A80114u);
    EXPECT_EQ(cGet(-1, 0, 45).ulValue, 24u);
    EXPECT_EQ(cGet(-1, 0, 43).ulValue, 1u); // DHCP while not static
    // The editor's fields take input only online, and the address only for a static one.
    EXPECT_FALSE(bEnabled(-1, 0, 43));
    dev().m_bConnected = true;
    EXPECT_TRUE(bEnabled(-1, 0, 43));
    EXPECT_FALSE(bEnabled(-1, 0, 44));
    dev().m_cNetworkSettingsEdit.ucStatic = 1;
    EXPECT_TRUE(bEnabled(-1, 0, 44));
    // Set back so that the device goes into teardown offline, as it was created.
    dev().m_bConnected = false;
}

TEST_F(RZ6Params, MetersOfflineAndTheThresholdLine)
{
    // Limiters are counted by output, so limiter 0 belongs to channel 4. A threshold of 0 puts the
    // line at -2200 on that output's meter, while an input, which has no limiter, reads 0.
    cur().m_cLimiter[0].m_lThreshold = 0;
    const CParamValue cLine = cGet(4, 7, 1);
    EXPECT_EQ(cLine.ulValueType, PVT_LEVEL);
    EXPECT_EQ(cLine.lValue, -2200);
    EXPECT_EQ(cGet(1, 7, 1).lValue, 0);
    // Offline: level and compressor meters at the bottom, limiter and dynamic-EQ meters at 0.
    EXPECT_EQ(cGet(9, 7, 0).lValue, -20000);
    EXPECT_EQ(cGet(2, 10, 0).lValue, -20000);
    EXPECT_EQ(cGet(9, 8, 0).lValue, 0);
    EXPECT_EQ(cGet(2, 9, 0, 2).lValue, 0);
    dev().m_bConnected = true;
    // The meter holds a live level only while the unit is connected. Until then the reads above
    // give fixed resting values, whatever the meter contains.
    cur().m_cChannelMeter[9].vSetLevel(-1234);
    EXPECT_EQ(cGet(9, 7, 0).lValue, -1234);
    dev().m_bConnected = false;
}

TEST_F(RZ6Params, ReferencesOutsideTheUnitNameNothing)
{
    // The references lie outside the unit in one way each: the channel, the object, the band, the
    // matrix input or the method. For example, an output's filters are 0 to 15 for the bands, 16
    // for the high-pass and 17 for the low-pass, so 18 is past the end. Channel -5 is used because
    // -1 is valid and means the device.
    struct Case
    {
        const char* pszWhat;
        ParamRef cRef;
    } const cases[] = {
        {"channel 12", ref(12, 0, 0)},
        {"channel -5", ref(-5, 0, 0)},
        {"matrix of an input", ref(2, 1, 0, 0, 1)},
        {"matrix from input 4", ref(5, 1, 0, 0, 4)},
        {"matrix from input -1", ref(5, 1, 0, 0, -1)},
        {"input filter 9", ref(0, 3, 2, 9)},
        {"output filter 18", ref(4, 3, 2, 18)},
        {"limiter of an input", ref(3, 4, 0)},
        {"compressor of an output", ref(4, 5, 0)},
        {"dynamic EQ band 3", ref(0, 6, 1, 3)},
        {"dynamic EQ of an output", ref(4, 6, 1, 0)},
        {"graphic EQ band 28", ref(0, 11, 0, 28)},
        {"graphic EQ of an output", ref(7, 11, 0, 0)},
        {"dynamic EQ meter band 3", ref(0, 9, 0, 3)},
        {"object 12", ref(0, 12, 0)},
        {"channel function 40", ref(0, -1, 40)},
    };
    for (const Case& c : cases)
    {
        // An outside reference reads as empty and is disabled, but neither hidden nor locked,
        // since those two answers are about parameters that exist.
        EXPECT_EQ(dev().cGetParameter(c.cRef).ulValueType, PVT_EMPTY) << c.pszWhat;
        EXPECT_FALSE(dev().bIsParameterEnabled(c.cRef)) << c.pszWhat;
        EXPECT_FALSE(dev().bIsParameterHidden(c.cRef)) << c.pszWhat;
        EXPECT_FALSE(dev().bIsParameterLocked(c.cRef)) << c.pszWhat;
        CParamValue v(c.cRef);
        v.ulValueType = PVT_LEVEL;
        v.lValue = -100;
        // Sent with the flag set while the core is online, so an empty queue means the reference
        // itself was turned away.
        dev().ulExecuteCommand(v, CExecuteFlags{.bSend = true});
        EXPECT_TRUE(vecQueue().empty()) << c.pszWhat;
    }
}

// ---- Restrictions -------------------------------------------------------------------------------------

TEST_F(RZ6Params, RestrictionWordDisablesAndRefusesOnlyInRestrictedMode)
{
    // Each row pairs a value with the bits that govern it. The value has to differ from what a
    // fresh device holds, because the loop later proves that it was applied by seeing a change.
    struct Row
    {
        const char* pszWhat;
        CParamValue cValue;
        uint32_t ulEdit;     // disables and refuses
        uint32_t ulViewOnly; // refuses only (32: none)
    };
    const Row rows[] = {
        {"input gain", cLevel(0, 0, 0, -500), 0, 1},
        {"input mute", cWord(1, 0, 1, PVT_ONOFF, 1), 0, 1},
        {"input polarity", cWord(2, 0, 2, PVT_ONOFF, 1), 22, 32},
        {"output gain", cLevel(4, 0, 0, -500), 12, 13},
        {"output mute", cWord(4, 0, 1, PVT_ONOFF, 1), 24, 25},
        {"output polarity", cWord(5, 0, 2, PVT_ONOFF, 1), 23, 32},
        {"matrix", cLevel(6, 1, 0, -500, 0, 1), 10, 11},
        {"input delay", cWord(3, 2, 0, PVT_DELAY, 1000), 6, 7},
        {"output delay", cWord(8, 2, 0, PVT_DELAY, 1000), 18, 19},
        {"input PEQ", cLevel(0, 3, 1, 300, 2), 2, 3},
        {"output low-pass", cWord(11, 3, 2, PVT_FREQUENCY, 1000000, 17), 14, 15},
        {"limiter", cLevel(7, 4, 0, -300), 20, 21},
        {"compressor", cLevel(2, 5, 0, -300), 8, 9},
        {"dynamic EQ", cLevel(1, 6, 1, 300, 1), 4, 5},
        {"graphic EQ", cLevel(3, 11, 0, 300, 27), 16, 17},
    };
    for (const Row& row : rows)
    {
        const ParamRef& r = row.cValue.m_cParamRef;
        // Taken before anything is written, as the state that the refused writes must leave alone.
        const CParamValue cBefore = dev().cGetParameter(r);
        // Without the restricted panel no bit counts.
        vRestrict(0xFFFFFFFFu, 0x00001234);
        EXPECT_TRUE(dev().bIsParameterEnabled(r)) << row.pszWhat;
        vRestrict(1u << row.ulEdit);
        EXPECT_FALSE(dev().bIsParameterEnabled(r)) << row.pszWhat;
        vRun(row.cValue);
        EXPECT_TRUE(vecQueue().empty()) << row.pszWhat;
        // Both number fields are compared, since some rows carry a signed level and others an
        // unsigned word.
        EXPECT_EQ(dev().cGetParameter(r).lValue, cBefore.lValue) << row.pszWhat;
        EXPECT_EQ(dev().cGetParameter(r).ulValue, cBefore.ulValue) << row.pszWhat;
        // Rows without a view-only bit carry 32, which must not reach the shift: shifting a 32-bit
        // value by 32 is undefined.
        if (row.ulViewOnly < 32)
        {
            vRestrict(1u << row.ulViewOnly);
            // The view-only bit leaves the parameter enabled and still refuses the write, so being
            // enabled does not mean that a change will be taken.
            EXPECT_TRUE(dev().bIsParameterEnabled(r)) << row.pszWhat;
            vRun(row.cValue);
            EXPECT_TRUE(vecQueue().empty()) << row.pszWhat;
        }
        // Every other bit leaves it alone, and hides or locks nothing.
        vRestrict(~((1u << row.ulEdit) | (row.ulViewOnly < 32 ? 1u << row.ulViewOnly : 0u)));
        EXPECT_TRUE(dev().bIsParameterEnabled(r)) << row.pszWhat;
        EXPECT_FALSE(dev().bIsParameterHidden(r)) << row.pszWhat;
        // A value the unit reports is applied under any restriction.
        vRestrict(0xFFFFFFFFu);
        // Without the send flag the value counts as the unit's own report, which has to land even
        // with all bits set, or the records would drift from the unit.
        vRun(row.cValue, false);
        EXPECT_TRUE(vecQueue().empty()) << row.pszWhat;
        const CParamValue cAfter = dev().cGetParameter(r);
        EXPECT_TRUE(cAfter.lValue != cBefore.lValue || cAfter.ulValue != cBefore.ulValue) << row.pszWhat;
        // Unrestricted, it is sent.
        vRestrict(0);
        // The device now holds the row's value, so a different one is needed for this to be a
        // change again. Levels become -100 and words are halved: a delay of 1000 becomes 500, and
        // a mute of 1 becomes 0.
        vRun(row.cValue.ulValueType == PVT_LEVEL
                 ? cLevel(r.ulChIdx, r.ulObj, r.ulMthd, -100, r.ulExData1, r.ulExData2)
                 : cWord(r.ulChIdx, r.ulObj, r.ulMthd, row.cValue.ulValueType, row.cValue.ulValue / 2,
                         r.ulExData1, r.ulExData2));
        EXPECT_EQ(vecQueue().size(), 1u) << row.pszWhat;
        // The rows share one device, and each starts by expecting an empty queue.
        vClearQueue();
    }
}

TEST_F(RZ6Params, ChannelFunctionsFollowTheirEQBits)
{
    // Bit 2 covers the inputs' filters, bit 14 the outputs' filters and bit 16 the graphic EQ. A
    // channel function such as bypass-all or reset obeys the bit of the filters it would change.
    vRestrict(1u << 2);
    EXPECT_FALSE(bEnabled(1, -1, 34));
    EXPECT_FALSE(bEnabled(1, -1, 36));
    EXPECT_TRUE(bEnabled(5, -1, 34));
    // The device-level form of the reset names its channel in the first extra number, so the bit
    // is chosen from that and not from channel -1.
    EXPECT_FALSE(bEnabled(-1, 0, 36, 1));
    EXPECT_TRUE(bEnabled(-1, 0, 36, 5));
    vRestrict(1u << 14);
    EXPECT_FALSE(bEnabled(5, -1, 34));
    EXPECT_FALSE(bEnabled(-1, 0, 36, 5));
    vRestrict(1u << 16);
    EXPECT_FALSE(bEnabled(1, -1, 35));
    EXPECT_FALSE(bEnabled(-1, 0, 35));
    EXPECT_TRUE(bEnabled(1, -1, 34));
}

// ---- Writes -------------------------------------------------------------------------------------------

TEST_F(RZ6Params, LinkedInputsTakeTheChangeAndOnlyTheNamedChannelIsSent)
{
    // Only the named channel's mask is set. It alone decides who follows, although the masks of B
    // and D say nothing of the link.
    dev().m_cCurrentMemoryInfo.ucLinks[2] = 0x0E; // inputs B, C, D
    vRun(cLevel(2, 0, 0, -450));
    EXPECT_EQ(cur().m_cChannelGain[1].m_lGain, -450);
    EXPECT_EQ(cur().m_cChannelGain[2].m_lGain, -450);
    EXPECT_EQ(cur().m_cChannelGain[3].m_lGain, -450);
    EXPECT_EQ(cur().m_cChannelGain[0].m_lGain, 0);
    // The linked channels change in the records only. A single frame goes out, for the channel the
    // command named.
    const std::vector<CQueued> q = vecQueue();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].lChannel, 2);
    EXPECT_EQ(q[0].lObject, 0);
    EXPECT_EQ(q[0].lMethod, 0);
    EXPECT_EQ(q[0].payload, vecGain(-450, 0));
    // Outputs never take an input's change.
    EXPECT_EQ(cur().m_cChannelGain[4].m_lGain, 0);
}

TEST_F(RZ6Params, NothingIsQueuedWithoutTheSendFlagOrWhileOffline)
{
    vRun(cLevel(3, 0, 0, -800), false);
    EXPECT_EQ(cur().m_cChannelGain[3].m_lGain, -800);
    EXPECT_TRUE(vecQueue().empty());
    // Being offline stops the frame but not the change: the record still takes -900.
    m_pcCore->m_bOnline = false;
    vRun(cLevel(3, 0, 0, -900));
    EXPECT_EQ(cur().m_cChannelGain[3].m_lGain, -900);
    EXPECT_TRUE(vecQueue().empty());
    m_pcCore->m_bOnline = true;
    vRun(cLevel(3, 0, 0, -1000), true, true);
    ASSERT_EQ(vecQueue().size(), 1u);
    // The caller's no-repeat flag has to travel with the frame, as the queue is where it is used.
    EXPECT_TRUE(vecQueue()[0].bNoRepeatCheck);
}

// Whoever sends it (a peer program, a link, a control), a value that would take its object out of range
// is not applied: a system holding it could not be saved (the save refuses settings its own open would
// refuse). In range it is taken, and an object already out of range takes any change.
TEST_F(RZ6Params, AValueThatWouldTakeItsObjectOutOfRangeIsRefused)
{
    const int32_t lThreshold = cur().m_cLimiter[0].m_lThreshold;
    // The check applies to both directions, so a bad value is refused even when it looks like a
    // report from the unit, which restrictions would let through.
    for (const bool bSend : {false, true})
    {
        vRun(cLevel(4, CRZ6ParameterTable::OBJ_LIMITER, 0, INT32_MIN + 5), bSend);
        vRun(cLevel(5, 0, 0, 900000), bSend);
        vRun(cWord(6, CRZ6ParameterTable::OBJ_LIMITER, 2, PVT_INTEGER, 5000), bSend);
    }
    EXPECT_EQ(cur().m_cLimiter[0].m_lThreshold, lThreshold);
    EXPECT_EQ(cur().m_cChannelGain[5].m_lGain, 0);
    // Channel 6 is output 3, whose limiter is entry 2.
    EXPECT_TRUE(cur().m_cLimiter[2].bIsValid());
    EXPECT_TRUE(vecQueue().empty());
    CXPString strError;
    // Loading validates the same settings, so this shows that no refused value left a trace that
    // would spoil a saved system.
    EXPECT_TRUE(dev().bValidateLoadedSettings(strError)) << strError.m_strString;

    vRun(cLevel(4, CRZ6ParameterTable::OBJ_LIMITER, 0, lThreshold - 100));
    EXPECT_EQ(cur().m_cLimiter[0].m_lThreshold, lThreshold - 100);
    EXPECT_EQ(vecQueue().size(), 1u);

    // Written straight into the record, past the check, to get an object that is already out of
    // range. The next command moves it from one bad value to another and is taken, so such an
    // object can still be edited.
    cur().m_cChannelGain[5].m_lGain = 900000; // as an older file might hold it
    vRun(cLevel(5, 0, 0, 910000), false);
    EXPECT_EQ(cur().m_cChannelGain[5].m_lGain, 910000);
}

TEST_F(RZ6Params, MutesAndMetersLeaveThePresetMarkAndApplyingSettingsDoesToo)
{
    // The preset mark follows settings a preset is compared by. A mute is method 1 of the gain
    // object and a meter is object 7, and neither adds an entry to m_vecModified, while a gain
    // adds one.
    vRun(cWord(6, 0, 1, PVT_ONOFF, 1));
    vRun(cLevel(6, 7, 0, -300));
    EXPECT_TRUE(dev().m_vecModified.empty());
    vRun(cLevel(6, 0, 0, -300));
    ASSERT_EQ(dev().m_vecModified.size(), 1u);
    EXPECT_TRUE(dev().m_vecModified[0]);
    // While settings are being applied as a whole, the single changes are part of that and must
    // not mark the preset as modified.
    dev().m_bApplyingSettings = true;
    vRun(cLevel(6, 0, 0, -400));
    EXPECT_EQ(dev().m_vecModified.size(), 1u);
}

TEST_F(RZ6Params, AHandMadeMatrixChangeLeavesTheWizardsRoutingOnce)
{
    dev().m_cCurrentMemoryInfo.ucRoutingMode = 2;
    dev().m_cCurrentMemoryInfo.ucLinks[4] = 0x03; // links never repeat a matrix change
    vRun(cLevel(4, 1, 0, -600, 0, 2));
    // The matrix is stored input by input with eight outputs each, so input C into output 1 is 2 *
    // 8 + 0. The entry after it is output 2, which the link mask would have reached if links
    // applied here.
    EXPECT_EQ(cur().m_cMatrixGain[2 * 8 + 0].m_lGain, -600);
    EXPECT_EQ(cur().m_cMatrixGain[2 * 8 + 1].m_lGain, 0);
    EXPECT_EQ(dev().m_cCurrentMemoryInfo.ucRoutingMode, 1);
    // The first change sends the names with the new routing mode, the links and the cross-point
    // itself. Leaving the wizard's mode causes the first two.
    ASSERT_EQ(vecQueue().size(), 3u);
    // Names (122): int32 145, the 144 name bytes, the routing mode.
    Bytes names;
    // 145 is the length that follows: 12 names of 12 bytes make 144, plus one byte for the mode.
    vI32(names, 145);
    for (uint32_t c = 0; c < 12; ++c)
        vText(names, c < 4 ? std::string("Input ") + char('A' + c) : "Output " + std::to_string(c - 3), 12);
    vU8(names, 1);
    ASSERT_EQ(vecQueuedOf(-1, 0, 122).size(), 1u);
    EXPECT_EQ(vecQueuedOf(-1, 0, 122)[0].payload, names);
    ASSERT_EQ(vecQueuedOf(-1, 0, 127).size(), 1u);
    // Twelve link masks, four for the inputs and eight for the outputs. A channel linked to no
    // other holds just its own bit, so the outputs run 1, 2, 4 and on, except that output 1 has
    // the 3 set above.
    EXPECT_EQ(vecQueuedOf(-1, 0, 127)[0].payload, Bytes({1, 2, 4, 8, 3, 2, 4, 8, 16, 32, 64, 128}));
    // The cross-point: int32 output index, int32 input, then the gain block.
    Bytes crossPoint;
    // The frame names the output first and counts it from 0, whereas the record is indexed by
    // input first.
    vI32(crossPoint, 0);
    vI32(crossPoint, 2);
    const Bytes g = vecGain(-600, 0);
    crossPoint.insert(crossPoint.end(), g.begin(), g.end());
    ASSERT_EQ(vecQueuedOf(4, 1, 0).size(), 1u);
    EXPECT_EQ(vecQueuedOf(4, 1, 0)[0].payload, crossPoint);
    vClearQueue();
    vRun(cLevel(4, 1, 0, -700, 0, 2));
    // The mode is already 1, so only the cross-point goes out.
    EXPECT_EQ(vecQueue().size(), 1u);
    // While the wizard runs, its matrix keeps its mode.
    dev().m_cCurrentMemoryInfo.ucRoutingMode = 3;
    // The open dialog stands for the running wizard, whose own matrix writes would otherwise throw
    // away the mode it has just chosen.
    dev().m_bDialogOpen = true;
    vRun(cLevel(4, 1, 0, -800, 0, 2));
    EXPECT_EQ(dev().m_cCurrentMemoryInfo.ucRoutingMode, 3);
}

TEST_F(RZ6Params, LeavingTheWizardsRoutingShowsThePanelItsNewMode)
{
    // The routing-mode line is drawn from the record: without the page reset and the redraw it kept
    // naming the crossover the hand-made change had just left.
    rz6test::CRecordingRZ6Panel::pcInstall(dev());
    // Counts the messages posted since the start, not since the last call. The second check
    // therefore expects the same pair again, which means nothing was added.
    const auto nPosted = [this]
    {
        return std::make_pair(m_cPlatform.vecMessages(UIMSG_RESET_ACTIVE_PAGE).size(),
                              m_cPlatform.vecMessages(UIMSG_REDRAW_PANEL_ALL_2).size());
    };
    dev().m_cCurrentMemoryInfo.ucRoutingMode = 4;
    vRun(cLevel(5, 1, 0, -600, 0, 1));
    ASSERT_EQ(dev().m_cCurrentMemoryInfo.ucRoutingMode, 1);
    EXPECT_EQ(nPosted(), std::make_pair(size_t{1}, size_t{1}));
    // Free routing already, or the wizard's own matrix: the page stays as it is.
    vRun(cLevel(5, 1, 0, -700, 0, 1));
    dev().m_cCurrentMemoryInfo.ucRoutingMode = 3;
    dev().m_bDialogOpen = true;
    vRun(cLevel(5, 1, 0, -800, 0, 1));
    EXPECT_EQ(nPosted(), std::make_pair(size_t{1}, size_t{1}));
}

TEST_F(RZ6Params, AFilterChangedElsewhereRedrawsTheGlobalEQView)
{
    // With every channel's curve in the EQ view, a filter the unit, a link or a peer changed is drawn
    // by the view's graph, which nothing else redraws.
    rz6test::CRecordingRZ6Panel* pcPanel = rz6test::CRecordingRZ6Panel::pcInstall(dev());
    // The first three rows redraw. Each later row changes one condition that stops it: the change
    // is the user's own, the global view is off, another view is open, the panel is hidden, or the
    // parameter is not a filter.
    struct Row
    {
        const char* pszWhat;
        bool bSend, bGlobalEQ, bShown;
        int32_t nView, lChannel, lObject, lMethod;
        size_t nRedraws;
    };
    const Row rows[] = {
        {"an output band from the unit", false, true, true, 1, 6, 3, 1, 1},
        {"an input band from the unit", false, true, true, 1, 2, 3, 1, 1},
        {"an output's bypass-all from a peer", false, true, true, 1, 6, -1, 34, 1},
        {"a band the user sends", true, true, true, 1, 6, 3, 1, 0},
        {"global EQ off", false, false, true, 1, 6, 3, 1, 0},
        {"another view", false, true, true, 0, 6, 3, 1, 0},
        {"a panel not shown", false, true, false, 1, 6, 3, 1, 0},
        {"a gain", false, true, true, 1, 6, 0, 0, 0},
    };
    int32_t lGain = -100;
    for (const Row& r : rows)
    {
        dev().m_bShowGlobalEQ = r.bGlobalEQ;
        pcPanel->m_bShown = r.bShown;
        pcPanel->m_nView = r.nView;
        // Posted messages pile up over the rows, so each row is judged by the difference.
        const size_t nBefore = m_cPlatform.vecMessages(UIMSG_REDRAW_PANEL_ALL_2).size();
        // A new level for each row, from -200 downwards, so that none repeats the value already
        // held and passes for no change.
        lGain -= 100;
        // Bypass-all is a switch and needs an on/off value, while the other rows write a level,
        // with band 2 in the first extra number.
        if (r.lObject == -1)
            vRun(cWord(r.lChannel, r.lObject, r.lMethod, PVT_ONOFF, 1), r.bSend);
        else
            vRun(cLevel(r.lChannel, r.lObject, r.lMethod, lGain, 2), r.bSend);
        EXPECT_EQ(m_cPlatform.vecMessages(UIMSG_REDRAW_PANEL_ALL_2).size() - nBefore, r.nRedraws)
            << r.pszWhat;
    }
}

TEST_F(RZ6Params, BypassAllRestoresExactlyTheBandsItBypassed)
{
    dev().m_cCurrentMemoryInfo.ucLinks[1] = 0x03; // inputs A and B
    dev().m_cCurrentMemoryInfo.ucLinks[0] = 0x03;
    // Bands are stored channel by channel, eight to an input, so this is band 2 of input B. The
    // command must remember that it was bypassed before, or switching back would turn it on.
    cur().m_cInputPEQ[1 * 8 + 2].m_ucBypass = 1;      // already bypassed
    cur().m_cInputPEQ[1 * 8 + 5].m_ucLockByte = 0x10; // held by a locked preset
    vRun(cWord(1, -1, 34, PVT_ONOFF, 1));
    EXPECT_EQ(dev().m_abEQBypassAll[1], 1);
    EXPECT_EQ(dev().m_abEQBypassAll[0], 1);
    EXPECT_EQ(cGet(1, -1, 34).ulValue, 1u);
    for (uint32_t b = 0; b < 8; ++b)
    {
        // Band 5 is locked and stays as it was, and the rest end up bypassed, including band 2,
        // which already was.
        EXPECT_EQ(cur().m_cInputPEQ[1 * 8 + b].m_ucBypass, b == 5 ? 0 : 1) << b;
        EXPECT_EQ(cur().m_cInputPEQ[0 * 8 + b].m_ucBypass, 1) << b;
    }
    // The named channel's bands go to the unit, each kept apart from the others.
    const std::vector<CQueued> q = vecQueue();
    // Eight bands less the one already bypassed and the locked one leaves six that changed and
    // need a frame.
    ASSERT_EQ(q.size(), 6u);
    for (const CQueued& m : q)
    {
        EXPECT_EQ(m.lChannel, 1);
        EXPECT_EQ(m.lObject, 3);
        EXPECT_TRUE(m.bNoRepeatCheck);
    }
    vRun(cWord(1, -1, 34, PVT_ONOFF, 0));
    for (uint32_t b = 0; b < 8; ++b)
    {
        // Switching off undoes only what switching on did: band 2 keeps its earlier bypass and
        // input A, which had none, is fully restored.
        EXPECT_EQ(cur().m_cInputPEQ[1 * 8 + b].m_ucBypass, b == 2 ? 1 : 0) << b;
        EXPECT_EQ(cur().m_cInputPEQ[0 * 8 + b].m_ucBypass, 0) << b;
    }
    // Nothing remembered may be left over, or a later switch would restore bands from an old
    // state.
    EXPECT_EQ(dev().m_aulEQBypassSaved[1], 0u);
}

TEST_F(RZ6Params, ForceFlatFlattensTheLinkedInputsAndSendsOnlyTheNamedOne)
{
    dev().m_cCurrentMemoryInfo.ucLinks[1] = 0x06; // inputs B and C
    // The gains run from -300 to -273 and never reach 0, so a 0 afterwards can only come from the
    // flatten.
    for (uint32_t i = 0; i < 4; ++i)
        for (uint32_t k = 0; k < 28; ++k)
            cur().m_cInputGEQ[i].m_alBandGain[k] = -300 + int32_t(k);
    // An empty entry is enough, since only the size of the undo list is looked at.
    m_pcCore->m_vecUndo.push_back(nullptr); // something to undo before
    vRun(cWord(1, -1, 35, PVT_ONOFF, 1));
    for (uint32_t k = 0; k < 28; ++k)
    {
        EXPECT_EQ(cur().m_cInputGEQ[1].m_alBandGain[k], 0) << k;
        EXPECT_EQ(cur().m_cInputGEQ[2].m_alBandGain[k], 0) << k;
        EXPECT_EQ(cur().m_cInputGEQ[0].m_alBandGain[k], -300 + int32_t(k)) << k;
        EXPECT_EQ(cur().m_cInputGEQ[3].m_alBandGain[k], -300 + int32_t(k)) << k;
    }
    const std::vector<CQueued> q = vecQueue();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].lChannel, 1);
    EXPECT_EQ(q[0].lObject, 11);
    EXPECT_EQ(q[0].lMethod, 2);
    // 28 band gains of 4 bytes each make 112 zero bytes, so the whole curve goes out in one frame
    // instead of one per band.
    EXPECT_EQ(q[0].payload, Bytes(112, 0));
    EXPECT_TRUE(q[0].bNoRepeatCheck);
    EXPECT_TRUE(m_pcCore->m_vecUndo.empty()) << "a flatten leaves nothing to undo";
    // An output has no graphic EQ.
    vClearQueue();
    vRun(cWord(5, -1, 35, PVT_ONOFF, 1));
    EXPECT_TRUE(vecQueue().empty());
}

TEST_F(RZ6Params, PEQResetRestoresTheLinkedChannelsBandsButLockedOnesAndSendsTheirBlocks)
{
    dev().m_cCurrentMemoryInfo.ucLinks[5] = 0x06; // outputs 2 and 3
    // Outputs are counted from 0: 1 and 2 are the linked outputs 2 and 3, and 5 is output 6, which
    // is set up the same way to show that it is left alone.
    for (uint32_t o : {1u, 2u, 5u})
        for (uint32_t b = 0; b < 16; ++b)
        {
            CFilterObj& f = cur().m_cOutputPEQ[o * 16 + b];
            f.m_lGain = 600;
            f.m_ulFrequency = 77700;
            f.m_ulQ = 900;
            f.m_ucBypass = 1;
        }
    cur().m_cOutputPEQ[2 * 16 + 9].m_ucLockByte = 0x02; // a locked band stays
    m_pcCore->m_vecUndo.push_back(nullptr);
    vRun(cWord(5, -1, 36, PVT_ONOFF, 1));
    // The reset gives each band its own default frequency, while gain 0, Q 300 and bypass off are
    // the same for all.
    const uint32_t aulFrequency[16] = {3175,  4375,  6250,   8750,   12500,  17500,  25000,  35000,
                                       50000, 70000, 100000, 140000, 200000, 280000, 400000, 560000};
    for (uint32_t b = 0; b < 16; ++b)
    {
        for (uint32_t o : {1u, 2u})
        {
            const CFilterObj& f = cur().m_cOutputPEQ[o * 16 + b];
            const bool bLocked = o == 2 && b == 9;
            EXPECT_EQ(f.m_lGain, bLocked ? 600 : 0) << o << " " << b;
            EXPECT_EQ(f.m_ulFrequency, bLocked ? 77700u : aulFrequency[b]) << o << " " << b;
            EXPECT_EQ(f.m_ulQ, bLocked ? 900u : 300u) << o << " " << b;
            EXPECT_EQ(f.m_ucBypass, bLocked ? 1 : 0) << o << " " << b;
        }
        EXPECT_EQ(cur().m_cOutputPEQ[5 * 16 + b].m_lGain, 600) << "output 6 is not linked";
    }
    // The output blocks of the current settings go to the unit.
    std::vector<int32_t> vecBlocks;
    // A block frame starts with a 4-byte number, so byte 4 is the block's own number. The two
    // linked outputs give blocks 3 and 4, and the blocks are sorted because the queue decides
    // their order.
    for (const CQueued& m : vecQueue())
        if (m.lChannel == -1 && m.lMethod == 126)
            vecBlocks.push_back(m.payload[4]);
    std::sort(vecBlocks.begin(), vecBlocks.end());
    EXPECT_EQ(vecBlocks, (std::vector<int32_t>{3, 4}));
    EXPECT_TRUE(m_pcCore->m_vecUndo.empty());

    // An input's reset sends the input block; a channel outside the unit does nothing.
    vClearQueue();
    cur().m_cInputPEQ[0].m_lGain = 500;
    vRun(cWord(0, -1, 36, PVT_ONOFF, 1));
    EXPECT_EQ(cur().m_cInputPEQ[0].m_lGain, 0);
    ASSERT_EQ(vecQueue().size(), 1u);
    // The input's filters travel in block 1, so a single frame is enough.
    EXPECT_EQ(vecQueue()[0].payload[4], 1);
    vClearQueue();
    vRun(cWord(12, -1, 36, PVT_ONOFF, 1));
    EXPECT_TRUE(vecQueue().empty());
}

TEST_F(RZ6Params, ThePanelsRecallMutesTheOutputsAsChangesLinkedDevicesFollow)
{
    // A program whose model follows links, with two units in a device link.
    CModelObjectFactory cObjects;
    // The factory is global to the program and cObjects lives only in this test. The inner scope
    // destroys the core first, and only then is the former factory put back.
    ICoreObjectFactory* pcPrevious = pcSetCoreObjectFactory(&cObjects);
    {
        CCore core;
        core.m_bOnline = true;
        auto* pcThis = new CMarkingRZ6Device(&core, 301, 51, CXPString("Recalling RZ6"));
        auto* pcOther = new CMarkingRZ6Device(&core, 301, 52, CXPString("Linked RZ6"));
        core.vAddDevice(pcThis, 0, false);
        core.vAddDevice(pcOther, 0, false);
        auto* pcLink = new CLinkInfo(0);
        // Each member is named by its channel 0 gain, yet the check further down expects the mutes
        // of channels 4 to 11 to follow as well.
        pcLink->vAddMember(ParamRef{pcThis->m_ulDeviceId, 0, 0, 0, 0, 0});
        pcLink->vAddMember(ParamRef{pcOther->m_ulDeviceId, 0, 0, 0, 0, 0});
        core.m_vecLinks.push_back(pcLink); // owned by the core
        // Preset 4 in use with the recall flags 0: everything recalled, outputs muted.
        pcThis->m_abPresetUsed[3] = 1;
        pcThis->m_acPresetMemoryInfo[3].ulRecallFlags = 0;
        pcThis->m_acPresetProcObjs[3].m_cChannelGain[1].m_lGain = -800;
        // Preset 4 is entry 3. The selection counts from 0, while the active preset reported
        // afterwards counts from 1.
        pcThis->m_ulSelectedPreset = 3;
        CParamValue cRecall(ParamRef{pcThis->m_ulDeviceId, -1, 0, 14, 0, 0});
        cRecall.ulValueType = PVT_ONOFF;
        cRecall.ulValue = 1;
        pcThis->ulExecuteCommand(cRecall, CExecuteFlags{.bSend = true});
        // Shows that the stored settings were really taken over, before the mutes on top of them
        // are looked at.
        EXPECT_EQ(pcThis->m_cCurrentProcObjs.m_cChannelGain[1].m_lGain, -800);
        for (uint32_t c = 4; c < 12; ++c)
        {
            // Bit 0 of the gain flags is the mute. The recall sets it as an ordinary change on
            // each output, which is how it reaches the linked unit too.
            EXPECT_EQ(pcThis->m_cCurrentProcObjs.m_cChannelGain[c].m_ucFlags & 1, 1) << c;
            EXPECT_EQ(pcOther->m_cCurrentProcObjs.m_cChannelGain[c].m_ucFlags & 1, 1)
                << "the linked unit's " << c;
        }
        EXPECT_EQ(pcThis->m_cInfo.ucActivePreset, 4);
        // The flag must be cleared once the recall is done, or later changes would no longer mark
        // the preset as modified.
        EXPECT_FALSE(pcThis->m_bApplyingSettings);
        // The unit mutes itself: the only frame is the recall.
        const std::vector<CQueued> q = vecQueued(*pcThis);
        ASSERT_EQ(q.size(), 1u);
        EXPECT_EQ(q[0].lMethod, 115);
    }
    // The inner core is gone by now, so nothing built with cObjects outlives the switch.
    pcSetCoreObjectFactory(pcPrevious);
}

TEST_F(RZ6Params, AnAutomaticLimiterFollowsTheHighPass)
{
    dev().m_cCurrentMemoryInfo.ucLinks[4] = 0x03; // outputs 1 and 2
    dev().m_cCurrentMemoryInfo.ucLinks[5] = 0x03;
    // Filter 16 is the output's high-pass, and method 2 sets its frequency.
    vRun(cWord(4, 3, 2, PVT_FREQUENCY, 12000, 16));
    EXPECT_EQ(cur().m_cOutputHighPass[1].m_ulFrequency, 12000u);
    const uint32_t ulAttack = cur().m_cLimiter[0].m_ulAttack;
    // The linked output's limiter has to be worked out again as well, so the two are compared with
    // each other and not with a fixed number.
    EXPECT_EQ(cur().m_cLimiter[1].m_ulAttack, ulAttack);
    // Bypassing the high-pass gives the limiter 0; the own output's limiter is sent, the linked one's not.
    vClearQueue();
    vRun(cWord(4, 3, 5, PVT_ONOFF, 1, 16));
    int nLimiterFrames = 0;
    // The high-pass sends frames of its own, so only those of object 4, the limiter, are counted.
    for (const CQueued& m : vecQueue())
        if (m.lObject == 4)
        {
            ++nLimiterFrames;
            EXPECT_EQ(m.lChannel, 4);
        }
    EXPECT_EQ(nLimiterFrames, 1);
}

TEST_F(RZ6Params, GainChangesHandTheWallRemotesTheGainsTable)
{
    auto* pcRemote = new CTableRemote(m_pcCore.get(), 401, 90, CXPString("Wall"), 4);
    m_pcCore->vAddDevice(pcRemote, 0, false);
    const uint8_t aucMAC[6] = {0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F};
    std::memcpy(dev().m_ucMAC, aucMAC, 6);
    // These two gains go straight into the records and hand out no table by themselves. They show
    // up in the one that the next command sends.
    cur().m_cChannelGain[11].m_lGain = -1100;
    cur().m_cMatrixGain[3 * 8 + 7].m_lGain = -2500; // input D into output 8
    vRun(cLevel(0, 0, 0, -100));
    Bytes want;
    vI32(want, 301);
    for (uint8_t b : aucMAC)
        vU8(want, b);
    vZeros(want, 2);
    // 44 gains follow: 12 for the channels and 8 times 4 for the matrix. With the 16 bytes before
    // them the table is 192 bytes long.
    vI32(want, 44);
    for (int32_t c = 0; c < 12; ++c)
        vI32(want, c == 0 ? -100 : c == 11 ? -1100 : 0);
    // The table runs output by output with four inputs each, whereas the records run input by
    // input with eight outputs each.
    for (uint32_t o = 0; o < 8; ++o)
        for (uint32_t k = 0; k < 4; ++k)
            vI32(want, o == 7 && k == 3 ? -2500 : 0);
    ASSERT_EQ(pcRemote->m_vecTables.size(), 1u);
    EXPECT_EQ(pcRemote->m_vecTables[0], want);
    // A matrix gain hands it on too; a mute, or a gain not sent, does not.
    vRun(cLevel(4, 1, 0, -100, 0, 3));
    EXPECT_EQ(pcRemote->m_vecTables.size(), 2u);
    vRun(cWord(4, 0, 1, PVT_ONOFF, 1));
    vRun(cLevel(5, 0, 0, -100), false);
    // Still two: neither the mute nor the gain applied without sending has added a table.
    EXPECT_EQ(pcRemote->m_vecTables.size(), 2u);
}

TEST_F(RZ6Params, AWallRemotesGainsRecordLandsWholeOrNotAtAll)
{
    // {model, 12 bytes}, 12 channel gains, then the matrix's 32 gains output by output.
    Bytes v;
    vI32(v, 301);
    vZeros(v, 12);
    for (int32_t c = 0; c < 12; ++c)
        vI32(v, -100 * c);
    // The one gain that is set is output 7 from input C, written in the record's own order of
    // outputs first.
    for (int32_t o = 0; o < 8; ++o)
        for (int32_t k = 0; k < 4; ++k)
            vI32(v, o == 6 && k == 2 ? -1500 : 0);
    ASSERT_EQ(v.size(), 16u + 4 * 44);
    // Cut short, or a gain no object holds at the last cross-point: nothing lands.
    dev().vHandleControlPanelRequest(136, static_cast<uint32_t>(v.size() - 1), v.data());
    Bytes w = v;
    // The bad value replaces the very last gain. A handler that applied gains as it read them
    // would already have changed channel 7, which is why that channel is checked next.
    vPutAt(w, static_cast<uint32_t>(w.size() - 4), 0x200000);
    dev().vHandleControlPanelRequest(136, static_cast<uint32_t>(w.size()), w.data());
    EXPECT_EQ(cur().m_cChannelGain[7].m_lGain, 0);
    dev().vHandleControlPanelRequest(136, static_cast<uint32_t>(v.size()), v.data());
    EXPECT_EQ(cur().m_cChannelGain[7].m_lGain, -700);
    // The order is turned round on the way in: output 6, input 2 of the record lands at 2 * 8 + 6.
    // The next check looks at 6 * 4 + 2, where it would land if the record's order were kept.
    EXPECT_EQ(cur().m_cMatrixGain[2 * 8 + 6].m_lGain, -1500); // input C into output 7
    EXPECT_EQ(cur().m_cMatrixGain[6 * 4 + 2].m_lGain, 0);
    // The gains are applied to the records and cause no frame to the unit.
    EXPECT_TRUE(vecQueue().empty());
}

TEST_F(RZ6Params, RequestAllSettingsAsksEveryChannelAsALoad)
{
    dev().vRequestAllSettings();
    // One request for each of the 12 channels and two for the device as a whole.
    EXPECT_EQ(vecQueue().size(), 14u);
    EXPECT_EQ(vecQueuedOf(-1, 0, 104).size(), 1u);
    EXPECT_EQ(vecQueuedOf(-1, 0, 119).size(), 1u);
    for (int32_t c = 0; c < 12; ++c)
    {
        ASSERT_EQ(vecQueuedOf(c, -1, 104).size(), 1u) << c;
        EXPECT_EQ(vecQueuedOf(c, -1, 104)[0].payload, Bytes(4, 0)) << c;
    }
    EXPECT_TRUE(dev().m_bBulkLoad);
    // Only the channel requests count towards the load, so the progress is measured against 12 and
    // not 14.
    EXPECT_EQ(dev().m_ulLoadExpected, 12u);
}

TEST_F(RZ6Params, PeersShareChangesButNeverMeters)
{
    // Gains and graphic EQ bands are passed on to peers, but object 7 is a meter, which each
    // program reads for itself.
    EXPECT_TRUE(dev().bIsParameterSharedWithPeers(cLevel(0, 0, 0, 0)));
    EXPECT_TRUE(dev().bIsParameterSharedWithPeers(cLevel(0, 11, 0, 0)));
    EXPECT_FALSE(dev().bIsParameterSharedWithPeers(cLevel(0, 7, 0, 0)));
    // Device-level methods are shared one by one, not by range: 13 and 15 are, while 12, 14 and 16
    // between and beside them are not. A new method needs its own decision here.
    for (int32_t m : {8, 13, 15, 17, 19, 21, 24, 26, 27, 29, 32, 33, 34, 37, 1003, 1006, 1009})
        EXPECT_TRUE(dev().bIsParameterSharedWithPeers(cWord(-1, 0, m, PVT_ONOFF, 0))) << m;
    for (int32_t m : {0, 12, 14, 16, 18, 49, 1000, 1002, 1008, 5000})
        EXPECT_FALSE(dev().bIsParameterSharedWithPeers(cWord(-1, 0, m, PVT_ONOFF, 0))) << m;
    EXPECT_EQ(dev().ulGetParamType(ref(3, 0, 0)), 1u);
    EXPECT_EQ(dev().ulGetParamType(ref(-1, 0, 14)), 10u);
    EXPECT_EQ(dev().ulGetParamType(ref(-1, 0, 18)), 2u);
    EXPECT_EQ(dev().ulGetParamType(ref(-1, 0, 35)), 1u);
    EXPECT_EQ(dev().ulGetParamType(ref(-1, 0, 37)), 10u);
    EXPECT_EQ(dev().ulGetParamType(ref(-1, 0, 40)), 2u);
}

TEST(RZ6ParamsNoChannels, ADeviceWithoutChannelsAsksNoRecordAndStartsNoLoad)
{
    CHeadlessPlatformServices cPlatform;
    auto pcCore = std::make_unique<CCore>();
    auto* d = new CRZ6Device(pcCore.get(), 319, 77, CXPString("none"));
    pcCore->vAddDevice(d, 0, false);
    d->vRequestAllSettings();
    // Whatever is still asked for is addressed to the device as a whole, as there is no channel to
    // name.
    for (const CQueued& q : vecQueued(*d))
        EXPECT_EQ(q.lChannel, -1);
    // With no channel records to wait for, the load must not be started: its expected count would
    // be 0.
    EXPECT_FALSE(d->m_bBulkLoad);
    EXPECT_EQ(d->m_ulLoadExpected, 0u);
}
