// What the TQN29 device answers its panel's device-level texts and buttons with: the preset list
// (names, "--" for an empty slot, the selection, slots used), the recall options (0-3 stored
// inverted, 4 as it is), the current preset's name with its modified mark, the recall buttons, the
// linked outputs' names, the network editor's values, the items that need the panel, and the links
// the linking window sets.

#include "core/CommsMessage.h"
#include "core/Core.h"
#include "core/CoreMethods.h"
#include "devices/tqn29/TQN29Device.h"
#include "support/DeviceTestBytes.h"
#include "support/HeadlessPlatformServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace
{
class TQN29PanelItems : public ::testing::Test
{
protected:
    TQN29PanelItems()
    {
        m_pcCore = std::make_unique<CCore>();
        m_pcDevice = new CTQN29Device(m_pcCore.get(), 502, 46, CXPString("Items"));
        m_pcCore->vAddDevice(m_pcDevice, 0, false);
    }
    CParamValue cGet(int32_t lMethod, int32_t lObj = 0, int32_t lEx1 = 0, int32_t lEx2 = 0)
    {
        return m_pcDevice->cGetParameter(ParamRef{46, -1, lObj, lMethod, lEx1, lEx2});
    }
    std::string strGet(int32_t lMethod, int32_t lObj = 0, int32_t lEx1 = 0, int32_t lEx2 = 0)
    {
        const CParamValue v = cGet(lMethod, lObj, lEx1, lEx2);
        EXPECT_EQ(v.ulValueType, PVT_TEXT);
        return v.strValue.sGetString();
    }

    CHeadlessPlatformServices m_cPlatform;
    std::unique_ptr<CCore> m_pcCore;
    CTQN29Device* m_pcDevice = nullptr;
};
} // namespace

TEST_F(TQN29PanelItems, ThePresetListNamesUsedSlotsAndMarksTheRest)
{
    CTQN29Device& d = *m_pcDevice;
    d.m_abPresetUsed[1] = 1;
    d.m_acPresetMemInfo[1].vSetName(CXPString("Lobby"));
    d.m_nSelectedPreset = 7;
    EXPECT_EQ(strGet(16, 0, 0), "--");
    EXPECT_EQ(strGet(16, 0, 1), "Lobby");
    EXPECT_EQ(strGet(16, 0, 29), "--");
    const CParamValue cSelection = cGet(16, 0, 30);
    EXPECT_EQ(cSelection.ulValueType, PVT_INTEGER);
    EXPECT_EQ(cSelection.ulValue, 7u);
    EXPECT_EQ(cGet(16, 0, 1, 1).ulValue, 1u);
    EXPECT_EQ(cGet(16, 0, 2, 1).ulValue, 0u);
    // Slots outside the thirty are off, never read past the records.
    for (int32_t lSlot : {31, 99, -1, 1000})
    {
        const CParamValue v = cGet(16, 0, lSlot, 1);
        EXPECT_EQ(v.ulValueType, PVT_ONOFF) << lSlot;
        EXPECT_EQ(v.ulValue, 0u) << lSlot;
    }
}

TEST_F(TQN29PanelItems, RecallOptionsReadTheirBitsInvertedButTheLast)
{
    CTQN29Device& d = *m_pcDevice;
    d.m_abPresetUsed[3] = 1;
    // Bit 0 set: outputs not muted on recall; bit 3 set: outputs not recalled; bit 4 set: option 4 on.
    d.m_acPresetMemInfo[3].ulRecallFlags = 0x19;
    const uint32_t aulWanted[5] = {0, 1, 1, 0, 1};
    for (int32_t k = 0; k < 5; ++k)
        EXPECT_EQ(cGet(17, 0, 3, k).ulValue, aulWanted[k]) << k;
    EXPECT_EQ(cGet(17, 0, 3, 5).ulValue, 0u);
    EXPECT_EQ(cGet(17, 0, 4, 1).ulValue, 0u) << "an unused slot";
    EXPECT_EQ(cGet(17, 0, 30, 1).ulValue, 0u);
}

TEST_F(TQN29PanelItems, TheCurrentPresetTextAndTheRecallButtonsFollowTheActivePreset)
{
    CTQN29Device& d = *m_pcDevice;
    d.m_acPresetMemInfo[4].vSetName(CXPString("Evening"));
    struct
    {
        uint8_t ucActive;
        const char* pszText;
        int32_t lLitButton;
    } const aCases[] = {
        {0x00, "", -1},
        {0x05, "Evening", 4},
        {0x85, "*Evening", -1},
        {0x7F, "", -1},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(static_cast<int>(c.ucActive));
        d.m_sDeviceInfo.ucActivePreset = c.ucActive;
        EXPECT_EQ(strGet(29), c.pszText);
        for (int32_t k = 0; k < 6; ++k)
            EXPECT_EQ(cGet(37, 0, k).ulValue, k == c.lLitButton ? 1u : 0u) << k;
    }
}

