// The unit's records of system groups and links: slots in use, records of the current settings
// reconciled with the engine's groups by the message-counter rule, zombie members, preset records,
// cleared slots, and whether the unit's record agrees with the engine. Records written by hand.

#include "RZ8ReplyTestSupport.h"

#include "core/CoreObjectFactory.h"
#include "model/LinkGroup.h"
#include "model/ModelObjectFactory.h"
#include "model/SystemGroup.h"

using namespace rz8reply;

namespace
{

const uint8_t kGroupTestMac[6] = {0x00, 0x1D, 0xC1, 0x08, 0x00, 0x07};
const uint8_t kOtherTestMac[6] = {0x00, 0x1D, 0xC1, 0x08, 0x00, 0x09};

CGUID cTestGuid(uint8_t ucSeed)
{
    CGUID c(1);
    for (size_t i = 0; i < 16; ++i)
        c.m_UUID[i] = static_cast<uint8_t>(ucSeed + i);
    return c;
}

struct SGroupMemberBytes
{
    const uint8_t* pucMAC;
    uint16_t usMember;
};

// Method 197's reply: slot, preset, counter, 508, then the group's body.
Bytes vecSystemGroupRecord(int32_t lSlot, int32_t lPreset, uint32_t ulCounter, const std::string& strName,
                           const CGUID& cGuid, int32_t lGain, uint32_t ulDelay,
                           std::initializer_list<SGroupMemberBytes> members)
{
    Bytes v = vecRZ8Words({lSlot, lPreset, static_cast<int32_t>(ulCounter), 508});
    vText(v, strName, 64);                                       // 16
    v.insert(v.end(), cGuid.m_UUID.begin(), cGuid.m_UUID.end()); // 80
    vI32(v, 300);                                                // 96 x
    vI32(v, 400);                                                // 100 y
    vI32(v, lGain);                                              // 104
    vU8(v, 0x01);                                                // 108 gain flags: method 1 on
    vZeros(v, 3);
    vU32(v, ulDelay); // 112
    vU32(v, 0);       // 116
    vU8(v, 0);        // 120 lock
    vZeros(v, 3);
    size_t n = 0;
    for (const SGroupMemberBytes& m : members)
    {
        static const uint8_t kZero[6] = {};
        const uint8_t* p = m.pucMAC ? m.pucMAC : kZero;
        v.insert(v.end(), p, p + 6);
        vU16(v, m.usMember);
        ++n;
    }
    vZeros(v, 8 * (50 - n));
    return v;
}

// Method 201's reply: slot, preset, counter, 224, then the link's body.
Bytes vecLinkRecord(int32_t lSlot, int32_t lPreset, uint32_t ulCounter, const std::string& strName,
                    const CGUID& cGuid, int32_t lKind, std::initializer_list<SGroupMemberBytes> members)
{
    Bytes v = vecRZ8Words({lSlot, lPreset, static_cast<int32_t>(ulCounter), 224});
    vText(v, strName, 64);
    v.insert(v.end(), cGuid.m_UUID.begin(), cGuid.m_UUID.end());
    vI32(v, -10);
    vI32(v, 20);
    vI32(v, lKind);
    vI32(v, 77); // reserved
    size_t n = 0;
    for (const SGroupMemberBytes& m : members)
    {
        static const uint8_t kZero[6] = {};
        const uint8_t* p = m.pucMAC ? m.pucMAC : kZero;
        v.insert(v.end(), p, p + 6);
        vU16(v, m.usMember);
        ++n;
    }
    vZeros(v, 8 * (16 - n));
    return v;
}

class RZ8GroupFixture : public RZ8ReplyFixture
{
protected:
    RZ8GroupFixture() : m_pcPrevious(pcSetCoreObjectFactory(&m_cFactory)) {}
    ~RZ8GroupFixture() override { pcSetCoreObjectFactory(m_pcPrevious); }

    CModelObjectFactory m_cFactory;
    ICoreObjectFactory* m_pcPrevious;
};

} // namespace

