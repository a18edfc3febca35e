// The K37 channel context menu: the items by side, copy buffers, sample rate and lock options, and
// the chosen item's tag handed to the device with the channel.

#include "K37DialogTestSupport.h"

#include "ui/dialogs/DialogRunner.h"
#include "ui/panels/k37/K37ChannelMenu.h"

#include <QAction>
#include <QMenu>

#include <algorithm>

using namespace k37ui;

namespace
{

// Checks which items the K37 channel menu offers and what happens to the one chosen. The tests set
// the core's copy buffers and the device's sample rate and lock words, then compare the list built
// from them, in order, with the expected one. For the last step a menu driver stands in for the
// user, and a device subclass records the command instead of carrying it out, so the tag and
// channel can be read back.
class CMenuK37Device : public CK37Device
{
public:
    using CK37Device::CK37Device;
    void vHandleDeviceMenuCommand(uint32_t ulTag, uint32_t ulChannel) override
    {
        m_vecCommands.push_back({ulTag, ulChannel});
    }
    std::vector<std::pair<uint32_t, uint32_t>> m_vecCommands;
};

class K37ChannelMenuTest : public K37UITest
{
protected:
    void TearDown() override
    {
        // The driver is static and outlives the test, while the one installed below captures that
        // test's locals by reference. Clearing it here also covers a test that an ASSERT ended
        // early.
        CDialogRunner::fnSetMenuDriver({});
        K37UITest::TearDown();
    }

    // Builds the list afresh on each call, so a change to buffers, rate or lock shows in the next
    // call.
    std::vector<std::string> vecTitles(uint32_t ulChannel)
    {
        std::vector<std::string> v;
        for (const auto& c : CK37ChannelMenu::vecBuildItems(k37(), ulChannel))
            v.push_back(c.strTitle);
        return v;
    }
    // States as the tests use them: 0 nothing to paste, 1 a device, 2 an output channel, 3 an
    // input channel. Leaving out the second argument also empties the RZ6 buffer.
    void vBuffers(int32_t lK37, int32_t lRZ6 = 0)
    {
        m_pcCore->m_cK37Copy.ulState = lK37;
        m_pcCore->m_cRZ6Copy.ulState = lRZ6;
    }
    void vLock(bool bRestricted, uint32_t ulOptions)
    {
        // The low part is the PIN, and any nonzero value locks; 0x20000 marks restricted access. A
        // restricted lock is thus 0x21234, and only then do the option bits count.
        k37().m_sDeviceInfo.m_ulLockCode = 0x1234u | (bRestricted ? 0x20000u : 0u);
        k37().m_sDeviceInfo.m_ulLockOptions = ulOptions;
    }

    using V = std::vector<std::string>;
};

} // namespace

TEST_F(K37ChannelMenuTest, InputItemsFollowTheCopyBufferAndTheSampleRate)
{
    k37().m_sDeviceInfo.m_ulSampleRate = 48000;
    vBuffers(0);
    EXPECT_EQ(vecTitles(0), (V{"Copy Input Channel", "Copy Device"}));
    vBuffers(3);
    EXPECT_EQ(vecTitles(3), (V{"Copy Input Channel", "Paste Input Channel", "Paste Input Channel EQ Only",
                               "Paste Input Channel DEQ Only", "Copy Device"}));
    k37().m_sDeviceInfo.m_ulSampleRate = 96000; // no dynamic-EQ pastes at 96 kHz
    EXPECT_EQ(vecTitles(3),
              (V{"Copy Input Channel", "Paste Input Channel", "Paste Input Channel EQ Only", "Copy Device"}));
    vBuffers(1);
    EXPECT_EQ(vecTitles(1), (V{"Copy Input Channel", "Copy Device", "Paste Device"}));
    // An output channel in the buffer is not pasted on an input.
    vBuffers(2);
    EXPECT_EQ(vecTitles(2), (V{"Copy Input Channel", "Copy Device"}));
}

TEST_F(K37ChannelMenuTest, OutputItemsWithTheSeparatorAfterSaving)
{
    k37().m_sDeviceInfo.m_ulSampleRate = 48000;
    vBuffers(2);
    const auto items = CK37ChannelMenu::vecBuildItems(k37(), 4);
    // Stops here on a wrong count, because the loop below indexes seven items.
    ASSERT_EQ(items.size(), 7u);
    const V expected{"Load Output Channel Settings",
                     "Save Output Channel Settings",
                     "Copy Output Channel",
                     "Paste Output Channel",
                     "Paste Output Channel EQ + Xover Only",
                     "Paste Output Channel DEQ Only",
                     "Copy Device"};
    // Tags follow the menu's order, not their own, so an item's position can't stand in for its
    // tag.
    const uint32_t tags[] = {1, 2, 4, 7, 11, 12, 5};
    for (size_t i = 0; i < 7; ++i)
    {
        EXPECT_EQ(items[i].strTitle, expected[i]);
        EXPECT_EQ(items[i].ulTag, tags[i]);
        EXPECT_EQ(items[i].bSeparatorAfter, i == 1);
    }
}