TEST_F(TQN29PanelItems, LinkedNamesJoinTheGroupsOutputsInOrder)
{
    CTQN29Device& d = *m_pcDevice;
    TQN29DeviceMemoryInfo& m = d.m_sCurrentMemoryInfo;
    m.vSetOutputName(0, CXPString("Left"));
    m.vSetOutputName(2, CXPString("Right"));
    m.vSetOutputName(9, CXPString("Sub"));
    m.aulLinkMask[2] = (1u << 0) | (1u << 2) | (1u << 9);
    EXPECT_EQ(strGet(28, 2), "Left \\ Right \\ Sub");
    EXPECT_EQ(strGet(28, 16), "");
    // A mask that lacks the output's own bit (a unit's record, a file) still names the output itself.
    m.aulLinkMask[2] = (1u << 0) | (1u << 9);
    EXPECT_EQ(strGet(28, 2), "Left \\ Right \\ Sub");
    m.aulLinkMask[9] = 0;
    EXPECT_EQ(strGet(28, 9), "Sub");
    EXPECT_EQ(strGet(21), "");
    // Items of the panel's state answer nothing without a panel.
    EXPECT_EQ(cGet(2).ulValueType, PVT_EMPTY);
    EXPECT_EQ(cGet(7, 3).ulValueType, PVT_EMPTY);
    EXPECT_EQ(cGet(49).ulValueType, PVT_EMPTY);
}

TEST_F(TQN29PanelItems, TheNetworkEditorShowsItsCopyWhileOpen)
{
    CTQN29Device& d = *m_pcDevice;
    d.vSetAddresses(CXPString("192.168.1.40"), CXPString("192.168.1.2"));
    EXPECT_EQ(strGet(42), "192.168.1.40");
    d.m_bStaticIPSelected = true;
    const uint8_t aucAddress[4] = {10, 0, 0, 9};
    std::copy(aucAddress, aucAddress + 4, d.m_sEditDeviceInfo.aucIPAddress);
    d.m_sEditDeviceInfo.ucPrefixLength = 24;
    d.m_sEditDeviceInfo.ucStaticIP = 1;
    EXPECT_EQ(cGet(42).ulValueType, PVT_IPV4);
    EXPECT_EQ(cGet(42).ulValue, 0x0A000009u);
    EXPECT_EQ(cGet(41).ulValue, 1u);
    EXPECT_EQ(cGet(43).ulValue, 0u);
    EXPECT_EQ(cGet(44).ulValue, 24u);
}

TEST_F(TQN29PanelItems, NewLinksAreStoredSentAndEachGroupTakesItsLowestOutput)
{
    CTQN29Device& d = *m_pcDevice;
    d.m_cCurrentProcObjs.m_cOutputGain[2].m_lGain = -600;
    d.m_cCurrentProcObjs.m_cOutputGain[9].m_lGain = 300;
    d.m_cCurrentProcObjs.m_cOutputGain[14].m_lGain = -1200;
    (void)devtest::vecTakeQueued(d);
    uint32_t aulMasks[16];
    for (uint32_t k = 0; k < 16; ++k)
        aulMasks[k] = 1u << k;
    // Outputs 3, 10 and 15 (from 0: 2, 9, 14) become one group.
    for (uint32_t k : {2u, 9u, 14u})
        aulMasks[k] = (1u << 2) | (1u << 9) | (1u << 14);
    d.vSetLinking(aulMasks);
    for (uint32_t k = 0; k < 16; ++k)
        EXPECT_EQ(d.m_sCurrentMemoryInfo.aulLinkMask[k], aulMasks[k]) << k;
    EXPECT_EQ(d.m_cCurrentProcObjs.m_cOutputGain[9].m_lGain, -600);
    EXPECT_EQ(d.m_cCurrentProcObjs.m_cOutputGain[14].m_lGain, -600);
    EXPECT_EQ(d.m_cCurrentProcObjs.m_cOutputGain[2].m_lGain, -600);
    const std::vector<devtest::CQueued> q = devtest::vecTakeQueued(d);
    ASSERT_FALSE(q.empty());
    EXPECT_EQ(q.front().lMethod, 127);
    ASSERT_EQ(q.front().payload.size(), 64u);
    // Output 3's mask, little-endian, at bytes 8-11.
    EXPECT_EQ(q.front().payload[8], 0x04);
    EXPECT_EQ(q.front().payload[9], 0x42);
    EXPECT_EQ(q.front().payload[10], 0x00);
}

TEST_F(TQN29PanelItems, NewLinksCountTheirSectionsAsASendNotAsARead)
{
    CTQN29Device& d = *m_pcDevice;
    // The unit was read whole before: its read shows complete.
    d.m_ulLoadExpected = 12;
    d.m_ulLoadReceived = 12;
    uint32_t aulMasks[16];
    for (uint32_t k = 0; k < 16; ++k)
        aulMasks[k] = 1u << k;
    aulMasks[0] = aulMasks[1] = 0x3;
    d.vSetLinking(aulMasks);
    EXPECT_EQ(d.m_ulLoadExpected, 12u);
    EXPECT_EQ(d.m_ulLoadReceived, 12u);
    EXPECT_EQ(m_pcCore->cGetParameter(ParamRef{PARAMREF_CORE, 46, 0, CORE_METHOD_DEVICE_LOAD_PROGRESS, 0, 0})
                  .ulValue,
              100u);
    // The four output sections' acknowledgements are what the send waits for.
    EXPECT_EQ(d.m_ulNetSectionsExpected, 4u);
    EXPECT_EQ(d.m_ulNetSectionsReceived, 0u);
    devtest::Bytes ack;
    devtest::vI32(ack, DEVICE_ACK_VALUE);
    for (int k = 0; k < 4; ++k)
        d.vHandleDeviceMessage(126, static_cast<uint32_t>(ack.size()), ack.data());
    EXPECT_EQ(d.m_ulNetSectionsReceived, 4u);
}