TEST_F(RZ8GroupFixture, SlotsInUseAskForTheirRecordsAndEmptyTheOthers)
{
    CRZ8ReplyDevice* d = pcAddDevice();
    d->m_cCurrentSystemGroups[5].lPosX = 9;
    d->m_cCurrentSystemGroups[5].ulMessageCounter = 4;
    Bytes reply = vecRZ8Words({25}); // more than the 20 slots: the rest is ignored
    Bytes flags(25, 0);
    flags[1] = 1;
    flags[19] = 3;
    flags[22] = 1;
    reply.insert(reply.end(), flags.begin(), flags.end());
    d->vReply(196, reply);
    const auto q = vecRZ8Queued(*d);
    ASSERT_EQ(vecRZ8Methods(q), (std::vector<int32_t>{197, 197}));
    EXPECT_EQ(q[0].payload, vecRZ8Words({1, 0}));
    EXPECT_EQ(q[1].payload, vecRZ8Words({19, 0}));
    EXPECT_TRUE(q[0].bNoRepeatCheck);
    EXPECT_EQ(d->m_cCurrentSystemGroups[5].lPosX, 0);
    EXPECT_EQ(d->m_cCurrentSystemGroups[5].ulMessageCounter, 0u);

    // A count the bytes do not hold is cut to them; links have 16 slots.
    d->vClearQueue();
    d->vReply(200, Bytes{200, 0, 0, 0, 1, 0, 1});
    EXPECT_EQ(vecRZ8Methods(vecRZ8Queued(*d)), (std::vector<int32_t>{201, 201}));
    d->vClearQueue();
    d->vReply(200, vecRZ8Words({-1}));
    EXPECT_TRUE(vecRZ8Queued(*d).empty());
}

TEST_F(RZ8GroupFixture, ACurrentRecordCreatesTheGroupTheEngineDoesNotKnow)
{
    CRZ8ReplyDevice* d = pcAddDevice(600, kGroupTestMac);
    CRZ8ReplyDevice* pOther = pcAddDevice(600, kOtherTestMac);
    const CGUID cGuid = cTestGuid(0x40);
    pOther->m_cCurrentSystemGroups[0].cGuid = cGuid;
    pOther->m_cCurrentSystemGroups[0].sMember[0].ulMember = 2;
    std::memcpy(std::data(pOther->m_cCurrentSystemGroups[0].sMember[0].ucMAC), kGroupTestMac, 6);

    d->vReply(197, vecSystemGroupRecord(3, 0, 41, "Stage", cGuid, -250, 800,
                                        {{kGroupTestMac, 1}, {kOtherTestMac, 4}}));
    CSystemGroup* pcGroup = m_pcCore->pcGetSystemGroupFromGUID(cGuid);
    ASSERT_NE(pcGroup, nullptr);
    EXPECT_EQ(pcGroup->strGetName(), "Stage");
    EXPECT_EQ(pcGroup->m_ulMessageCounter, 41u);
    EXPECT_EQ(pcGroup->m_bCounterFromDevice, 1);
    EXPECT_EQ(pcGroup->m_cGain.m_lGain, -250);
    EXPECT_EQ(pcGroup->m_cDelay.m_ulDelay, 800u);
    EXPECT_EQ(pcGroup->cGetMember(1).m_ulDeviceId, pOther->m_ulDeviceId);
    EXPECT_EQ(pcGroup->cGetMember(1).m_ulIndex, 4);

    const CRZ8SystemGroupSlot& cSlot = d->m_cCurrentSystemGroups[3];
    EXPECT_EQ(std::string(cSlot.chName.data()), "Stage");
    EXPECT_EQ(cSlot.ulMessageCounter, 41u);
    EXPECT_EQ(cSlot.sMember[0].ulDeviceId, d->m_ulDeviceId);
    EXPECT_EQ(cSlot.sMember[1].ulDeviceId, pOther->m_ulDeviceId);
    // The other device's record of the group learns this device's id.
    EXPECT_EQ(pOther->m_cCurrentSystemGroups[0].sMember[0].ulDeviceId, d->m_ulDeviceId);
    // The group's values reached this device's group level without a message.
    ASSERT_EQ(d->m_vecExecuted.size(), 5u);
    EXPECT_EQ(d->m_vecExecuted[0].m_cParamRef.ulChIdx, -3);
    EXPECT_EQ(d->m_vecExecuted[0].lValue, -250);
    for (const CExecuteFlags& f : d->m_vecFlags)
        EXPECT_FALSE(f.bSend);
}

