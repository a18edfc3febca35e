// Module records an RZ8 unit reports (177), the channel-to-module-slot map, the small slot answers
// of the device and the emptying of its group records.

#include "RZ8ReplyProbe.h"

#include "devices/common/DeviceUIServices.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace
{
using Applied = CRZ8ReplyProbe::Applied;

// Slot, settings image, 4 bytes, then the module's 551-byte device form.
Bytes vecModuleInfo(int32_t lSlot, int32_t lImage, const std::string& strPassword, int32_t lGain,
                    uint8_t ucWays, uint8_t ucWay0Output)
{
    CLe b;
    b.i32(lSlot).i32(lImage).zeros(4);
    for (int i = 0; i < 16; ++i)
        b.u8(uint8_t(0xA0 + i)); // GUID
    b.str("Label").zeros(59).str("Stage left").zeros(54);
    b.str("Low").zeros(9).str("High").zeros(8).zeros(48); // six way names
    b.str("Notes").zeros(251);
    b.u8(ucWays).zeros(3).i32(77);
    b.str(strPassword).zeros(32 - strPassword.size());
    b.u8(ucWay0Output).u8(5).u8(0xFF).u8(0xFF).u8(0xFF).u8(0xFF).zeros(2);
    b.i32(lGain).u8(3).zeros(3);         // gain, flags
    b.i32(1200).i32(800).u8(0).zeros(3); // delays, lock
    b.i32(-30).i32(45);                  // position
    b.u8(4).u8(9).u8(1);                 // 108, 123, shown
    return b;
}

TEST(RZ8Modules, CurrentModuleGoesThroughTheCoreAndItsCopy)
{
    CRZ8ReplyProbe d(600, 6);
    ASSERT_EQ(vecModuleInfo(2, 0, "", -600, 2, 4).size(), 563u);
    EXPECT_TRUE(d.bDevice(177, vecModuleInfo(2, 0, "", -600, 2, 4)));
    // Texts with module references, numbers with their kinds; gain and delays shared with peers.
    const Applied cGuid = d.vecFind(-2, 100, 120, 2).at(0);
    EXPECT_EQ(cGuid.cValue.strValue.m_strString, "a0a1a2a3-a4a5-a6a7-a8a9-aaabacadaeaf");
    EXPECT_FALSE(cGuid.cFlags.bPeers);
    // Texts keep the full length of their fields.
    EXPECT_EQ(d.vecFind(-2, 100, 101, 2).at(0).cValue.strValue.m_strString,
              std::string("Stage left") + std::string(54, '\0'));
    EXPECT_EQ(d.vecFind(-2, 100, 103, 2, 1).at(0).cValue.strValue.m_strString.c_str(), std::string("High"));
    EXPECT_EQ(d.vecFind(-2, 100, 111, 2).at(0).cValue.ulValue, 2u);
    EXPECT_EQ(d.vecFind(-2, 100, 106, 2).at(0).cValue.ulValue, 77u);
    EXPECT_EQ(d.vecFind(-2, 100, 112, 2, 0).at(0).cValue.ulValue, 4u);
    EXPECT_EQ(int32_t(d.vecFind(-2, 100, 112, 2, 2).at(0).cValue.ulValue), -1);
    const Applied cGain = d.vecFind(-2, 0, 0, 2).at(0);
    EXPECT_EQ(cGain.cValue.lValue, -600);
    EXPECT_TRUE(cGain.cFlags.bPeers);
    EXPECT_FALSE(cGain.cFlags.bLinks);
    EXPECT_EQ(d.vecFind(-2, 2, 1, 2).at(0).cValue.ulValue, 800u);
    EXPECT_EQ(d.vecFind(-2, 100, 123, 2).at(0).cValue.ulValue, 9u);
    // Position and shown flag go to the record alone.
    EXPECT_TRUE(d.vecFind(-2, 100, 119, 2).empty());
    EXPECT_EQ(d.m_cCurrentModules[2].m_llProperty119, (int64_t(45) << 32) | uint32_t(-30));
    EXPECT_TRUE(d.m_cCurrentModules[2].m_bProperty107);
    EXPECT_EQ(d.m_acModuleCopies[2].m_llProperty119, d.m_cCurrentModules[2].m_llProperty119);
    for (const Applied& a : d.m_vecApplied)
        EXPECT_FALSE(a.cFlags.bSend);
    EXPECT_EQ(d.m_ulLoadReceived, 1u);
    // An empty password leaves the export byte as it was; a password clears it.
    EXPECT_EQ(d.m_ucModuleExportable[2], 1);
    EXPECT_TRUE(d.bDevice(177, vecModuleInfo(2, 0, "secret", -600, 2, 4)));
    EXPECT_EQ(d.m_ucModuleExportable[2], 0);
    EXPECT_EQ(d.m_ucModuleExportable[3], 1);
}

TEST(RZ8Modules, PresetModuleUnpacksIntoThePresetAlone)
{
    CRZ8ReplyProbe d;
    EXPECT_TRUE(d.bDevice(177, vecModuleInfo(7, 64, "pw", 300, 1, 0xFF)));
    EXPECT_TRUE(d.m_vecApplied.empty());
    const CModuleInfo& c = (*d.pcGetModules(64))[7];
    EXPECT_EQ(c.m_strName.c_str(), std::string("Stage left"));
    EXPECT_EQ(c.m_strPassword.c_str(), std::string("pw"));
    EXPECT_EQ(c.m_cGain.m_lGain, 300);
    EXPECT_EQ(d.m_ucModuleExportable[7], 1);
    EXPECT_EQ(d.m_ulLoadReceived, 1u);
}

TEST(RZ8Modules, RecordsThisSideCannotHoldAreRefusedButCounted)
{
    const Bytes whole = vecModuleInfo(1, 0, "", 0, 1, 0);
    const Bytes aCases[] = {
        Bytes(whole.begin(), whole.begin() + 12), Bytes(whole.begin(), whole.end() - 1),
        vecModuleInfo(8, 0, "", 0, 1, 0),         vecModuleInfo(-1, 0, "", 0, 1, 0),
        vecModuleInfo(1, 65, "", 0, 1, 0),        vecModuleInfo(1, 0, "", 1501, 1, 0),
        vecModuleInfo(1, 0, "", 0, 7, 0),         vecModuleInfo(1, 0, "", 0, 1, 8),
    };
    uint32_t n = 0;
    for (const Bytes& c : aCases)
    {
        CRZ8ReplyProbe d;
        const CModuleInfo cBefore = d.m_cCurrentModules[1];
        EXPECT_TRUE(d.bDevice(177, c));
        SCOPED_TRACE(testing::Message() << "case " << n++);
        EXPECT_TRUE(d.m_vecApplied.empty());
        EXPECT_EQ(d.m_cCurrentModules[1].m_strName, cBefore.m_strName);
        EXPECT_EQ(d.m_ulLoadReceived, 1u);
    }
}

TEST(RZ8Modules, ChannelToSlotMap)
{
    CRZ8ReplyProbe d;
    auto& acMap = d.m_sCurrentPresetInfo.ucModuleOrder;
    acMap = {3, 0xFF, 5, 3, 1, 2, 6, 7};
    struct Row
    {
        int32_t lSlot, lChannel;
    };
    // The lowest channel of several; -1 when none (a slot of 0xFF is -1, not 255, and -1 names no
    // slot: the empty place is not its place).
    for (const Row w : {Row{3, 0}, Row{5, 2}, Row{4, -1}, Row{-1, -1}, Row{255, -1}, Row{7, 7}})
        EXPECT_EQ(d.nFindChannelOfModuleSlot(w.lSlot), w.lChannel) << w.lSlot;
    EXPECT_EQ(d.ulGetChannelModuleSlot(1), -1);
    EXPECT_EQ(d.ulGetChannelModuleSlot(2), 5);
    EXPECT_EQ(d.ulGetChannelModuleSlot(8), -1);
    EXPECT_EQ(d.ulGetChannelModuleSlot(-1), -1);
    // A model with four module channels looks at four.
    CRZ8ReplyProbe s(611);
    ASSERT_EQ(s.ulGetNumModuleChannels(), 4u);
    s.m_sCurrentPresetInfo.ucModuleOrder = {0, 1, 2, 3, 4, 5, 6, 7};
    EXPECT_EQ(s.nFindChannelOfModuleSlot(3), 3);
    EXPECT_EQ(s.nFindChannelOfModuleSlot(5), -1);
    EXPECT_TRUE(d.bCanAssignModuleChannels(nullptr));
    // A swap of two channels' slots: the map and the current settings' preset information (125) to the unit.
    d.vSetModuleSlotOfChannel(0, 2);
    EXPECT_EQ(d.ulGetChannelModuleSlot(0), 5);
    EXPECT_EQ(d.ulGetChannelModuleSlot(2), 3);
    ASSERT_EQ(d.m_vecQueued.size(), 1u);
    EXPECT_EQ(d.m_vecQueued[0]->m_ulMethod, 125);
    d.vSetModuleSlotOfChannel(0, 9);
    EXPECT_EQ(d.ulGetChannelModuleSlot(0), 5);
    EXPECT_EQ(d.m_vecQueued.size(), 1u);
}

// A byte at or above the module-slot count names no module wherever it stands, not only 255: a
// settings file or a unit's record may carry any, and the panel asks these two for every place.
TEST(RZ8Modules, AnOrderByteBeyondTheSlotsNamesNoModule)
{
    struct Row
    {
        int32_t lModel;
        std::array<uint8_t, 8> aucOrder;
        std::vector<int32_t> vecSlots; // places 0-7
    };
    const Row aRows[] = {
        {600, {0, 200, 1, 2, 3, 4, 5, 6}, {0, -1, 1, 2, 3, 4, 5, 6}},
        {600, {0, 8, 1, 128, 127, 254, 9, 7}, {0, -1, 1, -1, -1, -1, -1, 7}},
        // Four places on a four-slot model: slots 4-7 name nothing, places 4-7 do not exist.
        {611, {0, 5, 3, 4, 1, 2, 6, 7}, {0, -1, 3, -1, -1, -1, -1, -1}},
    };
    for (const Row& r : aRows)
    {
        CRZ8ReplyProbe d(r.lModel);
        d.m_sCurrentPresetInfo.ucModuleOrder = r.aucOrder;
        SCOPED_TRACE(testing::Message() << "model " << r.lModel << ", place 1 = " << int(r.aucOrder[1]));
        std::vector<int32_t> vecSlots;
        for (int32_t p = 0; p < 8; ++p)
            vecSlots.push_back(d.ulGetChannelModuleSlot(p));
        EXPECT_EQ(vecSlots, r.vecSlots);
        // No slot number finds a place that names nothing.
        for (int32_t lSlot : {-56, -1, 8, 9, 127, 128, 200, 254, 255})
            EXPECT_EQ(d.nFindChannelOfModuleSlot(lSlot), -1) << lSlot;
    }
}

TEST(RZ8Slots, LockActivePresetAndConstants)
{
    struct LockRow
    {
        uint32_t ulFlags;
        int32_t lUser;
        bool bLocked;
    };
    for (const LockRow w : {LockRow{0x80, -1, true}, LockRow{0x80, 0, false}, LockRow{0x80, 2, true},
                            LockRow{0x81, 3, true}, LockRow{0x00, -1, false}, LockRow{0x7F, 5, false}})
    {
        CRZ8ReplyProbe d;
        d.m_cDeviceInfo.m_ulFlags = w.ulFlags;
        d.m_nActiveSecurityUser = w.lUser;
        EXPECT_EQ(d.bIsLocked(), w.bLocked) << w.ulFlags << " " << w.lUser;
    }
    for (const auto& [ucByte, nPreset] : {std::pair{uint8_t(0x85), 4}, std::pair{uint8_t(0), -1},
                                          std::pair{uint8_t(0x80), -1}, std::pair{uint8_t(64), 63}})
    {
        CRZ8ReplyProbe d;
        d.m_cDeviceInfo.m_ucActivePresetFlags = ucByte;
        EXPECT_EQ(d.nGetActivePreset(), nPreset) << int(ucByte);
    }
    for (int32_t lModel : {319, 600, 601, 602, 611, 612})
    {
        CRZ8ReplyProbe d(lModel);
        d.m_cDeviceInfo.m_ucPrefixLength = 22;
        const uint32_t aulCounts[] = {d.ulGetRZ8Count17(), d.ulGetRZ8Count28(), d.ulGetRZ8Count29(),
                                      d.ulGetRZ8Count30(), d.ulGetRZ8Count31(), d.ulGetRZ8Count32(),
                                      d.ulGetRZ8Count33(), d.ulGetRZ8Count34()};
        const uint32_t aulExpected[] = {8, 8, 8, 8, 8, 16, 16, 8};
        for (size_t i = 0; i < 8; ++i)
            EXPECT_EQ(aulCounts[i], aulExpected[i]) << lModel << " count " << i;
        EXPECT_EQ(d.ulGetDeviceFamily(), 8u);
        EXPECT_TRUE(d.bRZ8Capability35() && d.bRZ8Capability36() && d.bFirmwareHeaderPlain() &&
                    d.bSupportsDHCPReset());
        EXPECT_EQ(d.pcGetSettingsBlob(), nullptr);
        EXPECT_EQ(d.pcGetRemoteFile(), &d.m_cRemoteFile);
        EXPECT_EQ(d.ulGetPrefixLength(), 22u);
    }
}

// Records the commands the device gives itself.
class CRZ8CommandProbe : public CRZ8ReplyProbe
{
public:
    using CRZ8ReplyProbe::CRZ8ReplyProbe;
    uint32_t ulExecuteCommand(const CParamValue& cValue, CExecuteFlags cFlags) override
    {
        m_vecCommands.push_back({cValue, cFlags, false});
        return 0;
    }
    std::vector<Applied> m_vecCommands;
};

TEST(RZ8Slots, RoutingResetsByTypeCode)
{
    // GF73: analogue outputs to source 2, AES outputs to 1, both sent.
    {
        CRZ8CommandProbe d(600);
        d.vResetOutputRouting(0);
        ASSERT_EQ(d.m_vecCommands.size(), 16u);
        EXPECT_EQ(d.m_vecCommands[0].cValue.m_cParamRef.ulMthd, 56);
        EXPECT_EQ(d.m_vecCommands[0].cValue.ulValue, 2u);
        EXPECT_EQ(d.m_vecCommands[1].cValue.m_cParamRef.ulMthd, 58);
        EXPECT_EQ(d.m_vecCommands[1].cValue.ulValue, 1u);
        EXPECT_EQ(d.m_vecCommands[15].cValue.m_cParamRef.ulExData1, 7);
        EXPECT_TRUE(d.m_vecCommands[0].cFlags.bSend && d.m_vecCommands[0].cFlags.bLinks);
    }
    // Partner models: output gains, then the analogue sources, by variant.
    for (int32_t lVariant : {0, 1})
    {
        CRZ8CommandProbe d(611);
        d.vResetOutputRouting(lVariant);
        const uint32_t ulOutputs = d.ulGetNumOutputs(), ulAnalogue = d.ulGetNumAnalogueOutputs();
        ASSERT_EQ(d.m_vecCommands.size(), ulOutputs + ulAnalogue);
        EXPECT_EQ(d.m_vecCommands[0].cValue.m_cParamRef.ulChIdx, 8);
        EXPECT_EQ(d.m_vecCommands[0].cValue.lValue, lVariant == 1 ? -1000 : 0);
        EXPECT_FALSE(d.m_vecCommands[0].cFlags.bNoRepeatCheck);
        EXPECT_EQ(d.m_vecCommands[ulOutputs].cValue.ulValue, lVariant == 1 ? 6u : 2u);
        CRZ8CommandProbe m(612);
        m.vResetRoutingMap(lVariant);
        ASSERT_EQ(m.m_vecCommands.size(), ulAnalogue);
        EXPECT_EQ(m.m_vecCommands[0].cValue.ulValue, lVariant == 0 ? 1u : 2u);
    }
    // Other type codes and variants: nothing at all.
    for (const auto& [lModel, lVariant] : {std::pair{601, 0}, std::pair{602, 1}, std::pair{611, 2}})
    {
        CRZ8CommandProbe d(lModel);
        d.vResetOutputRouting(lVariant);
        d.vResetRoutingMap(lVariant);
        EXPECT_TRUE(d.m_vecCommands.empty()) << lModel;
        EXPECT_TRUE(d.m_vecQueued.empty()) << lModel;
    }
    // GF73 routing map: the first half of the network count takes analogue and AES sources in the
    // model, without commands.
    CRZ8CommandProbe d(600);
    d.vResetRoutingMap(0);
    EXPECT_TRUE(d.m_vecCommands.empty());
    ASSERT_EQ(d.m_vecQueued.size(), 1u);
    EXPECT_EQ(d.m_vecQueued[0]->m_ulMethod, 186);
    EXPECT_EQ(d.m_cCurrentOutputRouting.m_acEntries[3].m_ulSource, 3u);
    EXPECT_EQ(d.m_cCurrentOutputRouting.m_acEntries[3].m_ucEnable, 1);
    EXPECT_EQ(d.m_cCurrentOutputRouting.m_acEntries[8 + 7].m_ucEnable, 2);
}

TEST(RZ8Slots, GroupRecordsEmptied)
{
    CRZ8SystemGroupSlot s;
    s.vSetName("Front fills");
    s.cGuid = CGUID();
    s.lPosX = 4;
    s.cGain.m_lGain = -300;
    s.cGain.m_ucFlags = 3;
    s.cDelay.m_ulDelay = 1000;
    s.cDelay.m_ucLockByte = 1;
    s.sMember[49] = CRZ8GroupMember{7, {1, 2, 3, 4, 5, 6}, 2};
    s.ulMessageCounter = 9;
    s.vInit();
    EXPECT_TRUE(s.cGuid.bIsNil());
    EXPECT_EQ(s.strGetName(), "");
    EXPECT_EQ(s.lPosX, 0);
    EXPECT_EQ(s.cGain.lGetLayout(), GAIN_LAYOUT_2);
    EXPECT_EQ(s.cGain.m_lGain, 0);
    EXPECT_EQ(s.cGain.m_ucFlags, 0);
    EXPECT_EQ(s.cDelay.m_ulDelay, 0u);
    EXPECT_EQ(s.cDelay.m_ucLockByte, 0);
    EXPECT_EQ(s.sMember.size(), 50u);
    for (const CRZ8GroupMember& m : s.sMember)
        EXPECT_TRUE(m.bIsEmpty() && m.ulMember == 0);
    EXPECT_EQ(s.ulMessageCounter, 0u);

    CRZ8LinkGroupSlot l;
    l.vSetName("Sides");
    l.cGuid = CGUID();
    l.ulKind = 2;
    l.ulReserved = 5;
    l.sMember[15] = CRZ8GroupMember{3, {9, 9, 9, 9, 9, 9}, 1};
    l.ulMessageCounter = 4;
    l.vInit();
    EXPECT_TRUE(l.cGuid.bIsNil());
    EXPECT_EQ(l.strGetName(), "");
    EXPECT_EQ(l.ulKind, 0);
    EXPECT_EQ(l.ulReserved, 0);
    for (const CRZ8GroupMember& m : l.sMember)
        EXPECT_TRUE(m.bIsEmpty() && m.ulMember == 0);
    EXPECT_EQ(l.ulMessageCounter, 0u);
}
// Records the channels whose context menu the device asks for.
class CRZ8MenuServices : public IDeviceUIServices
{
public:
    IDevicePanel* pcCreateControlPanel(CDevice&, CCore*) override { return nullptr; }
    bool bSetProgressDialogValue(CDevice&, int32_t) override { return false; }
    bool bIsFirmwareLoadDialogOpen(CDevice&) override { return false; }
    bool bSetFirmwareLoadProgress(CDevice&, int32_t) override { return false; }
    void vShowContextMenu(CDevice&, uint32_t ulChannel) override { m_vecChannels.push_back(ulChannel); }
    std::vector<uint32_t> m_vecChannels;
};

TEST(RZ8Modules, ContextMenuGoesToTheFamilysServices)
{
    CRZ8MenuServices cServices;
    IDeviceUIServices* pcPrevious = pcSetDeviceUIServices(DEVICE_FAMILY_RZ8, &cServices);
    CRZ8ReplyProbe d;
    // Inputs, outputs (or module slots) and the device's own menu (-1); nothing past channel 15.
    for (int32_t lIndex : {3, 0, 7, 8, 15, -1, 16, -2})
        d.vShowInputContextMenuAt(lIndex, CXPPoint{10, 20});
    pcSetDeviceUIServices(DEVICE_FAMILY_RZ8, pcPrevious);
    EXPECT_EQ(cServices.m_vecChannels, (std::vector<uint32_t>{3, 0, 7, 8, 15, 0xFFFFFFFFu}));
}

TEST(RZ8Modules, APresetsModuleLabelReadsUpToItsFirstZeroByte)
{
    // Preset 0's first module (settings image 1, slot 0) as the unit reports it: "Label" zero-padded.
    CRZ8ReplyProbe d;
    EXPECT_TRUE(d.bDevice(177, vecModuleInfo(0, 1, "", 0, 1, 0)));
    const CParamValue v = d.cGetParameter(ParamRef{d.m_ulDeviceId, -1, 0, 126, 0, 8});
    EXPECT_EQ(v.strValue.m_strString, std::string("Label"));
}
} // namespace
