// J9 parameter access and commands: the device-level queries, meters of an offline unit, the
// linked channels of a side, the limiter that follows its high-pass, presets, recall options,
// names, the sample rate and the linking of channels.

#include "J9TestSupport.h"

#include "support/UndoHistoryProbe.h"

#include <algorithm>

using namespace j9test;

namespace
{

CParamValue cAsk(CJ9Device& d, int32_t lChannel, int32_t lObject, int32_t lMethod, int32_t lEx1 = 0,
                 int32_t lEx2 = 0)
{
    return d.cGetParameter(ParamRef{d.m_ulDeviceId, lChannel, lObject, lMethod, lEx1, lEx2});
}

CParamValue cChange(CJ9Device& d, int32_t lChannel, int32_t lObject, int32_t lMethod, int32_t lKind,
                    int32_t lValue, int32_t lEx1 = 0, int32_t lEx2 = 0)
{
    CParamValue v(ParamRef{d.m_ulDeviceId, lChannel, lObject, lMethod, lEx1, lEx2});
    v.ulValueType = lKind;
    if (lKind == PVT_LEVEL)
        v.lValue = lValue;
    else
        v.ulValue = uint32_t(lValue);
    return v;
}

CParamValue cText(CJ9Device& d, int32_t lMethod, const std::string& str, int32_t lObject = 0,
                  int32_t lEx1 = 0)
{
    CParamValue v(ParamRef{d.m_ulDeviceId, -1, lObject, lMethod, lEx1, 0});
    v.ulValueType = PVT_TEXT;
    v.strValue = CXPString(str);
    return v;
}

std::vector<int32_t> vecMethods(CDevice& d)
{
    std::vector<int32_t> v;
    for (const CQueued& q : vecQueued(d))
        v.push_back(q.lMethod);
    return v;
}

class J9CommandsTest : public J9DeviceInCoreFixture
{
protected:
    void vRun(const CParamValue& v, bool bSend = true)
    {
        m_pcDevice->ulExecuteCommand(v, CExecuteFlags{.bSend = bSend});
    }
};

} // namespace

TEST(J9Queries, PresetListNamesSelectionAndUse)
{
    CJ9Device d(nullptr, 219, 3, CXPString("d"));
    d.m_ucPresetUsed[22] = 1;
    d.m_ucPresetUsed[1] = 1;
    d.m_sPresetMemoryInfo[1].vSetName(CXPString("Matinee"));
    EXPECT_EQ(cAsk(d, -1, 0, 13, 5, 0).strValue.sGetString(), "--");
    EXPECT_EQ(cAsk(d, -1, 0, 13, 1, 0).strValue.sGetString(), "Matinee");
    EXPECT_EQ(cAsk(d, -1, 0, 13, 22, 1).ulValue, 1u);
    EXPECT_EQ(cAsk(d, -1, 0, 13, 23, 1).ulValue, 0u);
    EXPECT_EQ(cAsk(d, -1, 0, 13, 30, 1).ulValue, 0u);
    const CParamValue cSelected = cAsk(d, -1, 0, 13, 20, 0);
    EXPECT_EQ(cSelected.ulValueType, PVT_INTEGER);
    EXPECT_EQ(cSelected.ulValue, 0u);
}

// Callers outside the family (link manager, system view, wall-remote lists, undelivered-change
// notices) name a channel by its index, inputs then outputs; the record keeps the outputs' names
// from slot 4 on, behind two unused input slots.
TEST(J9Queries, ChannelNamesByChannelIndex)
{
    struct SCase
    {
        int32_t lModel;
        std::vector<std::string> vecNames; // channel 0, 1, ... and one past the last
    };
    const SCase aCases[] = {
        {219, {"Input A", "Input B", "Output 1", "Output 2", ""}},
        {226, {"Input A", "Input B", "Output 1", "Output 2", "Output 3", "Output 4", ""}},
    };
    for (const SCase& c : aCases)
    {
        CJ9Device d(nullptr, c.lModel, 3, CXPString("d"));
        for (uint32_t ch = 0; ch < c.vecNames.size(); ++ch)
            EXPECT_EQ(d.strGetChannelName(ch).sGetString(), c.vecNames[ch]) << c.lModel << " channel " << ch;
        // A name given to the first output on the panel (its record slot) is that channel's name.
        d.m_sCurrentMemoryInfo.vSetChannelName(4, CXPString("Sub"));
        EXPECT_EQ(d.strGetChannelName(2).sGetString(), "Sub") << c.lModel;
        EXPECT_EQ(d.strGetChannelNameForRef(ParamRef{3, 2, 0, 0, 0, 0}).sGetString(), "Sub") << c.lModel;
    }
}

