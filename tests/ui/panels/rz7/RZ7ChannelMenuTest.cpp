// The RZ7 channel context menu: its items by view, channel, copy buffers, model, restriction bits and
// the device's state, as the titles in menu order; the chosen item's tag and channel reach the device.

#include "RZ7DialogsTestSupport.h"

#include "ui/dialogs/DialogRunner.h"
#include "ui/panels/rz7/RZ7ChannelMenu.h"

#include <QAction>
#include <QMenu>

#include <string>
#include <vector>

using namespace rz7dialogs;

namespace
{
using Titles = std::vector<std::string>;
using M = CRZ7ChannelMenu;

// The tests set plain state on the device and the core, then compare title lists or, in the last
// test, run the real menu through a driver. Both the device and the copy buffers keep their values
// between the rows of a table, so each row has to write all the state it depends on.
class RZ7ChannelMenuTest : public RZ7DialogsTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, so that the offline flag set next is the last word on that
        // state.
        RZ7DialogsTest::SetUp();
        m_pcCore->m_bOnline = false; // no "Replace Device" unless a case asks for it
    }
    void TearDown() override
    {
        // The last test installs a driver that captures its own local variables by reference.
        // Those are gone once the test body returns, so the driver is taken out here, before the
        // base fixture is torn down.
        CDialogRunner::fnSetMenuDriver({});
        RZ7DialogsTest::TearDown();
    }
    // Builds the item list without showing a menu, so no driver is needed and no command is sent.
    // A separator is folded into the title below it as a leading dash: "-Copy Output Channel" is
    // one item with a line above it, not two entries.
    static Titles vecTitles(CRZ7Device& cDevice, uint32_t ulChannel, int32_t nView)
    {
        Titles vec;
        for (const CChannelMenu::CItem& c : M::vecBuildItems(cDevice, ulChannel, nView))
            vec.push_back((c.bSeparatorBefore ? "-" : "") + c.strTitle);
        return vec;
    }
    // Writes all three families' buffers each time. The defaults of 0 therefore also wipe what an
    // earlier row left: vBuffers(M::COPY_INPUT_CHANNEL) empties the RZ6 and TQN29 buffers as well.
    void vBuffers(int32_t lRZ7, int32_t lRZ6 = 0, int32_t lTQN29 = 0)
    {
        m_pcCore->m_cRZ7Copy.ulState = lRZ7;
        m_pcCore->m_cRZ6Copy.ulState = lRZ6;
        m_pcCore->m_cTQN29Copy.ulState = lTQN29;
    }
};

// Shared by the two tables below, for rows where the matrix items are expected complete and in
// this order.
const Titles c_vecMatrix = {"Mute Whole Matrix", "Unmute Whole Matrix", "Reset Matrix Gains"};
} // namespace