TEST_F(RZ8GroupFixture, TheMessageCounterDecidesWhetherAnExistingGroupTakesTheRecord)
{
    struct Row
    {
        const char* pszName;
        uint32_t ulGroupCounter;
        uint8_t ucFromDevice;
        uint32_t ulRecordCounter;
        bool bTaken;
    };
    const std::vector<Row> rows = {
        {"equal", 10, 0, 10, false},
        {"higher", 10, 1, 11, true},
        {"lower after a local change", 10, 0, 9, true},
        {"lower after a device's record", 10, 1, 9, false},
        {"wrapped round", 0xFFFFFFFFu, 1, 3, false},
    };
    uint8_t ucSeed = 0x10;
    for (const Row& r : rows)
    {
        CRZ8ReplyDevice* d = pcAddDevice();
        const CGUID cGuid = cTestGuid(ucSeed++);
        d->vReply(197, vecSystemGroupRecord(0, 0, r.ulGroupCounter, "Before", cGuid, 0, 0, {}));
        CSystemGroup* pcGroup = m_pcCore->pcGetSystemGroupFromGUID(cGuid);
        ASSERT_NE(pcGroup, nullptr) << r.pszName;
        pcGroup->m_bCounterFromDevice = r.ucFromDevice;
        d->vReply(197, vecSystemGroupRecord(0, 0, r.ulRecordCounter, "After", cGuid, -100, 0, {}));
        EXPECT_EQ(pcGroup->strGetName(), r.bTaken ? "After" : "Before") << r.pszName;
        EXPECT_EQ(pcGroup->m_ulMessageCounter, r.bTaken ? r.ulRecordCounter : r.ulGroupCounter) << r.pszName;
        // The slot keeps what the unit sent either way.
        EXPECT_EQ(std::string(d->m_cCurrentSystemGroups[0].chName.data()), "After") << r.pszName;
        EXPECT_EQ(d->m_cCurrentSystemGroups[0].ulMessageCounter, r.ulRecordCounter) << r.pszName;
    }
}

TEST_F(RZ8GroupFixture, ALinkRecordCreatesTheLinkAndKeepsItsKind)
{
    CRZ8ReplyDevice* d = pcAddDevice(600, kGroupTestMac);
    const CGUID cGuid = cTestGuid(0x70);
    d->vReply(201, vecLinkRecord(2, 0, 5, "Fills", cGuid, 1, {{kGroupTestMac, 3}}));
    CLinkGroup* pcLink = m_pcCore->pcGetLinkGroupFromGUID(cGuid);
    ASSERT_NE(pcLink, nullptr);
    EXPECT_EQ(pcLink->strGetName(), "Fills");
    EXPECT_EQ(pcLink->ulGetLinkKind(), 1u);
    EXPECT_EQ(pcLink->m_ulMessageCounter, 5u);
    EXPECT_EQ(pcLink->cGetMember(0).m_ulDeviceId, d->m_ulDeviceId);
    EXPECT_EQ(d->m_cCurrentLinkGroups[2].ulReserved, 77);
}

TEST_F(RZ8GroupFixture, PresetRecordsAreStoredAndCountedAndHostileRecordsRefused)
{
    CRZ8ReplyDevice* d = pcAddDevice();
    d->m_bBulkLoad = true;
    d->m_ulLoadExpected = 10;
    d->m_ulLoadReceived = 0;
    const CGUID cGuid = cTestGuid(0x90);
    d->vReply(197, vecSystemGroupRecord(19, 64, 8, "Preset group", cGuid, -300, 50, {{kOtherTestMac, 6}}));
    const CRZ8SystemGroupSlot& cSlot = d->pcGetImage(64)->m_acSystemGroups[19];
    EXPECT_EQ(std::string(cSlot.chName.data()), "Preset group");
    EXPECT_EQ(cSlot.cGain.m_lGain, -300);
    EXPECT_EQ(cSlot.cDelay.m_ulDelay, 50u);
    EXPECT_EQ(cSlot.sMember[0].ulMember, 6);
    EXPECT_EQ(cSlot.sMember[0].ulDeviceId, 0); // ids are resolved only for the current settings
    EXPECT_EQ(cSlot.ulMessageCounter, 0u);
    EXPECT_EQ(m_pcCore->pcGetSystemGroupFromGUID(cGuid), nullptr);
    EXPECT_EQ(d->m_ulLoadReceived, 1u);

    struct Row
    {
        const char* pszName;
        int32_t lMethod;
        Bytes payload;
    };
    const Bytes good = vecSystemGroupRecord(1, 2, 8, "x", cGuid, 0, 0, {});
    const std::vector<Row> rows = {
        {"slot 20", 197, vecSystemGroupRecord(20, 2, 8, "x", cGuid, 0, 0, {})},
        {"preset 65", 197, vecSystemGroupRecord(1, 65, 8, "x", cGuid, 0, 0, {})},
        {"one byte short", 197, Bytes(good.begin(), good.end() - 1)},
        {"member 9 of a device", 197, vecSystemGroupRecord(1, 2, 8, "x", cGuid, 0, 0, {{kOtherTestMac, 9}})},
        {"link slot 16", 201, vecLinkRecord(16, 2, 1, "x", cGuid, 1, {})},
        {"link kind 3", 201, vecLinkRecord(1, 2, 1, "x", cGuid, 3, {})},
        {"twelve bytes", 201, vecRZ8Words({1, 2, 3})},
    };
    for (const Row& r : rows)
        d->vReply(r.lMethod, r.payload);
    EXPECT_EQ(d->pcGetImage(2)->m_acSystemGroups[1].chName[0], 0);
    EXPECT_EQ(d->pcGetImage(2)->m_acLinkGroups[1].chName[0], 0);
    // The refused records that name a preset still count, so that the load ends.
    EXPECT_EQ(d->m_ulLoadReceived, 8u);
}