TEST(J9Queries, ActivePresetNameAndRecallOptions)
{
    CJ9Device d(nullptr, 219, 3, CXPString("d"));
    d.m_ucPresetUsed[2] = 1;
    d.m_ucPresetUsed[3] = 1;
    d.m_sPresetMemoryInfo[2].vSetName(CXPString("Evening"));
    d.m_sDeviceInfo.vSetActivePreset(0x82);
    EXPECT_EQ(cAsk(d, -1, 0, 18).strValue.sGetString(), "*Evening");
    d.m_sDeviceInfo.vSetActivePreset(0xFF);
    EXPECT_EQ(cAsk(d, -1, 0, 18).strValue.sGetString(), "");

    d.m_sPresetMemoryInfo[3].vSetRecallFlags(0x4);
    EXPECT_EQ(cAsk(d, -1, 0, 14, 3, 2).ulValue, 0u);
    d.m_sPresetMemoryInfo[3].vSetRecallFlags(0x0);
    EXPECT_EQ(cAsk(d, -1, 0, 14, 3, 2).ulValue, 1u);
    EXPECT_EQ(cAsk(d, -1, 0, 14, 3, 0).ulValue, 0u);
    EXPECT_EQ(cAsk(d, -1, 0, 14, 5, 1).ulValue, 0u); // unused slot
    EXPECT_EQ(cAsk(d, -1, 0, 22).strValue.sGetString(), "Offline");
    EXPECT_EQ(cAsk(d, -1, 0, 5, 0, 0).strValue.sGetString(), "Input A");
}

TEST(J9Queries, MetersOfAnOfflineUnitAndTheLimiterLine)
{
    CJ9Device d(nullptr, 229, 3, CXPString("d"));
    EXPECT_EQ(cAsk(d, 0, 7, 0).lValue, -20000);
    EXPECT_EQ(cAsk(d, 2, 10 - 2, 0).lValue, 0); // limiter meter of output 0
    EXPECT_EQ(cAsk(d, 0, 10, 0).lValue, -20000);
    EXPECT_EQ(cAsk(d, 3, 9, 0, 1).lValue, 0);

    // Output 1 (channel 3) of a 229 with its limiter threshold at 1000: 1000 - 1200.
    d.m_cCurrentSettings.m_cLimiter[1].m_lThreshold = 1000;
    const int32_t lThreshold = cAsk(d, 3, 4, 0).lValue;
    EXPECT_EQ(cAsk(d, 3, 7, 1).lValue, lThreshold - 1200);
    EXPECT_EQ(cAsk(d, 0, 7, 1).lValue, 0);
    // Nothing past the objects.
    EXPECT_EQ(cAsk(d, 0, 11, 0).ulValueType, PVT_EMPTY);
    EXPECT_EQ(cAsk(d, 0, 3, 1, 7).ulValueType, PVT_EMPTY); // input band 7
    EXPECT_EQ(cAsk(d, 6, 0, 0).ulValueType, PVT_EMPTY);    // beyond the channels
}

TEST(J9Queries, WhatPeersShare)
{
    CJ9Device d(nullptr, 219, 3, CXPString("d"));
    const auto fnShared = [&](int32_t c, int32_t o, int32_t m) {
        return d.bIsParameterSharedWithPeers(CParamValue(ParamRef{3, c, o, m, 0, 0}));
    };
    for (int32_t m : {4, 5, 8, 9, 10, 12, 14, 17, 21, 1003, 1009})
        EXPECT_TRUE(fnShared(-1, 0, m)) << m;
    for (int32_t m : {0, 3, 6, 7, 11, 13, 15, 16, 18, 20, 22, 1000, 1008, 500})
        EXPECT_FALSE(fnShared(-1, 0, m)) << m;
    for (int32_t o : {0, 1, 2, 3, 4, 5, 6, 11, 40})
        EXPECT_TRUE(fnShared(2, o, 0)) << o;
    for (int32_t o : {7, 8, 9, 10})
        EXPECT_FALSE(fnShared(2, o, 0)) << o;
}