// No restriction is set here, so the lists show what view, channel and buffers alone decide. The
// restriction test further down takes items away from these same lists.
TEST_F(RZ7ChannelMenuTest, ItemsFollowTheViewTheChannelAndTheCopyBuffers)
{
    // The numbers in a row are the RZ7, RZ6 and TQN29 buffer states, then channel and view.
    // "output, RZ6 output copied" reads 0, COPY_OUTPUT_CHANNEL, 0, 9, 2: only the RZ6 buffer is
    // filled, and the menu is asked for channel 9 in view 2.
    struct SCase
    {
        const char* pszName;
        int32_t lRZ7, lRZ6, lTQN29;
        uint32_t ulChannel;
        int32_t nView;
        Titles vecTitles;
    };
    // Channels 0 to 7 are inputs and 8 to 15 outputs, and the rows touch both ends of each range
    // (0 and 7, 8 and 15), where a wrong boundary would show.
    const SCase aCases[] = {
        {"input, nothing copied", 0, 0, 0, 2, 0, {"Copy Input Channel", "Copy Device"}},
        {"input, input copied",
         M::COPY_INPUT_CHANNEL,
         0,
         0,
         0,
         2,
         {"Copy Input Channel", "Paste Input Channel", "Paste Input Channel EQ Only",
          "Paste Input Channel DEQ Only", "Copy Device"}},
        {"input, device copied",
         M::COPY_DEVICE,
         0,
         0,
         7,
         1,
         {"Copy Input Channel", "Copy Device", "Paste Device"}},
        // Another family's input is never pasted here.
        {"input, RZ6 input copied", 0, M::COPY_INPUT_CHANNEL, 0, 1, 0, {"Copy Input Channel", "Copy Device"}},
        {"output, nothing copied",
         0,
         0,
         0,
         8,
         0,
         {"Load Output Channel Settings", "Save Output Channel Settings", "-Copy Output Channel",
          "Copy Device"}},
        {"output, own output copied",
         M::COPY_OUTPUT_CHANNEL,
         0,
         0,
         15,
         1,
         {"Load Output Channel Settings", "Save Output Channel Settings", "-Copy Output Channel",
          "Paste Output Channel", "Paste Output Channel EQ + Xover Only", "Copy Device"}},
        // The RZ6's output has no crossover: the whole channel only.
        {"output, RZ6 output copied",
         0,
         M::COPY_OUTPUT_CHANNEL,
         0,
         9,
         2,
         {"Load Output Channel Settings", "Save Output Channel Settings", "-Copy Output Channel",
          "Paste Output Channel", "Copy Device"}},
        {"output, TQN29 output copied",
         0,
         0,
         M::COPY_OUTPUT_CHANNEL,
         9,
         2,
         {"Load Output Channel Settings", "Save Output Channel Settings", "-Copy Output Channel",
          "Paste Output Channel", "Paste Output Channel EQ + Xover Only", "Copy Device"}},
        {"output, device copied",
         M::COPY_DEVICE,
         M::COPY_DEVICE,
         0,
         12,
         0,
         {"Load Output Channel Settings", "Save Output Channel Settings", "-Copy Output Channel",
          "Copy Device", "Paste Device"}},
        // The matrix views: the matrix items whatever the channel or the buffers.
        {"local matrix", M::COPY_DEVICE, 0, 0, 0, 4, c_vecMatrix},
        {"network matrix", M::COPY_INPUT_CHANNEL, 0, 0, 0, 5, c_vecMatrix},
        // The device views: the device items only.
        {"presets, empty", 0, 0, 0, 0, 6, {"Copy Device"}},
        {"system, device copied", M::COPY_DEVICE, 0, 0, 0, 7, {"Copy Device", "Paste Device"}},
        {"network outputs, input copied", M::COPY_INPUT_CHANNEL, 0, 0, 3, 39, {"Copy Device"}},
        {"network outputs, device copied", M::COPY_DEVICE, 0, 0, 0, 39, {"Copy Device", "Paste Device"}},
    };
    for (const SCase& c : aCases)
    {
        vBuffers(c.lRZ7, c.lRZ6, c.lTQN29);
        // Compares whole vectors, so a missing item, an extra one, a wrong order or a misplaced
        // separator each fail. The row's name tells which case it was.
        EXPECT_EQ(vecTitles(*m_pcDevice, c.ulChannel, c.nView), c.vecTitles) << c.pszName;
    }
}