TEST_F(RZ8GroupFixture, ClearedSlotsAndWhetherTheUnitsRecordIsInStep)
{
    CRZ8ReplyDevice* d = pcAddDevice(600, kGroupTestMac);
    const CGUID cGuid = cTestGuid(0xA0);
    d->m_sCurrentPresetInfo.ucSystemGroupInUse[4] = 1;
    d->vReply(197, vecSystemGroupRecord(4, 0, 3, "Bar", cGuid, 0, 0, {{kGroupTestMac, 2}}));
    CSystemGroup* pcGroup = m_pcCore->pcGetSystemGroupFromGUID(cGuid);
    ASSERT_NE(pcGroup, nullptr);
    EXPECT_TRUE(d->bIsSystemGroupInSync(pcGroup->ulGetGroupId()));
    CGroupMember m = pcGroup->cGetMember(0);
    pcGroup->m_cMembers.vSet(0, m.m_ulDeviceId, m.m_ucMAC, 5);
    EXPECT_FALSE(d->bIsSystemGroupInSync(pcGroup->ulGetGroupId()));
    pcGroup->m_cMembers.vSet(0, m.m_ulDeviceId, m.m_ucMAC, 2);
    EXPECT_FALSE(d->bIsSystemGroupInSync(pcGroup->ulGetGroupId() + 1000));

    // The unit cleared the slot: no longer in use, and no longer in step.
    d->vReply(199, vecRZ8Words({4}));
    EXPECT_EQ(d->m_sCurrentPresetInfo.ucSystemGroupInUse[4] & 1, 0);
    EXPECT_FALSE(d->bIsSystemGroupInSync(pcGroup->ulGetGroupId()));
    EXPECT_GE(m_cPlatform.nCount(UIMSG_UPDATE_REMOTE_PANELS), 1u);
    for (int32_t lSlot : {20, -1})
        d->vReply(199, vecRZ8Words({lSlot}));
    d->vReply(203, vecRZ8Words({16}));
    EXPECT_EQ(d->m_sCurrentPresetInfo.ucLinkGroupInUse[0], 0);
}

TEST_F(RZ8GroupFixture, ZombieMembersAreRemovedAndTheCleanedRecordGoesBack)
{
    CRZ8ReplyDevice* d = pcAddDevice(600, kGroupTestMac);
    const CGUID cGuid = cTestGuid(0xB0);
    testing::internal::CaptureStdout();
    d->vReply(197,
              vecSystemGroupRecord(6, 0, 12, "Zone", cGuid, -100, 0, {{kGroupTestMac, 1}, {nullptr, 3}}));
    const std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_NE(strOut.find("Contains Zombie Modules "), std::string::npos);
    EXPECT_EQ(d->m_cCurrentSystemGroups[6].sMember[1].ulMember, 0);

    // The record goes back as the unit keeps it, with the counter it came with and the zombie gone.
    const auto q = vecRZ8Queued(*d);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].lMethod, 198);
    EXPECT_TRUE(q[0].bNoRepeatCheck);
    const Bytes expected = vecSystemGroupRecord(6, 0, 12, "Zone", cGuid, -100, 0, {{kGroupTestMac, 1}});
    EXPECT_EQ(q[0].payload, expected);

    // A link member with no MAC is a zombie only while no device was found for it.
    d->vClearQueue();
    d->vReply(201, vecLinkRecord(1, 0, 2, "L", cTestGuid(0xC0), 2, {{nullptr, 4}}));
    const auto qLink = vecRZ8Queued(*d);
    ASSERT_EQ(qLink.size(), 1u);
    EXPECT_EQ(qLink[0].lMethod, 202);
    EXPECT_EQ(qLink[0].payload, vecLinkRecord(1, 0, 2, "L", cTestGuid(0xC0), 2, {}));
}