TEST_F(J9CommandsTest, LinkedInputsFollowOneMessageMutesStayAlone)
{
    CJ9Device& d = *m_pcDevice;
    d.m_sCurrentMemoryInfo.vSetLink(0, 0x03);
    d.m_sCurrentMemoryInfo.vSetLink(1, 0x03);
    vRun(cChange(d, 0, 0, 0, PVT_LEVEL, -600));
    EXPECT_EQ(d.m_cCurrentSettings.m_cChannelGain[0].m_lGain, -600);
    EXPECT_EQ(d.m_cCurrentSettings.m_cChannelGain[1].m_lGain, -600);
    EXPECT_EQ(vecMethods(d).size(), 1u);
    EXPECT_EQ(vecQueued(d)[0].lChannel, 0);

    vRun(cChange(d, 0, 0, 1, PVT_ONOFF, 1));
    EXPECT_EQ(d.m_cCurrentSettings.m_cChannelGain[0].m_ucFlags & 1, 1);
    EXPECT_EQ(d.m_cCurrentSettings.m_cChannelGain[1].m_ucFlags & 1, 0);
}

TEST_F(J9CommandsTest, AutomaticLimiterFollowsTheHighPass)
{
    CJ9Device& d = *m_pcDevice;
    // Outputs 1 and 2 (channels 3 and 4) linked.
    d.m_sCurrentMemoryInfo.vSetLink(5, 0x06);
    d.m_sCurrentMemoryInfo.vSetLink(6, 0x06);
    d.m_cCurrentSettings.m_cOutputHighPass[1].m_ulFrequency = 10000;
    d.m_cCurrentSettings.m_cOutputHighPass[1].m_ucBypass = 0;
    d.m_cCurrentSettings.m_cLimiter[1].m_ulAutomatic = 0;
    d.m_cCurrentSettings.m_cLimiter[2].m_ulAutomatic = 0;
    vRun(cChange(d, 3, 4, CLimiterObj::AUTOMATIC, PVT_ONOFF, 1));
    EXPECT_EQ(d.m_cCurrentSettings.m_cLimiter[1].m_ulAttack, ulLimiterAttackForFrequency(10000));
    EXPECT_EQ(d.m_cCurrentSettings.m_cLimiter[2].m_ulAttack, ulLimiterAttackForFrequency(10000));
    EXPECT_EQ(d.m_cCurrentSettings.m_cLimiter[2].m_ulAutomatic, 1u);
}

TEST_F(J9CommandsTest, SampleRateToggleNameAndChannelNames)
{
    CJ9Device& d = *m_pcDevice;
    vRun(cChange(d, -1, 0, 15, PVT_ONOFF, 1));
    std::vector<CQueued> q = vecQueued(d);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].lMethod, 121);
    EXPECT_EQ(ulAt(q[0].payload.data(), 0), 48000u);
    vRun(cChange(d, -1, 0, 15, PVT_ONOFF, 1));
    q = vecQueued(d);
    ASSERT_EQ(q.size(), 1u); // the newer rate supersedes the one still queued
    EXPECT_EQ(ulAt(q[0].payload.data(), 0), 96000u);

    vRun(cText(d, 4, std::string(60, 'x')));
    EXPECT_EQ(d.m_strName.sGetString(), std::string(49, 'x'));
    q = vecQueued(d);
    EXPECT_EQ(q.back().lMethod, 113);
    Bytes name;
    vU32(name, 50);
    vText(name, std::string(49, 'x'), 50);
    EXPECT_EQ(q.back().payload, name);

    vRun(cText(d, 5, "Left Main Speaker", 6)); // record slot 6: output 3, channel 4
    EXPECT_EQ(d.strGetChannelName(4).sGetString(), "Left Main S");
    q = vecQueued(d);
    EXPECT_EQ(q.back().lMethod, 122);
    EXPECT_EQ(q.back().payload.size(), 100u);
    EXPECT_EQ(ulAt(q.back().payload.data(), 0), 96u);
}