TEST_F(RZ7ChannelMenuTest, InputSlotsAFourInputModelLacksHaveNoChannelItems)
{
    // The number of inputs is asserted before use, because the channel numbers below only make
    // sense for a model with exactly four.
    CRZ7Device* pcFour = pcAdd(511);
    ASSERT_EQ(pcFour->ulGetNumInputs(), 4u);
    // With an input copied, a valid input slot offers its longest list. An empty result further
    // down then cannot come from an empty buffer.
    vBuffers(M::COPY_INPUT_CHANNEL);
    // Channel 3 is the last real input: one copy item, three paste items and "Copy Device" make
    // five.
    EXPECT_EQ(vecTitles(*pcFour, 3, 0).size(), 5u);
    // Slots 4 to 7 lie between this model's inputs and the outputs, which still start at 8. Even
    // "Copy Device" is left out there.
    for (uint32_t ulChannel = 4; ulChannel < 8; ++ulChannel)
        EXPECT_EQ(vecTitles(*pcFour, ulChannel, 0), Titles{}) << ulChannel;
    // Only "Replace Device" can still be offered there.
    pcFour->m_ucMAC[5] = 7;
    // Raised only after the loop above, which expects empty lists: with an address set and the
    // program online, "Replace Device" would appear in them.
    m_pcCore->m_bOnline = true;
    EXPECT_EQ(vecTitles(*pcFour, 6, 2), (Titles{"-Replace Device"}));
}