TEST_F(K37ChannelMenuTest, RZ6OutputPasteOnlyWhenTheK37BufferHoldsNoOutput)
{
    vBuffers(0, 2);
    EXPECT_EQ(vecTitles(11), (V{"Load Output Channel Settings", "Save Output Channel Settings",
                                "Copy Output Channel", "Paste RZ6 Output Channel", "Copy Device"}));
    // An input in the K37 buffer can't go on an output, so it doesn't displace the RZ6 paste.
    vBuffers(3, 2);
    EXPECT_EQ(vecTitles(11), (V{"Load Output Channel Settings", "Save Output Channel Settings",
                                "Copy Output Channel", "Paste RZ6 Output Channel", "Copy Device"}));
    vBuffers(2, 2);
    // Only the RZ6 title is counted, as this test sets no sample rate and the dynamic-EQ paste
    // depends on it.
    const V titles = vecTitles(11);
    EXPECT_EQ(std::count(titles.begin(), titles.end(), "Paste RZ6 Output Channel"), 0);
}

TEST_F(K37ChannelMenuTest, RestrictionFlagsOfARestrictedLockRemoveTheirItems)
{
    k37().m_sDeviceInfo.m_ulSampleRate = 48000;
    vBuffers(2);
    // Viewing the output EQ forbidden: only the dynamic-EQ paste is left on an output.
    vLock(true, 1u << 15);
    // A set bit forbids: bit 15 alone takes away six of the seven items this buffer gives at 48
    // kHz.
    EXPECT_EQ(vecTitles(5), (V{"Paste Output Channel DEQ Only"}));
    // Inputs are untouched by output bits, but "Copy Device" needs every view.
    EXPECT_EQ(vecTitles(0), (V{"Copy Input Channel"}));
    // The same word without restricted access: everything the buffers allow.
    vLock(false, 0xFFFFFFFFu);
    EXPECT_EQ(vecTitles(5).size(), 7u);
    EXPECT_TRUE(CK37ChannelMenu::bIsPermitted(k37(), 15));
    // Unlocked (PIN 0) with the restricted bit: not locked, all permitted.
    k37().m_sDeviceInfo.m_ulLockCode = 0x20000u;
    k37().m_sDeviceInfo.m_ulLockOptions = 0xFFFFFFFFu;
    EXPECT_TRUE(CK37ChannelMenu::bIsPermitted(k37(), 3));
}

TEST_F(K37ChannelMenuTest, TheChosenTagGoesToTheDeviceWithTheChannel)
{
    // Added to the same core as the fixture's device, so it sees the same copy buffers; the core
    // owns it.
    auto* pcDevice = new CMenuK37Device(m_pcCore.get(), 201, 30, CXPString("Menu"));
    m_pcCore->vAddDevice(pcDevice, 0, false);
    vBuffers(0);
    QStringList vecSeen;
    QString strTitle;
    // The driver gets the built menu and returns the action to count as chosen, or null for a
    // dismissal.
    CDialogRunner::fnSetMenuDriver(
        [&](QMenu& m) -> QAction*
        {
            strTitle = m.title();
            QAction* pcPick = nullptr;
            for (QAction* a : m.actions())
            {
                vecSeen << (a->isSeparator() ? QStringLiteral("-") : a->text());
                if (a->text() == QStringLiteral("Copy Output Channel"))
                    pcPick = a;
            }
            return pcPick;
        });
    CK37ChannelMenu::vShowContextMenu(*pcDevice, 6);
    EXPECT_EQ(strTitle, QStringLiteral("Contextual Menu"));
    EXPECT_EQ(vecSeen, (QStringList{"Load Output Channel Settings", "Save Output Channel Settings", "-",
                                    "Copy Output Channel", "Copy Device"}));
    ASSERT_EQ(pcDevice->m_vecCommands.size(), 1u);
    // Tag 4 is "Copy Output Channel", and 6 is the channel the menu was opened on.
    EXPECT_EQ(pcDevice->m_vecCommands[0], (std::pair<uint32_t, uint32_t>{4u, 6u}));

    // Dismissed: nothing.
    CDialogRunner::fnSetMenuDriver([](QMenu&) -> QAction* { return nullptr; });
    CK37ChannelMenu::vShowContextMenu(*pcDevice, 0);
    // Still the one command from the first menu.
    EXPECT_EQ(pcDevice->m_vecCommands.size(), 1u);
}