// A unit's channels are read before its group records. A band the unit holds for a group slot waits
// for the slot's record, which makes it the band of the record's group (a group this side did not
// know, or one whose local change the record overrides and whose bands it resets); a slot the unit
// does not use frees the bands left to it, here and on the unit.
TEST_F(RZ8GroupFixture, BandsTheUnitHoldsForASlotAreTheGroupsOnceItsRecordArrives)
{
    const auto vHoldBand = [](CRZ8ReplyDevice& d, uint32_t ulOutput, size_t ulPlace, int32_t lSlot)
    {
        CFilterDynObj& b = d.m_cCurrentChannels.m_acOutputs[ulOutput].m_acBands[ulPlace];
        b.vSetGroupId(lSlot);
        b.vSetBandIndex(0);
        b.m_ulType = FILTER_TYPE_PARAMETRIC;
        b.m_ulFrequency = 20000;
        b.m_lGain = 600;
        b.m_ulQ = 450;
        b.m_ucBypass = 0;
    };
    struct Row
    {
        const char* pszName;
        bool bKnown;
        uint32_t ulRecordCounter;
    };
    const std::vector<Row> rows = {
        {"a group this side did not know", false, 5},
        {"a group whose local change the record overrides", true, 9},
    };
    uint8_t ucSeed = 0xC0;
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.pszName);
        CRZ8ReplyDevice* d = pcAddDevice();
        const CGUID cGuid = cTestGuid(ucSeed++);
        if (r.bKnown)
        {
            d->vReply(197, vecSystemGroupRecord(3, 0, 10, "Zone", cGuid, 0, 0, {}));
            ASSERT_NE(m_pcCore->pcGetSystemGroupFromGUID(cGuid), nullptr);
            m_pcCore->pcGetSystemGroupFromGUID(cGuid)->m_bCounterFromDevice = 0;
        }
        vHoldBand(*d, 1, 4, 3);
        d->vClearQueue();
        d->vReply(197, vecSystemGroupRecord(3, 0, r.ulRecordCounter, "Zone", cGuid, -100, 0, {}));
        CSystemGroup* pcGroup = m_pcCore->pcGetSystemGroupFromGUID(cGuid);
        ASSERT_NE(pcGroup, nullptr);
        const CFilterDynObj* pcBand = pcGroup->pcGetBand(0);
        ASSERT_NE(pcBand, nullptr);
        EXPECT_EQ(pcBand->m_ulFrequency, 20000u);
        EXPECT_EQ(pcBand->m_lGain, 600);
        EXPECT_EQ(pcBand->m_ulQ, 450u);
        EXPECT_EQ(d->m_cCurrentChannels.m_acOutputs[1].m_acBands[4].lGetGroupId(), 3);
        for (const CRZ8Queued& q : vecRZ8Queued(*d))
            EXPECT_NE(q.lObject, 3) << "a band went to the unit on channel " << q.lChannel;
    }

    // The unit uses no slot: the band left to slot 5 is freed, and the unit is told.
    CRZ8ReplyDevice* d = pcAddDevice();
    vHoldBand(*d, 2, 6, 5);
    d->vClearQueue();
    Bytes reply = vecRZ8Words({20});
    reply.resize(reply.size() + 20, 0);
    d->vReply(196, reply);
    EXPECT_TRUE(d->m_cCurrentChannels.m_acOutputs[2].m_acBands[6].bIsFree());
    const auto q = vecRZ8Queued(*d);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].lChannel, 10);
    EXPECT_EQ(q[0].lObject, 3);
}