// An edit bit mostly removes the items that would write the guarded setting, while a view bit also
// removes those that would read it. "output EQ edit" keeps save and copy but loses load and both
// pastes; "output delay view" loses save and both copies too, and keeps only the partial paste,
// which carries no delay.
TEST_F(RZ7ChannelMenuTest, RestrictionBitsLeaveTheirItemsOut)
{
    struct SCase
    {
        const char* pszName;
        int32_t lModel;
        // Written as shifts so that the bit number can be read off the row. One row sets five bits
        // at once.
        uint32_t ulBits;
        int32_t lRZ7;
        uint32_t ulChannel;
        int32_t nView;
        Titles vecTitles;
    };
    constexpr int32_t IN = M::COPY_INPUT_CHANNEL, OUT = M::COPY_OUTPUT_CHANNEL, DEV = M::COPY_DEVICE;
    // The full list for an output with an output copied, expected unchanged in the row whose bits
    // the menu ignores.
    const Titles vecOutput = {
        "Load Output Channel Settings", "Save Output Channel Settings",         "-Copy Output Channel",
        "Paste Output Channel",         "Paste Output Channel EQ + Xover Only", "Copy Device"};
    const Titles vecOutputDevice = {"Load Output Channel Settings", "Save Output Channel Settings",
                                    "-Copy Output Channel", "Copy Device", "Paste Device"};
    const SCase aCases[] = {
        {"none",
         501,
         0,
         IN,
         0,
         0,
         {"Copy Input Channel", "Paste Input Channel", "Paste Input Channel EQ Only",
          "Paste Input Channel DEQ Only", "Copy Device"}},
        {"input EQ edit",
         501,
         1u << 2,
         IN,
         0,
         0,
         {"Copy Input Channel", "Paste Input Channel DEQ Only", "Copy Device"}},
        {"input DEQ view", 501, 1u << 5, IN, 0, 0, {"Paste Input Channel EQ Only"}},
        {"input gains edit",
         501,
         1u << 0,
         IN,
         0,
         0,
         {"Copy Input Channel", "Paste Input Channel EQ Only", "Paste Input Channel DEQ Only",
          "Copy Device"}},
        {"input polarity",
         501,
         1u << 22,
         IN,
         0,
         0,
         {"Paste Input Channel EQ Only", "Paste Input Channel DEQ Only"}},
        {"input compressor view",
         501,
         1u << 9,
         IN,
         0,
         0,
         {"Paste Input Channel EQ Only", "Paste Input Channel DEQ Only"}},
        // On an input and the device views "Paste Device" follows the copy permission, on an output
        // the paste permission.
        {"local matrix edit, input",
         501,
         1u << 10,
         DEV,
         0,
         0,
         {"Copy Input Channel", "Copy Device", "Paste Device"}},
        {"local matrix edit, output",
         501,
         1u << 10,
         DEV,
         8,
         0,
         {"Load Output Channel Settings", "Save Output Channel Settings", "-Copy Output Channel",
          "Copy Device"}},
        {"local matrix edit, system", 501, 1u << 10, DEV, 0, 7, {"Copy Device", "Paste Device"}},
        {"local matrix view, system", 501, 1u << 11, DEV, 0, 7, {}},
        {"output EQ edit",
         501,
         1u << 14,
         OUT,
         8,
         0,
         {"Save Output Channel Settings", "-Copy Output Channel", "Copy Device"}},
        {"output mutes edit",
         501,
         1u << 24,
         OUT,
         8,
         0,
         {"Save Output Channel Settings", "-Copy Output Channel", "Paste Output Channel EQ + Xover Only",
          "Copy Device"}},
        {"output delay view", 501, 1u << 19, OUT, 8, 0, {"Paste Output Channel EQ + Xover Only"}},
        {"local matrix edit, local matrix view", 501, 1u << 10, 0, 0, 4, {}},
        {"local matrix edit, network matrix view", 501, 1u << 10, 0, 0, 5, c_vecMatrix},
        {"network matrix edit, network matrix view", 501, 1u << 16, 0, 0, 5, {}},
        {"network matrix edit, local matrix view", 501, 1u << 16, 0, 0, 4, c_vecMatrix},
        // The model without network channels has no network matrix items, restricted or not.
        {"508 network matrix view", 508, 0, 0, 0, 5, {}},
        {"508 local matrix view", 508, 0, 0, 0, 4, c_vecMatrix},
        // The network input matrix's view bit guards device copies, except on the model without one.
        {"network matrix view, output",
         501,
         1u << 17,
         DEV,
         8,
         0,
         {"Load Output Channel Settings", "Save Output Channel Settings", "-Copy Output Channel"}},
        {"network matrix view, 508 output", 508, 1u << 17, DEV, 8, 0, vecOutputDevice},
        {"network matrix view, presets", 501, 1u << 17, DEV, 0, 6, {}},
        {"network matrix view, 508 presets", 508, 1u << 17, DEV, 0, 6, {"Copy Device", "Paste Device"}},
        // The bits the menu does not read take nothing away.
        {"preset store, wizard, network outputs, files", 501,
         (1u << 26) | (1u << 28) | (1u << 29) | (1u << 30) | (1u << 31), OUT, 8, 0, vecOutput},
    };
    for (const SCase& c : aCases)
    {
        // Rows for model 501 share the fixture's device, so its lock state is rewritten for each.
        // Every other row gets a device of its own.
        CRZ7Device* pcDevice = c.lModel == 501 ? m_pcDevice : pcAdd(c.lModel);
        vLock(*pcDevice, c.ulBits);
        vBuffers(c.lRZ7);
        EXPECT_EQ(vecTitles(*pcDevice, c.ulChannel, c.nView), c.vecTitles) << c.pszName;
        // The same bits without the restricted panel take nothing away.
        vLock(*pcDevice, c.ulBits, false);
        const Titles vecFree = vecTitles(*pcDevice, c.ulChannel, c.nView);
        // Clears the bits with the restriction still off, so the two lists compared can differ
        // through the bits alone. For "local matrix view, system" the restricted list is empty,
        // while both lists here hold "Copy Device" and "Paste Device".
        vLock(*pcDevice, 0, false);
        EXPECT_EQ(vecFree, vecTitles(*pcDevice, c.ulChannel, c.nView)) << c.pszName;
    }
}