TEST_F(J9CommandsTest, StoreKeepsTheSlotsNameAndRecallOptions)
{
    CJ9Device& d = *m_pcDevice;
    d.m_sPresetMemoryInfo[4].vSetName(CXPString("Old name"));
    d.m_sPresetMemoryInfo[4].vSetRecallFlags(0x0A);
    d.m_sCurrentMemoryInfo.vSetRecallFlags(0x01);
    d.m_sCurrentMemoryInfo.vSetChannelName(0, CXPString("Vocal"));
    d.m_sCurrentMemoryInfo.vSetLink(4, 0x03);
    d.m_cCurrentSettings.m_cChannelGain[3].m_lGain = -900;
    vRun(cChange(d, -1, 0, 13, PVT_INTEGER, 4, 20));
    vRun(cChange(d, -1, 0, 8, PVT_ONOFF, 1));
    EXPECT_TRUE(d.bIsPresetUsed(4));
    EXPECT_EQ(d.m_sPresetMemoryInfo[4].strGetName().sGetString(), "Old name");
    EXPECT_EQ(d.m_sPresetMemoryInfo[4].strGetChannelName(0).sGetString(), "Vocal");
    EXPECT_EQ(d.m_sPresetMemoryInfo[4].ucGetLink(4), 0x03);
    EXPECT_EQ(d.m_sPresetMemoryInfo[4].ulGetRecallFlags(), 0x0Au);
    EXPECT_EQ(d.m_cPresetSettings[4].m_cChannelGain[3].m_lGain, -900);
    EXPECT_EQ(d.m_sDeviceInfo.ucGetActivePreset(), 4);
    const std::vector<CQueued> q = vecQueued(d);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].lMethod, 114);
    ASSERT_EQ(q[0].payload.size(), 156u);
    Bytes head;
    vU32(head, 4);
    vU32(head, 148);
    vText(head, "Old name", 44);
    EXPECT_EQ(Bytes(q[0].payload.begin(), q[0].payload.begin() + 52), head);
    EXPECT_EQ(q[0].payload[8 + 140 + 4], 0x03);
    EXPECT_EQ(q[0].lTimeout, 100);
}

// A recall option reaches the unit in the preset's record (125), and only for a preset the unit holds:
// a record written to an empty slot made the unit keep a preset the user never stored.
TEST_F(J9CommandsTest, RecallOptionsSendTheRecordOfAUsedPresetOnly)
{
    CJ9Device& d = *m_pcDevice;
    d.m_ucPresetUsed[1] = 1;
    d.m_sPresetMemoryInfo[1].vSetRecallFlags(0x00);
    vRun(cChange(d, -1, 0, 14, PVT_ONOFF, 0, 1, 2)); // preset 2: do not recall the matrix
    EXPECT_EQ(d.m_sPresetMemoryInfo[1].ulGetRecallFlags(), 0x04u);
    std::vector<CQueued> q = vecQueued(d);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].lMethod, 125);
    ASSERT_EQ(q[0].payload.size(), 176u);
    EXPECT_EQ(ulAt(q[0].payload.data(), 0), 2u);          // preset number
    EXPECT_EQ(ulAt(q[0].payload.data(), 4), 168u);        // record size
    EXPECT_EQ(ulAt(q[0].payload.data(), 8 + 156), 0x04u); // recall flags of the record

    for (const int32_t lPreset : {2, 19})
    {
        SCOPED_TRACE(lPreset);
        vRun(cChange(d, -1, 0, 14, PVT_ONOFF, 1, lPreset, 0)); // an empty slot's box
        EXPECT_FALSE(d.bIsPresetUsed(uint32_t(lPreset)));
        EXPECT_EQ(vecQueued(d).size(), 1u) << "nothing for an empty slot";
    }
}

TEST_F(J9CommandsTest, SelectionOutsideTheListIsRefused)
{
    CJ9Device& d = *m_pcDevice;
    vRun(cChange(d, -1, 0, 13, PVT_INTEGER, 3, 20));
    vRun(cChange(d, -1, 0, 13, PVT_INTEGER, 20, 20));
    vRun(cChange(d, -1, 0, 13, PVT_INTEGER, -1, 20));
    EXPECT_EQ(d.m_nSelectedPreset, 3);
}

TEST_F(J9CommandsTest, DeletingTheModifiedActivePresetLeavesNoneActive)
{
    CJ9Device& d = *m_pcDevice;
    d.m_ucPresetUsed[4] = 1;
    d.m_nSelectedPreset = 4;
    d.m_sDeviceInfo.vSetActivePreset(0x84);
    vRun(cChange(d, -1, 0, 10, PVT_ONOFF, 1));
    EXPECT_FALSE(d.bIsPresetUsed(4));
    EXPECT_EQ(d.m_sDeviceInfo.ucGetActivePreset(), 0xFF);
    EXPECT_EQ(vecMethods(d), std::vector<int32_t>{116});
}

TEST_F(J9CommandsTest, RecallByItsOptions)
{
    CJ9Device& d = *m_pcDevice;
    d.m_ucPresetUsed[2] = 1;
    d.m_nSelectedPreset = 2;
    d.m_sPresetMemoryInfo[2].vSetRecallFlags(0x0E); // inputs, matrix and outputs not recalled
    d.m_sPresetMemoryInfo[2].vSetChannelName(1, CXPString("Choir"));
    d.m_sPresetMemoryInfo[2].vSetLink(0, 0x03);
    d.m_cPresetSettings[2].m_cChannelGain[0].m_lGain = -1000;
    d.m_cPresetSettings[2].m_cChannelGain[3].m_lGain = -1100;
    vRun(cChange(d, -1, 0, 9, PVT_ONOFF, 1));
    EXPECT_EQ(vecMethods(d), std::vector<int32_t>{115});
    EXPECT_EQ(d.m_cCurrentSettings.m_cChannelGain[0].m_lGain, CJ9ProcObjSet().m_cChannelGain[0].m_lGain);
    EXPECT_EQ(d.strGetChannelName(1).sGetString(), "Choir");
    EXPECT_EQ(d.m_sCurrentMemoryInfo.ucGetLink(0), 0x03);
    EXPECT_EQ(d.m_sDeviceInfo.ucGetActivePreset(), 2);

    d.m_sPresetMemoryInfo[2].vSetRecallFlags(0x01); // everything, outputs muted after
    vRun(cChange(d, -1, 0, 9, PVT_ONOFF, 1));
    EXPECT_EQ(d.m_cCurrentSettings.m_cChannelGain[0].m_lGain, -1000);
    EXPECT_EQ(d.m_cCurrentSettings.m_cChannelGain[3].m_lGain, -1100);
    for (uint32_t c = 2; c < 6; ++c)
        EXPECT_EQ(d.m_cCurrentSettings.m_cChannelGain[c].m_ucFlags & 1, 1) << c;
    EXPECT_EQ(d.m_sDeviceInfo.ucGetActivePreset(), 2); // the mutes leave the mark alone
}

TEST_F(J9CommandsTest, ChangesMarkTheActivePresetButMutesDoNot)
{
    CJ9Device& d = *m_pcDevice;
    d.m_sDeviceInfo.vSetActivePreset(3);
    vRun(cChange(d, 2, 0, 1, PVT_ONOFF, 1));
    EXPECT_EQ(d.m_sDeviceInfo.ucGetActivePreset(), 3);
    vRun(cChange(d, 2, 2, 0, PVT_DELAY, 1000));
    EXPECT_EQ(d.m_sDeviceInfo.ucGetActivePreset(), 0x83);
}