TEST_F(RZ7ChannelMenuTest, ReplaceDeviceOnlyForASeenUnitAwayWhileTheProgramIsOnline)
{
    struct SCase
    {
        bool bMAC, bConnected, bCoreOnline, bLocked, bRestricted;
        bool bOffered;
    };
    // The first row meets every condition. The next three each break one: no address, unit
    // connected, program offline. In the last two the device is locked, and only the row that is
    // also restricted loses the item, though no restriction bit is set.
    const SCase aCases[] = {
        {true, false, true, false, false, true}, {false, false, true, false, false, false},
        {true, true, true, false, false, false}, {true, false, false, false, false, false},
        {true, false, true, true, true, false},  {true, false, true, true, false, true},
    };
    for (const SCase& c : aCases)
    {
        // An address of 1 to 6 stands for a unit that has been seen; all zeros means none has.
        for (int i = 0; i < 6; ++i)
            m_pcDevice->m_ucMAC[i] = c.bMAC ? static_cast<uint8_t>(i + 1) : 0;
        m_pcDevice->m_bConnected = c.bConnected;
        m_pcCore->m_bOnline = c.bCoreOnline;
        vLock(*m_pcDevice, 0, c.bRestricted);
        // Cleared after vLock, so that the row's unlocked state is the one the menu reads.
        if (!c.bLocked)
            m_pcDevice->m_cDeviceInfo.usLockCode = 0;
        // One input, one output, both matrix views, the presets and the network outputs: the
        // answer must be the same in each, whatever other items the view has.
        for (const auto& [ulChannel, nView] : {std::pair{0u, 0}, std::pair{9u, 1}, std::pair{0u, 4},
                                               std::pair{0u, 5}, std::pair{0u, 6}, std::pair{0u, 39}})
        {
            const Titles v = vecTitles(*m_pcDevice, ulChannel, nView);
            // The item has to come last, with a separator above it. The test for an empty list
            // comes first because back() on an empty vector is undefined.
            EXPECT_EQ(!v.empty() && v.back() == "-Replace Device", c.bOffered)
                << c.bMAC << c.bConnected << c.bCoreOnline << c.bLocked << c.bRestricted << " view " << nView;
        }
    }
    m_pcDevice->m_bConnected = false;
}

TEST_F(RZ7ChannelMenuTest, TheChosenItemGoesToTheDeviceWithTheChannelAndADismissalToNothing)
{
    vBuffers(M::COPY_OUTPUT_CHANNEL);
    // Grows with every menu shown, so it is compared after the first one and not again after the
    // second.
    QStringList lstShown;
    // The driver captures this by reference: changing it between two menus changes what the driver
    // picks, without installing it again.
    const char* pszPick = "Paste Output Channel EQ + Xover Only";
    CDialogRunner::fnSetMenuDriver(
        [&](QMenu& cMenu) -> QAction*
        {
            EXPECT_EQ(cMenu.title(), QStringLiteral("Contextual Menu"));
            QAction* pcPicked = nullptr;
            for (QAction* pc : cMenu.actions())
            {
                // Here a separator is an action of its own and gets its own entry, unlike the dash
                // prefix in vecTitles. Six items with one separator make seven entries.
                lstShown << (pc->isSeparator() ? QStringLiteral("-") : pc->text());
                if (pszPick && pc->text() == QString::fromLatin1(pszPick))
                    pcPicked = pc;
            }
            return pcPicked;
        });
    M::vShowContextMenu(*m_pcDevice, 11, 2);
    EXPECT_EQ(lstShown, (QStringList{"Load Output Channel Settings", "Save Output Channel Settings", "-",
                                     "Copy Output Channel", "Paste Output Channel",
                                     "Paste Output Channel EQ + Xover Only", "Copy Device"}));
    // Asserted rather than expected, since the next check reads element 0.
    ASSERT_EQ(m_pcDevice->m_vecCommands.size(), 1u);
    // The channel arrives as the menu was given it: 11, not 3 counted from the first output.
    EXPECT_EQ(m_pcDevice->m_vecCommands[0],
              (std::pair<uint32_t, uint32_t>{M::TAG_PASTE_OUTPUT_EQ_XOVER, 11}));
    // With no title to match, the driver returns a null action, which is how a dismissed menu
    // looks to the caller.
    pszPick = nullptr;
    M::vShowContextMenu(*m_pcDevice, 11, 2);
    // Still the one command from the first menu: the dismissal added none.
    EXPECT_EQ(m_pcDevice->m_vecCommands.size(), 1u);
}