TEST_F(J9CommandsTest, LinkingCopiesEachGroupsLowestMember)
{
    CJ9Device& d = *m_pcDevice;
    d.m_cCurrentSettings.m_cInputPEQ[0][2].m_lGain = 500;
    const uint8_t aucApart[8] = {0x01, 0x02, 0x04, 0x08, 0x01, 0x02, 0x04, 0x08};
    d.vSetLinking(aucApart);
    EXPECT_NE(d.m_cCurrentSettings.m_cInputPEQ[1][2].m_lGain, 500);
    const uint8_t aucLinked[8] = {0x03, 0x03, 0x04, 0x08, 0x01, 0x02, 0x04, 0x08};
    d.vSetLinking(aucLinked);
    EXPECT_EQ(d.m_cCurrentSettings.m_cInputPEQ[1][2].m_lGain, 500);
    EXPECT_TRUE(d.bIsChannelLinked(1, 0));
    EXPECT_FALSE(d.bIsChannelLinked(1, 2));
    const std::vector<CQueued> q = vecQueued(d);
    ASSERT_GE(q.size(), 3u);
    EXPECT_EQ(q[q.size() - 3].lMethod, 127);
    EXPECT_EQ(q[q.size() - 3].payload, Bytes(aucLinked, aucLinked + 8));
    EXPECT_EQ(q[q.size() - 2].lMethod, 126);
    EXPECT_EQ(q[q.size() - 1].lMethod, 126);
}

// New links make each group take its lowest member's settings: an edit made before them and undone
// after would put one old value under the group (and through the new link onto its other members),
// so the history ends with the linking.
TEST_F(J9CommandsTest, LinkingEndsTheUndoHistory)
{
    CJ9Device& d = *m_pcDevice;
    const CUndoHistoryProbe cProbe(*m_pcCore);
    ASSERT_TRUE(cProbe.bHistoryLeft());
    const uint8_t aucLinked[8] = {0x01, 0x02, 0x04, 0x08, 0x03, 0x03, 0x04, 0x08};
    d.vSetLinking(aucLinked);
    EXPECT_FALSE(cProbe.bHistoryLeft());
}

TEST_F(J9CommandsTest, PeerAskingToReadAgainFetches)
{
    CJ9Device& d = *m_pcDevice;
    d.vApplyPeerParameter(cChange(d, -1, 0, 17, PVT_ONOFF, 1));
    const std::vector<int32_t> v = vecMethods(d);
    ASSERT_FALSE(v.empty());
    EXPECT_EQ(v.back(), 118);
}

// Another copy of the program stored, recalled or deleted the preset selected in its own list; this
// copy's list may have another one selected. Nothing goes to the unit from here (the other copy told
// it) and no preset of this copy's selection changes: the unit is read again instead, its presets
// too after a store or a delete. Before, this copy stored, recalled or deleted its own selection on
// the unit as well.
TEST_F(J9CommandsTest, APeersStoreRecallOrDeleteReadsTheUnitAgainAndSendsItNothing)
{
    CJ9Device& d = *m_pcDevice;
    const struct
    {
        int32_t lMethod;
        int32_t lSentByMistake;
        int32_t lLastRead; // the last request of the read queued
    } rows[] = {{8, 114, 118}, {9, 115, 104}, {10, 116, 118}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.lMethod);
        for (uint32_t p = 0; p < J9_PRESET_SLOTS; ++p)
            d.m_ucPresetUsed[p] = p == 2 ? 1 : 0;
        d.m_cPresetSettings[2].m_cChannelGain[0].m_lGain = -2000;
        d.m_cCurrentSettings.m_cChannelGain[0].m_lGain = 0;
        d.m_nSelectedPreset = row.lMethod == 8 ? 4 : 2; // this copy's own selection
        d.m_sDeviceInfo.vSetActivePreset(J9_NO_ACTIVE_PRESET);
        (void)vecTakeQueued(d);
        d.vApplyPeerParameter(cChange(d, -1, 0, row.lMethod, PVT_ONOFF, 1));
        const std::vector<int32_t> v = vecMethods(d);
        EXPECT_EQ(std::count(v.begin(), v.end(), row.lSentByMistake), 0);
        ASSERT_FALSE(v.empty());
        EXPECT_EQ(v.front(), 104);
        EXPECT_EQ(v.back(), row.lLastRead);
        EXPECT_FALSE(d.bIsPresetUsed(4));
        EXPECT_TRUE(d.bIsPresetUsed(2));
        EXPECT_EQ(d.m_cCurrentSettings.m_cChannelGain[0].m_lGain, 0);
        EXPECT_EQ(d.m_sDeviceInfo.ucGetActivePreset(), J9_NO_ACTIVE_PRESET);
    }
}
